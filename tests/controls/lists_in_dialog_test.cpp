// List and combo boxes inside a dialog: created from a template, reached with Tab, and
// working with the dialog manager's keys.
#include "lists_fixture.h"
#include "vx_resources.h"

using namespace lists_test;
using ListsInDialogTest = ListsTest;

namespace {

// The template, the dialog procedure and the tests' checks share these ids, so a control is
// renumbered here and nowhere else.
constexpr int kCombo = 129;
constexpr int kCheck = 130;
constexpr int kList = 301;

// Array order is tab order, and the tests count on it: combo, check box, list, OK. The label has
// no WS_TABSTOP, so the first focus goes past it to the combo. LBS_NOTIFY is what makes the list
// send the LBN_ codes that a test compares.
const vx::res::DialogItem kItems[] = {
    {"Static", "Presets", 101, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 8, 8, 60, 8},
    {"ComboBox", "", kCombo,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_HASSTRINGS, 8, 18, 50,
     74},
    {"Button", "Check", kCheck, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 8, 40, 60,
     10},
    {"Listbox", "", kList, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
     80, 8, 60, 60},
    {"Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 80, 74, 40, 14},
};
const vx::res::Dialog kDialog = {{"LISTSDLG", 0},
                                 WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                     DS_SETFONT,
                                 10,
                                 10,
                                 160,
                                 100,
                                 "Lists",
                                 "Helv",
                                 8,
                                 kItems,
                                 static_cast<int>(std::size(kItems))};
const vx::res::ResourceSet kSet = {nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, &kDialog, 1};

HWND g_dialog;
// Stays -1 until DialogBox returns, so -1 in a check means that the dialog is still open.
int g_result = -1;

BOOL CALLBACK ListsDialogProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        g_dialog = dlg;
        for (const char* p : {"1:00", "2:30", "5:00"}) {
            SendDlgItemMessage(dlg, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
            SendDlgItemMessage(dlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
        }
        // A start index of -1 searches from the first item. The combo thus opens on "1:00", and
        // one Down leads to "2:30". The list box is left without a selection.
        SendDlgItemMessage(dlg, kCombo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("1:00"));
        // TRUE leaves the first focus to the dialog manager, which gives it to the first tab stop.
        return TRUE;
    case WM_COMMAND:
        support::Log().command(wParam, lParam);
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dlg, wParam);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

class ListsInDialog : public ListsTest {
  protected:
    // The set is registered before the program thread starts, because DialogBox looks up
    // "LISTSDLG" by name. Both globals outlive a test and are put back here. start() is not
    // called, so these tests have no recording parent; the dialog procedure feeds the log instead.
    void SetUp() override {
        ListsTest::SetUp();
        vx::res::RegisterResources(&kSet);
        g_dialog = nullptr;
        g_result = -1;
        h.startWith([] {
            g_result = DialogBox(HINSTANCE(), "LISTSDLG", nullptr,
                                 reinterpret_cast<FARPROC>(ListsDialogProc));
            return 0;
        });
    }
    void TearDown() override { vx::res::UnregisterResources(&kSet); }
    HWND item(int id) {
        std::lock_guard guard(vx::registry().programLock());
        return GetDlgItem(g_dialog, id);
    }
};

TEST_F(ListsInDialog, TabMovesThroughTheComboAsOneControl) {
    ASSERT_TRUE(g_dialog);
    HWND combo = item(kCombo);
    HWND edit = GetDlgItem(combo, 1001);
    EXPECT_EQ(focus(), edit) << "the first tab stop is the combo box, which hands on to its edit";
    // The combo held "1:00". The text must end as "7" and not "1:007", so the key has to replace
    // the whole text, not add to it.
    h.type("7");
    h.key(VK_TAB);
    EXPECT_EQ(focus(), item(kCheck));
    EXPECT_EQ(windowText(combo), "7");
    h.key(VK_TAB, true);
    EXPECT_EQ(focus(), edit);
    // One typed character gives one update and one change. The step from the combo to its own edit
    // adds no focus codes: there is one SETFOCUS for each arrival and one KILLFOCUS for the Tab
    // away.
    EXPECT_EQ(codesFrom(kCombo), (std::vector<WORD>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE,
                                                    CBN_KILLFOCUS, CBN_SETFOCUS}));
}

TEST_F(ListsInDialog, EscapeAndEnterCloseTheDroppedListBeforeTheDialog) {
    ASSERT_TRUE(g_dialog);
    HWND combo = item(kCombo);
    h.key(VK_F4);
    ASSERT_TRUE(send(combo, CB_GETDROPPEDSTATE));
    h.key(VK_ESCAPE);
    EXPECT_FALSE(send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(g_result, -1) << "Esc closed only the list";
    h.key(VK_F4);
    h.key(VK_DOWN);
    h.key(VK_RETURN);
    EXPECT_EQ(g_result, -1) << "Enter took the item and left the dialog open";
    EXPECT_EQ(windowText(combo), "2:30");
    // With the list closed, the same key now reaches the default button, so the dialog ends with
    // IDOK.
    h.key(VK_RETURN);
    EXPECT_EQ(g_result, IDOK);
}

TEST_F(ListsInDialog, ArrowKeysStayInTheListBox) {
    ASSERT_TRUE(g_dialog);
    HWND list = item(kList);
    h.key(VK_TAB);
    h.key(VK_TAB);
    ASSERT_EQ(focus(), list);
    // Nothing is selected yet: the first Down takes item 0 and the second item 1, hence two
    // LBN_SELCHANGE and a final index of 1.
    h.key(VK_DOWN);
    h.key(VK_DOWN);
    EXPECT_EQ(send(list, LB_GETCURSEL), 1);
    EXPECT_EQ(focus(), list);
    EXPECT_EQ(codesFrom(kList), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE}));
}
