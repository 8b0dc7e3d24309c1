// The edit control's text model without a window: line breaking and wrapping, moves over
// line breaks and words, the limit and what an insertion keeps.
#include "controls/edit_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx::controls {
namespace {

// Every character 10 pixels wide, counting the measurements.
class FixedWidths : public TextWidths {
  public:
    // The text is ignored, so the expected breaks follow from counting characters: 75 pixels hold
    // seven of them, 80 hold eight.
    int width(const char*, int count) const override {
        ++calls;
        return 10 * count;
    }
    mutable int calls = 0;
};

// A line's start and length are offsets into text(). The characters of a line break belong to no
// line, while the spaces at a wrap stay with the line before them.
std::vector<std::string> Lines(const EditText& t) {
    std::vector<std::string> out;
    for (const EditLine& l : t.lines()) {
        out.push_back(t.text().substr(static_cast<size_t>(l.start), static_cast<size_t>(l.length)));
    }
    return out;
}

TEST(EditTextTest, LinesBreakAtLineBreaksAndWrapAfterTheLastSpaceThatFits) {
    struct Case {
        const char* text;
        bool wraps;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"aaa bbb ccc", true, 75, {"aaa bbb ", "ccc"}},
        {"aaa bbb ccc", true, 80, {"aaa bbb ", "ccc"}},
        {"aaa bbb ccc", false, 30, {"aaa bbb ccc"}},
        // A word longer than a line keeps a line of its own, with its spaces.
        {"abcdefghijkl  mn", true, 50, {"abcdefghijkl  ", "mn"}},
        {"ab\r\n\r\ncd", true, 100, {"ab", "", "cd"}},
        {"ab\r\n", false, 100, {"ab", ""}},
        {"", true, 100, {""}},
    };
    for (const Case& c : cases) {
        EditText t;
        t.assign(c.text);
        FixedWidths widths;
        // At 75 the words "aaa bbb" take 70 pixels and the space after them ends at 80, past the
        // edge. It still stays on the first line, so 75 and 80 break alike.
        t.breakLines(true, c.wraps, c.width, widths);
        EXPECT_EQ(Lines(t), c.lines) << c.text << " at " << c.width;
    }
    // With the first argument false the text stays one line, although wrapping is asked for and 10
    // pixels hold a single character.
    EditText single;
    single.assign("one two");
    FixedWidths widths;
    single.breakLines(false, true, 10, widths);
    EXPECT_EQ(Lines(single), std::vector<std::string>{"one two"});
}

TEST(EditTextTest, WrappingALongParagraphMeasuresEachLineAFewTimes) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "word ";
    }
    EditText t;
    t.assign(text);
    FixedWidths widths;
    t.breakLines(true, true, 200, widths); // four words a line
    ASSERT_EQ(t.lineCount(), 500);
    // The bound is 4000 calls for 10000 characters, so measuring after each character would fail
    // here.
    EXPECT_LT(widths.calls, 8 * t.lineCount());
    EXPECT_EQ(t.lineOf(0), 0);
    EXPECT_EQ(t.lineOf(19), 0);
    EXPECT_EQ(t.lineOf(20), 1);
    // The offset just past the last character belongs to the last line; the space that ends the
    // text opens no line of its own.
    EXPECT_EQ(t.lineOf(static_cast<int>(text.size())), 499);
}

TEST(EditTextTest, MovesStepOverALineBreakAtOnceAndByWords) {
    EditText t;
    // Offsets: \r is 2, \n is 3, "cd" starts at 4, the spaces are 6 and 7, "ef" starts at 8 and
    // the length is 10.
    t.assign("ab\r\ncd  ef");
    EXPECT_EQ(t.stepRight(2), 4);
    EXPECT_EQ(t.stepLeft(4), 2);
    EXPECT_EQ(t.stepLeft(0), 0);
    EXPECT_EQ(t.stepRight(t.length()), t.length());
    EXPECT_EQ(t.wordRight(4), 8);
    EXPECT_EQ(t.wordLeft(8), 4);
    EXPECT_EQ(t.wordLeft(10), 8);
    auto word = t.wordAt(9);
    ASSERT_TRUE(word);
    EXPECT_EQ(*word, std::make_pair(8, 10));
    EXPECT_FALSE(t.wordAt(7)); // between the two spaces
}

TEST(EditTextTest, AnInsertionKeepsWithinTheLimitAndNeverHalfALineBreak) {
    EditText t;
    t.setLimit(6);
    t.assign("abc");
    t.select(1, 2); // "b" is replaced: room for 4
    std::string insert = "xyz\r\nmore";
    // The first four characters would be "xyz\r", which splits the line break, so the cut falls
    // before it. The selection must still be in place here, since the room left depends on it.
    EXPECT_TRUE(t.fitToLimit(insert));
    EXPECT_EQ(insert, "xyz");
    EXPECT_TRUE(t.replaceSelection(insert));
    EXPECT_EQ(t.text(), "axyzc");
    // The caret ends after the inserted text: 1 + 3.
    EXPECT_EQ(t.caret(), 4);
    EXPECT_FALSE(t.hasSelection());
    std::string fits = "q";
    EXPECT_FALSE(t.fitToLimit(fits));
    EXPECT_FALSE(t.replaceSelection("")); // nothing selected, nothing to insert
}

TEST(EditTextTest, FilteredKeepsOneLineOrMakesLineBreaksWholeAndSetsTheCase) {
    using Case = EditText::Case;
    EXPECT_EQ(EditText::Filtered("one\r\ntwo", false, Case::Keep), "one");
    EXPECT_EQ(EditText::Filtered("a\nb\r\nc", true, Case::Keep), "a\r\nb\r\nc");
    EXPECT_EQ(EditText::Filtered("Mixed", false, Case::Upper), "MIXED");
    EXPECT_EQ(EditText::Filtered("Mixed", false, Case::Lower), "mixed");
}

} // namespace
} // namespace vx::controls
