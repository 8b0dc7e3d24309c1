#include "backend/x11/native_window.h"

#include "gdi/gdi_internal.h"
#include "kernel/codepage.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace vx::x11 {
namespace {

// ICCCM's documented values.
constexpr uint32_t kSizeUsPosition = 1, kSizePPosition = 4, kSizeMin = 16, kSizeMax = 32,
                   kSizeGravity = 512;
constexpr uint32_t kGravityNorthWest = 1;
constexpr uint32_t kHintInput = 1, kHintState = 2, kHintGroup = 64, kHintUrgency = 256;
constexpr uint32_t kNormalState = 1, kIconicState = 3;
// The Motif hints' documented layout and bits.
constexpr uint32_t kMotifFunctions = 1, kMotifDecorations = 2;
constexpr uint32_t kFuncMove = 4, kFuncMinimize = 8, kFuncClose = 32;
constexpr uint32_t kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32;
// EWMH: what a _NET_WM_STATE message does, and who asks.
constexpr uint32_t kStateRemove = 0, kStateAdd = 1, kSourceApplication = 1;

constexpr uint32_t kInputEvents = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                  XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                  XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_EXPOSURE |
                                  XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;

} // namespace

std::vector<uint32_t> SizeHints(int x, int y, int width, int height, bool fixed) {
    std::vector<uint32_t> hints(18, 0);
    hints[0] = kSizeUsPosition | kSizePPosition | kSizeGravity;
    hints[1] = static_cast<uint32_t>(x);
    hints[2] = static_cast<uint32_t>(y);
    hints[3] = static_cast<uint32_t>(width);
    hints[4] = static_cast<uint32_t>(height);
    if (fixed) {
        hints[0] |= kSizeMin | kSizeMax;
        hints[5] = hints[7] = static_cast<uint32_t>(width);
        hints[6] = hints[8] = static_cast<uint32_t>(height);
    }
    hints[17] = kGravityNorthWest;
    return hints;
}

std::string LegacyTitle(const std::string& utf8, bool* latin1) {
    std::string bytes;
    for (size_t i = 0; i < utf8.size();) {
        std::optional<char32_t> ch = kernel::NextUtf8Char(utf8, i);
        if (!ch || *ch > 0xFF) {
            *latin1 = false;
            return utf8;
        }
        bytes += static_cast<char>(*ch);
    }
    *latin1 = true;
    return bytes;
}

NativeWindow::NativeWindow(const Connection& connection, const WindowContext& context,
                           const WindowRequest& request, xcb_window_t owner)
    : connection_(connection), context_(context) {
    xcb_connection_t* c = connection_.get();
    resizable_ = request.resizable;
    width_ = std::max(request.width, 1);
    height_ = std::max(request.height, 1);
    layerFrame_ = {request.frameLeft, 0, request.frameTop, 0};
    frameX_ = request.x;
    frameY_ = request.y;
    // A window manager that frames windows puts the frame's top left where the unmapped
    // window stands; without word of its frames, the content goes where the layer's own
    // frame would put it.
    int x = request.x + (context_.tellsFrames ? 0 : request.frameLeft);
    int y = request.y + (context_.tellsFrames ? 0 : request.frameTop);
    id_ = xcb_generate_id(c);
    // No background: an uncovered part waits for the layer's paint instead of flashing.
    uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_GRAVITY_NORTH_WEST,
                         kInputEvents | XCB_EVENT_MASK_PROPERTY_CHANGE, context_.cursor};
    uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK |
                    (context_.cursor != XCB_CURSOR_NONE ? XCB_CW_CURSOR : 0);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id_, connection_.root(), static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(width_),
                      static_cast<uint16_t>(height_), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      connection_.visual(), mask, values);
    gc_ = xcb_generate_id(c);
    uint32_t noExposures = 0;
    xcb_create_gc(c, gc_, id_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);

    auto atom = [&](AtomName name) { return connection_.atom(name); };
    std::string wmClass = context_.appId + '\0' + context_.appId + '\0';
    connection_.setProperty(id_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, wmClass.data(),
                            wmClass.size());
    connection_.setProperty(id_, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                            context_.hostname.data(), context_.hostname.size());
    connection_.setCardinals(id_, atom(AtomName::_NET_WM_PID), {static_cast<uint32_t>(getpid())});
    connection_.setAtoms(id_, AtomName::WM_PROTOCOLS,
                         {atom(AtomName::WM_DELETE_WINDOW), atom(AtomName::_NET_WM_PING)});
    connection_.setProperty(id_, atom(AtomName::WM_CLIENT_LEADER), XCB_ATOM_WINDOW, 32,
                            &context_.leader, 1);
    std::vector<uint32_t> size = SizeHints(x, y, width_, height_, !resizable_);
    connection_.setProperty(id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, size.data(),
                            size.size());
    hints_[0] = kHintInput | kHintState | kHintGroup;
    hints_[1] = 1;
    hints_[2] = kNormalState;
    hints_[8] = context_.leader;
    sendHints();
    if (!request.hasFrame || !request.resizable) {
        uint32_t motif[5] = {kMotifDecorations, 0, 0, 0, 0};
        if (request.hasFrame) {
            motif[0] |= kMotifFunctions;
            motif[1] = kFuncMove | kFuncClose | (request.minimizable ? kFuncMinimize : 0);
            motif[2] = kDecorBorder | kDecorTitle | kDecorMenu |
                       (request.minimizable ? kDecorMinimize : 0);
        }
        connection_.setProperty(id_, atom(AtomName::_MOTIF_WM_HINTS),
                                atom(AtomName::_MOTIF_WM_HINTS), 32, motif, 5);
    }
    bool dialog = request.role == NativeRole::Dialog;
    connection_.setAtoms(id_, AtomName::_NET_WM_WINDOW_TYPE,
                         {atom(dialog ? AtomName::_NET_WM_WINDOW_TYPE_DIALOG
                                      : AtomName::_NET_WM_WINDOW_TYPE_NORMAL)});
    if (request.alwaysOnTop) {
        states_.push_back(atom(AtomName::_NET_WM_STATE_ABOVE));
    }
    if (!request.hasFrame && owner != XCB_WINDOW_NONE) {
        states_.push_back(atom(AtomName::_NET_WM_STATE_SKIP_TASKBAR));
    }
    if (!states_.empty()) {
        connection_.setAtoms(id_, AtomName::_NET_WM_STATE, states_);
    }
    if (owner != XCB_WINDOW_NONE) {
        connection_.setProperty(id_, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, &owner, 1);
    }
    setTitle(kernel::AnsiToUtf8(request.title));
    if (context_.tellsFrames) {
        // Told before the window maps, so the first placement is right. Sent at once: the
        // window manager works the frame out while the program fills the window, instead of
        // in front of the window's map.
        connection_.sendToRoot(id_, atom(AtomName::_NET_REQUEST_FRAME_EXTENTS), {0, 0, 0, 0, 0});
        connection_.flush();
    }
}

NativeWindow::~NativeWindow() {
    xcb_free_gc(connection_.get(), gc_);
    xcb_destroy_window(connection_.get(), id_);
}

void NativeWindow::sendHints() {
    connection_.setProperty(id_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, hints_, 9);
}

void NativeWindow::setTitle(const std::string& utf8) {
    if (utf8 == title_ && !title_.empty()) {
        return;
    }
    title_ = utf8;
    connection_.setUtf8(id_, connection_.atom(AtomName::_NET_WM_NAME), utf8);
    bool latin1 = false;
    std::string legacy = LegacyTitle(utf8, &latin1);
    connection_.setProperty(id_, XCB_ATOM_WM_NAME,
                            latin1 ? xcb_atom_t{XCB_ATOM_STRING}
                                   : connection_.atom(AtomName::UTF8_STRING),
                            8, legacy.data(), legacy.size());
}

void NativeWindow::setIcons(const std::vector<uint32_t>& property) {
    connection_.setCardinals(id_, connection_.atom(AtomName::_NET_WM_ICON), property);
}

void NativeWindow::setStartupId(const std::string& id) {
    connection_.setUtf8(id_, connection_.atom(AtomName::_NET_STARTUP_ID), id);
}

FrameExtents NativeWindow::offsets() const {
    return context_.tellsFrames ? told_ : layerFrame_;
}

void NativeWindow::move(int x, int y) {
    if (x == frameX_ && y == frameY_) {
        return;
    }
    frameX_ = x;
    frameY_ = y;
    // With NorthWest gravity the window manager puts the frame's top left at the place
    // asked for; without one, the content goes inside the layer's own frame.
    if (!context_.tellsFrames) {
        x += layerFrame_.left;
        y += layerFrame_.top;
    }
    uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    xcb_configure_window(connection_.get(), id_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
}

void NativeWindow::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) {
        return;
    }
    width_ = width;
    height_ = height;
    if (!resizable_) {
        // A fixed-size window changes size only through its size limits.
        std::vector<uint32_t> size = SizeHints(frameX_, frameY_, width, height, true);
        connection_.setProperty(id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                                size.data(), size.size());
    }
    uint32_t values[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_configure_window(connection_.get(), id_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    presented_ = false;
}

void NativeWindow::show() {
    shown_ = true;
    xcb_map_window(connection_.get(), id_);
    uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_.get(), id_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void NativeWindow::hide() {
    if (!shown_ && !minimized_) {
        return;
    }
    shown_ = false;
    minimized_ = false;
    xcb_unmap_window(connection_.get(), id_);
    // ICCCM's withdrawal: the window manager also hears it from the root window.
    xcb_unmap_notify_event_t event{};
    event.response_type = XCB_UNMAP_NOTIFY;
    event.event = connection_.root();
    event.window = id_;
    xcb_send_event(connection_.get(), 0, connection_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

void NativeWindow::minimize() {
    connection_.sendToRoot(id_, connection_.atom(AtomName::WM_CHANGE_STATE),
                           {kIconicState, 0, 0, 0, 0});
}

void NativeWindow::restore(xcb_timestamp_t time) {
    // Mapped again whatever the program has heard: the desktop may have minimised it a
    // moment ago (a restore from a notification's click, say), and a minimised window comes
    // back when mapped; for a window on show, the request changes nothing.
    shown_ = true;
    xcb_map_window(connection_.get(), id_);
    uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_.get(), id_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    connection_.sendToRoot(id_, connection_.atom(AtomName::_NET_ACTIVE_WINDOW),
                           {kSourceApplication, time, XCB_WINDOW_NONE, 0, 0});
}

void NativeWindow::setAbove(bool on) {
    xcb_atom_t above = connection_.atom(AtomName::_NET_WM_STATE_ABOVE);
    auto it = std::find(states_.begin(), states_.end(), above);
    if ((it != states_.end()) == on) {
        return;
    }
    if (on) {
        states_.push_back(above);
    } else {
        states_.erase(it);
    }
    if (!shown_) {
        // Before it maps, the window manager reads the property itself.
        connection_.setAtoms(id_, AtomName::_NET_WM_STATE, states_);
        return;
    }
    connection_.sendToRoot(id_, connection_.atom(AtomName::_NET_WM_STATE),
                           {on ? kStateAdd : kStateRemove, above, 0, kSourceApplication, 0});
}

void NativeWindow::setAttention(bool on) {
    if (on == attention_) {
        return;
    }
    attention_ = on;
    // The urgency hint from the state kept here, never read back: one request. The window
    // manager's own attention state is asked for only where it means something, for a
    // window without the focus, and withdrawn only where it was asked for.
    hints_[0] = on ? (hints_[0] | kHintUrgency) : (hints_[0] & ~kHintUrgency);
    sendHints();
    if (on == stateSent_ || (on && focused_)) {
        return;
    }
    stateSent_ = on;
    connection_.sendToRoot(id_, connection_.atom(AtomName::_NET_WM_STATE),
                           {on ? kStateAdd : kStateRemove,
                            connection_.atom(AtomName::_NET_WM_STATE_DEMANDS_ATTENTION), 0,
                            kSourceApplication, 0});
}

void NativeWindow::present(const gdi::Surface& surface, int x, int y, int w, int h) {
    // A fresh window holds nothing yet: fill it whole.
    if (!presented_) {
        x = 0;
        y = 0;
        w = surface.width();
        h = surface.height();
    }
    int right = std::min({x + w, surface.width(), width_});
    int bottom = std::min({y + h, surface.height(), height_});
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x >= right || y >= bottom) {
        return;
    }
    w = right - x;
    h = bottom - y;
    size_t rowBytes = static_cast<size_t>(w) * 4;
    size_t room = connection_.maxRequestBytes() > 64 ? connection_.maxRequestBytes() - 64 : 0;
    int rowsPerRequest = static_cast<int>(std::max<size_t>(room / rowBytes, 1));
    bool direct = x == 0 && static_cast<size_t>(surface.stride()) == rowBytes;
    uint8_t depth = connection_.screen().root_depth;
    // XCB copies the pixels into the request or writes them before returning: the rows
    // may change at once and nothing waits for the server.
    for (int top = y; top < bottom; top += rowsPerRequest) {
        int rows = std::min(rowsPerRequest, bottom - top);
        const uint8_t* first =
            surface.data() + static_cast<ptrdiff_t>(top) * surface.stride() + x * 4;
        const uint8_t* pixels = first;
        if (!direct) {
            rows_.resize(rowBytes * rows);
            for (int row = 0; row < rows; ++row) {
                std::memcpy(rows_.data() + rowBytes * row,
                            first + static_cast<ptrdiff_t>(row) * surface.stride(), rowBytes);
            }
            pixels = rows_.data();
        }
        xcb_put_image(connection_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, id_, gc_,
                      static_cast<uint16_t>(w), static_cast<uint16_t>(rows),
                      static_cast<int16_t>(x), static_cast<int16_t>(top), 0, depth,
                      static_cast<uint32_t>(rowBytes * rows), pixels);
    }
    presented_ = true;
}

void NativeWindow::frameExtentsChanged() {
    auto value = connection_.readProperty(id_, connection_.atom(AtomName::_NET_FRAME_EXTENTS),
                                          XCB_ATOM_CARDINAL, 32);
    if (value && value->size() >= 16) {
        uint32_t v[4];
        std::memcpy(v, value->data(), sizeof v);
        told_ = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                 static_cast<int>(v[3])};
        extentsKnown_ = true;
    }
    if (viewable_ && extentsKnown_) {
        stopWatching();
    }
}

void NativeWindow::stopWatching() {
    if (!watching_) {
        return;
    }
    // From here on the window's property changes (the program's own new titles and
    // attention, the window manager's state) never wake the program.
    watching_ = false;
    uint32_t events = kInputEvents;
    xcb_change_window_attributes(connection_.get(), id_, XCB_CW_EVENT_MASK, &events);
}

bool NativeWindow::configured(const xcb_configure_notify_event_t& event, bool* moved) {
    *moved = false;
    // The content's place on the screen comes from the window manager's own notices (sent
    // events) or, for a window it did not frame, from the server's.
    if ((event.response_type & 0x80) || !reparented_) {
        FrameExtents frame = offsets();
        int x = event.x - frame.left;
        int y = event.y - frame.top;
        if (x != frameX_ || y != frameY_) {
            frameX_ = x;
            frameY_ = y;
            *moved = viewable_;
        }
    }
    if (event.width == width_ && event.height == height_) {
        return false;
    }
    width_ = event.width;
    height_ = event.height;
    presented_ = false;
    return true;
}

std::optional<InputType> NativeWindow::mapped(bool on) {
    viewable_ = on;
    if (on) {
        if (extentsKnown_ || !context_.tellsFrames) {
            stopWatching();
        }
        if (minimized_) {
            minimized_ = false;
            return InputType::Restored;
        }
        return std::nullopt;
    }
    if (shown_ && !minimized_) {
        minimized_ = true;
        return InputType::Minimized;
    }
    return std::nullopt;
}

} // namespace vx::x11
