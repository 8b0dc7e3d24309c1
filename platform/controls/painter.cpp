// The Windows 3.1 look of the predefined controls.
#include "controls/painter.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace vx::paint {
namespace {

// Draws buttons, check marks, scroll bars, borders and captions with GDI, taking most colours from
// the system palette at paint time. Shapes are built up from filled rectangles measured in Unit(),
// except the radio circles, which use Ellipse, and the arrow glyphs, which use single-pixel rows.
// Nothing is kept between calls: a scroll bar's geometry travels in a ScrollLayout, which
// LayOutScrollBar computes and both the drawing and the hit testing read. Objects selected into
// the DC are put back before the drawing function returns, so the caller's DC keeps its state.
COLORREF Sys(int index) {
    return GetSysColor(index);
}

// The high word of the dialog base units is the system font's height, with 16 standing in if it is
// zero. With a height of 20, 13 becomes 13 * 20 / 16 = 16; the result is at least 1.
int Scaled(int pixelsAt96) {
    // Sizes follow the system font, which is 16 pixels high at 96 DPI.
    int fontHeight = HIWORD(GetDialogBaseUnits());
    return std::max(1, pixelsAt96 * (fontHeight ? fontHeight : 16) / 16);
}

class PenScope {
  public:
    // PS_INSIDEFRAME keeps a wide pen within the bounding box given to Ellipse, so a thicker
    // outline grows inwards. The pen is created before it is selected because members initialise
    // in declaration order.
    PenScope(HDC hdc, int width, COLORREF color)
        : hdc_(hdc), pen_(CreatePen(PS_INSIDEFRAME, width, color)), old_(SelectObject(hdc, pen_)) {}
    ~PenScope() {
        // The old pen goes back first, since a pen must not be deleted while it is selected into a
        // DC.
        SelectObject(hdc_, old_);
        DeleteObject(pen_);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

  private:
    HDC hdc_;
    HPEN pen_;
    HGDIOBJ old_;
};

class BrushScope {
  public:
    BrushScope(HDC hdc, COLORREF color)
        : hdc_(hdc), brush_(color), old_(SelectObject(hdc, brush_.get())) {}
    // This body runs before brush_ is destroyed, so the brush is already deselected when
    // SolidBrush deletes it.
    ~BrushScope() { SelectObject(hdc_, old_); }
    BrushScope(const BrushScope&) = delete;
    BrushScope& operator=(const BrushScope&) = delete;

  private:
    HDC hdc_;
    SolidBrush brush_;
    HGDIOBJ old_;
};

void FillXYWH(HDC hdc, int x, int y, int w, int h, COLORREF color) {
    // Callers rely on this check: in a small rectangle, sizes such as h - 2 * t drop to zero or
    // below, and that strip is then skipped.
    if (w <= 0 || h <= 0) {
        return;
    }
    RECT r{x, y, x + w, y + h};
    Fill(hdc, r, color);
}

RECT Deflate(RECT r, int d) {
    InflateRect(&r, -d, -d);
    return r;
}

} // namespace

int Unit() {
    // The lower bound of 1 also matters to loops that step by a unit, such as the cross in
    // CheckBox, which would not end with a step of 0.
    return std::max(1, GetSystemMetrics(SM_CXBORDER));
}

FontScope::FontScope(HDC hdc, HFONT font) : hdc_(hdc), old_(SelectObject(hdc, font)) {}
FontScope::~FontScope() {
    // A null old_ means that SelectObject failed, so there is nothing to put back.
    if (old_) {
        SelectObject(hdc_, old_);
    }
}

HFONT ControlFont(HFONT chosen) {
    return chosen ? chosen : HFONT(GetStockObject(SYSTEM_FONT));
}

void Fill(HDC hdc, const RECT& r, COLORREF color) {
    if (r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    SolidBrush brush(color);
    FillRect(hdc, &r, brush.get());
}

void Frame(HDC hdc, const RECT& r, COLORREF color, int thickness) {
    assert(thickness >= 1);
    int t = thickness * Unit();
    int w = r.right - r.left, h = r.bottom - r.top;
    FillXYWH(hdc, r.left, r.top, w, t, color);
    FillXYWH(hdc, r.left, r.bottom - t, w, t, color);
    // The sides fit between the top and bottom strips, so no pixel is filled twice in a frame of
    // normal size. A 10 by 6 frame one pixel thick gets sides 4 high.
    FillXYWH(hdc, r.left, r.top + t, t, h - 2 * t, color);
    FillXYWH(hdc, r.right - t, r.top + t, t, h - 2 * t, color);
}

void Bevel(HDC hdc, const RECT& r, COLORREF light, COLORREF dark, int thickness) {
    assert(thickness >= 1);
    int u = Unit();
    int w = r.right - r.left, h = r.bottom - r.top;
    for (int i = 0; i < thickness; ++i) {
        int o = i * u;
        // Light along the top and the left, dark along the bottom and the right; each
        // ring is one unit smaller, so the corners meet diagonally.
        FillXYWH(hdc, r.left + o, r.top + o, w - 2 * o - u, u, light);
        FillXYWH(hdc, r.left + o, r.top + o, u, h - 2 * o - u, light);
        FillXYWH(hdc, r.left + o, r.bottom - o - u, w - 2 * o, u, dark);
        FillXYWH(hdc, r.right - o - u, r.top + o, u, h - 2 * o, dark);
    }
}

RECT PushButton(HDC hdc, const RECT& r, bool pressed, bool isDefault) {
    int u = Unit();
    int w = r.right - r.left, h = r.bottom - r.top;
    COLORREF black = Sys(COLOR_WINDOWFRAME);
    // The outline leaves the four corner pixels to the parent: the rounded 3.1 button.
    FillXYWH(hdc, r.left + u, r.top, w - 2 * u, u, black);
    FillXYWH(hdc, r.left + u, r.bottom - u, w - 2 * u, u, black);
    FillXYWH(hdc, r.left, r.top + u, u, h - 2 * u, black);
    FillXYWH(hdc, r.right - u, r.top + u, u, h - 2 * u, black);
    RECT inner = Deflate(r, u);
    // The default button's extra ring takes one unit from each side of the face, so its caption
    // rectangle shrinks as well.
    if (isDefault) {
        Frame(hdc, inner, black, 1);
        inner = Deflate(inner, u);
    }
    Fill(hdc, inner, Sys(COLOR_BTNFACE));
    RECT content = inner;
    if (pressed) {
        // Sunken: a shadow along the top and the left, the caption moved down and right.
        FillXYWH(hdc, inner.left, inner.top, inner.right - inner.left, u, Sys(COLOR_BTNSHADOW));
        FillXYWH(hdc, inner.left, inner.top, u, inner.bottom - inner.top, Sys(COLOR_BTNSHADOW));
        content = Deflate(inner, 2 * u);
        // The shift equals the inset, so the content's right and bottom edges land on those of the
        // face. With a unit of 1 and a face of (1,1)-(74,22), the content is (3,3)-(72,20) when
        // raised and (5,5)-(74,22) when pressed.
        OffsetRect(&content, 2 * u, 2 * u);
    } else {
        Bevel(hdc, inner, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), 2);
        content = Deflate(inner, 2 * u);
    }
    return content;
}

int CheckMarkSize() {
    return Scaled(13);
}

void CheckBox(HDC hdc, const RECT& box, int check, bool pressed, bool enabled) {
    int u = Unit();
    COLORREF ink = enabled ? Sys(COLOR_WINDOWFRAME) : Sys(COLOR_GRAYTEXT);
    Fill(hdc, box, check == 2 ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW));
    int frame = pressed ? 2 : 1;
    Frame(hdc, box, ink, frame);
    // State 2 shows only the grey fill made above; the cross belongs to state 1 alone.
    if (check != 1) {
        return;
    }
    // The cross from corner to corner, drawn square by square so it stays crisp.
    RECT in = Deflate(box, frame * u);
    int side = std::min(in.right - in.left, in.bottom - in.top);
    // Each step puts one square on both diagonals. A 13-pixel box with a unit of 1 and a single
    // frame leaves a side of 11, so d runs from 0 to 10 and the two squares coincide at d = 5.
    for (int d = 0; d + u <= side; d += u) {
        FillXYWH(hdc, in.left + d, in.top + d, u, u, ink);
        FillXYWH(hdc, in.right - d - u, in.top + d, u, u, ink);
    }
}

void RadioButton(HDC hdc, const RECT& box, bool checked, bool pressed, bool enabled) {
    int u = Unit();
    COLORREF ink = enabled ? Sys(COLOR_WINDOWFRAME) : Sys(COLOR_GRAYTEXT);
    {
        // The inner block ends the life of this pen and brush, so the DC has its former objects
        // back before the dot selects its own.
        PenScope pen(hdc, (pressed ? 2 : 1) * u, ink);
        BrushScope brush(hdc, Sys(COLOR_WINDOW));
        Ellipse(hdc, box.left, box.top, box.right, box.bottom);
    }
    if (checked) {
        int side = box.right - box.left;
        // The dot keeps at least 3 units clear of the circle's edge, more in large circles: a side
        // of 13 gives an inset of 3 and a dot 7 wide, a side of 20 gives 6 and 8.
        int inset = std::max(3 * u, side * 3 / 10);
        PenScope pen(hdc, u, ink);
        BrushScope brush(hdc, ink);
        Ellipse(hdc, box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
    }
}

void ArrowGlyph(HDC hdc, const RECT& r, Arrow dir, COLORREF color) {
    int w = r.right - r.left, h = r.bottom - r.top;
    bool vertical = dir == Arrow::Up || dir == Arrow::Down;
    // The base runs across the bar, the tip along it.
    int across = vertical ? w : h;
    int along = vertical ? h : w;
    int base = std::min(across / 2, along * 7 / 10);
    // An odd base lets the rows grow by one pixel on each side from a one-pixel tip. A base of 0
    // becomes -1 here and is dropped by the next check.
    if (base % 2 == 0) {
        --base;
    }
    if (base < 1) {
        return;
    }
    // In a 16 by 16 rectangle the base is min(8, 11) = 8, made 7, which gives 4 rows of 1, 3, 5
    // and 7 pixels.
    int rows = (base + 1) / 2;
    int cx = r.left + w / 2, cy = r.top + h / 2;
    for (int i = 0; i < rows; ++i) {
        int len = 2 * i + 1; // the row i away from the tip
        switch (dir) {
        case Arrow::Up:
            FillXYWH(hdc, cx - i, cy - rows / 2 + i, len, 1, color);
            break;
        case Arrow::Down:
            // The offset differs from the Up case because the rows are counted from the bottom
            // here. With 4 rows and cy = 8, both directions cover y = 6 to 9.
            FillXYWH(hdc, cx - i, cy + (rows - 1) / 2 - i, len, 1, color);
            break;
        case Arrow::Left:
            FillXYWH(hdc, cx - rows / 2 + i, cy - i, 1, len, color);
            break;
        case Arrow::Right:
            FillXYWH(hdc, cx + (rows - 1) / 2 - i, cy - i, 1, len, color);
            break;
        }
    }
}

void ArrowButton(HDC hdc, const RECT& r, Arrow dir, bool pressed, bool enabled) {
    int u = Unit();
    Frame(hdc, r, Sys(COLOR_WINDOWFRAME), 1);
    RECT inner = Deflate(r, u);
    Fill(hdc, inner, Sys(COLOR_BTNFACE));
    RECT glyph = inner;
    if (pressed) {
        FillXYWH(hdc, inner.left, inner.top, inner.right - inner.left, u, Sys(COLOR_BTNSHADOW));
        FillXYWH(hdc, inner.left, inner.top, u, inner.bottom - inner.top, Sys(COLOR_BTNSHADOW));
        OffsetRect(&glyph, u, u);
    } else {
        Bevel(hdc, inner, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), 1);
    }
    if (enabled) {
        ArrowGlyph(hdc, glyph, dir, Sys(COLOR_BTNTEXT));
    } else {
        RECT etched = glyph;
        OffsetRect(&etched, u, u);
        // The highlight copy goes first, one unit down and right, so that the shadow-coloured
        // arrow covers it and only an etched edge stays visible.
        ArrowGlyph(hdc, etched, dir, Sys(COLOR_BTNHIGHLIGHT));
        ArrowGlyph(hdc, glyph, dir, Sys(COLOR_BTNSHADOW));
    }
}

void Thumb(HDC hdc, const RECT& r) {
    int u = Unit();
    Frame(hdc, r, Sys(COLOR_WINDOWFRAME), 1);
    RECT inner = Deflate(r, u);
    Fill(hdc, inner, Sys(COLOR_BTNFACE));
    Bevel(hdc, inner, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), 1);
}

// Only the fill is done here; ScrollBar draws the frame around it.
void Shaft(HDC hdc, const RECT& r) {
    Fill(hdc, r, Sys(COLOR_SCROLLBAR));
}

ScrollLayout LayOutScrollBar(const RECT& r, bool vertical, int minPos, int maxPos, int pos) {
    int u = Unit();
    // Work on a vertical bar; a horizontal one is the same with x and y swapped.
    auto swap = [vertical](RECT q) {
        return vertical ? q : RECT{q.top, q.left, q.bottom, q.right};
    };
    RECT v = swap(r);
    int length = v.bottom - v.top;
    int arrow = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
    ScrollLayout out;
    out.vertical = vertical;
    RECT up, down, shaft{}, thumb{};
    // In this branch the shaft and thumb stay empty and hasThumb stays false. A length of 20 with
    // 16-pixel arrows and a unit of 1 gives up 0 to 11 and down 10 to 20, sharing one line.
    if (2 * arrow >= length) {
        // Too short for a shaft: the arrows share the length and their lines meet.
        arrow = length / 2;
        up = RECT{v.left, v.top, v.right, v.top + std::min(arrow + u, length)};
        down = RECT{v.left, v.top + arrow, v.right, v.bottom};
    } else {
        up = RECT{v.left, v.top, v.right, v.top + arrow};
        down = RECT{v.left, v.bottom - arrow, v.right, v.bottom};
        // The shaft overlaps each arrow button by one unit so that their outlines coincide. A
        // length of 100 with 16-pixel arrows gives a shaft from 15 to 85.
        shaft = RECT{v.left, up.bottom - u, v.right, down.top + u};
        int thumbLength = arrow; // the thumb is as long as an arrow button
        int travel = (shaft.bottom - shaft.top) - thumbLength;
        // An empty range would divide by zero below, and a negative travel means the thumb does
        // not fit.
        if (maxPos > minPos && travel >= 0) {
            // The position is clamped, so the thumb stays inside the shaft. With a travel of 54
            // and a range of 0 to 100, position 50 gives offset 27, and so does 51, because the
            // division truncates.
            long offset = static_cast<long>(std::clamp(pos, minPos, maxPos) - minPos) * travel /
                          (maxPos - minPos);
            thumb = RECT{v.left, shaft.top + static_cast<int>(offset), v.right,
                         shaft.top + static_cast<int>(offset) + thumbLength};
            out.hasThumb = true;
        }
    }
    out.up = swap(up);
    out.down = swap(down);
    out.shaft = swap(shaft);
    out.thumb = swap(thumb);
    return out;
}

ScrollPart ScrollLayout::hit(POINT pt) const {
    // The order of the tests settles the overlaps: at either end of its travel the thumb shares a
    // line with an arrow button and wins it, and the arrows in turn win the lines they share with
    // the shaft.
    if (hasThumb && PtInRect(&thumb, pt)) {
        return ScrollPart::Thumb;
    }
    if (PtInRect(&up, pt)) {
        return ScrollPart::LineUp;
    }
    if (PtInRect(&down, pt)) {
        return ScrollPart::LineDown;
    }
    if (!PtInRect(&shaft, pt)) {
        return ScrollPart::None;
    }
    int at = vertical ? pt.y : pt.x;
    // Points on the thumb have already returned, so anything at or past its leading edge lies
    // beyond it. Without a thumb the shaft splits at its middle.
    int split = hasThumb
                    ? (vertical ? thumb.top : thumb.left)
                    : (vertical ? (shaft.top + shaft.bottom) / 2 : (shaft.left + shaft.right) / 2);
    return at < split ? ScrollPart::PageUp : ScrollPart::PageDown;
}

int ScrollLayout::positionAt(int lead, int minPos, int maxPos) const {
    int start = vertical ? shaft.top : shaft.left;
    int travel = vertical ? (shaft.bottom - shaft.top) - (thumb.bottom - thumb.top)
                          : (shaft.right - shaft.left) - (thumb.right - thumb.left);
    if (travel <= 0 || maxPos <= minPos) {
        return minPos;
    }
    long offset = std::clamp(lead - start, 0, travel);
    // Adding half the travel rounds to the nearest position. With a shaft starting at 15, a travel
    // of 54 and a range of 0 to 100, a lead of 42 gives (27 * 100 + 27) / 54 = 50. A lead outside
    // the shaft gives minPos or maxPos.
    return minPos + static_cast<int>((offset * (maxPos - minPos) + travel / 2) / travel);
}

void ScrollBar(HDC hdc, const ScrollLayout& layout, ScrollPart pressed, bool enabled) {
    if (!IsRectEmpty(&layout.shaft)) {
        Frame(hdc, layout.shaft, Sys(COLOR_WINDOWFRAME), 1);
        RECT inside = layout.shaft;
        int u = Unit();
        if (layout.vertical) {
            // Only the long sides are inset. The fill covers the frame's end lines, and the arrow
            // buttons drawn later restore them.
            InflateRect(&inside, -u, 0);
        } else {
            InflateRect(&inside, 0, -u);
        }
        Shaft(hdc, inside);
        if (pressed == ScrollPart::PageUp || pressed == ScrollPart::PageDown) {
            // The page area between the thumb and the arrow shows inverted while held.
            RECT area = inside;
            if (layout.vertical) {
                // Without a thumb the middle is used, matching the split in ScrollLayout::hit, so
                // the half that inverts is the half that was hit.
                int mid = layout.hasThumb ? (pressed == ScrollPart::PageUp ? layout.thumb.top
                                                                           : layout.thumb.bottom)
                                          : (inside.top + inside.bottom) / 2;
                (pressed == ScrollPart::PageUp ? area.bottom : area.top) = mid;
            } else {
                int mid = layout.hasThumb ? (pressed == ScrollPart::PageUp ? layout.thumb.left
                                                                           : layout.thumb.right)
                                          : (inside.left + inside.right) / 2;
                (pressed == ScrollPart::PageUp ? area.right : area.left) = mid;
            }
            InvertRect(hdc, &area);
        }
    }
    Arrow first = layout.vertical ? Arrow::Up : Arrow::Left;
    Arrow second = layout.vertical ? Arrow::Down : Arrow::Right;
    // The arrows and the thumb come after the shaft because they paint over the lines they share
    // with it, including inverted ones. Only the arrows show the disabled state.
    ArrowButton(hdc, layout.up, first, pressed == ScrollPart::LineUp, enabled);
    ArrowButton(hdc, layout.down, second, pressed == ScrollPart::LineDown, enabled);
    if (layout.hasThumb) {
        Thumb(hdc, layout.thumb);
    }
}

RECT PlainBorder(HDC hdc, const RECT& r) {
    Frame(hdc, r, Sys(COLOR_WINDOWFRAME), 1);
    return Deflate(r, Unit());
}

void FocusRect(HDC hdc, const RECT& r) {
    // DrawFocusRect works by XOR, so drawing the same rectangle a second time removes it.
    DrawFocusRect(hdc, &r);
}

void Caption(HDC hdc, const char* text, RECT r, UINT format, bool enabled, COLORREF color) {
    if (!text || !*text) {
        return;
    }
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(hdc, enabled ? color : Sys(COLOR_GRAYTEXT));
    DrawText(hdc, text, -1, &r, format);
    SetTextColor(hdc, oldColor);
    SetBkMode(hdc, oldMode);
}

SIZE CaptionExtent(HDC hdc, const char* text, UINT format) {
    RECT r{0, 0, 0, 0};
    if (!text || !*text) {
        TEXTMETRIC tm;
        GetTextMetrics(hdc, &tm);
        return SIZE{0, tm.tmHeight};
    }
    // DT_CALCRECT measures without drawing. Word breaking is removed because the rectangle starts
    // with zero width. The result depends on the font selected in hdc, which must be the one used
    // for drawing.
    DrawText(hdc, text, -1, &r, (format | DT_CALCRECT | DT_SINGLELINE) & ~DT_WORDBREAK);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void GroupFrame(HDC hdc, const RECT& r, const char* text, bool enabled, HBRUSH erase) {
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int u = Unit();
    int lineY = r.top + tm.tmHeight / 2;
    RECT frame{r.left, lineY, r.right, r.bottom};
    Frame(hdc, frame, Sys(COLOR_WINDOWFRAME), 1);
    if (!text || !*text) {
        return;
    }
    SIZE ext = CaptionExtent(hdc, text, DT_LEFT);
    int textLeft = r.left + tm.tmAveCharWidth;
    // The gap reaches 2 units past the text on both sides but stops before the frame's right line.
    // Its right edge also bounds the text rectangle, so a long caption is clipped there.
    RECT gap{textLeft - 2 * u, r.top, std::min<int>(textLeft + ext.cx + 2 * u, r.right - u),
             r.top + tm.tmHeight};
    // Without a brush the frame's top line stays visible behind the caption, since the text is
    // drawn in transparent mode.
    if (erase) {
        FillRect(hdc, &gap, erase);
    }
    RECT textRect{textLeft, r.top, gap.right, gap.bottom};
    Caption(hdc, text, textRect, DT_LEFT | DT_SINGLELINE, enabled);
}

} // namespace vx::paint
