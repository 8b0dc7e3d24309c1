// Accelerators: a program's message loop offers each message to TranslateAccelerator.
#include "core/registry.h"
#include "harness.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The window procedure is a plain function and cannot reach the fixture, so what it sees is kept
// in globals that SetUp clears for each test.
std::vector<WPARAM> g_commands;
std::vector<LPARAM> g_commandParams;
std::vector<WPARAM> g_chars; // characters that reached the window untranslated

// Commands are recorded and end here; characters are recorded and still get the default handling.
LRESULT CALLBACK KeysProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        g_commands.push_back(wParam);
        g_commandParams.push_back(lParam);
        return 0;
    }
    if (message == WM_CHAR) {
        g_chars.push_back(wParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class Accelerators : public ::testing::Test {
  protected:
    void SetUp() override {
        g_commands.clear();
        g_commandParams.clear();
        g_chars.clear();
        // The lambda plays the part of the program's main function. Its loop keeps running while
        // the test body sends keys, so loaded has to be set before the loop is entered.
        h.startWith([this] {
            WNDCLASS wc;
            wc.lpfnWndProc = KeysProc;
            wc.lpszClassName = "AccelTest";
            RegisterClass(&wc);
            window = CreateWindow("AccelTest", "Keys", WS_OVERLAPPED, 0, 0, 200, 100, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
            ShowWindow(window, SW_SHOWNORMAL);
            SetFocus(window);
            // Written in lower case here and as "SampleKeys" further down: both find the table, as
            // the case of the name does not matter.
            HACCEL accel = LoadAccelerators(HINSTANCE(), "samplekeys");
            loaded = static_cast<bool>(accel);
            MSG msg;
            while (GetMessage(&msg, HWND(), 0, 0)) {
                // A message that was translated must go no further. Passing it on would also
                // deliver the key or character to the window.
                if (!TranslateAccelerator(window, accel, &msg)) {
                    TranslateMessage(&msg);
                    DispatchMessage(&msg);
                }
            }
            return 0;
        });
    }

    vx::test::Harness h;
    HWND window;
    bool loaded = false;
};

TEST_F(Accelerators, KeysAndCharactersSendTheirCommands) {
    ASSERT_TRUE(loaded);
    h.key(VK_RETURN);
    h.type("s");
    h.type("S");
    h.key(VK_F1, true, true);       // SHIFT, CONTROL
    h.key('A', false, false, true); // ALT
    h.type("A");                    // the character 65, ASCII
    // In order: Enter, "s", "S", Shift+Ctrl+F1, Alt+A and the typed "A". Case tells 6000 from
    // 6001, and the key A with Alt is a different entry from the character 65.
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{700, 6000, 6001, 2000, 7001, 7002}));
    for (LPARAM l : g_commandParams) {
        // The high word 1 marks a command from an accelerator, and the low word is 0 because no
        // control sent it.
        EXPECT_EQ(l, MAKELPARAM(0, 1));
    }
    EXPECT_TRUE(g_chars.empty());
}

TEST_F(Accelerators, ModifiersAndCaseMustMatchExactly) {
    ASSERT_TRUE(loaded);
    h.key(VK_F1);              // the entry wants Shift and Ctrl
    h.key(VK_F1, true, false); // Shift only
    h.key(VK_RETURN, true);    // the entry wants no Shift
    h.type("x");               // no entry
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(g_chars, (std::vector<WPARAM>{VK_RETURN, 'x'})); // Shift+Enter types a CR
}

TEST(AcceleratorHandles, NullOrStaleHandlesTranslateNothing) {
    MSG msg;
    msg.message = WM_CHAR;
    // A character the table has an entry for, so the zeros below come from the handles and not
    // from a key that matches nothing.
    msg.wParam = 's';
    HACCEL accel = LoadAccelerators(HINSTANCE(), "SampleKeys");
    ASSERT_TRUE(accel);
    EXPECT_EQ(TranslateAccelerator(HWND(), accel, &msg), 0); // no window
    EXPECT_EQ(TranslateAccelerator(HWND(0x7777), accel, &msg), 0);
    EXPECT_EQ(TranslateAccelerator(HWND(), HACCEL(), &msg), 0);
    EXPECT_EQ(TranslateAccelerator(HWND(), accel, nullptr), 0);
    EXPECT_FALSE(LoadAccelerators(HINSTANCE(), "NoSuchTable"));
    // The reset makes the loaded handle stale, so it has to come after the checks that need a
    // valid table.
    vx::registry().reset();
    EXPECT_EQ(TranslateAccelerator(HWND(), accel, &msg), 0);
}

} // namespace
