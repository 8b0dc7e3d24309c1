// The program's time texts: composing minutes-and-seconds (M:SS), hours-minutes-seconds
// (H:MM:SS) and time-of-day (HH:MM:SS) texts, reading numbers and time fields back, and the
// distance from the time of day to the clock alarm time.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Reads a number leniently: blanks and tabs skipped, one optional sign, digits up to the
// first non-digit; 0 without digits. The value is held to the int16 range.
int16_t ReadNumber(const char* text);

// Splits a time text at ":" (a run of colons is one separator, leading colons are skipped)
// and reads each field as a number into fields[0 .. count-1]; absent fields read 0.
// Returns the number of fields the text holds.
int ParseTimeFields(const char* text, int32_t* fields, int count);

// Each composer writes at most size-1 characters and a terminating NUL into dest and
// returns dest.
char* ComposeDecimal(char* dest, size_t size, int32_t value);
// Values of 9 or less (negatives too) as "0" and their decimal text.
char* ComposeTwoDigits(char* dest, size_t size, int32_t value);
char* ComposeMinSec(char* dest, size_t size, int32_t mins, int32_t secs);
char* ComposeHourMinSec(char* dest, size_t size, int32_t hours, int32_t mins, int32_t secs);
// The time text of a run in its mode: H:MM:SS for the clock alarm and the stopwatch, M:SS
// for the countdown, whose minutes count the hours in.
char* ComposeRunTime(char* dest, size_t size, int16_t nMode, int32_t hours, int32_t mins,
                     int32_t secs);
// HH:MM:SS, each field in exactly two digits.
char* ComposeTimeOfDay(char* dest, size_t size, const TIMEOFDAY& tod);

// True when the first 8 characters of `last` compare smaller than those of `now`, ignoring
// case, a text that ends first being the smaller: the tick has reached a new second.
bool ClockTextBefore(const char* last, const char* now);

// Reads app.szClockNow and app.szAlarmTime and sets nNowHrs/Mins/Secs, lAlarmHrs/Mins and
// the wall-clock distance lHours, lMins, lSecs (not yet normalised).
void ComputeClockDistance();
// Borrows once through lSecs, lMins and lHours after a subtraction.
void BorrowNormalize();
// Replaces lHours, lMins, lSecs by the real time from calendar time `from` until the wall
// clock next shows the alarm time lAlarmHrs:lAlarmMins (24:MM is MM past the next
// midnight), through the time zone's rules, so a daylight-saving change between the two
// does not move the alarm. A time the clock skips rings when the clock passes it.
void ComputeRealClockDistance(LONG from);
