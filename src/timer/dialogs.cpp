// The dialogs that the main window's commands open and that live in other folders of the
// program. Each opens its dialog with a procedure instance, as the About box does.
#include "timer/wndproc.h"

// Setup, dialog 100: not yet in the program; the command only moves the focus.
void OpenSetupDialog() {}

// Split Times, dialog 300: not yet in the program.
void OpenSplitTimesDialog() {}
