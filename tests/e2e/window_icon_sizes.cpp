// Prints the sizes of the images in a window's _NET_WM_ICON, as "WxH " each (xprop cuts
// long properties short).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

// Reads the icon property of the window whose id is given, in decimal or 0x form, and walks its
// images by their width and height headers.
int main(int argc, char** argv) {
    Display* display = argc == 2 ? XOpenDisplay(nullptr) : nullptr;
    if (!display) {
        std::fprintf(stderr, "usage: window_icon_sizes WINDOW (with a display)\n");
        return 2;
    }
    Window window = std::strtoul(argv[1], nullptr, 0);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 24,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        format != 32) {
        return 1;
    }
    auto* values = reinterpret_cast<unsigned long*>(data);
    // Each image is a width, a height and then its pixels: 16 by 16 takes 2 + 256 = 258 values. A
    // lone last value is not read as a header.
    for (unsigned long i = 0; i + 1 < count; i += 2 + values[i] * values[i + 1]) {
        std::printf("%lux%lu ", values[i], values[i + 1]);
    }
    std::printf("\n");
    XFree(data);
    return 0;
}
