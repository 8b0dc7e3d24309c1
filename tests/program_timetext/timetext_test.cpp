/*
 * Checks how times are turned into text and read back from it, how far the clock is from an alarm
 * time, and what the program's global state starts with. The text tests run tables of inputs
 * through functions that fill a buffer of a given size or read a string. The distance tests go
 * through the global app record: they set szClockNow and szAlarmTime, call ComputeClockDistance,
 * then BorrowNormalize where the final value is wanted, and read lHours, lMins and lSecs. Because
 * app is shared by the whole process, each test that uses it assigns a fresh AppState first.
 */
#include "timer/appstate.h"
#include "timer/timetext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Without withHours the value of h is not passed on and appears only in the failure message.
struct ComposeCase {
    int32_t h, m, s;
    bool withHours;
    const char* text;
};

TEST(TimeText, ComposesMinSecAndHourMinSec) {
    // Fields are written as given, with no carrying: 120 minutes stay 120. 596523:14:07 is
    // 2147483647 seconds, the largest int32_t, and the last row is the smallest. That row's text
    // has 16 characters, so TIME_TEXT_SIZE must be at least 17 to hold it with its terminator.
    const ComposeCase cases[] = {
        {0, 5, 7, false, "5:07"},
        {0, 120, 0, false, "120:00"},
        {0, 0, 59, false, "0:59"},
        {0, 1, -1, false, "1:0-1"}, // negative seconds: "0", then the sign and digits
        {0, 0, -12, false, "0:0-12"},
        {0, 0, 0, true, "0:00:00"},
        {12, 0, 0, true, "12:00:00"},
        {23, 59, 30, true, "23:59:30"},
        {1000, 0, 5, true, "1000:00:05"},
        {596523, 14, 7, true, "596523:14:07"},
        {-596523, -14, -8, true, "-596523:0-14:0-8"},
    };
    for (const auto& c : cases) {
        char buf[TIME_TEXT_SIZE];
        if (c.withHours)
            ComposeHourMinSec(buf, sizeof buf, c.h, c.m, c.s);
        else
            ComposeMinSec(buf, sizeof buf, c.m, c.s);
        EXPECT_STREQ(buf, c.text) << c.h << " " << c.m << " " << c.s;
    }
}

TEST(TimeText, RunTimeTakesTheFormOfTheRunMode) {
    // For the countdown, 2 hours and 3 minutes become 2 * 60 + 3 = 123 minutes. The clock and
    // stopwatch forms show the hour even when it is 0.
    const struct {
        int16_t mode;
        int32_t h, m, s;
        const char* text;
    } cases[] = {
        {MODE_COUNTDOWN, 0, 5, 7, "5:07"},
        {MODE_COUNTDOWN, 2, 3, 4, "123:04"}, // the countdown counts hours as minutes
        {MODE_CLOCK, 2, 3, 4, "2:03:04"},
        {MODE_CLOCK, 0, 0, 0, "0:00:00"},
        {MODE_STOPWATCH, 0, 1, 2, "0:01:02"},
    };
    for (const auto& c : cases) {
        char buf[TIME_TEXT_SIZE];
        EXPECT_STREQ(ComposeRunTime(buf, sizeof buf, c.mode, c.h, c.m, c.s), c.text) << c.mode;
    }
}

TEST(TimeText, ComposingNeverOverrunsTheDestination) {
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    // The size passed is 6 although the buffer has 8 bytes. Of "1234:05:06" five characters and
    // the terminator fit, and the last two bytes must keep their fill.
    ComposeHourMinSec(buf, 6, 1234, 5, 6);
    EXPECT_STREQ(buf, "1234:");
    EXPECT_EQ(buf[6], 'x');
    EXPECT_EQ(buf[7], 'x');
}

TEST(TimeText, ComposesTimeOfDayInTwoDigitFields) {
    char buf[CLOCK_TEXT_SIZE];
    EXPECT_STREQ(ComposeTimeOfDay(buf, sizeof buf, TIMEOFDAY{7, 5, 9, 0}), "07:05:09");
    // The fourth field is dropped, not rounded: 999 does not push the time on to the next second.
    EXPECT_STREQ(ComposeTimeOfDay(buf, sizeof buf, TIMEOFDAY{23, 59, 59, 999}), "23:59:59");
}

TEST(TimeText, ReadsNumbersLeniently) {
    // Leading blanks and one sign are accepted, then digits up to the first other character.
    // Without a digit directly after the sign the result is 0, as for "- 3". Values beyond 16 bits
    // stop at 32767 or -32768 instead of wrapping.
    const std::pair<const char*, int> cases[] = {
        {"007", 7},       {"  \t42x", 42},    {"-5", -5},       {"+8", 8},
        {"", 0},          {"abc", 0},         {"- 3", 0},       {"1:30", 1},
        {"99999", 32767}, {"-99999", -32768}, {"32767", 32767},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ReadNumber(text), value) << '"' << text << '"';
}

TEST(TimeText, ParsesFieldsAtColons) {
    struct Case {
        const char* text;
        int found;
        int32_t f0, f1, f2;
    };
    // Empty fields are skipped, so ":30" is one field and "1::5" two, while "ab" counts as a field
    // of value 0. The last row returns 4 with only three slots filled, so a caller must not use
    // the result as an index limit.
    const Case cases[] = {
        {"120:00", 2, 120, 0, 0}, {":30", 1, 30, 0, 0},
        {"1:5", 2, 1, 5, 0},      {"10:00:30", 3, 10, 0, 30},
        {"12", 1, 12, 0, 0},      {"", 0, 0, 0, 0},
        {"1::5", 2, 1, 5, 0},     {"ab:7", 2, 0, 7, 0},
        {"0:0-5", 2, 0, 0, 0}, // digits stop at the sign
        {"1:2:3:4", 4, 1, 2, 3},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that slots without a field are set to 0, not left alone.
        int32_t f[3] = {-1, -1, -1};
        EXPECT_EQ(ParseTimeFields(c.text, f, 3), c.found) << c.text;
        EXPECT_EQ(f[0], c.f0) << c.text;
        EXPECT_EQ(f[1], c.f1) << c.text;
        EXPECT_EQ(f[2], c.f2) << c.text;
    }
}

// With two-digit fields the order of the texts is the order of the times within one day, and an
// empty text comes before any time.
TEST(TimeText, NewSecondComparesEightCharacters) {
    EXPECT_TRUE(ClockTextBefore("", "10:00:00"));
    EXPECT_TRUE(ClockTextBefore("10:00:00", "10:00:01"));
    EXPECT_FALSE(ClockTextBefore("10:00:01", "10:00:01"));
    EXPECT_FALSE(ClockTextBefore("23:59:59", "00:00:00")); // midnight is not counted
    EXPECT_FALSE(ClockTextBefore("10:00:01", "10:00:00")); // clock set back
}

struct DistanceCase {
    const char* now;
    const char* alarm;
    int32_t h, m, s;
};

TEST(TimeText, ClockDistanceAfterBorrowing) {
    // First row: 0 - 23 hours, 10 - 30 - 1 minutes and 60 - 15 seconds give -23, -21 and 45.
    // Borrowing an hour makes the minutes 39 and the hours -24, and a day added gives 0:39:45.
    const DistanceCase cases[] = {
        {"23:30:15", "0:10", 0, 39, 45},   // across midnight
        {"10:00:30", "10:00", 23, 59, 30}, // the same minute, past second 0
        {"10:00:00", "10:00", 0, 0, 0},    // the same minute at second 0
        {"09:59:59", "10:00", 0, 0, 1},    {"10:00:00", "12:00", 2, 0, 0},
        {"13:15:00", "12:00", 22, 45, 0}, // earlier: the next day
        {"00:10:00", "24:30", 24, 20, 0}, // 24 is taken as 24
        {"23:00:00", "24:30", 1, 30, 0},   {"08:00:20", "7:5", 23, 4, 40},
    };
    for (const auto& c : cases) {
        app = AppState{};
        std::strcpy(app.szClockNow, c.now);
        std::strcpy(app.szAlarmTime, c.alarm);
        ComputeClockDistance();
        BorrowNormalize();
        EXPECT_EQ(app.lHours, c.h) << c.now << " to " << c.alarm;
        EXPECT_EQ(app.lMins, c.m) << c.now << " to " << c.alarm;
        EXPECT_EQ(app.lSecs, c.s) << c.now << " to " << c.alarm;
    }
}

TEST(TimeText, ClockDistanceSplitsItsInputs) {
    app = AppState{};
    std::strcpy(app.szClockNow, "23:30:15");
    std::strcpy(app.szAlarmTime, "7:05");
    // BorrowNormalize is left out here on purpose of the checks below, which read the raw
    // differences. The 45 seconds are 60 - 15, paid for by the extra minute taken off.
    ComputeClockDistance();
    EXPECT_EQ(app.nNowHrs, 23);
    EXPECT_EQ(app.nNowMins, 30);
    EXPECT_EQ(app.nNowSecs, 15);
    EXPECT_EQ(app.lAlarmHrs, 7);
    EXPECT_EQ(app.lAlarmMins, 5);
    // Before borrowing: 7-23 hours, 5-30-1 minutes, 45 seconds.
    EXPECT_EQ(app.lHours, -16);
    EXPECT_EQ(app.lMins, -26);
    EXPECT_EQ(app.lSecs, 45);
}

TEST(AppStateRecord, StartValues) {
    app = AppState{};
    EXPECT_EQ(app.nAlarmType, ALARM_BEEP);
    EXPECT_EQ(app.nRunMode, MODE_COUNTDOWN);
    EXPECT_EQ(app.nDisplayMode, DISPLAY_MAXIMIZED);
    EXPECT_STREQ(app.szAlarmMsg, "Time Is Up!");
    EXPECT_STREQ(app.szPresets[0], "1:00");
    EXPECT_STREQ(app.szPresets[9], "120:00");
    EXPECT_EQ(app.nSetMins, 1);
    EXPECT_EQ(app.nCountDir, 1);
    EXPECT_EQ(app.nCaptionPhase, 1);
    // The settings block copies whole into the Setup dialog's copy and back.
    app.nVerbose = 0;
    std::strcpy(app.szPresets[3], "7:45");
    // Seen through this reference, app is only its settings part, so the assignment leaves the
    // running state out of the copy.
    SettingsBlock& current = app;
    app.SetupCopy = current;
    EXPECT_EQ(app.SetupCopy.nVerbose, 0);
    EXPECT_STREQ(app.SetupCopy.szPresets[3], "7:45");
}

} // namespace
