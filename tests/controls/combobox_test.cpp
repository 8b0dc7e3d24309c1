// The ComboBox control: the selection field and the edit field, the dropped list over the
// controls below, keys, focus and notifications.
#include "lists_fixture.h"

using namespace lists_test;
using ComboBoxTest = ListsTest;

namespace {

// The id given to the combo box under test. codesFrom(kId) reads back the notifications that came
// from it, and the tests with several combo boxes add 1, 2 or 3 to keep their notes apart.
constexpr int kId = 12000;
constexpr int kBelowId = 5000;
// CBS_DROPDOWNLIST has a static selection field and no edit, so the keyboard focus stays on the
// combo box itself. kEditStyle below uses CBS_DROPDOWN, which has an edit child that takes the
// focus. Neither style has CBS_SORT, so items keep the order in which they are added.
constexpr DWORD kPresetsStyle = WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS;
constexpr DWORD kEditStyle = WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_HASSTRINGS;
// The tests use these positions as literal indexes: "1:00" is 0, "2:30" is 1, "5:00" is 2, "10:00"
// is 3 and "120:00" is 9. Adding, removing or reordering an entry changes the expected numbers in
// nearly all tests of this file.
const char* const kPresets[] = {"1:00",  "2:30",  "5:00",  "10:00", "15:00",
                                "20:00", "30:00", "60:00", "90:00", "120:00"};

// Calls SendMessage directly because the tests run it inside the callback they pass to start().
// The last message leaves item 0 selected, the state from which the tests count their key presses.
// In a combo box with an edit it also writes "1:00" there.
void FillPresets(HWND combo) {
    for (const char* p : kPresets) {
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
    }
    SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("1:00"));
}

// The dropped list: the visible list box that is not one of the test's own windows.
HWND DroppedList(ListsTest& t, HWND combo) {
    // The rectangle comes in screen coordinates, which is what WindowFromPoint expects, so its
    // centre needs no conversion. The result is whichever window lies at that point, so call this
    // while the list is dropped.
    RECT r{};
    if (!t.send(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r))) {
        return nullptr;
    }
    // WindowFromPoint is called directly here, so the program lock is taken for it. The t.send
    // above has already returned by then and does not run under this guard.
    std::lock_guard guard(vx::registry().programLock());
    POINT center{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return WindowFromPoint(center);
}

} // namespace

TEST_F(ComboBoxTest, DropDownListKeepsTheFieldHeightAndShowsTheSelection) {
    HWND combo;
    start([&] {
        combo = child("ComboBox", kPresetsStyle, 10, 10, 80, 120, kId);
        FillPresets(combo);
    });
    RECT wr = windowRect(combo);
    // The height of 120 passed to child() includes the dropped list. The window itself has to
    // shrink to the selection field, hence a bound well under 120.
    EXPECT_LT(wr.bottom - wr.top, 40) << "the window is the closed field, not the given extent";
    EXPECT_EQ(send(combo, CB_GETCOUNT), 10);
    EXPECT_EQ(send(combo, CB_GETCURSEL), 0);
    EXPECT_EQ(windowText(combo), "1:00");
    // A start index of -1 searches from the first item and matches by prefix, so "1" finds "1:00"
    // at 0. The next call starts after item 0, passes "2:30" and "5:00", and finds "10:00" at 3.
    EXPECT_EQ(sendText(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), "1"), 0);
    EXPECT_EQ(sendText(combo, CB_FINDSTRING, 0, "1"), 3);
    // "12" is a prefix of "120:00" alone, so the selection jumps to item 9, whose text is 6
    // characters long. Index 10 is one past the end and gives CB_ERR.
    EXPECT_EQ(sendText(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), "12"), 9);
    EXPECT_EQ(itemText(combo, CB_GETLBTEXT, 9), "120:00");
    EXPECT_EQ(send(combo, CB_GETLBTEXTLEN, 9), 6);
    EXPECT_EQ(send(combo, CB_GETLBTEXTLEN, 10), CB_ERR);
    EXPECT_EQ(send(combo, CB_SETCURSEL, 3), 3);
    EXPECT_EQ(windowText(combo), "10:00");
    EXPECT_TRUE(codesFrom(kId).empty()) << "the program's changes send nothing";

    // Emptying the list has to clear the selection and the field text as well. A stale index 0 or
    // a leftover "10:00" would show up in the three checks below.
    send(combo, CB_RESETCONTENT);
    EXPECT_EQ(send(combo, CB_GETCOUNT), 0);
    EXPECT_EQ(send(combo, CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(windowText(combo), "");
}

TEST_F(ComboBoxTest, ArrowsChangeTheSelectionWithoutDropping) {
    HWND combo;
    start([&] {
        combo = child("ComboBox", kPresetsStyle, 10, 10, 80, 120, kId);
        FillPresets(combo);
        SetFocus(combo);
    });
    // The selection goes from 0 to 2 with two Downs, back to 1 with Up and on to 9 with End.
    h.key(VK_DOWN);
    h.key(VK_DOWN);
    EXPECT_EQ(send(combo, CB_GETCURSEL), 2);
    h.key(VK_UP);
    EXPECT_EQ(windowText(combo), "2:30");
    h.key(VK_END);
    EXPECT_EQ(send(combo, CB_GETCURSEL), 9);
    h.key(VK_DOWN); // already at the end
    EXPECT_FALSE(send(combo, CB_GETDROPPEDSTATE));
    // Five keys were pressed but four changes are reported: Down, Down, Up and End. The last Down
    // finds the selection on item 9 already, so it must not send a CBN_SELCHANGE.
    EXPECT_EQ(codesFrom(kId),
              (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
}

TEST_F(ComboBoxTest, AClickDropsTheListOverTheControlBelowAndAPickClosesIt) {
    HWND combo, below;
    start([&] {
        combo = child("ComboBox", kPresetsStyle, 10, 10, 80, 120, kId);
        // The button starts at y 45, below the closed field but within the 120 pixels the combo
        // box was given from y 10. The dropped list therefore covers it, and a click meant for the
        // list would reach the button if the stacking were wrong.
        below = child("Button", BS_PUSHBUTTON, 10, 45, 80, 30, kBelowId);
        FillPresets(combo);
    });
    RECT field = clientRect(combo);
    h.click(combo, field.right / 2, field.bottom / 2);
    ASSERT_TRUE(send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(focus(), combo);
    EXPECT_EQ(codesFrom(kId), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN}));
    HWND list = DroppedList(*this, combo);
    ASSERT_TRUE(list);
    EXPECT_NE(list, below) << "the list lies on top of the button below the combo box";
    RECT lr = windowRect(list), cr = windowRect(combo);
    EXPECT_EQ(lr.top, cr.bottom);
    EXPECT_EQ(lr.left, cr.left);

    // Clicking the fourth item picks it and closes the list.
    int itemHeight = static_cast<int>(send(list, LB_GETITEMHEIGHT));
    // Drops the CBN_SETFOCUS and CBN_DROPDOWN already checked, so that the comparison after the
    // click sees the codes of the pick alone.
    Notes().clear();
    // Rows count from 0, so three item heights plus 2 pixels lands just inside the row of index 3,
    // "10:00".
    h.click(list, 10, 3 * itemHeight + 2);
    EXPECT_FALSE(send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(send(combo, CB_GETCURSEL), 3);
    EXPECT_EQ(windowText(combo), "10:00");
    // The list closes before the change is reported, so a parent that handles CBN_SELCHANGE after
    // a mouse pick finds the list already closed.
    EXPECT_EQ(codesFrom(kId), (std::vector<WORD>{CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_TRUE(codesFrom(kBelowId).empty()) << "the button under the list saw no click";
    EXPECT_EQ(focus(), combo);
}

TEST_F(ComboBoxTest, PressingTheButtonAndReleasingOnAnItemPicksIt) {
    HWND combo;
    start([&] {
        combo = child("ComboBox", kPresetsStyle, 10, 10, 80, 120, kId);
        FillPresets(combo);
    });
    RECT field = clientRect(combo);
    // Only the press is sent, near the right edge where the drop button is. The list has to open
    // on the press, because the same held button is then dragged into it.
    h.mouseDown(combo, field.right - 3, field.bottom / 2);
    ASSERT_TRUE(send(combo, CB_GETDROPPEDSTATE));
    HWND list = DroppedList(*this, combo);
    ASSERT_TRUE(list);
    int itemHeight = static_cast<int>(send(list, LB_GETITEMHEIGHT));
    // The list holds the mouse: moving over it follows with the highlight.
    post(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 2 * itemHeight + 3));
    // While the button is held, the highlight in the list and the selection of the combo box
    // differ: the list shows row 2 while the combo box still answers 0. The release over the row
    // is what makes it the selection.
    EXPECT_EQ(send(list, LB_GETCURSEL), 2);
    EXPECT_EQ(send(combo, CB_GETCURSEL), 0);
    h.mouseUp(list, 10, 2 * itemHeight + 3);
    EXPECT_FALSE(send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(windowText(combo), "5:00");
    EXPECT_EQ(codesFrom(kId).back(), CBN_SELCHANGE);
}

TEST_F(ComboBoxTest, ArrowsInTheOpenListSelectAtOnceAndEscapeOrAClickOutsideOnlyClose) {
    HWND combo, other;
    start([&] {
        combo = child("ComboBox", kPresetsStyle, 10, 10, 80, 120, kId);
        other = child("ListBox", WS_BORDER, 150, 10, 100, 100, kBelowId);
        FillPresets(combo);
        SetFocus(combo);
    });
    // Both ways to open the list run through the same steps. The name is streamed into the checks
    // so that a failure tells which key was used.
    struct Way {
        const char* name;
        int vk;
        bool alt;
    } opens[] = {{"F4", VK_F4, false}, {"Alt+Down", VK_DOWN, true}};
    for (const Way& open : opens) {
        // Each round starts from item 0 with empty notes. Otherwise the second round would begin
        // at item 2, where the first one left it, and its codes would follow those of the first.
        send(combo, CB_SETCURSEL, 0);
        Notes().clear();
        h.key(open.vk, false, false, open.alt);
        ASSERT_TRUE(send(combo, CB_GETDROPPEDSTATE)) << open.name;
        h.key(VK_DOWN); // each arrow selects and tells the parent, as the list stays open
        EXPECT_EQ(send(combo, CB_GETCURSEL), 1) << open.name;
        h.key(VK_DOWN);
        EXPECT_EQ(send(combo, CB_GETCURSEL), 2) << open.name;
        EXPECT_EQ(windowText(combo), "5:00") << open.name;
        // Escape closes the list without undoing the arrows: the selection was 0 when the list
        // opened and stays at 2. No further CBN_SELCHANGE comes with the CBN_CLOSEUP.
        h.key(VK_ESCAPE);
        EXPECT_FALSE(send(combo, CB_GETDROPPEDSTATE)) << open.name;
        EXPECT_EQ(send(combo, CB_GETCURSEL), 2) << open.name;
        EXPECT_EQ(codesFrom(kId),
                  (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_CLOSEUP}))
            << open.name;
    }

    // F4 again closes with the highlighted item.
    h.key(VK_F4);
    // The loop left item 2 selected, so one Down in the reopened list leads to item 3, and the
    // second F4 keeps it.
    h.key(VK_DOWN);
    h.key(VK_F4);
    EXPECT_EQ(send(combo, CB_GETCURSEL), 3);

    h.key(VK_DOWN, false, false, true);
    ASSERT_TRUE(send(combo, CB_GETDROPPEDSTATE));
    Notes().clear();
    // The list box `other` would normally take the focus from a click. That the focus stays on the
    // combo box shows the click was used up by closing the list.
    h.click(other, 50, 50); // outside: the click only closes the list
    EXPECT_FALSE(send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(send(combo, CB_GETCURSEL), 3);
    EXPECT_EQ(codesFrom(kId), (std::vector<WORD>{CBN_CLOSEUP}));
    EXPECT_EQ(focus(), combo);

    // A click on the combo box while dropped closes it too.
    RECT field = clientRect(combo);
    h.click(combo, field.right - 3, field.bottom / 2);
    ASSERT_TRUE(send(combo, CB_GETDROPPEDSTATE));
    h.click(combo, field.right - 3, field.bottom / 2);
    EXPECT_FALSE(send(combo, CB_GETDROPPEDSTATE));
}

TEST_F(ComboBoxTest, EditFieldHoldsTheComboTextAndTypingGoesIntoIt) {
    HWND combo, edit;
    start([&] {
        combo = child("ComboBox", kEditStyle, 10, 10, 90, 120, kId);
        FillPresets(combo);
        // The edit inside the combo box is a child window with the id 1001, and GetDlgItem finds
        // it by that id.
        edit = GetDlgItem(combo, 1001);
    });
    ASSERT_TRUE(edit);
    EXPECT_EQ(windowText(edit), "1:00") << "CB_SELECTSTRING writes the edit";
    setFocus(combo);
    EXPECT_EQ(focus(), edit) << "the focus passes to the edit";
    h.type("7:5");
    EXPECT_EQ(windowText(combo), "7:5") << "typing replaced the selected text";
    EXPECT_EQ(send(combo, WM_GETTEXTLENGTH), 3);
    // Three bytes hold two characters and the terminator, so "7:5" is cut to "7:" and the answer
    // is 2, the number of characters copied without the terminator.
    char small[3];
    EXPECT_EQ(send(combo, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 2);
    EXPECT_STREQ(small, "7:");
    EXPECT_EQ(send(combo, CB_GETCURSEL), 0) << "typing does not change the selection";

    // Text set on the combo box has to arrive in its edit, and a selection made by index has to
    // replace that text, so both windows report the same string afterwards.
    sendText(combo, WM_SETTEXT, 0, "0:07");
    EXPECT_EQ(windowText(edit), "0:07");
    send(combo, CB_SETCURSEL, 4);
    EXPECT_EQ(windowText(combo), "15:00");
    // The low word is the start and the high word the end of the selection, both in the message
    // and in the packed answer.
    send(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
    EXPECT_EQ(send(combo, CB_GETEDITSEL), MAKELONG(1, 3));

    // An end of 0x7FFF lies past the text and so selects all of "15:00". Typing replaces it, and
    // of the six characters the limit of 4 lets "1234" through.
    send(combo, CB_LIMITTEXT, 4);
    send(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, 0x7FFF));
    h.type("123456");
    EXPECT_EQ(windowText(combo), "1234");

    std::vector<WORD> codes = codesFrom(kId);
    EXPECT_EQ(codes.front(), CBN_SETFOCUS);
    EXPECT_GE(std::count(codes.begin(), codes.end(), CBN_EDITCHANGE), 3)
        << "each typed character is an edit change";
    // The focus went from the combo box to its edit, yet the parent must hear of it once, as the
    // two count as one control.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SETFOCUS), 1);
}

TEST_F(ComboBoxTest, FocusNotificationsCountTheComboAndItsEditAsOne) {
    HWND combo, edit, other;
    start([&] {
        combo = child("ComboBox", kEditStyle, 10, 10, 90, 120, kId);
        other = child("ListBox", WS_BORDER, 150, 10, 100, 100, kBelowId);
        FillPresets(combo);
        edit = GetDlgItem(combo, 1001);
    });
    setFocus(combo); // passes on to the edit
    setFocus(combo); // and back from the edit to the combo and on again
    h.click(combo, clientRect(combo).right - 3, 5); // the button drops the list
    EXPECT_TRUE(send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(focus(), edit);
    h.key(VK_DOWN);   // an arrow in the open list selects at once
    h.key(VK_RETURN); // and the list closes on that item
    EXPECT_EQ(windowText(combo), "2:30");
    setFocus(other);
    // The two setFocus calls on the combo box and the passing on to the edit add up to a single
    // CBN_SETFOCUS. CBN_KILLFOCUS comes when the focus goes to the list box outside.
    EXPECT_EQ(codesFrom(kId), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE,
                                                 CBN_CLOSEUP, CBN_KILLFOCUS}));

    // Leaving while dropped closes the list first.
    setFocus(combo);
    send(combo, CB_SHOWDROPDOWN, TRUE);
    Notes().clear();
    setFocus(other);
    EXPECT_FALSE(send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(codesFrom(kId), (std::vector<WORD>{CBN_CLOSEUP, CBN_KILLFOCUS}));
}

// As a settings dialog does: opening the list rewrites the selected item first.
int g_rewrites = 0;
// Uses the 16-bit layout of WM_COMMAND: the low word of lParam is the control's handle and the
// high word its notification code. It runs while the combo box is still dropping its list, so the
// messages below re-enter the combo box.
LRESULT CALLBACK RewritingParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(lParam) == CBN_DROPDOWN) {
        HWND combo = HWND(LOWORD(lParam));
        int sel = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
        char text[10] = {};
        GetWindowText(combo, text, sizeof text);
        std::string fixed = std::string(text) + "0";
        // The item is deleted and inserted again at the same index, which keeps the count at 10
        // and the other items in place. The selection is set last, once the new item exists. With
        // "1:5" in the field and item 2 selected, item 2 becomes "1:50".
        SendMessage(combo, CB_DELETESTRING, static_cast<WPARAM>(sel), 0);
        SendMessage(combo, CB_INSERTSTRING, static_cast<WPARAM>(sel),
                    reinterpret_cast<LPARAM>(fixed.c_str()));
        SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
        ++g_rewrites;
    }
    // Passing the message on keeps the notification in the record, as for the other tests.
    return support::RecordingParentProc(hwnd, message, wParam, lParam);
}

TEST_F(ComboBoxTest, TheParentMayRewriteTheListWhenItDrops) {
    HWND combo;
    start([&] {
        combo = child("ComboBox", kEditStyle, 10, 10, 90, 120, kId);
        FillPresets(combo);
        SendMessage(combo, CB_SETCURSEL, 2, 0);
        SubclassWindowProc(parent, RewritingParentProc);
        SetFocus(combo);
    });
    // Replaces "5:00" in the edit, while the index of the selection stays 2. The parent procedure
    // therefore reads the typed text together with the old index.
    h.type("1:5");
    h.key(VK_F4);
    EXPECT_EQ(g_rewrites, 1);
    EXPECT_TRUE(send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(itemText(combo, CB_GETLBTEXT, 2), "1:50");
    EXPECT_EQ(send(combo, CB_GETCOUNT), 10);
    h.key(VK_ESCAPE);
    EXPECT_EQ(send(combo, CB_GETCURSEL), 2);
    EXPECT_EQ(windowText(combo), "1:50");
}

TEST_F(ComboBoxTest, DisabledComboTakesNoClick) {
    HWND combo;
    start([&] {
        combo = child("ComboBox", kPresetsStyle | WS_DISABLED, 10, 10, 80, 120, kId);
        FillPresets(combo);
    });
    h.click(combo, 5, 5);
    EXPECT_FALSE(send(combo, CB_GETDROPPEDSTATE));
    EXPECT_NE(focus(), combo);
    EXPECT_TRUE(codesFrom(kId).empty());
}

TEST_F(ComboBoxTest, SnapshotOfItsStates) {
    HWND focused, edit, disabled, dropped;
    start([&] {
        focused = child("ComboBox", kPresetsStyle, 10, 10, 80, 120, kId);
        edit = child("ComboBox", kEditStyle, 10, 50, 90, 120, kId + 1);
        disabled = child("ComboBox", kPresetsStyle | WS_DISABLED, 10, 90, 80, 120, kId + 2);
        dropped = child("ComboBox", kPresetsStyle, 150, 10, 80, 120, kId + 3);
        child("Button", BS_PUSHBUTTON, 150, 45, 80, 30, kBelowId);
        for (HWND c : {focused, edit, disabled, dropped}) {
            FillPresets(c);
        }
        // The combo box `dropped` opens its list without having the focus, which stays on
        // `focused`. One picture thus shows the focused, the editable, the disabled and the
        // dropped look.
        SendMessage(dropped, CB_SETCURSEL, 2, 0);
        SetFocus(focused);
        SendMessage(dropped, CB_SHOWDROPDOWN, TRUE, 0);
    });
    h.snapshot(parent, "controls-combobox");
    RECT r{};
    send(dropped, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_GT(r.bottom - r.top, 60);
}

TEST_F(ComboBoxTest, DestroyingTheComboOrItsWindowWhileDroppedLeavesNothingBehind) {
    HWND first, second, list;
    start([&] {
        first = child("ComboBox", kPresetsStyle, 10, 10, 80, 120, kId);
        second = child("ComboBox", kEditStyle, 150, 10, 80, 120, kId + 1);
        FillPresets(first);
        FillPresets(second);
        SendMessage(first, CB_SHOWDROPDOWN, TRUE, 0);
    });
    list = DroppedList(*this, first);
    ASSERT_TRUE(list);
    {
        // The calls in this block go straight to the window functions, so the lock is held for all
        // of them. The block ends before h.idle(), which then runs without this guard.
        std::lock_guard guard(vx::registry().programLock());
        DestroyWindow(first);
        EXPECT_FALSE(IsWindow(list));
        EXPECT_EQ(GetCapture(), HWND()) << "the list let go of the mouse";
        // The second list is opened so that destroying the parent also meets a combo box that is
        // still dropped, this time as a child going down with its window.
        SendMessage(second, CB_SHOWDROPDOWN, TRUE, 0);
        DestroyWindow(parent);
        EXPECT_FALSE(IsWindow(second));
    }
    // Lets the program handle whatever is still queued, so a message or timer left for a destroyed
    // window would be met here and not after the test.
    h.idle();
}
