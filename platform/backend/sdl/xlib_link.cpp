/*
 * Calls Xlib through function pointers looked up at run time, for the things the backend does on
 * the X connection beside SDL. The constructor fills the pointers once and the methods test those
 * they need, so a missing symbol disables a feature instead of the whole link. Methods that take a
 * window ask SDL for its display and X window on each call and give up quietly when it is not an
 * X11 one. Requests are mostly just buffered by Xlib, so methods whose effect must show at once
 * flush as well. State kept between calls is small: the title atoms, which setTitle interns and
 * dropTitleEchoes relies on, and the error handler to put back at the end.
 */
#include "backend/sdl/xlib_link.h"

#include "core/program.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace vx::sdl {
namespace {

constexpr int kQueuedAfterFlush = 2; // Xlib's documented mode value
constexpr int kFocusIn = 9;          // X protocol event codes
constexpr int kFocusOut = 10;
constexpr int kPropertyNotify = 28;
// In this mode XEventsQueued only counts what is already in the queue, with no flush and no read
// from the socket.
constexpr int kQueuedAlready = 0;
constexpr unsigned long kAtomString = 31; // predefined atoms
constexpr unsigned long kAtomWmName = 39;
constexpr int kPropModeReplace = 0;
// The atom field of an XPropertyEvent: after type, serial, send_event, display and window.
constexpr int kPropertyAtomIndex = 5;
// Room for any X event (Xlib's event union is 24 longs).
using EventBuffer = long[24];

// Xlib calls this when the connection is gone and ends the process if it returns. It ends
// at once, without exit handlers: profile writes still held belong to a message that was
// cut short (they are flushed whenever the program waits), and writing them would store
// half of what it meant to save; every file stays as it was last written whole.
int OnConnectionLost(void*) {
    std::string message = Program().folder + ": the display closed\n";
    // A plain write to the descriptor needs no stdio buffer, which _exit would leave unflushed.
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, message.data(), message.size());
    _exit(1);
}

// Gives null when the library lacks the name, which is what the pointer tests in the methods look
// for.
template <class Fn> Fn Symbol(void* library, const char* name) {
    return reinterpret_cast<Fn>(dlsym(library, name));
}

} // namespace

// Leaves everything null and available_ false unless SDL's current video driver is x11, so it must
// run after SDL's video has been initialised.
XlibLink::XlibLink() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) {
        return;
    }
    // The copy already in the process is preferred; the ordinary load is the fallback when none is
    // found under this name.
    library_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library_) {
        library_ = dlopen("libX11.so.6", RTLD_LAZY);
    }
    if (!library_) {
        return;
    }
    connectionNumber_ = Symbol<ConnectionNumberFn>(library_, "XConnectionNumber");
    eventsQueued_ = Symbol<EventsQueuedFn>(library_, "XEventsQueued");
    bell_ = Symbol<BellFn>(library_, "XBell");
    flush_ = Symbol<FlushFn>(library_, "XFlush");
    openDisplay_ = Symbol<OpenDisplayFn>(library_, "XOpenDisplay");
    closeDisplay_ = Symbol<CloseDisplayFn>(library_, "XCloseDisplay");
    resourceManagerString_ = Symbol<ResourceStringFn>(library_, "XResourceManagerString");
    internAtom_ = Symbol<InternAtomFn>(library_, "XInternAtom");
    changeProperty_ = Symbol<ChangePropertyFn>(library_, "XChangeProperty");
    checkIfEvent_ = Symbol<CheckIfEventFn>(library_, "XCheckIfEvent");
    getWindowProperty_ = Symbol<GetWindowPropertyFn>(library_, "XGetWindowProperty");
    sendEvent_ = Symbol<SendEventFn>(library_, "XSendEvent");
    free_ = Symbol<FreeFn>(library_, "XFree");
    getWMHints_ = Symbol<GetWMHintsFn>(library_, "XGetWMHints");
    setWMHints_ = Symbol<SetWMHintsFn>(library_, "XSetWMHints");
    allocWMHints_ = Symbol<AllocWMHintsFn>(library_, "XAllocWMHints");
    setIOErrorHandler_ = Symbol<SetIOErrorHandlerFn>(library_, "XSetIOErrorHandler");
    createGc_ = Symbol<CreateGcFn>(library_, "XCreateGC");
    freeGc_ = Symbol<FreeGcFn>(library_, "XFreeGC");
    getWindowAttributes_ = Symbol<GetWindowAttributesFn>(library_, "XGetWindowAttributes");
    initImage_ = Symbol<InitImageFn>(library_, "XInitImage");
    putImage_ = Symbol<PutImageFn>(library_, "XPutImage");
    // Only the two calls needed to sleep on the connection decide availability. The other pointers
    // may still be null when this is true, so a new method must test its own.
    available_ = connectionNumber_ && eventsQueued_;
    if (setIOErrorHandler_) {
        // The handler is one per process, not per display, so it also covers connections opened
        // elsewhere through the same Xlib.
        previousIOErrorHandler_ = setIOErrorHandler_(&OnConnectionLost);
    }
}

XlibLink::~XlibLink() {
    // The handler goes back first, while the library reference that keeps this function pointer
    // valid is still held.
    if (setIOErrorHandler_) {
        setIOErrorHandler_(previousIOErrorHandler_);
    }
    if (library_) {
        dlclose(library_);
    }
}

void XlibLink::bell(void* display) const {
    if (display && bell_ && flush_) {
        // The volume is a percentage relative to the base, so 0 means the base itself. XBell only
        // buffers the request; without the flush it would sound whenever something else flushes.
        bell_(display, 0);
        flush_(display);
    }
}

void* XlibLink::displayOf(SDL_Window* window) const {
    if (!available_ || !window) {
        return nullptr;
    }
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the struct the caller was built with, and
    // refuses the query if it is not filled in.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

int XlibLink::connectionFd(void* display) const {
    return available_ && display ? connectionNumber_(display) : -1;
}

int XlibLink::eventsQueuedAfterFlush(void* display) const {
    return available_ && display ? eventsQueued_(display, kQueuedAfterFlush) : 0;
}

bool XlibLink::focusChangeQueued(void* display) const {
    if (!available_ || !display || !checkIfEvent_) {
        return true; // unknown: assume one
    }
    // The predicate sees every queued event and never accepts one, so nothing is removed.
    bool found = false;
    // Xlib runs the predicate with the display locked, so it must not call Xlib itself. The result
    // travels through the char* argument because a lambda used as a C callback cannot capture.
    auto look = [](void*, void* event, char* arg) -> int {
        // Every X event starts with its int type. The mask drops the top bit, with which the
        // protocol marks events sent by another client.
        int type = *static_cast<int*>(event) & 0x7F;
        if (type == kFocusIn || type == kFocusOut) {
            *reinterpret_cast<bool*>(arg) = true;
        }
        return 0;
    };
    EventBuffer unused;
    // As no event is ever accepted, this scans the whole queue, leaves the buffer unfilled and
    // flushes the output buffer on its way out.
    checkIfEvent_(display, unused, look, reinterpret_cast<char*>(&found));
    return found;
}

bool XlibLink::setTitle(SDL_Window* window, const std::string& utf8) {
    if (!available_ || !internAtom_ || !changeProperty_ || !window) {
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    void* display = info.info.x11.display;
    // Interning waits for the server's answer, so the atoms are kept after the first title. Zero
    // means not yet known, and a failed attempt is tried again on the next call.
    if (!netWmName_ || !utf8String_) {
        netWmName_ = internAtom_(display, "_NET_WM_NAME", 0);
        utf8String_ = internAtom_(display, "UTF8_STRING", 0);
        // What a window manager writes back for a new title (0 when it never does).
        netWmVisibleName_ = internAtom_(display, "_NET_WM_VISIBLE_NAME", 1);
        netWmVisibleIconName_ = internAtom_(display, "_NET_WM_VISIBLE_ICON_NAME", 1);
        if (!netWmName_ || !utf8String_) {
            return false;
        }
    }
    // WM_NAME's STRING type means Latin-1, which agrees with UTF-8 only below 0x80. "Ok" is sent
    // as STRING, while "é" (bytes C3 A9) has to go out as UTF8_STRING.
    bool ascii = true;
    for (unsigned char c : utf8) {
        ascii = ascii && c < 0x80;
    }
    auto bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    int length = static_cast<int>(utf8.size());
    // Both changes stay in Xlib's output buffer; nothing here flushes them.
    changeProperty_(display, info.info.x11.window, netWmName_, utf8String_, 8, kPropModeReplace,
                    bytes, length);
    changeProperty_(display, info.info.x11.window, kAtomWmName, ascii ? kAtomString : utf8String_,
                    8, kPropModeReplace, bytes, length);
    return true;
}

int XlibLink::dropTitleEchoes(void* display) {
    if (!available_ || !display) {
        return 0;
    }
    // Until setTitle has interned the atoms there is nothing to match, and the queue is only
    // counted.
    if (checkIfEvent_ && netWmName_) {
        unsigned long atoms[4] = {kAtomWmName, netWmName_, netWmVisibleName_,
                                  netWmVisibleIconName_};
        auto isEcho = [](void*, void* event, char* arg) -> int {
            const auto* e = static_cast<const long*>(event);
            const auto* wanted = reinterpret_cast<const unsigned long*>(arg);
            auto atom = static_cast<unsigned long>(e[kPropertyAtomIndex]);
            // The two visible-name entries may be 0 when the server does not know those atoms, so
            // an event with atom 0 must not match them.
            return (*static_cast<const int*>(event) & 0x7F) == kPropertyNotify && atom != 0 &&
                   (atom == wanted[0] || atom == wanted[1] || atom == wanted[2] ||
                    atom == wanted[3]);
        };
        EventBuffer echo;
        // Each accepted event is copied to the buffer and removed from the queue; the loop ends
        // when a scan finds no more. Events of other kinds keep their order.
        while (checkIfEvent_(display, echo, isEcho, reinterpret_cast<char*>(atoms))) {
        }
    }
    return eventsQueued_(display, kQueuedAlready);
}

// Each early return hands back a default painter, with a null context and usable false, which
// putImage refuses and freePainter ignores.
XlibLink::Painter XlibLink::painterFor(SDL_Window* window) const {
    Painter painter;
    if (!available_ || !createGc_ || !freeGc_ || !getWindowAttributes_ || !initImage_ ||
        !putImage_ || !flush_ || !window) {
        return painter;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return painter;
    }
    XWindowAttributes attributes{};
    if (!getWindowAttributes_(info.info.x11.display, info.info.x11.window, &attributes) ||
        !attributes.visual) {
        return painter;
    }
    // The layer's pixels are 0xAARRGGBB words in the machine's byte order: a 24- or 32-bit
    // true-colour visual with these masks takes them as they are.
    const Visual* v = attributes.visual;
    // Depth 32 has an alpha byte on top and depth 24 ignores it; both keep red, green and blue in
    // the same places. Any other masks would need a conversion that putImage does not do.
    bool fits = (attributes.depth == 24 || attributes.depth == 32) && v->red_mask == 0xFF0000 &&
                v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
    if (!fits) {
        return painter;
    }
    painter.depth = attributes.depth;
    // Value mask 0 takes the server's default context settings. The caller owns the context and
    // gives it back through freePainter.
    painter.gc = createGc_(info.info.x11.display, info.info.x11.window, 0, nullptr);
    painter.usable = painter.gc != nullptr;
    return painter;
}

void XlibLink::freePainter(SDL_Window* window, Painter& painter) const {
    if (!painter.gc || !freeGc_ || !window) {
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // The context can only be freed through the window's display, so call this while the window
    // still exists. The painter is reset afterwards either way, which makes a second call
    // harmless.
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        freeGc_(info.info.x11.display, painter.gc);
    }
    painter = Painter{};
}

bool XlibLink::putImage(SDL_Window* window, const Painter& painter, const uint8_t* data, int stride,
                        int width, int height, int x, int y, int w, int h) const {
    if (!painter.usable || !window) {
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    // An image over the surface's own rows: XPutImage copies what it sends.
    XImage image{};
    // This describes the whole surface, not just the rectangle, so that Xlib can find the
    // rectangle's rows through the stride. The cast below removes const only because XImage has no
    // const pointer; the pixels are only read.
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(const_cast<uint8_t*>(data));
    image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = painter.depth;
    image.bytes_per_line = stride;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    // XInitImage checks the fields and fills in the image's function pointers that XPutImage works
    // through, so it has to come after all the assignments above. The struct is on the stack and
    // the rows belong to the caller, so nothing is destroyed afterwards.
    if (!initImage_(&image)) {
        return false;
    }
    void* display = info.info.x11.display;
    // The same x and y serve as source and destination, so surface and window must share one
    // origin. With x = 100, y = 50 and a stride of 3200, reading starts at byte 50 * 3200 + 100 *
    // 4 = 160400 and lands at (100, 50).
    putImage_(display, info.info.x11.window, painter.gc, &image, x, y, x, y,
              static_cast<unsigned>(w), static_cast<unsigned>(h));
    flush_(display);
    return true;
}

void XlibLink::setFixedFrame(SDL_Window* window, bool minimizable) const {
    if (!available_ || !internAtom_ || !changeProperty_ || !window) {
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // The Motif hints' documented layout and bits.
    constexpr long kFunctionsAndDecorations = 1 | 2;
    constexpr long kFuncMove = 4, kFuncMinimize = 8, kFuncClose = 32;
    constexpr long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32;
    // The fields are flags, functions, decorations, input mode and status. The flags say that only
    // the second and third count. Resize and maximise are denied by leaving their bits out:
    // functions are 4 | 32 = 36 and decorations 2 | 8 | 16 = 26, or 44 and 58 with the minimise
    // button.
    long hints[5] = {kFunctionsAndDecorations, kFuncMove | kFuncClose,
                     kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    if (minimizable) {
        hints[1] |= kFuncMinimize;
        hints[2] |= kDecorMinimize;
    }
    void* display = info.info.x11.display;
    unsigned long atom = internAtom_(display, "_MOTIF_WM_HINTS", 0);
    if (atom) {
        // The atom is both the property's name and its type. Format 32 makes Xlib read longs, so
        // the array must stay long even where a long has 64 bits.
        changeProperty_(display, info.info.x11.window, atom, atom, 32, 0 /* PropModeReplace */,
                        reinterpret_cast<const unsigned char*>(hints), 5);
    }
}

// Writes the two outputs only on success, so callers must not use them after false.
bool XlibLink::xWindowOf(SDL_Window* window, void** display, unsigned long* xwindow) const {
    if (!available_ || !window) {
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

bool XlibLink::windowManagerSupports(void* display, const char* atom) const {
    if (!available_ || !display || !internAtom_ || !getWindowProperty_ || !free_) {
        return false;
    }
    auto* dpy = static_cast<Display*>(display);
    // DefaultRootWindow is a macro that reads the Display struct, so it needs no symbol from the
    // library.
    unsigned long root = DefaultRootWindow(dpy);
    // An atom nobody has interned cannot be in the list, so 0 already answers the question without
    // fetching the property.
    unsigned long wanted = internAtom_(display, atom, 1 /* only if it exists */);
    unsigned long supported = internAtom_(display, "_NET_SUPPORTED", 1);
    if (!wanted || !supported) {
        return false;
    }
    unsigned long type = 0, count = 0, after = 0;
    int format = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The length is in 32-bit units, so at most the first 4096 atoms are read and looked through.
    if (getWindowProperty_(display, root, supported, 0, 4096, 0, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        // Xlib hands format 32 data back as an array of longs, which is why the atoms are read as
        // unsigned long. The type and format are checked before that cast.
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count && !found; ++i) {
                found = atoms[i] == wanted;
            }
        }
        // The buffer is Xlib's, so it goes back through XFree, whether or not its type matched.
        free_(data);
    }
    return found;
}

// Does not check the display; callers pass the one xWindowOf gave them.
void XlibLink::sendToRoot(void* display, unsigned long xwindow, const char* type,
                          const long data[5]) const {
    if (!internAtom_ || !sendEvent_) {
        return;
    }
    auto* dpy = static_cast<Display*>(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    // This names the window the message is about. The event itself is delivered to the root
    // window.
    event.xclient.window = xwindow;
    event.xclient.message_type = internAtom_(display, type, 0);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i) {
        event.xclient.data.l[i] = data[i];
    }
    // A window manager selects substructure redirection on the root window, so this mask is what
    // makes the message reach it.
    sendEvent_(display, DefaultRootWindow(dpy), 0,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    if (flush_) {
        flush_(display);
    }
}

void XlibLink::requestFrameExtents(SDL_Window* window) const {
    void* display = nullptr;
    unsigned long xwindow = 0;
    if (xWindowOf(window, &display, &xwindow)) {
        // This message carries no values; the window named in it is all the window manager needs.
        const long none[5] = {};
        sendToRoot(display, xwindow, "_NET_REQUEST_FRAME_EXTENTS", none);
    }
}

void XlibLink::setAttention(SDL_Window* window, bool on) const {
    void* display = nullptr;
    unsigned long xwindow = 0;
    if (!xWindowOf(window, &display, &xwindow) || !internAtom_) {
        return;
    }
    // The urgency hint, which pagers and taskbars show.
    if (getWMHints_ && setWMHints_ && free_) {
        // The existing hints are read first because XSetWMHints replaces the whole property;
        // writing only the urgency bit would lose the others. Null means the window has none yet,
        // so an empty set is allocated.
        auto* hints = static_cast<XWMHints*>(getWMHints_(display, xwindow));
        if (!hints && allocWMHints_) {
            hints = static_cast<XWMHints*>(allocWMHints_());
        }
        if (hints) {
            hints->flags = on ? (hints->flags | XUrgencyHint) : (hints->flags & ~XUrgencyHint);
            setWMHints_(display, xwindow, hints);
            // XSetWMHints has put the values in its request by now, and both ways of getting the
            // struct leave it to the caller to free.
            free_(hints);
        }
    }
    // The window manager's own state: 1 adds it, 0 removes it; 1 says an application asks.
    const long change[5] = {
        on ? 1 : 0, static_cast<long>(internAtom_(display, "_NET_WM_STATE_DEMANDS_ATTENTION", 0)),
        0, 1, 0};
    sendToRoot(display, xwindow, "_NET_WM_STATE", change);
}

XlibLink::DesktopFacts XlibLink::desktopFacts() const {
    DesktopFacts facts;
    if (!available_ || !openDisplay_ || !closeDisplay_ || !resourceManagerString_) {
        return facts;
    }
    // Opens a short connection of its own to the default display, so no SDL window is needed. Both
    // facts must be read before it closes, as the resource string belongs to the display.
    void* display = openDisplay_(nullptr);
    if (!display) {
        return facts;
    }
    facts.resourceDpi = DpiFromResources(resourceManagerString_(display));
    facts.framesTold = windowManagerSupports(display, "_NET_FRAME_EXTENTS");
    closeDisplay_(display);
    return facts;
}

int XKeyEventTypeOf(const SDL_SysWMmsg* message) {
    if (!message || message->subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    // Key events are never type 0, so 0 is free to mean "not a key event".
    int type = message->msg.x11.event.type;
    return type == kXKeyPress || type == kXKeyRelease ? type : 0;
}

// Returns the first usable value. A line whose number is missing, malformed at its start, zero or
// negative is passed over and the search goes on.
std::optional<double> DpiFromResources(const char* resources) {
    if (!resources) {
        return std::nullopt;
    }
    std::string_view text(resources);
    constexpr std::string_view kKey = "Xft.dpi:";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        if (line.starts_with(kKey)) {
            // The copy ends strtod's input at the line's end. Run on the original text, an empty
            // value would let it skip the newline as white space and take a number from the next
            // line. For "Xft.dpi:\t144" the copy is "\t144", and strtod skips the tab and gives
            // 144.
            std::string value(line.substr(kKey.size()));
            char* stop = nullptr;
            double dpi = std::strtod(value.c_str(), &stop);
            // stop stays at the beginning when no number could be read, which tells that case from
            // a real result.
            if (stop != value.c_str() && dpi > 0) {
                return dpi;
            }
        }
        // The last line may lack a newline; adding 1 to npos would wrap to 0 and start the text
        // again.
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    return std::nullopt;
}

} // namespace vx::sdl
