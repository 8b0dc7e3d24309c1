// What the display tells about the desktop: the DPI to scale with and the work area.
#pragma once

#include "backend/x11/connection.h"
#include "core/backend.h"

#include <optional>

namespace vx::x11 {

// The display DPI the layer scales with: the program's DPI variable when set (for tests
// only: it pins the scale whatever the display says), else Xft.dpi of the X resources, else
// the display's own figure, else 96; a measured figure is rounded to a multiple of 24, at
// least 96.
int ChooseDpi(const char* override, std::optional<double> resourceDpi,
              std::optional<double> displayDpi);

// The DPI from a resource database text ("Xft.dpi:\t144" among other lines).
std::optional<double> DpiFromResources(std::string_view resources);

// The DPI of the display: Xft.dpi of the root window's resources, else the screen's size.
int DisplayDpi(const Connection& connection, const char* override);

// The current desktop's work area (_NET_WORKAREA); the whole screen without one.
ScreenArea WorkArea(const Connection& connection);

} // namespace vx::x11
