#include "backend/x11/clipboard.h"

#include "backend/x11/clipboard_text.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vx::x11 {
namespace {

constexpr int kFetchTimeoutMs = 1000;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct FreeEvent {
    void operator()(xcb_generic_event_t* event) const { free(event); }
};
using EventPtr = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

} // namespace

Clipboard::Clipboard(const Connection& connection, xcb_window_t window, EventSink other)
    : connection_(connection), window_(window), other_(std::move(other)) {}

void Clipboard::set(const std::string& ansi, xcb_timestamp_t time) {
    ansi_ = ansi;
    utf8_ = ClipboardTextToDesktop(ansi);
    latin1_ = Utf8ToLatin1(utf8_);
    ownedSince_ = time;
    owned_ = true;
    xcb_set_selection_owner(connection_.get(), window_, connection_.atom(AtomName::CLIPBOARD),
                            time);
    connection_.flush();
}

bool Clipboard::handle(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7F) {
    case XCB_SELECTION_REQUEST:
        serve(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
        return true;
    case XCB_SELECTION_CLEAR: {
        auto* e = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        if (e->selection == connection_.atom(AtomName::CLIPBOARD)) {
            owned_ = false; // another program copied
        }
        return true;
    }
    default:
        return false;
    }
}

bool Clipboard::convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
    auto is = [&](AtomName name) { return target == connection_.atom(name); };
    // Room for the property's bytes in one request (the text of a timer is far less).
    size_t room = connection_.maxRequestBytes() > 64 ? connection_.maxRequestBytes() - 64 : 0;
    if (is(AtomName::TARGETS)) {
        std::vector<xcb_atom_t> targets = {connection_.atom(AtomName::TARGETS),
                                           connection_.atom(AtomName::MULTIPLE),
                                           connection_.atom(AtomName::TIMESTAMP),
                                           connection_.atom(AtomName::UTF8_STRING),
                                           XCB_ATOM_STRING,
                                           connection_.atom(AtomName::TEXT)};
        connection_.setProperty(requestor, property, XCB_ATOM_ATOM, 32, targets.data(),
                                targets.size());
    } else if (is(AtomName::TIMESTAMP)) {
        connection_.setProperty(requestor, property, XCB_ATOM_INTEGER, 32, &ownedSince_, 1);
    } else if ((is(AtomName::UTF8_STRING) || is(AtomName::TEXT)) && utf8_.size() <= room) {
        connection_.setUtf8(requestor, property, utf8_);
    } else if (target == XCB_ATOM_STRING && latin1_.size() <= room) {
        connection_.setProperty(requestor, property, XCB_ATOM_STRING, 8, latin1_.data(),
                                latin1_.size());
    } else {
        return false;
    }
    return true;
}

bool Clipboard::convertMultiple(xcb_window_t requestor, xcb_atom_t property) {
    // The requestor's property holds pairs of a target and the property to put it in; a
    // pair that cannot be served gets None for its property (ICCCM). Clipboard managers
    // fetch every form at once this way.
    auto list = connection_.readProperty(requestor, property, XCB_ATOM_ANY, 32);
    if (!list || list->size() < 8) {
        return false;
    }
    std::vector<xcb_atom_t> pairs(list->size() / 8 * 2);
    std::memcpy(pairs.data(), list->data(), pairs.size() * 4);
    bool changed = false;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        bool nested = pairs[i] == connection_.atom(AtomName::MULTIPLE);
        if (pairs[i + 1] == XCB_ATOM_NONE || nested ||
            !convert(requestor, pairs[i], pairs[i + 1])) {
            pairs[i + 1] = XCB_ATOM_NONE;
            changed = true;
        }
    }
    if (changed) {
        connection_.setProperty(requestor, property, connection_.atom(AtomName::ATOM_PAIR), 32,
                                pairs.data(), pairs.size());
    }
    return true;
}

void Clipboard::serve(const xcb_selection_request_event_t& request) {
    // An old client names no property: the target's name serves as one (ICCCM).
    xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    bool served = owned_ && request.selection == connection_.atom(AtomName::CLIPBOARD);
    if (served) {
        served =
            request.target == connection_.atom(AtomName::MULTIPLE)
                ? request.property != XCB_ATOM_NONE && convertMultiple(request.requestor, property)
                : convert(request.requestor, request.target, property);
    }
    xcb_selection_notify_event_t answer{};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = request.time;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.property = served ? property : xcb_atom_t{XCB_ATOM_NONE};
    xcb_send_event(connection_.get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&answer));
    connection_.flush();
}

xcb_selection_notify_event_t Clipboard::waitForNotify(xcb_atom_t selection, int timeoutMs,
                                                      bool* answered) {
    *answered = false;
    connection_.flush();
    int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        while (EventPtr event{xcb_poll_for_event(connection_.get())}) {
            if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
                auto* e = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
                if (e->requestor == window_ && e->selection == selection) {
                    *answered = true;
                    return *e;
                }
            }
            if (!handle(event.get())) {
                other_(event.get());
            }
        }
        connection_.checkAlive();
        int64_t left = deadline - NowMs();
        if (left <= 0) {
            return {};
        }
        pollfd fd{connection_.fd(), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
}

std::string Clipboard::text(xcb_timestamp_t time) {
    if (owned_) {
        return ansi_;
    }
    xcb_atom_t clipboard = connection_.atom(AtomName::CLIPBOARD);
    xcb_atom_t transfer = connection_.atom(AtomName::VEXIL_TRANSFER);
    for (xcb_atom_t target :
         {connection_.atom(AtomName::UTF8_STRING), xcb_atom_t(XCB_ATOM_STRING)}) {
        xcb_convert_selection(connection_.get(), window_, clipboard, target, transfer, time);
        bool answered = false;
        xcb_selection_notify_event_t notify = waitForNotify(clipboard, kFetchTimeoutMs, &answered);
        if (!answered) {
            return {}; // no owner that answers
        }
        if (notify.property == XCB_ATOM_NONE) {
            continue; // refused: try the next form
        }
        auto value = connection_.readProperty(window_, transfer, XCB_ATOM_ANY, 8, true);
        if (!value) {
            return {}; // an incremental transfer or a form that is no text
        }
        std::string_view bytes(reinterpret_cast<const char*>(value->data()), value->size());
        return ClipboardTextFromDesktop(target == XCB_ATOM_STRING ? Latin1ToUtf8(bytes)
                                                                  : std::string(bytes));
    }
    return {};
}

void Clipboard::handOver(int timeoutMs) {
    if (!owned_ || utf8_.empty()) {
        return;
    }
    xcb_atom_t manager = connection_.atom(AtomName::CLIPBOARD_MANAGER);
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection_.get(), xcb_get_selection_owner(connection_.get(), manager), nullptr);
    bool running = reply && reply->owner != XCB_WINDOW_NONE;
    free(reply);
    if (!running) {
        return;
    }
    xcb_convert_selection(connection_.get(), window_, manager,
                          connection_.atom(AtomName::SAVE_TARGETS), XCB_ATOM_NONE, ownedSince_);
    bool answered = false;
    waitForNotify(manager, timeoutMs, &answered);
}

} // namespace vx::x11
