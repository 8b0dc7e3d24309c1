/*
 * Opens the display, finds its screen and interns the atoms, then wraps the requests for
 * properties and messages. Open is the way in: it hands out the object after internAtoms has
 * filled the atom table and the window manager's list. The setters only queue requests, which
 * flush sends, while readProperty waits for its reply. Both flush and readProperty go through
 * checkAlive, which does not return once the connection is broken.
 */
#include "backend/x11/connection.h"

#include "core/program.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vx::x11 {
namespace {

// Names and enum values expand from the same list, so a name's index here equals its AtomName
// value.
constexpr const char* kAtomNames[] = {
#define VX_X11_NAME(name) #name,
    VX_X11_ATOMS(VX_X11_NAME)
#undef VX_X11_NAME
};

} // namespace

std::unique_ptr<Connection> Connection::Open(std::string* error) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect reports failure through an error state, not a null pointer, and even a failed
    // connection has to be released with xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        if (error) {
            *error = "no X server answers";
        }
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // A display such as ":0.1" gives screen number 1 and so one step. When the server has fewer
    // screens, rem reaches 0 and the check below refuses the display.
    for (int i = 0; i < screenNumber && it.rem; ++i) {
        xcb_screen_next(&it);
    }
    if (!it.rem) {
        xcb_disconnect(connection);
        if (error) {
            *error = "the display has no such screen";
        }
        return nullptr;
    }
    // The object owns the connection from here on and closes it in its destructor. Plain new is
    // needed because std::make_unique cannot reach the private constructor.
    auto result = std::unique_ptr<Connection>(new Connection(connection, it.data));
    result->internAtoms();
    return result;
}

Connection::Connection(xcb_connection_t* connection, const xcb_screen_t* screen)
    : connection_(connection), screen_(screen) {
    // XCB gives the limit in units of four bytes: 65535 units are 262140 bytes.
    maxRequestBytes_ = static_cast<size_t>(xcb_get_maximum_request_length(connection_)) * 4;
}

Connection::~Connection() {
    xcb_disconnect(connection_);
}

void Connection::internAtoms() {
    // All requests first, then the replies: one round trip for the whole set, and the
    // window manager's _NET_SUPPORTED list in the same trip.
    constexpr int kCount = static_cast<int>(AtomName::Count);
    xcb_intern_atom_cookie_t cookies[kCount];
    for (int i = 0; i < kCount; ++i) {
        // The 0 lets the server create a name it does not know yet, instead of answering with no
        // atom.
        cookies[i] = xcb_intern_atom(
            connection_, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    }
    for (int i = 0; i < kCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookies[i], nullptr);
        // A failed request leaves XCB_ATOM_NONE in the slot, and supports then answers false for
        // that name.
        atoms_[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
    }
    // This read needs the _NET_SUPPORTED atom itself, so it must come after the loop that stores
    // the replies.
    if (auto list = readProperty(root(), atom(AtomName::_NET_SUPPORTED), XCB_ATOM_ATOM, 32)) {
        // The value arrives as bytes, four to an atom: 12 bytes make three entries.
        supported_.resize(list->size() / 4);
        std::memcpy(supported_.data(), list->data(), supported_.size() * 4);
    }
}

bool Connection::supports(AtomName name) const {
    xcb_atom_t wanted = atom(name);
    // Without the first test, a name that failed to intern could match a zero entry in the list.
    return wanted != XCB_ATOM_NONE &&
           std::find(supported_.begin(), supported_.end(), wanted) != supported_.end();
}

void Connection::checkAlive() const {
    if (!xcb_connection_has_error(connection_)) {
        return;
    }
    // At once, without exit handlers: profile writes still held belong to a message that
    // was cut short, and writing them would store half of what it meant to save; every
    // file stays as it was last written whole.
    std::string message = Program().folder + ": the display closed\n";
    // Written straight to the descriptor because _exit flushes no stdio buffers. The result is
    // ignored, as the process ends either way.
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, message.data(), message.size());
    _exit(1);
}

void Connection::flush() const {
    xcb_flush(connection_);
    // Checked after the flush, so a break that shows up while writing is noticed at once.
    checkAlive();
}

void Connection::setProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, int format,
                             const void* data, size_t count) const {
    // XCB counts elements of the given format, not bytes: four 32-bit cardinals pass 4, although
    // they take 16 bytes.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type,
                        static_cast<uint8_t>(format), static_cast<uint32_t>(count), data);
}

void Connection::setAtoms(xcb_window_t window, AtomName property,
                          const std::vector<xcb_atom_t>& atoms) const {
    setProperty(window, atom(property), XCB_ATOM_ATOM, 32, atoms.data(), atoms.size());
}

void Connection::setCardinals(xcb_window_t window, xcb_atom_t property,
                              const std::vector<uint32_t>& values) const {
    setProperty(window, property, XCB_ATOM_CARDINAL, 32, values.data(), values.size());
}

void Connection::setUtf8(xcb_window_t window, xcb_atom_t property, std::string_view text) const {
    setProperty(window, property, atom(AtomName::UTF8_STRING), 8, text.data(), text.size());
}

void Connection::deleteProperty(xcb_window_t window, xcb_atom_t property) const {
    xcb_delete_property(connection_, window, property);
}

std::optional<std::vector<uint8_t>> Connection::readProperty(xcb_window_t window,
                                                             xcb_atom_t property, xcb_atom_t type,
                                                             int format, bool remove) const {
    // Sixteen megabytes at most: a resource database or an icon list, never more.
    constexpr uint32_t kMaxWords = 4u << 20;
    // The length limit is in 32-bit words, so 4194304 words are 16 MB. With remove set, the server
    // deletes the property only if the type matches and nothing is left beyond the limit.
    xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_, remove, window, property, type, 0, kMaxWords);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    // Looked at before the reply, so a null reply below means a refused request, such as one for a
    // window that is gone, and not a lost display.
    checkAlive();
    if (!reply) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> value;
    // On a type mismatch the server still replies, with the actual type and no data, hence the
    // comparison. A property that is set but empty yields an empty vector, not nullopt.
    if (reply->type != XCB_ATOM_NONE && (type == XCB_ATOM_ANY || reply->type == type) &&
        reply->format == format) {
        auto* bytes = static_cast<const uint8_t*>(xcb_get_property_value(reply));
        value.emplace(bytes, bytes + xcb_get_property_value_length(reply));
    }
    free(reply);
    return value;
}

void Connection::sendToRoot(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]) const {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    // The array comes by reference, so sizeof gives all 20 bytes; a pointer parameter would give
    // the size of the pointer.
    std::memcpy(event.data.data32, data, sizeof data);
    // The event goes to the root window under the masks a window manager selects there, while
    // event.window names the window it is about. It is only queued until the next flush.
    xcb_send_event(connection_, 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

} // namespace vx::x11
