// The three faces of the main window: which controls show, the mode's starting time, the
// menu bar and the captions.
#include "shell/shell.h"

#include "timer/appstate.h"
#include "timer/timetext.h"

#include <cstring>

// Each layout function puts the main window into one mode: it stores the captions and the starting
// time in `app`, shows or hides controls, then sends the stored text to them. Storing has to come
// first, because ShowTimeText and ShowCaptions only copy what `app` holds. Each switch also
// empties the split list, and the menu gains its Save item for the stopwatch and loses it for the
// other modes.
static void SetModeCaptions(const char* szSet, const char* szCancel) {
    std::strcpy(app.szSetCaption, szSet);
    std::strcpy(app.szCancelCaption, szCancel);
}

// lTotalSecs and the starting value; the time entry follows the starting value.
static void SetTimerValues(int32_t lTotal, int32_t lHrs, int32_t lMns, int32_t lScs) {
    // The total is taken as given, not worked out from the parts: the clock layout passes 0 with
    // 12 hours.
    app.lTotalSecs = lTotal;
    app.lSecs = lScs;
    app.lMins = lMns;
    app.lHours = lHrs;
    app.nSetSecs = static_cast<int16_t>(app.lSecs);
    app.nSetMins = static_cast<int16_t>(app.lMins);
    app.nSetHrs = static_cast<int16_t>(app.lHours);
}

static void ShowTimeText() {
    SendMessage(app.hwndTimeText, WM_SETTEXT, 0, (LPARAM)app.szTimeText);
}

static void RemoveSaveItem() {
    HMENU hMenu = GetMenu(app.hWndMain);
    // More than four items means Save is present at position 2; without the test, a repeated call
    // would delete whichever item had moved into that place.
    if (static_cast<unsigned>(GetMenuItemCount(hMenu)) > 4) {
        DeleteMenu(hMenu, 2, MF_BYPOSITION);
        DrawMenuBar(app.hWndMain);
    }
}

static void InsertSaveItem() {
    HMENU hMenu = GetMenu(app.hWndMain);
    // A failed count of -1 becomes a huge unsigned value, so nothing is inserted then; the test
    // also prevents a second Save item.
    if (static_cast<unsigned>(GetMenuItemCount(hMenu)) <= 4) {
        InsertMenu(hMenu, 2, MF_BYPOSITION | MF_GRAYED | MF_STRING, IDM_SAVE, "&Save");
        DrawMenuBar(app.hWndMain);
    }
}

static void RefillPresets() {
    SendMessage(app.hwndPresets, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < app.nPresetCount; i++)
        SendMessage(app.hwndPresets, CB_ADDSTRING, 0, (LPARAM)app.szPresets[i]);
    // The -1 starts the search at the top of the list, for an entry that begins with the first
    // preset's text.
    SendMessage(app.hwndPresets, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)app.szPresets[0]);
}

static void ShowCaptions() {
    SendMessage(app.hwndSetFrame, WM_SETTEXT, 0, (LPARAM)app.szSetCaption);
    SendMessage(app.hwndStart, WM_SETTEXT, 0, (LPARAM)app.szStartCaption);
    SendMessage(app.hwndCancel, WM_SETTEXT, 0, (LPARAM)app.szCancelCaption);
}

// Repaints the upper part of the Set group box, where the mode's labels and lines are.
static void RepaintSetArea() {
    RECT rc;
    // Dialog units turned into pixels, multiplying before the integer division to keep precision:
    // bases of 8 and 16 give the area from (136, 4) to (240, 60).
    rc.left = app.nBaseX * 68 / 4;
    rc.top = app.nBaseY * 2 / 8;
    rc.right = app.nBaseX * 120 / 4;
    rc.bottom = app.nBaseY * 30 / 8;
    InvalidateRect(app.hWndMain, &rc, TRUE);
    UpdateWindow(app.hWndMain);
}

static void ShowCountdownEntry(int nShow) {
    ShowWindow(app.hwndPresets, nShow);
    ShowWindow(app.hwndSecScroll, nShow);
    ShowWindow(app.hwndSecEdit, nShow);
    ShowWindow(app.hwndColon, nShow);
    ShowWindow(app.hwndMinEdit, nShow);
    ShowWindow(app.hwndMinScroll, nShow);
}

void SetCountdownLayout() {
    SetModeCaptions("Set", "Cancel");
    ShowCountdownEntry(SW_SHOW);
    ShowWindow(app.hwndSetFrame, SW_SHOW);
    ShowWindow(app.hwndAlarmTime, SW_HIDE);
    ShowWindow(app.hwndSplitList, SW_HIDE);
    SetTimerValues(60, 0, 1, 0);
    ComposeMinSec(app.szTimeText, sizeof app.szTimeText, app.lMins, app.lSecs);
    ShowTimeText();
    SendMessage(app.hwndSplitList, LB_RESETCONTENT, 0, 0);
    RemoveSaveItem();
    RefillPresets();
    ShowCaptions();
    RepaintSetArea();
}

void SetClockLayout() {
    SetModeCaptions("Set", "Cancel");
    ShowCountdownEntry(SW_HIDE);
    ShowWindow(app.hwndAlarmTime, SW_SHOW);
    ShowWindow(app.hwndSetFrame, SW_SHOW);
    ShowWindow(app.hwndSplitList, SW_HIDE);
    SetTimerValues(0, 12, 0, 0);
    ComposeHourMinSec(app.szTimeText, sizeof app.szTimeText, app.lHours, app.lMins, app.lSecs);
    ShowTimeText();
    SendMessage(app.hwndSplitList, LB_RESETCONTENT, 0, 0);
    RemoveSaveItem();
    ShowCaptions();
    RepaintSetArea();
}

void SetStopwatchLayout() {
    SetModeCaptions("Split", "Stop");
    ShowCountdownEntry(SW_HIDE);
    ShowWindow(app.hwndAlarmTime, SW_HIDE);
    ShowWindow(app.hwndSplitList, SW_SHOW);
    // Goes back to zero along with the list, which is emptied below.
    app.nSplitCount = 0;
    SetTimerValues(0, 0, 0, 0);
    ComposeHourMinSec(app.szTimeText, sizeof app.szTimeText, app.lHours, app.lMins, app.lSecs);
    ShowTimeText();
    SendMessage(app.hwndSplitList, LB_RESETCONTENT, 0, 0);
    InsertSaveItem();
    ShowCaptions();
    RepaintSetArea();
}
