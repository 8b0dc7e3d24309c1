// Clipboard text between the program and the desktop: the program keeps CF_TEXT in its code
// page with CR LF line ends; other programs expect UTF-8 with LF.
#pragma once

#include <string>
#include <string_view>

namespace vx::x11 {

// CR LF becomes LF (a lone CR stays), then UTF-8.
std::string ClipboardTextToDesktop(std::string_view ansi);
// UTF-8 to the code page; every line end (LF, CR LF or a lone CR) becomes CR LF.
std::string ClipboardTextFromDesktop(std::string_view utf8);
// The desktop's UTF-8 text as ISO 8859-1 (the STRING of older X programs): a character
// beyond Latin-1 (the euro sign, the typographic quotes) becomes '?'.
std::string Utf8ToLatin1(std::string_view utf8);
// ISO 8859-1 text as UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

} // namespace vx::x11
