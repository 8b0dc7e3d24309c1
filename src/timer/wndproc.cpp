// The main window procedure: creation, the 100 ms tick with the alarm, and closing.
#include "timer/wndproc.h"

#include "alarm/alarm.h"
#include "timer/appstate.h"
#include "timer/timetext.h"

#include <cstring>

// Runs the main window from its messages, with nearly all state held in app. Each WM_TIMER goes to
// DoTick, which reads the clock and passes on to CountSecond only when the clock text has
// advanced. CountSecond refreshes the clock, then the running time, and then decides on the alarm
// from the total just computed. The alarm box lets further ticks in while it is open, so DoTick
// can be entered again before FireAlarm returns.
static void OnCreate(HWND hWnd) {
    app.hAccel = LoadAccelerators(app.hInst, "MorvaneKeyAcc");
    if (!app.hAccel)
        MessageBox(app.hWndMain, "Could Not Load Keyboard Accelerator Table!", "Vexil",
                   MB_OK | MB_ICONEXCLAMATION);
    if (!SetTimer(hWnd, ID_TICKTIMER, TICK_PERIOD_MS, nullptr))
        MessageBox(app.hWndMain, "Error in Creating Timer!", nullptr, MB_OK | MB_ICONINFORMATION);
}

static void SetCaption(const char* szCaption) {
    std::strcpy(app.szTitle, szCaption);
    SendMessage(app.hWndMain, WM_SETTEXT, 0, (LPARAM)app.szTitle);
}

// Two digits of a field of the time of day, written in place.
static void PutTwoDigits(char* p, int value) {
    p[0] = static_cast<char>('0' + value / 10 % 10);
    p[1] = static_cast<char>('0' + value % 10);
}

// The fixed two-digit fields make character order the same as time order within a day, which
// ClockTextBefore relies on: "09:59:59" sorts before "10:00:00".
static void ReadClockNow() {
    TIMEOFDAY tod;
    GetLocalTimeOfDay(&tod);
    PutTwoDigits(app.szClockNow, tod.hour);
    app.szClockNow[2] = ':';
    PutTwoDigits(app.szClockNow + 3, tod.minute);
    app.szClockNow[5] = ':';
    PutTwoDigits(app.szClockNow + 6, tod.second);
    app.szClockNow[8] = '\0';
}

static void ShowRunningTime() {
    // An empty szStartClock marks a run whose start text is not composed yet; FireAlarm empties it
    // again for the next run.
    if (!app.szStartClock[0]) {
        TIMEOFDAY tod;
        GetLocalTimeOf(app.tStart, &tod);
        ComposeTimeOfDay(app.szStartClock, sizeof app.szStartClock, tod);
    }

    FlashWindow(app.hWndMain, TRUE);
    if (app.nCaptionPhase == 1) {
        app.nCaptionPhase = 0;
        SetCaption("Running....");
    } else {
        app.nCaptionPhase = 1;
        SetCaption("Vexil");
    }

    app.dElapsed = static_cast<double>(app.tNow) - static_cast<double>(app.tStart);
    // Worked out from the start time on each call, not stepped, so a late tick loses no seconds.
    // With a total of 90 and 5 seconds elapsed, nCountDir 1 gives 85 and -1 gives 95.
    app.lDispTotal = app.lTotalSecs - static_cast<int32_t>(app.dElapsed) * app.nCountDir;
    app.lDispHours = app.lDispTotal / 3600;
    app.lDispMins = app.lDispTotal / 60 - app.lDispHours * 60;
    app.lDispSecs = app.lDispTotal - app.lDispHours * 3600 - app.lDispMins * 60;

    ComposeRunTime(app.szTimeText, sizeof app.szTimeText, app.nRunMode, app.lDispHours,
                   app.lDispMins, app.lDispSecs);
    SendMessage(app.hwndTimeText, WM_SETTEXT, 0, (LPARAM)app.szTimeText);
}

// The run has counted down to zero: restore the window and hold the alarm box up; the
// ticks that arrive meanwhile play the melody.
static void FireAlarm() {
    ShowWindow(app.hWndMain, SW_SHOWNORMAL);
    FlashWindow(app.hWndMain, FALSE);
    // Must be cleared before the box opens: its message loop still delivers WM_TIMER, and a nested
    // CountSecond that found the run active with nothing left would open another box.
    app.bRunning = 0;
    app.bAlarmSounding = 1;
    MessageBox(app.hWndMain, app.szAlarmMsg, "Vexil", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    app.bAlarmSounding = 0;
    app.szStartClock[0] = '\0';
    app.nCaptionPhase = 0;
    SetCaption("Vexil");
}

static void CountSecond() {
    SendMessage(app.hwndClockText, WM_SETTEXT, 0, (LPARAM)app.szClockNow);
    if (app.bRunning == 1)
        ShowRunningTime();
    // Tested with <= because a delayed tick can step over zero: 3 seconds set and 4 elapsed give
    // -1.
    if (app.bRunning == 1 && app.nRunMode != MODE_STOPWATCH && app.lDispTotal <= 0)
        FireAlarm();
    if (app.bAlarmSounding == 1)
        PlayAlarm(app.nAlarmType);
}

void DoTick() {
    app.tNow = GetCalendarTime();
    ReadClockNow();
    if (ClockTextBefore(app.szLastClock, app.szClockNow))
        CountSecond();
    // Copied after CountSecond; ticks nested under the alarm box refresh szClockNow too, so the
    // outer tick stores the latest text, not its own old one.
    std::memcpy(app.szLastClock, app.szClockNow, sizeof app.szLastClock);
}

static void OnClose(HWND hWnd) {
    KillTimer(app.hWndMain, ID_TICKTIMER);
    DestroyWindow(hWnd);
    // WM_DESTROY has no case in the window procedure, so the quit message that ends the message
    // loop is posted here.
    PostQuitMessage(0);
}

static bool IsEntryControl(WPARAM id) {
    return id == ID_MINEDIT || id == ID_SECEDIT || id == ID_PRESETS || id == ID_ALARMTIME;
}

LRESULT WNDPROC(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate(hWnd);
        return 0;
    case WM_TIMER:
        DoTick();
        return 0;
    case WM_CLOSE:
        OnClose(hWnd);
        return 0;
    case WM_COMMAND:
        // The whole of wParam is compared, so a match needs it to carry the bare control id with
        // nothing in its upper bits.
        if (IsEntryControl(wParam)) {
            DoEntryNotification(wParam, lParam);
            return 0;
        }
        if (DoCommand(hWnd, wParam, lParam))
            return 0;
        break;
    case WM_VSCROLL:
        DoSpin(wParam, lParam);
        return 0;
    case WM_SETFOCUS:
        DoMainSetFocus(HWND(wParam));
        return 0;
    case WM_KILLFOCUS:
        DoMainKillFocus(HWND(wParam));
        return 0;
    case WM_PAINT:
        DoPaint(hWnd);
        return 0;
    case WM_MOVE:
    case WM_SIZE:
    case WM_SHOWWINDOW:
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}
