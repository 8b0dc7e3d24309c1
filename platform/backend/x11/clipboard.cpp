#include "backend/x11/clipboard.h"

#include "backend/x11/clipboard_text.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace vx::x11 {
namespace {

// The pieces of a text of ours sent incrementally: small enough for any server, large
// enough that a long text takes few round trips.
constexpr size_t kPieceBytes = 256u << 10;
// A requestor that took no piece for this long has gone or hangs: its transfer is dropped
// when the next one starts, and at most this many are kept at once.
constexpr int64_t kStalledTransferMs = 10000;
constexpr size_t kMaxTransfers = 8;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

Clipboard::Clipboard(const Connection& connection, xcb_window_t window, EventSink other)
    : connection_(connection), window_(window), other_(std::move(other)),
      transfer_(connection.atom(AtomName::VEXIL_TRANSFER)) {}

void Clipboard::set(const std::string& ansi, xcb_timestamp_t time) {
    ansi_ = ansi;
    auto utf8 = std::make_shared<const std::string>(ClipboardTextToDesktop(ansi));
    latin1_ = std::make_shared<const std::string>(Utf8ToLatin1(*utf8));
    utf8_ = std::move(utf8);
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
    case XCB_PROPERTY_NOTIFY:
        return progress(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
    default:
        return false;
    }
}

bool Clipboard::convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
    auto is = [&](AtomName name) { return target == connection_.atom(name); };
    // Room for the property's bytes in one request; a longer text goes in pieces.
    size_t room = connection_.maxRequestBytes() > 64 ? connection_.maxRequestBytes() - 64 : 0;
    auto send = [&](xcb_atom_t type, const Text& text) {
        if (text->size() <= room) {
            connection_.setProperty(requestor, property, type, 8, text->data(), text->size());
        } else {
            sendIncrementally(requestor, property, type, text);
        }
    };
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
    } else if (is(AtomName::UTF8_STRING) || is(AtomName::TEXT)) {
        send(connection_.atom(AtomName::UTF8_STRING), utf8_);
    } else if (target == XCB_ATOM_STRING) {
        send(XCB_ATOM_STRING, latin1_);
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

void Clipboard::sendIncrementally(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                                  Text text) {
    // A new request into the same property replaces the old one; requestors that went
    // quiet are forgotten.
    int64_t now = NowMs();
    std::erase_if(outgoing_, [&](const Outgoing& out) {
        return (out.requestor == requestor && out.property == property) ||
               now - out.lastMs > kStalledTransferMs;
    });
    if (outgoing_.size() >= kMaxTransfers) {
        outgoing_.erase(outgoing_.begin());
    }
    // The requestor asks for each piece by deleting the property: its PropertyNotify.
    watchProperties(requestor, true);
    uint32_t size = static_cast<uint32_t>(std::min<size_t>(text->size(), UINT32_MAX));
    connection_.setProperty(requestor, property, connection_.atom(AtomName::INCR), 32, &size, 1);
    outgoing_.push_back({requestor, property, type, std::move(text), 0, now});
}

bool Clipboard::sendPiece(Outgoing& out) {
    size_t count = std::min(kPieceBytes, out.text->size() - out.sent);
    connection_.setProperty(out.requestor, out.property, out.type, 8, out.text->data() + out.sent,
                            count);
    connection_.flush();
    out.sent += count;
    out.lastMs = NowMs();
    return count > 0; // the empty piece ends the transfer
}

bool Clipboard::progress(const xcb_property_notify_event_t& event) {
    auto out = std::find_if(outgoing_.begin(), outgoing_.end(), [&](const Outgoing& o) {
        return o.requestor == event.window && o.property == event.atom;
    });
    if (out == outgoing_.end()) {
        return false;
    }
    // Our own writes echo as new values; a deletion asks for the next piece.
    if (event.state == XCB_PROPERTY_DELETE && !sendPiece(*out)) {
        xcb_window_t requestor = out->requestor;
        outgoing_.erase(out);
        bool more = std::any_of(outgoing_.begin(), outgoing_.end(),
                                [&](const Outgoing& o) { return o.requestor == requestor; });
        if (!more) {
            watchProperties(requestor, false);
        }
    }
    return true;
}

void Clipboard::watchProperties(xcb_window_t window, bool watch) {
    uint32_t mask = watch ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection_.get(), window, XCB_CW_EVENT_MASK, &mask);
}

Clipboard::EventPtr
Clipboard::waitFor(const std::function<bool(const xcb_generic_event_t&)>& wanted, int timeoutMs) {
    connection_.flush();
    int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        while (EventPtr event{xcb_poll_for_event(connection_.get())}) {
            if (wanted(*event)) {
                return event;
            }
            if (!handle(event.get())) {
                other_(event.get());
            }
        }
        connection_.checkAlive();
        int64_t left = deadline - NowMs();
        if (left <= 0) {
            return nullptr;
        }
        pollfd fd{connection_.fd(), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
}

bool Clipboard::waitForNotify(xcb_atom_t selection, int timeoutMs,
                              xcb_selection_notify_event_t* notify) {
    EventPtr event = waitFor(
        [&](const xcb_generic_event_t& e) {
            auto& n = reinterpret_cast<const xcb_selection_notify_event_t&>(e);
            return (e.response_type & 0x7F) == XCB_SELECTION_NOTIFY && n.requestor == window_ &&
                   n.selection == selection;
        },
        timeoutMs);
    if (!event) {
        return false;
    }
    *notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
    return true;
}

std::optional<Clipboard::Piece> Clipboard::takePiece(size_t room) {
    xcb_connection_t* c = connection_.get();
    // One word more than the room: a longer value shows in what is left unread.
    auto words = static_cast<uint32_t>(room / 4 + 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 1, window_, transfer_, XCB_ATOM_ANY, 0, words), nullptr);
    connection_.checkAlive();
    if (!reply) {
        return std::nullopt;
    }
    Piece piece;
    piece.type = reply->type;
    piece.format = reply->format;
    auto length = static_cast<size_t>(xcb_get_property_value_length(reply));
    piece.whole = reply->bytes_after == 0 && length <= room;
    if (piece.whole) {
        piece.bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }
    free(reply);
    return piece;
}

std::optional<std::string> Clipboard::receiveIncrementally() {
    // Deleting the INCR property (takePiece did) asked for the first piece; each piece
    // arrives as a new value of the property and is deleted to ask for the next, up to an
    // empty one. The time limit is per piece, so a long text that keeps coming is not cut.
    auto newPiece = [&](const xcb_generic_event_t& e) {
        auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
        return (e.response_type & 0x7F) == XCB_PROPERTY_NOTIFY && p.window == window_ &&
               p.atom == transfer_ && p.state == XCB_PROPERTY_NEW_VALUE;
    };
    std::string text;
    for (;;) {
        if (!waitFor(newPiece, kFetchTimeoutMs)) {
            return std::nullopt; // the owner stalled
        }
        std::optional<Piece> piece = takePiece(kMaxTextBytes - text.size());
        if (!piece || !piece->whole) {
            return std::nullopt; // longer than any text the program takes
        }
        if (piece->type == XCB_ATOM_NONE) {
            continue; // already gone again: wait for the next value
        }
        if (piece->bytes.empty()) {
            return text;
        }
        if (piece->format != 8) {
            return std::nullopt;
        }
        text += piece->bytes;
    }
}

std::optional<std::string> Clipboard::fetch(xcb_atom_t target, xcb_timestamp_t time, bool* failed) {
    xcb_atom_t clipboard = connection_.atom(AtomName::CLIPBOARD);
    xcb_convert_selection(connection_.get(), window_, clipboard, target, transfer_, time);
    xcb_selection_notify_event_t notify{};
    *failed = true;
    if (!waitForNotify(clipboard, kFetchTimeoutMs, &notify)) {
        return std::nullopt; // no owner that answers
    }
    if (notify.property == XCB_ATOM_NONE) {
        *failed = false; // refused: the next form may serve
        return std::nullopt;
    }
    std::optional<Piece> piece = takePiece(kMaxTextBytes);
    if (!piece) {
        return std::nullopt;
    }
    if (!piece->whole) {
        xcb_delete_property(connection_.get(), window_, transfer_); // the server holds it
        return std::nullopt;
    }
    if (piece->type == connection_.atom(AtomName::INCR)) {
        std::optional<std::string> text = receiveIncrementally();
        if (!text) {
            abandonTransfer();
        }
        return text;
    }
    if (piece->format != 8) {
        return std::nullopt; // a form that is no text
    }
    return std::move(piece->bytes);
}

void Clipboard::abandonTransfer() {
    // ICCCM has no way to stop a transfer in pieces: its owner may still send a piece
    // once the property is deleted again. The next transfers go to a property of their
    // own, so nothing of it is read into them.
    std::string name = "VEXIL_TRANSFER_" + std::to_string(++abandoned_);
    xcb_connection_t* c = connection_.get();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    connection_.checkAlive();
    if (reply && reply->atom != XCB_ATOM_NONE) {
        transfer_ = reply->atom;
    }
    free(reply);
}

std::string Clipboard::text(xcb_timestamp_t time) {
    if (owned_) {
        return ansi_;
    }
    // The property's changes are watched only while fetching: they tell of each piece of
    // a text sent in pieces, and would only wake the program otherwise.
    watchProperties(window_, true);
    std::string text;
    for (xcb_atom_t target :
         {connection_.atom(AtomName::UTF8_STRING), xcb_atom_t(XCB_ATOM_STRING)}) {
        bool failed = false;
        std::optional<std::string> bytes = fetch(target, time, &failed);
        if (bytes) {
            text =
                ClipboardTextFromDesktop(target == XCB_ATOM_STRING ? Latin1ToUtf8(*bytes) : *bytes);
        }
        if (bytes || failed) {
            break;
        }
    }
    watchProperties(window_, false);
    connection_.flush();
    return text;
}

void Clipboard::handOver(int timeoutMs) {
    if (!owned_ || utf8_->empty()) {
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
    xcb_selection_notify_event_t notify{};
    waitForNotify(manager, timeoutMs, &notify);
}

} // namespace vx::x11
