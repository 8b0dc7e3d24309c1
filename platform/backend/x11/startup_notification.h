// Startup notification (the freedesktop.org protocol): the launcher's busy cursor or
// spinner ends once the program's first window shows. The launcher passes the launch's id
// in DESKTOP_STARTUP_ID; the window carries it (_NET_STARTUP_ID) and the program says
// "remove" to the root window.
#pragma once

#include "backend/x11/connection.h"

#include <string>
#include <string_view>

namespace vx::x11 {

// The "remove" message for a launch id, its value quoted as the protocol allows.
std::string StartupRemoveMessage(std::string_view id);

// Sends a message (without its final NUL, which this adds) to the root window in
// 20-byte pieces from the window `from`.
void SendStartupMessage(const Connection& connection, xcb_window_t from, std::string_view message);

} // namespace vx::x11
