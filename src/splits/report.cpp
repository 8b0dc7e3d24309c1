// The split-time report: the same text as a file and as clipboard text, which differ only
// in the tabs of the dash line and the space after "Start".
#include "splits/splits.h"

#include <stdio.h>
#include <string.h>

// Composes the split report from the start clock and the recorded splits in app, and delivers it
// to a file or the clipboard. BuildSplitReport is the one source of the text, and
// SplitReportBlockSize runs it once to learn how much memory to ask for. Both deliveries compose
// the text on the stack, copy it into a movable block after checking its size, and release that
// block on each failure path. The clipboard route ends differently: on success the block is handed
// over instead of freed.
static const char szTitleLine[] = "Vexil Vers. 0.9\t";
static const char szColumnHeads[] = "\r\n\r\nSplit Time\t\tClock Time\r\n";
static const char szFileDashes[] = "----------\t\t----------\r\n";
static const char szClipDashes[] = "----------\t\t\t----------\r\n";
static const char szFileStart[] = "Start \t\tat\t";
static const char szClipStart[] = "Start\t\tat\t";
static const char szSplitAt[] = " \tat\t";
static const char szLineEnd[] = "\r\n";

// Appends szPiece at *pnLength as far as the buffer holds it, keeping the NUL.
static void AppendPiece(LPSTR szBuffer, int nSize, int* pnLength, LPCSTR szPiece) {
    // One byte stays reserved for the NUL. With nSize 10 and 7 characters in place the room is 2,
    // so a 5-character piece is cut to 2 and the NUL lands at index 9.
    int nRoom = nSize - 1 - *pnLength;
    int nPiece = (int)strlen(szPiece);
    if (nPiece > nRoom)
        nPiece = nRoom > 0 ? nRoom : 0;
    memcpy(szBuffer + *pnLength, szPiece, nPiece);
    *pnLength += nPiece;
    szBuffer[*pnLength] = '\0';
}

static void ComposeTwoDigits(char* pOut, int nValue) {
    // Folds the value into 0 to 99, negatives included: 1994 gives 94, and -5 gives 95. Two
    // characters are written without a NUL, so the caller supplies what follows.
    nValue = (nValue % 100 + 100) % 100;
    pOut[0] = (char)('0' + nValue / 10);
    pOut[1] = (char)('0' + nValue % 10);
}

// Today as MM/DD/YY.
static void ComposeReportDate(char szDate[9]) {
    CALENDARDATE date;
    GetLocalDate(&date);
    ComposeTwoDigits(szDate, date.month);
    szDate[2] = '/';
    ComposeTwoDigits(szDate + 3, date.day);
    szDate[5] = '/';
    ComposeTwoDigits(szDate + 6, date.year);
    szDate[8] = '\0';
}

// Returns the length without the NUL. A report longer than the buffer is cut at its end, still
// terminated, with no sign of it in the result.
int BuildSplitReport(LPSTR szBuffer, int nSize, BOOL bClipboard) {
    if (!szBuffer || nSize <= 0)
        return 0;
    int nLength = 0;
    szBuffer[0] = '\0';
    char szDate[9];
    ComposeReportDate(szDate);

    // With no split recorded the report is the header alone.
    AppendPiece(szBuffer, nSize, &nLength, szTitleLine);
    AppendPiece(szBuffer, nSize, &nLength, szDate);
    AppendPiece(szBuffer, nSize, &nLength, szColumnHeads);
    AppendPiece(szBuffer, nSize, &nLength, bClipboard ? szClipDashes : szFileDashes);
    AppendPiece(szBuffer, nSize, &nLength, bClipboard ? szClipStart : szFileStart);
    AppendPiece(szBuffer, nSize, &nLength, app.szStartClock);
    AppendPiece(szBuffer, nSize, &nLength, szLineEnd);

    // The cap keeps the index below MAX_SPLITS even when the counter has gone beyond it.
    int nCount = app.nSplitCount < MAX_SPLITS ? app.nSplitCount : MAX_SPLITS;
    for (int i = 0; i < nCount; i++) {
        AppendPiece(szBuffer, nSize, &nLength, app.szSplitTimes[i]);
        AppendPiece(szBuffer, nSize, &nLength, szSplitAt);
        AppendPiece(szBuffer, nSize, &nLength, app.szSplitClocks[i]);
        AppendPiece(szBuffer, nSize, &nLength, szLineEnd);
    }
    return nLength;
}

int SplitReportBlockSize() {
    char szText[SPLIT_REPORT_MAX];
    // Measuring the file form also covers the clipboard form: its dash line is one tab longer, but
    // its start line is one space shorter, so the lengths agree. A change to one of those strings
    // must keep this balance. The added 1 is for the NUL.
    int nNeeded = BuildSplitReport(szText, sizeof szText, FALSE) + 1;
    return nNeeded > SPLIT_REPORT_SIZE ? nNeeded : SPLIT_REPORT_SIZE;
}

void ShowOutOfMemory() {
    MessageBox(GetFocus(), "Out of Memory", NULL, MB_SYSTEMMODAL | MB_ICONSTOP);
}

// A box whose text names the file: "Cannot write to %s." and the like.
static void ShowFileBox(HWND hwndOwner, LPCSTR szFormat, LPCSTR szFileName, UINT nFlags) {
    // The longest format leaves 18 characters besides the name, so 32 extra bytes suffice for a
    // name of SAVE_NAME_SIZE; snprintf cuts a longer one.
    char szMsg[32 + SAVE_NAME_SIZE];
    snprintf(szMsg, sizeof szMsg, szFormat, szFileName);
    MessageBox(hwndOwner, szMsg, NULL, nFlags);
}

void WriteSplitFile(HWND hwndOwner, LPCSTR szFileName) {
    int nBlockSize = SplitReportBlockSize();
    HLOCAL hBlock = LocalAlloc(LMEM_MOVEABLE, nBlockSize);
    if (!hBlock) {
        ShowOutOfMemory();
        return;
    }
    char szText[SPLIT_REPORT_MAX];
    BuildSplitReport(szText, sizeof szText, FALSE);

    LPSTR lpBlock = (LPSTR)LocalLock(hBlock);
    if (!lpBlock) {
        ShowOutOfMemory();
        LocalFree(hBlock);
        return;
    }
    // Strictly greater, because the NUL needs a byte too: 100 characters require a block of at
    // least 101.
    LPSTR lpCopied = (int)LocalSize(hBlock) > (int)strlen(szText) ? lstrcpy(lpBlock, szText) : NULL;
    LocalUnlock(hBlock);
    if (!lpCopied) {
        MessageBox(hwndOwner, "Data Copy Error!", NULL, MB_ICONSTOP);
        LocalFree(hBlock);
        return;
    }

    OFSTRUCT of;
    // OF_CREATE empties an existing file, so the report is composed and copied first; a shortage
    // of memory up to here leaves the old file untouched.
    HFILE hFile = OpenFile(szFileName, &of, OF_WRITE | OF_CREATE | OF_PROMPT | OF_CANCEL);
    if (hFile < 0) {
        ShowFileBox(hwndOwner, "Cannot write to %s.", szFileName, MB_ICONEXCLAMATION);
        LocalFree(hBlock);
        return;
    }

    lpBlock = (LPSTR)LocalLock(hBlock);
    if (!lpBlock) {
        MessageBox(hwndOwner, "Cannot Lock Memory Data Segment!", NULL, MB_ICONSTOP);
        _lclose(hFile);
        LocalFree(hBlock);
        return;
    }
    HCURSOR hOldCursor = SetCursor(LoadCursor(NULL, IDC_WAIT));
    UINT nLength = (UINT)strlen(lpBlock);
    UINT nWritten = _lwrite(hFile, lpBlock, nLength);
    // A file that fails to close may not hold what was written: that is a failed write.
    if (_lclose(hFile) != 0)
        nWritten = (UINT)HFILE_ERROR;
    SetCursor(hOldCursor);
    // A short write, as on a full disk, and HFILE_ERROR both differ from nLength, so one
    // comparison catches either.
    BOOL bAllWritten = nWritten == nLength;
    if (!bAllWritten)
        ShowFileBox(hwndOwner, "Error writing to %s.", szFileName, MB_ICONSTOP);
    LocalUnlock(hBlock);
    LocalFree(hBlock);
    if (bAllWritten)
        MessageBox(hwndOwner, "Data Saved!", "Save", MB_ICONINFORMATION);
}

// Fills the caller's block but does not free it; on FALSE the caller still owns it and must
// release it.
BOOL CopySplitText(HWND hwndOwner, HGLOBAL hBlock) {
    char szText[SPLIT_REPORT_MAX];
    BuildSplitReport(szText, sizeof szText, TRUE);

    LPSTR lpBlock = (LPSTR)GlobalLock(hBlock);
    if (!lpBlock) {
        ShowOutOfMemory();
        return FALSE;
    }
    // A block too small for the text is refused rather than overrun.
    LPSTR lpCopied = GlobalSize(hBlock) > strlen(szText) ? lstrcpy(lpBlock, szText) : NULL;
    GlobalUnlock(hBlock);
    if (!lpCopied) {
        MessageBox(hwndOwner, "Data Copy Error!", NULL, MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

void CopySplitsToClipboard(HWND hwndOwner) {
    // The clipboard requires memory allocated as movable.
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, SplitReportBlockSize());
    if (!hBlock) {
        ShowOutOfMemory();
        return;
    }
    // Filling the block before the clipboard is opened means a failure here leaves its present
    // contents alone.
    if (!CopySplitText(hwndOwner, hBlock)) {
        GlobalFree(hBlock);
        return;
    }
    if (!OpenClipboard(hwndOwner)) {
        GlobalFree(hBlock);
        return;
    }
    EmptyClipboard();
    // From here on the block belongs to the clipboard.
    HANDLE hTaken = SetClipboardData(CF_TEXT, hBlock);
    // Closed before a message box appears, so other programs can use the clipboard while the box
    // waits.
    CloseClipboard();
    // A refused block was not taken over by the clipboard, so it is still ours to free.
    if (!hTaken) {
        GlobalFree(hBlock);
        MessageBox(hwndOwner, "Data Copy Error!", NULL, MB_ICONSTOP);
        return;
    }
    MessageBox(hwndOwner, "Data Copied To The Clipboard!", "Copy", MB_ICONINFORMATION);
}
