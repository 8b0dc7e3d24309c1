// Dialogs and message boxes as a user meets them: focus, Tab order, groups, the default
// button, Enter, Esc, mnemonics; the box's text, caption, flags, owner and result.
#include "harness.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kName = 101, kFast = 102, kSlow = 103, kOff = 104, kLoud = 105, kApply = 106;

std::vector<int> g_commands;
int g_ownerTimerTicks = 0;

BOOL CALLBACK TestDialogProc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CheckRadioButton(dlg, kFast, kOff, kFast);
        return TRUE;
    case WM_COMMAND:
        g_commands.push_back(wParam);
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dlg, wParam);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        ++g_ownerTimerTicks;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class DialogFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        g_commands.clear();
        g_ownerTimerTicks = 0;
    }

    // Starts a program whose owner window runs `modal` (a DialogBox or MessageBox call).
    void Run(std::function<int(HWND)> modal) {
        h.startWith([this, modal] {
            WNDCLASS wc{};
            wc.lpfnWndProc = OwnerProc;
            wc.lpszClassName = "Owner";
            wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
            RegisterClass(&wc);
            owner = CreateWindow("Owner", "Owner", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 50, 50,
                                 300, 200, nullptr, nullptr, HINSTANCE(), nullptr);
            ShowWindow(owner, SW_SHOWNORMAL);
            SetTimer(owner, 1, 100, nullptr);
            result = modal(owner);
            done = true;
            return 0;
        });
    }

    HWND Top() const {
        auto tops = h.topLevelWindows();
        return tops.empty() ? HWND() : tops.back();
    }
    int FocusId() const { return GetDlgCtrlID(GetFocus()); }

    vx::test::Harness h;
    HWND owner;
    int result = -99;
    bool done = false;
};

int RunTestDialog(HWND owner) {
    return DialogBox(HINSTANCE(), MAKEINTRESOURCE(7), owner,
                     MakeProcInstance(reinterpret_cast<FARPROC>(TestDialogProc), HINSTANCE()));
}

TEST_F(DialogFixture, FocusStartsOnFirstTabStopAndTabWalksTheOrder) {
    Run(RunTestDialog);
    HWND dlg = Top();
    ASSERT_EQ(h.text(dlg), "Test Dialog");
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(FocusId(), kName);
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) {
        h.key(VK_TAB);
        order.push_back(FocusId());
    }
    // The radio group is one tab stop, holding its checked button.
    EXPECT_EQ(order, (std::vector<int>{kFast, kLoud, IDOK, IDCANCEL, kApply, kName}));
    h.key(VK_TAB, true);
    EXPECT_EQ(FocusId(), kApply);
}

TEST_F(DialogFixture, ArrowsMoveTheCheckInsideARadioGroup) {
    Run(RunTestDialog);
    HWND dlg = Top();
    h.key(VK_TAB); // to the radio group
    ASSERT_EQ(FocusId(), kFast);
    h.key(VK_DOWN);
    EXPECT_EQ(FocusId(), kSlow);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kSlow), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kFast), 0u);
    h.key(VK_DOWN);
    h.key(VK_DOWN); // wraps inside the group
    EXPECT_EQ(FocusId(), kFast);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kFast), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kOff), 0u);
}

TEST_F(DialogFixture, EnterPressesTheDefaultButtonOrTheFocusedOne) {
    Run(RunTestDialog);
    HWND dlg = Top();
    HWND ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
    EXPECT_TRUE(SendMessage(ok, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    // The default frame follows the focused push button.
    SetFocus(cancel);
    h.idle();
    h.key(VK_TAB);       // Apply
    h.key(VK_TAB, true); // back on Cancel
    EXPECT_TRUE(SendMessage(cancel, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    EXPECT_TRUE(SendMessage(ok, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
    h.key(VK_RETURN);
    EXPECT_TRUE(done);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogFixture, EnterInAnEditPressesTheDefaultButton) {
    Run(RunTestDialog);
    h.type("Ann");
    h.key(VK_RETURN);
    EXPECT_TRUE(done);
    EXPECT_EQ(result, IDOK);
}

TEST_F(DialogFixture, EscEndsWithCancelAndMnemonicsPressButtons) {
    Run(RunTestDialog);
    h.key(VK_TAB); // off the edit, so letters are mnemonics
    h.type("a");
    EXPECT_EQ(g_commands.back(), kApply);
    h.key('L', false, false, true); // Alt+L checks "Loud"
    EXPECT_EQ(IsDlgButtonChecked(Top(), kLoud), 1u);
    h.key(VK_ESCAPE);
    EXPECT_TRUE(done);
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogFixture, ABoxRecordStaysGoodWhileLaterBoxesAreShown) {
    Run([](HWND owner) {
        MessageBox(owner, "First", "Vexil", MB_OK);
        return MessageBox(owner, "Second", "Vexil", MB_YESNO);
    });
    const vx::test::BoxRecord* first = h.openBox();
    ASSERT_NE(first, nullptr);
    h.key(VK_RETURN);
    const vx::test::BoxRecord* second = h.openBox();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text, "Second");
    EXPECT_EQ(first->text, "First") << "the first record was not moved or overwritten";
    EXPECT_EQ(first->result, IDOK);
    EXPECT_FALSE(first->hwnd) << "a closed box has no window";
    h.key(VK_RETURN);
    EXPECT_EQ(second->result, IDYES);
    EXPECT_EQ(h.boxes().size(), 2u);
}

struct BoxCase {
    UINT flags;
    const char* caption;
    int key;          // pressed to answer the box
    int expected;     // what MessageBox returns
    const char* name; // snapshot name, or null
};

class MessageBoxCases : public DialogFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxCases, ShowsTextCaptionAndFlagsAndReturnsTheAnswer) {
    const BoxCase& c = GetParam();
    Run([&c](HWND owner) {
        return MessageBox(owner, "First line\nSecond line of the message", c.caption, c.flags);
    });
    const vx::test::BoxRecord* box = h.openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "First line\nSecond line of the message");
    EXPECT_EQ(box->caption, c.caption ? c.caption : "Error");
    EXPECT_EQ(box->flags, c.flags);
    EXPECT_EQ(box->owner, owner);
    EXPECT_EQ(h.text(box->hwnd), c.caption ? c.caption : "Error");
    EXPECT_FALSE(IsWindowEnabled(owner));
    // The owner's timer keeps reaching its window procedure while the box is up.
    int ticks = g_ownerTimerTicks;
    h.advance(1000);
    EXPECT_EQ(g_ownerTimerTicks - ticks, 10);
    if (c.name) {
        h.snapshot(box->hwnd, c.name);
    }
    h.key(c.key);
    EXPECT_TRUE(done);
    EXPECT_EQ(result, c.expected);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(h.boxes().back().result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxCases,
    ::testing::Values(
        BoxCase{MB_OK | MB_ICONEXCLAMATION, "Vexil", VK_RETURN, IDOK, "msgbox-exclamation"},
        BoxCase{MB_OK | MB_ICONSTOP, nullptr, VK_ESCAPE, IDOK, "msgbox-stop"},
        BoxCase{MB_OKCANCEL | MB_ICONQUESTION, "Vexil", VK_ESCAPE, IDCANCEL, "msgbox-question"},
        BoxCase{MB_YESNO | MB_ICONQUESTION, "Vexil", VK_RETURN, IDYES, nullptr},
        BoxCase{MB_YESNO | MB_DEFBUTTON2, "Vexil", VK_RETURN, IDNO, nullptr},
        BoxCase{MB_OK | MB_ICONINFORMATION | MB_TASKMODAL, "Save", VK_RETURN, IDOK,
                "msgbox-information"}));

TEST_F(DialogFixture, YesNoBoxIgnoresEscAndAnswersAClick) {
    Run([](HWND owner) {
        return MessageBox(owner, "Exit Vexil?", "Vexil", MB_YESNO | MB_ICONQUESTION);
    });
    h.key(VK_ESCAPE);
    EXPECT_FALSE(done);
    h.answerBox(IDNO);
    EXPECT_TRUE(done);
    EXPECT_EQ(result, IDNO);
}

TEST_F(DialogFixture, SystemModalBoxStaysOnTopOfEveryWindow) {
    Run([](HWND owner) {
        return MessageBox(owner, "Time Is Up!", "Vexil",
                          MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    });
    const vx::test::BoxRecord* box = h.openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetActiveWindow(), box->hwnd);
    h.answerBox(IDOK);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(GetActiveWindow(), owner);
}

// A system-modal box is also a desktop notification, in the program's name, withdrawn when
// the box closes; other boxes are not.
TEST_F(DialogFixture, SystemModalBoxIsADesktopNotificationWhileItIsOpen) {
    Run([](HWND owner) {
        MessageBox(owner, "Exit?", "Vexil", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL);
        return MessageBox(owner, "Time Is Up!", "Box caption",
                          MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    });
    EXPECT_TRUE(h.notifications().empty());
    h.answerBox(IDYES);
    auto shown = h.notifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].summary, "Vexil");
    EXPECT_EQ(shown[0].body, "Time Is Up!");
    EXPECT_TRUE(shown[0].shown);
    h.answerBox(IDOK);
    EXPECT_TRUE(done);
    shown = h.notifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].shown);
}

// A click on the notification brings the box to the front with the focus, over its owner
// brought back from the taskbar; its OK action presses the box's OK. A notification whose
// box has closed answers nothing.
TEST_F(DialogFixture, TheNotificationBringsTheBoxBackAndPressesItsOk) {
    Run([](HWND owner) {
        MessageBox(owner, "Time Is Up!", "Vexil", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
        return MessageBox(owner, "Again", "Vexil", MB_OK | MB_SYSTEMMODAL);
    });
    const vx::test::BoxRecord* box = h.openBox();
    ASSERT_NE(box, nullptr);
    HWND first = box->hwnd;
    h.desktopMinimize(owner);
    h.desktopFocus(nullptr);
    ASSERT_TRUE(IsIconic(owner));
    h.answerNotification(0, vx::NotificationAnswer::Activate);
    EXPECT_FALSE(IsIconic(owner));
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), h.findChild(first, IDOK));
    ASSERT_EQ(h.openBox(), box);

    h.answerNotification(0, vx::NotificationAnswer::Ok);
    EXPECT_EQ(box->result, IDOK);
    ASSERT_NE(h.openBox(), nullptr);
    EXPECT_EQ(h.openBox()->text, "Again");
    EXPECT_FALSE(h.notifications()[0].shown);
    h.answerNotification(0, vx::NotificationAnswer::Ok);
    EXPECT_FALSE(done);
    h.answerNotification(1, vx::NotificationAnswer::Ok);
    EXPECT_TRUE(done);
    EXPECT_EQ(result, IDOK);
}

} // namespace

namespace {

std::vector<std::pair<int, UINT>> g_focusLog; // control id, WM_SETFOCUS or WM_KILLFOCUS
HWND g_boxOwner;

LRESULT CALLBACK FocusChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        g_focusLog.push_back({GetDlgCtrlID(hwnd), message});
        // The first child refuses to let go: it shows a box, as an edit that checks its value.
        if (message == WM_KILLFOCUS && GetDlgCtrlID(hwnd) == 1) {
            MessageBox(g_boxOwner, "Value Must Be Positive", "Check", MB_OK);
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK FocusOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        SetFocus(GetDlgItem(hwnd, static_cast<int>(wParam)));
        return 0;
    }
    if (message == WM_USER + 1) {
        MessageBox(hwnd, "Box", "Box", MB_OK);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A shown owner window whose child 1 shows a box when it loses the focus.
HWND MakeFocusOwner() {
    WNDCLASS wc{};
    wc.lpfnWndProc = FocusOwnerProc;
    wc.lpszClassName = "FocusOwner";
    RegisterClass(&wc);
    wc.lpfnWndProc = FocusChildProc;
    wc.lpszClassName = "FocusChild";
    RegisterClass(&wc);
    HWND owner = CreateWindow("FocusOwner", "Owner", WS_OVERLAPPED | WS_CAPTION, 0, 0, 200, 100,
                              nullptr, nullptr, HINSTANCE(), nullptr);
    g_boxOwner = owner;
    CreateWindow("FocusChild", "", WS_CHILD | WS_VISIBLE, 100, 10, 40, 20, owner, HMENU(1),
                 HINSTANCE(), nullptr);
    ShowWindow(owner, SW_SHOWNORMAL);
    SetFocus(GetDlgItem(owner, 1));
    return owner;
}

TEST(FocusAndModalBoxes, BoxOpenedWhileLosingFocusKeepsTheNewWindowOutOfIt) {
    vx::test::Harness h;
    HWND owner;
    h.startWith([&] {
        owner = MakeFocusOwner();
        CreateWindow("FocusChild", "", WS_CHILD | WS_VISIBLE, 150, 10, 40, 20, owner, HMENU(2),
                     HINSTANCE(), nullptr);
        return 0;
    });
    g_focusLog.clear();
    PostMessage(owner, WM_USER, 2, 0); // moves the focus from child 1 to child 2
    h.idle();
    ASSERT_NE(h.openBox(), nullptr);
    h.answerBox(IDOK);
    // Child 2 was never told of a focus: no WM_KILLFOCUS for a focus it did not get.
    for (const auto& [id, message] : g_focusLog) {
        EXPECT_FALSE(id == 2 && message == WM_KILLFOCUS);
    }
    EXPECT_EQ(g_focusLog.front(), (std::pair<int, UINT>{1, WM_KILLFOCUS}));
}

TEST(FocusAndModalBoxes, PressRefusedByABoxLeavesTheButtonUnpressed) {
    vx::test::Harness h;
    HWND owner, button;
    h.startWith([&] {
        owner = MakeFocusOwner();
        button = CreateWindow("Button", "Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 60,
                              24, owner, HMENU(5), HINSTANCE(), nullptr);
        return 0;
    });
    // The press takes the focus from child 1, whose check opens a box; the user answers
    // it and the button is not left holding the mouse for a press that never came.
    h.mouseDown(button, 5, 5);
    ASSERT_NE(h.openBox(), nullptr);
    h.answerBox(IDOK);
    EXPECT_EQ(GetCapture(), HWND());
    EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & 0x0004, 0);
}

} // namespace
