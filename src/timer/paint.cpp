// Painting of the main window: the labels of the run mode and, in countdown mode, the lines
// that frame the minutes-and-seconds entry. The paint also keeps the dialog base units.
#include "timer/wndproc.h"

#include "timer/appstate.h"
#include "timer/timetext.h"

static int16_t UnitX(int x) {
    return static_cast<int16_t>(static_cast<int16_t>(x * app.nBaseX) / 4);
}
static int16_t UnitY(int y) {
    return static_cast<int16_t>(static_cast<int16_t>(y * app.nBaseY) / 8);
}

static void Label(HDC hdc, int x, int y, const char* text, int count) {
    TextOut(hdc, UnitX(x), UnitY(y), text, count);
}

static void Line(HDC hdc, int x1, int y, int x2) {
    MoveTo(hdc, UnitX(x1), UnitY(y));
    LineTo(hdc, UnitX(x2), UnitY(y));
}

void DoPaint(HWND hWnd) {
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hWnd, &ps);
    SetBkMode(hdc, TRANSPARENT);
    LONG lUnits = GetDialogBaseUnits();
    app.nBaseX = static_cast<int16_t>(LOWORD(lUnits));
    app.nBaseY = static_cast<int16_t>(HIWORD(lUnits));

    switch (app.nRunMode) {
    case MODE_COUNTDOWN:
        Label(hdc, 18, 28, "Remaining", 9);
        Label(hdc, 74, 28, "Preset", 6);
        ComposeDecimal(app.szMinText, sizeof app.szMinText, app.nSetMins);
        SendMessage(app.hwndMinEdit, WM_SETTEXT, 0, (LPARAM)app.szMinText);
        SelectObject(hdc, app.hPenFrame);
        Line(hdc, 80, 14, 112);
        Line(hdc, 80, 24, 112);
        break;
    case MODE_CLOCK:
        Label(hdc, 18, 28, "Remaining", 9);
        Label(hdc, 78, 15, "Time of Day", 11);
        break;
    case MODE_STOPWATCH:
        Label(hdc, 18, 28, "Elapsed", 7);
        break;
    }
    EndPaint(hWnd, &ps);
}
