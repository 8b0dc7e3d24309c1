// Lines, shapes, fills and pixels, crisp like Windows: no anti-aliasing, a rectangle covers
// [left, right) x [top, bottom), a line leaves out its last point.
#include "gdi/dc.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace vx::gdi {

namespace {

// What SetPixel and GetPixel return on failure. Their real results have a zero top byte, so no
// colour can equal it.
constexpr COLORREF kClrInvalid = 0xFFFFFFFF;

void SetColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// The COLORREF (0xBBGGRR) of a pixel as the image surface stores it (0xRRGGBB).
COLORREF FromPixel(uint32_t p) {
    // Swaps red and blue: the pixel 0xFF8000 has red 0xFF, green 0x80 and blue 0, which makes the
    // COLORREF 0x0080FF.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Orders the corners, so that (10, 2)-(3, 8) becomes {3, 2, 10, 8} and callers may rely on left <=
// right and top <= bottom.
RECT Normalized(int left, int top, int right, int bottom) {
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    return {left, top, right, bottom};
}

// An empty or reversed rectangle draws nothing, so callers may pass one they have shrunk past its
// own size without checking it first.
void FillArea(DeviceContext& dc, const RECT& r, COLORREF color) {
    if (r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    cairo_t* cr = dc.cr();
    SetColor(cr, color);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
}

void FillFrame(DeviceContext& dc, const RECT& r, int w, COLORREF color) {
    // With no room for an interior between the bands, the whole rectangle is frame.
    if (r.right - r.left <= 2 * w || r.bottom - r.top <= 2 * w) {
        FillArea(dc, r, color);
        return;
    }
    // Top and bottom take the full width and the sides only the rows between, so no pixel is
    // filled twice: a 10 x 10 frame with w = 1 has two 10 x 1 bands and two 1 x 8 bands.
    FillArea(dc, {r.left, r.top, r.right, r.top + w}, color);
    FillArea(dc, {r.left, r.bottom - w, r.right, r.bottom}, color);
    FillArea(dc, {r.left, r.top + w, r.left + w, r.bottom - w}, color);
    FillArea(dc, {r.right - w, r.top + w, r.right, r.bottom - w}, color);
}

// Changes each pixel of `r` (logical) that lies inside the clip. `pick` decides per
// logical pixel; `change` maps the old 0xRRGGBB to the new one.
template <class Pick, class Change>
void ModifyPixels(DeviceContext& dc, const RECT& r, Pick pick, Change change) {
    int stride = 0;
    uint32_t* px = dc.pixels(&stride);
    if (!px) {
        return;
    }
    Region area = dc.clipRegion();
    area.intersect(r);
    POINT o = dc.origin();
    for (int i = 0; i < area.rectCount(); ++i) {
        RECT part = area.rectAt(i);
        for (int y = part.top; y < part.bottom; ++y) {
            // The loops run in logical coordinates, which pick expects; the origin is added only
            // to reach the surface. The stride counts pixels here, not bytes, since px points to
            // uint32_t.
            uint32_t* row = px + static_cast<ptrdiff_t>(y + o.y) * stride;
            for (int x = part.left; x < part.right; ++x) {
                if (pick(x, y)) {
                    uint32_t& p = row[x + o.x];
                    // The top byte stays as it was, whatever change returns.
                    p = (p & 0xFF000000) | (change(p & 0xFFFFFF) & 0xFFFFFF);
                }
            }
        }
    }
    // The writes above bypass cairo, so the DC is told once they are done.
    dc.pixelsChanged();
}

// The same call twice restores the pixels: with the mask 0xFFFFFF, 0x123456 becomes 0xEDCBA9 and
// then 0x123456 again.
void XorArea(DeviceContext& dc, const RECT& r, uint32_t mask) {
    ModifyPixels(
        dc, r, [](int, int) { return true; }, [&](uint32_t p) { return p ^ mask; });
}

// On/off lengths in pixels of the styled one-pixel pens.
bool StyleDraws(int style, int step) {
    // A dash is 18 pixels on and 6 off, a dot 3 on and 3 off. The step counts from the start of
    // the line, so a line begins with a drawn run.
    switch (style) {
    case PS_DASH:
        return step % 24 < 18;
    case PS_DOT:
        return step % 6 < 3;
    default:
        return true;
    }
}

// A one-pixel line by Bresenham's method, without its last point.
void ThinLine(DeviceContext& dc, POINT a, POINT b, const PenObject& pen) {
    cairo_t* cr = dc.cr();
    int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    // A solid horizontal or vertical line is a single rectangle. The b + 1 keeps the last point
    // out when the line runs backwards: from x = 10 to x = 4 it starts at min(10, 5) = 5 and is 6
    // wide, covering 5 to 10.
    if (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME) {
        if (dy == 0 && dx > 0) {
            cairo_rectangle(cr, std::min(a.x, b.x + 1), a.y, dx, 1);
        } else if (dx == 0 && dy < 0) {
            cairo_rectangle(cr, a.x, std::min(a.y, b.y + 1), 1, -dy);
        }
    }
    bool straight = (dx == 0 || dy == 0) && (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME);
    // dy is negative, so err balances both axes in one sum. From (0, 0) to (4, 2) it starts at 4 -
    // 2 = 2, and the loop draws (0, 0), (1, 1), (2, 1) and (3, 2), then stops on reaching b.
    int err = dx + dy;
    int x = a.x, y = a.y;
    for (int step = 0; !straight && (x != b.x || y != b.y); ++step) {
        if (StyleDraws(pen.style, step)) {
            cairo_rectangle(cr, x, y, 1, 1);
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    SetColor(cr, pen.color);
    // The squares gathered above are one path, filled in one go. For a line from a point to itself
    // the path is empty and nothing is drawn.
    cairo_fill(cr);
}

// A wide pen: a stroke with round ends through the pixel centres.
void WideLine(DeviceContext& dc, POINT a, POINT b, const PenObject& pen) {
    cairo_t* cr = dc.cr();
    // The DC's context is shared by later drawing, so the width and the cap set here must not
    // outlast this line.
    cairo_save(cr);
    SetColor(cr, pen.color);
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
    cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void PenLine(DeviceContext& dc, POINT a, POINT b) {
    PenObject& pen = dc.pen();
    if (pen.style == PS_NULL) {
        return;
    }
    // Width 0 also counts as a one-pixel pen. Dash and dot patterns exist only on the thin path; a
    // wide line is drawn solid whatever its style.
    if (pen.width <= 1) {
        ThinLine(dc, a, b, pen);
    } else {
        WideLine(dc, a, b, pen);
    }
}

bool HasPen(DeviceContext& dc) {
    return dc.pen().style != PS_NULL;
}

} // namespace

} // namespace vx::gdi

using namespace vx::gdi;

BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return FALSE;
    }
    PenLine(*dc, dc->st().pos, {x, y});
    // The position moves even when the pen draws nothing. A thin line leaves out (x, y), and the
    // next LineTo starts by drawing it.
    dc->st().pos = {x, y};
    return TRUE;
}

// The pen's frame lies inside the rectangle and the brush fills what it encloses; without a
// pen the filled area is one pixel smaller on the right and bottom, as in Windows.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return FALSE;
    }
    RECT r = Normalized(left, top, right, bottom);
    BrushObject& brush = dc->brush();
    PenObject& pen = dc->pen();
    if (!HasPen(*dc)) {
        if (!brush.hollow) {
            FillArea(*dc, {r.left, r.top, r.right - 1, r.bottom - 1}, brush.color);
        }
        return TRUE;
    }
    int w = pen.width;
    if (!brush.hollow) {
        FillArea(*dc, {r.left + w, r.top + w, r.right - w, r.bottom - w}, brush.color);
    }
    if (pen.style == PS_DASH || pen.style == PS_DOT) {
        // The corners are the last pixels inside the rectangle: {0, 0, 10, 5} gives (0, 0), (9,
        // 0), (9, 4) and (0, 4). Each thin side omits its end, which the next side draws as its
        // first point.
        POINT corners[] = {{r.left, r.top},
                           {r.right - 1, r.top},
                           {r.right - 1, r.bottom - 1},
                           {r.left, r.bottom - 1}};
        for (int i = 0; i < 4; ++i) {
            PenLine(*dc, corners[i], corners[(i + 1) % 4]);
        }
    } else {
        FillFrame(*dc, r, w, pen.color);
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return FALSE;
    }
    RECT r = Normalized(left, top, right, bottom);
    if (r.right == r.left || r.bottom == r.top) {
        return TRUE;
    }
    cairo_t* cr = dc->cr();
    // Builds a unit circle under a scaled matrix. The matrix is restored before the caller
    // strokes, or the pen's width would be stretched with the ellipse. The 0.01 floor keeps the
    // scale above zero, which cairo cannot invert.
    auto path = [&](double inset) {
        double rx = (r.right - r.left) / 2.0 - inset, ry = (r.bottom - r.top) / 2.0 - inset;
        cairo_save(cr);
        cairo_translate(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
        cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    BrushObject& brush = dc->brush();
    if (!brush.hollow) {
        path(0);
        SetColor(cr, brush.color);
        cairo_fill(cr);
    }
    if (HasPen(*dc)) {
        PenObject& pen = dc->pen();
        // Insetting by half the pen keeps the stroke inside the rectangle: at 20 wide with a pen
        // of 4 the radius is 8, and the stroke spans 6 to 10.
        path(pen.width / 2.0);
        SetColor(cr, pen.color);
        cairo_set_line_width(cr, pen.width);
        cairo_stroke(cr);
    }
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = findDC(hdc);
    if (!dc || !points || count < 2) {
        return FALSE;
    }
    BrushObject& brush = dc->brush();
    if (!brush.hollow) {
        cairo_t* cr = dc->cr();
        cairo_new_path(cr);
        for (int i = 0; i < count; ++i) {
            cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
        }
        cairo_close_path(cr);
        // Where the outline crosses itself, areas enclosed an even number of times stay unfilled,
        // such as the middle of a five-pointed star.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        SetColor(cr, brush.color);
        cairo_fill(cr);
    }
    for (int i = 0; i < count; ++i) {
        // The modulo joins the last point back to the first, so callers need not repeat it.
        PenLine(*dc, points[i], points[(i + 1) % count]);
    }
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = findDC(hdc);
    BrushObject* b = findBrush(brush.value);
    if (!dc || !rect || !b) {
        return 0;
    }
    // A hollow brush draws nothing but still counts as success, as does an empty rectangle.
    if (!b->hollow) {
        FillArea(*dc, *rect, b->color);
    }
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = findDC(hdc);
    BrushObject* b = findBrush(brush.value);
    if (!dc || !rect || !b) {
        return 0;
    }
    if (!b->hollow && rect->right > rect->left && rect->bottom > rect->top) {
        FillFrame(*dc, *rect, 1, b->color);
    }
    return 1;
}

void InvertRect(HDC hdc, const RECT* rect) {
    if (DeviceContext* dc = findDC(hdc); dc && rect) {
        XorArea(*dc, *rect, 0xFFFFFF);
    }
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DeviceContext* dc = findDC(hdc);
    // A pixel outside the clip is reported as a failure rather than silently skipped.
    if (!dc || !dc->clipRegion().contains(x, y)) {
        return kClrInvalid;
    }
    FillArea(*dc, {x, y, x + 1, y + 1}, color);
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = findDC(hdc);
    int stride = 0;
    uint32_t* px = dc ? dc->pixels(&stride) : nullptr;
    // px is null whenever dc is, so the clip is asked for only on a real DC. Reading is limited to
    // the clip just as drawing is.
    if (!px || !dc->clipRegion().contains(x, y)) {
        return kClrInvalid;
    }
    POINT o = dc->origin();
    return FromPixel(px[static_cast<ptrdiff_t>(y + o.y) * stride + x + o.x]);
}

// Every other pixel of the frame is inverted, so a second call takes the rectangle away.
void DrawFocusRect(HDC hdc, const RECT* rect) {
    DeviceContext* dc = findDC(hdc);
    if (!dc || !rect || rect->right <= rect->left || rect->bottom <= rect->top) {
        return;
    }
    const RECT r = *rect;
    auto onFrame = [&](int x, int y) {
        bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
        // The parity comes from logical coordinates, so the same rectangle picks the same pixels
        // each time: {0, 0, 4, 3} gives (0, 0), (2, 0), (3, 1), (0, 2) and (2, 2).
        return edge && ((x + y) & 1) == 0;
    };
    ModifyPixels(*dc, r, onFrame, [](uint32_t p) { return p ^ 0xFFFFFF; });
}
