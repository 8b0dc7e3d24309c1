// Pictures of windows: the client surface inside a drawn Windows frame and caption, and
// PNG files of them.
#include "harness_impl.h"

#include <cairo.h>

namespace vx::test {

namespace {

void FillRectRgb(cairo_t* cr, double x, double y, double w, double h, uint32_t rgb) {
    // Cairo takes each channel as 0 to 1, so 0xC0 becomes 192 / 255, about 0.75.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

uint32_t ToRgb(COLORREF c) {
    // A COLORREF keeps red in its lowest byte, while pictures keep it in the highest of the three:
    // 0x0000FF turns into 0xFF0000.
    return (static_cast<uint32_t>(GetRValue(c)) << 16) |
           (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Draws a Windows 3.1 frame and caption around a window's content, as the desktop would.
void DrawFrame(cairo_t* cr, Window* w, int width, int height, bool active) {
    Insets in = InsetsOf(w);
    // The top inset is frame, caption and menu together, so this leaves the frame alone: 42 - 18 -
    // 20 = 4.
    int captionTop = in.top - in.menu - in.caption;
    // Black goes down first. The frame colour then leaves a one-pixel edge uncovered, which is the
    // outline; a frame one pixel thick is that outline only.
    FillRectRgb(cr, 0, 0, width, height, 0x000000);
    if (in.left > 1) {
        uint32_t frame = ToRgb(GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
        FillRectRgb(cr, 1, 1, width - 2, height - 2, frame);
    }
    if (in.caption <= 0) {
        return;
    }
    // The caption bar is one row short of the inset, and that last row becomes the black line
    // under it.
    int cx = in.left, cy = captionTop, cw = width - in.left - in.right, ch = in.caption - 1;
    FillRectRgb(cr, cx, cy, cw, ch,
                ToRgb(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
    FillRectRgb(cr, cx, cy + ch, cw, 1, 0x000000);
    // System menu box at the left, minimise arrow at the right.
    int box = ch;
    FillRectRgb(cr, cx, cy, box, ch, 0xC0C0C0);
    FillRectRgb(cr, cx + box, cy, 1, ch, 0x000000);
    // A white bar three rows high, whose top row the next call paints black.
    FillRectRgb(cr, cx + 3, cy + ch / 2 - 1, box - 6, 3, 0xFFFFFF);
    FillRectRgb(cr, cx + 3, cy + ch / 2 - 1, box - 6, 1, 0x000000);
    if ((w->style & WS_MINIMIZEBOX) && !(w->style & WS_POPUP)) {
        int bx = cx + cw - box;
        FillRectRgb(cr, bx - 1, cy, 1, ch, 0x000000);
        FillRectRgb(cr, bx, cy, box, ch, 0xC0C0C0);
        // White on the top and left edges and grey on the right and bottom make the button look
        // raised.
        FillRectRgb(cr, bx, cy, box - 1, 1, 0xFFFFFF);
        FillRectRgb(cr, bx, cy, 1, ch - 1, 0xFFFFFF);
        FillRectRgb(cr, bx + box - 1, cy, 1, ch, 0x808080);
        FillRectRgb(cr, bx, cy + ch - 1, box, 1, 0x808080);
        // Four rows 8, 6, 4 and 2 pixels wide, each one pixel further right and down, form an
        // arrow pointing down.
        for (int i = 0; i < 4; ++i) {
            FillRectRgb(cr, bx + box / 2 - 4 + i, cy + ch / 2 - 2 + i, 8 - 2 * i, 1, 0x000000);
        }
    }
    // The title, centred, in the system font.
    gdi::Surface title(cw, ch);
    // DrawText needs a device context, so the title is drawn on a surface of its own, with the
    // caption's corner at (0, 0), and copied over afterwards.
    HDC hdc = gdi::CreateDisplayDC(&title, 0, 0, gdi::Region(RECT{0, 0, cw, ch}), HWND());
    HBRUSH bg = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT r{0, 0, cw, ch};
    FillRect(hdc, &r, bg);
    DeleteObject(bg);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // Keeps the text between the boxes and their one-pixel lines. With a caption 200 wide and
    // boxes of 19, it runs from 20 to 180, or to 200 without a minimise box.
    r.left = box + 1;
    r.right = cw - ((w->style & WS_MINIMIZEBOX) ? box + 1 : 0);
    DrawText(hdc, w->text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    gdi::ReleaseDisplayDC(hdc);
    // Drawing must be flushed before the surface serves as a source.
    cairo_surface_flush(title.cairo());
    cairo_save(cr);
    // The title surface is filled over its full width, so without this clip the copy would cover
    // the boxes drawn above. For the same 200 and 19 the clip is 160 wide, or 180 without a
    // minimise box.
    cairo_rectangle(cr, cx + box + 1, cy,
                    cw - 2 * box - 2 + ((w->style & WS_MINIMIZEBOX) ? 0 : box + 1), ch);
    cairo_clip(cr);
    cairo_set_source_surface(cr, title.cairo(), cx, cy);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

Picture Harness::picture(HWND topLevel) const {
    std::lock_guard guard(impl_->lock);
    PaintAll();
    Window* w = FindWindowObject(topLevel);
    if (!w || !w->top) {
        throw std::runtime_error("picture of a window that is not a top-level window");
    }
    // WS_CAPTION is made of two style bits. Testing for both keeps a window with only a border
    // from counting as framed.
    bool framed = (w->style & WS_CAPTION) == WS_CAPTION;
    int width = framed ? w->rect.right - w->rect.left : w->top->surface->width();
    int height = framed ? w->rect.bottom - w->rect.top : w->top->surface->height();
    gdi::Surface out(width, height);
    cairo_t* cr = cairo_create(out.cairo());
    int dx = 0, dy = 0;
    if (framed) {
        DrawFrame(cr, w, width, height, GetActiveWindow() == topLevel);
        Insets in = InsetsOf(w);
        dx = in.left;
        // The surface starts with the menu bar, so it goes right below the caption and not at the
        // client area: 42 - 18 = 24.
        dy = in.top - in.menu;
    }
    cairo_surface_flush(w->top->surface->cairo());
    cairo_set_source_surface(cr, w->top->surface->cairo(), dx, dy);
    cairo_paint(cr);
    cairo_destroy(cr);
    Picture picture{out.width(), out.height(), {}};
    picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(out.pixel(x, y));
        }
    }
    return picture;
}

void Harness::snapshot(HWND topLevel, const std::string& name) const {
    std::string path = std::string(VX_SNAPSHOT_DIR) + "/" + name + ".png";
    // A failed write throws, so a test cannot go on without its picture.
    if (!WritePng(picture(topLevel), path)) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool WritePng(const Picture& picture, const std::string& path) {
    gdi::Surface out(picture.width, picture.height);
    // Writing to the pixels directly needs a flush before and cairo_surface_mark_dirty after, so
    // that cairo takes notice of the change.
    cairo_surface_flush(out.cairo());
    uint8_t* data = cairo_image_surface_get_data(out.cairo());
    int stride = cairo_image_surface_get_stride(out.cairo());
    for (int y = 0; y < picture.height; ++y) {
        // Rows are found by the stride in bytes, which may be larger than width * 4.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            // The top byte is set to full, whatever the picture holds there. `pixels` must have
            // width * height entries.
            row[x] = 0xFF000000u | picture.pixels[static_cast<size_t>(y) * picture.width + x];
        }
    }
    cairo_surface_mark_dirty(out.cairo());
    return out.writePng(path);
}

std::optional<Picture> ReadPng(const std::string& path) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        // Cairo returns an error surface and not null when loading fails, and it is released like
        // any other.
        cairo_surface_destroy(image);
        return std::nullopt;
    }
    // Whatever format the file has, draw it onto an opaque RGB image.
    Picture picture{
        cairo_image_surface_get_width(image), cairo_image_surface_get_height(image), {}};
    gdi::Surface rgb(picture.width, picture.height);
    cairo_t* cr = cairo_create(rgb.cairo());
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The file's image can go once it is painted, as the size was read before and the pixels come
    // from the copy.
    cairo_surface_destroy(image);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(rgb.pixel(x, y));
        }
    }
    return picture;
}

} // namespace vx::test
