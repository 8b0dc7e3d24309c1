// Composing and reading the time texts, and the distance to the clock alarm time.
#include "timer/timetext.h"

#include "timer/appstate.h"

#include <cstdio>

// Turns texts into numbers, numbers into texts in the caller's buffer, and two clock times into a
// remaining time. Reading reports no error: a field without digits gives 0 and a number too large
// is held at the limit. The distance functions share the fields of app and depend on order.
// ComputeClockDistance comes first, since it fills the alarm fields that ComputeRealClockDistance
// reads; BorrowNormalize clears the negative parts it can leave; ComputeRealClockDistance
// overwrites the figures, or leaves them alone when it finds no usable time.
int16_t ReadNumber(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        p++;
    }
    int32_t value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        // The bound is one above the int16_t maximum so that "-32768" survives the negation below.
        // Checking after each digit also keeps value * 10 + 9 at or below 327689, so a long run of
        // digits cannot overflow.
        if (value > 32768)
            value = 32768; // held; no 16-bit field can take more
    }
    if (negative)
        value = -value;
    if (value > 32767)
        value = 32767;
    return static_cast<int16_t>(value);
}

int ParseTimeFields(const char* text, int32_t* fields, int count) {
    for (int i = 0; i < count; i++)
        fields[i] = 0;
    int found = 0;
    const char* p = text;
    while (*p) {
        while (*p == ':')
            p++;
        if (!*p)
            break;
        // Fields past count are counted but not stored, so a result above count tells the caller
        // that the text held more.
        if (found < count)
            fields[found] = ReadNumber(p);
        found++;
        // ReadNumber stops at the first non-digit, so the rest of the field is passed over here:
        // "5x:30" reads as 5 and 30.
        while (*p && *p != ':')
            p++;
    }
    return found;
}

char* ComposeDecimal(char* dest, size_t size, int32_t value) {
    if (size > 0)
        snprintf(dest, size, "%ld", static_cast<long>(value));
    return dest;
}

char* ComposeTwoDigits(char* dest, size_t size, int32_t value) {
    if (size > 0)
        snprintf(dest, size, value <= 9 ? "0%ld" : "%ld", static_cast<long>(value));
    return dest;
}

char* ComposeMinSec(char* dest, size_t size, int32_t mins, int32_t secs) {
    char szSecs[16];
    ComposeTwoDigits(szSecs, sizeof szSecs, secs);
    if (size > 0)
        snprintf(dest, size, "%ld:%s", static_cast<long>(mins), szSecs);
    return dest;
}

char* ComposeHourMinSec(char* dest, size_t size, int32_t hours, int32_t mins, int32_t secs) {
    char szMins[16];
    char szSecs[16];
    ComposeTwoDigits(szMins, sizeof szMins, mins);
    ComposeTwoDigits(szSecs, sizeof szSecs, secs);
    if (size > 0)
        snprintf(dest, size, "%ld:%s:%s", static_cast<long>(hours), szMins, szSecs);
    return dest;
}

char* ComposeRunTime(char* dest, size_t size, int16_t nMode, int32_t hours, int32_t mins,
                     int32_t secs) {
    // One hour, 5 minutes and 7 seconds give "65:07" in countdown and "1:05:07" otherwise.
    if (nMode == MODE_COUNTDOWN)
        return ComposeMinSec(dest, size, hours * 60 + mins, secs);
    return ComposeHourMinSec(dest, size, hours, mins, secs);
}

char* ComposeTimeOfDay(char* dest, size_t size, const TIMEOFDAY& tod) {
    if (size > 0)
        snprintf(dest, size, "%02d:%02d:%02d", tod.hour, tod.minute, tod.second);
    return dest;
}

static char FoldCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool ClockTextBefore(const char* last, const char* now) {
    for (int i = 0; i < 8; i++) {
        char a = FoldCase(last[i]);
        char b = FoldCase(now[i]);
        if (a != b)
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
        if (a == '\0')
            return false;
    }
    return false;
}

void ComputeClockDistance() {
    int32_t now[3];
    int32_t alarm[2];
    ParseTimeFields(app.szClockNow, now, 3);
    ParseTimeFields(app.szAlarmTime, alarm, 2);
    app.nNowHrs = static_cast<int16_t>(now[0]);
    app.nNowMins = static_cast<int16_t>(now[1]);
    app.nNowSecs = static_cast<int16_t>(now[2]);
    app.lAlarmHrs = alarm[0];
    app.lAlarmMins = alarm[1];

    app.lHours = app.lAlarmHrs - app.nNowHrs;
    app.lMins = app.lAlarmMins - app.nNowMins;
    // On a full minute, 60 - 0 would leave 60 seconds, which BorrowNormalize does not carry
    // because it repairs only negative values. Otherwise a minute is borrowed: from 10:20:15 to
    // 12:00 gives 2 h, -21 min, 45 s, which normalises to 1:39:45.
    if (app.nNowSecs == 0) {
        app.lSecs = 0;
    } else {
        app.lSecs = 60 - app.nNowSecs;
        app.lMins -= 1;
    }
}

// Seconds go first because each borrow can turn the next larger part negative. From 23:59:30 to
// 00:00 the parts are -23 h, -60 min, 30 s; they become -24 h, 0 min, and then 0:00:30.
void BorrowNormalize() {
    if (app.lSecs < 0) {
        app.lSecs += 60;
        app.lMins -= 1;
    }
    if (app.lMins < 0) {
        app.lMins += 60;
        app.lHours -= 1;
    }
    if (app.lHours < 0)
        app.lHours += 24;
}

// The local date of the day after `date`, found through its noon so that a day of 23 or
// 25 hours does not matter.
static bool NextDate(const CALENDARDATE& date, CALENDARDATE* next) {
    TIMEOFDAY noon{12, 0, 0, 0};
    LONG t = MakeCalendarTime(&date, &noon);
    if (t == -1)
        return false;
    GetLocalDateOf(t + 86400, next);
    return true;
}

// The calendar time at which the clock of `date` first shows minuteOfDay:00 or, when the
// clock skips that minute, the first minute after it; -1 when there is none that day.
static LONG FirstShownAtOrAfter(const CALENDARDATE& date, int minuteOfDay) {
    // With 02:00 to 03:00 skipped, 02:30 is tried minute by minute until 03:00 answers. The search
    // gives up after 180 minutes or at midnight.
    for (int m = minuteOfDay; m < 24 * 60 && m < minuteOfDay + 180; m++) {
        TIMEOFDAY tod{m / 60, m % 60, 0, 0};
        LONG t = MakeCalendarTime(&date, &tod);
        if (t != -1)
            return t;
    }
    return -1;
}

void ComputeRealClockDistance(LONG from) {
    if (app.lAlarmHrs < 0 || app.lAlarmHrs > 24 || app.lAlarmMins < 0 || app.lAlarmMins > 59)
        return; // not a clock time: the wall-clock figures stand
    TIMEOFDAY nowTod;
    CALENDARDATE date;
    GetLocalTimeOf(from, &nowTod);
    GetLocalDateOf(from, &date);

    int32_t nowOffset = nowTod.hour * 3600 + nowTod.minute * 60 + nowTod.second;
    int32_t alarmOffset = app.lAlarmHrs * 3600 + app.lAlarmMins * 60;
    int minuteOfDay = static_cast<int>(app.lAlarmHrs * 60 + app.lAlarmMins);
    bool nextDay = alarmOffset < nowOffset;
    if (app.lAlarmHrs == 24) { // MM past the next midnight, always ahead
        // alarmOffset is at least 86400 here, so the comparison above would have kept today's
        // date. 24:15 becomes minute 15 of the next date.
        nextDay = true;
        minuteOfDay -= 24 * 60;
    }
    if (nextDay) {
        CALENDARDATE next;
        if (!NextDate(date, &next))
            return;
        date = next;
    }
    LONG target = FirstShownAtOrAfter(date, minuteOfDay);
    // A target before from would make the distance negative, so the figures already in app stay.
    if (target == -1 || target < from)
        return;
    int32_t distance = target - from;
    app.lHours = distance / 3600;
    app.lMins = distance % 3600 / 60;
    app.lSecs = distance % 60;
}
