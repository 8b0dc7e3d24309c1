// The About box and the routine that centres dialogs over the main window.
#include "shell/shell.h"

#include "babout.h"
#include "timer/appstate.h"

// Centring is done in screen coordinates, from the midpoint of the main window's client area less
// half the dialog's size: a dialog 200 wide around x = 400 starts at 300. The About box centres
// itself before it is shown, and its closing runs through WM_COMMAND.
BOOL CenterDialog(HWND hDlg, int nOffset) {
    RECT rcDlg;
    GetWindowRect(hDlg, &rcDlg);
    int w = rcDlg.right - rcDlg.left;
    int h = rcDlg.bottom - rcDlg.top;

    RECT rcMain;
    GetClientRect(app.hWndMain, &rcMain);
    POINT pt;
    pt.x = (rcMain.right - rcMain.left) / 2;
    pt.y = (rcMain.bottom - rcMain.top) / 2;
    ClientToScreen(app.hWndMain, &pt);

    int x = pt.x - w / 2;
    int y = pt.y - h / 2;
    // A positive offset moves the dialog down from the centre.
    if (nOffset != 0)
        y += nOffset;
    return MoveWindow(hDlg, x, y, w, h, FALSE);
}

BOOL ABOUTMSGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SendMessage(GetDlgItem(hDlg, IDC_ABOUT_TITLE), WM_SETFONT, (WPARAM)app.hFontTitle, 0);
        return CenterDialog(hDlg, 0);
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL)
            EndDialog(hDlg, 1);
        return TRUE;
    case WM_CLOSE:
        return PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    }
    return FALSE;
}
