// The Edit control: typing and its notifications, the selection by keys and mouse, the
// limit, the selection and line messages, focus, the caret and the look.
#include "fixture.h"

#include <cstring>

namespace controls_test {
namespace {

class EditTest : public ControlsTest {
  protected:
    // Makes a window with a single edit whose id is 5, the number that codesFrom and count are
    // asked for in these tests.
    HWND makeEdit(DWORD style, const char* initial = "", int w = 200, int hgt = 24) {
        HWND e;
        start([&] { e = child("Edit", initial, style, 10, 10, w, hgt, 5); });
        return e;
    }
    // EM_GETLINE reads the room in the buffer from its first word, so the size has to be written
    // there before the message is sent. The copied line has no terminator, so the string is built
    // from the returned count. Keep `size` within the 128 bytes of the buffer.
    std::string line(HWND e, int index, WORD size = 100) {
        char buffer[128] = {};
        std::memcpy(buffer, &size, sizeof size);
        int n = static_cast<int>(send(e, EM_GETLINE, index, reinterpret_cast<LPARAM>(buffer)));
        return std::string(buffer, static_cast<size_t>(std::max(0, n)));
    }
};

TEST_F(EditTest, TypingInsertsAndNotifiesUpdateThenChange) {
    HWND e = makeEdit(WS_BORDER | ES_AUTOHSCROLL);
    setFocus(e);
    EXPECT_EQ(codesFrom(5), std::vector<WORD>{EN_SETFOCUS});
    // Removes the EN_SETFOCUS, so that the list below holds one EN_UPDATE and EN_CHANGE pair for
    // each of the two characters.
    Log().heard.clear();
    h.type("ab");
    EXPECT_EQ(text(e), "ab");
    EXPECT_EQ(codesFrom(5), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(selection(e), std::make_pair(2, 2));
    EXPECT_EQ(send(e, EM_GETMODIFY), 1);
}

TEST_F(EditTest, TypedTextIsTheProgramsCodePage) {
    HWND e = makeEdit(WS_BORDER | ES_AUTOHSCROLL);
    setFocus(e);
    // The input is UTF-8 and the edit stores one Windows-1252 byte per character: the euro sign's
    // three bytes become 0x80, the quotation marks 0x93 and 0x94, and the accented e 0xE9.
    h.type("5 \xE2\x82\xAC \xE2\x80\x9Ctea\xE2\x80\x9D caf\xC3\xA9");
    EXPECT_EQ(text(e), "5 \x80 \x93tea\x94 caf\xE9");
    EXPECT_EQ(h.beeps(), 0);
    // What the code page cannot hold is refused with the bell, not dropped in silence.
    h.type("\xD0\x96\xE6\x97\xA5!"); // Cyrillic Zhe, a CJK character
    EXPECT_EQ(text(e), "5 \x80 \x93tea\x94 caf\xE9!");
    // One bell per refused character, not per byte: the two characters are five bytes of UTF-8.
    // The "!" after them still goes in.
    EXPECT_EQ(h.beeps(), 2);
}

TEST_F(EditTest, SetTextIsNotLimitedSendsNoChangeAndPutsTheCaretFirst) {
    HWND e = makeEdit(WS_BORDER);
    // The limit binds what the user types. WM_SETTEXT stores all five characters in spite of the
    // limit of 3.
    send(e, EM_LIMITTEXT, 3);
    sendText(e, WM_SETTEXT, 0, "12345");
    EXPECT_EQ(text(e), "12345");
    EXPECT_EQ(selection(e), std::make_pair(0, 0));
    EXPECT_TRUE(codesFrom(5).empty());
    EXPECT_EQ(send(e, WM_GETTEXTLENGTH), 5);
}

TEST_F(EditTest, LimitStopsTypingAndSendsMaxText) {
    HWND e = makeEdit(WS_BORDER);
    send(e, EM_LIMITTEXT, 2);
    setFocus(e);
    h.type("123");
    EXPECT_EQ(text(e), "12");
    // The first two characters fit and give an EN_CHANGE each. The third meets the limit and gives
    // EN_MAXTEXT in place of a change.
    EXPECT_EQ(count(5, EN_MAXTEXT), 1);
    EXPECT_EQ(count(5, EN_CHANGE), 2);
    // With the text selected, typing replaces it within the limit.
    send(e, EM_SETSEL, 0, MAKELPARAM(0, 2));
    // The text is at its limit of 2, but the selected characters make way first, so "9" fits.
    h.type("9");
    EXPECT_EQ(text(e), "9");
}

TEST_F(EditTest, EditingKeys) {
    // Each case sets the text and the caret, presses the keys and then types. For "hello" with the
    // caret at 5, two Shift+Left select "lo" and typing "P" leaves "helP". The last two rows press
    // Backspace at the start and Delete at the end, where there is nothing to remove.
    struct Case {
        const char* start;
        int caret;
        std::vector<std::pair<int, bool>> keys; // key, shift
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {"hello", 5, {{VK_BACK, false}}, "", "hell"},
        {"hello", 0, {{VK_DELETE, false}}, "", "ello"},
        {"hello", 0, {{VK_END, false}}, "!", "hello!"},
        {"hello", 5, {{VK_HOME, false}}, ">", ">hello"},
        {"hello", 5, {{VK_LEFT, false}, {VK_LEFT, false}}, "-", "hel-lo"},
        {"hello", 0, {{VK_RIGHT, false}}, "-", "h-ello"},
        {"hello", 5, {{VK_LEFT, true}, {VK_LEFT, true}}, "P", "helP"},
        {"hello", 0, {{VK_END, true}}, "x", "x"},
        {"hello", 5, {{VK_LEFT, true}, {VK_BACK, false}}, "", "hell"},
        {"hello", 5, {{VK_HOME, true}, {VK_DELETE, false}}, "", ""},
        {"hello", 0, {{VK_BACK, false}}, "", "hello"},
        {"hello", 5, {{VK_DELETE, false}}, "", "hello"},
    };
    HWND e = makeEdit(WS_BORDER | ES_AUTOHSCROLL);
    setFocus(e);
    for (const Case& c : cases) {
        // One edit serves all cases, so the text and the caret are set afresh and nothing is
        // carried over from the case before.
        sendText(e, WM_SETTEXT, 0, c.start);
        send(e, EM_SETSEL, 0, MAKELPARAM(c.caret, c.caret));
        for (auto [vk, shift] : c.keys) {
            h.key(vk, shift);
        }
        h.type(c.typed);
        EXPECT_EQ(text(e), c.result) << "from " << c.start << " caret " << c.caret;
    }
}

TEST_F(EditTest, SetSelTakesEitherOrderAndSelectsAllWithLargeOrMinusOne) {
    HWND e = makeEdit(WS_BORDER, "abcdef");
    struct Case {
        WORD from, to;
        int start, end;
    };
    // The smaller position becomes the start, so 4,2 selects the same as 2,4. Positions past the
    // end are cut to the length 6: 32767 becomes 6, and 9,9 is a caret at 6. 0xFFFF is -1 in a
    // 16-bit word and means up to the end.
    const Case cases[] = {
        {2, 4, 2, 4},      {4, 2, 2, 4}, {0, 32767, 0, 6}, {32767, 0, 0, 6},
        {0, 0xFFFF, 0, 6}, {3, 3, 3, 3}, {9, 9, 6, 6},
    };
    for (const Case& c : cases) {
        send(e, EM_SETSEL, 0, MAKELPARAM(c.from, c.to));
        EXPECT_EQ(selection(e), std::make_pair(c.start, c.end)) << c.from << "," << c.to;
    }
}

TEST_F(EditTest, ReplaceSelReplacesTheWholeSelectionAndNotifies) {
    HWND e = makeEdit(WS_BORDER | ES_MULTILINE | ES_CENTER, "1:00");
    // The positions are given end first. The edit must order them before replacing, or "10:00"
    // would be inserted beside the old text instead of in its place. The caret then stands after
    // the five new characters.
    send(e, EM_SETSEL, 0, MAKELPARAM(32767, 0));
    sendText(e, EM_REPLACESEL, 0, "10:00");
    EXPECT_EQ(text(e), "10:00");
    EXPECT_EQ(selection(e), std::make_pair(5, 5));
    EXPECT_EQ(count(5, EN_CHANGE), 1);
}

TEST_F(EditTest, GetTextHonoursTheBufferSize) {
    HWND e = makeEdit(WS_BORDER, "12:00");
    char buffer[8];
    // The buffer is filled with 'x' so that the terminator after "12" can only have come from the
    // message. A size of 3 leaves room for two characters and that terminator.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(send(e, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 2);
    EXPECT_STREQ(buffer, "12");
    EXPECT_EQ(send(e, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[0], '1') << "a buffer of size 0 is not written";
}

TEST_F(EditTest, LinesOfAMultiLineText) {
    HWND e = makeEdit(WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, "", 200, 80);
    sendText(e, WM_SETTEXT, 0, "first\r\nsecond line\r\n\r\nlast");
    // The line starts follow from the text: "first" is at 0 to 4 with its break at 5 and 6,
    // "second line" starts at 7, the empty line at 20 and "last" at 22. Index 8 thus lies in the
    // line of length 11.
    EXPECT_EQ(send(e, EM_GETLINECOUNT), 4);
    EXPECT_EQ(line(e, 1), "second line");
    EXPECT_EQ(line(e, 2), "");
    EXPECT_EQ(line(e, 1, 3), "sec") << "no more than the buffer's first word allows";
    EXPECT_EQ(line(e, 9), "");
    EXPECT_EQ(send(e, EM_LINELENGTH, 8), 11) << "the line that holds index 8";
    EXPECT_EQ(send(e, EM_LINEINDEX, 3), 22);
    EXPECT_EQ(send(e, EM_LINEINDEX, 4), -1);
    // A single-line edit has one line, whatever its text.
    HWND single;
    locked([&] { return single = child("Edit", "one two", WS_BORDER, 10, 100, 100, 24, 6); });
    EXPECT_EQ(send(single, EM_GETLINECOUNT), 1);
    EXPECT_EQ(line(single, 3), "one two");
    EXPECT_EQ(send(single, EM_LINELENGTH, 0), 7);
}

TEST_F(EditTest, MultiLineWithoutAutoHScrollWrapsWords) {
    HWND e = makeEdit(WS_BORDER | ES_MULTILINE, "", 90, 100);
    sendText(e, WM_SETTEXT, 0, "alpha beta gamma delta");
    LRESULT lines = send(e, EM_GETLINECOUNT);
    EXPECT_GE(lines, 2);
    std::string joined;
    // The spaces at which the text wraps stay at the end of their lines. That is why the lines put
    // together give the original text without anything added between them.
    for (int i = 0; i < lines; ++i) {
        std::string l = line(e, i);
        EXPECT_FALSE(l.empty());
        EXPECT_NE(l.front(), ' ') << "a wrapped line starts with a word";
        joined += l;
    }
    EXPECT_EQ(joined, "alpha beta gamma delta") << "wrapping loses no character";
    // Enter breaks the line in a multi-line edit.
    setFocus(e);
    // The caret goes to index 5, behind "alpha", so the break made by Enter takes up indexes 5 and
    // 6.
    send(e, EM_SETSEL, 0, MAKELPARAM(5, 5));
    h.key(VK_RETURN);
    EXPECT_EQ(text(e).substr(0, 7), "alpha\r\n");
}

// Each wrapped line is the longest run of whole words that fits: the text before its last
// space fits the formatting rectangle, and the text up to the next space would not. A
// word wider than the rectangle has a line of its own.
TEST_F(EditTest, WrappedLinesAreTheLongestThatFit) {
    std::string text;
    const char* words[] = {"AVAWAY", "To",    "i",
                           "lllll",  "WWWWW", "mimimi",
                           "Ta.",    "x,y",   "supercalifragilisticexpialidocious-and-more"};
    // The index formula varies the order of neighbouring words, so narrow and wide ones meet in
    // many combinations. Every thirteenth word is followed by two spaces, and after each 97 words
    // a line break starts a new paragraph.
    for (int i = 0; i < 400; ++i) {
        text += words[(i * 7 + i / 3) % 9];
        text += i % 13 == 0 ? "  " : " ";
        if (i % 97 == 96) {
            text += "\r\n";
        }
    }
    HWND e = makeEdit(WS_BORDER | ES_MULTILINE, "", 150, 100);
    sendText(e, WM_SETTEXT, 0, text.c_str());
    RECT fr{};
    send(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    const int width = fr.right - fr.left;
    // Measures a stretch of the text in the edit's own font. A fresh device context does not have
    // that font selected, and the old one is put back before the context is released.
    auto measure = [&](int from, int to) {
        return locked([&] {
            HDC dc = GetDC(e);
            HGDIOBJ old =
                SelectObject(dc, HFONT(static_cast<WORD>(SendMessage(e, WM_GETFONT, 0, 0))));
            SIZE size{};
            GetTextExtentPoint(dc, text.c_str() + from, to - from, &size);
            SelectObject(dc, old);
            ReleaseDC(e, dc);
            return static_cast<int>(size.cx);
        });
    };
    const int lines = static_cast<int>(send(e, EM_GETLINECOUNT));
    ASSERT_GT(lines, 40);
    int checked = 0;
    for (int i = 0; i < lines; ++i) {
        int start = static_cast<int>(send(e, EM_LINEINDEX, i));
        int length = static_cast<int>(send(e, EM_LINELENGTH, start));
        int end = start + length;
        // In the last paragraph find() returns npos, the largest value, and min() turns that into
        // the length of the text.
        int paragraphEnd = static_cast<int>(std::min(text.find("\r\n", start), text.size()));
        if (end >= paragraphEnd) {
            EXPECT_EQ(end, paragraphEnd) << "line " << i;
            continue; // a paragraph's last line
        }
        ASSERT_EQ(text[end - 1], ' ') << "line " << i << " ends inside a word";
        // Steps back from the end of the line to the first space of the closing run, as those
        // spaces need not fit. For "To  " from 0 to 4, lastSpace goes from 3 to 2, and "To" is
        // what gets measured.
        int lastSpace = end - 1;
        while (lastSpace > start && text[lastSpace - 1] == ' ') {
            --lastSpace;
        }
        int nextSpace = static_cast<int>(std::min(text.find(' ', end), text.size()));
        // True when the first space after the start is also the closing one, so the line holds a
        // single word. Such a word may be wider than the rectangle, so the upper bound is not
        // checked for it.
        bool ownLine = text.find(' ', start) == static_cast<size_t>(lastSpace);
        if (!ownLine) {
            EXPECT_LE(measure(start, lastSpace), width) << "line " << i;
        }
        EXPECT_GT(measure(start, nextSpace), width) << "line " << i << ": the next word fits";
        ++checked;
    }
    // Keeps the test from passing because nearly all lines were skipped as the last of a
    // paragraph.
    EXPECT_GT(checked, 30);
}

TEST_F(EditTest, MouseSetsTheCaretDragSelectsAndDoubleClickSelectsAWord) {
    HWND e = makeEdit(WS_BORDER | ES_AUTOHSCROLL, "one two three");
    h.click(e, 1, 12);
    EXPECT_EQ(focus(), e);
    EXPECT_EQ(selection(e), std::make_pair(0, 0));
    h.mouseDown(e, 1, 12);
    // The move is posted, so h.idle() has to let the edit handle it before the button is released.
    // Otherwise the drag would not have reached the end of the text when the button goes up.
    locked([&] { return PostMessage(e, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(199, 12)); });
    h.idle();
    h.mouseUp(e, 199, 12);
    EXPECT_EQ(selection(e), std::make_pair(0, 13));
    // Double click in the middle word.
    int x = 0;
    locked([&] {
        HDC dc = GetDC(e);
        SIZE s;
        // The width of "one tw" gives an x inside the word "two", whatever the font. The double
        // click then selects 4 to 7, the word without the space after it.
        GetTextExtentPoint(dc, "one tw", 6, &s);
        ReleaseDC(e, dc);
        x = s.cx;
        return 0;
    });
    h.doubleClick(e, x, 12);
    EXPECT_EQ(selection(e), std::make_pair(4, 7));
    h.type("2");
    EXPECT_EQ(text(e), "one 2 three");
}

TEST_F(EditTest, DisabledEditTakesNoFocusAndNoInput) {
    HWND e = makeEdit(WS_BORDER | WS_DISABLED | ES_MULTILINE | ES_CENTER, "1:00");
    h.clickCenter(e);
    EXPECT_NE(focus(), e);
    // The character is sent straight to the edit, since the keyboard would not lead to a window
    // without the focus. The edit itself has to refuse it.
    locked([&] { return SendMessage(e, WM_CHAR, '5', 0); });
    EXPECT_EQ(text(e), "1:00");
    // Its text is grey on white.
    EXPECT_GT(countPixels(e, client(e), SysRgb(COLOR_GRAYTEXT)), 0);
    EXPECT_EQ(countPixels(e, client(e), Rgb(0, 0, 0)), 0);
}

TEST_F(EditTest, SelectionStaysShownWithoutFocusOnlyWithNoHideSel) {
    HWND keep, hide, other;
    start([&] {
        keep = child("Edit", "selected", WS_BORDER | ES_NOHIDESEL, 10, 10, 150, 24, 1);
        hide = child("Edit", "selected", WS_BORDER, 10, 40, 150, 24, 2);
        other = child("Button", "x", BS_PUSHBUTTON, 10, 80, 50, 24, 3);
    });
    uint32_t navy = SysRgb(COLOR_HIGHLIGHT);
    // Both edits show their selection while they have the focus. This makes the zero counted for
    // `hide` later mean that it was hidden, not that it was never drawn.
    for (HWND e : {keep, hide}) {
        setFocus(e);
        send(e, EM_SETSEL, 0, MAKELPARAM(0, 8));
        EXPECT_GT(countPixels(e, client(e), navy), 20);
    }
    setFocus(other);
    EXPECT_GT(countPixels(keep, client(keep), navy), 20);
    EXPECT_EQ(countPixels(hide, client(hide), navy), 0);
    EXPECT_EQ(selection(hide), std::make_pair(0, 8)) << "hidden, not forgotten";
}

TEST_F(EditTest, CaretBlinksInTheFocusedEditAndGoesWithTheFocus) {
    HWND e, b;
    start([&] {
        e = child("Edit", "", WS_BORDER, 10, 10, 150, 24, 1);
        b = child("Button", "x", BS_PUSHBUTTON, 10, 80, 50, 24, 3);
    });
    setFocus(e);
    EXPECT_EQ(GetCaretBlinkTime(), 530u);
    RECT rc = client(e);
    // The edit is empty, so the black pixels in its client area are those of the caret.
    auto ink = [&] { return countPixels(e, rc, Rgb(0, 0, 0)); };
    int on = ink();
    EXPECT_GT(on, 5) << "the caret shows at once";
    h.advance(530);
    EXPECT_EQ(ink(), 0) << "off after one blink period";
    h.advance(530);
    EXPECT_EQ(ink(), on);
    setFocus(b);
    // Two blink periods are checked after the focus has left. A single zero could also come from a
    // caret that was just in its off phase.
    h.advance(530);
    EXPECT_EQ(ink(), 0);
    h.advance(530);
    EXPECT_EQ(ink(), 0) << "no caret without the focus";
}

TEST_F(EditTest, AutoHScrollKeepsTheCaretInView) {
    HWND e = makeEdit(WS_BORDER | ES_AUTOHSCROLL, "", 60, 24);
    setFocus(e);
    // The 26 letters are far wider than the 60-pixel edit, so it has to scroll to keep the caret
    // visible. Home then has to scroll back, which puts ink into the strip at the left edge.
    h.type("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(text(e), "abcdefghijklmnopqrstuvwxyz");
    // The caret is at the end, so the last letters are in view: ink near the right edge.
    RECT rc = client(e);
    RECT right{rc.right - 20, rc.top, rc.right - 1, rc.bottom};
    EXPECT_GT(countPixels(e, right, Rgb(0, 0, 0)), 0);
    h.key(VK_HOME);
    RECT left{1, rc.top, 12, rc.bottom};
    EXPECT_GT(countPixels(e, left, Rgb(0, 0, 0)), 0);
}

TEST_F(EditTest, CutCopyPasteGoThroughTheClipboard) {
    HWND e = makeEdit(WS_BORDER | ES_AUTOHSCROLL, "12:00");
    setFocus(e);
    send(e, EM_SETSEL, 0, MAKELPARAM(0, 2));
    send(e, WM_COPY);
    EXPECT_EQ(h.clipboardText(), "12");
    // End drops the selection and moves the caret behind the text, so the paste appends "12"
    // instead of replacing the copied characters.
    h.key(VK_END);
    send(e, WM_PASTE);
    EXPECT_EQ(text(e), "12:0012");
    send(e, EM_SETSEL, 0, MAKELPARAM(0, 3));
    send(e, WM_CUT);
    EXPECT_EQ(text(e), "0012");
    EXPECT_EQ(h.clipboardText(), "12:");
    // With no text on the clipboard (emptied, or another program's that did not come),
    // a paste leaves the selection as it is.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The clipboard is opened without an owner window and closed again before WM_PASTE, because
    // the edit has to open it itself.
    EmptyClipboard();
    CloseClipboard();
    // Selects "00". A paste that deleted the selection before looking for text would leave "12".
    send(e, EM_SETSEL, 0, MAKELPARAM(0, 2));
    send(e, WM_PASTE);
    EXPECT_EQ(text(e), "0012");
}

TEST_F(EditTest, DialogCode) {
    HWND single, multi;
    start([&] {
        single = child("Edit", "", WS_BORDER, 10, 10, 100, 24, 1);
        multi = child("Edit", "", WS_BORDER | ES_MULTILINE, 10, 40, 100, 40, 2);
    });
    LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    EXPECT_EQ(send(single, WM_GETDLGCODE), base);
    // A multi-line edit also asks for all keys, so that Enter reaches it as a line break and does
    // not press the dialog's default button.
    EXPECT_EQ(send(multi, WM_GETDLGCODE), base | DLGC_WANTALLKEYS);
    setFocus(single);
    EXPECT_EQ(selection(single), std::make_pair(0, 0)) << "focus alone selects nothing";
}

TEST_F(EditTest, Snapshot) {
    HWND focused, selected;
    start(
        [&] {
            focused = child("Edit", "Focused", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 140, 24, 1);
            selected =
                child("Edit", "Selected text", WS_BORDER | ES_NOHIDESEL, 160, 10, 140, 24, 2);
            child("Edit", "1:00", WS_BORDER | WS_DISABLED | ES_MULTILINE | ES_CENTER, 10, 44, 80,
                  24, 3);
            child("Edit", "25", ES_MULTILINE | ES_RIGHT, 100, 46, 34, 18, 4);
            child("Edit", "00", ES_MULTILINE, 140, 46, 20, 18, 6);
            child("Edit", "A multi-line edit wraps its words at the edge", WS_BORDER | ES_MULTILINE,
                  10, 78, 290, 60, 7);
        },
        320, 180);
    // The first eight letters are selected before the focus moves to the other edit. ES_NOHIDESEL
    // keeps them highlighted in the picture. The caret of `focused` is put behind its seven
    // letters.
    send(selected, EM_SETSEL, 0, MAKELPARAM(0, 8));
    setFocus(focused);
    send(focused, EM_SETSEL, 0, MAKELPARAM(7, 7));
    h.snapshot(parent, "controls-edit");
    EXPECT_EQ(focus(), focused);
}

} // namespace
} // namespace controls_test

namespace controls_test {
namespace {

TEST_F(EditTest, SetFontWhileFocusedKeepsTheFocusQuiet) {
    HWND e;
    HFONT big;
    start([&] {
        e = child("Edit", "12", WS_BORDER, 10, 10, 150, 40, 5);
        big = CreateFont(30, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    });
    setFocus(e);
    // Clears the record of the first focus change. A new font needs a caret of a new height, and
    // swapping it must not look to the parent like losing and regaining the focus.
    Log().heard.clear();
    send(e, WM_SETFONT, static_cast<WPARAM>(big.value), TRUE);
    EXPECT_TRUE(codesFrom(5).empty());
    EXPECT_EQ(focus(), e);
    // The caret takes the new line height.
    RECT rc = client(e);
    // Finds the longest unbroken vertical run of black pixels in any column. The count falls back
    // to 0 at each pixel of another colour and at the top of each column. With a font height of
    // 30, a run of at least 25 shows the caret has grown with the font.
    int tallest = 0;
    for (int x = 0; x < rc.right; ++x) {
        int run = 0;
        for (int y = 0; y < rc.bottom; ++y) {
            run = h.pixel(e, x, y) == Rgb(0, 0, 0) ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
    }
    EXPECT_GE(tallest, 25);
}

} // namespace
} // namespace controls_test

namespace controls_test {
namespace {

TEST_F(EditTest, RepaintLeavesAnOverlappingEarlierSiblingOnTop) {
    HWND spin, e;
    start([&] {
        spin = child("ScrollBar", "", SBS_VERT, 10, 10, 30, 30, 1);
        e = child("Edit", "", ES_MULTILINE | ES_RIGHT, 28, 14, 40, 18, 2); // overlaps its right
    });
    // The point is 34,18 in the parent, which lies inside both windows: the edit covers x from 28
    // and y from 14. Its colour is read before the edit is changed, so it can be compared after
    // the repaints.
    uint32_t arrowFace = h.pixel(spin, 24, 8);
    sendText(e, WM_SETTEXT, 0, "12");
    setFocus(e);
    h.type("3");
    EXPECT_EQ(h.pixel(spin, 24, 8), arrowFace);
    EXPECT_EQ(arrowFace, SysRgb(COLOR_BTNFACE));
    // WM_SETTEXT left the caret at the start, so the typed "3" goes in front of "12".
    EXPECT_EQ(text(e), "312");
}

} // namespace
} // namespace controls_test
