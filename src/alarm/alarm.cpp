// The five melodies and the tone player. Everything runs on the program's thread and
// returns only when it has sounded, so nothing else happens while a melody plays.
#include "alarm/alarm.h"

#include "timer/appstate.h"

#define TIMER_CLOCK_HZ 1193180L
#define TIMER_CONTROL 0x43
#define TIMER_CHANNEL2 0x42
#define TIMER_SQUARE_WAVE 0xB6 // channel 2, low then high byte, mode 3, binary
#define SPEAKER_PORT 0x61
#define SPEAKER_GATES 0x03 // bit 0 gates channel 2, bit 1 connects it to the speaker
#define BEEP_GAP_MS 25
#define ALARM_PAUSE_MS 500
#define SHORT_NOTE_LIMIT 75
#define SHORT_NOTE_MS 5

// Melody tables: (frequency, duration) pairs, then a single zero frequency word.
static const int16_t tuneBeep[] = {494, 62, 494, 62, 494, 62, 0};
static const int16_t tunePlayground[] = {523, 250, 523, 250, 440, 250, 587,
                                         250, 523, 500, 440, 500, 0};
static const int16_t tuneClassical1[] = {523, 125, 494, 125, 523, 1000, 523, 125, 494, 125, 416,
                                         125, 392, 125, 330, 500, 349,  125, 349, 250, 0};
static const int16_t tuneClassical2[] = {523, 250, 494, 250, 523, 250, 494, 250, 523, 250,
                                         392, 250, 467, 250, 416, 250, 349, 500, 0};
static const int16_t tunePhone[] = {1140, 1, 1100, 1, 1140, 1, 1100, 1, 1140, 1, 1100, 1, 1140, 1,
                                    1100, 1, 1140, 1, 1100, 1, 1140, 1, 1100, 1, 0};

// Walks a table in place up to its zero frequency word, resting `gapMs` after each note.
static void PlayTable(const int16_t* pTune, LONG gapMs) {
    while (pTune[0] != 0) {
        Note note = {pTune[0], pTune[1]};
        PlayTone(note.frequency, note.duration);
        if (gapMs > 0) {
            DelayMs(gapMs);
        }
        pTune += 2;
    }
}

void PlayAlarm(int16_t type) {
    // Each step tests the type by itself; the pause is for every type.
    if (type == ALARM_BEEP) {
        PlayTable(tuneBeep, BEEP_GAP_MS);
    }
    if (type == ALARM_PLAYGROUND) {
        PlayTable(tunePlayground, 0);
    }
    if (type == ALARM_CLASSICAL1) {
        PlayTable(tuneClassical1, 0);
    }
    DelayMs(ALARM_PAUSE_MS);
    if (type == ALARM_CLASSICAL2) {
        PlayTable(tuneClassical2, 0);
        DelayMs(ALARM_PAUSE_MS);
    }
    if (type == ALARM_PHONE) {
        PlayTable(tunePhone, 0);
        DelayMs(ALARM_PAUSE_MS);
    }
}

void PlayTone(int16_t frequency, int16_t duration) {
    BYTE bOldSpeaker = 0;
    if (frequency != 0) {
        if (duration < SHORT_NOTE_LIMIT) {
            duration = SHORT_NOTE_MS;
        }
        outp(TIMER_CONTROL, TIMER_SQUARE_WAVE);
        WORD wDivisor = (WORD)(TIMER_CLOCK_HZ / frequency);
        outp(TIMER_CHANNEL2, LOBYTE(wDivisor));
        outp(TIMER_CHANNEL2, HIBYTE(wDivisor));
        bOldSpeaker = inp(SPEAKER_PORT);
        outp(SPEAKER_PORT, (BYTE)(bOldSpeaker | SPEAKER_GATES));
    }
    DelayMs(duration);
    if (frequency != 0) {
        outp(SPEAKER_PORT, bOldSpeaker);
    }
}

void DelayMs(LONG ms) {
    // The wait sleeps until the target instead of spinning on the clock; the loop checks
    // the clock after each wake. The comparison is of the difference, so it holds across
    // the wrap of the 32-bit count.
    DWORD dwTarget = GetTickCount() + (DWORD)ms;
    while ((LONG)(GetTickCount() - dwTarget) < 0) {
        SleepUntilTick(dwTarget);
    }
}
