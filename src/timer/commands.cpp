// Commands of the main window: Start / Split, Stop, Reset, Tab and Enter, and the menu.
#include "timer/wndproc.h"

#include "babout.h"
#include "shell/shell.h"
#include "timer/appstate.h"
#include "timer/timetext.h"

#include <algorithm>
#include <cstring>

// The 99 in this text is written by hand and must be changed together with MAX_SPLITS. Both a
// Split press and the final split of Stop can show it.
static const char szMaxSplits[] =
    "Maximum Number of Split Times Exceeded\n\n99 Split Times May Be Recorded";
static const char szStillRunningSave[] = "Timer Is Still Running!\nStop Timer and Then Save";

static int Box(const char* szText, UINT nFlags) {
    return MessageBox(app.hWndMain, szText, "Vexil", nFlags);
}

// Cuts src to size - 1 characters and terminates it in every case. The size must be at least 1,
// since size - 1 wraps round for 0, and the two buffers must not overlap because of memcpy.
static void CopyText(char* dest, size_t size, const char* src) {
    size_t nLength = std::min(std::strlen(src), size - 1);
    std::memcpy(dest, src, nLength);
    dest[nLength] = '\0';
}

void SetWindowTextOf(HWND hwnd, const char* text) {
    SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)text);
}

// The item is found by its position, 2 counted from 0 on the menu bar, so moving the menus about
// means changing this number. The bar is drawn again because Windows does not repaint it after a
// change.
static void SetSaveItem(UINT nState) {
    ModifyMenu(GetMenu(app.hWndMain), 2, MF_BYPOSITION | MF_STRING | nState, IDM_SAVE, "&Save");
    DrawMenuBar(app.hWndMain);
}

// Records the running time with the time of day it was read at.
static void RecordSplit(const char* szClock) {
    // The new entry's index. There is no bounds check here: both callers first make sure that
    // nSplitCount is below MAX_SPLITS.
    int n = app.nSplitCount;
    CopyText(app.szSplitTimes[n], sizeof app.szSplitTimes[n], app.szTimeText);
    CopyText(app.szSplitClocks[n], sizeof app.szSplitClocks[n], szClock);
    SendMessage(app.hwndSplitList, LB_ADDSTRING, 0, (LPARAM)app.szSplitTimes[n]);
    SendMessage(app.hwndSplitList, LB_SETTOPINDEX, static_cast<WPARAM>(n), 0);
    // Raised only once both texts are in place, as entries below the count are taken as valid.
    app.nSplitCount++;
    SetSaveItem(MF_ENABLED);
}

static void EndRunCaption() {
    app.bRunning = 0;
    app.nCaptionPhase = 0;
    FlashWindow(app.hWndMain, FALSE);
    std::strcpy(app.szTitle, "Vexil");
    SetWindowTextOf(app.hWndMain, app.szTitle);
}

// The copy is unbounded and szStartCaption holds 10 bytes, so a caption may have 9 characters at
// most.
static void SetStartCaption(const char* szCaption) {
    std::strcpy(app.szStartCaption, szCaption);
    SetWindowTextOf(app.hwndStart, app.szStartCaption);
}

// The length of a countdown comes from the text on display, not from nSetMins and nSetSecs, so
// whatever the display was left showing is what runs. Recorded splits are kept: a second stopwatch
// run adds to the list until Reset empties it.
static void StartRun() {
    SendMessage(app.hwndTimeText, WM_GETTEXT, sizeof app.szTimeText, (LPARAM)app.szTimeText);
    app.bRunning = 1;
    app.tStart = GetCalendarTime();
    int32_t fields[2];
    ParseTimeFields(app.szTimeText, fields, 2);
    app.lMins = fields[0];
    app.lSecs = fields[1];

    if (app.nRunMode == MODE_STOPWATCH) {
        app.nCountDir = -1;
        // Drops the fields just parsed from the display, so a stopwatch counts from zero even
        // after a Stop.
        app.lTotalSecs = app.lSecs = app.lMins = app.lHours = 0;
        SetStartCaption("Split");
        std::strcpy(app.szTimeText, "0:00:00");
    } else if (app.nRunMode == MODE_CLOCK) {
        SendMessage(app.hwndAlarmTime, WM_GETTEXT, sizeof app.szAlarmTime, (LPARAM)app.szAlarmTime);
        ComputeClockDistance();
    }
    BorrowNormalize();

    if (app.nRunMode == MODE_CLOCK) {
        ComputeRealClockDistance(app.tStart);
        // For example, 1 hour, 30 minutes and 15 seconds give 3600 + 1800 + 15 = 5415.
        app.lTotalSecs = app.lHours * 3600 + app.lMins * 60 + app.lSecs;
        ComposeHourMinSec(app.szTimeText, sizeof app.szTimeText, app.lHours, app.lMins, app.lSecs);
        SetWindowTextOf(app.hwndTimeText, app.szTimeText);
    } else {
        // Outside clock mode the minutes are not split into hours: 90 minutes and 0 seconds give a
        // total of 5400.
        app.lHours = 0;
        app.lTotalSecs = app.lMins * 60 + app.lSecs;
    }

    // A stopwatch is exempt because it starts at zero. For the other modes the running flag set
    // above is taken back.
    if (app.lHours == 0 && app.lMins <= 0 && app.lSecs <= 0 && app.nRunMode != MODE_STOPWATCH) {
        app.bRunning = 0;
        MessageBox(app.hWndMain, "No Time is Set!", nullptr, MB_OK | MB_ICONSTOP);
    }
}

// One button with three outcomes: it starts a stopped timer, records a split in a running
// stopwatch, and leaves a running countdown or clock alarm as it is.
static void OnStartSplit() {
    if (!app.bRunning) {
        StartRun();
    } else if (app.nRunMode == MODE_STOPWATCH) {
        // With 99 records the next index would be 99, one past the last entry, 98.
        if (app.nSplitCount >= MAX_SPLITS) {
            Box(szMaxSplits, MB_OK | MB_ICONSTOP);
            return;
        }
        RecordSplit(app.szClockNow);
    }
    if (app.nDisplayMode == DISPLAY_MINIMIZE_ON_START)
        ShowWindow(app.hWndMain, SW_MINIMIZE);
}

static void OnStop() {
    if (!app.bRunning) {
        Box("Timer is NOT Running", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
        return;
    }
    // The final split is the moment of Stop, not the moment its box is closed.
    char szStopClock[sizeof app.szClockNow];
    CopyText(szStopClock, sizeof szStopClock, app.szClockNow);
    // Comes before the box, which goes on dispatching messages, timer ticks included, until it is
    // closed.
    EndRunCaption();
    if (app.nVerbose == 1)
        Box("Timer Stopped", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    // Stop adds a record of its own, so a run without any Split press still leaves one. When the
    // list is already full, the final split is not recorded.
    if (app.nRunMode == MODE_STOPWATCH) {
        SetStartCaption("Start");
        if (app.nSplitCount >= MAX_SPLITS)
            Box(szMaxSplits, MB_OK | MB_ICONSTOP);
        else
            RecordSplit(szStopClock);
    }
}

// List box, Save item and count are reset together so that they agree. The old texts stay in the
// arrays, but a count of 0 makes them invalid. The zero time only goes into szTimeText; OnReset
// puts it on display.
static void ResetStopwatch() {
    SetStartCaption("Start");
    SendMessage(app.hwndSplitList, LB_RESETCONTENT, 0, 0);
    SetSaveItem(MF_GRAYED);
    app.nSplitCount = 0;
    app.szStartClock[0] = '\0';
    app.lTotalSecs = app.lSecs = app.lMins = app.lHours = 0;
    ComposeHourMinSec(app.szTimeText, sizeof app.szTimeText, 0, 0, 0);
}

// Outside stopwatch mode, Reset during a run ends it and shows the time held in lHours, lMins and
// lSecs. A Reset while stopped goes back to the entry in nSetHrs, nSetMins and nSetSecs.
static void OnReset() {
    if (app.bRunning) {
        // Cancel returns before anything has changed, so the run goes on. Without verbose mode no
        // question is asked.
        if (app.nVerbose == 1 &&
            Box("Reset Timer?", MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL) != IDOK)
            return;
        EndRunCaption();
        if (app.nRunMode == MODE_STOPWATCH)
            ResetStopwatch();
        else
            ComposeRunTime(app.szTimeText, sizeof app.szTimeText, app.nRunMode, app.lHours,
                           app.lMins, app.lSecs);
        SetWindowTextOf(app.hwndTimeText, app.szTimeText);
        return;
    }
    if (app.nRunMode == MODE_STOPWATCH)
        ResetStopwatch();
    else
        ComposeRunTime(app.szTimeText, sizeof app.szTimeText, app.nRunMode, app.nSetHrs,
                       app.nSetMins, app.nSetSecs);
    SetWindowTextOf(app.hwndTimeText, app.szTimeText);
    app.szStartClock[0] = '\0';
}

// The control after hwndFrom in the Tab order of the face.
static HWND NextField(HWND hwndFrom) {
    switch (GetDlgCtrlID(hwndFrom)) {
    case ID_STOP:
        return app.hwndReset;
    case ID_RESET:
        // The mode decides the way from Reset to Start: directly for a stopwatch, through the
        // alarm time for a clock alarm, and through presets, minutes and seconds for a countdown.
        if (app.nRunMode == MODE_STOPWATCH)
            return app.hwndStart;
        if (app.nRunMode == MODE_CLOCK)
            return app.hwndAlarmTime;
        return app.hwndPresets;
    case ID_START:
        return app.hwndCancel;
    case ID_MINEDIT:
        return app.hwndSecEdit;
    case ID_SECEDIT:
        return app.hwndStart;
    case ID_PRESETS:
        return app.hwndMinEdit;
    case ID_ALARMTIME:
        return app.hwndStart;
    }
    // Also reached when no control has the focus.
    return app.hwndPresets;
}

static void OnNextField() {
    app.hwndFocus = GetFocus();
    // From a hidden presets list, Start is three steps away: minutes, seconds, Start. The limit of
    // 8 matters when nothing is visible, as with a hidden main window, where the loop would
    // otherwise not end.
    HWND hwndNext = NextField(app.hwndFocus);
    // A control the mode hides is passed over; the table ends at Start, always shown.
    for (int nStep = 0; nStep < 8 && !IsWindowVisible(hwndNext); nStep++)
        hwndNext = NextField(hwndNext);
    SetFocus(hwndNext);
}

// Enter acts as a press of the focused button. SendMessage returns only after the command is done,
// so the focus moves afterwards, and pressing Enter repeatedly leads from Stop to Reset to Start.
static void OnEnter() {
    app.hwndFocus = GetFocus();
    switch (GetDlgCtrlID(app.hwndFocus)) {
    case ID_STOP:
        SendMessage(app.hWndMain, WM_COMMAND, ID_STOP, 0);
        SetFocus(app.hwndReset);
        break;
    case ID_RESET:
        SendMessage(app.hWndMain, WM_COMMAND, ID_RESET, 0);
        SetFocus(app.hwndStart);
        break;
    case ID_START:
        SendMessage(app.hWndMain, WM_COMMAND, ID_START, 0);
        // In a stopwatch the next Enter is then a split; in the other modes it is a Stop.
        SetFocus(app.nRunMode == MODE_STOPWATCH ? app.hwndStart : app.hwndCancel);
        break;
    case ID_PRESETS:
        // An open list closes first; its arrows have already chosen the preset shown.
        SendMessage(app.hwndPresets, CB_SHOWDROPDOWN, FALSE, 0);
        SendMessage(app.hWndMain, WM_COMMAND, ID_START, 0);
        break;
    default:
        // The focus is still in the edit here, which lets ReadFocusedEntry pick up the typed text
        // before the run starts.
        SendMessage(app.hWndMain, WM_COMMAND, ID_START, 0);
        break;
    }
}

static void OnSave() {
    if (app.nSplitCount <= 0)
        return;
    if (app.bRunning)
        Box(szStillRunningSave, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    else
        OpenSplitTimesDialog();
    SetFocus(app.hwndStart);
}

static void OnSplitList(LPARAM lParam) {
    // The notification code is in the high word of lParam, so selecting a line does nothing here.
    if (HIWORD(lParam) != LBN_DBLCLK)
        return;
    if (app.bRunning)
        Box(szStillRunningSave, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    else
        OpenSplitTimesDialog();
}

static void OnAbout() {
    if (app.bRunning) {
        Box("Timer Is Still Running!\nCancel Timer and Then Open About",
            MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        return;
    }
    FARPROC lpfnAbout = MakeProcInstance((FARPROC)ABOUTMSGPROC, app.hInst);
    DialogBox(app.hInst, MAKEINTRESOURCE(IDD_ABOUT), app.hWndMain, lpfnAbout);
    // The dialog is modal and calls the instance until DialogBox returns, so it may not be freed
    // earlier.
    FreeProcInstance(lpfnAbout);
}

static void OnClose() {
    if (app.bRunning) {
        Box("Timer Is Still Running!\n\nCancel Timer and Then Exit",
            MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        return;
    }
    if (Box("Exit Vexil?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) == IDYES) {
        KillTimer(app.hWndMain, ID_TICKTIMER);
        PostQuitMessage(0);
    }
}

static void OnSetup() {
    // OnStop and OnReset choose their work by nRunMode, so the mode must not change between the
    // start and the end of a run.
    if (app.bRunning)
        Box("Timer Is Still Running!\nCancel Timer and Then Run Setup",
            MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    else
        OpenSetupDialog();
    SetFocus(app.hwndStart);
}

// Returns true for a command it knows, even one that was refused, and false for other ids, such as
// the entry controls that DoEntryNotification takes.
bool DoCommand(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case ID_START:
        // Typed text must be committed first, since StartRun reads the display: a 5 typed into the
        // minutes edit reaches it through ReadMinutes and ShowEntry. Refused text leaves the timer
        // as it was.
        if (ReadFocusedEntry())
            OnStartSplit();
        return true;
    case ID_STOP:
        OnStop();
        return true;
    case ID_RESET:
        OnReset();
        return true;
    case IDM_NEXTFIELD:
        OnNextField();
        return true;
    case IDM_ENTER:
        OnEnter();
        return true;
    case IDM_SAVE:
        OnSave();
        return true;
    case ID_SPLITLIST:
        OnSplitList(lParam);
        return true;
    case IDM_ABOUT:
        OnAbout();
        return true;
    case IDM_HELP:
        WinHelp(app.hWndMain, "VEXIL.HLP", HELP_INDEX, 0);
        return true;
    case IDM_CLOSE:
        OnClose();
        return true;
    case IDM_SETUP:
        OnSetup();
        return true;
    }
    return false;
}
