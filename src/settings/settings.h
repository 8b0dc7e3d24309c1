// The settings file VEXIL.INI: read once at start-up, written by the Setup dialog's Save.
#pragma once

#include <windows.h>

// Fills the settings fields of `app` from the file; a missing file or key leaves the
// built-in value.
void LoadSettings();
// Writes the settings fields of `app` and tells the user the outcome in a box owned by
// `hwndOwner`. Returns FALSE when the first write failed (nothing was written then).
BOOL SaveSettings(HWND hwndOwner);
