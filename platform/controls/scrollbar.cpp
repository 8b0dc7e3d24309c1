// The "ScrollBar" control class, and the scroll range and position functions.
#include "controls/control_util.h"
#include "controls/controls.h"
#include "controls/painter.h"
#include "core/registry.h"

#include <algorithm>
#include <array>
#include <map>

namespace vx::controls {
namespace {

constexpr UINT kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

struct ScrollInfo {
    int minPos = 0;
    int maxPos = 0;
    int pos = 0;

    void setRange(int lo, int hi) {
        minPos = lo;
        maxPos = std::max(lo, hi);
        pos = std::clamp(pos, minPos, maxPos);
    }
    int setPos(int p) {
        int old = pos;
        pos = std::clamp(p, minPos, maxPos);
        return old;
    }
};

// The ranges of the standard scroll bars (WS_VSCROLL, WS_HSCROLL) of windows that draw
// them themselves, such as the list box.
struct StandardScrollBars : Service {
    std::map<WORD, std::array<ScrollInfo, 2>> bars;
};

class ScrollBar {
  public:
    explicit ScrollBar(HWND hwnd) : hwnd_(hwnd) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    ScrollInfo& info() { return info_; }
    void redraw() { InvalidateRect(hwnd_, nullptr, FALSE); }

  private:
    bool vertical() const { return (GetWindowLong(hwnd_, GWL_STYLE) & SBS_VERT) != 0; }
    paint::ScrollLayout layout() const {
        RECT rc;
        GetClientRect(hwnd_, &rc);
        return paint::LayOutScrollBar(rc, vertical(), info_.minPos, info_.maxPos, info_.pos);
    }
    void send(WORD code, int pos) {
        SendMessage(GetParent(hwnd_), vertical() ? WM_VSCROLL : WM_HSCROLL, code,
                    MAKELPARAM(static_cast<WORD>(pos), static_cast<WORD>(hwnd_)));
    }
    static WORD codeOf(paint::ScrollPart part);

    void press(POINT pt);
    void track(POINT pt);
    void finish();
    void repeat();
    void key(WPARAM vk);
    void paint();

    HWND hwnd_;
    ScrollInfo info_;
    paint::ScrollPart held_ = paint::ScrollPart::None; // the part that the button went down on
    bool over_ = false;                                // the pointer is over that part
    bool repeating_ = false;
    int grabOffset_ = 0; // pointer minus the thumb's leading edge while dragging
    int trackPos_ = 0;
    bool keyDown_ = false;
};

WORD ScrollBar::codeOf(paint::ScrollPart part) {
    switch (part) {
    case paint::ScrollPart::LineUp:
        return SB_LINEUP;
    case paint::ScrollPart::LineDown:
        return SB_LINEDOWN;
    case paint::ScrollPart::PageUp:
        return SB_PAGEUP;
    case paint::ScrollPart::PageDown:
        return SB_PAGEDOWN;
    default:
        return SB_ENDSCROLL;
    }
}

LRESULT ScrollBar::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint();
        return 0;
    case WM_ENABLE:
        redraw();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        press(pt);
        return 0;
    case WM_MOUSEMOVE:
        track(pt);
        return 0;
    case WM_LBUTTONUP:
        if (held_ != paint::ScrollPart::None) {
            finish(); // first, so that losing the capture finds nothing held
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (held_ != paint::ScrollPart::None && HWND(static_cast<WORD>(lParam)) != hwnd_) {
            finish();
        }
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            repeat();
        }
        return 0;
    case WM_KEYDOWN:
        key(wParam);
        return 0;
    case WM_KEYUP:
        if (keyDown_) {
            keyDown_ = false;
            send(SB_ENDSCROLL, info_.pos);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        keyDown_ = false;
        return 0;
    default:
        return DefWindowProc(hwnd_, message, wParam, lParam);
    }
}

void ScrollBar::press(POINT pt) {
    if (!IsWindowEnabled(hwnd_) || held_ != paint::ScrollPart::None) {
        return;
    }
    paint::ScrollLayout lay = layout();
    paint::ScrollPart part = lay.hit(pt);
    if (part == paint::ScrollPart::None) {
        return;
    }
    if (GetFocus() != hwnd_) {
        SetFocus(hwnd_);
    }
    SetCapture(hwnd_);
    held_ = part;
    over_ = true;
    if (part == paint::ScrollPart::Thumb) {
        grabOffset_ = lay.vertical ? pt.y - lay.thumb.top : pt.x - lay.thumb.left;
        trackPos_ = info_.pos;
        redraw();
        return;
    }
    redraw();
    repeating_ = false;
    SetTimer(hwnd_, kRepeatTimer, kFirstRepeatMs, nullptr);
    send(codeOf(part), info_.pos);
}

void ScrollBar::track(POINT pt) {
    if (held_ == paint::ScrollPart::None) {
        return;
    }
    paint::ScrollLayout lay = layout();
    if (held_ == paint::ScrollPart::Thumb) {
        int lead = (lay.vertical ? pt.y : pt.x) - grabOffset_;
        int pos = lay.positionAt(lead, info_.minPos, info_.maxPos);
        if (pos != trackPos_) {
            trackPos_ = pos;
            send(SB_THUMBTRACK, pos);
        }
        return;
    }
    bool over = lay.hit(pt) == held_;
    if (over != over_) {
        over_ = over;
        redraw();
    }
}

void ScrollBar::repeat() {
    if (held_ == paint::ScrollPart::None || held_ == paint::ScrollPart::Thumb) {
        KillTimer(hwnd_, kRepeatTimer);
        return;
    }
    if (!repeating_) {
        repeating_ = true;
        SetTimer(hwnd_, kRepeatTimer, kRepeatMs, nullptr);
    }
    if (over_) {
        send(codeOf(held_), info_.pos);
    }
}

void ScrollBar::finish() {
    paint::ScrollPart part = held_;
    held_ = paint::ScrollPart::None;
    over_ = false;
    KillTimer(hwnd_, kRepeatTimer);
    redraw();
    if (part == paint::ScrollPart::Thumb) {
        send(SB_THUMBPOSITION, trackPos_);
    }
    send(SB_ENDSCROLL, info_.pos);
}

void ScrollBar::key(WPARAM vk) {
    WORD code;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        code = SB_LINEUP;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        code = SB_LINEDOWN;
        break;
    case VK_PRIOR:
        code = SB_PAGEUP;
        break;
    case VK_NEXT:
        code = SB_PAGEDOWN;
        break;
    case VK_HOME:
        code = SB_TOP;
        break;
    case VK_END:
        code = SB_BOTTOM;
        break;
    default:
        return;
    }
    keyDown_ = true;
    send(code, info_.pos);
}

void ScrollBar::paint() {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd_, &ps);
    if (!hdc) {
        return;
    }
    ClipSiblingsAbove(hwnd_, hdc);
    paint::ScrollPart shown =
        over_ && held_ != paint::ScrollPart::Thumb ? held_ : paint::ScrollPart::None;
    paint::ScrollBar(hdc, layout(), shown, IsWindowEnabled(hwnd_) != 0);
    EndPaint(hwnd_, &ps);
}

// The scroll information that a call names: a scroll bar control's own for SB_CTL, the
// window's standard bar for SB_VERT and SB_HORZ; null when there is none.
ScrollInfo* FindScrollInfo(HWND hwnd, int bar, ScrollBar** control) {
    *control = nullptr;
    if (!IsWindow(hwnd)) {
        return nullptr;
    }
    if (bar == SB_CTL) {
        if (!IsClass(hwnd, "ScrollBar")) {
            return nullptr;
        }
        *control = StateOf<ScrollBar>(hwnd);
        return *control ? &(*control)->info() : nullptr;
    }
    if (bar != SB_VERT && bar != SB_HORZ) {
        return nullptr;
    }
    return &service<StandardScrollBars>().bars[static_cast<WORD>(hwnd)][bar];
}

void Redraw(HWND hwnd, ScrollBar* control) {
    if (control) {
        control->redraw();
    } else {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

} // namespace

void RegisterScrollBarClass() {
    RegisterControlClass("ScrollBar", ControlWindowProc<ScrollBar>, 0, IDC_ARROW);
}

} // namespace vx::controls

using vx::controls::FindScrollInfo;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    vx::controls::ScrollBar* control;
    auto* info = FindScrollInfo(hwnd, bar, &control);
    if (!info) {
        return 0;
    }
    int old = info->setPos(pos);
    if (redraw && old != info->pos) {
        vx::controls::Redraw(hwnd, control);
    }
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    vx::controls::ScrollBar* control;
    auto* info = FindScrollInfo(hwnd, bar, &control);
    return info ? info->pos : 0;
}

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    vx::controls::ScrollBar* control;
    auto* info = FindScrollInfo(hwnd, bar, &control);
    if (!info) {
        return;
    }
    info->setRange(minPos, maxPos);
    if (redraw) {
        vx::controls::Redraw(hwnd, control);
    }
}

void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    vx::controls::ScrollBar* control;
    auto* info = FindScrollInfo(hwnd, bar, &control);
    if (minPos) {
        *minPos = info ? info->minPos : 0;
    }
    if (maxPos) {
        *maxPos = info ? info->maxPos : 0;
    }
}
