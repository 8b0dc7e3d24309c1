// Window surfaces: ARGB32 cairo image surfaces.
#include "gdi/gdi_internal.h"

#include <algorithm>
#include <cairo.h>

namespace vx::gdi {

namespace {

// The image is at least 1 x 1, so a window of zero size still has pixels behind it.
cairo_surface_t* NewImage(int width, int height) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
}

// A new surface starts white and opaque, like an unpainted window.
void FillWhite(cairo_surface_t* surface) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
}

} // namespace

// width_ and height_ keep a zero that the image itself does not have, so pixel() rejects every
// coordinate of an empty surface.
Surface::Surface(int width, int height)
    : surface_(NewImage(width, height)), width_(std::max(width, 0)), height_(std::max(height, 0)) {
    FillWhite(surface_);
}

Surface::~Surface() {
    cairo_surface_destroy(surface_);
}

void Surface::resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) {
        return;
    }
    cairo_surface_t* fresh = NewImage(width, height);
    FillWhite(fresh);
    cairo_t* cr = cairo_create(fresh);
    // SOURCE replaces the white pixels, alpha included, instead of blending the old contents over
    // them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, 0, 0);
    // Only the shared top left part is copied: from 100 x 50 to 80 x 60 that is 80 x 50, and the
    // 10 new rows at the bottom stay white.
    cairo_rectangle(cr, 0, 0, std::min(width, width_), std::min(height, height_));
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface_);
    surface_ = fresh;
    width_ = width;
    height_ = height;
}

uint32_t Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    // Cairo may hold back drawing, so it is flushed before the memory is read directly.
    cairo_surface_flush(surface_);
    const uint8_t* row = cairo_image_surface_get_data(surface_) +
                         static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
    // Rows are stride bytes apart, but x counts 32-bit pixels. The mask drops alpha and leaves
    // 0x00RRGGBB.
    return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF;
}

// The pointer belongs to the image, so a resize() that changes the size makes it invalid.
const uint8_t* Surface::data() const {
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

int Surface::stride() const {
    return cairo_image_surface_get_stride(surface_);
}

bool Surface::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace vx::gdi
