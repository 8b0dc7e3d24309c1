// Copying a text into a caller's character buffer, as every text function of the API does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vx {

// At most size - 1 characters and a terminator; nothing is written without a buffer or
// room. Returns the characters copied.
inline int CopyToBuffer(std::string_view text, char* buffer, int64_t size) {
    if (!buffer || size <= 0) {
        return 0;
    }
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

} // namespace vx
