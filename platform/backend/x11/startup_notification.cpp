/*
 * Builds the launcher's "remove" text and sends it as a run of client messages;
 * X11Backend::showWindow chains the two and then clears its id, so the notice goes out once.
 */
#include "backend/x11/startup_notification.h"

#include <algorithm>
#include <cstring>

namespace vx::x11 {

std::string StartupRemoveMessage(std::string_view id) {
    std::string message = "remove: ID=\"";
    for (char c : id) {
        // Escaping keeps a quote in the id from ending the value early: a"b is sent as a\"b.
        if (c == '"' || c == '\\') {
            message += '\\';
        }
        message += c;
    }
    message += '"';
    return message;
}

void SendStartupMessage(const Connection& connection, xcb_window_t from, std::string_view message) {
    constexpr size_t kPiece = 20;
    std::string text(message);
    // The NUL counts towards the pieces: 20 characters make 21 bytes, so a second message carries
    // the NUL alone.
    text += '\0';
    for (size_t at = 0; at < text.size(); at += kPiece) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = from;
        event.type = connection.atom(at == 0 ? AtomName::_NET_STARTUP_INFO_BEGIN
                                             : AtomName::_NET_STARTUP_INFO);
        std::memcpy(event.data.data8, text.data() + at, std::min(kPiece, text.size() - at));
        xcb_send_event(connection.get(), 0, connection.root(), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
}

} // namespace vx::x11
