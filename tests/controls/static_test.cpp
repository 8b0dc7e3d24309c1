// The Static control: text alignment and wrapping, mnemonics, the parent's background,
// rectangles, icons and fonts.
#include "fixture.h"

namespace controls_test {
namespace {

// Creates Static controls of various styles and judges them mostly by the pixels they draw.
// inkBounds scans a control's client area for pixels that differ from a given background, and the
// tests compare the resulting boxes to tell alignment, wrapping, prefix handling and font size
// without fixing exact glyph shapes. Rectangles and backgrounds are checked at single pixels,
// icons through messages and the control's size.
class StaticTest : public ControlsTest {
  protected:
    // The first and last columns and rows with ink (non-background pixels).
    RECT inkBounds(HWND hwnd, uint32_t background) {
        // The box starts inside out, so the first ink pixel sets all four sides. A control without
        // ink returns it unchanged: its width and height as left and top, and -1 for right and
        // bottom.
        RECT rc = client(hwnd), ink{rc.right, rc.bottom, -1, -1};
        for (int y = 0; y < rc.bottom; ++y) {
            for (int x = 0; x < rc.right; ++x) {
                if (h.pixel(hwnd, x, y) != background) {
                    ink.left = std::min<int>(ink.left, x);
                    ink.top = std::min<int>(ink.top, y);
                    // Right and bottom are the last inked column and row themselves, not one past
                    // them as in a usual RECT.
                    ink.right = std::max<int>(ink.right, x);
                    ink.bottom = std::max<int>(ink.bottom, y);
                }
            }
        }
        return ink;
    }
};

TEST_F(StaticTest, AlignmentPlacesTheText) {
    HWND left, center, right;
    start([&] {
        left = child("Static", "Text", SS_LEFT, 10, 10, 200, 20, 1);
        center = child("Static", "Text", SS_CENTER, 10, 40, 200, 20, 2);
        right = child("Static", "Text", SS_RIGHT, 10, 70, 200, 20, 3);
    });
    uint32_t white = SysRgb(COLOR_WINDOW);
    RECT l = inkBounds(left, white), c = inkBounds(center, white), r = inkBounds(right, white);
    EXPECT_LT(l.left, 4);
    // The control is 200 wide, so the middle of centred ink is near 100; the tolerance covers
    // rounding and the blank space around glyphs.
    EXPECT_NEAR((c.left + c.right) / 2, 100, 3);
    EXPECT_GT(r.right, 195);
    // The same text has the same ink width wherever it is placed, so neither end may be cut off.
    EXPECT_EQ(l.right - l.left, r.right - r.left);
}

TEST_F(StaticTest, LeftTextWrapsUnlessNoWordWrap) {
    HWND wrap, nowrap;
    const char* text = "       Version 1.0 Multipurpose Timer";
    start([&] {
        wrap = child("Static", text, SS_LEFT, 10, 10, 136, 34, 1);
        nowrap = child("Static", text, SS_LEFTNOWORDWRAP, 10, 60, 136, 34, 2);
    });
    uint32_t white = SysRgb(COLOR_WINDOW);
    // Rows are counted from the control's top, so ink below row 18 can't belong to the first line.
    EXPECT_GT(inkBounds(wrap, white).bottom, 18) << "a second line";
    EXPECT_LT(inkBounds(nowrap, white).bottom, 17) << "one clipped line";
    // Wrapping must not alter the stored text. The this-> is needed because the local variable
    // text hides the fixture's helper of that name.
    EXPECT_EQ(text, this->text(wrap));
}

TEST_F(StaticTest, AmpersandUnderlinesUnlessNoPrefix) {
    HWND prefix, noprefix;
    start([&] {
        prefix = child("Static", "&Mm", SS_LEFT, 10, 10, 100, 20, 1);
        noprefix = child("Static", "&Mm", SS_LEFT | SS_NOPREFIX, 10, 40, 100, 20, 2);
    });
    uint32_t white = SysRgb(COLOR_WINDOW);
    RECT p = inkBounds(prefix, white), n = inkBounds(noprefix, white);
    // One control draws two letters and the other draws the ampersand as well, so the first box
    // must be narrower.
    EXPECT_LT(p.right - p.left, n.right - n.left) << "the & itself is not drawn";
    EXPECT_GT(p.bottom, n.bottom - 3) << "the underline lies below the letters";
}

TEST_F(StaticTest, BackgroundIsTheParentsClassBrush) {
    HWND label;
    // The parent gets a colour other than the default COLOR_WINDOW, so a label that simply filled
    // itself with the window colour would fail.
    start([&] { label = child("Static", " :", SS_LEFT, 10, 10, 10, 18, 1); }, 200, 100,
          COLOR_APPWORKSPACE);
    // The last pixel of the 10 x 18 label, away from its text.
    EXPECT_EQ(h.pixel(label, 9, 17), SysRgb(COLOR_APPWORKSPACE));
    EXPECT_EQ(send(label, WM_GETDLGCODE), DLGC_STATIC);
}

TEST_F(StaticTest, RectanglesFillWithTheirColours) {
    HWND black, gray, white;
    // With a COLOR_APPWORKSPACE parent even the white rectangle stands out from what surrounds it.
    start(
        [&] {
            black = child("Static", "", SS_BLACKRECT, 10, 10, 150, 2, 1);
            gray = child("Static", "", SS_GRAYRECT, 10, 20, 150, 2, 2);
            white = child("Static", "", SS_WHITERECT, 10, 30, 150, 2, 3);
        },
        200, 100, COLOR_APPWORKSPACE);
    // x 75 is the middle of the bar and y 1 its second and last row, so a fill only one row high
    // would fail.
    EXPECT_EQ(h.pixel(black, 75, 1), SysRgb(COLOR_WINDOWFRAME));
    EXPECT_EQ(h.pixel(gray, 75, 1), SysRgb(COLOR_BACKGROUND));
    EXPECT_EQ(h.pixel(white, 75, 1), SysRgb(COLOR_WINDOW));
}

TEST_F(StaticTest, IconNamedByItsTextSizesTheControlToTheIcon) {
    HWND icon, missing;
    start([&] {
        // A "#" followed by digits names a resource by its number. The control is made 16 x 16 on
        // purpose, so that taking on the icon's size can be seen.
        icon = child("Static", "#32512", SS_ICON, 10, 10, 16, 16, 1); // IDI_APPLICATION
        missing = child("Static", "NoSuchIcon", SS_ICON, 60, 10, 16, 16, 2);
    });
    EXPECT_NE(send(icon, STM_GETICON), 0);
    RECT rc = client(icon);
    EXPECT_EQ(rc.right, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(rc.bottom, GetSystemMetrics(SM_CYICON));
    EXPECT_EQ(send(missing, STM_GETICON), 0);
    EXPECT_EQ(client(missing).right, 16) << "no icon, no resize";
}

TEST_F(StaticTest, SetFontChangesTheTextSize) {
    HWND label;
    HFONT big;
    start([&] {
        label = child("Static", "Vexil", SS_LEFT, 10, 10, 200, 60, 1);
        // The control is 60 high, which leaves room for this 40-high font to show its full growth.
        big = CreateFont(40, 0, 0, 0, 600, 0, 0, 0, 0, 3, 0, 2, 2, "HELVETICA");
    });
    uint32_t white = SysRgb(COLOR_WINDOW);
    // Measured before WM_SETFONT, as the later check is relative to the ink of the default font.
    int before = inkBounds(label, white).bottom;
    // TRUE asks for a redraw, and send waits until the program is idle, so the new text is painted
    // before it is measured.
    send(label, WM_SETFONT, static_cast<WPARAM>(big.value), TRUE);
    EXPECT_EQ(send(label, WM_GETFONT), big.value);
    EXPECT_GT(inkBounds(label, white).bottom, before + 10);
}

TEST_F(StaticTest, Snapshot) {
    // One picture holds an icon, wrapped text with a mnemonic, both other alignments, two filled
    // rectangles, a frame and disabled text.
    start(
        [&] {
            child("Static", "#32512", SS_ICON, 10, 8, 32, 32, 1);
            child("Static", "Left &label that wraps onto two lines", SS_LEFT, 50, 8, 150, 34, 2);
            child("Static", "", SS_BLACKRECT, 10, 48, 280, 2, 3);
            child("Static", "Centred", SS_CENTER, 10, 56, 280, 18, 4);
            child("Static", "Right", SS_RIGHT, 10, 76, 280, 18, 5);
            child("Static", "", SS_GRAYRECT, 10, 98, 280, 2, 6);
            child("Static", "Disabled", SS_LEFT | WS_DISABLED, 10, 104, 140, 18, 7);
            child("Static", "", SS_BLACKFRAME, 160, 104, 130, 30, 8);
        },
        310, 170);
    h.snapshot(parent, "controls-static");
    EXPECT_TRUE(IsWindow(parent));
}

} // namespace
} // namespace controls_test
