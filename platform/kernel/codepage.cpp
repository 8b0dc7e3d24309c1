/*
 * Converts text between code page 1252 and UTF-8 one character at a time, and maps host file names
 * to ANSI names and back. The text and name functions share the same steps: NextUtf8Char and
 * AppendUtf8 for the UTF-8 side, the table lookups for the ANSI side. Utf8ToAnsi replaces what has
 * no ANSI byte and counts it, while HostNameToAnsi escapes it so that AnsiToHostName can restore
 * the name. No state is kept between calls.
 */
#include "kernel/codepage.h"

#include <array>

namespace vx::kernel {
namespace {

// 0x80..0x9F; the undefined bytes stand for the C1 controls of their own value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A byte that code page 1252 leaves undefined. HostNameToAnsi escapes a real U+0081 too, so in its
// output this byte always starts an escape.
constexpr unsigned char kEscape = 0x81;
constexpr char kHex[] = "0123456789ABCDEF";

bool IsUndefinedByte(char32_t c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (char b : bytes) {
        auto v = static_cast<unsigned char>(b);
        out += static_cast<char>(kEscape);
        out += kHex[v >> 4];
        out += kHex[v & 0xF];
    }
}

} // namespace

char32_t AnsiCharToUnicode(unsigned char c) {
    return c >= 0x80 && c <= 0x9F ? kHighControls[c - 0x80] : c;
}

std::optional<unsigned char> UnicodeToAnsiChar(char32_t c) {
    // These code points equal their byte. The rest of 0x80 to 0x9F must go through the table:
    // U+20AC is found at index 0 and gives 0x80, while U+0080 is not found.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || IsUndefinedByte(c)) {
        return static_cast<unsigned char>(c);
    }
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::optional<char32_t> NextUtf8Char(std::string_view s, size_t& i) {
    // The caller must ensure i < s.size(). Stepping past the lead byte before any check means that
    // a failure consumes exactly one byte, so the callers' loops always advance.
    auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (extra < 0 || lead > 0xF4) {
        return std::nullopt;
    }
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 further bytes. C3
    // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = lead & (0x3F >> extra);
    size_t at = i;
    for (int k = 0; k < extra; ++k, ++at) {
        if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (static_cast<unsigned char>(s[at]) & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values past the Unicode range. E0 80 AF would decode
    // to '/', but 0x2F is below the 0x800 that three bytes require.
    if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    i = at;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi) {
        AppendUtf8(out, AnsiCharToUnicode(static_cast<unsigned char>(c)));
    }
    return out;
}

AnsiText Utf8ToAnsi(std::string_view utf8, char replacement) {
    AnsiText out;
    out.text.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        std::optional<char32_t> c = NextUtf8Char(utf8, i);
        std::optional<unsigned char> b = c ? UnicodeToAnsiChar(*c) : std::nullopt;
        if (b) {
            out.text += static_cast<char>(*b);
        } else {
            // A valid character without an ANSI byte costs one replacement; a malformed sequence
            // costs one for each byte that fails to decode.
            out.text += replacement;
            ++out.unmappable;
        }
    }
    return out;
}

std::string HostNameToAnsi(std::string_view hostName) {
    std::string out;
    out.reserve(hostName.size());
    size_t i = 0;
    while (i < hostName.size()) {
        size_t start = i;
        std::optional<char32_t> c = NextUtf8Char(hostName, i);
        std::optional<unsigned char> b = c ? UnicodeToAnsiChar(*c) : std::nullopt;
        // The backslash is escaped because it separates directories in Windows paths; it becomes
        // 0x81, '5', 'C'.
        if (b && *b != '\\' && !IsUndefinedByte(*c)) {
            out += static_cast<char>(*b);
        } else {
            // Escapes the original UTF-8 bytes, not the code point, so malformed names survive as
            // well: the range is the whole character, or the single byte that failed.
            AppendEscaped(out, hostName.substr(start, i - start));
        }
    }
    return out;
}

std::string AnsiToHostName(std::string_view ansiName) {
    std::string out;
    out.reserve(ansiName.size());
    for (size_t i = 0; i < ansiName.size(); ++i) {
        auto c = static_cast<unsigned char>(ansiName[i]);
        // Both digits must exist before they are read; otherwise high stays -1 and the byte is
        // taken as an ordinary character.
        int high = c == kEscape && i + 2 < ansiName.size() ? HexValue(ansiName[i + 1]) : -1;
        int low = high >= 0 ? HexValue(ansiName[i + 2]) : -1;
        int value = low >= 0 ? high << 4 | low : -1;
        // Only bytes that HostNameToAnsi escapes: an escaped '/', '.' or NUL would make
        // the name another path.
        if (value >= 0x80 || value == '\\') {
            // Appends the raw byte without encoding it, since escaped bytes are pieces of the
            // host's own name: three escapes E2, 82, AC would join into one UTF-8 character.
            out += static_cast<char>(value);
            i += 2;
        } else {
            AppendUtf8(out, AnsiCharToUnicode(c));
        }
    }
    return out;
}

} // namespace vx::kernel
