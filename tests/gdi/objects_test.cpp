// Handles of GDI objects, stock objects, regions, rectangles and system colours.
#include "canvas.h"

namespace {

TEST_F(GdiTest, StaleAndForeignHandlesAreRefused) {
    Canvas canvas(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    ASSERT_TRUE(DeleteObject(pen));
    // The handle stays invalid after the first delete, so a second delete reports failure.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(canvas.dc, pen), HGDIOBJ());
    EXPECT_EQ(SelectObject(HDC(), GetStockObject(BLACK_PEN)), HGDIOBJ());

    // A DC handle is no GDI object, and a region handle is no brush.
    EXPECT_FALSE(DeleteObject(HGDIOBJ(canvas.dc.value)));
    HRGN rgn = CreateRectRgn(0, 0, 5, 5);
    RECT r{0, 0, 5, 5};
    // The cast makes this compile, so the refusal has to come from a check of the handle's kind at
    // run time.
    EXPECT_EQ(FillRect(canvas.dc, &r, HBRUSH(rgn.value)), 0);
    EXPECT_EQ(canvas.count(kWhite), 100);

    // Keeps the old handle value for the calls below, since canvas.dc gets a new DC later.
    HDC stale = canvas.dc;
    vx::gdi::ReleaseDisplayDC(stale);
    // Each function reports a dead DC with its own failure value: FALSE, 0, 0xFFFFFFFF for a
    // colour, or ERROR for a region type.
    EXPECT_FALSE(TextOut(stale, 0, 0, "x", 1));
    EXPECT_FALSE(LineTo(stale, 5, 5));
    EXPECT_EQ(SetBkMode(stale, OPAQUE), 0);
    EXPECT_EQ(SetTextColor(stale, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SaveDC(stale), 0);
    EXPECT_EQ(GetClipBox(stale, &r), ERROR);
    // The canvas destructor releases canvas.dc, so it must hold a live DC again before the test
    // ends.
    canvas.dc = vx::gdi::CreateDisplayDC(&canvas.surface, 0, 0, vx::gdi::Region(r), HWND());
    EXPECT_EQ(canvas.count(kWhite), 100);

    EXPECT_EQ(CreateDC("NOSUCH", "x", "y.pdf", nullptr), HDC());
    // Printing escapes are refused on a display DC, with SP_ERROR and not 0.
    EXPECT_EQ(Escape(canvas.dc, STARTDOC, 0, nullptr, nullptr), SP_ERROR);
    EXPECT_EQ(GetStockObject(99), HGDIOBJ());
}

TEST_F(GdiTest, StockObjectsSurviveDeleteObject) {
    for (int index : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT}) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_TRUE(stock) << index;
        // Deleting a stock object reports success but does nothing: the next request returns the
        // same handle, still usable.
        EXPECT_TRUE(DeleteObject(stock)) << index;
        EXPECT_EQ(GetStockObject(index), stock) << index;
    }
    // System colour brushes are shared in the same way, so painting with one after the delete must
    // still give its colour, 192 = 0xC0 in each channel.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_TRUE(DeleteObject(face));
    Canvas canvas(4, 4);
    RECT r{0, 0, 4, 4};
    EXPECT_NE(FillRect(canvas.dc, &r, face), 0);
    EXPECT_EQ(canvas.at(3, 3), 0xC0C0C0u);
    EXPECT_EQ(vx::gdi::SystemFont(), HFONT(GetStockObject(SYSTEM_FONT).value));
}

TEST_F(GdiTest, DeletingASelectedObjectLeavesTheDcWorking) {
    Canvas canvas(20, 20);
    // SelectObject returns what was selected before, so the first call on a new DC reveals its
    // default pen.
    HGDIOBJ firstPen = SelectObject(canvas.dc, CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
    EXPECT_EQ(firstPen, GetStockObject(BLACK_PEN));
    HFONT font = CreateFont(40, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    SelectObject(canvas.dc, font);
    // Saved while the red pen and the large font are selected, so both the current state and the
    // saved one refer to objects that are about to be deleted.
    int level = SaveDC(canvas.dc);
    // The pen's handle was not kept at creation. Selecting another pen hands it back, and the next
    // line selects it again.
    HPEN red = HPEN(SelectObject(canvas.dc, GetStockObject(WHITE_PEN)).value);
    SelectObject(canvas.dc, red);

    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(font));
    MoveTo(canvas.dc, 0, 5);
    EXPECT_TRUE(LineTo(canvas.dc, 10, 5));
    EXPECT_EQ(canvas.at(3, 5), 0u); // the default black pen
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
    // The deleted font was 40 high; 16 is the height of the system font at 96 DPI.
    EXPECT_EQ(tm.tmHeight, 16); // the system font
    // The return value shows that black had taken the place of the deleted pen. White is selected
    // from here on, so the black found after RestoreDC must come from the saved state.
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
    // The saved state forgot them too.
    ASSERT_TRUE(RestoreDC(canvas.dc, level));
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
    // Restoring a level also removes it, so the same number fails the second time.
    EXPECT_FALSE(RestoreDC(canvas.dc, level));
}

TEST_F(GdiTest, SaveAndRestoreDcBringBackTheDrawingState) {
    Canvas canvas(10, 10);
    SetTextColor(canvas.dc, RGB(1, 2, 3));
    int first = SaveDC(canvas.dc);
    SetTextColor(canvas.dc, RGB(4, 5, 6));
    SetBkMode(canvas.dc, TRANSPARENT);
    EXPECT_EQ(SaveDC(canvas.dc), first + 1);
    SetTextColor(canvas.dc, RGB(7, 8, 9));
    // -1 means the most recent save, which held the colour (4, 5, 6). A positive number names a
    // level instead.
    ASSERT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(4, 5, 6));
    ASSERT_TRUE(RestoreDC(canvas.dc, first));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(1, 2, 3));
    // Transparent mode was set after the first save, so going back to that level brings back the
    // default.
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    // Both saved levels are used up, so there is nothing left to restore.
    EXPECT_FALSE(RestoreDC(canvas.dc, -1));
}

TEST_F(GdiTest, CombineRgnModes) {
    struct Case {
        int mode;
        int type;
        bool inA, inB, inBoth, outside; // membership of a point in each area
    } cases[] = {
        {RGN_AND, SIMPLEREGION, false, false, true, false},
        {RGN_OR, COMPLEXREGION, true, true, true, false},
        {RGN_XOR, COMPLEXREGION, true, true, false, false},
        {RGN_DIFF, COMPLEXREGION, true, false, false, false},
        {RGN_COPY, SIMPLEREGION, true, false, true, false},
    };
    // The squares overlap in 5..10. (2, 2) lies in a alone, (12, 12) in b alone, (7, 7) in both
    // and (20, 20) in neither, so four points tell the modes apart.
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    for (const Case& c : cases) {
        // CombineRgn writes into an existing region and does not create one, so the destination
        // starts as an empty region.
        HRGN dest = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(dest, a, b, c.mode), c.type) << c.mode;
        EXPECT_EQ(PtInRegion(dest, 2, 2), c.inA) << c.mode;
        EXPECT_EQ(PtInRegion(dest, 12, 12), c.inB) << c.mode;
        EXPECT_EQ(PtInRegion(dest, 7, 7), c.inBoth) << c.mode;
        EXPECT_EQ(PtInRegion(dest, 20, 20), c.outside) << c.mode;
        DeleteObject(dest);
    }
    HRGN dest = CreateRectRgn(0, 0, 0, 0);
    HRGN far = CreateRectRgn(50, 50, 60, 60);
    // Regions that do not meet give an empty result, which is a success and differs from ERROR.
    EXPECT_EQ(CombineRgn(dest, a, far, RGN_AND), NULLREGION);
    EXPECT_FALSE(PtInRegion(a, 10, 10)); // right and bottom edges are outside
    DeleteObject(far);
    // The deleted region is still passed as a source, and the stale handle makes the whole call
    // fail.
    EXPECT_EQ(CombineRgn(dest, a, far, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(dest, a, far, 42), ERROR);
    EXPECT_FALSE(PtInRegion(far, 55, 55));
}

TEST_F(GdiTest, RectangleHelpers) {
    RECT a, b, out;
    SetRect(&a, 0, 0, 10, 10);
    SetRect(&b, 5, 5, 15, 20);
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    EXPECT_RECT(out, 5, 5, 10, 10);
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_RECT(out, 0, 0, 15, 20);

    RECT apart{20, 20, 30, 30};
    // Without an overlap the output is still written: it becomes empty and does not keep the union
    // from before.
    EXPECT_FALSE(IntersectRect(&out, &a, &apart));
    EXPECT_TRUE(IsRectEmpty(&out));
    RECT touching{10, 0, 20, 10}; // shares only the excluded edge
    EXPECT_FALSE(IntersectRect(&out, &a, &touching));

    RECT empty{};
    // An empty rectangle adds nothing. If its corner (0, 0) counted, the union would begin there
    // and not at (5, 5).
    EXPECT_TRUE(UnionRect(&out, &empty, &b));
    EXPECT_TRUE(EqualRect(&out, &b));
    EXPECT_FALSE(UnionRect(&out, &empty, &empty));

    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
    EXPECT_FALSE(PtInRect(&a, POINT{5, 10}));
    OffsetRect(&a, 3, -2);
    EXPECT_RECT(a, 3, -2, 13, 8);
    InflateRect(&a, -5, 1);
    // Both sides move in by 5 and meet: 3 + 5 = 8 and 13 - 5 = 8. Zero width makes the rectangle
    // empty, although it is 12 high.
    EXPECT_RECT(a, 8, -3, 8, 9);
    EXPECT_TRUE(IsRectEmpty(&a));
    SetRectEmpty(&b);
    EXPECT_TRUE(IsRectEmpty(&b));
    EXPECT_FALSE(EqualRect(&a, nullptr));
    EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
}

TEST_F(GdiTest, SystemColoursAreTheWindows31Scheme) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(128, 128, 128));
    // For an unknown index the colour is 0, which is also black; the null brush is what tells the
    // two apart.
    EXPECT_EQ(GetSysColor(99), 0u);
    EXPECT_EQ(GetSysColorBrush(99), HBRUSH());
}

} // namespace
