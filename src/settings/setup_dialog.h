// The Setup dialog, dialog 100: edits a working copy of the settings; OK applies it to the
// running program, Save also writes it to the settings file.
#pragma once

#include <windows.h>

BOOL SETUPMSGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Turns the text of the dialog's presets combo into a preset (minutes, a colon, two-digit
// seconds) and puts it in place of the preset at nPresetIndex, in the combo and the copy.
void NormalizePreset(HWND hDlg);
