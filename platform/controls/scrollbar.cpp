// The "ScrollBar" control class, and the scroll range and position functions.
#include "controls/control.h"
#include "controls/controls.h"
#include "controls/painter.h"
#include "controls/scroll_tracker.h"
#include "core/registry.h"

#include <algorithm>
#include <array>
#include <map>

namespace vx::controls {
namespace {

constexpr UINT kRepeatTimer = 1;

// Keeps minPos <= pos <= maxPos as long as changes go through setRange and setPos.
struct ScrollInfo {
    int minPos = 0;
    int maxPos = 0;
    int pos = 0;

    // An inverted range collapses to its low end: setRange(10, 3) gives 10..10 and moves pos to
    // 10. The upper bound must be settled before the clamp, since std::clamp is undefined when its
    // bounds are reversed.
    void setRange(int lo, int hi) {
        minPos = lo;
        maxPos = std::max(lo, hi);
        pos = std::clamp(pos, minPos, maxPos);
    }
    // Out-of-range positions are clamped, not refused: with 0..100, setPos(150) stores 100.
    // Returns the position before the change.
    int setPos(int p) {
        int old = pos;
        pos = std::clamp(p, minPos, maxPos);
        return old;
    }
};

// The ranges of the standard scroll bars (WS_VSCROLL, WS_HSCROLL) of windows that draw
// them themselves, such as the list box.
struct StandardScrollBars : Service {
    // Keyed by the window handle; the array index is the bar constant itself, SB_HORZ (0) or
    // SB_VERT (1).
    std::map<WORD, std::array<ScrollInfo, 2>> bars;
};

class ScrollBar : public Control {
  public:
    static constexpr bool kTakesFont = false;

    // The tracker's callback captures this, so the control must stay at one address for as long as
    // the tracker lives.
    ScrollBar(HWND hwnd, const CREATESTRUCT&)
        : Control(hwnd),
          tracker_(hwnd, kRepeatTimer, [this](WORD code, int pos) { tellParent(code, pos); }) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC hdc, const RECT& rc);
    ScrollInfo& info() { return info_; }

  private:
    bool vertical() const { return (GetWindowLong(hwnd_, GWL_STYLE) & SBS_VERT) != 0; }
    paint::ScrollLayout layout() const {
        RECT rc;
        GetClientRect(hwnd_, &rc);
        return paint::LayOutScrollBar(rc, vertical(), info_.minPos, info_.maxPos, info_.pos);
    }
    // The position shares lParam with the control's handle, so only its low 16 bits travel: -1
    // arrives as 0xFFFF. Nothing here changes info_.pos; the thumb stays put until someone calls
    // SetScrollPos or SetScrollRange.
    void tellParent(WORD code, int pos) {
        SendMessage(GetParent(hwnd_), vertical() ? WM_VSCROLL : WM_HSCROLL, code,
                    MAKELPARAM(static_cast<WORD>(pos), static_cast<WORD>(hwnd_)));
    }

    void press(POINT pt);
    void key(WPARAM vk);

    ScrollInfo info_;
    ScrollTracker tracker_;
    // A scroll key was reported to the parent and its SB_ENDSCROLL is still owed.
    bool keyDown_ = false;
};

LRESULT ScrollBar::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // Decoded for every message, but meaningful only in the mouse cases.
    POINT pt = MousePoint(lParam);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        press(pt);
        return 0;
    case WM_MOUSEMOVE:
        tracker_.move(layout(), pt, info_.minPos, info_.maxPos);
        return 0;
    case WM_LBUTTONUP:
        if (tracker_.holding()) {
            tracker_.release(info_.pos); // first, so that losing the capture finds nothing held
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the capture; a change to this same window does not
        // end the scroll.
        if (HWND(static_cast<WORD>(lParam)) != hwnd_) {
            tracker_.release(info_.pos);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            tracker_.tick(layout(), info_.pos);
        }
        return 0;
    case WM_KEYDOWN:
        key(wParam);
        return 0;
    case WM_KEYUP:
        // Auto-repeat may have sent many codes, but they share one SB_ENDSCROLL. Keys that do not
        // scroll never set the flag.
        if (keyDown_) {
            keyDown_ = false;
            tellParent(SB_ENDSCROLL, info_.pos);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Once the focus moves, a late key-up no longer sends SB_ENDSCROLL.
        keyDown_ = false;
        return 0;
    default:
        return DefWindowProc(hwnd_, message, wParam, lParam);
    }
}

void ScrollBar::press(POINT pt) {
    if (!enabled() || tracker_.holding()) {
        return;
    }
    paint::ScrollLayout lay = layout();
    // Tested before the focus and the capture are touched, so a miss leaves both alone.
    if (lay.hit(pt) == paint::ScrollPart::None) {
        return;
    }
    if (GetFocus() != hwnd_) {
        SetFocus(hwnd_);
    }
    // Taken before the tracker starts, because an arrow or page press notifies the parent at once,
    // inside the next call.
    SetCapture(hwnd_);
    tracker_.press(lay, pt, info_.pos);
}

// Both arrow pairs work whatever the bar's orientation. The parent receives the position as it was
// before the key took effect.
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
    tellParent(code, info_.pos);
}

void ScrollBar::paint(HDC hdc, const RECT&) {
    paint::ScrollBar(hdc, layout(), tracker_.shownPressed(), enabled());
}

// The scroll information that a call names: a scroll bar control's own for SB_CTL, the
// window's standard bar for SB_VERT and SB_HORZ; null when there is none.
ScrollInfo* FindScrollInfo(HWND hwnd, int bar, ScrollBar** control) {
    *control = nullptr;
    if (!IsWindow(hwnd)) {
        return nullptr;
    }
    // The class is checked first because StateOf is asked for a ScrollBar's state, which only
    // windows of that class have.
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
    // The first lookup, even from a getter, creates the entry with range 0..0 and position 0.
    return &service<StandardScrollBars>().bars[static_cast<WORD>(hwnd)][bar];
}

// A standard bar is drawn by its window, so that whole window is invalidated, with erasing.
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

// A result of 0 can mean either no such bar or an old position of 0.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    vx::controls::ScrollBar* control;
    auto* info = FindScrollInfo(hwnd, bar, &control);
    if (!info) {
        return 0;
    }
    int old = info->setPos(pos);
    // Compares with the clamped value: asking for 150 when already at a maximum of 100 repaints
    // nothing.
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
    // This may also move the position to fit the new range; the parent gets no scroll message for
    // it.
    info->setRange(minPos, maxPos);
    if (redraw) {
        vx::controls::Redraw(hwnd, control);
    }
}

void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    vx::controls::ScrollBar* control;
    auto* info = FindScrollInfo(hwnd, bar, &control);
    // Either pointer may be null, and a bar that is not found yields 0 for both ends.
    if (minPos) {
        *minPos = info ? info->minPos : 0;
    }
    if (maxPos) {
        *maxPos = info ? info->maxPos : 0;
    }
}
