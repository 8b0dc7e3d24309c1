// Icons: ARGB pixel art, drawn at the system icon size with nearest-neighbour scaling.
#include "gdi/dc.h"

#include <cairo.h>

namespace vx::gdi {

// Stores icons as unpremultiplied 0xAARRGGBB pixels behind handles and paints them on a DC.
// Creation refuses null pixels and sides outside 1 to 256, and copies the caller's array, rows
// packed without padding. Lookup and drawing both go through the handle table, so a handle that is
// not an icon gives null or FALSE. Drawing builds a temporary cairo image from the stored pixels
// on each call and leaves the icon unchanged.
HICON CreateIconFromPixels(int width, int height, const uint32_t* argb) {
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || !argb) {
        return nullptr;
    }
    auto icon = std::make_unique<IconObject>();
    icon->width = width;
    icon->height = height;
    icon->argb.assign(argb, argb + static_cast<size_t>(width) * height);
    return HICON(handles().add(Kind::Icon, std::move(icon)));
}

const uint32_t* IconPixels(HICON icon, int* width, int* height) {
    auto* obj = handles().get<IconObject>(icon.value, Kind::Icon);
    if (!obj) {
        return nullptr;
    }
    if (width) {
        *width = obj->width;
    }
    if (height) {
        *height = obj->height;
    }
    // Points into the icon's own vector, so it is valid only while the icon object lives.
    return obj->argb.data();
}

} // namespace vx::gdi

using namespace vx::gdi;

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    DeviceContext* dc = findDC(hdc);
    auto* obj = vx::handles().get<IconObject>(icon.value, vx::Kind::Icon);
    if (!dc || !obj) {
        return FALSE;
    }
    // Cairo wants premultiplied pixels.
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, obj->width, obj->height);
    cairo_surface_flush(image);
    auto* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int row = 0; row < obj->height; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(row) * stride);
        for (int col = 0; col < obj->width; ++col) {
            uint32_t p = obj->argb[static_cast<size_t>(row) * obj->width + col];
            uint32_t a = p >> 24;
            // Rounds to the nearest value: c = 200 at a = 128 gives (25600 + 127) / 255 = 100.
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[col] = (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) |
                       pre(p & 0xFF);
        }
    }
    cairo_surface_mark_dirty(image);

    // 32 pixels at 96 DPI, rounded: 110 DPI gives 3568 / 96 = 37.
    int size = (32 * dc->dpi() + 48) / 96;
    cairo_t* cr = dc->cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Each axis has its own factor, so a non-square icon is stretched to fill the square.
    cairo_scale(cr, double(size) / obj->width, double(size) / obj->height);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, obj->width, obj->height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
    return TRUE;
}
