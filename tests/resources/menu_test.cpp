// Menus as data: loading from resources, reading and changing items by position and command.
#include "core/registry.h"
#include "user/menu_data.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the menu calls by building menus, changing them and reading them back by position or by
// command. A menu comes from LoadMenu, or from CreateMenu and AppendMenu; the tests look inside it
// through vx::menu::Items for submenu handles and through vx::menu::Revision for changes. Failures
// have their own values, such as -1, 0xFFFF or false, and are tested beside the successes. The
// fixture resets the shared registry after each test, so no handle may be kept from one test for
// the next.
class Menus : public ::testing::Test {
  protected:
    void TearDown() override { vx::registry().reset(); }

    // Meant for items that exist, as the call's result is not looked at. A caption of more than 63
    // characters is cut to fit the buffer.
    static std::string Text(HMENU menu, UINT item, UINT flags) {
        char buffer[64];
        GetMenuString(menu, item, buffer, sizeof buffer, flags);
        return buffer;
    }
};

TEST_F(Menus, LoadMenuBuildsItemsAndPopupsFromTheScript) {
    HMENU menu = LoadMenu(HINSTANCE(1), "samplemenu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(Text(menu, 0, MF_BYPOSITION), "&Open");
    EXPECT_EQ(GetMenuItemID(menu, 0), 100);
    EXPECT_EQ(GetMenuState(menu, 101, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), UINT(MF_SEPARATOR));
    EXPECT_EQ(GetMenuItemID(menu, 2), 0);
    // A popup: no command, its item count in the high byte of its state.
    EXPECT_EQ(GetMenuItemID(menu, 3), 0xFFFF);
    // The popup holds three items, so the state is 0x0300 | 0x0010 = 0x0310.
    EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION), UINT((3 << 8) | MF_POPUP));
    HMENU more = (*vx::menu::Items(menu))[3].popup;
    EXPECT_EQ(Text(more, 0, MF_BYPOSITION), "&Checked\tF2");
    // By command the search goes into submenus, at any depth.
    EXPECT_EQ(GetMenuState(menu, 103, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(GetMenuState(menu, 104, MF_BYCOMMAND), UINT(MF_DISABLED));
    EXPECT_EQ(Text(menu, 105, MF_BYCOMMAND), "&Leaf");
    EXPECT_EQ(GetMenuItemID(menu, 4), 102);
    // Each load is a menu of its own.
    HMENU again = LoadMenu(HINSTANCE(1), "SampleMenu");
    // The other spelling finds the same resource, so the handles differ because of the second load
    // and not because of the name.
    EXPECT_NE(again, menu);
    EXPECT_FALSE(LoadMenu(HINSTANCE(1), "NoSuchMenu"));
}

TEST_F(Menus, InsertDeleteAndModifyAsTheStopwatchFaceDoes) {
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 3000, "Cl&ose");
    AppendMenu(bar, MF_STRING, 4000, "S&etup");
    AppendMenu(bar, MF_STRING, 1000, "&About");
    AppendMenu(bar, MF_STRING, 2000, "&Help");
    // Read after the four appends, so the rise checked below can only come from the insert.
    unsigned before = vx::menu::Revision(bar);

    ASSERT_TRUE(InsertMenu(bar, 2, MF_BYPOSITION | MF_GRAYED, 500, "&Save"));
    EXPECT_GT(vx::menu::Revision(bar), before);
    ASSERT_EQ(GetMenuItemCount(bar), 5);
    EXPECT_EQ(GetMenuItemID(bar, 2), 500);
    EXPECT_EQ(GetMenuItemID(bar, 3), 1000);
    EXPECT_EQ(GetMenuState(bar, 500, MF_BYCOMMAND), UINT(MF_GRAYED));

    // MF_STRING and MF_ENABLED are both 0, so nothing in these flags says "remove the gray". It
    // goes because ModifyMenu replaces the item's state instead of adding to it.
    ASSERT_TRUE(ModifyMenu(bar, 2, MF_BYPOSITION | MF_STRING | MF_ENABLED, 500, "&Save"));
    EXPECT_EQ(GetMenuState(bar, 2, MF_BYPOSITION), UINT(MF_ENABLED));
    ASSERT_TRUE(ModifyMenu(bar, 500, MF_BYCOMMAND | MF_GRAYED, 501, "Sa&ve as"));
    EXPECT_EQ(Text(bar, 501, MF_BYCOMMAND), "Sa&ve as");
    EXPECT_EQ(GetMenuState(bar, 500, MF_BYCOMMAND), 0xFFFF);

    ASSERT_TRUE(DeleteMenu(bar, 2, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(bar), 4);
    EXPECT_EQ(GetMenuItemID(bar, 2), 1000);
    // Leaves 3000, 1000, 2000, which the inserts below count on.
    ASSERT_TRUE(DeleteMenu(bar, 4000, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemID(bar, 1), 1000);

    // By command: before the named item; beyond the end by position appends.
    ASSERT_TRUE(InsertMenu(bar, 1000, MF_BYCOMMAND | MF_STRING, 7, "Seven"));
    EXPECT_EQ(GetMenuItemID(bar, 1), 7);
    ASSERT_TRUE(InsertMenu(bar, 99, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    EXPECT_EQ(GetMenuState(bar, GetMenuItemCount(bar) - 1, MF_BYPOSITION), UINT(MF_SEPARATOR));
    // An unknown command names no place to insert, so this fails, while a position beyond the end
    // still appends.
    EXPECT_FALSE(InsertMenu(bar, 12345, MF_BYCOMMAND, 8, "Nowhere"));
    EXPECT_FALSE(DeleteMenu(bar, 12345, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(bar, 40, MF_BYPOSITION));
}

TEST_F(Menus, EnableMenuItemReturnsThePreviousState) {
    HMENU menu = CreateMenu();
    AppendMenu(menu, MF_STRING | MF_GRAYED, 500, "&Save");
    EXPECT_EQ(EnableMenuItem(menu, 500, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, 500, MF_BYCOMMAND), UINT(MF_ENABLED));
    // MF_ENABLED is 0, so a result of 0 means "was enabled"; a missing item has to answer -1 to be
    // told apart.
    EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), UINT(MF_DISABLED));
    EXPECT_EQ(EnableMenuItem(menu, 77, MF_BYCOMMAND | MF_ENABLED), -1);
}

TEST_F(Menus, PopupsBelongToTheirItemAndDieWithIt) {
    HMENU bar = CreateMenu();
    HMENU file = CreateMenu();
    AppendMenu(file, MF_STRING, 1, "&New");
    // For a popup the command parameter carries the submenu's handle value, hence the cast.
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, static_cast<UINT>(file.value), "&File"));
    EXPECT_EQ((*vx::menu::Items(bar))[0].popup, file);
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), UINT((1 << 8) | MF_POPUP));
    // A menu cannot become its own submenu.
    EXPECT_FALSE(AppendMenu(file, MF_POPUP, static_cast<UINT>(bar.value), "Loop"));
    EXPECT_FALSE(AppendMenu(bar, MF_POPUP, 0xFFF0, "Not a menu"));

    ASSERT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(file), -1); // destroyed with its item

    HMENU edit = CreateMenu();
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(edit.value), "&Edit");
    // Destroying the bar takes the attached edit menu with it, and a second destroy fails because
    // the handle is already stale.
    ASSERT_TRUE(DestroyMenu(bar));
    EXPECT_EQ(GetMenuItemCount(edit), -1);
    EXPECT_FALSE(DestroyMenu(bar));
}

TEST_F(Menus, StaleAndForeignHandlesFail) {
    HMENU menu = CreateMenu();
    DestroyMenu(menu);
    // A null handle, one whose menu is gone, and a number that was never handed out.
    HMENU bad[] = {HMENU(), menu, HMENU(0xFFFE)};
    char buffer[8] = "x";
    for (HMENU m : bad) {
        EXPECT_EQ(GetMenuItemCount(m), -1);
        EXPECT_EQ(GetMenuItemID(m, 0), 0xFFFF);
        EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION), 0xFFFF);
        EXPECT_EQ(GetMenuString(m, 0, buffer, sizeof buffer, MF_BYPOSITION), 0);
        EXPECT_FALSE(AppendMenu(m, MF_STRING, 1, "x"));
        EXPECT_FALSE(DeleteMenu(m, 0, MF_BYPOSITION));
        EXPECT_FALSE(ModifyMenu(m, 0, MF_BYPOSITION, 1, "x"));
        EXPECT_EQ(EnableMenuItem(m, 0, MF_BYPOSITION), -1);
        EXPECT_EQ(vx::menu::Items(m), nullptr);
        EXPECT_EQ(vx::menu::Revision(m), 0u);
    }
}

TEST_F(Menus, GetMenuStringTruncatesLikeLoadString) {
    HMENU menu = CreateMenu();
    AppendMenu(menu, MF_STRING, 1, "S&etup");
    char buffer[4];
    // Four bytes hold three characters and the closing zero. The ampersand counts as a character,
    // and the result leaves the zero out.
    EXPECT_EQ(GetMenuString(menu, 1, buffer, sizeof buffer, MF_BYCOMMAND), 3);
    EXPECT_STREQ(buffer, "S&e");
}

} // namespace
