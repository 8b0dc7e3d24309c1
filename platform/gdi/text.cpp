// Text output: TextOut, DrawText with its formats, extents and metrics.
#include "gdi/dc.h"
#include "gdi/drawn_text.h"
#include "kernel/codepage.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <pango/pangocairo.h>

namespace vx::gdi {

namespace {

// Measures and paints code page text on a device context with Pango and cairo. The calls that take
// text look up the DeviceContext, realize its font and rely on two helpers: Width gives a run's
// pixel width, and PaintRun fills the background, draws the glyphs and adds the underline and
// strike-out bars. DrawText first turns its text into TextLines, taking out prefixes, splitting at
// line feeds and wrapping on request, then measures and paints them through WalkTabs. The realized
// font carries shared state, its cached widths and learnt plain glyphs, so even measuring changes
// it.
void SetColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// A line of code page text; `marks` flags the characters to underline (mnemonics).
struct TextLine {
    std::string chars;
    std::vector<bool> marks;
};

// The font's plain glyphs for a text of digits and clock separators, learnt on the
// second such text the font measures or draws; null for any other text, or a font that
// shapes them with kerning or substitutions.
const PlainGlyphs* PlainGlyphsFor(const FontRealization& f, std::string_view ansi) {
    if (!PlainGlyphs::Covers(ansi)) {
        return nullptr;
    }
    // The counter moves on calls, not on distinct texts: a run new to the font can count once when
    // Width misses its cache and again when PaintRun asks. After the one attempt, a font that gave
    // null keeps going through Pango.
    if (!f.plainTried && ++f.plainTexts >= 2) {
        f.plainTried = true;
        f.plain = PlainGlyphs::Learn(f.desc.get(), f.freePositions);
    }
    return f.plain.get();
}

// The horizontal stretch is applied before rounding: 10752 units are 10.5 pixels at 1024 units
// each, so 11 at xScale 1.0. A run is rounded once as a whole, so the widths of two halves can add
// up to more than its own.
int PixelsOf(const FontRealization& f, int units) {
    return static_cast<int>(std::lround(units / double(PANGO_SCALE) * f.xScale));
}

PangoLayout* LayoutOf(const FontRealization& f, std::string_view ansi) {
    return state().text().layout(f.desc.get(), kernel::AnsiToUtf8(ansi), f.freePositions);
}

int Width(const FontRealization& f, std::string_view ansi) {
    if (ansi.empty()) {
        return 0;
    }
    // DrawText asks for the same run when wrapping, aligning and painting; the cache kept with the
    // font can answer the later ones.
    if (std::optional<int> known = f.widths.find(ansi)) {
        return *known;
    }
    int width = 0;
    if (const PlainGlyphs* plain = PlainGlyphsFor(f, ansi)) {
        width = PixelsOf(f, plain->widthUnits(ansi));
    } else {
        PangoRectangle logical;
        pango_layout_get_extents(LayoutOf(f, ansi), nullptr, &logical);
        width = PixelsOf(f, logical.width);
    }
    f.widths.add(ansi, width);
    return width;
}

bool AnyMark(const std::vector<bool>* marks) {
    return marks && std::find(marks->begin(), marks->end(), true) != marks->end();
}

void FillCell(cairo_t* cr, int x, int y, int w, int h, COLORREF color) {
    SetColor(cr, color);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Draws one run of text with the top of its cell at y; returns its width. Mnemonic marks
// and the font's underline and strike-out are drawn as whole-pixel bars.
int PaintRun(DeviceContext& dc, int x, int y, const std::string& ansi,
             const std::vector<bool>* marks) {
    const FontRealization& f = dc.font().realize();
    const DcState& s = dc.st();
    cairo_t* cr = dc.cr();
    int width = Width(f, ansi);
    // Comes before the glyphs, which it would otherwise cover.
    if (s.bkMode == OPAQUE) {
        FillCell(cr, x, y, width, f.tm.tmHeight, s.bkColor);
    }
    if (ansi.empty()) {
        return 0;
    }
    // Pages go through pango, which also writes the text itself into the document.
    bool image = cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE;
    // Marked runs need a layout even on an image, because the mnemonic bars below take their
    // positions from it.
    const PlainGlyphs* plain = !image || AnyMark(marks) ? nullptr : PlainGlyphsFor(f, ansi);
    PangoLayout* layout = plain ? nullptr : LayoutOf(f, ansi);
    // The x scale is for the glyphs alone. Width has already counted it in, so the bars must come
    // after cairo_restore or they would be stretched twice.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, f.xScale, 1.0);
    SetColor(cr, s.textColor);
    if (plain) {
        plain->draw(cr, ansi);
    } else {
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, layout);
    }
    cairo_restore(cr);

    // Integer division gives 0 for cells under 24 pixels, hence the floor of one: height 16 gives
    // 1, height 48 gives 2.
    int thick = std::max(1, f.tm.tmHeight / 24);
    int underlineY = y + f.tm.tmAscent + 1;
    if (f.tm.tmUnderlined) {
        FillCell(cr, x, underlineY, width, thick, s.textColor);
    }
    if (f.tm.tmStruckOut) {
        FillCell(cr, x, y + f.tm.tmAscent - f.tm.tmAscent / 3, width, thick, s.textColor);
    }
    if (layout && marks) {
        // Follows the UTF-8 offset while i counts code page characters, because
        // pango_layout_index_to_pos wants a byte index. After a first character that takes two
        // bytes, i is 1 but byte is 2.
        size_t byte = 0;
        for (size_t i = 0; i < ansi.size(); ++i) {
            if (i < marks->size() && (*marks)[i]) {
                PangoRectangle pos;
                pango_layout_index_to_pos(layout, static_cast<int>(byte), &pos);
                int left = PixelsOf(f, pos.x);
                int right = PixelsOf(f, pos.x + pos.width);
                FillCell(cr, x + left, underlineY, std::max(right - left, 1), thick, s.textColor);
            }
            std::string utf8Char;
            kernel::AppendUtf8(utf8Char,
                               kernel::AnsiCharToUnicode(static_cast<unsigned char>(ansi[i])));
            byte += utf8Char.size();
        }
    }
    return width;
}

// Tab stops every eight average character widths from the start of the line.
template <class Segment>
int WalkTabs(const FontRealization& f, const TextLine& line, bool expandTabs, Segment segment) {
    // LineWidth and DrawText share this walk, so measuring and painting follow the same stops.
    // Without expandTabs the line goes through in one piece, tab characters included.
    if (!expandTabs) {
        return segment(0, line.chars, line.marks);
    }
    int tab = std::max(1, 8 * f.tm.tmAveCharWidth);
    int x = 0;
    size_t start = 0;
    while (true) {
        size_t end = line.chars.find('\t', start);
        size_t stop = end == std::string::npos ? line.chars.size() : end;
        std::vector<bool> marks(line.marks.begin() + std::min(start, line.marks.size()),
                                line.marks.begin() + std::min(stop, line.marks.size()));
        x += segment(x, line.chars.substr(start, stop - start), marks);
        if (end == std::string::npos) {
            return x;
        }
        // The next stop strictly to the right: with an average width of 7 the stops are 56 apart,
        // so 60 moves to 112, and so does an x of exactly 56.
        x = (x / tab + 1) * tab;
        start = end + 1;
    }
}

int LineWidth(const FontRealization& f, const TextLine& line, bool expandTabs) {
    return WalkTabs(f, line, expandTabs, [&](int, const std::string& s, const std::vector<bool>&) {
        return Width(f, s);
    });
}

// Removes the '&' prefixes: "&x" marks x, "&&" is a plain '&'.
TextLine StripPrefixes(const std::string& text) {
    // "Save &As && Quit" becomes "Save As & Quit" with index 5 marked; a lone '&' at the end is
    // dropped.
    TextLine out;
    for (size_t i = 0; i < text.size(); ++i) {
        bool mark = false;
        if (text[i] == '&') {
            if (++i >= text.size()) {
                break;
            }
            mark = text[i] != '&';
        }
        out.chars.push_back(text[i]);
        out.marks.push_back(mark);
    }
    return out;
}

// Takes the half-open range [from, to), which must lie within both chars and marks.
TextLine Sub(const TextLine& line, size_t from, size_t to) {
    return {line.chars.substr(from, to - from),
            std::vector<bool>(line.marks.begin() + from, line.marks.begin() + to)};
}

// Begins with one line, so empty text still gives one empty line and a line feed at the end adds
// another. With single, "a\r\nb" becomes "ab".
std::vector<TextLine> SplitLines(const TextLine& text, bool single) {
    std::vector<TextLine> lines(1);
    for (size_t i = 0; i < text.chars.size(); ++i) {
        char c = text.chars[i];
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            if (!single) {
                lines.emplace_back();
            }
            continue;
        }
        lines.back().chars.push_back(c);
        lines.back().marks.push_back(text.marks[i]);
    }
    return lines;
}

// Greedy wrapping at spaces; a word wider than the rectangle is broken between characters.
void WrapLine(const FontRealization& f, const TextLine& line, int maxWidth, bool tabs,
              std::vector<TextLine>& out) {
    // With room for seven equal characters, "one two three" has fitting breaks at 3 and 7, so "one
    // two" goes out, the space is skipped and "three" follows. A piece is measured from its own
    // start, so tab stops begin afresh on a wrapped line.
    size_t start = 0;
    const std::string& s = line.chars;
    while (true) {
        if (LineWidth(f, Sub(line, start, s.size()), tabs) <= maxWidth) {
            out.push_back(Sub(line, start, s.size()));
            return;
        }
        // The longest prefix ending before a space that fits.
        size_t fit = std::string::npos;
        for (size_t sp = s.find(' ', start); sp != std::string::npos; sp = s.find(' ', sp + 1)) {
            if (LineWidth(f, Sub(line, start, sp), tabs) > maxWidth) {
                break;
            }
            fit = sp;
        }
        size_t next;
        // When the rest opens with a space and no later break fits, fit equals start and would
        // give an empty piece; the character branch takes over.
        if (fit != std::string::npos && fit > start) {
            out.push_back(Sub(line, start, fit));
            next = fit;
        } else {
            // Takes one character even when none fits, so the loop moves on in a very narrow
            // rectangle.
            size_t end = start + 1;
            while (end < s.size() && s[end] != ' ' &&
                   LineWidth(f, Sub(line, start, end + 1), tabs) <= maxWidth) {
                ++end;
            }
            out.push_back(Sub(line, start, end));
            next = end;
        }
        // Spaces at the break belong to neither line, and if nothing else is left, no empty line
        // follows.
        while (next < s.size() && s[next] == ' ') {
            ++next;
        }
        if (next >= s.size()) {
            return;
        }
        start = next;
    }
}

} // namespace

} // namespace vx::gdi

using namespace vx::gdi;

// The point x, y is the top left corner of the cell, not the baseline. As count gives the length,
// text needs no terminating null, and it may be null when count is 0.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    DeviceContext* dc = findDC(hdc);
    if (!dc || count < 0 || (count > 0 && !text)) {
        return FALSE;
    }
    std::string run(text ? text : "", count);
    PaintRun(*dc, x, y, run, nullptr);
    if (RecordingDrawnTexts()) {
        const FontRealization& f = dc->font().realize();
        NoteDrawnText(*dc, x, y, Width(f, run), f.tm.tmHeight, run);
    }
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    DeviceContext* dc = findDC(hdc);
    if (!dc || !tm) {
        return FALSE;
    }
    *tm = dc->font().realize().tm;
    return TRUE;
}

// Gives the cell that PaintRun fills: empty text has a width of 0 but still the full font height.
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
    DeviceContext* dc = findDC(hdc);
    if (!dc || !size || count < 0 || (count > 0 && !text)) {
        return FALSE;
    }
    const FontRealization& f = dc->font().realize();
    size->cx = Width(f, std::string_view(text ? text : "", static_cast<size_t>(count)));
    size->cy = f.tm.tmHeight;
    return TRUE;
}

// The width is in the low word and the height in the high word, both cut to 16 bits: 100 by 16
// pixels gives 0x00100064.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
    SIZE size;
    if (!GetTextExtentPoint(hdc, text, count, &size)) {
        return 0;
    }
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}

// Returns the height of the lines laid out, even if they are clipped, and 0 for failure or empty
// text. A negative count reads up to the terminating null.
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
    DeviceContext* dc = findDC(hdc);
    if (!dc || !rect || (!text && count != 0)) {
        return 0;
    }
    std::string raw = count < 0 ? std::string(text) : std::string(text ? text : "", count);
    TextLine all;
    if (format & DT_NOPREFIX) {
        all = {raw, std::vector<bool>(raw.size(), false)};
    } else {
        all = StripPrefixes(raw);
    }
    const FontRealization& f = dc->font().realize();
    bool single = format & DT_SINGLELINE;
    bool tabs = format & DT_EXPANDTABS;
    std::vector<TextLine> lines;
    int boxWidth = rect->right - rect->left;
    for (TextLine& line : SplitLines(all, single)) {
        if ((format & DT_WORDBREAK) && !single) {
            WrapLine(f, line, boxWidth, tabs, lines);
        } else {
            lines.push_back(std::move(line));
        }
    }
    // The one empty line that SplitLines gives for empty text would otherwise count as a line
    // height.
    if (raw.empty()) {
        lines.clear();
    }
    int lineHeight = f.tm.tmHeight;
    int total = lineHeight * static_cast<int>(lines.size());
    // Measures without painting: left and top stay, while right and bottom move to fit. Wrapping
    // has already used the old width.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines) {
            widest = std::max(widest, LineWidth(f, line, tabs));
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    // A cell of 16 in a rectangle from 10 to 50 starts at 10 + (40 - 16) / 2 = 22.
    if (single && (format & DT_VCENTER)) {
        y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    } else if (single && (format & DT_BOTTOM)) {
        y = rect->bottom - lineHeight;
    }
    cairo_t* cr = dc->cr();
    bool clip = !(format & DT_NOCLIP);
    if (clip) {
        // cairo_clip can only narrow the region, so it takes this save and the restore after the
        // loop to bring the earlier clip back.
        cairo_save(cr);
        cairo_rectangle(cr, rect->left, rect->top, boxWidth, rect->bottom - rect->top);
        cairo_clip(cr);
    }
    for (const TextLine& line : lines) {
        int width = LineWidth(f, line, tabs);
        int x = rect->left;
        if (format & DT_CENTER) {
            x = rect->left + (boxWidth - width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - width;
        }
        WalkTabs(f, line, tabs, [&](int dx, const std::string& s, const std::vector<bool>& m) {
            return PaintRun(*dc, x + dx, y, s, &m);
        });
        y += lineHeight;
    }
    if (clip) {
        cairo_restore(cr);
    }
    return total;
}
