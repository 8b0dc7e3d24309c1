// Printing the split list of the Split Times dialog on the printer that WIN.INI names,
// with a modeless abort dialog and an abort procedure that keeps messages flowing, so the
// timer goes on and Cancel can be pressed while the pages are sent.
#include "splits/print.h"

#include "timer/appstate.h"

#include <stdio.h>
#include <string.h>

// The Split Times dialog's list of splits, one printed line per item.
#define IDC_PRINT_LIST 301
#define PRINT_ITEM_SIZE 128
#define PRINT_LINE_SIZE 160

// The current date as 8 characters: MM/DD/YY.
static void ComposePrintDate(LPSTR szDate, int nSize) {
    CALENDARDATE date;
    GetLocalDate(&date);
    snprintf(szDate, nSize, "%02d/%02d/%02d", date.month % 100, date.day % 100, date.year % 100);
}

// Skips the blanks after a comma of the Device entry.
static LPSTR SkipBlanks(LPSTR lpsz) {
    while (*lpsz == ' ') {
        lpsz = AnsiNext(lpsz);
    }
    return lpsz;
}

HDC GetPrinterDC() {
    char szPrinter[80];
    if (GetProfileString("windows", "Device", "", szPrinter, sizeof szPrinter) == 0) {
        return NULL;
    }
    // "device,driver,port": the commas become NULs; blanks after a comma are skipped.
    LPSTR szDevice = szPrinter;
    LPSTR szDriver = NULL;
    LPSTR szOutput = NULL;
    LPSTR lpsz = szPrinter;
    while (*lpsz && !szOutput) {
        if (*lpsz != ',') {
            lpsz = AnsiNext(lpsz);
            continue;
        }
        *lpsz = '\0';
        lpsz = SkipBlanks(lpsz + 1);
        if (!szDriver) {
            szDriver = lpsz;
        } else {
            szOutput = lpsz;
        }
    }
    return CreateDC(szDriver, szDevice, szOutput, NULL);
}

BOOL ABORTPROC(HDC hdcPrn, int nCode) {
    MSG msg;
    while (!app.bUserAbort && PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (!app.hDlgPrint || !IsDialogMessage(app.hDlgPrint, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return !app.bUserAbort;
}

BOOL ABORTDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(hDlg, IDCANCEL));
        return TRUE;
    case WM_COMMAND:
        app.bUserAbort = TRUE;
        return TRUE;
    }
    return FALSE;
}

static void PrintError(HWND hDlg, LPCSTR szText) {
    MessageBox(hDlg, szText, NULL, MB_ICONSTOP);
}

// Draws the heading of the first page on lines 1, 2, 3 and 5.
static void PrintHeading(HDC hdc, int nLineHeight) {
    char szDate[12];
    char szLine[PRINT_LINE_SIZE];
    ComposePrintDate(szDate, sizeof szDate);
    snprintf(szLine, sizeof szLine, "     Vexil Vers. 0.9   %s", szDate);
    TextOut(hdc, 0, 1 * nLineHeight, szLine, lstrlen(szLine));
    lstrcpy(szLine, "\tSplit Time\tClock Time");
    TabbedTextOut(hdc, 0, 2 * nLineHeight, szLine, lstrlen(szLine), 0, NULL, 0);
    lstrcpy(szLine, "   ----------------\t----------");
    TabbedTextOut(hdc, 0, 3 * nLineHeight, szLine, lstrlen(szLine), 0, NULL, 0);
    snprintf(szLine, sizeof szLine, "\tStart  \tat\t%s", app.szStartClock);
    TabbedTextOut(hdc, 0, 5 * nLineHeight, szLine, lstrlen(szLine), 0, NULL, 0);
}

// Draws one line per item of the list, from line 6 of the first page and line 1 of each
// later page. Returns the line the next item would take, or -1 when the job ended (a page
// failed or the user cancelled).
static int PrintSplitLines(HDC hdc, HWND hwndList, int nLineHeight, int nLinesPerPage) {
    int nCount = (int)SendMessage(hwndList, LB_GETCOUNT, 0, 0);
    int nLine = 6;
    for (int i = 0; i < nCount; i++) {
        char szItem[PRINT_ITEM_SIZE] = "";
        char szLine[PRINT_LINE_SIZE];
        if (SendMessage(hwndList, LB_GETTEXTLEN, (WPARAM)i, 0) < PRINT_ITEM_SIZE) {
            SendMessage(hwndList, LB_GETTEXT, (WPARAM)i, (LPARAM)szItem);
        }
        snprintf(szLine, sizeof szLine, "   %d\t%s", i, szItem);
        TabbedTextOut(hdc, 0, nLine * nLineHeight, szLine, lstrlen(szLine), 0, NULL, 0);
        if (++nLine > nLinesPerPage) {
            nLine = 1;
            if (Escape(hdc, NEWFRAME, 0, NULL, NULL) < 0 || app.bUserAbort) {
                return -1;
            }
        }
    }
    return nLine;
}

void PrintSplitTimes(HWND hDlg) {
    HCURSOR hCursor = SetCursor(LoadCursor(NULL, IDC_WAIT));
    HDC hdc = GetPrinterDC();
    if (!hdc) {
        SetCursor(hCursor);
        PrintError(hDlg, "ERROR!\nCannot Print Data!");
        return;
    }
    FARPROC lpfnAbortDlg = MakeProcInstance((FARPROC)ABORTDLG, app.hInst);
    FARPROC lpfnAbortProc = MakeProcInstance((FARPROC)ABORTPROC, app.hInst);
    Escape(hdc, SETABORTPROC, 0, (LPCSTR)lpfnAbortProc, NULL);
    if (Escape(hdc, STARTDOC, 4, "PrntFile text", NULL) < 0) {
        SetCursor(hCursor);
        PrintError(hDlg, "Unable to start print job");
        FreeProcInstance(lpfnAbortDlg);
        FreeProcInstance(lpfnAbortProc);
        DeleteDC(hdc);
        return;
    }
    app.bUserAbort = FALSE;
    app.hDlgPrint = CreateDialog(app.hInst, "AbortDlg", hDlg, lpfnAbortDlg);
    if (!app.hDlgPrint) {
        SetCursor(hCursor);
        PrintError(hDlg, "NULL Abort window handle");
        Escape(hdc, ABORTDOC, 0, NULL, NULL);
        FreeProcInstance(lpfnAbortDlg);
        FreeProcInstance(lpfnAbortProc);
        DeleteDC(hdc);
        return;
    }
    ShowWindow(app.hDlgPrint, SW_SHOWNORMAL);
    EnableWindow(hDlg, FALSE);
    SetCursor(hCursor);

    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int nLineHeight = tm.tmHeight + tm.tmExternalLeading;
    int nLinesPerPage = GetDeviceCaps(hdc, VERTRES) / nLineHeight - 1;
    PrintHeading(hdc, nLineHeight);
    int nLine = PrintSplitLines(hdc, GetDlgItem(hDlg, IDC_PRINT_LIST), nLineHeight, nLinesPerPage);

    // The last page goes out unless the list just filled one: no empty sheet at the end.
    // A page that fails or is cancelled here ends the job like one inside the list. A job
    // that ends early without the user's cancel failed (a full disk, say), and says so.
    BOOL bStopped = nLine < 0 || app.bUserAbort;
    if (!bStopped && nLine > 1) {
        bStopped = Escape(hdc, NEWFRAME, 0, NULL, NULL) < 0 || app.bUserAbort;
    }
    if (!bStopped) {
        bStopped = Escape(hdc, ENDDOC, 0, NULL, NULL) < 0;
    }
    BOOL bFailed = bStopped && !app.bUserAbort;

    EnableWindow(hDlg, TRUE);
    DestroyWindow(app.hDlgPrint);
    app.hDlgPrint = HWND();
    FreeProcInstance(lpfnAbortDlg);
    FreeProcInstance(lpfnAbortProc);
    DeleteDC(hdc);
    if (bFailed) {
        PrintError(hDlg, "Unable to finish print job");
    }
}
