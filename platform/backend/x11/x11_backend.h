// The real desktop over the X protocol (XCB): one X window per top-level window, presented
// from the layer's ARGB32 surfaces, input translated to the layer's events, the clipboard,
// startup notification, and a wait that sleeps on the connection's socket. Only the events
// the layer uses are selected, so nothing else wakes the program.
#pragma once

#include "backend/x11/clipboard.h"
#include "backend/x11/connection.h"
#include "backend/x11/desktop_notifier.h"
#include "backend/x11/keyboard.h"
#include "backend/x11/native_window.h"
#include "backend/x11/system_clock.h"
#include "backend/x11/window_icons.h"
#include "core/backend.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx::x11 {

// Double clicks as Windows counts them: a press of the same button within the time and
// the small square of the one before.
class ClickCounter {
  public:
    // 1 for a first click, 2 for the second of a pair (every second click of a run).
    int press(int button, int x, int y, uint32_t timeMs);

  private:
    int button_ = 0, x_ = 0, y_ = 0, run_ = 0;
    uint32_t time_ = 0;
};

class X11Backend : public Backend {
  public:
    // Connects to the display; null with the reason when there is none. `startupId` is the
    // launcher's DESKTOP_STARTUP_ID (empty: none).
    static std::unique_ptr<X11Backend> Open(std::string* error, std::string startupId);
    ~X11Backend() override;
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;

    Clock& clock() override { return clock_; }
    int dpi() const override { return dpi_; }
    int screenWidth() const override { return connection_->screen().width_in_pixels; }
    int screenHeight() const override { return connection_->screen().height_in_pixels; }
    ScreenArea workArea() const override;

    void waitEvents(int64_t deadlineMs) override;
    bool pollEvent(InputEvent& event) override;
    void sleepUntil(int64_t targetMs) override;

    uint32_t createWindow(const WindowRequest& request) override;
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
    X11Backend(std::unique_ptr<Connection> connection, std::string startupId);
    NativeWindow* find(uint32_t native) const;
    // Takes every event the connection has read or can read without waiting.
    void pump();
    // Dispatches the events XCB has already read, reading nothing; true when there were any.
    bool takeQueued();
    void dispatch(const xcb_generic_event_t* event);
    void pointer(const xcb_generic_event_t* event);
    void focus(const xcb_focus_in_event_t& event, bool in);
    void structure(const xcb_generic_event_t* event);
    void clientMessage(const xcb_client_message_event_t& event);
    void push(const InputEvent& event) { events_.push_back(event); }
    xcb_cursor_t loadCursor();

    std::unique_ptr<Connection> connection_;
    SystemClock clock_;
    Keyboard keyboard_;
    WindowContext context_;
    std::unique_ptr<Clipboard> clipboard_;
    std::map<uint32_t, std::unique_ptr<NativeWindow>> windows_;
    std::deque<InputEvent> events_;
    std::vector<InputEvent> keyEvents_;
    ClickCounter clicks_;
    int dpi_ = 96;
    bool cursorTried_ = false;
    xcb_timestamp_t lastTime_ = XCB_CURRENT_TIME; // of the latest user input
    int64_t lastSocketLookMs_ = 0;
    std::string startupId_;                     // until the first window shows
    std::vector<IconImage> themedIcons_;        // the program's themed icon in its installed sizes
    std::unique_ptr<DesktopNotifier> notifier_; // made by the first notification
};

} // namespace vx::x11
