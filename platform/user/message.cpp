// The message queue: sending, posting, retrieving and dispatching; window timers.
#include "kernel/profile.h"
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace vx {

int64_t NowMs() {
    return registry().hasBackend() ? registry().backend().clock().steadyMs() : 0;
}

void CollectGarbage() {
    auto& u = user();
    while (!u.graveyard.empty()) {
        auto doomed = std::move(u.graveyard);
        u.graveyard.clear();
        doomed.clear();
    }
}

void ForgetWindow(HWND hwnd) {
    auto& u = user();
    std::erase_if(u.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    std::erase_if(u.queue, [&](const MSG& m) { return m.hwnd == hwnd; });
}

namespace {

struct DialogKeysState : Service {
    bool inside = false;
};

bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool MatchesWindow(HWND msgWindow, HWND filter) {
    if (user().programBusy && !OfSeparateTask(msgWindow)) {
        return false; // the program's messages wait until it runs on
    }
    return !filter || msgWindow == filter || IsChild(filter, msgWindow);
}

// The first queued message that passes the filters.
bool TakeQueued(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    auto& q = user().queue;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (MatchesWindow(it->hwnd, filter) && InRange(it->message, first, last)) {
            *msg = *it;
            if (remove) {
                q.erase(it);
            }
            return true;
        }
    }
    return false;
}

bool TakeQuit(MSG* msg, UINT first, UINT last, bool remove) {
    auto& u = user();
    if (!u.quitPosted || u.programBusy || !InRange(WM_QUIT, first, last)) {
        return false;
    }
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(u.quitCode);
    if (remove) {
        u.quitPosted = false;
    }
    return true;
}

bool TakePaint(MSG* msg, HWND filter, UINT first, UINT last) {
    if (!InRange(WM_PAINT, first, last)) {
        return false;
    }
    HWND hwnd = NextWindowToPaint(filter);
    if (user().programBusy && !filter) {
        // Only the separate task's windows paint; the program's wait their turn.
        hwnd = HWND();
        for (HWND top : TopLevelWindows()) {
            if (OfSeparateTask(top) && (hwnd = NextWindowToPaint(top))) {
                break;
            }
        }
    }
    if (!hwnd) {
        return false;
    }
    *msg = MSG{};
    msg->hwnd = hwnd;
    msg->message = WM_PAINT;
    return true;
}

// One pass over every source of messages, in Windows' order of priority.
bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    CollectGarbage();
    if (TakeQueued(msg, filter, first, last, remove)) {
        return true;
    }
    PumpInput();
    if (TakeQueued(msg, filter, first, last, remove) || TakeQuit(msg, first, last, remove) ||
        TakePaint(msg, filter, first, last)) {
        return true;
    }
    // Everything is painted: the screen gets it before a timer runs, since a handler that
    // keeps the program busy past the next period (a melody) would otherwise never let
    // the loop wait, and painted pixels would not show until it ends.
    PresentAll();
    return TakeDueTimer(msg, filter, first, last, remove);
}

// Keeps the time of the message and, as the message is taken, the keyboard state.
void Stamp(MSG* msg, bool removed) {
    msg->time = static_cast<DWORD>(NowMs());
    auto& u = user();
    if (!removed) {
        return;
    }
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        u.keyState[msg->wParam & 0xFF] |= 0x80;
        // Any other key pressed after Alt makes its release no menu key, also when a
        // control takes the key itself and DefWindowProc never sees it (Alt+Down).
        if (msg->wParam != VK_MENU) {
            ForgetAltPress();
        }
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        u.keyState[msg->wParam & 0xFF] &= static_cast<BYTE>(~0x80);
        break;
    default:
        break;
    }
}

void WaitForMessages() {
    kernel::FlushProfiles();
    PresentAll();
    if (!registry().hasBackend()) {
        return;
    }
    registry().backend().waitEvents(NextTimerDue());
}

// The keys of a modeless dialog of the help task go through its dialog keyboard interface
// (Tab, Enter, Esc), which the program's loop knows nothing of.
bool DialogKeysByLayer(const MSG* msg) {
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    Window* top = key ? TopLevelOf(msg->hwnd) : nullptr;
    auto& inside = service<DialogKeysState>().inside;
    if (!top || !top->top || !top->top->keysByLayer || inside) {
        return false;
    }
    inside = true; // IsDialogMessage dispatches what it does not use itself
    MSG copy = *msg;
    IsDialogMessage(top->self, &copy);
    inside = false;
    return true;
}

} // namespace

bool TakeDueTimer(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    if (!InRange(WM_TIMER, first, last)) {
        return false;
    }
    auto& u = user();
    int64_t now = NowMs();
    Timer* best = nullptr;
    for (Timer& t : u.timers) {
        if (t.due <= now && MatchesWindow(t.hwnd, filter) && (!best || t.due < best->due)) {
            best = &t;
        }
    }
    if (!best) {
        return false;
    }
    *msg = MSG{};
    msg->hwnd = best->hwnd;
    msg->message = WM_TIMER;
    msg->wParam = best->id;
    msg->lParam = reinterpret_cast<LPARAM>(best->proc);
    if (remove) {
        // One WM_TIMER however many periods went by; the next one a period on.
        best->due += best->period;
        if (best->due <= now) {
            best->due = now + best->period;
        }
    }
    return true;
}

bool OfSeparateTask(HWND hwnd) {
    Window* top = TopLevelOf(hwnd);
    for (int depth = 0; top && depth < 16; ++depth) {
        if (top->top && top->top->separateTask) {
            return true;
        }
        top = TopLevelOf(top->owner);
    }
    return false;
}

void ServeSeparateTaskUntil(int64_t targetMs) {
    auto& u = user();
    if (u.programBusy || !registry().hasBackend()) {
        if (registry().hasBackend()) {
            registry().backend().sleepUntil(targetMs);
        }
        return;
    }
    u.programBusy = true;
    while (NowMs() < targetMs) {
        MSG msg;
        while (TakeMessage(&msg, nullptr, 0, 0, true)) {
            Stamp(&msg, true);
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        PresentAll();
        if (NowMs() >= targetMs) {
            break;
        }
        int64_t due = NextTimerDue();
        registry().backend().waitEvents(due >= 0 && due < targetMs ? due : targetMs);
    }
    u.programBusy = false;
    for (const MSG& held : std::exchange(u.heldUntilIdle, {})) {
        PostMessage(held.hwnd, held.message, held.wParam, held.lParam);
    }
}

bool HoldWhileProgramBusy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& u = user();
    if (!u.programBusy) {
        return false;
    }
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    u.heldUntilIdle.push_back(msg);
    return true;
}

int64_t NextTimerDue() {
    int64_t next = -1;
    for (const Timer& t : user().timers) {
        if (user().programBusy && !OfSeparateTask(t.hwnd)) {
            continue;
        }
        if (next < 0 || t.due < next) {
            next = t.due;
        }
    }
    return next;
}

} // namespace vx

using namespace vx;

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    if (!msg) {
        return FALSE;
    }
    for (;;) {
        if (TakeMessage(msg, hwnd, first, last, true)) {
            Stamp(msg, true);
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        WaitForMessages();
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
    if (!msg) {
        return FALSE;
    }
    if (TakeMessage(msg, hwnd, first, last, (flags & PM_REMOVE) != 0)) {
        Stamp(msg, (flags & PM_REMOVE) != 0);
        return TRUE;
    }
    PresentAll();
    return FALSE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !FindWindowObject(hwnd)) {
        return FALSE;
    }
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    user().queue.push_back(msg);
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowObject(hwnd);
    if (!w || !w->proc) {
        return 0;
    }
    auto& u = user();
    WNDPROC_T proc = w->proc;
    ++u.sendDepth;
    LRESULT result = proc(hwnd, message, wParam, lParam);
    assert(u.sendDepth > 0);
    --u.sendDepth;
    return result;
}

LRESULT CallWindowProc(WNDPROC_T proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) {
        return 0;
    }
    auto& u = user();
    ++u.sendDepth;
    LRESULT result = proc(hwnd, message, wParam, lParam);
    assert(u.sendDepth > 0);
    --u.sendDepth;
    return result;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) {
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(NowMs()));
        return 0;
    }
    if ((msg->message == WM_CHAR || msg->message == WM_SYSCHAR) && (msg->lParam & kUsLetterChar)) {
        MessageBeep(0); // no accelerator took it, and it is not what the key typed
        return 0;
    }
    if (DialogKeysByLayer(msg)) {
        return 0;
    }
    if (msg->message == WM_PAINT) {
        LRESULT r = SendMessage(msg->hwnd, WM_PAINT, 0, 0);
        // A window procedure that does not paint still has its update cleared, so that
        // the queue does not return the same WM_PAINT for ever.
        if (Window* w = FindWindowObject(msg->hwnd); w && !w->update.empty()) {
            ValidateRect(msg->hwnd, nullptr);
        }
        return r;
    }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    auto& u = user();
    u.quitPosted = true;
    u.quitCode = exitCode;
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    auto& u = user();
    if (hwnd && !FindWindowObject(hwnd)) {
        return 0;
    }
    if (!hwnd) {
        id = u.nextTimerId++;
        if (u.nextTimerId == 0) {
            u.nextTimerId = 1;
        }
    }
    UINT period = std::max<UINT>(elapse, 1);
    int64_t due = NowMs() + period;
    for (Timer& t : u.timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.period = period;
            t.due = due;
            t.proc = proc;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    u.timers.push_back(Timer{hwnd, id, period, due, proc});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto& u = user();
    auto before = u.timers.size();
    std::erase_if(u.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    std::erase_if(u.queue, [&](const MSG& m) {
        return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id;
    });
    return u.timers.size() < before ? TRUE : FALSE;
}
