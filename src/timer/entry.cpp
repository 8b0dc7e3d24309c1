// The time entry controls: the minutes and seconds edits with their spin bars, the presets
// list and the clock alarm time edit.
#include "timer/wndproc.h"

#include "timer/appstate.h"
#include "timer/timetext.h"

#include <cstdio>
#include <cstring>

#define MAX_MINUTES 32767

static void GetWindowTextOf(HWND hwnd, char* buffer, int size) {
    buffer[0] = '\0';
    SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), (LPARAM)buffer);
}

static void BoxExclamation(const char* szText) {
    MessageBox(app.hWndMain, szText, "Vexil", MB_OK | MB_ICONEXCLAMATION);
}

// While stopped, the time display shows the minutes and seconds of the entry.
static void ShowEntry() {
    if (app.bRunning)
        return;
    ComposeMinSec(app.szTimeText, sizeof app.szTimeText, app.nSetMins, app.nSetSecs);
    SetWindowTextOf(app.hwndTimeText, app.szTimeText);
}

static void ShowMinutes() {
    ComposeDecimal(app.szMinText, sizeof app.szMinText, app.nSetMins);
    SetWindowTextOf(app.hwndMinEdit, app.szMinText);
}

static void AddMinute() {
    if (app.nSetMins < MAX_MINUTES)
        app.nSetMins++;
}

// The typed minutes, read when the edit loses the focus; false when refused.
static bool ReadMinutes() {
    char szTyped[5];
    GetWindowTextOf(app.hwndMinEdit, szTyped, sizeof szTyped);
    int16_t nValue = ReadNumber(szTyped);
    if (nValue < 0) {
        SendMessage(app.hwndMinEdit, EM_SETMODIFY, TRUE, 0); // refused: still to be read
        BoxExclamation("Time Value Must Be a Positive Integer!");
        return false;
    }
    app.nSetMins = nValue;
    ShowMinutes();
    ShowEntry();
    return true;
}

// Leaving an entry edit commits what was typed since it was last read. Text the edit got
// from the program, or that a command has read already, is the entry: leaving then, as
// when a box opens over a stopped run, must not put the entry over the stopped time.
static bool TypedSinceRead(HWND hwndEdit) {
    return SendMessage(hwndEdit, EM_GETMODIFY, 0, 0) != 0;
}

static void OnMinutesEdit(WORD nCode) {
    if (nCode == EN_SETFOCUS) {
        ShowMinutes();
        ShowEntry();
    } else if (nCode == EN_KILLFOCUS && TypedSinceRead(app.hwndMinEdit)) {
        ReadMinutes();
    }
}

static bool ReadSeconds() {
    char szTyped[3];
    GetWindowTextOf(app.hwndSecEdit, szTyped, sizeof szTyped);
    int16_t nValue = ReadNumber(szTyped);
    if (nValue < 0) {
        SendMessage(app.hwndSecEdit, EM_SETMODIFY, TRUE, 0); // refused: still to be read
        BoxExclamation("Time Value Must Be a Positive Integer!");
        return false;
    }
    app.nSetSecs = nValue;
    if (app.nSetSecs >= 60) {
        AddMinute();
        app.nSetSecs -= 60;
    }
    ComposeTwoDigits(app.szSecText, sizeof app.szSecText, app.nSetSecs);
    SetWindowTextOf(app.hwndSecEdit, app.szSecText);
    ShowMinutes();
    ShowEntry();
    return true;
}

static void OnSecondsEdit(WORD nCode) {
    if (nCode == EN_SETFOCUS) {
        ShowEntry();
    } else if (nCode == EN_KILLFOCUS && TypedSinceRead(app.hwndSecEdit)) {
        ReadSeconds();
    }
}

// The presets list's chosen text goes into the time display while stopped; through the
// selection when `bReplaceSel`, else as the whole text.
static void ShowPreset(bool bReplaceSel) {
    LRESULT nIndex = SendMessage(app.hwndPresets, CB_GETCURSEL, 0, 0);
    if (nIndex == CB_ERR)
        return;
    char szPreset[32] = "";
    LRESULT nLength = SendMessage(app.hwndPresets, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0);
    if (nLength < 0 || nLength >= static_cast<LRESULT>(sizeof szPreset))
        return;
    SendMessage(app.hwndPresets, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), (LPARAM)szPreset);
    if (app.bRunning)
        return;
    if (bReplaceSel) {
        SendMessage(app.hwndTimeText, EM_SETSEL, 0, MAKELPARAM(32767, 0));
        SendMessage(app.hwndTimeText, EM_REPLACESEL, 0, (LPARAM)szPreset);
    } else {
        SetWindowTextOf(app.hwndTimeText, szPreset);
    }
}

// A field that holds anything but blanks, a sign and digits, or no digit at all.
static bool AlarmFieldsAreDigits(const char* szText) {
    const char* p = szText;
    int nFields = 0;
    while (*p) {
        while (*p == ':')
            p++;
        if (!*p)
            break;
        nFields++;
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p == '+' || *p == '-')
            p++;
        if (*p < '0' || *p > '9')
            return false;
        while (*p >= '0' && *p <= '9')
            p++;
        if (*p && *p != ':')
            return false;
    }
    return nFields > 0;
}

// False, after telling the user and restoring the default, when the alarm time is no time
// of day.
static bool AlarmTimeInRange() {
    if (app.lAlarmHrs >= 0 && app.lAlarmHrs <= 24 && app.lAlarmMins >= 0 && app.lAlarmMins <= 59)
        return true;
    MessageBox(app.hWndMain, "Numbers Must Be Positive Clock Time Values!", "Vexil",
               MB_OK | MB_TASKMODAL);
    SetWindowTextOf(app.hwndAlarmTime, "12:00");
    return false;
}

static bool ReadAlarmTime() {
    if (app.bRunning)
        return true;
    GetWindowTextOf(app.hwndAlarmTime, app.szAlarmTime, sizeof app.szAlarmTime);
    int32_t fields[2];
    ParseTimeFields(app.szAlarmTime, fields, 2);
    app.lAlarmHrs = fields[0];
    app.lAlarmMins = fields[1];
    if (!AlarmTimeInRange())
        return false;
    char szNormal[32];
    ComposeMinSec(szNormal, sizeof szNormal, app.lAlarmHrs, app.lAlarmMins);
    std::strncpy(app.szAlarmTime, szNormal, sizeof app.szAlarmTime - 1);
    app.szAlarmTime[sizeof app.szAlarmTime - 1] = '\0';
    SetWindowTextOf(app.hwndAlarmTime, app.szAlarmTime);
    return true;
}

static void OnAlarmTimeEdit(WORD nCode) {
    if (nCode == EN_SETFOCUS) {
        if (app.bRunning) {
            MessageBox(app.hWndMain, "Timer Already Running", "Vexil",
                       MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
            return;
        }
        GetWindowTextOf(app.hwndAlarmTime, app.szAlarmTime, sizeof app.szAlarmTime);
        ComputeClockDistance();
        if (!AlarmFieldsAreDigits(app.szAlarmTime)) {
            MessageBox(app.hWndMain, "VALUES ARE NOT DIGITS", nullptr,
                       MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
            return;
        }
        if (!AlarmTimeInRange())
            return;
        BorrowNormalize();
        ComputeRealClockDistance(GetCalendarTime());
        ComposeHourMinSec(app.szTimeText, sizeof app.szTimeText, app.lHours, app.lMins, app.lSecs);
        SetWindowTextOf(app.hwndTimeText, app.szTimeText);
    } else if (nCode == EN_KILLFOCUS) {
        ReadAlarmTime();
    }
}

bool DoEntryNotification(WPARAM wParam, LPARAM lParam) {
    WORD nCode = HIWORD(lParam);
    // A box of ReadFocusedEntry takes the focus: that read is already under way.
    if (nCode == EN_KILLFOCUS && app.bReadingEntry)
        return true;
    switch (wParam) {
    case ID_MINEDIT:
        OnMinutesEdit(nCode);
        return true;
    case ID_SECEDIT:
        OnSecondsEdit(nCode);
        return true;
    case ID_PRESETS:
        if (nCode == CBN_SELCHANGE || nCode == CBN_SETFOCUS)
            ShowPreset(true);
        return true;
    case ID_ALARMTIME:
        OnAlarmTimeEdit(nCode);
        return true;
    }
    return false;
}

// An entry edit that has the focus and holds typed text is read as when the focus leaves
// it, so that a command acts on what the edit shows; false when the text was refused.
bool ReadFocusedEntry() {
    HWND hwndEdit = GetFocus();
    int nId = hwndEdit ? GetDlgCtrlID(hwndEdit) : 0;
    if (nId != ID_MINEDIT && nId != ID_SECEDIT && nId != ID_ALARMTIME)
        return true;
    if (!SendMessage(hwndEdit, EM_GETMODIFY, 0, 0))
        return true;
    SendMessage(hwndEdit, EM_SETMODIFY, FALSE, 0);
    app.bReadingEntry = 1;
    bool bAccepted = nId == ID_MINEDIT   ? ReadMinutes()
                     : nId == ID_SECEDIT ? ReadSeconds()
                                         : ReadAlarmTime();
    app.bReadingEntry = 0;
    return bAccepted;
}

static void SpinSeconds(WPARAM nCode) {
    if (nCode == SB_LINEUP) {
        app.nSetSecs++;
        if (app.nSetSecs >= 60) {
            AddMinute();
            app.nSetSecs = 0;
        }
    } else if (nCode == SB_LINEDOWN) {
        app.nSetSecs--;
        if (app.nSetSecs < 0) {
            app.nSetMins--;
            app.nSetSecs = 59;
        }
        if (app.nSetMins < 0)
            app.nSetMins = 0;
    }
    ShowMinutes();
    ComposeTwoDigits(app.szSecText, sizeof app.szSecText, app.nSetSecs);
    SetWindowTextOf(app.hwndSecEdit, app.szSecText);
    if (!app.bRunning) {
        snprintf(app.szTimeText, sizeof app.szTimeText, "%s:%s", app.szMinText, app.szSecText);
        SetWindowTextOf(app.hwndTimeText, app.szTimeText);
    }
}

static void SpinMinutes(WPARAM nCode) {
    if (nCode == SB_LINEUP) {
        AddMinute();
    } else if (nCode == SB_LINEDOWN) {
        app.nSetMins--;
        if (app.nSetMins <= 0)
            app.nSetMins = 0;
    }
    ShowMinutes();
    ShowEntry();
}

void DoSpin(WPARAM wParam, LPARAM lParam) {
    HWND hwndBar = HWND(HIWORD(lParam));
    if (hwndBar == app.hwndSecScroll)
        SpinSeconds(wParam);
    else if (hwndBar == app.hwndMinScroll)
        SpinMinutes(wParam);
}

// The focus comes back to the main window from the seconds spin bar: the seconds edit may
// hold a typed value that was never committed.
void DoMainSetFocus(HWND hwndFrom) {
    if (!hwndFrom || hwndFrom != app.hwndSecScroll)
        return;
    char szTyped[3];
    GetWindowTextOf(app.hwndSecEdit, szTyped, sizeof szTyped);
    int16_t nValue = ReadNumber(szTyped);
    if (nValue < 0) {
        BoxExclamation("Seconds Value Must Be a Positive Integer!");
        return;
    }
    app.nSetSecs = nValue;
    bool bCarry = app.nSetSecs >= 60;
    if (bCarry) {
        AddMinute();
        app.nSetSecs -= 60;
    }
    ComposeDecimal(app.szSecText, sizeof app.szSecText, app.nSetSecs);
    SetWindowTextOf(app.hwndSecEdit, app.szSecText);
    ShowMinutes();
    if (!bCarry)
        ShowEntry();
}

void DoMainKillFocus(HWND hwndTo) {
    if (hwndTo && hwndTo == app.hwndPresets)
        ShowPreset(false);
}
