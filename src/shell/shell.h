// The application shell: start-up, the main window class, the run-mode layouts, the About
// box and dialog centring.
#pragma once

#include <windows.h>

int RegisterMainClass();
void UnregisterMainClass();

void SetCountdownLayout();
void SetClockLayout();
void SetStopwatchLayout();

BOOL ABOUTMSGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CenterDialog(HWND hDlg, int nOffset);
