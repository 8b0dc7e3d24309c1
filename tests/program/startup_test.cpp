/*
 * Starts the program with no settings file written and checks the default face: which controls
 * show, their texts, the focus and the menu's size.
 */
#include "fixture.h"

namespace vxtest {
namespace {

using StartupTest = ProgramTest;

TEST_F(StartupTest, ShowsTheCountdownFace) {
    start();
    ASSERT_TRUE(app.hWndMain);
    EXPECT_EQ(caption(), "Vexil");
    EXPECT_EQ(display(), "1:00");
    EXPECT_TRUE(IsWindowVisible(app.hwndPresets));
    EXPECT_FALSE(IsWindowVisible(app.hwndAlarmTime));
    EXPECT_FALSE(IsWindowVisible(app.hwndSplitList));
    EXPECT_EQ(GetFocus(), app.hwndStart);
    EXPECT_EQ(text(app.hwndMinEdit), "1");
    EXPECT_EQ(text(app.hwndSecEdit), "00");
    EXPECT_EQ(text(app.hwndAlarmTime), "12:00");
    EXPECT_EQ(text(app.hwndPresets), "1:00");
    EXPECT_EQ(GetMenuItemCount(GetMenu(app.hWndMain)), 4);
    // These 100 ms stay within the second 10:00:00, so the expected text is exact.
    h->advance(100);
    EXPECT_EQ(text(app.hwndClockText), "10:00:00");
}

} // namespace
} // namespace vxtest
