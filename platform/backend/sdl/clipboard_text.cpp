/*
 * Converts clipboard text in both directions, changing line ends while the text is in the code
 * page, where each can be matched as plain bytes.
 */
#include "backend/sdl/clipboard_text.h"

#include "kernel/codepage.h"

namespace vx::sdl {

std::string ClipboardTextToDesktop(std::string_view ansi) {
    std::string lf;
    lf.reserve(ansi.size());
    for (size_t i = 0; i < ansi.size(); ++i) {
        // Only a CR directly before LF is dropped: "a\r\r\nb" becomes "a\r\nb".
        if (ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') {
            continue;
        }
        lf += ansi[i];
    }
    return kernel::AnsiToUtf8(lf);
}

std::string ClipboardTextFromDesktop(std::string_view utf8) {
    std::string ansi = kernel::Utf8ToAnsi(utf8).text;
    std::string crlf;
    crlf.reserve(ansi.size() + ansi.size() / 16);
    for (size_t i = 0; i < ansi.size(); ++i) {
        char c = ansi[i];
        if (c == '\r') {
            crlf += "\r\n";
            // Takes the LF along with its CR; otherwise "\r\n" would come out as two line ends.
            if (i + 1 < ansi.size() && ansi[i + 1] == '\n') {
                ++i;
            }
        } else if (c == '\n') {
            crlf += "\r\n";
        } else {
            crlf += c;
        }
    }
    return crlf;
}

} // namespace vx::sdl
