// The real desktop through SDL2: one SDL window per top-level window, presented from the
// layer's ARGB32 surfaces through SDL's window surface, input translated to the layer's
// events, the X clipboard, and a wait that sleeps on the display connection's socket.
#pragma once

#include "backend/sdl/desktop_notifier.h"
#include "backend/sdl/window_icons.h"
#include "backend/sdl/xlib_link.h"
#include "core/backend.h"
#include "kernel/unique_fd.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx::sdl {

// Calendar time from CLOCK_REALTIME; steady time from CLOCK_MONOTONIC since construction.
class SystemClock : public Clock {
  public:
    SystemClock();
    int64_t epochMs() const override;
    int64_t steadyUs() const override;
    // The absolute CLOCK_MONOTONIC time of a steady millisecond.
    timespec monotonicAt(int64_t steadyMs) const;
    // Nanoseconds from now until a steady millisecond (negative when it has passed).
    int64_t nsUntil(int64_t steadyMs) const;

  private:
    int64_t startNs_;
};

// The display DPI the layer scales with: the program's DPI variable when set (for tests only: it
// pins the scale whatever the display says), else Xft.dpi of the X resources, else the display's
// own figure, else 96; a measured figure is rounded to a multiple of 24, at least 96.
int ChooseDpi(const char* override, std::optional<double> resourceDpi,
              std::optional<double> displayDpi);

// One native window.
class NativeWindow {
  public:
    explicit NativeWindow(SDL_Window* window) : window_(window) {}
    ~NativeWindow() { SDL_DestroyWindow(window_); }
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;
    SDL_Window* get() const { return window_; }
    bool flashing = false;     // an attention request is pending
    bool presented = false;    // the window surface holds the layer's pixels
    std::string title;         // the title last set, in UTF-8
    XlibLink::Painter painter; // made on the first small present
    bool painterTried = false;
    // Where the content lies inside the frame by the layer's own metrics, for a desktop
    // that tells no frame extents.
    int frameLeft = 0, frameTop = 0;

  private:
    SDL_Window* window_;
};

class SdlBackend : public Backend {
  public:
    // Initialises SDL's video (after setting the hints this backend relies on) and opens
    // the backend; null with the reason in `error` when there is no display.
    static std::unique_ptr<SdlBackend> Open(std::string* error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    Clock& clock() override { return clock_; }
    int dpi() const override { return dpi_; }
    int screenWidth() const override;
    int screenHeight() const override;
    ScreenArea workArea() const override;

    void waitEvents(int64_t deadlineMs) override;
    bool pollEvent(InputEvent& event) override;
    void sleepUntil(int64_t targetMs) override;

    uint32_t createWindow(const NativeSpec& request) override;
    void destroyWindow(uint32_t native) override;
    void setTitle(uint32_t native, const std::string& title) override;
    void setIcon(uint32_t native, int width, int height, const uint32_t* argb) override;
    void moveWindow(uint32_t native, int x, int y) override;
    void resizeWindow(uint32_t native, int width, int height) override;
    void showWindow(uint32_t native) override;
    void hideWindow(uint32_t native) override;
    void minimizeWindow(uint32_t native) override;
    void restoreWindow(uint32_t native) override;
    void flashWindow(uint32_t native, bool on) override;
    void setAlwaysOnTop(uint32_t native, bool on) override;
    void present(uint32_t native, const gdi::Surface& surface, int x, int y, int w, int h) override;

    void setClipboardText(const std::string& text) override;
    std::string clipboardText() override;
    void beep() override;
    uint32_t showNotification(const std::string& summary, const std::string& body) override;
    void withdrawNotification(uint32_t token) override;

  private:
    SdlBackend();
    NativeWindow* find(uint32_t native) const;
    // find() for a call that will talk to the display.
    NativeWindow* touch(uint32_t native);
    // Moves SDL's queued events into ours, translated; pumps SDL first when `pump`.
    void drainSdl(bool pump);
    void translate(const SDL_Event& event);
    void translateWindowEvent(const SDL_WindowEvent& event);
    // True when input may be waiting that SDL has not seen yet. `socketReadable`: the
    // display socket has data; otherwise only a call that talked to the display since the
    // last look can have queued any.
    bool inputReady(bool socketReadable);
    // Sleeps until the display socket or the wake descriptor is readable, or the timeout
    // (nanoseconds; negative: none) passes.
    // Returns true when the display socket became readable.
    bool sleepOnDescriptors(int64_t timeoutNs);
    void attachDisplay(SDL_Window* window);
    // SDL's position of a window (its content) that puts the frame's top left at x, y.
    SDL_Point contentPositionFor(NativeWindow& window, int x, int y) const;
    static int OnSdlEvent(void* self, SDL_Event* event);

    SystemClock clock_;
    XlibLink xlib_;
    void* display_ = nullptr; // SDL's X connection, once a window exists
    // The US letter of the key down whose layout character is no Latin letter, for the
    // text it types next (0: none).
    uint32_t pendingUsLetter_ = 0;
    int displayFd_ = -1;
    int64_t settleAtMs_ = -1; // when to pump once more after a focus change (steady ms)
    // Xlib may hold unsent requests or events read along with replies: set by every call
    // that talks to the display, cleared once the queue has been looked at.
    bool displayTouched_ = true;
    int64_t lastSocketLookMs_ = 0;      // when the display socket was last looked at
    bool sourcesWoke_ = false;          // a wait source dispatched work for the program
    kernel::UniqueFd wakeFd_;           // written when another thread queues an SDL event
    std::atomic<bool> sdlQueued_{true}; // SDL may hold events not yet taken
    SDL_threadID thread_;
    int dpi_ = 96;
    bool tellsFrames_ = false; // the window manager tells the extents of its frames
    // SDL reports the keys that went down or up elsewhere as a window gains or loses the
    // focus as key events of its own; the X events it passes on tell them apart: a real
    // press or release comes right after its X KeyPress or KeyRelease.
    bool sawXEvents_ = false;
    int lastXKeyEvent_ = 0; // the key event type of the last X event; 0: not a key event
    std::deque<InputEvent> events_;
    std::map<uint32_t, std::unique_ptr<NativeWindow>> windows_;
    unsigned long clipboardOwner_ = 0; // SDL's window for the text this program copied
    std::unique_ptr<DesktopNotifier> notifier_;
    std::optional<std::vector<IconImage>>
        themedIcons_; // loaded with the first window icon // made by the first notification
};

} // namespace vx::sdl
