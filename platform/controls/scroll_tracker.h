// What a scroll bar does while the mouse button is held on it, for every window that shows
// one (the ScrollBar control, the list box and a combo box's list): an arrow or a page area
// acts at once, then again after a delay and at a steady rate while the pointer stays on
// it; the thumb follows the pointer. The owner lays the bar out (paint::LayOutScrollBar) and
// acts on the scroll codes that the tracker hands it.
#pragma once

#include "controls/painter.h"
#include "windows.h"

#include <functional>

namespace vx::controls {

class ScrollTracker {
  public:
    // act(code, pos): SB_LINEUP ... SB_PAGEDOWN with the position at the time, SB_THUMBTRACK
    // and SB_THUMBPOSITION with the thumb's position, SB_ENDSCROLL at the release.
    using Act = std::function<void(WORD code, int pos)>;
    // The repeat runs on the owner's timer `timerId`; its WM_TIMER goes to tick().
    ScrollTracker(HWND hwnd, UINT timerId, Act act);

    bool holding() const { return held_ != paint::ScrollPart::None; }
    // The part to draw pressed: an arrow or a page area while the pointer is on it.
    paint::ScrollPart shownPressed() const;
    // A press at pt on the bar laid out as `layout`, whose position is `pos`; false when
    // pt is on no part of it.
    bool press(const paint::ScrollLayout& layout, POINT pt, int pos);
    // The pointer moved while the button is held.
    void move(const paint::ScrollLayout& layout, POINT pt, int minPos, int maxPos);
    // The repeat timer ticked.
    void tick(const paint::ScrollLayout& layout, int pos);
    // The button went up, or the capture was lost: ends the scroll.
    void release(int pos);

    static constexpr UINT kFirstRepeatMs = 400;
    static constexpr UINT kRepeatMs = 50;

  private:
    void redraw() const { InvalidateRect(hwnd_, nullptr, FALSE); }

    HWND hwnd_;
    UINT timerId_;
    Act act_;
    paint::ScrollPart held_ = paint::ScrollPart::None;
    POINT pointer_{};
    bool over_ = false; // the pointer is on the held part
    bool repeating_ = false;
    int grabOffset_ = 0; // pointer minus the thumb's leading edge while dragging
    int trackPos_ = 0;
};

} // namespace vx::controls
