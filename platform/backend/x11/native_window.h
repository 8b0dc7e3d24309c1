// One top-level X window of the layer: its making, the properties the window manager reads
// (title, class, protocols, hints, type, icons, attention), where its frame goes, and the
// presenting of the layer's surface into it.
#pragma once

#include "backend/x11/connection.h"
#include "core/backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::gdi {
class Surface;
}

namespace vx::x11 {

// What every window of the program shares: told by the backend at start.
struct WindowContext {
    std::string appId;                     // WM_CLASS
    std::string hostname;                  // WM_CLIENT_MACHINE
    xcb_window_t leader = XCB_WINDOW_NONE; // the group leader (the program's own window)
    xcb_cursor_t cursor = XCB_CURSOR_NONE;
    bool tellsFrames = false; // the window manager tells its frames' extents
};

// Where the content lies inside the frame.
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// The WM_SIZE_HINTS of a window at a position and size; fixed: that size only.
std::vector<uint32_t> SizeHints(int x, int y, int width, int height, bool fixed);
// The WM_NAME of a title: ISO 8859-1 (STRING) when every character is Latin-1, else
// UTF-8; `type` says which.
std::string LegacyTitle(const std::string& utf8, bool* latin1);

class NativeWindow {
  public:
    NativeWindow(const Connection& connection, const WindowContext& context,
                 const WindowRequest& request, xcb_window_t owner);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    xcb_window_t id() const { return id_; }
    void setTitle(const std::string& utf8);
    void setIcons(const std::vector<uint32_t>& property);
    void setStartupId(const std::string& id);
    // The frame's top left at x, y.
    void move(int x, int y);
    void resize(int width, int height);
    void show();
    void hide();
    void minimize();
    void restore(xcb_timestamp_t time);
    // Keeps the window above all others, or lets it go back among them.
    void setAbove(bool on);
    // Sets or clears the attention state; a request only when it changes.
    void setAttention(bool on);
    void present(const gdi::Surface& surface, int x, int y, int w, int h);

    // What the server told of the window.
    void frameExtentsChanged();
    // A ConfigureNotify: returns true when the size changed. `moved` is set when the
    // frame's place changed (to frameX, frameY).
    bool configured(const xcb_configure_notify_event_t& event, bool* moved);
    void reparented(xcb_window_t parent) { reparented_ = parent != connection_.root(); }
    // The window manager mapped or unmapped the window: Minimized or Restored, or nothing
    // when it followed the program's own word.
    std::optional<InputType> mapped(bool on);
    void focused(bool on) { focused_ = on; }

    int frameX() const { return frameX_; }
    int frameY() const { return frameY_; }
    // Whether PropertyNotify is still wanted (until the frame's extents are known).
    bool watchesProperties() const { return watching_; }

  private:
    void sendHints();
    void stopWatching();
    FrameExtents offsets() const;

    const Connection& connection_;
    const WindowContext& context_;
    xcb_window_t id_ = XCB_WINDOW_NONE;
    xcb_gcontext_t gc_ = XCB_NONE;
    std::string title_;
    bool resizable_ = false;
    int width_ = 1, height_ = 1;
    int frameX_ = 0, frameY_ = 0; // the frame's top left, as last placed or told
    FrameExtents layerFrame_;     // the layer's own frame, where the desktop tells none
    FrameExtents told_;           // _NET_FRAME_EXTENTS
    bool extentsKnown_ = false;
    bool watching_ = true;
    bool shown_ = false;    // the program asked for it to show
    bool viewable_ = false; // the server mapped it
    bool minimized_ = false;
    bool reparented_ = false;
    bool focused_ = false;
    bool attention_ = false;
    std::vector<xcb_atom_t> states_; // _NET_WM_STATE as the window is made (before it maps)
    bool stateSent_ = false;         // _NET_WM_STATE_DEMANDS_ATTENTION was asked for
    bool presented_ = false;         // the window holds the layer's pixels
    uint32_t hints_[9] = {};         // WM_HINTS as last sent
    std::vector<uint8_t> rows_;      // a rectangle's pixels for one request
};

} // namespace vx::x11
