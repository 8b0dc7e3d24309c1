// The base of the predefined controls: what every control shares is held here once, and
// each control's own file keeps only its own behaviour.
#pragma once

#include "controls/control_util.h"
#include "controls/painter.h"
#include "windows.h"

#include <optional>
#include <string>
#include <type_traits>

namespace vx::controls {

// A control's window, the font that WM_SETFONT gave it, its enabled state, its window text
// and the WM_COMMAND notification of its parent. ControlWindowProc answers for every
// control: WM_SETFONT and WM_GETFONT (calling its fontChanged() where it has one),
// WM_ENABLE (its enableChanged(bool) where it has one, then its redraw()), WM_ERASEBKGND
// (nothing is erased) and WM_PAINT (its paint(hdc, client) between BeginPaint and EndPaint).
class Control {
  public:
    // A control that has no font (a scroll bar) sets this false: WM_SETFONT and WM_GETFONT
    // then reach DefWindowProc.
    static constexpr bool kTakesFont = true;

    explicit Control(HWND hwnd) : hwnd_(hwnd) {}
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND hwnd() const { return hwnd_; }
    // The font WM_SETFONT gave, null for none (WM_GETFONT's answer).
    HFONT chosenFont() const { return font_; }
    void setChosenFont(HFONT font) { font_ = font; }
    // The font to draw with: the chosen one, or the system font.
    HFONT font() const { return paint::ControlFont(font_); }

    bool enabled() const { return IsWindowEnabled(hwnd_) != 0; }
    void redraw() const { InvalidateRect(hwnd_, nullptr, FALSE); }
    // The window text as DefWindowProc keeps it.
    std::string storedText() const { return StoredText(hwnd_); }
    // WM_COMMAND to the parent with the Win16 packing: id, then the control and the code.
    void notify(WORD code) const { notifyWindow(GetParent(hwnd_), code); }

  protected:
    void notifyWindow(HWND target, WORD code) const {
        if (target) {
            SendMessage(target, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd_)),
                        MAKELPARAM(static_cast<WORD>(hwnd_), code));
        }
    }

    HWND hwnd_;

  private:
    HFONT font_;
};

// The C++ state object of a control, kept with SetWindowData.
template <class T> T* StateOf(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowData(hwnd));
}

// The answer to a message that every control answers alike; none for any other.
template <class T>
std::optional<LRESULT> SharedReply(T& control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT:
        if constexpr (T::kTakesFont) {
            control.setChosenFont(HFONT(static_cast<WORD>(wParam)));
            if constexpr (requires { control.fontChanged(); }) {
                control.fontChanged();
            }
            if (LOWORD(lParam)) {
                control.redraw();
            }
            return 0;
        }
        return std::nullopt;
    case WM_GETFONT:
        if constexpr (T::kTakesFont) {
            return static_cast<LRESULT>(control.chosenFont().value);
        }
        return std::nullopt;
    case WM_ERASEBKGND:
        return 1; // paint() draws the whole rectangle, or leaves what the parent shows
    case WM_PAINT:
        if (PaintScope scope(control.hwnd()); scope) {
            control.paint(scope.hdc(), scope.client());
        }
        return 0;
    case WM_ENABLE:
        if constexpr (requires { control.enableChanged(true); }) {
            control.enableChanged(wParam != 0);
        }
        control.redraw();
        return 0;
    default:
        return std::nullopt;
    }
}

// The window procedure of a control: its state T(hwnd, createStruct) is made at
// WM_NCCREATE and lives until WM_NCDESTROY; T::create(createStruct), where T has one, runs
// at WM_CREATE, once the window is complete; the shared messages are answered above and
// handle() answers every other message.
template <class T>
LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static_assert(std::is_base_of_v<Control, T>);
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (!cs) {
            return FALSE;
        }
        SetWindowData(hwnd, reinterpret_cast<intptr_t>(new T(hwnd, *cs)));
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    T* control = StateOf<T>(hwnd);
    if (!control) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowData(hwnd, 0);
        delete control;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if constexpr (requires(T & t, const CREATESTRUCT& cs) { t.create(cs); }) {
        if (message == WM_CREATE && lParam) {
            control->create(*reinterpret_cast<const CREATESTRUCT*>(lParam));
            return 0;
        }
    }
    if (std::optional<LRESULT> reply = SharedReply(*control, message, wParam, lParam)) {
        return *reply;
    }
    return control->handle(message, wParam, lParam);
}

} // namespace vx::controls
