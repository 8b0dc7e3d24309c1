// Print Topic: the shown topic on the printer that WIN.INI's [windows] Device= names (or
// the desktop's default printer), laid out as on the screen for the page's width, with as
// many pages as it needs.
#pragma once

#include "help/help_file.h"
#include "windows.h"

namespace vx::help {

// Prints `topic`; a message box owned by `owner` tells why when it cannot. True when the
// job went out.
bool PrintTopic(HWND owner, const Topic& topic);

} // namespace vx::help
