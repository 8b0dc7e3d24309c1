#include "backend/x11/x11_backend.h"

#include "backend/x11/desktop_facts.h"
#include "backend/x11/startup_notification.h"
#include "core/program.h"
#include "core/wait_sources.h"
#include "kernel/codepage.h"

#include <xcb/xcb_cursor.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace vx::x11 {
namespace {

// How long the end of the program waits, at most, for a clipboard manager to take a copy.
constexpr int kClipboardHandOverMs = 1000;
constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSec = 1000000000;
// Windows' double-click time and square.
constexpr uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickSquare = 4;
constexpr uint16_t kShiftMask = XCB_MOD_MASK_SHIFT, kControlMask = XCB_MOD_MASK_CONTROL,
                   kAltMask = XCB_MOD_MASK_1;

struct FreeEvent {
    void operator()(xcb_generic_event_t* event) const { free(event); }
};
using EventPtr = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

void SetModifiers(InputEvent& e, uint16_t state) {
    e.shift = (state & kShiftMask) != 0;
    e.ctrl = (state & kControlMask) != 0;
    e.alt = (state & kAltMask) != 0;
}

timespec ToTimespec(int64_t ns) {
    ns = std::max<int64_t>(ns, 0);
    return timespec{static_cast<time_t>(ns / kNsPerSec), static_cast<long>(ns % kNsPerSec)};
}

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

} // namespace

int ClickCounter::press(int button, int x, int y, uint32_t timeMs) {
    bool again = run_ > 0 && button == button_ && timeMs - time_ <= kDoubleClickMs &&
                 std::abs(x - x_) <= kDoubleClickSquare / 2 &&
                 std::abs(y - y_) <= kDoubleClickSquare / 2;
    run_ = again ? run_ + 1 : 1;
    button_ = button;
    x_ = x;
    y_ = y;
    time_ = timeMs;
    return run_ % 2 == 0 ? 2 : 1;
}

std::unique_ptr<X11Backend> X11Backend::Open(std::string* error, std::string startupId) {
    std::unique_ptr<Connection> connection = Connection::Open(error);
    if (!connection) {
        return nullptr;
    }
    return std::unique_ptr<X11Backend>(new X11Backend(std::move(connection), std::move(startupId)));
}

X11Backend::X11Backend(std::unique_ptr<Connection> connection, std::string startupId)
    : connection_(std::move(connection)), keyboard_(connection_->get()),
      startupId_(std::move(startupId)) {
    const ProgramInfo& program = Program();
    const char* dpiOverride =
        program.dpiVariable.empty() ? nullptr : std::getenv(program.dpiVariable.c_str());
    dpi_ = DisplayDpi(*connection_, dpiOverride);
    context_.appId = program.appId;
    context_.hostname = HostName();
    context_.tellsFrames = connection_->supports(AtomName::_NET_FRAME_EXTENTS);
    // The program's own window, never mapped: the group leader of its windows, the owner
    // of its clipboard and the sender of its startup notice.
    xcb_connection_t* c = connection_->get();
    context_.leader = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, context_.leader, connection_->root(), -1, -1, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    std::string wmClass = program.appId + '\0' + program.appId + '\0';
    connection_->setProperty(context_.leader, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, wmClass.data(),
                             wmClass.size());
    connection_->setProperty(context_.leader, connection_->atom(AtomName::WM_CLIENT_LEADER),
                             XCB_ATOM_WINDOW, 32, &context_.leader, 1);
    clipboard_ = std::make_unique<Clipboard>(*connection_, context_.leader,
                                             [this](const xcb_generic_event_t* e) { dispatch(e); });
    connection_->flush();
    // The larger sizes of the program's themed icon, where installed, for the desktop: read
    // now, while the fonts load on their own thread, rather than on the way to the first
    // window's map.
    themedIcons_ = LoadThemedIcons(ShareDirOfProgram(), program.appId);
}

X11Backend::~X11Backend() {
    clipboard_->handOver(kClipboardHandOverMs);
    windows_.clear();
    xcb_destroy_window(connection_->get(), context_.leader);
    if (context_.cursor != XCB_CURSOR_NONE) {
        xcb_free_cursor(connection_->get(), context_.cursor);
    }
    xcb_flush(connection_->get());
}

ScreenArea X11Backend::workArea() const {
    return WorkArea(*connection_);
}

xcb_cursor_t X11Backend::loadCursor() {
    if (cursorTried_) {
        return context_.cursor;
    }
    cursorTried_ = true;
    // The desktop theme's arrow, as other programs show it.
    xcb_cursor_context_t* cursors = nullptr;
    if (xcb_cursor_context_new(connection_->get(),
                               const_cast<xcb_screen_t*>(&connection_->screen()), &cursors) >= 0) {
        context_.cursor = xcb_cursor_load_cursor(cursors, "left_ptr");
        xcb_cursor_context_free(cursors);
    }
    return context_.cursor;
}

// ---- waiting and events ----

void X11Backend::pump() {
    lastSocketLookMs_ = clock_.steadyMs();
    while (EventPtr event{xcb_poll_for_event(connection_->get())}) {
        dispatch(event.get());
    }
    connection_->checkAlive();
}

bool X11Backend::takeQueued() {
    bool took = false;
    while (EventPtr event{xcb_poll_for_queued_event(connection_->get())}) {
        dispatch(event.get());
        took = true;
    }
    return took;
}

// The socket is read only when the poll finds it readable: a wait that times out (each
// tick of a running timer) costs the poll alone, no read that would find nothing. What
// arrived before the wait began makes the socket readable too, and what XCB read along
// with replies waits in its queue.
void X11Backend::waitEvents(int64_t deadlineMs) {
    bool readable = false;
    for (;;) {
        if (readable) {
            pump();
        }
        // Whatever the program asked for goes out before it waits; the events read along
        // with the replies of those requests are taken first.
        connection_->flush();
        takeQueued();
        if (!events_.empty()) {
            return;
        }
        int64_t ns = deadlineMs < 0 ? -1 : clock_.nsUntil(deadlineMs);
        if (deadlineMs >= 0 && ns <= 0) {
            return;
        }
        int64_t sourcesMs = ns < 0 ? -1 : (ns + kNsPerMs - 1) / kNsPerMs;
        SourceWait wait({{connection_->fd(), POLLIN, 0}}, sourcesMs);
        // The other sources may ask for an earlier turn than the deadline.
        if (sourcesMs >= 0 && (ns < 0 || sourcesMs * kNsPerMs < ns)) {
            ns = sourcesMs * kNsPerMs;
        }
        timespec timeout = ToTimespec(ns);
        int ready = ppoll(wait.fds(), wait.count(), ns < 0 ? nullptr : &timeout, nullptr);
        // A failed poll (a signal) tells nothing: the socket is read to be sure.
        readable = ready < 0 || wait.own(0).revents != 0;
        if (!readable) {
            lastSocketLookMs_ = clock_.steadyMs(); // the poll saw the socket empty
        }
        if (wait.dispatch()) {
            // A source posted work: the program looks at its queue before input.
            pump();
            return;
        }
    }
}

bool X11Backend::pollEvent(InputEvent& event) {
    // A program that only peeks (a modal loop busy with sound, say) must still see input;
    // looking at the socket once a millisecond is enough for that.
    if (events_.empty() && clock_.steadyMs() - lastSocketLookMs_ >= 1) {
        connection_->flush();
        pump();
    }
    if (events_.empty()) {
        return false;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

void X11Backend::sleepUntil(int64_t targetMs) {
    connection_->flush();
    if (WaitSourceList().list.empty()) {
        timespec target = clock_.monotonicAt(targetMs);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
        }
        return;
    }
    // The other sources are served meanwhile (a screen reader's questions during a tune);
    // what they post waits for the program's next look at its queue.
    for (int64_t left = clock_.nsUntil(targetMs); left > 0; left = clock_.nsUntil(targetMs)) {
        int64_t timeoutMs = (left + kNsPerMs - 1) / kNsPerMs;
        SourceWait wait({}, timeoutMs);
        timespec timeout = ToTimespec(std::min(left, timeoutMs * kNsPerMs));
        ppoll(wait.fds(), wait.count(), &timeout, nullptr);
        wait.dispatch();
    }
}

void X11Backend::dispatch(const xcb_generic_event_t* event) {
    uint8_t type = event->response_type & 0x7F;
    switch (type) {
    case 0: // an error of a request whose reply nobody waits for: nothing to undo
        return;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        auto* e = reinterpret_cast<const xcb_key_press_event_t*>(event);
        lastTime_ = e->time;
        keyEvents_.clear();
        keyboard_.translate(e, type == XCB_KEY_PRESS, e->event, keyEvents_);
        events_.insert(events_.end(), keyEvents_.begin(), keyEvents_.end());
        return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
        pointer(event);
        return;
    case XCB_EXPOSE: {
        auto* e = reinterpret_cast<const xcb_expose_event_t*>(event);
        // As on Windows, an uncovered window paints itself anew; one notice for a run.
        if (e->count == 0 && find(e->window)) {
            InputEvent expose;
            expose.type = InputType::Expose;
            expose.native = e->window;
            push(expose);
        }
        return;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        focus(*reinterpret_cast<const xcb_focus_in_event_t*>(event), type == XCB_FOCUS_IN);
        return;
    case XCB_CONFIGURE_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
        structure(event);
        return;
    case XCB_PROPERTY_NOTIFY:
        // A requestor taking a piece of our clipboard text, or a window's property.
        if (!clipboard_->handle(event)) {
            structure(event);
        }
        return;
    case XCB_CLIENT_MESSAGE:
        clientMessage(*reinterpret_cast<const xcb_client_message_event_t*>(event));
        return;
    default:
        if (!clipboard_->handle(event)) {
            keyboard_.handleXkbEvent(event);
        }
        return;
    }
}

void X11Backend::pointer(const xcb_generic_event_t* event) {
    // Presses, releases and motion share the layout of the pointer's fields.
    auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
    if (!find(e->event)) {
        return;
    }
    InputEvent input;
    input.native = e->event;
    input.x = e->event_x;
    input.y = e->event_y;
    SetModifiers(input, e->state);
    uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MOTION_NOTIFY) {
        input.type = InputType::MouseMove;
        // Only the latest position of a run of moves matters.
        if (!events_.empty() && events_.back().type == InputType::MouseMove &&
            events_.back().native == input.native) {
            events_.back() = input;
            return;
        }
        push(input);
        return;
    }
    lastTime_ = e->time;
    bool press = type == XCB_BUTTON_PRESS;
    switch (e->detail) {
    case 1:
    case 2:
    case 3:
        input.type = press ? InputType::MouseDown : InputType::MouseUp;
        input.button = e->detail;
        if (press) {
            input.clicks = clicks_.press(e->detail, e->event_x, e->event_y, e->time);
        }
        push(input);
        return;
    case 4: // the wheel, a step away from the user
    case 5: // and towards
        if (press) {
            input.type = InputType::Wheel;
            input.wheel = e->detail == 4 ? 1 : -1;
            push(input);
        }
        return;
    default:
        return;
    }
}

void X11Backend::focus(const xcb_focus_in_event_t& event, bool in) {
    // A grab's focus change (a window manager's Alt+Tab, a global hot key) moves nothing;
    // nor does one inside the window or of the pointer.
    if (event.mode == XCB_NOTIFY_MODE_GRAB || event.mode == XCB_NOTIFY_MODE_UNGRAB ||
        event.detail == XCB_NOTIFY_DETAIL_INFERIOR ||
        event.detail > XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL) {
        return;
    }
    NativeWindow* window = find(event.event);
    if (!window) {
        return;
    }
    window->focused(in);
    keyEvents_.clear();
    if (in) {
        xcb_query_keymap_reply_t* keys = xcb_query_keymap_reply(
            connection_->get(), xcb_query_keymap(connection_->get()), nullptr);
        if (keys) {
            keyboard_.focusGained(event.event, keys->keys, keyEvents_);
            free(keys);
        }
    } else {
        keyboard_.focusLost(event.event, keyEvents_);
    }
    events_.insert(events_.end(), keyEvents_.begin(), keyEvents_.end());
    InputEvent change;
    change.type = in ? InputType::FocusIn : InputType::FocusOut;
    change.native = event.event;
    push(change);
}

void X11Backend::structure(const xcb_generic_event_t* event) {
    InputEvent e;
    switch (event->response_type & 0x7F) {
    case XCB_CONFIGURE_NOTIFY: {
        auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        NativeWindow* window = find(c->window);
        if (!window || c->event != c->window) {
            return;
        }
        bool moved = false;
        bool resized = window->configured(*c, &moved);
        e.native = c->window;
        if (moved) {
            e.type = InputType::Moved;
            e.x = window->frameX();
            e.y = window->frameY();
            push(e);
        }
        if (resized) {
            e.type = InputType::Resized;
            e.x = c->width;
            e.y = c->height;
            push(e);
            e.type = InputType::Expose;
            e.x = e.y = 0;
            push(e);
        }
        return;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
        bool on = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
        xcb_window_t id = on ? reinterpret_cast<const xcb_map_notify_event_t*>(event)->window
                             : reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window;
        NativeWindow* window = find(id);
        if (!window || (event->response_type & 0x80)) {
            return; // a sent event (the withdrawal notice to the root) is no change
        }
        if (std::optional<InputType> change = window->mapped(on)) {
            e.type = *change;
            e.native = id;
            push(e);
        }
        return;
    }
    case XCB_REPARENT_NOTIFY: {
        auto* r = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (NativeWindow* window = find(r->window)) {
            window->reparented(r->parent);
        }
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        NativeWindow* window = find(p->window);
        if (window && p->atom == connection_->atom(AtomName::_NET_FRAME_EXTENTS)) {
            window->frameExtentsChanged();
        }
        return;
    }
    default:
        return;
    }
}

void X11Backend::clientMessage(const xcb_client_message_event_t& event) {
    if (event.type != connection_->atom(AtomName::WM_PROTOCOLS) || event.format != 32) {
        return;
    }
    xcb_atom_t protocol = event.data.data32[0];
    if (protocol == connection_->atom(AtomName::WM_DELETE_WINDOW) && find(event.window)) {
        InputEvent close;
        close.type = InputType::Close;
        close.native = event.window;
        push(close);
    } else if (protocol == connection_->atom(AtomName::_NET_WM_PING)) {
        // The answer that tells the window manager the program still runs.
        xcb_client_message_event_t pong = event;
        pong.window = connection_->root();
        xcb_send_event(connection_->get(), 0, connection_->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&pong));
        connection_->flush();
    }
}

// ---- windows ----

NativeWindow* X11Backend::find(uint32_t native) const {
    auto it = windows_.find(native);
    return it == windows_.end() ? nullptr : it->second.get();
}

uint32_t X11Backend::createWindow(const WindowRequest& request) {
    loadCursor();
    NativeWindow* owner = find(request.transientFor);
    auto window = std::make_unique<NativeWindow>(
        *connection_, context_, request, owner ? owner->id() : xcb_window_t{XCB_WINDOW_NONE});
    if (!startupId_.empty()) {
        window->setStartupId(startupId_);
    }
    uint32_t id = window->id();
    windows_[id] = std::move(window);
    return id;
}

void X11Backend::destroyWindow(uint32_t native) {
    windows_.erase(native);
}

void X11Backend::setTitle(uint32_t native, const std::string& title) {
    if (NativeWindow* window = find(native)) {
        window->setTitle(kernel::AnsiToUtf8(title));
    }
}

void X11Backend::setIcon(uint32_t native, int width, int height, const uint32_t* argb) {
    NativeWindow* window = find(native);
    if (!window || !argb || width <= 0 || height <= 0) {
        return;
    }
    // The desktop also gets the larger sizes of the program's themed icon, where installed.
    IconImage own{width, height, std::vector<uint32_t>(argb, argb + width * height)};
    window->setIcons(IconProperty(IconSizesWith(own, themedIcons_)));
}

void X11Backend::moveWindow(uint32_t native, int x, int y) {
    if (NativeWindow* window = find(native)) {
        window->move(x, y);
    }
}

void X11Backend::resizeWindow(uint32_t native, int width, int height) {
    if (NativeWindow* window = find(native)) {
        window->resize(width, height);
    }
}

void X11Backend::showWindow(uint32_t native) {
    NativeWindow* window = find(native);
    if (!window) {
        return;
    }
    window->show();
    if (!startupId_.empty()) {
        // The launch is complete once the first window shows.
        SendStartupMessage(*connection_, context_.leader, StartupRemoveMessage(startupId_));
        startupId_.clear();
    }
    connection_->flush();
}

void X11Backend::hideWindow(uint32_t native) {
    if (NativeWindow* window = find(native)) {
        window->hide();
    }
}

void X11Backend::minimizeWindow(uint32_t native) {
    if (NativeWindow* window = find(native)) {
        window->minimize();
    }
}

void X11Backend::restoreWindow(uint32_t native) {
    if (NativeWindow* window = find(native)) {
        window->restore(lastTime_);
    }
}

void X11Backend::flashWindow(uint32_t native, bool on) {
    if (NativeWindow* window = find(native)) {
        window->setAttention(on);
    }
}

void X11Backend::setAlwaysOnTop(uint32_t native, bool on) {
    if (NativeWindow* window = find(native)) {
        window->setAbove(on);
    }
}

void X11Backend::present(uint32_t native, const gdi::Surface& surface, int x, int y, int w, int h) {
    if (NativeWindow* window = find(native)) {
        window->present(surface, x, y, w, h);
    }
}

// ---- clipboard, bell, notifications ----

void X11Backend::setClipboardText(const std::string& text) {
    clipboard_->set(text, lastTime_);
}

std::string X11Backend::clipboardText() {
    return clipboard_->text(lastTime_);
}

void X11Backend::beep() {
    xcb_bell(connection_->get(), 0);
    connection_->flush();
}

uint32_t X11Backend::showNotification(const std::string& summary, const std::string& body) {
    if (!notifier_) {
        const ProgramInfo& program = Program();
        notifier_ = std::make_unique<DesktopNotifier>(kernel::AnsiToUtf8(program.name),
                                                      program.appId, program.appId);
    }
    return notifier_->show(kernel::AnsiToUtf8(summary), kernel::AnsiToUtf8(body));
}

void X11Backend::withdrawNotification(uint32_t token) {
    if (notifier_) {
        notifier_->withdraw(token);
    }
}

} // namespace vx::x11
