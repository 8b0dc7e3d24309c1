// Input from the desktop, turned into window messages: hit testing, capture, double
// clicks, keyboard routing to the focus, and the desktop's own window actions.
#include "kernel/codepage.h"
#include "user/user_state.h"
#include "user/window.h"

#include <cctype>

namespace vx {
namespace {

constexpr UINT kNcHitTest = 0x0084;
constexpr LRESULT kHitTransparent = -1;
constexpr int kDoubleClickMs = 500;

WPARAM MouseKeys(const InputEvent& e, int buttonDown) {
    WPARAM keys = 0;
    if (buttonDown == 1) {
        keys |= MK_LBUTTON;
    }
    if (buttonDown == 3) {
        keys |= MK_RBUTTON;
    }
    if (e.shift) {
        keys |= MK_SHIFT;
    }
    if (e.ctrl) {
        keys |= MK_CONTROL;
    }
    return keys;
}

// The deepest visible, enabled window of a top-level window at a screen point.
HWND HitTest(HWND top, POINT screen) {
    HWND found = top;
    for (;;) {
        Window* cur = FindWindowObject(found);
        if (!cur) {
            return nullptr;
        }
        POINT local = screen;
        ScreenToClient(found, &local);
        HWND next;
        for (HWND child : cur->children) {
            Window* c = FindWindowObject(child);
            if (!c || !c->visibleFlag() || !c->enabledFlag() || !PtInRect(&c->rect, local)) {
                continue;
            }
            if (SendMessage(child, kNcHitTest, 0, MAKELPARAM(screen.x, screen.y)) ==
                kHitTransparent) {
                continue;
            }
            next = child;
            break;
        }
        if (!next) {
            return found;
        }
        found = next;
    }
}

void PostMouse(HWND target, UINT message, WPARAM keys, POINT screen) {
    POINT client = screen;
    ScreenToClient(target, &client);
    PostMessage(target, message, keys, MAKELPARAM(client.x, client.y));
}

// Asks the clicked window whether the click on its inactive top-level window activates
// it (WM_MOUSEACTIVATE) and activates it so; false when the click is eaten.
bool MouseActivate(HWND top, HWND target, int button) {
    UINT down = button == 3 ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    LRESULT answer =
        SendMessage(target, WM_MOUSEACTIVATE, static_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, down));
    if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT && IsWindow(top)) {
        SetActiveWindow(top);
    }
    return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT && IsWindow(target);
}

void HandleMouse(Window* top, const InputEvent& e) {
    auto& u = user();
    POINT content{e.x, e.y};
    if (!top->enabledFlag()) {
        return; // a window disabled by a modal box takes no input
    }
    if (!u.capture) {
        UINT ncMessage = e.type == InputType::MouseDown ? WM_LBUTTONDOWN
                         : e.type == InputType::MouseUp ? WM_LBUTTONUP
                                                        : WM_MOUSEMOVE;
        if (e.type != InputType::Wheel && HandleMenuBarMouse(top, ncMessage, content)) {
            return;
        }
    }
    POINT origin = SurfaceOriginOf(top);
    RECT clientScreen = ClientScreenRect(top);
    POINT screen{clientScreen.left + content.x - origin.x, clientScreen.top + content.y - origin.y};
    HWND target = u.capture ? u.capture : HitTest(top->self, screen);
    if (!target) {
        return;
    }
    switch (e.type) {
    case InputType::MouseDown: {
        // The click on an inactive window activates it and, as the window under it answers
        // by default, goes on to that window too.
        if (u.active != top->self && !MouseActivate(top->self, target, e.button)) {
            break;
        }
        Window* tw = FindWindowObject(target);
        int64_t now = NowMs();
        bool dbl = e.clicks >= 2 && tw && (tw->cls->style & CS_DBLCLKS) &&
                   u.lastDownWindow == target && now - u.lastDownMs <= kDoubleClickMs;
        u.lastDownWindow = target;
        u.lastDownMs = now;
        UINT message = e.button == 3 ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN)
                                     : (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
        PostMouse(target, message, MouseKeys(e, e.button), screen);
        break;
    }
    case InputType::MouseUp:
        PostMouse(target, e.button == 3 ? WM_RBUTTONUP : WM_LBUTTONUP, MouseKeys(e, 0), screen);
        break;
    case InputType::MouseMove:
        PostMouse(target, WM_MOUSEMOVE, MouseKeys(e, 0), screen);
        break;
    case InputType::Wheel:
        PostMessage(target, WM_MOUSEWHEEL, static_cast<WPARAM>(e.wheel * 120),
                    MAKELPARAM(screen.x, screen.y));
        break;
    default:
        break;
    }
}

// Keys go to the focus; with no focus, to the active window as system keys.
HWND KeyTarget(bool* system) {
    auto& u = user();
    HWND target = u.focus;
    if (!target) {
        target = u.active;
        *system = true;
    }
    Window* top = TopLevelOf(target);
    if (!top || !top->enabledFlag()) {
        return nullptr;
    }
    return target;
}

void HandleKey(const InputEvent& e) {
    if (e.elsewhere) {
        // The key state follows, but no window hears of a key it never saw.
        if (e.vk > 0 && e.vk < 256) {
            BYTE& state = user().keyState[e.vk];
            state = e.type == InputType::KeyDown ? (state | 0x80) : (state & 0x7F);
        }
        return;
    }
    bool system = e.alt || e.vk == VK_F10 || e.vk == VK_MENU;
    HWND target = KeyTarget(&system);
    if (!target) {
        return;
    }
    bool down = e.type == InputType::KeyDown;
    UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    WORD flags =
        static_cast<WORD>((e.alt ? 0x2000 : 0) | (down ? 0 : 0xC000) | (e.repeat ? 0x4000 : 0));
    PostMessage(target, message, static_cast<WPARAM>(e.vk), MAKELPARAM(1, flags));
}

void HandleText(const InputEvent& e) {
    if (e.ch == 0) {
        return;
    }
    std::optional<unsigned char> ch = kernel::UnicodeToAnsiChar(e.ch);
    LPARAM flags = MAKELPARAM(1, 0);
    if (!ch && e.usLetter) {
        // A shortcut letter on a non-Latin layout: the key's US letter, for accelerators.
        ch = static_cast<unsigned char>(e.usLetter);
        flags |= kUsLetterChar;
    }
    if (!ch) {
        MessageBeep(0); // the code page cannot hold it: refused, not lost in silence
        return;
    }
    // With Alt or Ctrl held, TranslateMessage makes the character of a letter or digit
    // from its key (WM_SYSCHAR, a control character); text the desktop reports as well
    // would come twice. Other characters typed so (AltGr on many layouts) are text.
    if ((e.alt || e.ctrl) && *ch < 0x80 && std::isalnum(*ch)) {
        return;
    }
    bool system = false;
    HWND target = KeyTarget(&system);
    if (target) {
        PostMessage(target, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(*ch), flags);
    }
}

// Keys go where the focus is; the rest to the window the desktop names.
bool ForSeparateTask(const InputEvent& e) {
    auto& u = user();
    bool keyboard =
        e.type == InputType::KeyDown || e.type == InputType::KeyUp || e.type == InputType::Text;
    HWND target = keyboard ? (u.focus ? u.focus : u.active) : WindowOfNative(e.native);
    return OfSeparateTask(target);
}

} // namespace

void HandleInputEvent(const InputEvent& e) {
    switch (e.type) {
    case InputType::MouseDown:
    case InputType::MouseUp:
    case InputType::Wheel:
    case InputType::KeyDown:
    case InputType::KeyUp:
    case InputType::Text:
        ++user().inputEvents;
        break;
    default:
        break;
    }
    HWND topHwnd = WindowOfNative(e.native);
    Window* top = FindWindowObject(topHwnd);
    switch (e.type) {
    case InputType::MouseDown:
    case InputType::MouseUp:
    case InputType::MouseMove:
    case InputType::Wheel:
        if (e.type == InputType::MouseDown) {
            ForgetAltPress();
        }
        if (top) {
            HandleMouse(top, e);
        }
        break;
    case InputType::KeyDown:
    case InputType::KeyUp:
        HandleKey(e);
        break;
    case InputType::Text:
        HandleText(e);
        break;
    case InputType::Close:
        if (top && top->enabledFlag()) {
            PostMessage(topHwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        break;
    case InputType::Expose:
        // Another window uncovered it: no pixels were kept, the window paints anew.
        InvalidateTree(top);
        break;
    case InputType::Minimized:
        if (top && top->top && top->top->topmost && top->top->modal) {
            // A system-modal box stays up: minimised anyway, it comes back at once.
            registry().backend().restoreWindow(top->top->native);
            break;
        }
        if (top && !top->minimized) {
            UncoverBelow(topHwnd, top->rect);
            top->minimized = true;
        }
        break;
    case InputType::Restored:
        if (top && top->minimized) {
            top->minimized = false;
            InvalidateTree(top);
        }
        break;
    case InputType::FocusIn:
        ForgetAltPress();
        if (top && top->top) {
            top->top->desktopFocus = true;
            EndUserDemands(); // the user came
        }
        if (top && top->enabledFlag() && user().active != topHwnd) {
            SetActiveWindow(topHwnd);
        }
        break;
    case InputType::FocusOut:
        ForgetAltPress();
        if (top && top->top) {
            top->top->desktopFocus = false;
        }
        break;
    case InputType::Moved:
        if (top && !top->isChild()) {
            TopLevelMovedTo(top, e.x, e.y);
        }
        break;
    case InputType::Resized:
        if (top && !top->isChild() && !top->minimized) {
            TopLevelResizedTo(top, e.x, e.y);
        }
        break;
    }
}

void PumpInput() {
    if (!registry().hasBackend()) {
        return;
    }
    auto& u = user();
    while (!u.programBusy && !u.deferredInput.empty()) {
        InputEvent held = u.deferredInput.front();
        u.deferredInput.pop_front();
        HandleInputEvent(held);
    }
    InputEvent e;
    while (registry().backend().pollEvent(e)) {
        if (u.programBusy && !ForSeparateTask(e)) {
            u.deferredInput.push_back(e); // the program's input waits until it runs on
            continue;
        }
        HandleInputEvent(e);
    }
}

} // namespace vx
