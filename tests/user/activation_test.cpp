// The click on a window of an inactive top-level window: it activates that window and, as
// its WM_MOUSEACTIVATE answer says, goes on to the control under it.
#include "harness.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kButtonId = 7;
LRESULT g_answer = 0;        // the top-level windows' WM_MOUSEACTIVATE answer; 0: DefWindowProc's
std::vector<HWND> g_clicked; // the windows whose button was pressed, in order
std::vector<LPARAM> g_asked; // the lParam of each WM_MOUSEACTIVATE a top-level window saw

LRESULT CALLBACK TopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (wParam == kButtonId && HIWORD(lParam) == BN_CLICKED) {
            g_clicked.push_back(hwnd);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        g_asked.push_back(lParam);
        if (g_answer) {
            return g_answer;
        }
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct TwoWindows {
    HWND first, second, firstButton, secondButton;
};

class Activation : public ::testing::Test {
  protected:
    void SetUp() override {
        g_answer = 0;
        g_clicked.clear();
        g_asked.clear();
        h.startWith([this] {
            WNDCLASS wc{};
            wc.lpfnWndProc = TopProc;
            wc.lpszClassName = "Top";
            wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
            RegisterClass(&wc);
            auto make = [](const char* title, int x, HWND* button) {
                HWND top = CreateWindow("Top", title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, x,
                                        10, 200, 150, nullptr, nullptr, HINSTANCE(), nullptr);
                *button = CreateWindow("BUTTON", "Split", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20,
                                       20, 80, 30, top, HMENU(kButtonId), HINSTANCE(), nullptr);
                ShowWindow(top, SW_SHOWNORMAL);
                return top;
            };
            w.first = make("First", 10, &w.firstButton);
            w.second = make("Second", 300, &w.secondButton);
            SetActiveWindow(w.first);
            return 0;
        });
        ASSERT_EQ(GetActiveWindow(), w.first);
        g_asked.clear();
    }
    vx::test::Harness h;
    TwoWindows w{};
};

// As desktops differ in whether the focus comes before or after the click, both orders.
TEST_F(Activation, TheClickThatActivatesPressesTheButton) {
    for (bool focusFirst : {false, true}) {
        SCOPED_TRACE(focusFirst ? "focus, then click" : "click alone");
        g_clicked.clear();
        HWND inactive = GetActiveWindow() == w.first ? w.second : w.first;
        HWND button = inactive == w.first ? w.firstButton : w.secondButton;
        if (focusFirst) {
            h.desktopFocus(inactive);
        }
        h.click(button, 40, 15);
        EXPECT_EQ(GetActiveWindow(), inactive);
        EXPECT_EQ(g_clicked, std::vector<HWND>{inactive});
        EXPECT_EQ(GetFocus(), button);
    }
}

TEST_F(Activation, TheWindowsAnswerDecidesActivationAndClick) {
    struct Case {
        LRESULT answer;
        bool activates, clicks;
    } cases[] = {
        {MA_ACTIVATE, true, true},
        {MA_ACTIVATEANDEAT, true, false},
        // The click goes on, and the button it presses takes the focus, which activates.
        {MA_NOACTIVATE, true, true},
        {MA_NOACTIVATEANDEAT, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        g_answer = 0;
        h.desktopFocus(w.first);
        ASSERT_EQ(GetActiveWindow(), w.first);
        g_answer = c.answer;
        g_clicked.clear();
        g_asked.clear();
        h.click(w.secondButton, 40, 15);
        // The button's DefWindowProc handed the question to its parent, with the hit and
        // the mouse message.
        ASSERT_EQ(g_asked.size(), 1u);
        EXPECT_EQ(g_asked[0], MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        EXPECT_EQ(GetActiveWindow(), c.activates ? w.second : w.first);
        EXPECT_EQ(g_clicked.size(), c.clicks ? 1u : 0u);
    }
}

// A click on the active window asks nothing.
TEST_F(Activation, AClickOnTheActiveWindowAsksNothing) {
    h.click(w.firstButton, 40, 15);
    EXPECT_TRUE(g_asked.empty());
    EXPECT_EQ(g_clicked, std::vector<HWND>{w.first});
}

} // namespace
