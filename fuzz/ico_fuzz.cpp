// Fuzzes the icon decoder on any bytes: it gives an image whose pixels fill its size, or
// reports that the file is not an icon, and never crashes.
#include "fuzz_util.h"
#include "rc/script.h"

#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        rc::IconRes icon = rc::DecodeIco(std::string(reinterpret_cast<const char*>(data), size));
        fuzz::Check(icon.width > 0 && icon.height > 0, "an icon has a size");
        fuzz::Check(icon.pixels.size() == static_cast<size_t>(icon.width) * icon.height,
                    "the pixels fill the icon");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
