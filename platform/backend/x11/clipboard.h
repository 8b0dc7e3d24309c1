// The CLIPBOARD selection: the text this program copied is served to other programs as
// UTF8_STRING, and as STRING (ISO 8859-1) for older ones; another program's text is fetched
// as UTF-8, or as STRING when its owner offers no UTF-8. MULTIPLE serves several forms at once.
// When the program ends while it owns the clipboard, a clipboard manager is asked to keep a copy
// (SAVE_TARGETS).
#pragma once

#include "backend/x11/connection.h"

#include <functional>
#include <string>

namespace vx::x11 {

class Clipboard {
  public:
    // `window` is the program's own unmapped window that owns the selection and takes the
    // transfers. `other` receives every event that arrives while a transfer is waited for.
    using EventSink = std::function<void(const xcb_generic_event_t*)>;
    Clipboard(const Connection& connection, xcb_window_t window, EventSink other);

    // Takes the clipboard with the program's text (CF_TEXT in the code page).
    void set(const std::string& ansi, xcb_timestamp_t time);
    // The clipboard's text in the code page; waits at most a second for another owner.
    std::string text(xcb_timestamp_t time);
    // Serves a SelectionRequest or drops the text on a SelectionClear; false for other
    // events.
    bool handle(const xcb_generic_event_t* event);
    // Asks a running clipboard manager to save what this program owns, serving its
    // requests until it answers or `timeoutMs` pass.
    void handOver(int timeoutMs);

  private:
    void serve(const xcb_selection_request_event_t& request);
    // Puts the text in the form `target` into the requestor's property; false when this
    // program has no such form.
    bool convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    bool convertMultiple(xcb_window_t requestor, xcb_atom_t property);
    // Waits for the SelectionNotify of `selection` to this window; serves and passes on
    // every other event meanwhile; `answered` false after `timeoutMs`.
    xcb_selection_notify_event_t waitForNotify(xcb_atom_t selection, int timeoutMs, bool* answered);

    const Connection& connection_;
    xcb_window_t window_;
    EventSink other_;
    bool owned_ = false;
    std::string ansi_;   // the program's text as it gave it
    std::string utf8_;   // served as UTF8_STRING
    std::string latin1_; // served as STRING
    xcb_timestamp_t ownedSince_ = XCB_CURRENT_TIME;
};

} // namespace vx::x11
