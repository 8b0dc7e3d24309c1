#include "kernel/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vx::kernel;

std::string AllBytes() {
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    return all;
}

TEST(CodePage, TheHighHalfIsWindows1252) {
    struct Case {
        unsigned char ansi;
        char32_t unicode;
    };
    const Case cases[] = {
        {0x80, 0x20AC}, // euro sign
        {0x82, 0x201A}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x8C, 0x0152}, {0x8E, 0x017D},
        {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, // quotes
        {0x96, 0x2013}, {0x97, 0x2014}, {0x99, 0x2122}, {0x9F, 0x0178}, {0x81, 0x0081},
        {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D}, {0xA0, 0x00A0},
        {0xE9, 0x00E9}, {0xFF, 0x00FF}, {'A', 'A'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiCharToUnicode(c.ansi), c.unicode) << int(c.ansi);
        EXPECT_EQ(UnicodeToAnsiChar(c.unicode), c.ansi) << int(c.ansi);
    }
    EXPECT_EQ(AnsiToUtf8("1 \x80 \x93ok\x94"), "1 \xE2\x82\xAC \xE2\x80\x9Cok\xE2\x80\x9D");
}

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
    std::string all = AllBytes();
    AnsiText back = Utf8ToAnsi(AnsiToUtf8(all));
    EXPECT_EQ(back.text, all);
    EXPECT_EQ(back.unmappable, 0u);
}

TEST(CodePage, WhatTheCodePageLacksIsReplacedAndCounted) {
    struct Case {
        const char* utf8;
        const char* ansi;
        size_t unmappable;
    };
    const Case cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", 0},
        {"\xD0\x96\xE6\x97\xA5.", "??.", 2}, // Cyrillic, CJK
        {"\xC2\x80", "?", 1},                // a C1 control the code page does not hold
        {"\xF0\x9F\x98\x80", "?", 1},        // beyond the BMP
        {"\xC3", "?", 1},                    // cut short
        {"\xC0\xA1x", "??x", 2},             // overlong: two bad bytes
        {"\xED\xA0\x80", "???", 3},          // a surrogate
    };
    for (const Case& c : cases) {
        AnsiText out = Utf8ToAnsi(c.utf8);
        EXPECT_EQ(out.text, c.ansi) << c.utf8;
        EXPECT_EQ(out.unmappable, c.unmappable) << c.utf8;
    }
}

TEST(CodePage, HostNamesTheCodePageHoldsAreTheirCharacters) {
    EXPECT_EQ(HostNameToAnsi("caf\xC3\xA9.txt"), "caf\xE9.txt");
    EXPECT_EQ(HostNameToAnsi("\xE2\x82\xAC 100.txt"), "\x80 100.txt");
    EXPECT_EQ(AnsiToHostName("caf\xE9.txt"), "caf\xC3\xA9.txt");
    EXPECT_EQ(AnsiToHostName("report.txt"), "report.txt");
}

// The escaped form of bytes, from their hex digits: 0x81 and two digits for each.
std::string Esc(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += std::string("\x81") + hex[i] + hex[i + 1];
    }
    return out;
}

TEST(CodePage, OtherHostNamesAreEscapedAndReadBackExactly) {
    struct Case {
        std::string host;
        std::string ansi;
    };
    const Case cases[] = {
        {"\xE6\x97\xA5.txt", Esc("E697A5") + ".txt"}, // CJK
        {"caf\xE9.txt", "caf" + Esc("E9") + ".txt"},  // Latin-1 bytes, not UTF-8
        {"a\\b", "a" + Esc("5C") + "b"},              // the program's separator
        {"\xC2\x81", Esc("C281")},                    // the escape's own character
        {"x\xC3\xA9\xD0\x96", "x\xE9" + Esc("D096")}, // mixed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostNameToAnsi(c.host), c.ansi) << c.host;
        EXPECT_EQ(AnsiToHostName(c.ansi), c.host) << c.host;
    }
    // Every byte, and every pair of bytes, reads back as it was.
    std::string all = AllBytes().substr(1);
    EXPECT_EQ(AnsiToHostName(HostNameToAnsi(all)), all);
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            std::string pair{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(AnsiToHostName(HostNameToAnsi(pair)), pair) << a << " " << b;
        }
    }
    // An escape byte not followed by two hex digits is the character itself, and so is an
    // escape of what no escaped name holds: a separator, a dot, NUL.
    const std::string escapeChar = "\xC2\x81";
    EXPECT_EQ(AnsiToHostName(std::string("\x81") + "G1"), escapeChar + "G1");
    EXPECT_EQ(AnsiToHostName(std::string("a\x81") + "4"), "a" + escapeChar + "4");
    EXPECT_EQ(AnsiToHostName(".." + Esc("2F") + "x"), ".." + escapeChar + "2Fx");
    EXPECT_EQ(AnsiToHostName(Esc("2E00")), escapeChar + "2E" + escapeChar + "00");
}

} // namespace
