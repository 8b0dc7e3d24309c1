// The program's code page, Windows-1252, and the desktop's UTF-8: the one conversion that
// every text crossing to the desktop uses (drawn text, titles, the clipboard, typed text,
// file names).
//
// The code page leaves five bytes undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D); they stand for
// the C1 control characters of the same value, as Windows maps them, so every byte string
// survives a round trip through UTF-8.
//
// File names on the host are bytes, usually UTF-8, that the code page may not hold. A host
// name is given to the program with each character the code page holds as that character;
// every other byte (part of a character the code page lacks, a malformed sequence, a
// backslash, which the program reads as a separator, and the C1 controls) is written as the
// undefined byte 0x81 followed by two upper-case hex digits of the byte: "日.txt" is
// "\x81" "E6" "\x81" "97" "\x81" "A5" ".txt". No other name holds 0x81, and no keyboard types
// it, so the form names exactly that file and reads back to the same bytes. Back, only
// the bytes that are escaped so are read from an escape: "\x81" "2F" is no separator.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vx::kernel {

// The Unicode character of a code page byte.
char32_t AnsiCharToUnicode(unsigned char c);
// The code page byte of a Unicode character; none when the code page lacks it.
std::optional<unsigned char> UnicodeToAnsiChar(char32_t c);

// Decodes the UTF-8 sequence at `i` and moves past it; none for a malformed sequence (an
// overlong form, a surrogate, a value past U+10FFFF, a cut sequence), of which one byte is
// skipped.
std::optional<char32_t> NextUtf8Char(std::string_view utf8, size_t& i);
void AppendUtf8(std::string& out, char32_t c);

std::string AnsiToUtf8(std::string_view ansi);

struct AnsiText {
    std::string text;
    size_t unmappable = 0; // characters the code page lacks and malformed sequences
};
// UTF-8 to the code page; what it cannot hold becomes `replacement` and is counted.
AnsiText Utf8ToAnsi(std::string_view utf8, char replacement = '?');

// One component of a host path (no '/') as the program sees it, and back.
std::string HostNameToAnsi(std::string_view hostName);
std::string AnsiToHostName(std::string_view ansiName);

} // namespace vx::kernel
