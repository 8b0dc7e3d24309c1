// Small helpers that the predefined controls share.
#pragma once

#include "windows.h"

#include <string>

namespace vx::controls {

// The client point of a mouse message: signed x in the low word, y in the high word.
inline POINT MousePoint(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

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
