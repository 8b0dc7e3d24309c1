// The Split Times dialog: lists the recorded splits; Save runs the Save Split Times dialog,
// Copy puts the report on the clipboard, Print prints the list.
#include "splits/splits.h"

#include "lsttimes.h"
#include "savesplt.h"
#include "shell/shell.h"
#include "splits/print.h"

#include <stdio.h>

// The list line of split i: "0:00:12   at    14:02:22".
static void ComposeSplitItem(int i, LPSTR szItem, int nSize) {
    snprintf(szItem, nSize, "%s   at    %s", app.szSplitTimes[i], app.szSplitClocks[i]);
}

static void InitSplitTimes(HWND hDlg) {
    SendDlgItemMessage(hDlg, IDC_LST_TITLE, WM_SETFONT, (WPARAM)app.hFontTitle, 0);
    EnableWindow(GetDlgItem(hDlg, IDC_LST_SAVE), TRUE);
    EnableWindow(GetDlgItem(hDlg, IDC_LST_PRINT), TRUE);
    int nCount = app.nSplitCount < MAX_SPLITS ? app.nSplitCount : MAX_SPLITS;
    for (int i = 0; i < nCount; i++) {
        char szItem[TIME_TEXT_SIZE + CLOCK_TEXT_SIZE + 16];
        ComposeSplitItem(i, szItem, sizeof szItem);
        SendDlgItemMessage(hDlg, IDC_LST_LIST, LB_ADDSTRING, 0, (LPARAM)szItem);
    }
    CenterDialog(hDlg, 0);
}

// Runs the Save Split Times dialog, owned by the main window; this dialog closes after it.
static void RunSaveDialog(HWND hDlg) {
    FARPROC lpfnSave = MakeProcInstance((FARPROC)SAVESPLITTIMEMSGPROC, app.hInst);
    DialogBox(app.hInst, MAKEINTRESOURCE(IDD_SAVESPLT), app.hWndMain, lpfnSave);
    FreeProcInstance(lpfnSave);
    PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
}

BOOL LSTTIMESMSGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitSplitTimes(hDlg);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
        case IDCANCEL:
        case IDC_LST_CLOSE:
            EndDialog(hDlg, 1);
            break;
        case IDC_LST_SAVE:
            RunSaveDialog(hDlg);
            break;
        case IDC_LST_COPY:
            CopySplitsToClipboard(hDlg);
            break;
        case IDC_LST_PRINT:
            PrintSplitTimes(hDlg);
            break;
        }
        return TRUE;
    case WM_CLOSE:
        PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    return FALSE;
}
