// The least a window counting down costs on the display server's own protocol: an XCB
// window the program's main window's size, its text drawn with cairo and pango into an
// image that xcb_put_image presents, and a loop that polls the connection with a 100 ms
// timeout, as the program's tick does. Once a second it draws the next time text and
// presents only the text's rectangle, as the program repaints its time display.
// bench/footprint measures it beside the program.
//   xcb_floor_window [SECONDS]   counts down from SECONDS (default 3600)
#include <cairo.h>
#include <pango/pangocairo.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr int kWidth = 266, kHeight = 259; // the program's main window
constexpr int kTextX = 10, kTextY = 10, kTextWidth = 246, kTextHeight = 40;

template <auto Free> struct Deleter {
    template <typename T> void operator()(T* p) const { Free(p); }
};
using Connection = std::unique_ptr<xcb_connection_t, Deleter<xcb_disconnect>>;
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Deleter<cairo_destroy>>;
using Layout = std::unique_ptr<PangoLayout, Deleter<g_object_unref>>;
using Font = std::unique_ptr<PangoFontDescription, Deleter<pango_font_description_free>>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

struct Floor {
    xcb_connection_t* c;
    xcb_window_t window;
    xcb_gcontext_t gc;
    Surface image{cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)};
    Cairo cr{cairo_create(image.get())};
    Layout layout{pango_cairo_create_layout(cr.get())};

    // Draws the time text into the image.
    void draw(int seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_rectangle(cr.get(), kTextX, kTextY, kTextWidth, kTextHeight);
        cairo_fill(cr.get());
        pango_layout_set_text(layout.get(), text, -1);
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        cairo_move_to(cr.get(), kTextX, kTextY);
        pango_cairo_show_layout(cr.get(), layout.get());
        cairo_surface_flush(image.get());
    }

    // Sends rows top..top+height of the image (whole rows: the stride is the row pitch).
    void present(int top, int height) {
        int stride = cairo_image_surface_get_stride(image.get());
        const unsigned char* rows = cairo_image_surface_get_data(image.get()) + top * stride;
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, kWidth, height, 0, top, 0, 24,
                      height * stride, rows);
        xcb_flush(c);
    }
};

} // namespace

int main(int argc, char** argv) {
    int remaining = argc > 1 ? std::atoi(argv[1]) : 3600;
    int screenNumber = 0;
    Connection connection(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "xcb_floor_window: no display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    xcb_screen_t* screen = screens.data;
    if (screen->root_depth != 24) {
        std::fprintf(stderr, "xcb_floor_window: needs a 24-bit screen\n");
        return 1;
    }

    Floor floor{c, xcb_generate_id(c), xcb_generate_id(c)};
    uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, floor.window, screen->root, 0, 0, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_create_gc(c, floor.gc, floor.window, 0, nullptr);
    const char title[] = "Floor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, floor.window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                        8, sizeof title - 1, title);
    xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    xcb_atom_t deleteWindow = Atom(c, "WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, floor.window, protocols, XCB_ATOM_ATOM, 32, 1,
                        &deleteWindow);
    xcb_map_window(c, floor.window);
    xcb_flush(c);

    cairo_set_source_rgb(floor.cr.get(), 1, 1, 1);
    cairo_paint(floor.cr.get());
    Font font(pango_font_description_from_string("DejaVu Sans Condensed Bold 10"));
    pango_layout_set_font_description(floor.layout.get(), font.get());
    floor.draw(remaining);

    double nextSecond = Now() + 1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            uint8_t type = event->response_type & 0x7f;
            bool closed = false;
            if (type == XCB_EXPOSE) {
                auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
                if (expose->count == 0) {
                    floor.present(0, kHeight);
                }
            } else if (type == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                closed = message->type == protocols && message->data.data32[0] == deleteWindow;
            }
            std::free(event);
            if (closed) {
                return 0;
            }
        }
        if (xcb_connection_has_error(c)) {
            return 0;
        }
        if (Now() >= nextSecond) {
            nextSecond += 1;
            remaining = remaining > 0 ? remaining - 1 : 0;
            floor.draw(remaining);
            floor.present(kTextY, kTextHeight);
        }
        poll(&fd, 1, 100);
    }
}
