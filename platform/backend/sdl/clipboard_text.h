// Clipboard text between the program and the desktop: the program keeps CF_TEXT in its code
// page with CR LF line ends; other programs expect UTF-8 with LF.
#pragma once

#include <string>
#include <string_view>

namespace vx::sdl {

// CR LF becomes LF (a lone CR stays), then UTF-8.
std::string ClipboardTextToDesktop(std::string_view ansi);
// UTF-8 to the code page; every line end (LF, CR LF or a lone CR) becomes CR LF.
std::string ClipboardTextFromDesktop(std::string_view utf8);

} // namespace vx::sdl
