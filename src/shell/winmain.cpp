// Start-up: the main window class, the main window with its controls and GDI objects, and
// the message loop with the accelerator table.
#include "shell/shell.h"

#include "settings/settings.h"
#include "timer/appstate.h"
#include "timer/timetext.h"
#include "timer/wndproc.h"

#include <cstring>

// Brings the program up, runs it and shuts it down. WinMain loads the settings, registers the
// window class, fixes the dialog base units, creates the main window and then its controls,
// applies the layout of the run mode and pumps messages until WM_QUIT. The helpers take few
// parameters and read the instance, window handles and texts from the shared app record, so the
// order of steps in WinMain matters: a helper moved ahead of the step that fills its fields would
// work with empty ones.
#define IDS_ERR_REGISTER 1
#define IDS_ERR_CREATE 2

// Dialog-unit conversion with the base units of start-up.
static int nUnitX;
static int nUnitY;
// Multiplies before dividing to keep the fraction: with a base unit of 7, 15 units give 105 / 4 =
// 26 pixels, where 15 * (7 / 4) would give 15. The result is 0 until WinMain has set the base
// units.
static int DlgX(int h) {
    return h * nUnitX / 4;
}
static int DlgY(int v) {
    return v * nUnitY / 8;
}

int RegisterMainClass() {
    WNDCLASS wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = WNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = app.hInst;
    wc.hIcon = LoadIcon(app.hInst, "KetrilIcon");
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    // A system colour stands in for a brush here as its index plus one, since a null brush means
    // no background.
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    wc.lpszMenuName = app.szAppName;
    wc.lpszClassName = app.szAppName;
    return RegisterClass(&wc) ? 0 : -1;
}

void UnregisterMainClass() {
    UnregisterClass(app.szAppName, app.hInst);
}

static void ShowStartupFailure(UINT idString) {
    LoadString(app.hInst, idString, app.szMessage, sizeof app.szMessage);
    // There is no main window to own the box at this stage, and the null caption gives the
    // system's default error title.
    MessageBox(HWND(), app.szMessage, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

static HWND CreateChild(LPCSTR className, LPCSTR text, DWORD style, int id, int x, int y, int w,
                        int h) {
    // Position and size are in dialog units relative to the main window, which must exist already.
    // For a child window the menu argument carries the control id.
    return CreateWindow(className, text, style, DlgX(x), DlgY(y), DlgX(w), DlgY(h), app.hWndMain,
                        HMENU(id), app.hInst, nullptr);
}

static void FillPresets() {
    for (int i = 0; i < app.nPresetCount; i++)
        SendMessage(app.hwndPresets, CB_ADDSTRING, 0, (LPARAM)app.szPresets[i]);
    // The search starts before the first item and matches by prefix. The list is unsorted, so it
    // finds preset 0 at index 0.
    SendMessage(app.hwndPresets, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)app.szPresets[0]);
}

static void CreateChildControls() {
    const DWORD child = WS_CHILD | WS_VISIBLE;
    app.hwndStart = CreateChild("Button", app.szStartCaption, child | BS_DEFPUSHBUTTON, ID_START,
                                18, 60, 45, 45);
    app.hwndReset = CreateChild("Button", "Reset", child | BS_PUSHBUTTON, ID_RESET, 73, 65, 40, 15);
    app.hwndCancel =
        CreateChild("Button", app.szCancelCaption, child | BS_PUSHBUTTON, ID_STOP, 73, 85, 40, 15);
    app.hwndSetFrame =
        CreateChild("Button", app.szSetCaption, child | BS_GROUPBOX, ID_SETFRAME, 68, 2, 55, 50);
    // Disabled edits serve as read-only displays: they take neither focus nor typing, but
    // WM_SETTEXT still changes them.
    const DWORD display = child | WS_DISABLED | WS_BORDER | ES_MULTILINE | ES_CENTER;
    app.hwndClockText = CreateChild("Edit", nullptr, display, ID_CLOCKTEXT, 18, 14, 40, 12);
    app.hwndTimeText = CreateChild("Edit", nullptr, display, ID_TIMETEXT, 18, 36, 40, 12);
    ComposeDecimal(app.szMinText, sizeof app.szMinText, app.nSetMins);
    ComposeMinSec(app.szTimeText, sizeof app.szTimeText, app.nSetMins, 0);
    SendMessage(app.hwndTimeText, WM_SETTEXT, 0, (LPARAM)app.szTimeText);
    app.hwndTimeFrame =
        CreateChild("Button", "Time", child | BS_GROUPBOX, ID_TIMEFRAME, 10, 2, 55, 50);
    app.hwndMinScroll = CreateChild("ScrollBar", nullptr, child | SBS_VERT | SBS_LEFTALIGN,
                                    ID_MINSCROLL, 71, 13, 15, 15);
    app.hwndMinEdit = CreateChild("Edit", nullptr, child | ES_MULTILINE | ES_RIGHT | ES_NOHIDESEL,
                                  ID_MINEDIT, 80, 15, 17, 9);
    SendMessage(app.hwndMinEdit, EM_LIMITTEXT, 4, 0);
    app.hwndColon = CreateChild("Static", " :", child | SS_LEFT, ID_COLON, 96, 15, 5, 9);
    app.hwndSecEdit = CreateChild("Edit", nullptr, child | ES_MULTILINE | ES_LEFT | ES_NOHIDESEL,
                                  ID_SECEDIT, 100, 15, 10, 9);
    SendMessage(app.hwndSecEdit, EM_LIMITTEXT, 2, 0);
    ComposeTwoDigits(app.szSecText, sizeof app.szSecText, app.nSetSecs);
    SendMessage(app.hwndSecEdit, WM_SETTEXT, 0, (LPARAM)app.szSecText);
    app.hwndSecScroll = CreateChild("ScrollBar", nullptr, child | SBS_VERT | SBS_LEFTALIGN,
                                    ID_SECSCROLL, 110, 13, 15, 15);
    app.hwndPresets =
        CreateChild("ComboBox", nullptr, child | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                    ID_PRESETS, 78, 36, 38, 50);
    FillPresets();
    app.hwndAlarmTime = CreateChild("Edit", nullptr, child | WS_BORDER | ES_LEFT | ES_NOHIDESEL,
                                    ID_ALARMTIME, 78, 25, 33, 12);
    // Five characters hold a time such as "12:00". The limit applies to typing, not to WM_SETTEXT.
    SendMessage(app.hwndAlarmTime, EM_LIMITTEXT, 5, 0);
    SendMessage(app.hwndAlarmTime, WM_SETTEXT, 0, (LPARAM)app.szAlarmTime);
    app.hwndSplitList = CreateChild("Listbox", nullptr,
                                    child | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS |
                                        LBS_NOINTEGRALHEIGHT,
                                    ID_SPLITLIST, 76, 14, 39, 34);
}

// Must run before the windows are created, because the title and button captions are read from
// these buffers then.
static void SetStartTexts() {
    std::strcpy(app.szTitle, "Vexil");
    std::strcpy(app.szAlarmTime, "12:00");
    std::strcpy(app.szSecText, "00");
    std::strcpy(app.szStartCaption, "Start");
    std::strcpy(app.szSetCaption, "Set");
    std::strcpy(app.szCancelCaption, "Cancel");
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow) {
    LoadSettings();
    app.hInst = hInstance;
    // A previous instance has already registered the class, so only the first one does it.
    if (!hPrevInstance && RegisterMainClass() == -1) {
        ShowStartupFailure(IDS_ERR_REGISTER);
        return -1;
    }
    SetStartTexts();

    // The low word is the horizontal base unit and the high word the vertical one. DlgX and DlgY
    // need both from the next call on.
    LONG lUnits = GetDialogBaseUnits();
    nUnitX = LOWORD(lUnits);
    nUnitY = HIWORD(lUnits);

    app.hWndMain = CreateWindow(
        app.szAppName, app.szTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
        DlgX(80), DlgY(60), DlgX(134), DlgY(140), HWND(), HMENU(), app.hInst, nullptr);
    if (!app.hWndMain) {
        ShowStartupFailure(IDS_ERR_CREATE);
        return 2;
    }

    app.hFontTitle = CreateFont(nUnitX * 10 / 4, nUnitY * 5 / 8, 0, 0, FW_SEMIBOLD, 0, 0, 0,
                                ANSI_CHARSET, OUT_STROKE_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                                VARIABLE_PITCH | FF_DONTCARE, "HELVETICA");
    app.hPenFrame = CreatePen(PS_INSIDEFRAME, 1, RGB(0, 0, 0));
    CreateChildControls();

    // The layouts follow the creation of the controls. A run mode that is neither clock nor
    // stopwatch falls back to the countdown.
    if (app.nRunMode == MODE_CLOCK)
        SetClockLayout();
    else if (app.nRunMode == MODE_STOPWATCH)
        SetStopwatchLayout();
    else
        SetCountdownLayout();

    // The window was created without WS_VISIBLE, so it first appears here with its layout already
    // chosen.
    ShowWindow(app.hWndMain, nCmdShow);
    SetFocus(app.hwndStart);

    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0)) {
        // A keystroke turned into a command must not be dispatched as well, or it would be handled
        // twice.
        if (!TranslateAccelerator(app.hWndMain, app.hAccel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // A class can't be unregistered while a window of it exists, so this waits for the end of the
    // loop.
    UnregisterMainClass();
    return msg.wParam;
}
