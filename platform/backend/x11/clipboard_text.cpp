/*
 * Converts clipboard text between the two conventions, treating line ends and character set in
 * separate passes. Line ends are always changed on the code page side: before the conversion to
 * UTF-8 on the way out, after the conversion from it on the way in. The functions keep no state.
 */
#include "backend/x11/clipboard_text.h"

#include "kernel/codepage.h"

namespace vx::x11 {

std::string ClipboardTextToDesktop(std::string_view ansi) {
    std::string lf;
    lf.reserve(ansi.size());
    for (size_t i = 0; i < ansi.size(); ++i) {
        // A CR goes only when an LF follows directly, so "a\r\r\nb" becomes "a\r\nb".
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
            // The LF of a pair is stepped over here, or the next branch would make a second line
            // end of it.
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

std::string Utf8ToLatin1(std::string_view utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        // The loop has no step of its own: this call has to move i on.
        std::optional<char32_t> ch = kernel::NextUtf8Char(utf8, i);
        if (ch) {
            latin1 += *ch <= 0xFF ? static_cast<char>(*ch) : '?';
        }
    }
    return latin1;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size() + latin1.size() / 8);
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // The top two bits go into the lead byte and the low six into the second: 0xE9 becomes
            // 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

} // namespace vx::x11
