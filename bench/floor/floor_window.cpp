// The least a desktop window with one line of text costs on this program's libraries: an
// SDL window surface, a cairo image and one pango line, then a wait for events that wakes
// every 100 ms, as the program's tick does. bench/footprint-floor measures it beside the
// program.
#include <SDL.h>
#include <cstring>
#include <pango/pangocairo.h>

int main() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    constexpr int kWidth = 266, kHeight = 259; // the program's main window
    SDL_Window* window = SDL_CreateWindow("Floor", 0, 0, kWidth, kHeight, 0);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Condensed Bold 10");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "0:59 12:00:00", -1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 10, 10);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(image);
    SDL_Surface* target = SDL_GetWindowSurface(window);
    for (int y = 0; y < kHeight; ++y) {
        std::memcpy(static_cast<char*>(target->pixels) + y * target->pitch,
                    cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image),
                    kWidth * 4);
    }
    SDL_UpdateWindowSurface(window);
    for (;;) {
        SDL_Event event;
        while (SDL_WaitEventTimeout(&event, 100)) {
            if (event.type == SDL_QUIT) {
                return 0;
            }
        }
    }
}
