/*
 * Turns presses, pointer moves and timer ticks on a scroll bar into scroll codes for its owner. A
 * press records the held part; moves and ticks act only while one is held, and the release clears
 * it. Arrows and page areas repeat on the timer, while the thumb reports positions as it is
 * dragged. No layout is stored, so the owner passes the current one with each call that needs it.
 */
#include "controls/scroll_tracker.h"

#include <utility>

namespace vx::controls {
namespace {

WORD CodeOf(paint::ScrollPart part) {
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

} // namespace

ScrollTracker::ScrollTracker(HWND hwnd, UINT timerId, Act act)
    : hwnd_(hwnd), timerId_(timerId), act_(std::move(act)) {}

paint::ScrollPart ScrollTracker::shownPressed() const {
    return over_ && held_ != paint::ScrollPart::Thumb ? held_ : paint::ScrollPart::None;
}

bool ScrollTracker::press(const paint::ScrollLayout& layout, POINT pt, int pos) {
    paint::ScrollPart part = layout.hit(pt);
    if (part == paint::ScrollPart::None) {
        return false;
    }
    held_ = part;
    pointer_ = pt;
    over_ = true;
    redraw();
    if (part == paint::ScrollPart::Thumb) {
        // Keeps the thumb from jumping to the pointer: grabbed at 50 with its top at 42, the
        // offset is 8, and a pointer at 60 puts the top at 52.
        grabOffset_ = layout.vertical ? pt.y - layout.thumb.top : pt.x - layout.thumb.left;
        trackPos_ = pos;
        return true;
    }
    repeating_ = false;
    SetTimer(hwnd_, timerId_, kFirstRepeatMs, nullptr);
    act_(CodeOf(part), pos);
    return true;
}

void ScrollTracker::move(const paint::ScrollLayout& layout, POINT pt, int minPos, int maxPos) {
    if (!holding()) {
        return;
    }
    pointer_ = pt;
    if (held_ == paint::ScrollPart::Thumb) {
        int lead = (layout.vertical ? pt.y : pt.x) - grabOffset_;
        int pos = layout.positionAt(lead, minPos, maxPos);
        if (pos != trackPos_) {
            trackPos_ = pos;
            act_(SB_THUMBTRACK, pos);
        }
        return;
    }
    bool over = layout.hit(pt) == held_;
    if (over != over_) {
        over_ = over;
        redraw();
    }
}

void ScrollTracker::tick(const paint::ScrollLayout& layout, int pos) {
    if (!holding() || held_ == paint::ScrollPart::Thumb) {
        KillTimer(hwnd_, timerId_);
        return;
    }
    if (!repeating_) {
        repeating_ = true;
        // Setting the same timer id again replaces the first, longer delay.
        SetTimer(hwnd_, timerId_, kRepeatMs, nullptr);
    }
    // A page area stops once the thumb has come under the pointer.
    bool over = layout.hit(pointer_) == held_;
    if (over != over_) {
        over_ = over;
        redraw();
    }
    if (over_) {
        act_(CodeOf(held_), pos);
    }
}

void ScrollTracker::release(int pos) {
    if (!holding()) {
        return;
    }
    // The held part is cleared before any code is sent, so a release() called again from within
    // act_ returns at once.
    paint::ScrollPart part = std::exchange(held_, paint::ScrollPart::None);
    over_ = false;
    KillTimer(hwnd_, timerId_);
    redraw();
    if (part == paint::ScrollPart::Thumb) {
        act_(SB_THUMBPOSITION, trackPos_);
    }
    act_(SB_ENDSCROLL, pos);
}

} // namespace vx::controls
