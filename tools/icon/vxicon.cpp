// Draws the program's icon, the stopwatch face of src/res/vexil.ico, as vectors: a PNG of
// any size or a scalable SVG, all from the one drawing below (in the ICO's 32-unit grid).
//
// Usage: vxicon SIZE out.png | vxicon svg out.svg
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kGrid = 32.0;
constexpr double kCx = 16.0, kCy = 18.0; // centre of the face
constexpr double kOuter = 13.0, kRim = 11.2;

void Colour(cairo_t* cr, int r, int g, int b) {
    cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
}

// A line from the centre at `degrees` clockwise from twelve o'clock, between two radii.
void Ray(cairo_t* cr, double degrees, double from, double to, double width) {
    double a = degrees * M_PI / 180.0;
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, kCx + from * std::sin(a), kCy - from * std::cos(a));
    cairo_line_to(cr, kCx + to * std::sin(a), kCy - to * std::cos(a));
    cairo_stroke(cr);
}

void DrawFace(cairo_t* cr) {
    // Crown and its stem on top, the button at the upper right.
    Colour(cr, 128, 128, 128);
    cairo_rectangle(cr, 12, 1, 8, 1);
    cairo_fill(cr);
    Colour(cr, 192, 192, 192);
    cairo_rectangle(cr, 12, 2, 8, 1);
    cairo_fill(cr);
    Colour(cr, 128, 128, 128);
    cairo_rectangle(cr, 14, 3, 4, 3);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 25.5, 7.0);
    cairo_rotate(cr, M_PI / 4);
    cairo_rectangle(cr, -1.5, -1.5, 3, 3);
    cairo_fill(cr);
    cairo_restore(cr);

    // Navy case and white face.
    Colour(cr, 0, 0, 128);
    cairo_arc(cr, kCx, kCy, kOuter, 0, 2 * M_PI);
    cairo_fill(cr);
    Colour(cr, 255, 255, 255);
    cairo_arc(cr, kCx, kCy, kRim, 0, 2 * M_PI);
    cairo_fill(cr);

    // Twelve marks, long at the quarters; the minute hand at ten, the second hand red.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    Colour(cr, 0, 0, 0);
    for (int k = 0; k < 12; ++k) {
        Ray(cr, k * 30.0, k % 3 == 0 ? 7.5 : 9.0, 10.7, 1.1);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Ray(cr, 300, 0, 6.0, 2.0);
    Colour(cr, 255, 0, 0);
    Ray(cr, 45, 0, 9.5, 1.0);
    cairo_arc(cr, kCx, kCy, 1.0, 0, 2 * M_PI);
    cairo_fill(cr);
}

int Fail(const char* what) {
    std::fprintf(stderr, "vxicon: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return Fail("usage: vxicon SIZE out.png | vxicon svg out.svg");
    }
    bool svg = std::strcmp(argv[1], "svg") == 0;
    int size = svg ? 256 : std::atoi(argv[1]);
    if (size < 8 || size > 1024) {
        return Fail("the size must be 8 to 1024");
    }
    cairo_surface_t* surface = svg ? cairo_svg_surface_create(argv[2], size, size)
                                   : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / kGrid, size / kGrid);
    DrawFace(cr);
    cairo_destroy(cr);
    cairo_status_t status = svg ? (cairo_surface_finish(surface), cairo_surface_status(surface))
                                : cairo_surface_write_to_png(surface, argv[2]);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? 0 : Fail(cairo_status_to_string(status));
}
