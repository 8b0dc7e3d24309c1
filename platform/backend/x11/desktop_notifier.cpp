/*
 * Sends the program's notifications to the session bus and brings the clicks on them back, without
 * making the caller wait for the bus. show() and withdraw() queue a request under the lock and
 * write an eventfd; a detached thread, started by the first show(), takes the requests in order,
 * makes the D-Bus calls and reads the server's signals. An answer travels the other way: the
 * thread queues it and writes a second eventfd, which prepare() offers to the program's poll and
 * dispatch() empties. The lock covers both queues; the connection and the map of server ids belong
 * to the thread and are used without it.
 */
#include "backend/x11/desktop_notifier.h"

#include "kernel/unique_fd.h"
#include "user/box_notification.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vx::x11 {
namespace {

// libdbus's C interface, the part used here. Its structures that live on the caller's
// stack are given room enough and treated as opaque.
struct DBusConnection;
struct DBusMessage;
// libdbus writes straight into these bytes, so the size and alignment must stay at least those of
// its own structs; with less room errorInit() and the iterator calls would overwrite the stack.
struct alignas(16) DBusError {
    unsigned char opaque[64];
};
struct alignas(16) DBusMessageIter {
    unsigned char opaque[128];
};
using dbus_bool_t = uint32_t;
// D-Bus type codes are the ASCII letters of its signatures, except that a signature writes a dict
// entry with braces, as in "{sv}". The 0 ends the argument list of getArgs() and is what
// iterArgType() gives past the last element.
constexpr int kTypeInvalid = 0;
constexpr int kTypeByte = 'y';
constexpr int kTypeInt32 = 'i';
constexpr int kTypeUint32 = 'u';
constexpr int kTypeString = 's';
constexpr int kTypeArray = 'a';
constexpr int kTypeVariant = 'v';
constexpr int kTypeDictEntry = 'e';
// The limit of one blocking call. A show request makes two of them, GetCapabilities and Notify, so
// a silent server can hold the thread for about 6 seconds besides the time to connect.
constexpr int kCallTimeoutMs = 3000;
constexpr int kMessageSignal = 4;

// Holds the library's functions as pointers, so the program starts without libdbus installed.
// dlsym() checks no types: each signature here has to match the library's by hand. LoadDBus()
// hands the table out only with every slot filled, so its users call through it without null
// tests.
struct DBusApi {
    void (*errorInit)(DBusError*) = nullptr;
    void (*errorFree)(DBusError*) = nullptr;
    DBusConnection* (*openPrivate)(const char*, DBusError*) = nullptr;
    dbus_bool_t (*busRegister)(DBusConnection*, DBusError*) = nullptr;
    void (*setExitOnDisconnect)(DBusConnection*, dbus_bool_t) = nullptr;
    dbus_bool_t (*isConnected)(DBusConnection*) = nullptr;
    void (*close)(DBusConnection*) = nullptr;
    void (*connectionUnref)(DBusConnection*) = nullptr;
    DBusMessage* (*newMethodCall)(const char*, const char*, const char*, const char*) = nullptr;
    void (*messageUnref)(DBusMessage*) = nullptr;
    void (*iterInitAppend)(DBusMessage*, DBusMessageIter*) = nullptr;
    dbus_bool_t (*appendBasic)(DBusMessageIter*, int, const void*) = nullptr;
    dbus_bool_t (*openContainer)(DBusMessageIter*, int, const char*, DBusMessageIter*) = nullptr;
    dbus_bool_t (*closeContainer)(DBusMessageIter*, DBusMessageIter*) = nullptr;
    DBusMessage* (*sendWithReplyAndBlock)(DBusConnection*, DBusMessage*, int, DBusError*) = nullptr;
    dbus_bool_t (*send)(DBusConnection*, DBusMessage*, uint32_t*) = nullptr;
    void (*flush)(DBusConnection*) = nullptr;
    dbus_bool_t (*getArgs)(DBusMessage*, DBusError*, int, ...) = nullptr;
    dbus_bool_t (*iterInit)(DBusMessage*, DBusMessageIter*) = nullptr;
    int (*iterArgType)(DBusMessageIter*) = nullptr;
    void (*iterRecurse)(DBusMessageIter*, DBusMessageIter*) = nullptr;
    void (*iterBasic)(DBusMessageIter*, void*) = nullptr;
    dbus_bool_t (*iterNext)(DBusMessageIter*) = nullptr;
    void (*addMatch)(DBusConnection*, const char*, DBusError*) = nullptr;
    dbus_bool_t (*unixFd)(DBusConnection*, int*) = nullptr;
    dbus_bool_t (*readWrite)(DBusConnection*, int) = nullptr;
    DBusMessage* (*popMessage)(DBusConnection*) = nullptr;
    int (*messageType)(DBusMessage*) = nullptr;
    const char* (*interfaceOf)(DBusMessage*) = nullptr;
    const char* (*memberOf)(DBusMessage*) = nullptr;
    const char* (*senderOf)(DBusMessage*) = nullptr;
};

template <class F> bool Bind(void* handle, const char* name, F* slot) {
    *slot = reinterpret_cast<F>(dlsym(handle, name));
    return *slot != nullptr;
}

// Loaded once and kept for the life of the process: the notifier's thread may still be
// in a call when the program ends.
const DBusApi* LoadDBus() {
    // The static runs the load once, and a failure is kept as well: after one null result the
    // library is not looked for again in this process.
    static const DBusApi* loaded = []() -> const DBusApi* {
        void* h = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            return nullptr;
        }
        static DBusApi api;
        bool ok =
            Bind(h, "dbus_error_init", &api.errorInit) &&
            Bind(h, "dbus_error_free", &api.errorFree) &&
            Bind(h, "dbus_connection_open_private", &api.openPrivate) &&
            Bind(h, "dbus_bus_register", &api.busRegister) &&
            Bind(h, "dbus_connection_set_exit_on_disconnect", &api.setExitOnDisconnect) &&
            Bind(h, "dbus_connection_get_is_connected", &api.isConnected) &&
            Bind(h, "dbus_connection_close", &api.close) &&
            Bind(h, "dbus_connection_unref", &api.connectionUnref) &&
            Bind(h, "dbus_message_new_method_call", &api.newMethodCall) &&
            Bind(h, "dbus_message_unref", &api.messageUnref) &&
            Bind(h, "dbus_message_iter_init_append", &api.iterInitAppend) &&
            Bind(h, "dbus_message_iter_append_basic", &api.appendBasic) &&
            Bind(h, "dbus_message_iter_open_container", &api.openContainer) &&
            Bind(h, "dbus_message_iter_close_container", &api.closeContainer) &&
            Bind(h, "dbus_connection_send_with_reply_and_block", &api.sendWithReplyAndBlock) &&
            Bind(h, "dbus_connection_send", &api.send) &&
            Bind(h, "dbus_connection_flush", &api.flush) &&
            Bind(h, "dbus_message_get_args", &api.getArgs) &&
            Bind(h, "dbus_message_iter_init", &api.iterInit) &&
            Bind(h, "dbus_message_iter_get_arg_type", &api.iterArgType) &&
            Bind(h, "dbus_message_iter_recurse", &api.iterRecurse) &&
            Bind(h, "dbus_message_iter_get_basic", &api.iterBasic) &&
            Bind(h, "dbus_message_iter_next", &api.iterNext) &&
            Bind(h, "dbus_bus_add_match", &api.addMatch) &&
            Bind(h, "dbus_connection_get_unix_fd", &api.unixFd) &&
            Bind(h, "dbus_connection_read_write", &api.readWrite) &&
            Bind(h, "dbus_connection_pop_message", &api.popMessage) &&
            Bind(h, "dbus_message_get_type", &api.messageType) &&
            Bind(h, "dbus_message_get_interface", &api.interfaceOf) &&
            Bind(h, "dbus_message_get_member", &api.memberOf) &&
            Bind(h, "dbus_message_get_sender", &api.senderOf);
        // The && chain stops at the first missing name and leaves the later slots null, so a
        // library without one of the functions is refused as a whole.
        if (!ok) {
            dlclose(h);
            return nullptr;
        }
        return &api;
    }();
    return loaded;
}

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the user's bus socket in
// XDG_RUNTIME_DIR. Never a bus started on demand.
std::string SessionBusAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) {
        return address;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
        return {};
    }
    std::string socket = std::string(runtime) + "/bus";
    struct stat st {};
    // The socket must exist already; a missing path or another kind of file gives the empty
    // string, which connect() takes as having no bus.
    if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
        return {};
    }
    return "unix:path=" + socket;
}

// Pairs the init and free that libdbus asks for around each error. Calls expect an error that is
// not set, so each call gets a scope of its own instead of reusing one that may have been filled.
class ErrorScope {
  public:
    explicit ErrorScope(const DBusApi& api) : api_(api) { api_.errorInit(&error_); }
    ~ErrorScope() { api_.errorFree(&error_); }
    DBusError* get() { return &error_; }

  private:
    const DBusApi& api_;
    DBusError error_{};
};

// Owns one reference to a message and drops it at the end of the scope; a null message is allowed,
// so a failed call can be stored first and tested afterwards. It must not be copied, since both
// copies would drop the same reference.
struct MessageRef {
    const DBusApi& api;
    DBusMessage* message;
    ~MessageRef() {
        if (message) {
            api.messageUnref(message);
        }
    }
};

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// The server's answers to the notifications, in its signals.
constexpr const char* kActionRule = "type='signal',interface='org.freedesktop.Notifications',"
                                    "path='/org/freedesktop/Notifications'";
// The keys sent with the notification and compared again in actionInvoked(). "default" is the key
// the notification specification reserves for a click on the notification itself.
constexpr const char* kDefaultAction = "default";
constexpr const char* kOkAction = "ok";
// How often the thread looks at its queue when it has no descriptor to wake it.
constexpr int kQueueLookMs = 100;

} // namespace

// Everything the thread needs, held by shared_ptr from both the notifier and the thread, so a
// thread still in a bus call can outlive the notifier. The three names are set before the thread
// exists and are not changed later.
struct DesktopNotifier::Shared {
    struct Request {
        uint32_t token = 0;
        bool show = true;
        std::string summary, body;
    };
    struct Answer {
        uint32_t token;
        NotificationAnswer answer;
    };

    std::string appName, appIcon, desktopEntry;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Request> queue;
    std::deque<Answer> answers;
    // Written when a request is queued (for the thread) and when an answer is (for the
    // program's wait).
    kernel::UniqueFd requestEvent{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    kernel::UniqueFd answerEvent{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    // True while the thread works on a request it has already taken off the queue. An empty queue
    // alone does not mean the work is done, so the destructor tests both.
    bool busy = false;
    bool stopping = false;
    bool started = false;
    uint32_t lastToken = 0;

    // Thread side.
    const DBusApi* api = nullptr;
    DBusConnection* connection = nullptr;
    bool serverHasActions = false;          // the server lists the "actions" capability
    std::string server;                     // the server's unique bus name, from its first answer
    std::map<uint32_t, uint32_t> serverIds; // token -> the server's notification id

    void wakeThread() {
        uint64_t one = 1;
        // The result can be ignored: the nonblocking write is refused for a full counter only, and
        // then the descriptor is readable anyway.
        [[maybe_unused]] ssize_t n = write(requestEvent.get(), &one, sizeof one);
    }

    // The thread's loop. It ends only when the queue is empty and stopping is set, so requests
    // made before the end are still carried out. The lock is released around every bus call and
    // every sleep; otherwise show() would wait as long as the bus does.
    void run() {
        std::unique_lock guard(lock);
        for (;;) {
            if (queue.empty() && stopping) {
                break;
            }
            if (queue.empty()) {
                guard.unlock();
                sleepUntilWork();
                guard.lock();
                continue;
            }
            Request request = std::move(queue.front());
            queue.pop_front();
            busy = true;
            guard.unlock();
            if (request.show) {
                notify(request);
            } else {
                close(request.token);
            }
            // Signals that arrive while a blocking call waits for its reply are already in
            // libdbus's own queue, where poll() on the socket no longer reports them. Without this
            // they would lie there until other bus traffic came.
            takeSignals();
            guard.lock();
            busy = false;
            wake.notify_all();
        }
        guard.unlock();
        disconnect();
    }

    // Sleeps until a request is queued or the bus has something to read (the server's
    // answers to the notifications shown), and reads what the bus has.
    void sleepUntilWork() {
        // Stays -1 without a connection or a usable descriptor; then only the request event is
        // polled.
        int busFd = -1;
        if (connection && !api->unixFd(connection, &busFd)) {
            busFd = -1;
        }
        pollfd fds[2] = {{requestEvent.get(), POLLIN, 0}, {busFd, POLLIN, 0}};
        // A request queued after run() released the lock is not missed: the eventfd stays readable
        // until it is read, so poll() returns at once. Without an eventfd the poll ends after
        // kQueueLookMs and run() looks at the queue again.
        int ready = poll(fds, busFd >= 0 ? 2 : 1, requestEvent.valid() ? -1 : kQueueLookMs);
        if (ready <= 0) {
            return;
        }
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] ssize_t n = read(requestEvent.get(), &count, sizeof count);
        }
        // Tests for any bit and not just POLLIN, because a closed socket may report only POLLHUP
        // or POLLERR, and ignoring those would make the endless poll spin.
        if (busFd >= 0 && fds[1].revents) {
            // Reads what is there without waiting; a bus that went away is let go.
            if (!api->readWrite(connection, 0) || !api->isConnected(connection)) {
                disconnect();
                return;
            }
            takeSignals();
        }
    }

    // Makes sure there is a registered connection, keeping a live one. A dead one is dropped
    // first, together with the ids learned over it. On failure nothing is left half open, and the
    // next request tries again.
    bool connect() {
        if (connection && api->isConnected(connection)) {
            return true;
        }
        disconnect();
        api = api ? api : LoadDBus();
        std::string address = SessionBusAddress();
        if (!api || address.empty()) {
            return false;
        }
        ErrorScope error(*api);
        connection = api->openPrivate(address.c_str(), error.get());
        if (!connection) {
            return false;
        }
        // A bus that goes away must not end the program (libdbus's default).
        api->setExitOnDisconnect(connection, 0);
        // A failed registration closes the connection again, since the bus accepts no other calls
        // from a client that has not registered.
        ErrorScope registerError(*api);
        if (!api->busRegister(connection, registerError.get())) {
            disconnect();
            return false;
        }
        // Servers send the answers to every listener or to the notification's sender;
        // the rule lets the first kind in.
        ErrorScope matchError(*api);
        api->addMatch(connection, kActionRule, matchError.get());
        return true;
    }

    // A private connection has to be closed before its last reference goes. The ids and the
    // server's name go with it, so notifications shown over this connection can no longer be
    // matched to a signal or withdrawn by token.
    void disconnect() {
        if (connection) {
            api->close(connection);
            api->connectionUnref(connection);
            connection = nullptr;
        }
        serverIds.clear();
        server.clear();
    }

    // Whether the server lists "actions" among its capabilities (GetCapabilities).
    bool askForActions() {
        MessageRef call{*api, api->newMethodCall(kService, kPath, kService, "GetCapabilities")};
        if (!call.message) {
            return false;
        }
        ErrorScope error(*api);
        MessageRef reply{*api, api->sendWithReplyAndBlock(connection, call.message, kCallTimeoutMs,
                                                          error.get())};
        DBusMessageIter args{}, list{};
        // The reply must start with an array. An error, a timeout or another shape counts as "no
        // actions", and the notification then goes out without buttons.
        if (!reply.message || !api->iterInit(reply.message, &args) ||
            api->iterArgType(&args) != kTypeArray) {
            return false;
        }
        api->iterRecurse(&args, &list);
        // The type turns to kTypeInvalid past the last string, which ends the loop; an empty list
        // never enters it.
        while (api->iterArgType(&list) == kTypeString) {
            const char* capability = nullptr;
            api->iterBasic(&list, &capability);
            if (capability && std::string(capability) == "actions") {
                return true;
            }
            api->iterNext(&list);
        }
        return false;
    }

    // Shows one request and records the server's id for its token. Any failure on the way just
    // leaves the token without an id, so a later close() of it finds nothing to do.
    void notify(const Request& request) {
        if (!connect()) {
            return;
        }
        // Asked each time: the server may have been replaced since the last alarm.
        serverHasActions = askForActions();
        MessageRef call{*api, api->newMethodCall(kService, kPath, kService, "Notify")};
        if (!call.message || !appendNotify(call.message, request)) {
            return;
        }
        ErrorScope error(*api);
        MessageRef reply{*api, api->sendWithReplyAndBlock(connection, call.message, kCallTimeoutMs,
                                                          error.get())};
        uint32_t id = 0;
        ErrorScope argsError(*api);
        // An id of 0 is not valid for a notification and is not recorded. The reply's sender is
        // the server's unique name, which takeSignals() needs to recognise its signals.
        if (reply.message &&
            api->getArgs(reply.message, argsError.get(), kTypeUint32, &id, kTypeInvalid) && id) {
            serverIds[request.token] = id;
            const char* sender = api->senderOf(reply.message);
            server = sender ? sender : "";
        }
    }

    // Appends the eight arguments of Notify, in the order the signature "susssasa{sv}i" fixes.
    // appendBasic() takes the address of a value, so for text it gets the address of a char
    // pointer.
    bool appendNotify(DBusMessage* message, const Request& request) {
        const char* name = appName.c_str();
        const char* icon = appIcon.c_str();
        const char* summary = request.summary.c_str();
        const char* body = request.body.c_str();
        // 0 asks for a new notification instead of replacing one, and -1 leaves the time it stays
        // to the server.
        uint32_t replaces = 0;
        int32_t expires = -1;
        DBusMessageIter args{}, actions{}, hints{};
        api->iterInitAppend(message, &args);
        bool ok = api->appendBasic(&args, kTypeString, &name) &&
                  api->appendBasic(&args, kTypeUint32, &replaces) &&
                  api->appendBasic(&args, kTypeString, &icon) &&
                  api->appendBasic(&args, kTypeString, &summary) &&
                  api->appendBasic(&args, kTypeString, &body) &&
                  api->openContainer(&args, kTypeArray, "s", &actions) &&
                  (!serverHasActions || appendActions(&actions)) &&
                  api->closeContainer(&args, &actions) &&
                  api->openContainer(&args, kTypeArray, "{sv}", &hints);
        // Stopping here can leave a container open; the half-built message is never sent, as
        // notify() drops it when this returns false.
        if (!ok) {
            return false;
        }
        // Must be one byte wide, since the value is read through its address as kTypeByte; 2 is
        // the critical level.
        uint8_t critical = 2;
        const char* entry = desktopEntry.c_str();
        ok = appendHint(&hints, "urgency", kTypeByte, "y", &critical) &&
             appendHint(&hints, "desktop-entry", kTypeString, "s", &entry) &&
             api->closeContainer(&args, &hints) && api->appendBasic(&args, kTypeInt32, &expires);
        return ok;
    }

    // The click on the notification (the default action) and an OK button: key, label.
    bool appendActions(DBusMessageIter* actions) {
        const char* texts[] = {kDefaultAction, "Show", kOkAction, "OK"};
        // A reference to the array's element, because the address of the char pointer is what
        // appendBasic() wants. The flat list is read in pairs: "default" with "Show", then "ok"
        // with "OK".
        for (const char*& text : texts) {
            if (!api->appendBasic(actions, kTypeString, &text)) {
                return false;
            }
        }
        return true;
    }

    // Appends one {sv} entry: the key, then the value wrapped in a variant. `type` and `signature`
    // have to name the same type, and `value` points to the value itself, for text to a char
    // pointer. The containers close from the inside out.
    bool appendHint(DBusMessageIter* hints, const char* key, int type, const char* signature,
                    const void* value) {
        DBusMessageIter entry{}, variant{};
        return api->openContainer(hints, kTypeDictEntry, nullptr, &entry) &&
               api->appendBasic(&entry, kTypeString, &key) &&
               api->openContainer(&entry, kTypeVariant, signature, &variant) &&
               api->appendBasic(&variant, type, value) && api->closeContainer(&entry, &variant) &&
               api->closeContainer(hints, &entry);
    }

    void close(uint32_t token) {
        auto it = serverIds.find(token);
        if (it == serverIds.end()) {
            return;
        }
        // Copied and erased before connect(), which clears the map when it has to open a new
        // connection and would leave the iterator dangling.
        uint32_t id = it->second;
        serverIds.erase(it);
        if (!connect()) {
            return;
        }
        MessageRef call{*api, api->newMethodCall(kService, kPath, kService, "CloseNotification")};
        DBusMessageIter args{};
        if (!call.message) {
            return;
        }
        api->iterInitAppend(call.message, &args);
        // Sent without waiting for a reply, so a withdrawal costs no call timeout; the flush
        // pushes it out now, as nothing else may be written to the bus for a long time.
        if (api->appendBasic(&args, kTypeUint32, &id) &&
            api->send(connection, call.message, nullptr)) {
            api->flush(connection);
        }
    }

    // Takes the messages the bus has queued: the server's ActionInvoked signals become
    // answers for the program's wait; NotificationClosed forgets a notification.
    void takeSignals() {
        // Call this without the lock: actionInvoked() takes it, and the mutex is not recursive.
        if (!connection) {
            return;
        }
        while (DBusMessage* raw = api->popMessage(connection)) {
            MessageRef message{*api, raw};
            const char* interface = api->interfaceOf(raw);
            const char* member = api->memberOf(raw);
            const char* sender = api->senderOf(raw);
            // Only signals from the server that answered the last Notify count, because ids are
            // numbered by each server for itself. Before the first answer the name is empty and
            // matches no sender.
            if (api->messageType(raw) != kMessageSignal || !interface || !member ||
                std::string(interface) != kService || !sender || server != sender) {
                continue;
            }
            std::string name = member;
            if (name == "ActionInvoked") {
                actionInvoked(raw);
            } else if (name == "NotificationClosed") {
                uint32_t id = 0;
                ErrorScope error(*api);
                if (api->getArgs(raw, error.get(), kTypeUint32, &id, kTypeInvalid)) {
                    // From here on a withdraw() of that token does nothing, and the server's id is
                    // free to be used for something else.
                    std::erase_if(serverIds, [&](const auto& kv) { return kv.second == id; });
                }
            }
        }
    }

    void actionInvoked(DBusMessage* signal) {
        uint32_t id = 0;
        const char* key = nullptr;
        ErrorScope error(*api);
        if (!api->getArgs(signal, error.get(), kTypeUint32, &id, kTypeString, &key, kTypeInvalid) ||
            !key) {
            return;
        }
        // The signal carries the server's id, so the map is searched by value to get back to the
        // token. Signals about other programs' notifications find no entry and are dropped.
        auto it = std::find_if(serverIds.begin(), serverIds.end(),
                               [&](const auto& kv) { return kv.second == id; });
        std::string action = key;
        if (it == serverIds.end() || (action != kDefaultAction && action != kOkAction)) {
            return;
        }
        // The answer is queued before the event is written, so a dispatch() woken by the event
        // finds it.
        std::lock_guard guard(lock);
        answers.push_back({it->first, action == kOkAction ? NotificationAnswer::Ok
                                                          : NotificationAnswer::Activate});
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(answerEvent.get(), &one, sizeof one);
    }
};

DesktopNotifier::DesktopNotifier(std::string appName, std::string appIcon, std::string desktopEntry)
    : shared_(std::make_shared<Shared>()) {
    shared_->appName = std::move(appName);
    shared_->appIcon = std::move(appIcon);
    shared_->desktopEntry = std::move(desktopEntry);
}

// Offers the answer event once the thread runs; before the first show() no answer can come, so
// nothing is added.
void DesktopNotifier::prepare(std::vector<pollfd>& fds, int64_t&) {
    if (shared_->started && shared_->answerEvent.valid()) {
        fds.push_back({shared_->answerEvent.get(), POLLIN, 0});
    }
}

bool DesktopNotifier::dispatch(const pollfd* fds, size_t count) {
    // The count is 0 when prepare() added nothing, so it is tested before the first entry is read.
    if (count == 0 || !(fds[0].revents & POLLIN)) {
        return false;
    }
    uint64_t value = 0;
    // The event is cleared before the answers are taken. An answer that comes in between costs one
    // empty wake; in the reverse order its event could be cleared while it stayed in the queue
    // unseen.
    [[maybe_unused]] ssize_t n = read(shared_->answerEvent.get(), &value, sizeof value);
    std::deque<Shared::Answer> answers;
    {
        std::lock_guard guard(shared_->lock);
        // Taken out in one swap so the answers are acted on without the lock; code reached from
        // there can then call show() or withdraw().
        answers.swap(shared_->answers);
    }
    bool acted = false;
    for (const Shared::Answer& a : answers) {
        // The call stands before the || so that every answer is acted on, even after one has
        // returned true.
        acted = AnswerBoxNotification(a.token, a.answer) || acted;
    }
    return acted;
}

DesktopNotifier::~DesktopNotifier() {
    std::unique_lock guard(shared_->lock);
    shared_->stopping = true;
    shared_->wakeThread();
    if (!shared_->started) {
        return;
    }
    // A withdrawal made just before the end still goes out, unless the bus is slow.
    shared_->wake.wait_for(guard, std::chrono::milliseconds(300),
                           [&] { return shared_->queue.empty() && !shared_->busy; });
}

uint32_t DesktopNotifier::show(const std::string& summary, const std::string& body) {
    std::lock_guard guard(shared_->lock);
    // Skips 0 when the counter wraps: after 0xFFFFFFFF the first increment gives 0 and the second
    // gives 1.
    uint32_t token = ++shared_->lastToken ? shared_->lastToken : ++shared_->lastToken;
    shared_->queue.push_back({token, true, summary, body});
    if (!shared_->started) {
        shared_->started = true;
        // Started while the lock is held, so run() gets going only after show() returns. The
        // lambda's copy of the pointer keeps Shared alive for the detached thread.
        std::thread([shared = shared_] { shared->run(); }).detach();
    }
    shared_->wakeThread();
    return token;
}

void DesktopNotifier::withdraw(uint32_t token) {
    std::lock_guard guard(shared_->lock);
    if (!shared_->started || token == 0) {
        return;
    }
    // Queued behind the show request of the same token, so the thread knows the server's id, if
    // there is one, by the time it closes it. A token that was never shown is ignored in close().
    shared_->queue.push_back({token, false, {}, {}});
    shared_->wakeThread();
}

} // namespace vx::x11
