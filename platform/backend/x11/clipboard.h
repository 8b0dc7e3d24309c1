// The CLIPBOARD selection: the text this program copied is served to other programs as
// UTF8_STRING, and as STRING (ISO 8859-1) for older ones; another program's text is fetched
// as UTF-8, or as STRING when its owner offers no UTF-8. MULTIPLE serves several forms at once.
// A text larger than one request goes in pieces both ways (ICCCM's INCR transfers).
// When the program ends while it owns the clipboard, a clipboard manager is asked to keep a copy
// (SAVE_TARGETS).
#pragma once

#include "backend/x11/connection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx::x11 {

class Clipboard {
  public:
    // `window` is the program's own unmapped window that owns the selection and takes the
    // transfers. `other` receives every event that arrives while a transfer is waited for.
    using EventSink = std::function<void(const xcb_generic_event_t*)>;
    Clipboard(const Connection& connection, xcb_window_t window, EventSink other);

    // The most another program's text may hold, in bytes of UTF-8: about the largest
    // memory block the program can be handed (just under 16 MB), and far beyond the 64 kB
    // an edit control takes at most. A longer text is refused (nothing pasted) rather than
    // read into memory.
    static constexpr size_t kMaxTextBytes = 16u << 20;
    // How long another owner may take to answer, and then to send each further piece.
    static constexpr int kFetchTimeoutMs = 1000;

    // Takes the clipboard with the program's text (CF_TEXT in the code page).
    void set(const std::string& ansi, xcb_timestamp_t time);
    // The clipboard's text in the code page; empty when no owner answers within the time
    // limit, the text is no text or is longer than kMaxTextBytes.
    std::string text(xcb_timestamp_t time);
    // Serves a SelectionRequest, drops the text on a SelectionClear, or sends the next piece
    // of a transfer in pieces when its requestor took the last one; false for other events.
    bool handle(const xcb_generic_event_t* event);
    // Asks a running clipboard manager to save what this program owns, serving its
    // requests until it answers or `timeoutMs` pass.
    void handOver(int timeoutMs);

  private:
    using Text = std::shared_ptr<const std::string>;
    // A text of ours on its way to another program in pieces.
    struct Outgoing {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        Text text;          // kept whole even when the program copies anew meanwhile
        size_t sent = 0;    // bytes put into the requestor's property so far
        int64_t lastMs = 0; // when the requestor last took a piece
    };
    // Another program's property as read (and deleted).
    struct Piece {
        xcb_atom_t type = XCB_ATOM_NONE;
        int format = 0;
        std::string bytes;
        bool whole = true; // false: longer than the room it was read with (left in place)
    };

    void serve(const xcb_selection_request_event_t& request);
    // Puts the text in the form `target` into the requestor's property; false when this
    // program has no such form.
    bool convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    bool convertMultiple(xcb_window_t requestor, xcb_atom_t property);
    // Starts a transfer in pieces of `text`, which does not fit into one request.
    void sendIncrementally(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, Text text);
    // Puts the next piece of `out` into its requestor's property; false once it is done.
    bool sendPiece(Outgoing& out);
    // A requestor's PropertyNotify; true when it was about a transfer of ours.
    bool progress(const xcb_property_notify_event_t& event);
    // Whether this program hears of the property changes of `window` (PropertyNotify).
    void watchProperties(xcb_window_t window, bool watch);
    // Waits for the first event that `wanted` accepts, serving and passing on every other
    // event meanwhile; null after `timeoutMs`.
    struct FreeEvent {
        void operator()(xcb_generic_event_t* event) const { free(event); }
    };
    using EventPtr = std::unique_ptr<xcb_generic_event_t, FreeEvent>;
    EventPtr waitFor(const std::function<bool(const xcb_generic_event_t&)>& wanted, int timeoutMs);
    bool waitForNotify(xcb_atom_t selection, int timeoutMs, xcb_selection_notify_event_t* notify);
    // Fetches the selection's text in the form `target`: the bytes as the owner sent them,
    // nullopt when it refused the form; `failed` when the fetch ended without a text.
    std::optional<std::string> fetch(xcb_atom_t target, xcb_timestamp_t time, bool* failed);
    // Reads and deletes the transfer property of this program's window, at most `room` bytes.
    std::optional<Piece> takePiece(size_t room);
    // The pieces of another program's INCR transfer up to its closing empty piece.
    std::optional<std::string> receiveIncrementally();
    // Moves the next transfers to a fresh property after one given up midway.
    void abandonTransfer();

    const Connection& connection_;
    xcb_window_t window_;
    EventSink other_;
    bool owned_ = false;
    std::string ansi_;                                    // the program's text as it gave it
    Text utf8_ = std::make_shared<const std::string>();   // served as UTF8_STRING
    Text latin1_ = std::make_shared<const std::string>(); // served as STRING
    xcb_timestamp_t ownedSince_ = XCB_CURRENT_TIME;
    std::vector<Outgoing> outgoing_;
    xcb_atom_t transfer_;    // the property of this window that takes another owner's text
    unsigned abandoned_ = 0; // transfers given up midway
};

} // namespace vx::x11
