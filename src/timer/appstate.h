// The one program-wide record of Vexil: the settings mirror, the timer state, the split
// records, the texts of the main window's controls, the window and GDI handles, and the
// working fields of the dialogs. Every part of the program reads and writes `app` directly.
#pragma once

#include <windows.h>

#include <cstdint>

// Run modes, display modes and alarm tunes: the control ids of the Setup dialog's boxes,
// stored as such in AppState and in the settings file.
#define MODE_COUNTDOWN 130
#define MODE_CLOCK 131
#define DISPLAY_MAXIMIZED 132
#define DISPLAY_MINIMIZE_ON_START 133
#define ALARM_BEEP 136
#define ALARM_PLAYGROUND 137
#define ALARM_CLASSICAL1 138
#define ALARM_CLASSICAL2 139
#define ALARM_PHONE 140
#define ALARM_SILENT 141
#define MODE_STOPWATCH 150

// Child controls of the main window.
#define ID_STOP 2 // Cancel / Stop button
#define ID_RESET 5000
#define ID_START 6000 // Start / Split button
#define ID_MINEDIT 7000
#define ID_SECEDIT 8000
#define ID_SECSCROLL 9000
#define ID_MINSCROLL 10000
#define ID_COLON 11000
#define ID_PRESETS 12000
#define ID_TIMETEXT 15000
#define ID_SETFRAME 16000
#define ID_CLOCKTEXT 17000
#define ID_TIMEFRAME 18000
#define ID_ALARMTIME 20000
#define ID_SPLITLIST 21000

// Commands of the menu and the accelerator table.
#define IDM_SAVE 500
#define IDM_NEXTFIELD 600
#define IDM_ENTER 700
#define IDM_ABOUT 1000
#define IDM_HELP 2000
#define IDM_CLOSE 3000
#define IDM_SETUP 4000

// The once-a-second tick runs on this window timer every 100 ms.
#define ID_TICKTIMER 19000
#define TICK_PERIOD_MS 100

#define PRESET_COUNT 10
#define PRESET_SIZE 10
#define MAX_SPLITS 99
#define ALARM_MSG_SIZE 80
// Running times and split times: wide enough for any hours-minutes-seconds text of a
// 32-bit second count ("-596523:0-14:0-8" is the longest), so a stopwatch of 1000 hours or
// more is stored whole.
#define TIME_TEXT_SIZE 20
// Times of day, HH:MM:SS.
#define CLOCK_TEXT_SIZE 10

// The ten settings, in the order and widths of the settings file. AppState derives from it,
// so the fields read as app.nAlarmType and the block copies whole:
// `SettingsBlock& current = app;  app.SetupCopy = current;`
struct SettingsBlock {
    int16_t nDefSecs = 0;
    int16_t nDefMins = 1;
    int16_t nDefHrs = 12;
    int16_t nAlarmType = ALARM_BEEP;
    int16_t nRunMode = MODE_COUNTDOWN;
    int16_t nDisplayMode = DISPLAY_MAXIMIZED;
    int16_t nShowAlways = 1;
    int16_t nVerbose = 1;
    char szAlarmMsg[ALARM_MSG_SIZE] = "Time Is Up!";
    char szPresets[PRESET_COUNT][PRESET_SIZE] = {"1:00",  "2:30",  "5:00",  "10:00", "15:00",
                                                 "20:00", "30:00", "60:00", "90:00", "120:00"};
};

struct AppState : SettingsBlock {
    int16_t nPresetCount = PRESET_COUNT;

    // Timer state.
    int16_t bRunning = 0;
    int16_t bAlarmSounding = 0;
    int16_t bReadingEntry = 0; // a command reads the focused entry edit (ReadFocusedEntry)
    int16_t nCountDir = 1;
    int16_t nCaptionPhase = 1;
    int16_t nSetSecs = 0;
    int16_t nSetMins = 1;
    int16_t nSetHrs = 0;
    int32_t lHours = 0;
    int32_t lMins = 0;
    int32_t lSecs = 0;
    int32_t lTotalSecs = 0;
    int32_t tStart = 0;
    int32_t tNow = 0;
    double dElapsed = 0;
    int32_t lDispTotal = 0;
    int32_t lDispHours = 0;
    int32_t lDispMins = 0;
    int32_t lDispSecs = 0;
    int16_t nNowHrs = 0;
    int16_t nNowMins = 0;
    int16_t nNowSecs = 0;
    int32_t lAlarmHrs = 0;
    int32_t lAlarmMins = 0;

    // Split records: entries 0 .. nSplitCount-1 are valid.
    int16_t nSplitCount = 0;
    char szSplitTimes[MAX_SPLITS][TIME_TEXT_SIZE] = {};
    char szSplitClocks[MAX_SPLITS][CLOCK_TEXT_SIZE] = {};
    char szStartClock[CLOCK_TEXT_SIZE] = "";

    // Texts of the main window.
    char szTimeText[TIME_TEXT_SIZE] = "";
    char szMinText[8] = "";
    char szSecText[3] = "";
    char szAlarmTime[6] = "";
    char szClockNow[CLOCK_TEXT_SIZE] = "";
    char szLastClock[CLOCK_TEXT_SIZE] = "";
    char szTitle[16] = "";
    char szStartCaption[10] = "";
    char szSetCaption[20] = "";
    char szCancelCaption[10] = "";

    // Start-up: the class name and the buffer its failure messages are loaded into.
    char szAppName[10] = "KETRIL";
    char szMessage[128] = "";

    // Handles and metrics.
    HINSTANCE hInst;
    HWND hWndMain;
    HACCEL hAccel;
    HFONT hFontTitle;
    HPEN hPenFrame;
    // The face's dialog base units, read again at each WM_PAINT; 0 before the first paint,
    // when nothing has been drawn with them yet.
    int16_t nBaseX = 0;
    int16_t nBaseY = 0;
    HWND hwndFocus;

    // The fifteen child controls of the main window.
    HWND hwndStart;
    HWND hwndReset;
    HWND hwndCancel;
    HWND hwndSetFrame;
    HWND hwndClockText;
    HWND hwndTimeText;
    HWND hwndTimeFrame;
    HWND hwndMinScroll;
    HWND hwndMinEdit;
    HWND hwndColon;
    HWND hwndSecEdit;
    HWND hwndSecScroll;
    HWND hwndPresets;
    HWND hwndAlarmTime;
    HWND hwndSplitList;

    // Setup dialog: its working copy of the settings and the preset slot a typed preset
    // replaces.
    SettingsBlock SetupCopy;
    int16_t nPresetIndex = 0;

    // Save Split Times dialog: its name edit, file list and drive combo.
    HWND hwndSaveName;
    HWND hwndSaveFiles;
    HWND hwndSaveDrives;

    // Printing: the abort dialog while a job runs, and whether the user cancelled it.
    HWND hDlgPrint;
    BOOL bUserAbort = FALSE;
};

extern AppState app;
