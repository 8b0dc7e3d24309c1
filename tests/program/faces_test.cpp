/*
 * Checks what the main window looks like in its run modes, by stored snapshots, single pixels and
 * menu items, and how the About box opens and closes. Positions are given in dialog units and
 * turned into pixels with the program's nBaseX and nBaseY, so the tests follow the font's size.
 */
#include "fixture.h"

#include "babout.h"

namespace vxtest {
namespace {

using FacesTest = ProgramTest;

TEST_F(FacesTest, SnapshotsOfTheThreeFaces) {
    const std::pair<const char*, const char*> modes[] = {
        {"RUNMODE=130", "main_countdown"},
        {"RUNMODE=131", "main_clock"},
        {"RUNMODE=150", "main_stopwatch"},
    };
    for (const auto& [line, name] : modes) {
        restart(line);
        h->advance(100);
        h->snapshot(app.hWndMain, name);
        // The pixel sums in the tests below divide by 4 across and 8 down, which is right only if
        // these are the dialog base units.
        EXPECT_EQ(app.nBaseX, LOWORD(GetDialogBaseUnits())) << name;
        EXPECT_GT(app.nBaseY, 0) << name;
    }
}

TEST_F(FacesTest, UnknownRunModeHasTheCountdownFaceAndNoLabels) {
    settings("RUNMODE=7");
    start();
    h->advance(100);
    EXPECT_EQ(display(), "1:00");
    EXPECT_TRUE(IsWindowVisible(app.hwndPresets));
    // The countdown labels sit at (18, 28) and (74, 28): nothing is drawn there.
    int x = 20 * app.nBaseX / 4, y = 29 * app.nBaseY / 8;
    // A pixel near the window's corner gives the background colour to compare with.
    uint32_t background = h->pixel(app.hWndMain, 2, 2);
    for (int dx = 0; dx < 20 * app.nBaseX / 4; dx++)
        EXPECT_EQ(h->pixel(app.hWndMain, x + dx, y + app.nBaseY / 2), background);
}

TEST_F(FacesTest, CountdownFaceDrawsItsFrameLines) {
    start();
    h->advance(100);
    // Between the spin bars, on the upper frame line (80..112, 14) and just above it.
    int x = 90 * app.nBaseX / 4, yLine = 14 * app.nBaseY / 8;
    EXPECT_EQ(h->pixel(app.hWndMain, x, yLine), 0x000000u);
    // Two pixels higher must not be black, which shows a thin line and not a filled area.
    EXPECT_NE(h->pixel(app.hWndMain, x, yLine - 2), 0x000000u);
}

TEST_F(FacesTest, StopwatchLayoutTwiceLeavesTheSameFace) {
    settings("RUNMODE=150");
    start();
    HMENU menu = GetMenu(app.hWndMain);
    // An item inserted a second time would raise this count or move About from position 3.
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    char item[16] = "";
    GetMenuString(menu, 2, item, sizeof item, MF_BYPOSITION);
    EXPECT_STREQ(item, "&Save");
    EXPECT_EQ(GetMenuItemID(menu, 3), IDM_ABOUT);
}

TEST_F(FacesTest, AboutBoxOpensCentredAndClosesEveryWay) {
    start();
    RECT client;
    GetClientRect(app.hWndMain, &client);
    POINT centre{client.right / 2, client.bottom / 2};
    ClientToScreen(app.hWndMain, &centre);

    // -1 stands for closing the window itself, without a key.
    const int closers[] = {IDOK, IDCANCEL, -1};
    for (int closer : closers) {
        command(IDM_ABOUT);
        HWND about = h->findWindow("About Vexil....");
        ASSERT_TRUE(about);
        RECT rc;
        GetWindowRect(about, &rc);
        // Halving whole pixels can round either way, hence the tolerance of 1.
        EXPECT_NEAR((rc.left + rc.right) / 2, centre.x, 1);
        EXPECT_NEAR((rc.top + rc.bottom) / 2, centre.y, 1);
        EXPECT_EQ(h->text(GetDlgItem(about, IDC_ABOUT_TITLE)), "Vexil");
        EXPECT_EQ(SendMessage(GetDlgItem(about, IDC_ABOUT_TITLE), WM_GETFONT, 0, 0),
                  static_cast<LRESULT>(static_cast<WORD>(app.hFontTitle)));
        if (closer == IDOK) {
            h->snapshot(about, "about_box");
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
            h->key(VK_RETURN);
        } else if (closer == IDCANCEL) {
            h->key(VK_ESCAPE);
        } else {
            h->closeWindow(about);
        }
        EXPECT_FALSE(IsWindow(about)) << closer;
    }
    // The clock went on while the box was up.
    h->advance(1000);
    EXPECT_EQ(text(app.hwndClockText), "10:00:01");
}

} // namespace
} // namespace vxtest
