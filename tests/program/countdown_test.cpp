#include "fixture.h"
#include "support/typing.h"

namespace vxtest {
namespace {

using CountdownTest = ProgramTest;

// The virtual clock starts at 10:00:00.000; the first tick comes 100 ms later.
TEST_F(CountdownTest, OneMinuteCountsDownAndFiresAtSixtySeconds) {
    start();
    h->advance(100);
    h->clickCenter(app.hwndStart); // tStart = 10:00:00
    EXPECT_EQ(app.bRunning, 1);
    h->advance(900); // 10:00:01
    EXPECT_EQ(display(), "0:59");
    EXPECT_EQ(caption(), "Running....");
    h->advance(1000);
    EXPECT_EQ(display(), "0:58");
    EXPECT_EQ(caption(), "Vexil");
    h->advance(1000);
    EXPECT_EQ(caption(), "Running....");

    h->advanceTo(10, 0, 59);
    h->advance(900);
    EXPECT_EQ(h->openBox(), nullptr);
    EXPECT_EQ(display(), "0:01");
    h->advance(100); // 10:01:00
    const vx::test::BoxRecord* box = h->openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Time Is Up!");
    EXPECT_EQ(box->caption, "Vexil");
    EXPECT_EQ(box->flags, MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    EXPECT_EQ(box->owner, app.hWndMain);
    EXPECT_EQ(display(), "0:00");
    EXPECT_EQ(app.bRunning, 0);
    EXPECT_EQ(app.bAlarmSounding, 1);

    h->advance(3500); // the clock goes on while the box is up
    EXPECT_EQ(text(app.hwndClockText), "10:01:03");
    h->answerBox(IDOK);
    h->advance(4000); // the press takes effect once the melody has ended
    EXPECT_EQ(h->openBox(), nullptr);
    EXPECT_EQ(app.bAlarmSounding, 0);
    EXPECT_EQ(caption(), "Vexil");
    EXPECT_EQ(display(), "0:00");
    h->advance(5000);
    EXPECT_EQ(caption(), "Vexil");
    EXPECT_EQ(h->boxes().size(), 1u);
}

// The phone tune with its pauses lasts longer than a second, so while the alarm box is up
// the ticks follow each other without the loop ever waiting: the clock must still reach
// the screen every second.
TEST_F(CountdownTest, ClockReachesTheScreenWhileALongTunePlays) {
    settings("ALARMTYPE=140");
    start();
    h->advance(100);
    command(ID_START);
    h->advance(60000);
    ASSERT_EQ(openBoxText(), "Time Is Up!");
    int before = h->presents(app.hWndMain);
    h->advance(5000);
    EXPECT_EQ(text(app.hwndClockText), "10:01:04");
    EXPECT_GE(h->presents(app.hWndMain) - before, 4);
    h->answerBox(IDOK);
}

// The caption flashes with the counted seconds, also while the window is active: each
// FlashWindow(TRUE) inverts the attention state, and Stop gives the normal caption back.
TEST_F(CountdownTest, CaptionFlashesEverySecondWhileActive) {
    start();
    h->advance(100);
    h->clickCenter(app.hwndStart);
    ASSERT_EQ(GetActiveWindow(), app.hWndMain);
    std::string seen;
    for (int i = 0; i < 4; i++) {
        h->advance(1000);
        seen += caption() == "Vexil" ? "V" : "R";
        seen += h->attentionRequested(app.hWndMain) ? "+" : "-";
    }
    // The caption and the flash change together, second by second.
    EXPECT_TRUE(seen == "R+V-R+V-" || seen == "V+R-V+R-") << seen;
    h->clickCenter(app.hwndCancel);
    EXPECT_FALSE(h->attentionRequested(app.hWndMain));
}

TEST_F(CountdownTest, StopAndStartResumeResetShowsTheEntry) {
    start();
    h->advance(100);
    command(ID_START);
    h->advance(10000);
    EXPECT_EQ(display(), "0:50");
    h->clickCenter(app.hwndCancel);
    ASSERT_EQ(openBoxText(), "Timer Stopped");
    EXPECT_EQ(h->openBox()->flags, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    h->answerBox(IDOK);
    EXPECT_EQ(caption(), "Vexil");
    h->advance(5000);
    EXPECT_EQ(display(), "0:50");

    command(ID_START); // resumes from the shown time
    h->advance(1000);
    EXPECT_EQ(display(), "0:49");
    EXPECT_EQ(caption(), "Vexil"); // a run after Stop starts with the name
    h->advance(1000);
    EXPECT_EQ(caption(), "Running....");

    command(ID_RESET);
    ASSERT_TRUE(answerBox("Reset Timer?", IDCANCEL));
    EXPECT_EQ(app.bRunning, 1);
    command(ID_RESET);
    h->answerBox(IDOK);
    EXPECT_EQ(app.bRunning, 0);
    EXPECT_EQ(display(), "0:50"); // the value the run started from

    command(ID_RESET); // stopped: the time entry
    EXPECT_EQ(display(), "1:00");
    command(ID_STOP);
    EXPECT_TRUE(answerBox("Timer is NOT Running"));
}

TEST_F(CountdownTest, QuietSettingsShowNoBoxes) {
    settings("VERBOSE=0");
    start();
    command(ID_START);
    h->advance(2000);
    command(ID_STOP);
    EXPECT_EQ(h->openBox(), nullptr);
    command(ID_START);
    command(ID_RESET);
    EXPECT_EQ(h->openBox(), nullptr);
    EXPECT_EQ(app.bRunning, 0);
}

TEST_F(CountdownTest, ZeroTimeIsRefused) {
    settings("DISPLAYMODE=133");
    start();
    support::Retype(*h, app.hwndMinEdit, "");
    h->clickCenter(app.hwndSecEdit); // commits 0 minutes
    EXPECT_EQ(app.nSetMins, 0);
    EXPECT_EQ(display(), "0:00");
    command(ID_START);
    const vx::test::BoxRecord* box = h->openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "No Time is Set!");
    EXPECT_EQ(box->caption, "Error"); // the system's default caption
    EXPECT_EQ(box->flags, MB_OK | MB_ICONSTOP);
    h->answerBox(IDOK);
    EXPECT_EQ(app.bRunning, 0);
    EXPECT_TRUE(IsIconic(app.hWndMain)); // minimised all the same
}

TEST_F(CountdownTest, MinimisedOnStartAndRestoredByTheAlarm) {
    settings("DISPLAYMODE=133");
    start();
    h->advance(100);
    command(ID_START);
    EXPECT_TRUE(IsIconic(app.hWndMain));
    h->advance(60000);
    ASSERT_EQ(openBoxText(), "Time Is Up!");
    EXPECT_FALSE(IsIconic(app.hWndMain));
    h->answerBox(IDOK);
}

TEST_F(CountdownTest, WallClockJumpFiresAtTheNextCountedSecond) {
    start();
    h->advance(100);
    command(ID_START);
    h->advance(10000);
    EXPECT_EQ(display(), "0:50");
    h->jumpWallClock(10 * 60 * 1000);
    h->advance(100);
    ASSERT_EQ(openBoxText(), "Time Is Up!");
    EXPECT_EQ(display(), "-9:0-10"); // 60 - 610 seconds, the seconds in two digits
    h->answerBox(IDOK);
}

TEST_F(CountdownTest, PresetIsShownAndCountedButResetShowsTheEntry) {
    start();
    h->advance(100);
    SendMessage(app.hwndPresets, CB_SETCURSEL, 3, 0); // "10:00"
    SendMessage(app.hWndMain, WM_COMMAND, ID_PRESETS,
                MAKELPARAM(0, CBN_SELCHANGE)); // as the list notifies its parent
    h->idle();
    EXPECT_EQ(display(), "10:00");
    EXPECT_EQ(app.nSetMins, 1);
    EXPECT_EQ(text(app.hwndMinEdit), "1");
    command(ID_START);
    EXPECT_EQ(app.lTotalSecs, 600);
    h->advance(1000);
    EXPECT_EQ(display(), "9:59");
    command(ID_STOP);
    h->answerBox(IDOK);
    command(ID_RESET);
    EXPECT_EQ(display(), "1:00");
}

} // namespace
} // namespace vxtest
