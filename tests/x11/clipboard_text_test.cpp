#include "backend/x11/clipboard_text.h"

#include <gtest/gtest.h>

namespace {

using vx::x11::ClipboardTextFromDesktop;
using vx::x11::ClipboardTextToDesktop;

TEST(ClipboardText, GoesOutWithLfInUtf8) {
    struct Case {
        std::string ansi, desktop;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\n", "a\rb\n"}, // only CR LF pairs are line ends of the program
        {"\r\n\r\n", "\n\n"},
        {"x\r", "x\r"},                               // a CR at the end stays
        {"caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"}, // the code page, to UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClipboardTextToDesktop(c.ansi), c.desktop) << c.ansi;
    }
}

TEST(ClipboardText, ComesInWithCrLfInTheCodePage) {
    struct Case {
        std::string desktop, ansi;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n"}, {"a\r\nb", "a\r\nb"}, // already CR LF: not doubled
        {"a\rb", "a\r\nb"},                             // a lone CR is a line end too
        {"\n\n", "\r\n\r\n"},     {"\r\n\n\r", "\r\n\r\n\r\n"}, {"\xE2\x82\xAC\n", "\x80\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClipboardTextFromDesktop(c.desktop), c.ansi) << c.desktop;
    }
}

} // namespace

// STRING is ISO 8859-1: the code page's own characters beyond it (the euro sign, the
// typographic quotes) cannot go out as themselves.
TEST(ClipboardText, Latin1ForOlderPrograms) {
    EXPECT_EQ(vx::x11::Utf8ToLatin1("caf\xC3\xA9 5\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\n"),
              "caf\xE9 5? ?q?\n");
    EXPECT_EQ(vx::x11::Latin1ToUtf8("caf\xE9 \xFF\x7F"), "caf\xC3\xA9 \xC3\xBF\x7F");
}
