// The split-time records: the report text for files and the clipboard, the Split Times
// dialog (300) and the Save Split Times file dialog (600).
#pragma once

#include <windows.h>

#include "timer/appstate.h"

// The least size of the working buffer and the memory blocks a report is copied into.
// A report longer than that (split times of 100 hours and more) gets a block of its size.
#define SPLIT_REPORT_SIZE 2400
// The longest report: the header and 99 split lines of the widest split time.
#define SPLIT_REPORT_HEADER 97
#define SPLIT_LINE_EXTRA 15
#define SPLIT_REPORT_MAX                                                                           \
    (SPLIT_REPORT_HEADER + MAX_SPLITS * (TIME_TEXT_SIZE - 1 + SPLIT_LINE_EXTRA) + 1)
// Texts of the Save Split Times dialog, wide enough for the names and directories of the
// host's file system: a file name or pattern, a directory, and the path built from them.
#define SAVE_NAME_SIZE 256
#define SAVE_DIR_SIZE 1024
#define SAVE_PATH_SIZE (SAVE_DIR_SIZE + 2 * SAVE_NAME_SIZE)

// Builds the report into szBuffer (nSize bytes with the NUL); bClipboard chooses the
// clipboard variant. Returns the length of the text, which is cut to fit only when the
// buffer is smaller than SPLIT_REPORT_MAX.
int BuildSplitReport(LPSTR szBuffer, int nSize, BOOL bClipboard);
// The size of a block that holds the report and its NUL: SPLIT_REPORT_SIZE or more.
int SplitReportBlockSize();

void WriteSplitFile(HWND hwndOwner, LPCSTR szFileName);
BOOL CopySplitText(HWND hwndOwner, HGLOBAL hBlock);
void CopySplitsToClipboard(HWND hwndOwner);
void ShowOutOfMemory();

BOOL LSTTIMESMSGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SAVESPLITTIMEMSGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void FillDirLists(HWND hDlg, LPSTR szDir, LPSTR szSpec, LPSTR szSel, LPSTR szDrive);
