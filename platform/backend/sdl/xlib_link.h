// The few Xlib calls the SDL backend makes on SDL's own display connection: its socket
// (to sleep on it), the count of events Xlib has already read, and the X resources' DPI.
// Xlib is reached through the copy SDL has loaded, so the program does not link it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

struct SDL_SysWMmsg;

namespace vx::sdl {

// While it lives, the loss of the X connection (the server ended or killed) ends the
// process with exit code 1 and one line of its own in place of Xlib's message.
class XlibLink {
  public:
    XlibLink();
    ~XlibLink();
    XlibLink(const XlibLink&) = delete;
    XlibLink& operator=(const XlibLink&) = delete;

    // True when SDL drives an X display and the calls were found.
    bool available() const { return available_; }
    // SDL's X display connection of a window (null when it has none).
    void* displayOf(SDL_Window* window) const;
    // The connection's socket; -1 when unknown.
    int connectionFd(void* display) const;
    // Flushes requests and reads what the socket has ready without blocking; returns how
    // many events wait in Xlib's queue.
    int eventsQueuedAfterFlush(void* display) const;
    // Whether a FocusIn or FocusOut waits in Xlib's queue (the queue is left as it is).
    bool focusChangeQueued(void* display) const;
    // Sets a window's title as the two title properties, _NET_WM_NAME in UTF-8 and WM_NAME
    // (Latin-1 when the text is ASCII, else UTF-8 too), without a round trip once the
    // atoms are known; false when the properties cannot be set from here.
    bool setTitle(SDL_Window* window, const std::string& utf8);
    // Removes from Xlib's queue the PropertyNotify events of title properties (what every
    // new caption sends back), which SDL has no use for; returns how many events are
    // still queued.
    int dropTitleEchoes(void* display);

    // A window's own way to take pixels without SDL's shared-memory put and its round
    // trip: a graphics context, when the window's visual holds the layer's 32-bit pixels.
    struct Painter {
        void* gc = nullptr; // Xlib's GC
        int depth = 0;
        bool usable = false;
    };
    // Makes the painter of a window (usable false when the visual does not fit).
    Painter painterFor(SDL_Window* window) const;
    void freePainter(SDL_Window* window, Painter& painter) const;
    // Sends a rectangle of ARGB32 rows (the whole surface's `data` and `stride`) to the
    // window with XPutImage, which copies the pixels into the request: nothing waits for
    // the server and the rows may change at once. Flushes. False when it could not.
    bool putImage(SDL_Window* window, const Painter& painter, const uint8_t* data, int stride,
                  int width, int height, int x, int y, int w, int h) const;
    // Asks the window manager (through the Motif hints) for a fixed frame: a title with the
    // window menu and close, a minimise button only when `minimizable`, no maximise and no
    // sizing. Call before the window is mapped.
    void setFixedFrame(SDL_Window* window, bool minimizable) const;
    // Rings the display's bell at its base volume.
    void bell(void* display) const;
    // Whether a window manager runs that lists the protocol atom in _NET_SUPPORTED.
    bool windowManagerSupports(void* display, const char* atom) const;
    // Asks the window manager for the frame extents the window will have
    // (_NET_REQUEST_FRAME_EXTENTS); it answers in the window's _NET_FRAME_EXTENTS, which
    // SDL reads. Call before the window maps.
    void requestFrameExtents(SDL_Window* window) const;
    // Sets or clears the window's attention state: the urgency hint and the window
    // manager's _NET_WM_STATE_DEMANDS_ATTENTION.
    void setAttention(SDL_Window* window, bool on) const;
    // What the display tells at start: Xft.dpi of the X resources (what desktops set for
    // scaling; nullopt when unset), and whether a window manager runs that tells the frame
    // extents of the windows it frames (_NET_FRAME_EXTENTS in _NET_SUPPORTED).
    struct DesktopFacts {
        std::optional<double> resourceDpi;
        bool framesTold = false;
    };
    DesktopFacts desktopFacts() const;

  private:
    using ConnectionNumberFn = int (*)(void*);
    using BellFn = int (*)(void*, int);
    using FlushFn = int (*)(void*);
    using EventsQueuedFn = int (*)(void*, int);
    using OpenDisplayFn = void* (*)(const char*);
    using CloseDisplayFn = int (*)(void*);
    using ResourceStringFn = char* (*)(void*);
    using InternAtomFn = unsigned long (*)(void*, const char*, int);
    using PredicateFn = int (*)(void*, void*, char*);
    using CheckIfEventFn = int (*)(void*, void*, PredicateFn, char*);
    using CreateGcFn = void* (*)(void*, unsigned long, unsigned long, void*);
    using FreeGcFn = int (*)(void*, void*);
    using GetWindowAttributesFn = int (*)(void*, unsigned long, void*);
    using InitImageFn = int (*)(void*);
    using PutImageFn = int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned,
                               unsigned);
    using IOErrorHandler = int (*)(void*);
    using SetIOErrorHandlerFn = IOErrorHandler (*)(IOErrorHandler);
    using ChangePropertyFn = int (*)(void*, unsigned long, unsigned long, unsigned long, int, int,
                                     const unsigned char*, int);
    using GetWindowPropertyFn = int (*)(void*, unsigned long, unsigned long, long, long, int,
                                        unsigned long, unsigned long*, int*, unsigned long*,
                                        unsigned long*, unsigned char**);
    using SendEventFn = int (*)(void*, unsigned long, int, long, void*);
    using FreeFn = int (*)(void*);
    using GetWMHintsFn = void* (*)(void*, unsigned long);
    using SetWMHintsFn = int (*)(void*, unsigned long, void*);
    using AllocWMHintsFn = void* (*)();

    void* library_ = nullptr;
    bool available_ = false;
    ConnectionNumberFn connectionNumber_ = nullptr;
    BellFn bell_ = nullptr;
    FlushFn flush_ = nullptr;
    EventsQueuedFn eventsQueued_ = nullptr;
    OpenDisplayFn openDisplay_ = nullptr;
    CloseDisplayFn closeDisplay_ = nullptr;
    ResourceStringFn resourceManagerString_ = nullptr;
    InternAtomFn internAtom_ = nullptr;
    ChangePropertyFn changeProperty_ = nullptr;
    CheckIfEventFn checkIfEvent_ = nullptr;
    CreateGcFn createGc_ = nullptr;
    FreeGcFn freeGc_ = nullptr;
    GetWindowAttributesFn getWindowAttributes_ = nullptr;
    InitImageFn initImage_ = nullptr;
    PutImageFn putImage_ = nullptr;
    unsigned long netWmVisibleName_ = 0;
    unsigned long netWmVisibleIconName_ = 0;
    GetWindowPropertyFn getWindowProperty_ = nullptr;
    SendEventFn sendEvent_ = nullptr;
    FreeFn free_ = nullptr;
    GetWMHintsFn getWMHints_ = nullptr;
    SetWMHintsFn setWMHints_ = nullptr;
    AllocWMHintsFn allocWMHints_ = nullptr;
    // A window's display and X window id; false when it has none.
    bool xWindowOf(SDL_Window* window, void** display, unsigned long* xwindow) const;
    // Sends a _NET_ client message about a window to the root window.
    void sendToRoot(void* display, unsigned long xwindow, const char* type,
                    const long data[5]) const;
    unsigned long netWmName_ = 0; // interned on first use
    unsigned long utf8String_ = 0;
    SetIOErrorHandlerFn setIOErrorHandler_ = nullptr;
    IOErrorHandler previousIOErrorHandler_ = nullptr;
};

// X protocol event codes of key presses and releases.
constexpr int kXKeyPress = 2;
constexpr int kXKeyRelease = 3;
// kXKeyPress or kXKeyRelease for a window-system message that SDL passes on, else 0.
int XKeyEventTypeOf(const SDL_SysWMmsg* message);

// The DPI from a resource database text ("Xft.dpi:\t144" among other lines).
std::optional<double> DpiFromResources(const char* resources);

} // namespace vx::sdl
