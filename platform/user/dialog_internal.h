// The dialog manager's internals, shared with the message box.
#pragma once

#include "vx_resources.h"
#include "windows.h"

namespace vx {

struct DialogOptions {
    bool topmost = false; // the dialog stays above every window
    bool centreOnScreen = false;
    bool modeless = false; // no modal hint to the desktop: its owner stays usable
};

// Creates a dialog from a template; null when the template or a control fails.
HWND CreateDialogFromTemplate(HINSTANCE inst, const res::Dialog* tmpl, HWND owner, DLGPROC proc,
                              LPARAM param, const DialogOptions& options = {});
// Runs a dialog modally until EndDialog; returns its result (-1 when it cannot be made).
// `disableAll` disables every top-level window of the program, not only the owner.
int RunModalDialog(HINSTANCE inst, const res::Dialog* tmpl, HWND owner, DLGPROC proc, LPARAM param,
                   const DialogOptions& options, bool disableAll);

} // namespace vx
