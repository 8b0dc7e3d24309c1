// Typing as a user does.
#pragma once

#include "backend/headless/harness.h"

#include <string>

namespace support {

// Replaces the whole text of an edit: a click into it, End, a Backspace for every
// character, then the new text.
inline void Retype(vx::test::Harness& h, HWND edit, const std::string& text) {
    h.clickCenter(edit);
    h.key(VK_END);
    for (int n = GetWindowTextLength(edit); n > 0; n--) {
        h.key(VK_BACK);
    }
    h.type(text);
}

} // namespace support
