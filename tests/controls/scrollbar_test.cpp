// The ScrollBar control: arrows, shaft and thumb, the repeat while held, the range and
// position functions, the keyboard and the look.
#include "fixture.h"

namespace controls_test {
namespace {

// Puts live ScrollBar controls into a recording parent and checks what they report when mouse,
// keys and the harness clock drive them. Each test builds its bar through start, which runs the
// creation on the program thread and then empties the log, so the codes read back come from the
// input that follows. Scroll codes are read from the log, while range and position calls go
// straight to the bar under the program lock. The look is checked by reading single pixels and by
// a snapshot.
class ScrollBarTest : public ControlsTest {};

TEST_F(ScrollBarTest, SpinArrowsSendLineCodesThenEndScroll) {
    HWND spin;
    start([&] { spin = child("ScrollBar", "", SBS_VERT, 10, 10, 30, 30, 9000); });
    // The bar is 30 pixels high with an arrow in each half, so y 4 lands on the upper arrow and y
    // 26 on the lower one.
    h.click(spin, 15, 4);
    h.click(spin, 15, 26);
    EXPECT_EQ(scrollCodes(),
              (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL}));
    for (const Heard& heard : Log().heard) {
        EXPECT_EQ(heard.message, WM_VSCROLL);
        EXPECT_EQ(heard.from, spin) << "the bar's handle in the high word";
    }
    EXPECT_EQ(focus(), spin) << "a clicked bar takes the focus";
}

TEST_F(ScrollBarTest, HoldingAnArrowRepeatsAfterADelay) {
    HWND spin;
    start([&] { spin = child("ScrollBar", "", SBS_VERT, 10, 10, 30, 30, 9000); });
    h.mouseDown(spin, 15, 4);
    // The two advances meet exactly at the delay: at 399 ms only the code of the press itself
    // exists, and one more millisecond brings the first repeat.
    h.advance(399);
    EXPECT_EQ(scrollCodes().size(), 1u) << "no repeat before the delay";
    h.advance(1);
    EXPECT_EQ(scrollCodes().size(), 2u);
    // 500 ms at one code every 50 ms adds ten to the two already there, which gives 12.
    h.advance(500);
    EXPECT_EQ(scrollCodes().size(), 12u) << "then one every 50 ms";
    // Off the arrow the repeat pauses; releasing ends the scroll.
    locked([&] { return PostMessage(spin, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 200)); });
    // PostMessage only queues the move, so the program thread must handle it before the clock goes
    // on; otherwise repeats could still be counted as on the arrow.
    h.idle();
    // Long enough for four repeats at 50 ms, so an unchanged count shows that the pause holds.
    h.advance(200);
    EXPECT_EQ(scrollCodes().size(), 12u);
    // The release lies far outside the 30 x 30 bar and must still end the scroll.
    h.mouseUp(spin, 200, 200);
    EXPECT_EQ(scrollCodes().back(), SB_ENDSCROLL);
    h.advance(500);
    // The 12 line codes and the one SB_ENDSCROLL make 13; a repeat still running would have added
    // more in these 500 ms.
    EXPECT_EQ(scrollCodes().size(), 13u) << "no timer left running";
    EXPECT_EQ(Log().heard[1].atMs - Log().heard[0].atMs, 400);
}

TEST_F(ScrollBarTest, RangeAndPositionAreClampedAndPlaceTheThumb) {
    HWND bar;
    start([&] { bar = child("ScrollBar", "", SBS_VERT, 10, 10, 17, 150, 1); });
    // The -1 seeds make sure that a zero read back was really written by GetScrollRange.
    int lo = -1, hi = -1;
    locked([&] {
        GetScrollRange(bar, SB_CTL, &lo, &hi);
        return 0;
    });
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0) << "a new control has an empty range";
    locked([&] {
        SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
        return 0;
    });
    struct Case {
        int set, previous, now;
    };
    // The rows build on each other, so their order matters: 20 is cut to the maximum 10 and
    // returns the 5 set before, then -3 is raised to 0 and returns that 10.
    const Case cases[] = {{5, 0, 5}, {20, 5, 10}, {-3, 10, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(locked([&] { return SetScrollPos(bar, SB_CTL, c.set, TRUE); }), c.previous);
        EXPECT_EQ(locked([&] { return GetScrollPos(bar, SB_CTL); }), c.now);
    }
    // A position at the end moves the thumb to the bottom of the shaft.
    auto thumbRow = [&] {
        // The thumb is the only raised face in the shaft: find its white highlight line.
        for (int y = 18; y < 132; ++y) {
            // Column 8 is the middle of the 17-pixel bar, and rows 18 to 131 leave out the arrows
            // at both ends, whose own highlights would be found first.
            if (h.pixel(bar, 8, y) == Rgb(255, 255, 255)) {
                return y;
            }
        }
        return -1;
    };
    // The last case left the position at 0, so this is the thumb's row at the top of the shaft.
    int top = thumbRow();
    locked([&] { return SetScrollPos(bar, SB_CTL, 10, TRUE); });
    EXPECT_GT(thumbRow(), top + 80);
    // Bad handles and bars fail quietly.
    EXPECT_EQ(locked([&] { return SetScrollPos(HWND(0x7777), SB_CTL, 3, TRUE); }), 0);
    // The parent is a valid window but no scroll bar, so it has no control position to give.
    EXPECT_EQ(locked([&] { return GetScrollPos(parent, SB_CTL); }), 0);
}

TEST_F(ScrollBarTest, ShaftPagesAndThumbDragTracks) {
    HWND bar;
    start([&] {
        bar = child("ScrollBar", "", SBS_VERT, 10, 10, 17, 150, 1);
        SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
        SetScrollPos(bar, SB_CTL, 50, FALSE);
    });
    // With position 50 of 100 the thumb is in the middle, so y 25 hits the shaft above it and y
    // 125 the shaft below.
    h.click(bar, 8, 25);
    h.click(bar, 8, 125);
    EXPECT_EQ(scrollCodes(),
              (std::vector<WORD>{SB_PAGEUP, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}));
    // Cleared so that the indexes below count from the drag and not from the paging clicks.
    Log().heard.clear();
    h.mouseDown(bar, 8, 75); // the thumb sits in the middle
    // y 200 is beyond the end of the 150-pixel bar, which pulls the thumb past its range.
    locked([&] { return PostMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 200)); });
    h.idle();
    h.mouseUp(bar, 8, 200);
    auto codes = scrollCodes();
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0], SB_THUMBTRACK);
    EXPECT_EQ(codes[1], SB_THUMBPOSITION);
    EXPECT_EQ(codes[2], SB_ENDSCROLL);
    // Entry 1 is the SB_THUMBPOSITION; the overshoot is reported as the range's maximum.
    EXPECT_EQ(Log().heard[1].pos, 100);
}

TEST_F(ScrollBarTest, KeysOfTheFocusedBar) {
    HWND bar;
    start([&] { bar = child("ScrollBar", "", SBS_HORZ, 10, 10, 150, 17, 1); });
    setFocus(bar);
    h.key(VK_RIGHT);
    h.key(VK_PRIOR);
    // Right gives SB_LINEDOWN because the horizontal codes share their values with the vertical
    // ones; only the message tells the direction.
    EXPECT_EQ(scrollCodes(),
              (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEUP, SB_ENDSCROLL}));
    EXPECT_EQ(Log().heard[0].message, WM_HSCROLL);
}

TEST_F(ScrollBarTest, PressedArrowDrawsPressed) {
    HWND spin;
    start([&] { spin = child("ScrollBar", "", SBS_VERT, 10, 10, 30, 30, 9000); });
    // The up arrow's top-left highlight turns to shadow while it is held.
    uint32_t before = h.pixel(spin, 3, 1);
    h.mouseDown(spin, 15, 4);
    // Must be read between press and release, since the pressed look lasts only as long as the
    // button is down.
    uint32_t held = h.pixel(spin, 3, 1);
    h.mouseUp(spin, 15, 4);
    EXPECT_EQ(before, Rgb(255, 255, 255));
    EXPECT_EQ(held, SysRgb(COLOR_BTNSHADOW));
    EXPECT_EQ(h.pixel(spin, 3, 1), before);
}

TEST_F(ScrollBarTest, Snapshot) {
    HWND held;
    start(
        [&] {
            child("ScrollBar", "", SBS_VERT, 10, 10, 30, 30, 1);
            held = child("ScrollBar", "", SBS_VERT, 50, 10, 30, 30, 2);
            HWND v = child("ScrollBar", "", SBS_VERT, 100, 10, 17, 120, 3);
            SetScrollRange(v, SB_CTL, 0, 10, FALSE);
            SetScrollPos(v, SB_CTL, 3, FALSE);
            HWND hz = child("ScrollBar", "", SBS_HORZ, 130, 10, 150, 17, 4);
            SetScrollRange(hz, SB_CTL, 0, 10, FALSE);
            child("ScrollBar", "", SBS_HORZ | WS_DISABLED, 130, 40, 150, 17, 5);
        },
        300, 170);
    // The button stays down across the snapshot so that the picture shows the second bar's lower
    // arrow pressed.
    h.mouseDown(held, 15, 25);
    h.snapshot(parent, "controls-scrollbar");
    h.mouseUp(held, 15, 25);
    EXPECT_EQ(scrollCodes().back(), SB_ENDSCROLL);
}

} // namespace
} // namespace controls_test
