// The dialogs that the main window's commands open and that live in other folders of the
// program. Each opens its dialog with a procedure instance, as the About box does.
#include "timer/wndproc.h"

#include "lsttimes.h"
#include "settings/setup_dialog.h"
#include "setup.h"
#include "splits/splits.h"
#include "timer/appstate.h"

// Setup, dialog 100.
void OpenSetupDialog() {
    FARPROC lpfnSetup = MakeProcInstance((FARPROC)SETUPMSGPROC, app.hInst);
    DialogBox(app.hInst, MAKEINTRESOURCE(IDD_SETUP), app.hWndMain, lpfnSetup);
    FreeProcInstance(lpfnSetup);
}

// Split Times, dialog 300.
void OpenSplitTimesDialog() {
    FARPROC lpfnSplits = MakeProcInstance((FARPROC)LSTTIMESMSGPROC, app.hInst);
    DialogBox(app.hInst, MAKEINTRESOURCE(IDD_LSTTIMES), app.hWndMain, lpfnSplits);
    FreeProcInstance(lpfnSplits);
}
