#include "fixture.h"
#include "support/typing.h"

namespace vxtest {
namespace {

using ClockTest = ProgramTest;
using StopwatchTest = ProgramTest;

vx::test::HarnessOptions at(int year, int month, int day, int hour, int minute, int second,
                            const char* zone = "UTC") {
    vx::test::HarnessOptions o;
    o.year = year;
    o.month = month;
    o.day = day;
    o.hour = hour;
    o.minute = minute;
    o.second = second;
    o.timeZone = zone;
    return o;
}

TEST_F(ClockTest, FaceAndRunAcrossMidnight) {
    settings("RUNMODE=131");
    start(at(2026, 12, 22, 23, 59, 0));
    EXPECT_EQ(display(), "12:00:00");
    EXPECT_TRUE(IsWindowVisible(app.hwndAlarmTime));
    EXPECT_FALSE(IsWindowVisible(app.hwndPresets));
    h->advance(100);
    support::Retype(*h, app.hwndAlarmTime, "0:1");
    h->clickCenter(app.hwndStart); // the edit commits its text as it loses the focus
    EXPECT_EQ(text(app.hwndAlarmTime), "0:01");
    EXPECT_EQ(display(), "0:02:00");
    EXPECT_EQ(app.lTotalSecs, 120);

    h->advanceTo(23, 59, 59);
    EXPECT_EQ(display(), "0:01:01");
    h->advanceTo(0, 0, 0);
    h->advance(400); // the midnight second is not counted
    EXPECT_EQ(text(app.hwndClockText), "23:59:59");
    EXPECT_EQ(display(), "0:01:01");
    h->advance(600); // 00:00:01
    EXPECT_EQ(text(app.hwndClockText), "00:00:01");
    EXPECT_EQ(display(), "0:00:59"); // recomputed from the calendar time: nothing lost
    h->advanceTo(0, 0, 59);
    EXPECT_EQ(h->openBox(), nullptr);
    EXPECT_EQ(display(), "0:00:01");
    h->advance(1000);
    ASSERT_EQ(openBoxText(), "Time Is Up!");
    EXPECT_EQ(text(app.hwndClockText), "00:01:00");
    h->answerBox(IDOK);
}

TEST_F(ClockTest, StartInTheAlarmMinuteAtSecondZeroHasNoTime) {
    settings("RUNMODE=131");
    start(at(2026, 12, 22, 11, 59, 59));
    h->advanceTo(12, 0, 0);
    command(ID_START);
    ASSERT_TRUE(answerBox("No Time is Set!"));
    EXPECT_EQ(display(), "0:00:00");
    h->advance(1000);
    command(ID_START);
    EXPECT_EQ(display(), "23:59:59");
    EXPECT_EQ(app.bRunning, 1);
}

TEST_F(ClockTest, AlarmAcrossTheSpringDaylightSavingChange) {
    // Berlin moves from 02:00 to 03:00 in the night to 2027-03-28.
    settings("RUNMODE=131");
    start(at(2027, 3, 27, 23, 0, 0, "Europe/Berlin"));
    h->advance(100);
    support::Retype(*h, app.hwndAlarmTime, "4:00");
    h->clickCenter(app.hwndStart);
    EXPECT_EQ(display(), "4:00:00"); // the wall clock shows 4:00 four real hours on
    h->advance(4 * 3600 * 1000 - 1000);
    EXPECT_EQ(text(app.hwndClockText), "03:59:59");
    EXPECT_EQ(h->openBox(), nullptr);
    h->advance(1000);
    ASSERT_EQ(openBoxText(), "Time Is Up!");
    EXPECT_EQ(text(app.hwndClockText), "04:00:00");
    h->answerBox(IDOK);
}

TEST_F(ClockTest, DistanceCountsRealTimeAcrossTheAutumnChange) {
    // Berlin goes back from 03:00 to 02:00 in the night to 2027-10-31.
    settings("RUNMODE=131");
    start(at(2027, 10, 31, 0, 0, 0, "Europe/Berlin"));
    h->advance(100);
    support::Retype(*h, app.hwndAlarmTime, "4:00");
    h->clickCenter(app.hwndStart);
    EXPECT_EQ(display(), "5:00:00");
}

TEST_F(ClockTest, AlarmInTheSkippedHourRingsWhenTheClockPassesIt) {
    settings("RUNMODE=131");
    start(at(2027, 3, 28, 1, 0, 0, "Europe/Berlin"));
    h->advance(100);
    support::Retype(*h, app.hwndAlarmTime, "2:30");
    h->clickCenter(app.hwndStart);
    EXPECT_EQ(display(), "1:00:00"); // 03:00, the first time after 02:30 the clock shows
}

TEST_F(ClockTest, AlarmTimeEntryChecksItsFields) {
    settings("RUNMODE=131");
    start(at(2026, 12, 22, 10, 0, 30));
    h->advance(100);
    h->clickCenter(app.hwndAlarmTime); // gaining the focus shows the distance to 12:00
    EXPECT_EQ(display(), "1:59:30");

    struct Case {
        const char* typed;
        const char* box;  // "" for none
        const char* kept; // the edit once it has lost the focus
    };
    const Case cases[] = {
        {"25:00", "Numbers Must Be Positive Clock Time Values!", "12:00"},
        {"7:60", "Numbers Must Be Positive Clock Time Values!", "12:00"},
        {"7:5", "", "7:05"},
        {"24:00", "", "24:00"},
        {"007", "", "7:00"},
    };
    for (const Case& c : cases) {
        support::Retype(*h, app.hwndAlarmTime, c.typed);
        h->key(VK_TAB); // leaving the edit commits it
        EXPECT_EQ(openBoxText(), c.box) << c.typed;
        if (h->openBox()) {
            EXPECT_EQ(h->openBox()->flags, MB_OK | MB_TASKMODAL);
            h->answerBox(IDOK);
        }
        EXPECT_EQ(text(app.hwndAlarmTime), c.kept) << c.typed;
    }
    support::Retype(*h, app.hwndAlarmTime, "a:b");
    h->key(VK_TAB); // fields without digits read as 0
    EXPECT_EQ(text(app.hwndAlarmTime), "0:00");
}

TEST_F(ClockTest, AlarmTimeLeftDuringARunIsCheckedWhenEnteredAgain) {
    settings("RUNMODE=131");
    start();
    h->advance(100);
    support::Retype(*h, app.hwndAlarmTime, "1x:3");
    h->type("s"); // the key reads the typed time as leaving the edit would, then starts
    ASSERT_EQ(app.bRunning, 1);
    EXPECT_EQ(GetFocus(), app.hwndAlarmTime);
    EXPECT_EQ(text(app.hwndAlarmTime), "1:03"); // read leniently: 1:03 tomorrow
    EXPECT_EQ(display(), "15:03:00");
    support::Retype(*h, app.hwndAlarmTime, "1x:3"); // typed during the run
    h->key(VK_TAB);                                 // leaving while running commits nothing
    EXPECT_EQ(GetFocus(), app.hwndStart);
    EXPECT_EQ(text(app.hwndAlarmTime), "1x:3");
    h->type("c");
    ASSERT_TRUE(answerBox("Timer Stopped"));

    // The focus is on the main window after the box: Tab goes round to the alarm time edit.
    for (int i = 0; i < 10 && !h->openBox(); i++)
        h->key(VK_TAB);
    const vx::test::BoxRecord* box = h->openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "VALUES ARE NOT DIGITS");
    EXPECT_EQ(box->caption, "Error");
    EXPECT_EQ(box->flags, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    h->answerBox(IDOK);
    // The box took the focus from the edit, which then committed its fields.
    EXPECT_EQ(text(app.hwndAlarmTime), "1:03");
}

TEST_F(ClockTest, AlarmTimeEntryRefusedWhileRunning) {
    settings("RUNMODE=131");
    start();
    h->advance(100);
    command(ID_START);
    for (int i = 0; i < 3; i++) // Start -> Cancel -> Reset -> alarm time edit
        h->key(VK_TAB);
    ASSERT_EQ(openBoxText(), "Timer Already Running");
    EXPECT_EQ(h->openBox()->flags, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    h->answerBox(IDOK);
    EXPECT_EQ(h->openBox(), nullptr);
    EXPECT_EQ(app.bRunning, 1);
}

TEST_F(StopwatchTest, CountsSplitsUpToNinetyNine) {
    settings("RUNMODE=150");
    start();
    EXPECT_EQ(display(), "0:00:00");
    EXPECT_TRUE(IsWindowVisible(app.hwndSplitList));
    EXPECT_EQ(text(app.hwndSetFrame), "Split");
    EXPECT_EQ(text(app.hwndCancel), "Stop");
    HMENU menu = GetMenu(app.hWndMain);
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(GetMenuItemID(menu, 2), IDM_SAVE);
    EXPECT_TRUE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED);

    h->advance(100);
    command(ID_START);
    EXPECT_EQ(text(app.hwndStart), "Split");
    h->advance(1000);
    EXPECT_EQ(display(), "0:00:01");
    for (int i = 0; i < MAX_SPLITS; i++)
        command(ID_START);
    EXPECT_EQ(app.nSplitCount, 99);
    EXPECT_EQ(SendMessage(app.hwndSplitList, LB_GETCOUNT, 0, 0), 99);
    EXPECT_FALSE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_STREQ(app.szSplitClocks[98], "10:00:01");

    command(ID_START);
    const vx::test::BoxRecord* box = h->openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text,
              "Maximum Number of Split Times Exceeded\n\n99 Split Times May Be Recorded");
    EXPECT_EQ(box->flags, MB_OK | MB_ICONSTOP);
    h->answerBox(IDOK);
    EXPECT_EQ(app.nSplitCount, 99);

    h->advance(3600 * 1000); // on past an hour, never firing
    EXPECT_EQ(display(), "1:00:01");
    command(ID_STOP);
    EXPECT_TRUE(answerBox("Timer Stopped"));
    EXPECT_EQ(openBoxText(),
              "Maximum Number of Split Times Exceeded\n\n99 Split Times May Be Recorded");
    h->answerBox(IDOK);
    EXPECT_EQ(app.bRunning, 0);
    EXPECT_EQ(text(app.hwndStart), "Start");

    command(ID_RESET);
    EXPECT_EQ(app.nSplitCount, 0);
    EXPECT_EQ(SendMessage(app.hwndSplitList, LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(display(), "0:00:00");
}

TEST_F(StopwatchTest, StopRecordsTheFinalSplitAndLongRunsStayWhole) {
    settings("RUNMODE=150\nVERBOSE=0");
    start();
    h->advance(100);
    command(ID_START);
    h->advance(12000);
    command(ID_STOP);
    EXPECT_EQ(app.nSplitCount, 1);
    EXPECT_STREQ(app.szSplitTimes[0], "0:00:12");
    command(ID_START); // starts again at zero and keeps the list
    h->jumpWallClock(int64_t{1000} * 3600 * 1000);
    h->advance(1000);
    EXPECT_EQ(display(), "1000:00:01");
    command(ID_START);
    EXPECT_STREQ(app.szSplitTimes[1], "1000:00:01");
    char item[TIME_TEXT_SIZE] = "";
    SendMessage(app.hwndSplitList, LB_GETTEXT, 1, (LPARAM)item);
    EXPECT_STREQ(item, "1000:00:01");
}

TEST_F(StopwatchTest, TheFinalSplitHasTheTimeOfDayOfStopNotOfItsBox) {
    settings("RUNMODE=150\nVERBOSE=1");
    start(); // the clock starts at 10:00:00
    h->advance(100);
    command(ID_START);
    h->advance(2000);
    command(ID_STOP);
    ASSERT_EQ(openBoxText(), "Timer Stopped");
    h->advance(7000); // the box stays up a while
    h->answerBox(IDOK);
    ASSERT_EQ(app.nSplitCount, 1);
    EXPECT_STREQ(app.szSplitTimes[0], "0:00:02");
    EXPECT_STREQ(app.szSplitClocks[0], "10:00:02");
}

} // namespace
} // namespace vxtest
