// The main window procedure and the handlers it dispatches to.
#pragma once

#include <windows.h>

LRESULT WNDPROC(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The once-a-second work of the 100 ms tick.
void DoTick();
// Commands of the buttons, menu and keys; false for an id that is none of them.
bool DoCommand(HWND hWnd, WPARAM wParam, LPARAM lParam);
// Notifications and scroll and focus messages of the time entry controls.
bool DoEntryNotification(WPARAM wParam, LPARAM lParam);
void DoSpin(WPARAM wParam, LPARAM lParam);
bool ReadFocusedEntry();
void DoMainSetFocus(HWND hwndFrom);
void DoMainKillFocus(HWND hwndTo);
void DoPaint(HWND hWnd);
// Sets the text of one of the main window's controls.
void SetWindowTextOf(HWND hwnd, const char* text);

// The dialogs of the Setup command (dialog 100) and of the split times (dialog 300).
void OpenSetupDialog();
void OpenSplitTimesDialog();
