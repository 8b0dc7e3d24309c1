// Small helpers that the predefined controls share.
#pragma once

#include "windows.h"

#include <string>

namespace vx::controls {

// The C++ state object of a control, kept with SetWindowData.
template <class T> T* StateOf(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowData(hwnd));
}

// The window procedure of a control: its state T(hwnd, createStruct) is made at
// WM_NCCREATE and lives until WM_NCDESTROY; T::create(createStruct), where T has one, runs
// at WM_CREATE, once the window is complete; handle() answers every other message.
template <class T>
LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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
    return control->handle(message, wParam, lParam);
}

// WM_COMMAND to the parent with the Win16 packing: id, then the control and the code.
void NotifyParent(HWND hwnd, WORD code);

// The brush that the parent erases its background with: a static or a group box paints its
// background with it so that it blends into whatever window holds it.
HBRUSH ParentBackground(HWND hwnd);

// The window text as DefWindowProc keeps it.
std::string StoredText(HWND hwnd);

// The answer to WM_GETTEXT (wParam size, lParam buffer): CopyToBuffer's rule.
LRESULT GetTextReply(const std::string& text, WPARAM size, LPARAM buffer);

// A control's WM_PAINT from BeginPaint to EndPaint, with its client rectangle; paint
// only when it is true (there is a device context).
class PaintScope {
  public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd), hdc_(BeginPaint(hwnd, &ps_)) {
        GetClientRect(hwnd, &client_);
    }
    ~PaintScope() { EndPaint(hwnd_, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    explicit operator bool() const { return hdc_ != nullptr; }
    HDC hdc() const { return hdc_; }
    const RECT& client() const { return client_; }

  private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC hdc_;
    RECT client_{};
};

// Whether a window is of the named class (names compare without case).
bool IsClass(HWND hwnd, const char* name);

// Registers a predefined class of the layer.
void RegisterControlClass(const char* name, WNDPROC_T proc, UINT style, LPCSTR cursor);

constexpr UINT kNcHitTest = 0x0084;
constexpr LRESULT kHitTransparent = -1;

} // namespace vx::controls
