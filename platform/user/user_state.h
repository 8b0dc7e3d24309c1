// USER's state: classes, windows, the message queue, timers, focus and input state.
#pragma once

#include "user/window.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx {

struct Timer {
    HWND hwnd;
    UINT id = 0;
    UINT period = 0;
    int64_t due = 0; // steady ms
    TIMERPROC proc = nullptr;
};

struct UserState : Service {
    std::map<std::string, std::shared_ptr<WindowClass>> classes; // lower-case names
    std::vector<HWND> topLevels;                                 // creation order
    std::vector<HWND> stacking; // top-level windows as the desktop stacks them, bottom first
    std::deque<MSG> queue;      // posted and input messages
    std::vector<Timer> timers;
    UINT nextTimerId = 1;
    bool quitPosted = false;
    int quitCode = 0;
    HWND focus, active, capture;
    bool focusPending = false;   // the focus moved, the old window is being told
    bool paintPending = true;    // some window may need painting; false once a look found none
    bool presentPending = false; // some surface has pixels the desktop has not been shown
    BYTE keyState[256] = {};
    int sendDepth = 0;
    std::vector<std::unique_ptr<Object>> graveyard; // destroyed windows freed when idle
    // Double clicks: the window and time of the last button press.
    HWND lastDownWindow;
    int64_t lastDownMs = -100000;
    HWND mouseWindow; // window under the pointer at the last press (menu tracking)
    HINSTANCE instance;
    // The program's thread waits inside a call (a tune's notes): only the windows of the
    // other task (help) are served meanwhile. The program's input waits in `deferredInput`;
    // what would start a modal loop of the other task waits in `heldUntilIdle`.
    bool programBusy = false;
    std::deque<InputEvent> deferredInput;
    std::vector<MSG> heldUntilIdle;
    // Counts the key, button and wheel events taken from the desktop, for those who must
    // tell what the user did from what the program did by itself.
    unsigned inputEvents = 0;
};

UserState& user();
// Set in the lParam of a WM_CHAR or WM_SYSCHAR whose character is not what the key typed
// but the letter of its US place: it may select an accelerator, and is refused with a beep
// if it reaches a window or a dialog's keyboard interface.
constexpr LPARAM kUsLetterChar = LPARAM{1} << 25;
std::string LowerCase(const std::string& s);
int64_t NowMs();
// Pumps the backend's input into the queue.
void PumpInput();
// Turns one backend event into messages.
void HandleInputEvent(const InputEvent& event);
// Frees destroyed windows once no window procedure runs any more.
void CollectGarbage();
// Notes changed pixels of a window's top-level surface (surface coordinates) for the next
// present.
void MarkDirty(Window* w, const gdi::Region& surfaceRegion);
// Removes the timers and queued messages of a destroyed window.
void ForgetWindow(HWND hwnd);
// The next due timer as a message; false when none is due.
bool TakeDueTimer(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
int64_t NextTimerDue(); // -1 when there is no timer
// The next window whose client area needs WM_PAINT, in tree order (a window before its
// children); the borders and menu bars that wait before it are drawn on the way, each
// after the parent's painting that covered it.
HWND NextWindowToPaint(HWND filter);
// Focus changes when a window goes away or is hidden or disabled.
void FocusLost(HWND hwnd);
// The mnemonic of a caption: the lower-case letter after a single '&' ("&&" is an '&'), or 0.
char MnemonicOf(const std::string& text);
// Whether a window belongs to the task of its own that the help window runs as.
bool OfSeparateTask(HWND hwnd);
// Serves the separate task's windows (input, painting, timers) until the steady clock
// reaches `targetMs`, while the program's thread is held in a wait.
void ServeSeparateTaskUntil(int64_t targetMs);
// While the program is held, a message that would start a modal loop of the separate task
// (a menu, a dialog) is kept and posted again once the program runs on; true when it was.
bool HoldWhileProgramBusy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Menu bar (drawn by the layer inside the top-level surface).
int MenuBarHeight(const Window* w);
void PaintMenuBar(Window* w);
bool HandleMenuBarMouse(Window* w, UINT message, POINT content);
bool HandleMenuKey(Window* w, UINT message, WPARAM wParam);
// The drop-down of a bar item with a submenu: opened under bar item `index` (its rectangles
// in the top-level surface are `barItems`), it runs until a command is chosen (posted as
// WM_COMMAND) or it is left.
void OpenMenuDropDown(HWND hwnd, int index, const std::vector<RECT>& barItems);
void OpenBarDropDown(HWND hwnd, int index);
bool DropDownOpen(HWND topLevel);
int DropDownBarItem(); // -1 when none is open
// An Alt pressed so far no longer counts for menu mode (the focus or the active window
// changed, a mouse button went down).
void ForgetAltPress();

} // namespace vx
