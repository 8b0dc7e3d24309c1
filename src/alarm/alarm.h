// Alarm sounds: the melodies on the PC loudspeaker, driven through timer channel 2 and
// the speaker gate of port 0x61.
#pragma once

#include <windows.h>

#include <cstdint>

// One entry of a melody table: frequency in Hz, duration in ms. A table ends with a single
// zero word in the place of the next frequency.
typedef struct tagNote {
    int16_t frequency;
    int16_t duration;
} Note;

// Plays the melody of an alarm type with its gaps and pauses; returns when it has sounded.
void PlayAlarm(int16_t type);
// Sounds one tone (a frequency of 0 is a silent rest) and returns with the speaker off.
void PlayTone(int16_t frequency, int16_t duration);
// Returns once the millisecond clock has advanced by at least `ms`.
void DelayMs(LONG ms);
