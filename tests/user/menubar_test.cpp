// The menu bar and the window's system commands, driven by mouse and keyboard.
#include "harness.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

std::vector<WPARAM> g_commands;
int g_closes = 0;

LRESULT CALLBACK MenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        g_commands.push_back(wParam);
        return 0;
    case WM_CLOSE:
        ++g_closes;
        return 0; // kept open, so the test sees each close
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

class MenuBar : public ::testing::Test {
  protected:
    void SetUp() override {
        g_commands.clear();
        g_closes = 0;
        h.startWith([this] {
            WNDCLASS wc{};
            wc.lpfnWndProc = MenuOwnerProc;
            wc.lpszClassName = "MenuOwner";
            wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
            RegisterClass(&wc);
            HMENU bar = CreateMenu();
            AppendMenu(bar, MF_STRING, 3000, "Cl&ose");
            AppendMenu(bar, MF_STRING | MF_GRAYED, 4000, "S&etup");
            AppendMenu(bar, MF_STRING, 1000, "&About");
            window = CreateWindow("MenuOwner", "Menus", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0,
                                  0, 300, 200, nullptr, bar, HINSTANCE(), nullptr);
            ShowWindow(window, SW_SHOWNORMAL);
            return 0;
        });
    }
    vx::test::Harness h;
    HWND window;
};

TEST_F(MenuBar, ClickOnAnEnabledItemSendsItsCommand) {
    // The bar lies above the client area: negative client coordinates.
    h.click(window, 8, -8);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0], 3000);
    // A grayed item does nothing; pressing on one item and releasing on none neither.
    h.click(window, 60, -8);
    h.mouseDown(window, 8, -8);
    h.mouseUp(window, 8, 60);
    EXPECT_EQ(g_commands.size(), 1u);
}

TEST_F(MenuBar, AltAndTheMnemonicSendTheCommand) {
    h.key('A', false, false, true);
    h.key('E', false, false, true); // grayed: nothing
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0], 1000);
    // Alt alone enters menu mode; the arrow moves to the next item and Enter chooses it.
    h.key(VK_MENU, false, false, true);
    h.key(VK_RIGHT);
    h.key(VK_RIGHT);
    h.key(VK_RETURN);
    ASSERT_EQ(g_commands.size(), 2u);
    EXPECT_EQ(g_commands[1], 1000);
}

TEST_F(MenuBar, AltLetterReportedAlsoAsTextSendsOneCommand) {
    h.keyWithText('A', 'a', false, false, true);
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{1000}));
}

TEST_F(MenuBar, ItemsChangeByPositionAndTheBarFollows) {
    HMENU bar = GetMenu(window);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    InsertMenu(bar, 2, MF_BYPOSITION | MF_GRAYED, 500, "&Save");
    DrawMenuBar(window);
    EXPECT_EQ(GetMenuItemCount(bar), 4);
    ModifyMenu(bar, 2, MF_BYPOSITION | MF_STRING | MF_ENABLED, 500, "&Save");
    DrawMenuBar(window);
    h.idle();
    h.key('S', false, false, true);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0], 500);
    DeleteMenu(bar, 2, MF_BYPOSITION);
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(GetMenuItemID(bar, 2), 1000u);
}

TEST_F(MenuBar, CloseFromTheDesktopAndAltF4SendWmClose) {
    h.closeWindow(window);
    EXPECT_EQ(g_closes, 1);
    h.key(VK_F4, false, false, true);
    EXPECT_EQ(g_closes, 2);
    EXPECT_TRUE(IsWindow(window));
    // Alt+F4 is no Alt pressed alone: the bar did not enter menu mode, so a letter
    // afterwards is no menu command.
    h.type("a");
    EXPECT_TRUE(g_commands.empty());
}

// Menu mode comes only from an Alt pressed and released in the window itself: an Alt
// that was down when the focus came (Alt+Tab back), or a release whose press went
// elsewhere, leaves the bar alone, so a letter typed next is no menu command.
TEST_F(MenuBar, AltFromElsewhereNeverEntersMenuMode) {
    struct Case {
        const char* name;
        std::function<void()> steps;
    };
    const Case cases[] = {
        {"Alt+Tab away and back",
         [&] {
             h.keyDown(VK_MENU);
             h.desktopFocus(nullptr);
             h.desktopFocus(window, {VK_MENU});
             h.keyUp(VK_MENU);
         }},
        {"focus back with Alt held",
         [&] {
             h.desktopFocus(window, {VK_MENU});
             h.keyUp(VK_MENU);
         }},
        {"a release alone", [&] { h.keyUp(VK_MENU); }},
        {"a press before the focus left",
         [&] {
             h.keyDown(VK_MENU);
             h.desktopFocus(nullptr);
             h.desktopFocus(window);
             h.keyUp(VK_MENU);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.steps();
        h.type("a");
        EXPECT_TRUE(g_commands.empty());
        g_commands.clear();
    }
    // The window's own Alt still works afterwards.
    h.keyDown(VK_MENU);
    h.keyUp(VK_MENU);
    h.type("a");
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{1000}));
}

} // namespace
