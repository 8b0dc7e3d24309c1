// The ListBox control: its strings, selection, keyboard and mouse, scroll bar and
// notifications.
#include "lists_fixture.h"

#include <utility>

using namespace lists_test;
using ListBoxTest = ListsTest;

namespace {

// Tests with more than one list number them from here, so that codesFrom() can tell their
// notifications apart.
constexpr int kId = 21000;
// There is no LBS_SORT, so items keep the order in which they were added. LBS_NOINTEGRALHEIGHT
// keeps the height exactly as given, which the tests that compute rows and click positions rely
// on.
constexpr DWORD kSplitStyle =
    WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;

// Reads the list back through its own messages, so the order compared is the one the control
// reports by index.
std::vector<std::string> Texts(ListsTest& t, HWND lb) {
    std::vector<std::string> out;
    int n = static_cast<int>(t.send(lb, LB_GETCOUNT));
    for (int i = 0; i < n; ++i) {
        out.push_back(t.itemText(lb, LB_GETTEXT, i));
    }
    return out;
}

} // namespace

TEST_F(ListBoxTest, SortedListOrdersWithoutCaseAndKeepsTheSelectionOnItsItem) {
    HWND lb;
    start([&] {
        lb = child("ListBox", WS_BORDER | LBS_SORT | LBS_HASSTRINGS, 10, 10, 120, 100, kId);
    });
    // Added out of order and in mixed case: an order by character code would put "Bravo" and
    // "Charlie" before "alpha".
    for (const char* s : {"delta", "Bravo", "alpha", "Charlie"}) {
        sendText(lb, LB_ADDSTRING, 0, s);
    }
    EXPECT_EQ(Texts(*this, lb), (std::vector<std::string>{"alpha", "Bravo", "Charlie", "delta"}));
    EXPECT_EQ(send(lb, LB_SETCURSEL, 2), 2); // Charlie
    // "apple" sorts between "alpha" and "Bravo", so it lands at 1 and Charlie moves from 2 to 3.
    // Deleting "alpha" at 0 then brings Charlie back to 2, the index deleted last.
    EXPECT_EQ(sendText(lb, LB_ADDSTRING, 0, "apple"), 1);
    EXPECT_EQ(send(lb, LB_GETCURSEL), 3) << "an item added before the selection moves it down";
    EXPECT_EQ(send(lb, LB_DELETESTRING, 0), 4) << "returns the count left";
    EXPECT_EQ(send(lb, LB_GETCURSEL), 2);
    EXPECT_EQ(send(lb, LB_DELETESTRING, 2), 3);
    EXPECT_EQ(send(lb, LB_GETCURSEL), LB_ERR) << "deleting the selected item clears the selection";
    EXPECT_TRUE(codesFrom(kId).empty()) << "changes by the program send no notification";
}

TEST_F(ListBoxTest, InsertGetAndErrorsOfTheStringMessages) {
    HWND lb;
    start([&] { lb = child("ListBox", kSplitStyle, 10, 10, 120, 100, kId); });
    sendText(lb, LB_ADDSTRING, 0, "b");
    sendText(lb, LB_ADDSTRING, 0, "a"); // not sorted: appended
    EXPECT_EQ(sendText(lb, LB_INSERTSTRING, 0, "first"), 0);
    // An index of -1 appends, and the return value is the new item's index: 3 in a list that now
    // holds four.
    EXPECT_EQ(sendText(lb, LB_INSERTSTRING, static_cast<WPARAM>(-1), "last"), 3);
    EXPECT_EQ(Texts(*this, lb), (std::vector<std::string>{"first", "b", "a", "last"}));
    EXPECT_EQ(send(lb, LB_GETTEXTLEN, 0), 5);

    // The list holds items 0 to 3, so 4 is the first index out of range. The known contents of the
    // buffer show that a failed LB_GETTEXT writes nothing, not even a terminator.
    char buffer[16] = "untouched";
    EXPECT_EQ(send(lb, LB_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(send(lb, LB_GETTEXTLEN, static_cast<WPARAM>(-1)), LB_ERR);
    EXPECT_EQ(sendText(lb, LB_INSERTSTRING, 9, "x"), LB_ERR);
    EXPECT_EQ(send(lb, LB_DELETESTRING, 4), LB_ERR);
    EXPECT_EQ(send(lb, LB_SETCURSEL, 4), LB_ERR);
    EXPECT_EQ(send(lb, LB_SETTOPINDEX, 4), LB_ERR);

    // An item is selected first so that clearing has something to clear. LB_SETCURSEL with -1
    // returns LB_ERR even when it does its work, so only LB_GETCURSEL can show the result.
    EXPECT_EQ(send(lb, LB_SETCURSEL, 1), 1);
    EXPECT_EQ(send(lb, LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
    EXPECT_EQ(send(lb, LB_GETCURSEL), LB_ERR) << "-1 clears the selection";

    send(lb, LB_RESETCONTENT);
    EXPECT_EQ(send(lb, LB_GETCOUNT), 0);
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), 0);
}

TEST_F(ListBoxTest, FindAndSelectStringMatchPrefixesWithoutCaseFromAfterTheStart) {
    HWND lb;
    start([&] { lb = child("ListBox", kSplitStyle, 10, 10, 120, 100, kId); });
    for (const char* s : {"1:00", "10:00", "Apple", "apricot", "1:30"}) {
        sendText(lb, LB_ADDSTRING, 0, s);
    }
    // The search visits the items after the start, wraps to the top and ends with the start item.
    // From 3 it looks at 4, 0, 1, 2 and then 3, which is how "apr" from 3 finds "apricot" itself.
    struct Case {
        int start;
        const char* prefix;
        int found;
    } cases[] = {
        {-1, "1", 0},  // the whole list from the top
        {0, "1", 1},   // the search begins after the start item
        {4, "1", 0},   // and wraps round
        {-1, "AP", 2}, // case does not matter
        {2, "ap", 3},
        {3, "apr", 3}, // the start item itself is looked at last
        {-1, "banana", LB_ERR},
        {-1, "1:3", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sendText(lb, LB_FINDSTRING, static_cast<WPARAM>(c.start), c.prefix), c.found)
            << c.prefix << " from " << c.start;
    }
    EXPECT_EQ(sendText(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), "apr"), 3);
    EXPECT_EQ(send(lb, LB_GETCURSEL), 3);
    EXPECT_EQ(sendText(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), "zzz"), LB_ERR);
    EXPECT_EQ(send(lb, LB_GETCURSEL), 3) << "a failed search keeps the selection";
}

TEST_F(ListBoxTest, ClicksSelectAndNotifyOnlyWithLbsNotify) {
    HWND notifying, silent;
    start([&] {
        notifying = child("ListBox", kSplitStyle, 10, 10, 120, 100, kId);
        // The same kind of list without LBS_NOTIFY, for comparison.
        silent = child("ListBox", WS_BORDER | LBS_NOINTEGRALHEIGHT, 150, 10, 120, 100, kId + 1);
    });
    int itemHeight = static_cast<int>(send(notifying, LB_GETITEMHEIGHT));
    for (HWND lb : {notifying, silent}) {
        for (const char* s : {"one", "two", "three"}) {
            sendText(lb, LB_ADDSTRING, 0, s);
        }
    }
    // The middle of the second row, which is item 1 because the list is not scrolled.
    h.click(notifying, 20, itemHeight + itemHeight / 2);
    EXPECT_EQ(send(notifying, LB_GETCURSEL), 1);
    EXPECT_EQ(focus(), notifying) << "a click takes the focus";
    h.click(notifying, 20, itemHeight + 2); // the same item again: no change
    h.doubleClick(notifying, 20, 2 * itemHeight + 2);
    EXPECT_EQ(send(notifying, LB_GETCURSEL), 2);
    // The first click gives the focus and a change, the repeated click nothing. The double click
    // adds a change from its first press, which moves the selection to item 2, and LBN_DBLCLK from
    // its second.
    EXPECT_EQ(codesFrom(kId),
              (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));
    h.click(notifying, 20, 90); // below the last item
    EXPECT_EQ(send(notifying, LB_GETCURSEL), 2);

    h.doubleClick(silent, 20, 2);
    EXPECT_EQ(send(silent, LB_GETCURSEL), 0);
    EXPECT_EQ(codesFrom(kId + 1), (std::vector<WORD>{LBN_SETFOCUS}))
        << "without LBS_NOTIFY only the focus is told";
    // Clicking the other list took the focus away from this one, so its last code is the loss of
    // focus.
    EXPECT_EQ(codesFrom(kId).back(), LBN_KILLFOCUS);
}

TEST_F(ListBoxTest, DoubleClickOnAnEmptyListStillNotifies) {
    HWND lb;
    start([&] { lb = child("ListBox", kSplitStyle, 10, 10, 120, 100, kId); });
    // There is no item to select, so LBN_SELCHANGE is absent between the two codes.
    h.doubleClick(lb, 20, 20);
    EXPECT_EQ(codesFrom(kId), (std::vector<WORD>{LBN_SETFOCUS, LBN_DBLCLK}));
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndScrollItIntoView) {
    HWND lb;
    int itemHeight = 0;
    start([&] {
        // The item height is known only once a list exists, so the list is created with a token
        // height, asked, and then resized to whole rows plus one pixel of border above and below.
        lb = child("ListBox", kSplitStyle, 10, 10, 120, 10, kId);
        itemHeight = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
        MoveWindow(lb, 10, 10, 120, 4 * itemHeight + 2, TRUE); // four rows inside the border
        SetFocus(lb);
    });
    for (const char* s : {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel",
                          "india", "juliet"}) {
        sendText(lb, LB_ADDSTRING, 0, s);
    }
    // Ten items in four rows put the last page at top 6. A page key moves by three, one less than
    // the rows shown: from 9 to 6 to 3 going up, and from 2 to 5 going down. The top changes only
    // when the selection would leave the view, so 5 is still visible with top 2.
    struct Step {
        int vk;
        int sel;
        int top;
    } steps[] = {
        {VK_DOWN, 0, 0}, // nothing selected: Down selects the first item
        {VK_DOWN, 1, 0}, {VK_END, 9, 6},  {VK_DOWN, 9, 6}, {VK_PRIOR, 6, 6}, {VK_PRIOR, 3, 3},
        {VK_UP, 2, 2},   {VK_NEXT, 5, 2}, {VK_HOME, 0, 0}, {VK_UP, 0, 0},
    };
    for (const Step& s : steps) {
        h.key(s.vk);
        EXPECT_EQ(send(lb, LB_GETCURSEL), s.sel) << "key " << s.vk;
        EXPECT_EQ(send(lb, LB_GETTOPINDEX), s.top) << "key " << s.vk;
    }
    // Only real changes are told: Down at the end, Up at the top send nothing.
    EXPECT_EQ(codesFrom(kId).size(), 8u);
}

TEST_F(ListBoxTest, TypingALetterSelectsTheNextItemStartingWithIt) {
    HWND lb;
    start([&] {
        lb = child("ListBox", kSplitStyle | LBS_SORT, 10, 10, 120, 100, kId);
        SetFocus(lb);
    });
    // LBS_SORT gives apple, avocado, banana, Beta, cherry.
    for (const char* s : {"Beta", "apple", "banana", "avocado", "cherry"}) {
        sendText(lb, LB_ADDSTRING, 0, s);
    }
    // Each letter is a search of its own, starting after the selected item: a second "a" goes on
    // to "avocado" and a third wraps to "apple". Letters do not add up to a prefix, and "x", which
    // matches nothing, leaves the selection on "Beta".
    std::pair<const char*, const char*> steps[] = {
        {"a", "apple"},  {"a", "avocado"}, {"A", "apple"},
        {"b", "banana"}, {"b", "Beta"},    {"x", "Beta"},
    };
    for (auto [typed, expected] : steps) {
        h.type(typed);
        EXPECT_EQ(itemText(lb, LB_GETTEXT, static_cast<int>(send(lb, LB_GETCURSEL))), expected)
            << "typed " << typed;
    }
}

TEST_F(ListBoxTest, SetTopIndexShowsTheLastPageAtMost) {
    HWND lb;
    int itemHeight = 0;
    start([&] {
        lb = child("ListBox", kSplitStyle, 10, 10, 120, 10, kId);
        itemHeight = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
        MoveWindow(lb, 10, 10, 120, 3 * itemHeight + 2, TRUE);
    });
    for (int i = 0; i < 8; ++i) {
        sendText(lb, LB_ADDSTRING, 0, ("split " + std::to_string(i)).c_str());
        // The index asked for is that of the item just added, but the top is held to the count
        // less the three rows: with eight items, asking for 7 gives 5.
        send(lb, LB_SETTOPINDEX, static_cast<WPARAM>(i)); // as the stopwatch adds splits
    }
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), 5) << "the newest split is on the last row";
    send(lb, LB_SETTOPINDEX, 1);
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), 1);
}

TEST_F(ListBoxTest, ScrollBarArrowsPagesThumbAndWheel) {
    HWND lb;
    int itemHeight = 0, bar = 0;
    start([&] {
        lb = child("ListBox", kSplitStyle, 10, 10, 120, 10, kId);
        itemHeight = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
        bar = GetSystemMetrics(SM_CXVSCROLL);
        MoveWindow(lb, 10, 10, 120, 6 * itemHeight + 2, TRUE); // six rows: room for a thumb
    });
    for (int i = 0; i < 30; ++i) {
        sendText(lb, LB_ADDSTRING, 0, ("item " + std::to_string(i)).c_str());
    }
    RECT rc = clientRect(lb);
    // The bar takes the right edge of this rectangle, so the horizontal middle of the bar is half
    // its width in from the right.
    int barX = rc.right - bar / 2;
    h.click(lb, barX, rc.bottom - 3); // the down arrow
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), 1);
    EXPECT_EQ(send(lb, LB_GETCURSEL), LB_ERR) << "scrolling does not select";
    h.click(lb, barX, 3); // the up arrow
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), 0);

    // Just above the down arrow, while the thumb is still at the top. A page is five items, one
    // less than the six rows.
    h.click(lb, barX, rc.bottom - bar - 3); // the shaft below the thumb: a page
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), 5);
    h.click(lb, barX, bar + 2); // the shaft above the thumb
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), 0);

    // Holding an arrow repeats after a delay.
    h.mouseDown(lb, barX, rc.bottom - 3);
    // The repeat runs on the harness clock, so time has to be advanced while the button is down.
    // More than five items shows that the arrow stepped many times, not once.
    h.advance(1000);
    h.mouseUp(lb, barX, rc.bottom - 3);
    int afterHold = static_cast<int>(send(lb, LB_GETTOPINDEX));
    EXPECT_GT(afterHold, 5);
    h.advance(1000);
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), afterHold) << "the repeat stops with the button";

    // Dragging the thumb to the bottom of the shaft shows the last page.
    send(lb, LB_SETTOPINDEX, 0);
    // With the top at 0 the thumb starts right below the up arrow, so this point is on it and the
    // press begins a drag rather than a page.
    h.mouseDown(lb, barX, bar + bar / 2);
    // The pointer is 40 pixels below the list, yet the drag goes on and stops at the last page: 30
    // items less 6 rows is 24.
    post(lb, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(barX, rc.bottom + 40));
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), 24);
    post(lb, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(barX, rc.bottom / 2));
    int middle = static_cast<int>(send(lb, LB_GETTOPINDEX));
    // Half-way down should give about 12 of the 24 positions. The bounds are wide because the
    // exact value depends on the thumb's size and on where it was gripped.
    EXPECT_GT(middle, 6);
    EXPECT_LT(middle, 18);
    h.mouseUp(lb, barX, rc.bottom / 2);

    // One notch of the wheel moves three items: 10 to 13, then two notches back to 7. Starting at
    // 10 keeps both ends of the list from cutting the moves short.
    send(lb, LB_SETTOPINDEX, 10);
    h.wheel(lb, 20, 20, -1);
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), 13);
    h.wheel(lb, 20, 20, 1);
    h.wheel(lb, 20, 20, 1);
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), 7);
}

TEST_F(ListBoxTest, HoldingThePageAreaStopsWhenTheThumbReachesThePointer) {
    HWND lb;
    int bar = 0;
    start([&] {
        lb = child("ListBox", kSplitStyle, 10, 10, 120, 10, kId);
        int itemHeight = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
        bar = GetSystemMetrics(SM_CXVSCROLL);
        MoveWindow(lb, 10, 10, 120, 12 * itemHeight + 2, TRUE);
    });
    for (int i = 0; i < 100; ++i) {
        sendText(lb, LB_ADDSTRING, 0, ("item " + std::to_string(i)).c_str());
    }
    RECT rc = clientRect(lb);
    int barX = rc.right - bar / 2, y = rc.bottom / 2;
    h.mouseDown(lb, barX, y); // below the thumb, half-way down the shaft
    h.advance(3000);
    // With 12 rows the last top is 88, and the pointer at half height corresponds to roughly half
    // of that. The second reading, a second later, tells a stopped repeat from one that is still
    // paging.
    int held = static_cast<int>(send(lb, LB_GETTOPINDEX));
    h.advance(1000);
    EXPECT_EQ(send(lb, LB_GETTOPINDEX), held) << "the paging stopped";
    h.mouseUp(lb, barX, y);
    EXPECT_GT(held, 20);
    EXPECT_LT(held, 70) << "it stops where the thumb meets the pointer, not at the end";
}

TEST_F(ListBoxTest, TheScrollBarAppearsOnlyWhenItemsOverflow) {
    HWND lb;
    int itemHeight = 0;
    start([&] {
        lb = child("ListBox", kSplitStyle, 10, 10, 120, 10, kId);
        itemHeight = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
        MoveWindow(lb, 10, 10, 120, 3 * itemHeight + 2, TRUE);
    });
    RECT rc = clientRect(lb);
    // Idling first lets the list repaint after the last added item. The point is near the right
    // edge, clear of the short item text, so it shows either the white background or the bar.
    auto barPixel = [&] {
        h.idle();
        return h.pixel(lb, rc.right - 3, rc.bottom / 2);
    };
    for (int i = 0; i < 3; ++i) {
        sendText(lb, LB_ADDSTRING, 0, "x");
    }
    EXPECT_EQ(barPixel(), 0xFFFFFFu) << "three items fit: no bar";
    sendText(lb, LB_ADDSTRING, 0, "x");
    EXPECT_NE(barPixel(), 0xFFFFFFu) << "four do not";
    // The height is that of the first row, so a click wrongly passed on to the items would select
    // item 0.
    h.click(lb, rc.right - 3, 2);
    EXPECT_EQ(send(lb, LB_GETCURSEL), LB_ERR) << "a click on the bar selects nothing";
}

TEST_F(ListBoxTest, WithoutNoIntegralHeightTheListShrinksToWholeItems) {
    HWND integral, free;
    int itemHeight = 0;
    start([&] {
        integral = child("ListBox", WS_BORDER | WS_VSCROLL, 10, 10, 100, 10, kId);
        itemHeight = static_cast<int>(SendMessage(integral, LB_GETITEMHEIGHT, 0, 0));
        // The first list only supplies the item height. It is replaced rather than resized, so
        // that the height under test is the one given at creation.
        DestroyWindow(integral);
        integral = child("ListBox", WS_BORDER | WS_VSCROLL, 10, 10, 100, 3 * itemHeight + 9, kId);
        free = child("ListBox", kSplitStyle, 120, 10, 100, 3 * itemHeight + 9, kId + 1);
    });
    // The border takes 2 of the 9 extra pixels, which leaves three items and 7 pixels. The first
    // list drops those 7 and the second, with LBS_NOINTEGRALHEIGHT, keeps them.
    EXPECT_EQ(clientRect(integral).bottom, 3 * itemHeight);
    EXPECT_EQ(clientRect(free).bottom, 3 * itemHeight + 7);
}

TEST_F(ListBoxTest, SnapshotOfItsStates) {
    HWND plain, focused, disabled;
    start([&] {
        plain = child("ListBox", kSplitStyle, 10, 10, 120, 90, kId);
        focused = child("ListBox", kSplitStyle, 150, 10, 120, 90, kId + 1);
        disabled = child("ListBox", kSplitStyle | WS_DISABLED, 10, 110, 120, 60, kId + 2);
        for (HWND lb : {plain, focused, disabled}) {
            for (const char* s : {"0:00:12   at    14:02:22", "0:01:05   at    14:03:15",
                                  "0:02:40   at    14:04:50", "0:03:00   at    14:05:10",
                                  "0:04:30   at    14:06:40", "0:05:00   at    14:07:10"}) {
                SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            }
            SendMessage(lb, LB_SETCURSEL, 1, 0);
        }
        // Resetting also drops the selection made in the loop, so this list shows a single
        // unselected item.
        SendMessage(plain, LB_RESETCONTENT, 0, 0);
        SendMessage(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("only item"));
        SetFocus(focused);
    });
    h.snapshot(parent, "controls-listbox");
    // One pixel into the second row, where item 1 is selected. Pixels are read as 0x00RRGGBB, so
    // navy is 0x000080, not the 0x800000 of a COLORREF.
    EXPECT_EQ(h.pixel(focused, 10, static_cast<int>(send(focused, LB_GETITEMHEIGHT)) + 1),
              0x000080u)
        << "the selected item is navy";
}
