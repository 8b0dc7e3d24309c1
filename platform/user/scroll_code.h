// Where a scroll-bar code moves the first line shown: one line, a page, the thumb's
// position or either end; nothing for the codes that move nothing (SB_ENDSCROLL).
#pragma once

#include "windows.h"

#include <optional>

namespace vx {

inline std::optional<int> ScrollCodeTarget(int code, int pos, int top, int page, int last) {
    switch (code) {
    case SB_LINEUP:
        return top - 1;
    case SB_LINEDOWN:
        return top + 1;
    case SB_PAGEUP:
        return top - page;
    case SB_PAGEDOWN:
        return top + page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return pos;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return last;
    default:
        return std::nullopt;
    }
}

} // namespace vx
