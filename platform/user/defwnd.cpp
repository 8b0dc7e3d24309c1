// DefWindowProc: the default handling that windows rely on.
#include "core/text_buffer.h"
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>
#include <cstring>

using namespace vx;

namespace {

// A null text counts as empty. A child is invalidated so that it repaints with the new text, while
// a top-level window hands the text to the backend as its title, once it has a native window.
LRESULT SetText(Window* w, LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    w->text = text ? text : "";
    if (w->isChild()) {
        InvalidateRect(w->self, nullptr, TRUE);
    } else if (w->top && registry().hasBackend() && w->top->native) {
        registry().backend().setTitle(w->top->native, w->text);
    }
    return TRUE;
}

LRESULT GetText(const Window* w, WPARAM size, LPARAM lParam) {
    return CopyToBuffer(w->text, reinterpret_cast<char*>(lParam), static_cast<int64_t>(size));
}

// Returns 0 when the class gives no brush, which tells the sender that the background was not
// erased, and 1 after filling the client area.
LRESULT EraseBackground(HWND hwnd, HDC hdc) {
    Window* w = FindWindowObject(hwnd);
    HBRUSH brush = ClassBackgroundBrush(w);
    if (!brush) {
        return 0;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, brush);
    return 1;
}

LRESULT SysCommand(HWND hwnd, WPARAM code) {
    // The low four bits of a system command are reserved for the system and are masked off before
    // comparing: 0xF063 becomes 0xF060, SC_CLOSE.
    switch (code & 0xFFF0) {
    case SC_CLOSE:
        // Sent as a message, not done by destroying the window here, so that the window's own
        // procedure can ask or refuse first. The window is destroyed only if WM_CLOSE comes back
        // to DefWindowProc.
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A window may be created without a name; its text then stays as it was. TRUE lets the
        // creation go on in either case.
        if (cs && cs->lpszName) {
            w->text = cs->lpszName;
            if (w->top && registry().hasBackend() && w->top->native) {
                registry().backend().setTitle(w->top->native, w->text);
            }
        }
        return TRUE;
    }
    case WM_SETTEXT:
        return SetText(w, lParam);
    case WM_GETTEXT:
        return GetText(w, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair validates the update region; without it the window would be asked to
        // paint again and again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(hwnd, HDC(static_cast<WORD>(wParam)));
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // Handled before SysCommand because it needs lParam, which is passed on as the drop-down
        // to open. Nothing opens here when HoldWhileProgramBusy takes the message.
        if ((wParam & 0xFFF0) == SC_MOUSEMENU) {
            if (!HoldWhileProgramBusy(hwnd, message, wParam, lParam)) {
                OpenBarDropDown(hwnd, static_cast<int>(lParam));
            }
            return 0;
        }
        return SysCommand(hwnd, wParam);
    case WM_ACTIVATE:
        // An activated window takes the focus unless it already holds it inside.
        if (LOWORD(wParam) != 0 && !w->isChild()) {
            HWND focus = GetFocus();
            if (focus != hwnd && !IsChild(hwnd, focus)) {
                // The control that had the focus when the window was left gets it back.
                HWND saved = w->top ? w->top->savedFocus : HWND();
                // The saved control may have been destroyed, moved, hidden or disabled in the
                // meantime; the window itself then takes the focus.
                bool usable = saved && IsChild(hwnd, saved) && IsWindowVisible(saved) &&
                              IsWindowEnabled(saved);
                SetFocus(usable ? saved : hwnd);
            }
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (Window* top = TopLevelOf(hwnd)) {
            // The handle is copied first because handling the key may destroy the window; after
            // that call only the handle is used, checked by IsWindow.
            HWND topHwnd = top->self;
            HandleMenuKey(top, message, wParam); // also ends an Alt pressed alone
            // Bit 29 of lParam, seen as 0x2000 in the high word, says that Alt is down. The close
            // is posted, so it runs after this key has been handled.
            if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000) && IsWindow(topHwnd)) {
                PostMessage(topHwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        }
        return 0;
    case WM_SYSCHAR:
        if (Window* top = TopLevelOf(hwnd)) {
            HandleMenuKey(top, message, wParam);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYUP:
        if (Window* top = TopLevelOf(hwnd)) {
            HandleMenuKey(top, message, wParam);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        // A child lets its parent answer first; the click activates and goes on.
        if (Window* w = FindWindowObject(hwnd); w && w->isChild()) {
            // A parent that also relies on DefWindowProc asks its own parent in turn, so the
            // question climbs until a window answers with nonzero or a window that is not a child
            // returns MA_ACTIVATE.
            if (LRESULT answer = SendMessage(GetParent(hwnd), message, wParam, lParam)) {
                return answer;
            }
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        return 0;
    case 0x0084:  // WM_NCHITTEST
        // Every point counts as client area by default.
        return 1; // HTCLIENT
    case WM_GETDLGCODE:
        return 0;
    case WM_CTLCOLOR:
        return 0;
    case WM_QUERYDRAGICON:
        return 0;
    default:
        return 0;
    }
}
