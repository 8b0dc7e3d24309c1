// Keyboard focus, activation, mouse capture and the keyboard state.
#include "core/registry.h"
#include "user/user_state.h"
#include "user/window.h"

namespace vx {

void FocusLost(HWND hwnd) {
    auto& u = user();
    if (!u.focus) {
        return;
    }
    if (u.focus == hwnd || IsChild(hwnd, u.focus)) {
        // The focus goes to the parent, as in Windows when a focused child is hidden.
        Window* w = FindWindowObject(hwnd);
        HWND next = w && w->isChild() ? w->parent : HWND();
        if (next && (!IsWindowVisible(next) || !IsWindowEnabled(next))) {
            next = nullptr;
        }
        if (w && w->destroying) {
            next = w->isChild() ? w->parent : HWND();
            if (Window* p = FindWindowObject(next); !p || p->destroying) {
                next = nullptr;
            }
        }
        SetFocus(next);
    }
}

} // namespace vx

using namespace vx;

HWND SetFocus(HWND hwnd) {
    auto& u = user();
    HWND old = u.focus;
    if (hwnd) {
        Window* w = FindWindowObject(hwnd);
        if (!w || w->destroying || !w->enabledFlag()) {
            return nullptr;
        }
        // Focusing inside another top-level window activates it first.
        Window* top = TopLevelOf(hwnd);
        if (top && u.active != top->self) {
            SetActiveWindow(top->self);
            old = u.focus;
        }
    }
    if (old == hwnd) {
        return old;
    }
    // While the old window hears that it loses the focus, GetFocus already names the new
    // one, which has not been told yet. If the old window's handler moves the focus itself
    // (a message box opens), that move wins: the new window is not told it lost a focus
    // it never got, nor later that it got one.
    if (u.focusPending) {
        old = nullptr; // the pending window never heard it had the focus
        u.focusPending = false;
    }
    u.focus = hwnd;
    if (old && FindWindowObject(old)) {
        u.focusPending = true;
        SendMessage(old, WM_KILLFOCUS, static_cast<WPARAM>(hwnd), 0);
        if (!u.focusPending || u.focus != hwnd) {
            return old;
        }
        u.focusPending = false;
    }
    if (hwnd && !FindWindowObject(hwnd)) {
        u.focus = nullptr;
        return old;
    }
    if (hwnd) {
        SendMessage(hwnd, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus() {
    return user().focus;
}

HWND GetActiveWindow() {
    return user().active;
}

HWND SetActiveWindow(HWND hwnd) {
    auto& u = user();
    Window* w = FindWindowObject(hwnd);
    if (!w || w->isChild()) {
        return nullptr;
    }
    HWND old = u.active;
    if (old == hwnd) {
        return old;
    }
    ForgetAltPress();
    if (Window* o = FindWindowObject(old); o && o->top) {
        o->top->savedFocus =
            (u.focus && (u.focus == old || IsChild(old, u.focus))) ? u.focus : HWND();
        SendMessage(old, WM_ACTIVATE, 0 /* WA_INACTIVE */, MAKELPARAM(0, o->minimized ? 1 : 0));
    }
    u.active = hwnd;
    RaiseTopLevel(hwnd);
    if (w = FindWindowObject(hwnd); w) {
        SendMessage(hwnd, WM_ACTIVATE, 1 /* WA_ACTIVE */,
                    MAKELPARAM(static_cast<WORD>(old), w->minimized ? 1 : 0));
    }
    return old;
}

HWND SetCapture(HWND hwnd) {
    auto& u = user();
    HWND old = u.capture;
    u.capture = FindWindowObject(hwnd) ? hwnd : HWND();
    return old;
}

void ReleaseCapture() {
    auto& u = user();
    HWND old = u.capture;
    u.capture = nullptr;
    if (old) {
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
}

HWND GetCapture() {
    return user().capture;
}

short GetKeyState(int vk) {
    if (vk < 0 || vk > 255) {
        return 0;
    }
    return (user().keyState[vk] & 0x80) ? static_cast<short>(0x8000) : 0;
}

BOOL MessageBeep(UINT) {
    if (vx::registry().hasBackend()) {
        vx::registry().backend().beep();
    }
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    return cursor;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    // Printable characters come from the desktop's text input (the keyboard layout);
    // the keys below make their control characters here, as Windows does.
    int vk = msg->wParam;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt = msg->message == WM_SYSKEYDOWN;
    int ch = 0;
    switch (vk) {
    case VK_RETURN:
        ch = '\r';
        break;
    case VK_BACK:
        ch = '\b';
        break;
    case VK_TAB:
        ch = '\t';
        break;
    case VK_ESCAPE:
        ch = 27;
        break;
    default:
        if (ctrl && !alt && vk >= 'A' && vk <= 'Z') {
            ch = vk - 'A' + 1;
        } else if (alt && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
            bool shift = GetKeyState(VK_SHIFT) < 0;
            ch = (vk >= 'A' && vk <= 'Z' && !shift) ? vk - 'A' + 'a' : vk;
        }
        break;
    }
    if (!ch) {
        return FALSE;
    }
    PostMessage(msg->hwnd, alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), msg->lParam);
    // The posted character must come right after this key, before later input.
    auto& q = user().queue;
    MSG charMsg = q.back();
    q.pop_back();
    q.push_front(charMsg);
    return TRUE;
}
