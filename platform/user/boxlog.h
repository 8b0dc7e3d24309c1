// The record of every message box shown, for the test harness and diagnostics.
#pragma once

#include "core/registry.h"
#include "windows.h"

#include <deque>
#include <string>

namespace vx {

struct BoxEntry {
    HWND hwnd; // null once the box is closed
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags = 0;
    int result = 0; // 0 while the box is up
    int64_t shownAtMs = 0;
};

// A deque, so that a reference to an entry stays good while later boxes are added.
struct BoxLog : Service {
    std::deque<BoxEntry> entries;
};

} // namespace vx
