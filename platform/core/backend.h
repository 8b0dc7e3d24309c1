// What the layer needs of a desktop: native top-level windows, input, the clipboard and the
// passing of time (the loudspeaker's sound goes out through backend/audio, not here). The X11
// backend serves the real program; the headless backend serves tests with a virtual clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx {

namespace gdi {
class Surface;
}

// The clock that every time read goes through.
class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch (wall clock; may jump).
    virtual int64_t epochMs() const = 0;
    // Microseconds since the program started (steady).
    virtual int64_t steadyUs() const = 0;
    // Milliseconds since the program started (steady).
    int64_t steadyMs() const { return steadyUs() / 1000; }
};

enum class InputType : uint8_t {
    MouseDown,
    MouseUp,
    MouseMove,
    Wheel,
    KeyDown,
    KeyUp,
    Text,      // a typed character (after the keyboard layout)
    Close,     // the desktop's close button of a native window
    Expose,    // the native window must be presented again
    Minimized, // the desktop minimised the window
    Restored,  // the desktop restored the window
    FocusIn,   // the native window became the active one
    FocusOut,
    Moved,   // the user moved the window: its frame's top left is now at x, y on the screen
    Resized, // the user resized the window: its content is now x wide and y high
};

struct InputEvent {
    InputType type = InputType::MouseMove;
    uint32_t native = 0; // the native window
    int x = 0, y = 0;    // content coordinates in the native window (menu bar at 0, 0)
    int button = 1;      // 1 left, 2 middle, 3 right
    int clicks = 1;      // 2 for a double click
    int wheel = 0;       // +1 away from the user, -1 towards
    int vk = 0;          // virtual key
    bool shift = false, ctrl = false, alt = false;
    bool repeat = false;
    // KeyDown, KeyUp: the key went down or up while no window of the program had the
    // focus; the desktop reports it as the focus moves. No window saw it happen.
    bool elsewhere = false;
    uint32_t ch = 0; // Text: the Unicode character
    // Text typed by a letter key whose layout character is no Latin letter (Cyrillic, say):
    // the letter of the key's place on the US layout, for shortcuts; else 0.
    uint32_t usLetter = 0;
};

// What a native window is to the desktop.
enum class NativeRole : uint8_t {
    Normal, // a main window: the desktop's usual window
    Dialog, // a dialog or message box: a dialog window, kept above its owner
};

// How a native window should be made: the content size is the menu bar plus the client area.
struct WindowRequest {
    std::string title;
    // Screen position of the whole window's top left, the desktop's frame included, as
    // on Windows. Where the desktop tells no frame extents, the content goes where the
    // layer's own frame would put it: frameLeft, frameTop inside that position.
    int x = 0, y = 0;
    int frameLeft = 0, frameTop = 0;
    int width = 0, height = 0; // the content's size
    NativeRole role = NativeRole::Normal;
    bool resizable = false;
    bool minimizable = true;   // the desktop offers to minimise it
    bool maximizable = false;  // the desktop offers to maximise it
    bool hasFrame = true;      // a caption and border from the desktop
    uint32_t transientFor = 0; // owner's native window, or 0
    bool modal = false;        // modal for its owner, which takes no input meanwhile
    // A system-modal box: it stays up, above every window; minimised anyway, the layer
    // restores it at once.
    bool systemModal = false;
    bool alwaysOnTop = false;
};

// A part of the screen, in screen pixels.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

class Backend {
  public:
    virtual ~Backend() = default;

    virtual Clock& clock() = 0;
    // Dots per inch of the display (96 is the classic figure).
    virtual int dpi() const = 0;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // The screen less the desktop's panels and docks.
    virtual ScreenArea workArea() const { return {0, 0, screenWidth(), screenHeight()}; }

    // Blocks until an input event is ready or the steady clock reaches deadlineMs
    // (deadlineMs < 0: no deadline).
    virtual void waitEvents(int64_t deadlineMs) = 0;
    // Takes the next ready input event; false when there is none.
    virtual bool pollEvent(InputEvent& event) = 0;
    // Holds the thread until the steady clock reaches targetMs; input waits meanwhile.
    virtual void sleepUntil(int64_t targetMs) = 0;

    // Native windows. 0 is never a valid native id.
    virtual uint32_t createWindow(const WindowRequest& request) = 0;
    virtual void destroyWindow(uint32_t native) = 0;
    virtual void setTitle(uint32_t native, const std::string& title) = 0;
    virtual void setIcon(uint32_t native, int width, int height, const uint32_t* argb) = 0;
    virtual void moveWindow(uint32_t native, int x, int y) = 0; // the frame's top left
    virtual void resizeWindow(uint32_t native, int width, int height) = 0;
    virtual void showWindow(uint32_t native) = 0; // maps and raises
    virtual void hideWindow(uint32_t native) = 0;
    virtual void minimizeWindow(uint32_t native) = 0;
    virtual void restoreWindow(uint32_t native) = 0; // restores, raises and activates
    virtual void flashWindow(uint32_t native, bool on) = 0;
    // Keeps the window above all others (or lets it go back among them).
    virtual void setAlwaysOnTop(uint32_t native, bool on) = 0;
    // The window's surface changed inside the rectangle; show it.
    virtual void present(uint32_t native, const gdi::Surface& surface, int x, int y, int w,
                         int h) = 0;

    // The desktop clipboard (CF_TEXT bytes).
    virtual void setClipboardText(const std::string& text) = 0;
    virtual std::string clipboardText() = 0;

    // The desktop's bell (MessageBeep).
    virtual void beep() = 0;
    // A desktop notification that asks for the user's attention (code page texts); returns
    // a token for withdrawNotification, 0 when this desktop shows none. Never waits.
    virtual uint32_t showNotification(const std::string& summary, const std::string& body) {
        return 0;
    }
    virtual void withdrawNotification(uint32_t token) {}
};

} // namespace vx
