// The help engine's parts that the help window and WinHelp share: the one open viewer,
// the window's remembered place, and the Search and History dialogs.
#pragma once

#include "help/help_file.h"
#include "windows.h"

#include <vector>

namespace vx::help {

class Viewer;

// The viewer whose window is open, or null.
Viewer* ActiveViewer();
// Frees the viewer once its window has gone.
void DiscardViewer(Viewer* viewer);

// The help window's place: the one remembered in WIN.INI, or a default, always inside the
// screen's work area.
RECT HelpWindowPlacement();
// Remembers the window's place in WIN.INI.
void SavePlacement(HWND frame);

// The Search dialog over the keyword index; returns the topic chosen, or -1.
int RunSearchDialog(HWND owner, const Document& doc);
// The topics shown so far, latest first; returns the topic chosen, or -1.
int RunHistoryDialog(HWND owner, const Document& doc, const std::vector<int>& topics);

} // namespace vx::help
