// The Split Times dialog, opened from the main window as a user opens it.
#include "splits_fixture.h"

namespace vxtest {
namespace {

TEST_F(SplitsTest, ListsEverySplitInOrderAndCloses) {
    startStopwatch();
    // The times add up to 12, 65 and 68 seconds. The last split is taken by Stop.
    recordSplits({12, 53, 3});
    ASSERT_EQ(app.nSplitCount, 3);
    HWND dlg = openSplitTimes();
    ASSERT_TRUE(dlg);
    HWND list = GetDlgItem(dlg, IDC_LST_LIST);
    std::vector<std::string> expected;
    // The list is first compared with the program's own records, then with literal texts, so that
    // a mistake shared by the records and the list still shows.
    for (int i = 0; i < app.nSplitCount; i++)
        expected.push_back(std::string(app.szSplitTimes[i]) + "   at    " + app.szSplitClocks[i]);
    EXPECT_EQ(items(list), expected);
    EXPECT_EQ(items(list)[0], "0:00:12   at    10:00:12");
    EXPECT_EQ(items(list)[2], "0:01:08   at    10:01:08"); // the final Stop's split, unsorted
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_LST_SAVE)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_LST_PRINT)));
    EXPECT_EQ(GetFocus(), list);
    // Window handles and font handles are 16 bits wide here, so the font is narrowed to a WORD
    // before it is compared with the message result.
    EXPECT_EQ(SendDlgItemMessage(dlg, IDC_LST_TITLE, WM_GETFONT, 0, 0),
              (LRESULT)(WORD)app.hFontTitle);
    // The dialog is modal to the main window, which must be enabled again once it closes.
    EXPECT_FALSE(IsWindowEnabled(app.hWndMain));
    h->snapshot(dlg, "split-times-dialog");

    h->key(VK_RETURN); // Close is the default button
    EXPECT_FALSE(isOpen("Save/Copy"));
    EXPECT_TRUE(IsWindowEnabled(app.hWndMain));
}

TEST_F(SplitsTest, ClosesByEveryWay) {
    startStopwatch();
    recordSplits({5});
    // Each way gets a freshly opened dialog. The handle is passed in because it differs from one
    // opening to the next, and Escape needs none, as the key goes to whatever has the focus.
    const std::function<void(HWND)> ways[] = {
        [&](HWND dlg) { h->clickCenter(GetDlgItem(dlg, IDC_LST_CLOSE)); },
        [&](HWND) { h->key(VK_ESCAPE); },
        [&](HWND dlg) { h->closeWindow(dlg); },
    };
    for (const auto& close : ways) {
        HWND dlg = openSplitTimes();
        ASSERT_TRUE(dlg);
        close(dlg);
        EXPECT_FALSE(isOpen("Save/Copy"));
    }
}

TEST_F(SplitsTest, ManySplitsScroll) {
    startStopwatch();
    h->advance(100);
    command(ID_START);
    // The ID_START above starts the watch and each one in the loop takes a split one second after
    // the last, so the 99th reads 0:01:39.
    for (int i = 0; i < MAX_SPLITS; i++) {
        h->advance(1000);
        command(ID_START);
    }
    command(ID_STOP); // the hundredth split is refused
    // The refusal shows a box, which has to be answered before the Split Times dialog can be
    // opened.
    h->answerBox(IDOK);
    HWND dlg = openSplitTimes();
    ASSERT_TRUE(dlg);
    HWND list = GetDlgItem(dlg, IDC_LST_LIST);
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 99);
    EXPECT_EQ(items(list)[98], "0:01:39   at    10:01:39");
    for (int i = 0; i < 99; i++)
        h->key(VK_DOWN);
    // Index 98 is the last of 99 items. The top index checked next shows that the list scrolled
    // along with the selection.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 98);
    EXPECT_GT(SendMessage(list, LB_GETTOPINDEX, 0, 0), 80);
}

TEST_F(SplitsTest, CopyPutsTheReportOnTheClipboardAndStaysOpen) {
    vx::test::HarnessOptions june;
    june.year = 1994, june.month = 6, june.day = 15, june.hour = 14, june.minute = 2;
    june.second = 10;
    startStopwatch(june);
    recordSplits({12, 53});
    HWND dlg = openSplitTimes();
    ASSERT_TRUE(dlg);
    h->clickCenter(GetDlgItem(dlg, IDC_LST_COPY));
    const vx::test::BoxRecord* box = h->openBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "Data Copied To The Clipboard!");
    EXPECT_EQ(box->caption, "Copy");
    EXPECT_EQ(box->flags, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(box->owner, dlg);
    h->answerBox(IDOK);
    // Same run as in save_test.cpp, but the heading and the Start line are spaced differently from
    // the saved file.
    EXPECT_EQ(h->clipboardText(), "Vexil Vers. 0.9\t06/15/94\r\n\r\nSplit Time\t\tClock Time\r\n"
                                  "----------\t\t\t----------\r\nStart\t\tat\t14:02:10\r\n"
                                  "0:00:12 \tat\t14:02:22\r\n0:01:05 \tat\t14:03:15\r\n");
    EXPECT_TRUE(isOpen("Save/Copy"));
}

TEST_F(SplitsTest, CopyWhileAnotherProgramHoldsTheClipboardDoesNothing) {
    startStopwatch();
    recordSplits({5});
    HWND dlg = openSplitTimes();
    ASSERT_TRUE(dlg);
    // A first copy puts known text on the clipboard, so that a clipboard left alone can be told
    // from one that was emptied.
    h->clickCenter(GetDlgItem(dlg, IDC_LST_COPY));
    h->answerBox(IDOK);
    std::string before = h->clipboardText();
    ASSERT_NE(before, "");

    ASSERT_TRUE(OpenClipboard(nullptr)); // held open elsewhere
    size_t boxes = h->boxes().size();
    h->clickCenter(GetDlgItem(dlg, IDC_LST_COPY));
    // Neither a success message nor an error box may appear when the clipboard cannot be opened.
    EXPECT_EQ(h->boxes().size(), boxes);
    EXPECT_EQ(h->openBox(), nullptr);
    CloseClipboard();
    EXPECT_EQ(h->clipboardText(), before);
    EXPECT_TRUE(isOpen("Save/Copy"));
}

TEST_F(SplitsTest, OpenedFromAnEmptySplitListCopiesTheHeader) {
    startStopwatch();
    // An empty list has no item to double-click, so the list's notification is posted to the main
    // window directly.
    PostMessage(app.hWndMain, WM_COMMAND, ID_SPLITLIST,
                MAKELONG((WORD)app.hwndSplitList, LBN_DBLCLK));
    h->idle();
    HWND dlg = h->findWindow("Save/Copy");
    ASSERT_TRUE(dlg);
    EXPECT_EQ(SendDlgItemMessage(dlg, IDC_LST_LIST, LB_GETCOUNT, 0, 0), 0);
    h->clickCenter(GetDlgItem(dlg, IDC_LST_COPY));
    h->answerBox(IDOK);
    std::string text = h->clipboardText();
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(text.rfind("Vexil Vers. 0.9\t12/22/26\r\n", 0), 0u) << text;
    // The compared tail is exactly 12 characters: 5 for "Start", 2 tabs, 2 for "at", 1 tab and the
    // line end. The clock time is blank because the stopwatch was never started.
    EXPECT_EQ(text.substr(text.size() - 12), "Start\t\tat\t\r\n");
}

} // namespace
} // namespace vxtest
