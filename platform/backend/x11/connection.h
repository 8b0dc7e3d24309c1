// The X connection: the display, its first screen, the atoms the backend names, and the
// few requests every part sends (properties, messages to the window manager). A lost
// connection ends the process with one line of the program's own (the display-lost exit).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::x11 {

// Every atom the backend uses, interned together at start in one pipelined batch.
#define VX_X11_ATOMS(X)                                                                            \
    X(WM_PROTOCOLS)                                                                                \
    X(WM_DELETE_WINDOW)                                                                            \
    X(WM_CHANGE_STATE)                                                                             \
    X(WM_CLIENT_LEADER)                                                                            \
    X(UTF8_STRING)                                                                                 \
    X(TEXT)                                                                                        \
    X(TARGETS)                                                                                     \
    X(MULTIPLE)                                                                                    \
    X(ATOM_PAIR)                                                                                   \
    X(TIMESTAMP)                                                                                   \
    X(INCR)                                                                                        \
    X(CLIPBOARD)                                                                                   \
    X(CLIPBOARD_MANAGER)                                                                           \
    X(SAVE_TARGETS)                                                                                \
    X(VEXIL_TRANSFER)                                                                              \
    X(_MOTIF_WM_HINTS)                                                                             \
    X(_NET_SUPPORTED)                                                                              \
    X(_NET_WORKAREA)                                                                               \
    X(_NET_CURRENT_DESKTOP)                                                                        \
    X(_NET_ACTIVE_WINDOW)                                                                          \
    X(_NET_FRAME_EXTENTS)                                                                          \
    X(_NET_REQUEST_FRAME_EXTENTS)                                                                  \
    X(_NET_WM_NAME)                                                                                \
    X(_NET_WM_PID)                                                                                 \
    X(_NET_WM_PING)                                                                                \
    X(_NET_WM_ICON)                                                                                \
    X(_NET_WM_STATE)                                                                               \
    X(_NET_WM_STATE_DEMANDS_ATTENTION)                                                             \
    X(_NET_WM_STATE_ABOVE)                                                                         \
    X(_NET_WM_STATE_MODAL)                                                                         \
    X(_NET_WM_STATE_SKIP_TASKBAR)                                                                  \
    X(_NET_WM_WINDOW_TYPE)                                                                         \
    X(_NET_WM_WINDOW_TYPE_NORMAL)                                                                  \
    X(_NET_WM_WINDOW_TYPE_DIALOG)                                                                  \
    X(_NET_WM_WINDOW_TYPE_UTILITY)                                                                 \
    X(_NET_STARTUP_ID)                                                                             \
    X(_NET_STARTUP_INFO_BEGIN)                                                                     \
    X(_NET_STARTUP_INFO)

enum class AtomName : int {
#define VX_X11_ENUM(name) name,
    VX_X11_ATOMS(VX_X11_ENUM)
#undef VX_X11_ENUM
        Count
};

class Connection {
  public:
    // Connects to $DISPLAY; null with the reason when no server answers.
    static std::unique_ptr<Connection> Open(std::string* error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_window_t root() const { return screen_->root; }
    xcb_visualid_t visual() const { return screen_->root_visual; }
    int fd() const { return xcb_get_file_descriptor(connection_); }
    xcb_atom_t atom(AtomName name) const { return atoms_[static_cast<int>(name)]; }
    // The largest request the server takes, in bytes.
    size_t maxRequestBytes() const { return maxRequestBytes_; }

    // Ends the process (exit code 1, one line) when the connection has broken. Every
    // look at the socket goes through here.
    void checkAlive() const;
    void flush() const;

    void setProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, int format,
                     const void* data, size_t count) const;
    void setAtoms(xcb_window_t window, AtomName property,
                  const std::vector<xcb_atom_t>& atoms) const;
    void setCardinals(xcb_window_t window, xcb_atom_t property,
                      const std::vector<uint32_t>& values) const;
    void setUtf8(xcb_window_t window, xcb_atom_t property, std::string_view text) const;
    void deleteProperty(xcb_window_t window, xcb_atom_t property) const;
    // A property's value with a round trip; nullopt when it is not set or not of `type`
    // (XCB_ATOM_ANY: any) and `format`.
    std::optional<std::vector<uint8_t>> readProperty(xcb_window_t window, xcb_atom_t property,
                                                     xcb_atom_t type, int format,
                                                     bool remove = false) const;
    // A 32-bit client message about `window` to the root window, as the window manager
    // expects its requests (EWMH).
    void sendToRoot(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]) const;
    // Whether the window manager lists the atom in _NET_SUPPORTED (read once at start).
    bool supports(AtomName name) const;

  private:
    Connection(xcb_connection_t* connection, const xcb_screen_t* screen);
    void internAtoms();

    xcb_connection_t* connection_;
    const xcb_screen_t* screen_;
    xcb_atom_t atoms_[static_cast<int>(AtomName::Count)] = {};
    std::vector<xcb_atom_t> supported_;
    size_t maxRequestBytes_ = 0;
};

} // namespace vx::x11
