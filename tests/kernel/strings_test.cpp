/*
 * Checks the Win32 string calls on fixed inputs, from copying and joining through ordering to case
 * mapping, with null pointers and single-byte accented letters among the cases.
 */
#include "windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringsTest, CopyConcatLength) {
    char buffer[16] = "ab";
    EXPECT_EQ(lstrcat(buffer, "cd"), buffer);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(lstrcpy(buffer, "xyz"), buffer);
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(lstrlen(buffer), 3);
    // Null pointers fail instead of crashing, and leave the destination alone.
    EXPECT_EQ(lstrcpy(nullptr, "a"), nullptr);
    EXPECT_EQ(lstrcpy(buffer, nullptr), nullptr);
    EXPECT_EQ(lstrcat(buffer, nullptr), nullptr);
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(lstrlen(nullptr), 0);
}

TEST(StringsTest, Comparisons) {
    struct Case {
        const char* a;
        const char* b;
        int exact;
        int noCase;
    };
    // Results must be exactly -1, 0 or 1. With case counted, "abc" comes after "ABC"; a null
    // pointer sorts before "a" and equals another null.
    for (const Case& c :
         {Case{"abc", "abc", 0, 0}, Case{"abc", "ABC", 1, 0}, Case{"ab", "abc", -1, -1},
          Case{"\xE9t\xE9", "\xC9T\xC9", 1, 0}, Case{nullptr, "a", -1, -1},
          Case{nullptr, nullptr, 0, 0}, Case{"b", "A", 1, 1}}) {
        EXPECT_EQ(lstrcmp(c.a, c.b), c.exact) << (c.a ? c.a : "null") << " " << c.b;
        EXPECT_EQ(lstrcmpi(c.a, c.b), c.noCase) << (c.a ? c.a : "null") << " " << c.b;
    }
}

TEST(StringsTest, AnsiCaseMapping) {
    // An array, since the mapping writes into the text itself. 0xFF goes to 0x9F, not to 0xDF as
    // the step of 0x20 from 0xE9 to 0xC9 would give.
    char text[] = "Time \xE9t\xE9 \xF7\xFF 9!";
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, "TIME \xC9T\xC9 \xF7\x9F 9!"); // the division sign is no letter
    AnsiLower(text);
    EXPECT_STREQ(text, "time \xE9t\xE9 \xF7\xFF 9!");
    EXPECT_EQ(AnsiUpper(nullptr), nullptr);
    // A character passed in place of the pointer comes back mapped.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t{'q'}))),
              uintptr_t{'Q'});
}

} // namespace
