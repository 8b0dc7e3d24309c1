// The Setup dialog. It works on app.SetupCopy, filled from the settings each time it opens:
// OK copies it back and applies the layout of the run mode, Save copies it back and writes
// the settings file. Only a click on a run-mode box and the Test button touch AppState
// before that.
#include "settings/setup_dialog.h"

#include "alarm/alarm.h"
#include "settings/settings.h"
#include "setup.h"
#include "shell/shell.h"
#include "timer/appstate.h"
#include "timer/timetext.h"

#include <cstdio>
#include <cstring>

// The run-mode boxes, the run-option boxes and the alarm radio buttons, each set in the
// order of the dialog.
static const int nRunModeIds[] = {IDC_SETUP_COUNTDOWN, IDC_SETUP_CLOCK, IDC_SETUP_STOPWATCH};
static const int nDisplayIds[] = {IDC_SETUP_MAXIMIZED, IDC_SETUP_MINIMIZE};
static const int nAlarmIds[] = {IDC_SETUP_BEEP,       IDC_SETUP_PLAYGROUND, IDC_SETUP_CLASSICAL1,
                                IDC_SETUP_CLASSICAL2, IDC_SETUP_PHONE,      IDC_SETUP_SILENT};

#define ID_COUNT(ids) static_cast<int>(sizeof(ids) / sizeof((ids)[0]))

static BOOL IsInSet(const int* pIds, int nCount, int nId) {
    for (int i = 0; i < nCount; i++)
        if (pIds[i] == nId)
            return TRUE;
    return FALSE;
}

// Checks exactly `nId` among the boxes of a set.
static void CheckOneOf(HWND hDlg, const int* pIds, int nCount, int nId) {
    for (int i = 0; i < nCount; i++)
        CheckDlgButton(hDlg, pIds[i], pIds[i] == nId ? BST_CHECKED : BST_UNCHECKED);
}

// The count direction and the captions that go with a run mode: the stopwatch counts up
// and splits, the other modes count down.
static void SetRunModeFields(int nMode) {
    BOOL bStopwatch = nMode == MODE_STOPWATCH;
    app.nCountDir = bStopwatch ? -1 : 1;
    lstrcpy(app.szSetCaption, bStopwatch ? "Split" : "Set");
    lstrcpy(app.szStartCaption, "Start");
    lstrcpy(app.szCancelCaption, bStopwatch ? "Stop" : "Cancel");
}

static void ApplyRunModeLayout(int nMode) {
    switch (nMode) {
    case MODE_COUNTDOWN:
        SetCountdownLayout();
        break;
    case MODE_CLOCK:
        SetClockLayout();
        break;
    case MODE_STOPWATCH:
        SetStopwatchLayout();
        break;
    }
}

static void ApplySetupCopy() {
    SettingsBlock& settings = app;
    settings = app.SetupCopy;
}

// Minutes and seconds from "M:S" or seconds alone from "S", empty fields skipped, the
// seconds carried into minutes from 60 on. Returns the length of the text written.
static int FormatPreset(const char* pszText, char* pszPreset, size_t nSize) {
    char szFields[PRESET_SIZE];
    lstrcpy(szFields, pszText);
    const char* pszTokens[2] = {nullptr, nullptr};
    int nTokens = 0;
    for (char* psz = std::strtok(szFields, ":"); psz && nTokens < 2;
         psz = std::strtok(nullptr, ":"))
        pszTokens[nTokens++] = psz;

    long lMins = 0;
    long lSecs = 0;
    if (nTokens == 1) {
        lSecs = ReadNumber(pszTokens[0]);
    } else if (nTokens == 2) {
        lMins = ReadNumber(pszTokens[0]);
        lSecs = ReadNumber(pszTokens[1]);
    }
    if (lSecs >= 60) {
        long lCarry = lSecs / 60;
        lMins += lCarry;
        lSecs -= 60 * lCarry;
    }
    return std::snprintf(pszPreset, nSize, "%ld:%s%ld", lMins, lSecs <= 9 ? "0" : "", lSecs);
}

void NormalizePreset(HWND hDlg) {
    char szText[PRESET_SIZE];
    GetDlgItemText(hDlg, IDC_SETUP_PRESETS, szText, sizeof szText);
    int nIndex = app.nPresetIndex;
    if (nIndex < 0 || nIndex >= PRESET_COUNT)
        nIndex = 0;

    char szPreset[32];
    int nLength = FormatPreset(szText, szPreset, sizeof szPreset);
    if (nLength >= PRESET_SIZE) {
        // Too long for a slot: the preset stays as it was, and the combo shows it again.
        SendDlgItemMessage(hDlg, IDC_SETUP_PRESETS, CB_SETCURSEL, nIndex, 0);
        return;
    }
    SendDlgItemMessage(hDlg, IDC_SETUP_PRESETS, CB_DELETESTRING, nIndex, 0);
    SendDlgItemMessage(hDlg, IDC_SETUP_PRESETS, CB_INSERTSTRING, nIndex, (LPARAM)szPreset);
    SendDlgItemMessage(hDlg, IDC_SETUP_PRESETS, CB_SETCURSEL, nIndex, 0);
    lstrcpy(app.SetupCopy.szPresets[nIndex], szPreset);
}

static void InitSetupDialog(HWND hDlg) {
    SettingsBlock& copy = app.SetupCopy;
    copy = app;
    SendDlgItemMessage(hDlg, IDC_SETUP_TITLE, WM_SETFONT, (WPARAM)app.hFontTitle, 0);
    EnableWindow(GetDlgItem(hDlg, IDC_SETUP_SAVE), TRUE);
    EnableWindow(GetDlgItem(hDlg, IDC_SETUP_VERBOSE), TRUE);
    CheckDlgButton(hDlg, IDC_SETUP_VERBOSE, copy.nVerbose == 1 ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(hDlg, IDC_SETUP_ALARMMSG, copy.szAlarmMsg);

    // A stored value that is no box of its set leaves the set without a check mark.
    if (IsInSet(nAlarmIds, ID_COUNT(nAlarmIds), copy.nAlarmType))
        CheckDlgButton(hDlg, copy.nAlarmType, BST_CHECKED);
    if (IsInSet(nRunModeIds, ID_COUNT(nRunModeIds), copy.nRunMode))
        CheckDlgButton(hDlg, copy.nRunMode, BST_CHECKED);
    if (IsInSet(nDisplayIds, ID_COUNT(nDisplayIds), copy.nDisplayMode))
        CheckDlgButton(hDlg, copy.nDisplayMode, BST_CHECKED);

    for (int i = 0; i < app.nPresetCount; i++)
        SendDlgItemMessage(hDlg, IDC_SETUP_PRESETS, CB_ADDSTRING, 0, (LPARAM)copy.szPresets[i]);
    SendDlgItemMessage(hDlg, IDC_SETUP_PRESETS, CB_SELECTSTRING, (WPARAM)-1,
                       (LPARAM)copy.szPresets[0]);
    CenterDialog(hDlg, 0);
}

static void OnPresetsNotify(HWND hDlg, WORD nCode) {
    switch (nCode) {
    case CBN_SETFOCUS:
    case CBN_SELCHANGE: {
        // With no selection a typed preset replaces the first one.
        LRESULT lSel = SendDlgItemMessage(hDlg, IDC_SETUP_PRESETS, CB_GETCURSEL, 0, 0);
        app.nPresetIndex = lSel >= 0 && lSel < PRESET_COUNT ? static_cast<int16_t>(lSel) : 0;
        break;
    }
    case CBN_KILLFOCUS:
    case CBN_DROPDOWN:
        NormalizePreset(hDlg);
        break;
    }
}

// The message is taken as it stands when the edit loses the focus; the edit then shows
// exactly what was taken.
static void OnAlarmMsgNotify(HWND hDlg, WORD nCode) {
    if (nCode != EN_KILLFOCUS)
        return;
    GetDlgItemText(hDlg, IDC_SETUP_ALARMMSG, app.SetupCopy.szAlarmMsg, ALARM_MSG_SIZE);
    SendDlgItemMessage(hDlg, IDC_SETUP_ALARMMSG, EM_LIMITTEXT, ALARM_MSG_SIZE, 0);
    SetDlgItemText(hDlg, IDC_SETUP_ALARMMSG, app.SetupCopy.szAlarmMsg);
}

static void OnRunModeBox(HWND hDlg, int nMode) {
    app.SetupCopy.nRunMode = static_cast<int16_t>(nMode);
    CheckOneOf(hDlg, nRunModeIds, ID_COUNT(nRunModeIds), nMode);
    SetRunModeFields(nMode);
}

static void OnDisplayBox(HWND hDlg, int nMode) {
    app.SetupCopy.nDisplayMode = static_cast<int16_t>(nMode);
    CheckOneOf(hDlg, nDisplayIds, ID_COUNT(nDisplayIds), nMode);
}

static void OnVerboseBox(HWND hDlg) {
    BOOL bChecked = IsDlgButtonChecked(hDlg, IDC_SETUP_VERBOSE) != BST_UNCHECKED;
    CheckDlgButton(hDlg, IDC_SETUP_VERBOSE, bChecked ? BST_UNCHECKED : BST_CHECKED);
    app.SetupCopy.nVerbose = bChecked ? 0 : 1;
}

static void OnTest() {
    app.bAlarmSounding = 1;
    PlayAlarm(app.SetupCopy.nAlarmType);
    app.bAlarmSounding = 0;
}

static void OnOK(HWND hDlg) {
    ApplySetupCopy();
    SendMessage(app.hwndPresets, CB_SETCURSEL, 0, 0);
    ApplyRunModeLayout(app.nRunMode);
    PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
}

// Save applies the choices as OK does, but keeps the dialog open; a changed run mode gets
// its layout at once, so the main window always shows the mode in effect.
static void OnSave(HWND hDlg) {
    int16_t nOldMode = app.nRunMode;
    ApplySetupCopy();
    if (app.nRunMode != nOldMode)
        ApplyRunModeLayout(app.nRunMode);
    SaveSettings(hDlg);
}

// Ending the dialog also undoes what a run-mode click changed in AppState, so direction
// and captions again match the run mode in effect.
static void OnCancel(HWND hDlg) {
    SetRunModeFields(app.nRunMode);
    EndDialog(hDlg, 0);
}

static void OnSetupCommand(HWND hDlg, WPARAM wParam, LPARAM lParam) {
    int nId = static_cast<int>(wParam);
    WORD nCode = HIWORD(lParam);
    if (nId == IDC_SETUP_PRESETS) {
        OnPresetsNotify(hDlg, nCode);
    } else if (nId == IDC_SETUP_ALARMMSG) {
        OnAlarmMsgNotify(hDlg, nCode);
    } else if (IsInSet(nRunModeIds, ID_COUNT(nRunModeIds), nId)) {
        OnRunModeBox(hDlg, nId);
    } else if (IsInSet(nDisplayIds, ID_COUNT(nDisplayIds), nId)) {
        OnDisplayBox(hDlg, nId);
    } else if (IsInSet(nAlarmIds, ID_COUNT(nAlarmIds), nId)) {
        app.SetupCopy.nAlarmType = static_cast<int16_t>(nId);
    } else {
        switch (nId) {
        case IDC_SETUP_VERBOSE:
            OnVerboseBox(hDlg);
            break;
        case IDC_SETUP_TEST:
            OnTest();
            break;
        case IDC_SETUP_OK:
            OnOK(hDlg);
            break;
        case IDC_SETUP_SAVE:
            OnSave(hDlg);
            break;
        case IDC_SETUP_CANCEL:
            PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
            break;
        case IDCANCEL:
            OnCancel(hDlg);
            break;
        }
    }
}

BOOL SETUPMSGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitSetupDialog(hDlg);
        return TRUE;
    case WM_COMMAND:
        OnSetupCommand(hDlg, wParam, lParam);
        return TRUE;
    case WM_CLOSE:
        PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    return FALSE;
}
