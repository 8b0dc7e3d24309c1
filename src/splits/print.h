// Printing of the split times from the Split Times dialog.
#pragma once

#include <windows.h>

void PrintSplitTimes(HWND hDlg);
// The printer that WIN.INI's [windows] Device entry names, or NULL.
HDC GetPrinterDC();
// The abort procedure handed to the printer: pumps messages, FALSE once cancelled.
BOOL ABORTPROC(HDC hdcPrn, int nCode);
// The abort dialog "AbortDlg": any command cancels the job.
BOOL ABORTDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
