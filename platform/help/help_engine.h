// The help engine's parts that the help window and WinHelp share: the one open viewer,
// the window's remembered place, and the Search and History dialogs.
#pragma once

#include "help/help_file.h"
#include "windows.h"

#include <functional>
#include <optional>
#include <string>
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
// The modeless History window over the topics shown so far, latest first: double-click or
// Enter shows one through `go`. Its list is refreshed with FillHistory.
HWND CreateHistoryWindow(HWND owner, std::function<void(int topic)> go);
void FillHistory(HWND history, const Document& doc, const std::vector<int>& latestFirst);

// Reads, checks and parses a help file found by name (complaining in a box when it cannot).
std::optional<Document> LoadHelpFile(const std::string& name);
// The help files (*.HLP) where LoadHelpFile looks, by name.
std::vector<std::string> HelpFilesAround();

// File, Open...: the name of the help file to open, or nullopt.
std::optional<std::string> RunOpenDialog(HWND owner);
// File, Print Setup...: edits WIN.INI's [windows] Device= line.
void RunPrintSetupDialog(HWND owner);
// Edit, Copy...: the topic's text, to copy all of it or the part selected.
void RunCopyDialog(HWND owner, const std::string& text);
// Bookmark, More...: every bookmark by name; the index of the one chosen, or -1.
int RunMoreBookmarksDialog(HWND owner, std::vector<std::string> names);
// Puts text on the clipboard; false when it cannot.
bool CopyToClipboard(HWND owner, const std::string& text);

// Edit, Annotate...: the new text (empty to delete the annotation), or nullopt for Cancel.
std::optional<std::string> RunAnnotateDialog(HWND owner, const std::string& text);

// Bookmark, Define...: a name for the topic (nullopt for Cancel). `names` lists the
// bookmarks; Delete removes the one selected through `remove`, which says if it could.
std::optional<std::string> RunDefineBookmarkDialog(HWND owner, const std::string& suggested,
                                                   std::vector<std::string> names,
                                                   std::function<bool(size_t)> remove);

} // namespace vx::help
