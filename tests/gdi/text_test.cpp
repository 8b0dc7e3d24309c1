// Fonts, metrics and text output.
#include "canvas.h"
#include "gdi/gdi_objects.h"

#include <cairo.h>
#include <cmath>
#include <cstring>
#include <pango/pangocairo.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// A positive height asks for the cell height, a negative one for the character height without
// internal leading; 0 takes the default. Width 0 keeps the face's natural width, any other value
// is the average character width to stretch to.
HFONT Font(int height, int width, const char* face, int weight = FW_NORMAL) {
    return CreateFont(height, width, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, face);
}

TEXTMETRIC Metrics(HDC dc) {
    TEXTMETRIC tm;
    EXPECT_TRUE(GetTextMetrics(dc, &tm));
    return tm;
}

// Measures the whole string up to its terminator; a test of a shorter count calls
// GetTextExtentPoint itself.
SIZE Extent(HDC dc, const char* text) {
    SIZE size;
    EXPECT_TRUE(GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &size));
    return size;
}

TEST_F(GdiTest, BaseUnitsAndSystemFontScaleWithDpi) {
    // The 8 x 16 base at 96 DPI grows by dpi / 96: at 120 it is 8 * 1.25 = 10 by 16 * 1.25 = 20,
    // and at 192 it doubles.
    struct {
        int dpi, cx, cy;
    } cases[] = {{96, 8, 16}, {120, 10, 20}, {192, 16, 32}};
    for (auto c : cases) {
        vx::gdi::SetDisplayDpi(c.dpi);
        SIZE units = vx::gdi::SystemFontBaseUnits();
        EXPECT_EQ(units.cx, c.cx) << c.dpi;
        EXPECT_EQ(units.cy, c.cy) << c.dpi;
        // Made after the DPI is set, and no font is selected, so the metrics are those of the DC's
        // default font at the new DPI.
        Canvas canvas(10, 10);
        TEXTMETRIC tm = Metrics(canvas.dc);
        EXPECT_EQ(tm.tmHeight, c.cy) << c.dpi;
        // The average width may miss the base unit by a little: 2 pixels at 96 and 120 DPI, 3 at
        // 192.
        EXPECT_NEAR(tm.tmAveCharWidth, c.cx, c.cx / 8 + 1) << c.dpi;
        EXPECT_EQ(tm.tmWeight, FW_BOLD);
        EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSY), c.dpi);
    }
}

TEST_F(GdiTest, CreateFontHonoursCellHeightEmHeightAndWidth) {
    Canvas canvas(10, 10);
    // Face names match in any case, and an unknown face must still give a font of the height asked
    // for.
    for (const char* face : {"Helv", "HELVETICA", "System", "Unknown Face"}) {
        SelectObject(canvas.dc, Font(20, 0, face));
        TEXTMETRIC tm = Metrics(canvas.dc);
        EXPECT_NEAR(tm.tmHeight, 20, 1) << face;
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << face;
        EXPECT_EQ(Extent(canvas.dc, "Ag").cy, tm.tmHeight) << face;

        // A negative height is the character height: the cell is taller by the leading.
        SelectObject(canvas.dc, Font(-20, 0, face));
        TEXTMETRIC em = Metrics(canvas.dc);
        EXPECT_GE(em.tmHeight, 20) << face;
        EXPECT_EQ(em.tmHeight - em.tmInternalLeading, 20) << face;
    }
    SelectObject(canvas.dc, Font(20, 0, "Helv"));
    int natural = Extent(canvas.dc, "Timer 12:34").cx;
    int naturalAverage = Metrics(canvas.dc).tmAveCharWidth;
    // One width is narrower and one wider than the natural average. Neither may be 0, which would
    // ask for the natural width again.
    for (int width : {naturalAverage - 4, naturalAverage + 4}) {
        SelectObject(canvas.dc, Font(20, width, "Helv"));
        TEXTMETRIC tm = Metrics(canvas.dc);
        EXPECT_EQ(tm.tmAveCharWidth, width);
        EXPECT_NEAR(tm.tmHeight, 20, 1);
        int stretched = Extent(canvas.dc, "Timer 12:34").cx;
        // Compares two truth values, so one check serves both widths: the narrow font must not be
        // wider than the natural text, and the wide one must be.
        EXPECT_EQ(stretched > natural, width > naturalAverage)
            << width << ": " << stretched << " vs " << natural;
    }
    SelectObject(canvas.dc, Font(20, 0, "Helv", FW_SEMIBOLD));
    // A weight of 600 is reported as 700: semibold is realised as bold.
    EXPECT_EQ(Metrics(canvas.dc).tmWeight, FW_BOLD);
    SelectObject(canvas.dc, Font(20, 0, "Helv", FW_BOLD));
    int bold = Extent(canvas.dc, "Timer 12:34").cx;
    EXPECT_GT(bold, natural);
}

TEST_F(GdiTest, TextOutDrawsInsideItsCellOnly) {
    Canvas canvas(200, 60);
    SetBkMode(canvas.dc, TRANSPARENT);
    SelectObject(canvas.dc, Font(20, 0, "Helv"));
    // Thirteen characters, chosen to reach the edges of the cell: a wide W, a g that goes below
    // the baseline and a tall bar.
    const char* text = "Remaining Wg|";
    ASSERT_TRUE(TextOut(canvas.dc, 30, 17, text, 13));
    SIZE size = Extent(canvas.dc, text);
    RECT ink = canvas.ink();
    EXPECT_GE(ink.left, 30);
    EXPECT_GE(ink.top, 17);
    EXPECT_LE(ink.right, 30 + size.cx + 1);
    EXPECT_LE(ink.bottom, 17 + size.cy);
    // The checks above set only outer limits, which a few stray pixels would meet too. This one
    // demands that the text covers most of its measured width.
    EXPECT_GT(ink.right - ink.left, size.cx * 3 / 4);
    // Crisp: some pixels are fully black, and the stems make long dark runs.
    EXPECT_GT(canvas.count(0), 20);

    // Only the count of characters is drawn.
    Canvas part(200, 60);
    SetBkMode(part.dc, TRANSPARENT);
    SelectObject(part.dc, Font(20, 0, "Helv"));
    TextOut(part.dc, 30, 17, text, 3);
    // Three of the thirteen characters must end more than half a text width before the full string
    // does.
    EXPECT_LT(part.ink().right, ink.right - size.cx / 2);
}

TEST_F(GdiTest, OpaqueModeFillsTheCellWithTheBackgroundColour) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        Canvas canvas(100, 40);
        canvas.fill(RGB(0, 255, 0));
        SetBkMode(canvas.dc, mode);
        SetBkColor(canvas.dc, RGB(255, 0, 0));
        SetTextColor(canvas.dc, RGB(0, 0, 255));
        TextOut(canvas.dc, 10, 5, "Hi", 2);
        SIZE size = Extent(canvas.dc, "Hi");
        // Pixels are counted as 0xRRGGBB, while RGB() builds a COLORREF with red in the low byte.
        // That is why RGB(255, 0, 0) is looked for as 0xFF0000.
        int red = canvas.count(0xFF0000);
        int blue = canvas.count(0x0000FF);
        EXPECT_GT(blue, 5) << mode;
        if (mode == OPAQUE) {
            // The cell is exactly background plus text; nothing green is left in it.
            EXPECT_RECT(canvas.ink(0x00FF00), 10, 5, 10 + size.cx, 5 + size.cy);
            // Letters and their blended edges take part of the cell, so only a third of it has to
            // be pure background colour.
            EXPECT_GT(red, size.cx * size.cy / 3);
        } else {
            EXPECT_EQ(red, 0);
        }
    }
}

TEST_F(GdiTest, DrawTextAlignsWrapsAndMeasures) {
    Canvas canvas(200, 100);
    SetBkMode(canvas.dc, TRANSPARENT);
    TEXTMETRIC tm = Metrics(canvas.dc);
    SIZE word = Extent(canvas.dc, "Start");

    // Starts empty at (10, 10). DT_CALCRECT keeps the left and top and moves the right and bottom
    // out to the size of the text.
    RECT calc{10, 10, 10, 10};
    EXPECT_EQ(DrawText(canvas.dc, "Start", -1, &calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_RECT(calc, 10, 10, 10 + word.cx, 10 + tm.tmHeight);
    EXPECT_EQ(canvas.count(kWhite), 200 * 100); // measuring draws nothing

    // The box used below is 100 wide and 40 high, from (20, 30) to (120, 70). For a word 34 wide
    // and 16 high, the centred cell starts at 20 + 66 / 2 = 53 and the right-aligned one at 86.
    // Vertically centred it starts at 30 + 24 / 2 = 42, and at the bottom at 54.
    struct {
        UINT format;
        int left, top; // where the cell should start
    } placements[] = {
        {DT_LEFT | DT_SINGLELINE, 20, 30},
        {DT_CENTER | DT_SINGLELINE, 20 + (100 - word.cx) / 2, 30},
        {DT_RIGHT | DT_SINGLELINE, 120 - word.cx, 30},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 20 + (100 - word.cx) / 2,
         30 + (40 - tm.tmHeight) / 2},
        {DT_BOTTOM | DT_SINGLELINE, 20, 70 - tm.tmHeight},
    };
    for (auto p : placements) {
        // Each placement gets a canvas of its own, since the ink box covers everything drawn so
        // far.
        Canvas c(200, 100);
        RECT box{20, 30, 120, 70};
        RECT cell{p.left, p.top, p.left + word.cx, p.top + tm.tmHeight};
        // Opaque: the ink is the whole cell in the background colour.
        SetBkColor(c.dc, RGB(255, 0, 0));
        DrawText(c.dc, "Start", 5, &box, p.format);
        EXPECT_RECT(c.ink(), cell.left, cell.top, cell.right, cell.bottom);
    }

    // Word wrapping at spaces, and a word too long for a line broken between characters.
    RECT narrow{0, 0, word.cx + 2, 0};
    // The width holds one "Start" and 2 pixels more, so each of the three words needs a line of
    // its own.
    EXPECT_EQ(DrawText(canvas.dc, "Start Start Start", -1, &narrow, DT_CALCRECT | DT_WORDBREAK),
              3 * tm.tmHeight);
    EXPECT_LE(narrow.right, word.cx + 2);
    RECT tiny{0, 0, word.cx / 2, 0};
    int h = DrawText(canvas.dc, "Start", -1, &tiny, DT_CALCRECT | DT_WORDBREAK);
    // How many pieces the word breaks into depends on its letter widths, so only the minimum of
    // two lines is fixed.
    EXPECT_GE(h, 2 * tm.tmHeight);
    EXPECT_LE(tiny.right, word.cx / 2);
    RECT lines{0, 0, 200, 0};
    // "\r\n" counts as one break, not two, so the text has three lines and not four.
    EXPECT_EQ(DrawText(canvas.dc, "one\r\ntwo\nthree", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);

    // Without DT_NOCLIP the text stays inside the rectangle.
    Canvas clipped(200, 100);
    // Half the word wide and half a line high. The opaque background fills all that the clip lets
    // through, so the ink must be exactly this rectangle.
    RECT small{10, 10, 10 + word.cx / 2, 10 + tm.tmHeight / 2};
    SetBkColor(clipped.dc, RGB(255, 0, 0));
    DrawText(clipped.dc, "Start", -1, &small, DT_SINGLELINE);
    EXPECT_RECT(clipped.ink(), small.left, small.top, small.right, small.bottom);
}

TEST_F(GdiTest, PrefixesUnderlineTheMnemonicUnlessNoPrefix) {
    Canvas canvas(200, 40);
    SetBkMode(canvas.dc, TRANSPARENT);
    TEXTMETRIC tm = Metrics(canvas.dc);
    RECT calc{};
    DrawText(canvas.dc, "&Start", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    // The rectangle started at 0, so its right edge is the width. The ampersand that marks the
    // mnemonic must add nothing to it.
    EXPECT_EQ(calc.right, Extent(canvas.dc, "Start").cx);
    // A doubled ampersand stands for one literal ampersand; with DT_NOPREFIX, further down, both
    // are kept and measured.
    DrawText(canvas.dc, "A&&B", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, Extent(canvas.dc, "A&B").cx);
    DrawText(canvas.dc, "A&&B", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc.right, Extent(canvas.dc, "A&&B").cx);

    // The underline is a black bar under the first letter only, below the baseline.
    RECT box{0, 0, 200, 40};
    // The mnemonic is the t, the second letter, so the bar has to start after the width of the S
    // and not at the left edge.
    DrawText(canvas.dc, "S&tart", -1, &box, DT_SINGLELINE);
    // A row just below the baseline. No letter of "Start" goes below it, so black pixels in this
    // row belong to the bar.
    int underline = tm.tmAscent + 1;
    int sWidth = Extent(canvas.dc, "S").cx;
    // Taken as a difference of two extents, which gives the t its width as it stands after the S.
    int tWidth = Extent(canvas.dc, "St").cx - sWidth;
    int bar = 0;
    for (int x = 0; x < 200; ++x) {
        bar += canvas.at(x, underline) == 0;
    }
    // The count over the whole row fixes the bar's length to within a pixel; the check of its
    // middle pixel fixes its place.
    EXPECT_GE(bar, tWidth - 1);
    EXPECT_LE(bar, tWidth + 1);
    EXPECT_EQ(canvas.at(sWidth + tWidth / 2, underline), 0u);

    Canvas plain(200, 40);
    SetBkMode(plain.dc, TRANSPARENT);
    DrawText(plain.dc, "Start", -1, &box, DT_SINGLELINE);
    int plainBar = 0;
    for (int x = 0; x < 200; ++x) {
        plainBar += plain.at(x, underline) == 0;
    }
    // The counterpart: without a mnemonic the row stays free of black, so the bar counted above
    // was no part of the letters.
    EXPECT_EQ(plainBar, 0);
}

TEST_F(GdiTest, TextFunctionsFailOnBadArguments) {
    Canvas canvas(10, 10);
    SIZE size;
    TEXTMETRIC tm;
    RECT r{0, 0, 10, 10};
    EXPECT_FALSE(TextOut(HDC(), 0, 0, "x", 1));
    // A null text with a positive count and a negative count both fail in TextOut. In DrawText, by
    // contrast, a count of -1 means up to the terminator.
    EXPECT_FALSE(TextOut(canvas.dc, 0, 0, nullptr, 3));
    EXPECT_FALSE(TextOut(canvas.dc, 0, 0, "x", -2));
    EXPECT_FALSE(GetTextMetrics(HDC(), &tm));
    EXPECT_FALSE(GetTextExtentPoint(HDC(), "x", 1, &size));
    // The result packs the width in the low word and the height in the high word, and 0 means
    // failure.
    EXPECT_EQ(GetTextExtent(HDC(), "x", 1), 0u);
    EXPECT_EQ(DrawText(HDC(), "x", 1, &r, 0), 0);
    EXPECT_EQ(DrawText(canvas.dc, "x", 1, nullptr, 0), 0);
    // Empty text is no failure: its width is 0, but the height is still the font's 16, so the
    // packed value differs from the error result.
    DWORD ext = GetTextExtent(canvas.dc, "", 0);
    EXPECT_EQ(LOWORD(ext), 0);
    EXPECT_EQ(HIWORD(ext), 16);
}

} // namespace

// Extents are remembered per font; a remembered one must match a fresh measurement.
TEST_F(GdiTest, RememberedExtentsFollowFontCountAndDpi) {
    Canvas canvas(10, 10);
    HFONT small = Font(12, 0, "Helv");
    HFONT large = Font(30, 0, "Helv");
    SelectObject(canvas.dc, small);
    int smallWidth = Extent(canvas.dc, "Timer 12:34").cx;
    SelectObject(canvas.dc, large);
    // The fonts are 30 and 12 high, a ratio of 2.5, so a factor of 2 leaves room for rounding. A
    // width remembered by text alone would come back as smallWidth and fail.
    EXPECT_GT(Extent(canvas.dc, "Timer 12:34").cx, smallWidth * 2);

    // A count shorter than the string measures only that prefix.
    SIZE prefix;
    // Same string, but only its first 5 characters: the count has to be part of what a remembered
    // extent is matched by.
    EXPECT_TRUE(GetTextExtentPoint(canvas.dc, "Timer 12:34", 5, &prefix));
    EXPECT_EQ(prefix.cx, Extent(canvas.dc, "Timer").cx);

    // Many other texts later (more than are remembered), the width is the same.
    SelectObject(canvas.dc, small);
    // Each number is a different text, so these 600 extents compete with the first one for room.
    for (int i = 0; i < 600; ++i) {
        Extent(canvas.dc, std::to_string(i).c_str());
    }
    EXPECT_EQ(Extent(canvas.dc, "Timer 12:34").cx, smallWidth);

    // The system font grows with the DPI; its old widths are not reused.
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    int at96 = Extent(canvas.dc, "Timer 12:34").cx;
    // The stock font is selected by the same handle before and after, so the handle alone cannot
    // tell old widths from new ones. Twice the DPI doubles the cell, and the factor of 1.5 below
    // leaves slack.
    vx::gdi::SetDisplayDpi(192);
    Canvas hiDpi(10, 10);
    EXPECT_GT(Extent(hiDpi.dc, "Timer 12:34").cx, at96 * 3 / 2);
    // The DPI is set for the whole display, not for one canvas, so it goes back to 96 before the
    // test ends.
    vx::gdi::SetDisplayDpi(96);
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    // The canvas has the stock font selected by now, so neither font is deleted while in use.
    DeleteObject(small);
    DeleteObject(large);
}

namespace {

// Every text the clock and count displays can show, in their formats: minutes and
// seconds, hours, minutes and seconds, the time of day, and the negative fields of a
// count past its end ("0-5", "-10").
std::vector<std::string> TimeTexts() {
    std::vector<std::string> out;
    // Anything up to 9 gets a leading zero, negative values included: 5 gives "05", -5 gives "0-5"
    // and -10 gives "0-10".
    auto two = [](int v) { return (v <= 9 ? "0" : "") + std::to_string(v); };
    // Fourteen minute values, from one digit to five and below zero, each with the 70 second
    // values from -10 to 59: 980 texts.
    for (int m : {0, 1, 5, 9, 10, 59, 99, 100, 999, 1000, 32767, -1, -9, -10}) {
        for (int s = -10; s < 60; ++s) {
            out.push_back(std::to_string(m) + ":" + two(s));
        }
    }
    // Steps of 7 give nine minute values an hour, and the seconds are mixed so that digits meet in
    // many pairs. For h = 23 and m = 56 the texts are "23:56:37", since (161 + 56) % 60 = 37, and
    // "943:56:03".
    for (int h = 0; h < 24; ++h) {
        for (int m = 0; m < 60; m += 7) {
            out.push_back(two(h) + ":" + two(m) + ":" + two((h * 7 + m) % 60));
            out.push_back(std::to_string(h * 41) + ":" + two(m) + ":" + two(59 - m));
        }
    }
    out.push_back("1000:00:01");
    out.push_back("-9:0-10");
    return out;
}

// The handle must belong to a live font, because the object found is used without a check. Callers
// are done with the reference before they delete the font.
const vx::gdi::FontRealization& Realized(HFONT font) {
    return vx::handles().get<vx::gdi::FontObject>(font.value, vx::Kind::Font)->realize();
}

// The text as pango lays it out and draws it in the font, black on white, at (x, y).
void DrawWithPango(vx::gdi::Surface& surface, const vx::gdi::FontRealization& f,
                   const std::string& text, int x, int y, int* width) {
    // One surface serves all the texts, so it is painted white in full first and nothing of the
    // previous text remains.
    cairo_t* cr = cairo_create(surface.cairo());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout* layout = vx::gdi::state().text().layout(f.desc.get(), text, f.freePositions);
    PangoRectangle logical;
    // Extents come in pango units, PANGO_SCALE (1024) to the pixel. A logical width of 61440 is 60
    // pixels, and an xScale of 1.2 makes it 72; rounding comes once, at the very end.
    pango_layout_get_extents(layout, nullptr, &logical);
    *width = static_cast<int>(std::lround(logical.width / double(PANGO_SCALE) * f.xScale));
    // The move comes before the scale so that x stays in pixels. The other way round, x = 3 with
    // an xScale of 1.2 would start the text at 3.6.
    cairo_translate(cr, x, y);
    cairo_scale(cr, f.xScale, 1.0);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    // Cairo may hold drawing back; the flush makes it complete before the test reads the surface's
    // bytes.
    cairo_surface_flush(surface.cairo());
}

} // namespace

// Clock and count texts are laid out from remembered glyphs, not shaped each time: the
// widths and the pixels must be pango's own, for every text of the time formats.
TEST_F(GdiTest, TimeTextsMeasureAndDrawExactlyAsPangoLaysThemOut) {
    // The cases mix default, cell and character heights, natural and stretched widths, two weights
    // and three DPI settings.
    struct FontCase {
        int dpi, height, width, weight;
        const char* face;
    } fonts[] = {{96, 0, 0, FW_BOLD, "System"},          {96, -11, 0, FW_NORMAL, "Helv"},
                 {96, 20, 10, FW_SEMIBOLD, "HELVETICA"}, {96, 16, 0, FW_NORMAL, "Courier"},
                 {96, -13, 0, FW_NORMAL, "Tms Rmn"},     {144, -11, 0, FW_NORMAL, "Helv"},
                 {192, 40, 20, FW_SEMIBOLD, "HELVETICA"}};
    std::vector<std::string> texts = TimeTexts();
    for (const FontCase& fc : fonts) {
        // Set before the canvas and the font are made, so both belong to this DPI.
        vx::gdi::SetDisplayDpi(fc.dpi);
        // Twelve times the cell height leaves room for the longest texts: 20 gives 240 pixels, 40
        // gives 480. Where the height is 0 or negative, 200 is enough.
        Canvas canvas(fc.height > 0 ? 12 * fc.height : 200, 80);
        // The same size as the canvas, so the two pixel buffers can be compared as one block.
        vx::gdi::Surface reference(canvas.surface.width(), canvas.surface.height());
        HFONT font = Font(fc.height, fc.width, fc.face, fc.weight);
        SelectObject(canvas.dc, font);
        SetBkMode(canvas.dc, TRANSPARENT);
        const vx::gdi::FontRealization& f = Realized(font);
        std::string label = std::string(fc.face) + "@" + std::to_string(fc.dpi);
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string& text = texts[i];
            // The start column runs from 3 to 7, so the texts are not all drawn at the same
            // horizontal position.
            int x = 3 + static_cast<int>(i % 5), y = 5;
            int pangoWidth = 0;
            DrawWithPango(reference, f, text, x, y, &pangoWidth);
            ASSERT_EQ(Extent(canvas.dc, text.c_str()).cx, pangoWidth) << label << " " << text;
            // The same white ground as DrawWithPango paints; otherwise the pixels around the text
            // would differ.
            canvas.fill(RGB(255, 255, 255));
            TextOut(canvas.dc, x, y, text.c_str(), static_cast<int>(text.size()));
            // Compares every byte, blended edge pixels included, and stops the test at the first
            // text that differs.
            ASSERT_EQ(std::memcmp(canvas.surface.data(), reference.data(),
                                  static_cast<size_t>(reference.stride()) * reference.height()),
                      0)
                << label << " " << text;
        }
        // The shortcut is in use for these fonts: the glyphs were learnt.
        EXPECT_NE(f.plain, nullptr) << label;
        DeleteObject(font);
    }
    vx::gdi::SetDisplayDpi(96);
}

// A stretched font keeps its letters' own spacing: the width of a word is the stretched
// width of pango's unrounded layout, never the sum of advances rounded one by one.
TEST_F(GdiTest, AStretchedFontOpensNoGapsBetweenLetters) {
    Canvas canvas(10, 10);
    for (auto [height, width] : {std::pair{20, 10}, {20, 8}, {26, 12}}) {
        HFONT font = Font(height, width, "HELVETICA", FW_SEMIBOLD);
        SelectObject(canvas.dc, font);
        const vx::gdi::FontRealization& f = Realized(font);
        // With a scale of 1 there would be no stretching, and the checks below would prove
        // nothing.
        ASSERT_NE(f.xScale, 1.0);
        // A separate context on the same font map: the same fonts are found, while the options set
        // below leave the layer's own context as it is.
        PangoContext* context = pango_font_map_create_context(
            pango_context_get_font_map(vx::gdi::state().text().context()));
        // Together with metric hinting turned off below, this keeps glyph advances at fractions of
        // a pixel, so the layout's width is the unrounded one.
        pango_context_set_round_glyph_positions(context, FALSE);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
        pango_cairo_context_set_font_options(context, options);
        // The context has taken its own copy of the options, so they can go now.
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(context, 96);
        for (const char* word : {"Vexil", "Setup", "Split Times", "Save Split Times"}) {
            PangoLayout* layout = pango_layout_new(context);
            pango_layout_set_font_description(layout, f.desc.get());
            pango_layout_set_text(layout, word, -1);
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            double exact = logical.width / double(PANGO_SCALE) * f.xScale;
            // Half a pixel is the most that one final rounding can cost: an exact width of 70.3
            // allows only 70. Rounding each advance could be off by up to half a pixel per letter,
            // so the 16 characters of "Save Split Times" could drift by as much as 8 pixels even
            // before stretching.
            EXPECT_LE(std::abs(Extent(canvas.dc, word).cx - exact), 0.5)
                << word << " " << height << "x" << width;
            // pango_layout_new hands over a reference, so each word's layout is released here; the
            // context follows after the last word.
            g_object_unref(layout);
        }
        g_object_unref(context);
        DeleteObject(font);
    }
}
