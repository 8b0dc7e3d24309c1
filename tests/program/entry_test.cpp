/*
 * Drives the minutes and seconds entry with simulated clicks and keys, then compares the edits,
 * the time display and the program's stored values. Each test calls start() first and begins from
 * an entry of 1:00. Spin clicks change the entry at once, while typed text counts only when the
 * focus moves on.
 */
#include "fixture.h"
#include "support/typing.h"

namespace vxtest {
namespace {

using EntryTest = ProgramTest;

// The spin bars' arrows: the upper and lower end of the bar.
void spin(vx::test::Harness& h, HWND bar, bool up) {
    RECT rc;
    GetClientRect(bar, &rc);
    // Clicks near the ends of the bar, halfway across: with a client height of 20, y is 2 for up
    // and 17 for down.
    h.click(bar, rc.right / 2, up ? 2 : rc.bottom - 3);
}

TEST_F(EntryTest, SecondsSpinWrapsAndCarriesBothWays) {
    start();
    spin(*h, app.hwndSecScroll, false);
    EXPECT_EQ(display(), "0:59");
    EXPECT_EQ(text(app.hwndSecEdit), "59");
    spin(*h, app.hwndSecScroll, true);
    EXPECT_EQ(display(), "1:00");
    EXPECT_EQ(text(app.hwndSecEdit), "00");
    spin(*h, app.hwndMinScroll, false);
    EXPECT_EQ(display(), "0:00");
    spin(*h, app.hwndMinScroll, false); // minutes stay at 0
    EXPECT_EQ(text(app.hwndMinEdit), "0");
    // With no minute left to borrow, the seconds still wrap to 59 and the minutes stay 0.
    spin(*h, app.hwndSecScroll, false); // down from 0:00
    EXPECT_EQ(display(), "0:59");
    spin(*h, app.hwndSecScroll, true);
    EXPECT_EQ(display(), "1:00");
    EXPECT_EQ(app.nSetMins, 1);
    EXPECT_EQ(app.nSetSecs, 0);
}

TEST_F(EntryTest, MinutesStopAtTheLargestValue) {
    start();
    // One step below the largest signed 16-bit value, so the first click reaches the limit and the
    // second must change nothing.
    app.nSetMins = 32766; // the program is idle; the next click reads it
    spin(*h, app.hwndMinScroll, true);
    EXPECT_EQ(text(app.hwndMinEdit), "32767");
    spin(*h, app.hwndMinScroll, true);
    EXPECT_EQ(app.nSetMins, 32767);
    EXPECT_EQ(display(), "32767:00");
}

TEST_F(EntryTest, TypedValuesCommitWhenTheEditLosesTheFocus) {
    start();
    struct Case {
        HWND* edit;
        const char* typed;
        const char* shown;   // the time display afterwards
        const char* minutes; // the minutes edit afterwards
        const char* seconds; // the seconds edit afterwards
    };
    // The rows build on each other, so their order matters: 75 seconds turn 1:00 into 2:15, and
    // the next row replaces only the seconds, giving 2:05.
    const Case cases[] = {
        {&app.hwndSecEdit, "75", "2:15", "2", "15"}, // one minute carried
        {&app.hwndSecEdit, "5", "2:05", "2", "05"},
        {&app.hwndMinEdit, "007", "7:05", "7", "05"},
        {&app.hwndMinEdit, "", "0:05", "0", "05"},
    };
    for (const Case& c : cases) {
        support::Retype(*h, *c.edit, c.typed);
        h->key(VK_TAB);
        EXPECT_EQ(display(), c.shown) << c.typed;
        EXPECT_EQ(text(app.hwndMinEdit), c.minutes) << c.typed;
        EXPECT_EQ(text(app.hwndSecEdit), c.seconds) << c.typed;
    }
}

TEST_F(EntryTest, NegativeValueIsRefusedAndKept) {
    start();
    support::Retype(*h, app.hwndSecEdit, "-5");
    h->key(VK_TAB); // to the Start button
    const vx::test::BoxRecord* box = h->openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Time Value Must Be a Positive Integer!");
    EXPECT_EQ(box->caption, "Vexil");
    EXPECT_EQ(box->flags, MB_OK | MB_ICONEXCLAMATION);
    h->answerBox(IDOK);
    EXPECT_EQ(app.nSetSecs, 0);
    // The edit keeps the refused text while the stored seconds and the display keep the old value.
    EXPECT_EQ(text(app.hwndSecEdit), "-5");
    EXPECT_EQ(display(), "1:00");
}

TEST_F(EntryTest, EntryChangesDuringARunLeaveTheRunAlone) {
    start();
    h->advance(100);
    command(ID_START);
    h->advance(1000);
    // The entry goes from 1:00 to 2:01, while the run keeps its total of 60 seconds and shows
    // 0:59.
    spin(*h, app.hwndMinScroll, true);
    spin(*h, app.hwndSecScroll, true);
    EXPECT_EQ(text(app.hwndMinEdit), "2");
    EXPECT_EQ(text(app.hwndSecEdit), "01");
    EXPECT_EQ(display(), "0:59");
    EXPECT_EQ(app.lTotalSecs, 60);
}

} // namespace
} // namespace vxtest
