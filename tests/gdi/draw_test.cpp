// Lines, rectangles, fills, clipping and icons, checked on surface pixels.
#include "canvas.h"

#include <set>
#include <utility>

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// The set drops the drawing order, so it compares directly with an expected set. A pixel counts
// when it is exactly black; a blended grey edge would be missing from the result.
PixelSet Dark(const Canvas& c) {
    PixelSet out;
    for (int y = 0; y < c.surface.height(); ++y) {
        for (int x = 0; x < c.surface.width(); ++x) {
            if (c.at(x, y) == 0) {
                out.insert({x, y});
            }
        }
    }
    return out;
}

// The point left out is the end of the stroke, not its right or lower end: 2 to 6 paints 2..5,
// while 6 to 2 paints 6..3. A line from a point to itself paints nothing and still succeeds.
TEST_F(GdiTest, LineToLeavesOutTheLastPoint) {
    struct Case {
        POINT from, to;
        PixelSet expected;
    } cases[] = {
        {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {{6, 5}, {2, 5}, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
        {{4, 1}, {4, 4}, {{4, 1}, {4, 2}, {4, 3}}},
        {{4, 4}, {4, 1}, {{4, 4}, {4, 3}, {4, 2}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {{5, 1}, {1, 5}, {{5, 1}, {4, 2}, {3, 3}, {2, 4}}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const Case& c : cases) {
        // A new canvas for each case, so that the set holds the pixels of one line.
        Canvas canvas(10, 10);
        MoveTo(canvas.dc, c.from.x, c.from.y);
        EXPECT_TRUE(LineTo(canvas.dc, c.to.x, c.to.y));
        EXPECT_EQ(Dark(canvas), c.expected)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

TEST_F(GdiTest, LineMovesThePenAndHonoursPenColourAndStyle) {
    Canvas canvas(40, 10);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(canvas.dc, red);
    MoveTo(canvas.dc, 0, 1);
    LineTo(canvas.dc, 10, 1);
    LineTo(canvas.dc, 10, 5); // continues from the end of the previous line
    EXPECT_EQ(canvas.at(9, 1), 0xFF0000u);
    // The first line stopped short of this corner; it is red because the second line starts on it.
    EXPECT_EQ(canvas.at(10, 1), 0xFF0000u);
    EXPECT_EQ(canvas.at(10, 4), 0xFF0000u);
    EXPECT_EQ(canvas.at(10, 5), kWhite);

    HPEN dots = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(canvas.dc, dots);
    MoveTo(canvas.dc, 0, 8);
    LineTo(canvas.dc, 40, 8);
    // The exact dot pattern is left open: 11 to 29 dark pixels out of 40 pass, which rules out
    // both a solid line and a missing one.
    int on = 0;
    for (int x = 0; x < 40; ++x) {
        on += canvas.at(x, 8) == 0;
    }
    EXPECT_GT(on, 10);
    EXPECT_LT(on, 30);

    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    MoveTo(canvas.dc, 0, 9);
    LineTo(canvas.dc, 40, 9);
    EXPECT_EQ(canvas.at(5, 9), kWhite);
}

TEST_F(GdiTest, RectangleAndFillRectCoverExactlyTheirArea) {
    Canvas canvas(20, 20);
    SelectObject(canvas.dc, GetStockObject(GRAY_BRUSH));
    ASSERT_TRUE(Rectangle(canvas.dc, 2, 3, 10, 8));
    EXPECT_RECT(canvas.ink(), 2, 3, 10, 8);
    // The default black pen draws the outline inside the rectangle. Bottom 8 and right 10 are
    // exclusive, so the last outline row is 7 and the last column 9.
    for (int x = 2; x < 10; ++x) {
        EXPECT_EQ(canvas.at(x, 3), 0u);
        EXPECT_EQ(canvas.at(x, 7), 0u);
    }
    for (int y = 3; y < 8; ++y) {
        EXPECT_EQ(canvas.at(2, y), 0u);
        EXPECT_EQ(canvas.at(9, y), 0u);
    }
    // (3, 4) and (8, 6) are opposite corners of the interior, so the brush has to reach right up
    // to the one-pixel outline.
    EXPECT_EQ(canvas.at(3, 4), 0x808080u);
    EXPECT_EQ(canvas.at(8, 6), 0x808080u);

    Canvas fill(20, 20);
    RECT r{4, 5, 9, 7};
    EXPECT_NE(FillRect(fill.dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_RECT(fill.ink(), 4, 5, 9, 7);
    EXPECT_EQ(fill.count(0), 5 * 2);

    // Without a pen the filled area is one pixel smaller, as in Windows.
    Canvas nopen(20, 20);
    SelectObject(nopen.dc, GetStockObject(NULL_PEN));
    SelectObject(nopen.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(nopen.dc, 2, 2, 6, 6);
    EXPECT_RECT(nopen.ink(), 2, 2, 5, 5);

    Canvas frame(20, 20);
    FrameRect(frame.dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_RECT(frame.ink(), 4, 5, 9, 7);
    EXPECT_EQ(frame.count(0), 10); // a 5 x 2 frame is all border
}

TEST_F(GdiTest, ClippingLeavesEveryPixelOutsideTheClipUntouched) {
    vx::gdi::Region clip(RECT{5, 5, 20, 12});
    clip.unite(RECT{25, 15, 35, 30});
    // Logical (0, 0) is at surface (3, 2).
    Canvas canvas(40, 40, clip, 3, 2);
    // This blackens the whole clip at once. The black line, ellipse and text that follow add
    // nothing inside it, so they would show up just where they leak out.
    canvas.fill(RGB(0, 0, 0));
    MoveTo(canvas.dc, -5, 10);
    LineTo(canvas.dc, 60, 10);
    SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(canvas.dc, -10, -10, 50, 50);
    // In opaque mode the text would first fill its cell with the white background colour and undo
    // the black inside the clip.
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 0, 0, "Clipped text WWWW", 17);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The region is in surface coordinates, like at(), while the drawing calls above used
            // logical ones.
            uint32_t expected = clip.contains(x, y) ? 0u : kWhite;
            ASSERT_EQ(canvas.at(x, y), expected) << x << "," << y;
        }
    }
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    // The box comes back in logical coordinates: the two parts span (5, 5)-(35, 30) on the
    // surface, and taking off the origin (3, 2) gives (2, 3)-(32, 28).
    EXPECT_RECT(box, 2, 3, 32, 28);
}

TEST_F(GdiTest, UserClipNarrowsButNeverWidensTheBaseClip) {
    Canvas canvas(30, 30, vx::gdi::Region(RECT{0, 0, 20, 20}));
    EXPECT_EQ(IntersectClipRect(canvas.dc, 5, 5, 40, 40), SIMPLEREGION);
    RECT box;
    GetClipBox(canvas.dc, &box);
    EXPECT_RECT(box, 5, 5, 20, 20);
    canvas.fill(RGB(0, 0, 0));
    EXPECT_RECT(canvas.ink(), 5, 5, 20, 20);

    // Selecting a region replaces the earlier user clip, so the box grows back from (5, 5) to (0,
    // 0). The base clip still cuts the 30 x 30 region down to 20 x 20.
    HRGN wide = CreateRectRgn(0, 0, 30, 30);
    EXPECT_EQ(SelectClipRgn(canvas.dc, wide), SIMPLEREGION);
    GetClipBox(canvas.dc, &box);
    EXPECT_RECT(box, 0, 0, 20, 20);

    // A saved DC brings its clip back.
    int level = SaveDC(canvas.dc);
    IntersectClipRect(canvas.dc, 0, 0, 2, 2);
    ASSERT_TRUE(RestoreDC(canvas.dc, level));
    GetClipBox(canvas.dc, &box);
    EXPECT_RECT(box, 0, 0, 20, 20);

    // An empty intersection is a valid clip, not an error: 50..60 lies outside 0..20, and later
    // drawing has no effect.
    EXPECT_EQ(IntersectClipRect(canvas.dc, 50, 50, 60, 60), NULLREGION);
    canvas.fill(RGB(255, 0, 0));
    EXPECT_EQ(canvas.count(0xFF0000), 0);
    // A null region takes the user clip away, which leaves the base clip, a single rectangle.
    EXPECT_EQ(SelectClipRgn(canvas.dc, HRGN()), SIMPLEREGION);
}

TEST_F(GdiTest, InvertingTwiceRestoresThePixels) {
    Canvas canvas(20, 20);
    RECT r{2, 2, 12, 9};
    InvertRect(canvas.dc, &r);
    // White inverts to black, over 12 - 2 = 10 columns and 9 - 2 = 7 rows.
    EXPECT_EQ(canvas.count(0), 10 * 7);
    InvertRect(canvas.dc, &r);
    EXPECT_EQ(canvas.count(kWhite), 400);

    DrawFocusRect(canvas.dc, &r);
    RECT ink = canvas.ink();
    EXPECT_RECT(ink, 2, 2, 12, 9);
    EXPECT_EQ(canvas.at(5, 5), kWhite); // only the frame, dotted
    // Neighbours on the frame differ because it is dotted. Drawing inverts pixels, so a second
    // call with the same rectangle removes the frame again.
    EXPECT_NE(canvas.at(2, 2), canvas.at(3, 2));
    DrawFocusRect(canvas.dc, &r);
    EXPECT_EQ(canvas.count(kWhite), 400);
}

TEST_F(GdiTest, SetPixelAndGetPixelUseLogicalCoordinatesAndTheClip) {
    Canvas canvas(10, 10, vx::gdi::Region(RECT{2, 2, 8, 8}), 2, 2);
    EXPECT_EQ(SetPixel(canvas.dc, 1, 1, RGB(0, 0, 255)), RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(3, 3), 0x0000FFu);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(0, 0, 255));
    // Logical (7, 7) is surface (9, 9): on the surface, but outside the clip, which ends at 8. The
    // result is the invalid colour, not the old pixel.
    EXPECT_EQ(SetPixel(canvas.dc, 7, 7, 0), 0xFFFFFFFFu);
    // Reading obeys the clip as well: logical (-1, 0) is surface (1, 2), left of the clip.
    EXPECT_EQ(GetPixel(canvas.dc, -1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.at(9, 9), kWhite);
}

TEST_F(GdiTest, DrawIconScalesPixelArtToTheSystemIconSize) {
    // A 2 x 2 icon: red, green / blue, transparent.
    const uint32_t pixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
    HICON icon = vx::gdi::CreateIconFromPixels(2, 2, pixels);
    ASSERT_TRUE(icon);
    int w = 0, h = 0;
    ASSERT_NE(vx::gdi::IconPixels(icon, &w, &h), nullptr);
    EXPECT_EQ(w, 2);
    for (int dpi : {96, 192}) {
        // Set before the canvas is made and the icon drawn, as the drawn size follows the DPI: 32
        // pixels at 96, 64 at 192.
        vx::gdi::SetDisplayDpi(dpi);
        int size = 32 * dpi / 96;
        Canvas canvas(100, 100);
        ASSERT_TRUE(DrawIcon(canvas.dc, 10, 10, icon));
        int half = size / 2;
        EXPECT_EQ(canvas.at(10, 10), 0xFF0000u);
        // The last red pixel and the first green one are checked side by side. At 96 DPI these are
        // x = 25 and x = 26, so the halves must meet sharply, without blending.
        EXPECT_EQ(canvas.at(10 + half - 1, 10 + half - 1), 0xFF0000u);
        EXPECT_EQ(canvas.at(10 + half, 10), 0x00FF00u);
        EXPECT_EQ(canvas.at(10, 10 + size - 1), 0x0000FFu);
        EXPECT_EQ(canvas.at(10 + size - 1, 10 + size - 1), kWhite); // transparent
        // The three opaque quarters touch all four sides, so the ink shows the full icon size
        // although one quarter is transparent.
        EXPECT_RECT(canvas.ink(), 10, 10, 10 + size, 10 + size);
    }
    EXPECT_FALSE(DrawIcon(HDC(), 0, 0, icon));
    EXPECT_EQ(vx::gdi::IconPixels(HICON(), nullptr, nullptr), nullptr);
}

} // namespace
