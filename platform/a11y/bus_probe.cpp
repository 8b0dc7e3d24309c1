// Whether an accessibility bus runs and wants the program, asked without starting one:
// the session bus is asked whether org.a11y.Bus has an owner (which never activates it),
// and only then that owner whether it is enabled. libdbus is loaded only where a session
// bus runs, for the question.
#include "a11y/bus_probe.h"

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>

namespace vx::a11y {
namespace {

// libdbus's C interface, the part used here. Its structures that live on the caller's
// stack are given room enough and treated as opaque.
struct DBusConnection;
struct DBusMessage;
struct alignas(16) DBusError {
    unsigned char opaque[64];
};
struct alignas(16) DBusMessageIter {
    unsigned char opaque[128];
};
using dbus_bool_t = uint32_t;
constexpr int kTypeInvalid = 0;
constexpr int kTypeString = 's';
constexpr int kTypeBoolean = 'b';
constexpr int kTypeVariant = 'v';
// The questions go to a local daemon; one that does not answer in this time is taken as no.
constexpr int kCallTimeoutMs = 500;

struct DBusApi {
    void (*errorInit)(DBusError*) = nullptr;
    void (*errorFree)(DBusError*) = nullptr;
    DBusConnection* (*openPrivate)(const char*, DBusError*) = nullptr;
    dbus_bool_t (*busRegister)(DBusConnection*, DBusError*) = nullptr;
    void (*setExitOnDisconnect)(DBusConnection*, dbus_bool_t) = nullptr;
    void (*close)(DBusConnection*) = nullptr;
    void (*connectionUnref)(DBusConnection*) = nullptr;
    DBusMessage* (*newMethodCall)(const char*, const char*, const char*, const char*) = nullptr;
    void (*setAutoStart)(DBusMessage*, dbus_bool_t) = nullptr;
    void (*messageUnref)(DBusMessage*) = nullptr;
    dbus_bool_t (*appendArgs)(DBusMessage*, int, ...) = nullptr;
    DBusMessage* (*sendWithReplyAndBlock)(DBusConnection*, DBusMessage*, int, DBusError*) = nullptr;
    dbus_bool_t (*iterInit)(DBusMessage*, DBusMessageIter*) = nullptr;
    int (*iterArgType)(DBusMessageIter*) = nullptr;
    void (*iterRecurse)(DBusMessageIter*, DBusMessageIter*) = nullptr;
    void (*iterGetBasic)(DBusMessageIter*, void*) = nullptr;
};

template <class F> bool Bind(void* handle, const char* name, F* slot) {
    *slot = reinterpret_cast<F>(dlsym(handle, name));
    return *slot != nullptr;
}

bool BindAll(void* h, DBusApi& api) {
    return Bind(h, "dbus_error_init", &api.errorInit) &&
           Bind(h, "dbus_error_free", &api.errorFree) &&
           Bind(h, "dbus_connection_open_private", &api.openPrivate) &&
           Bind(h, "dbus_bus_register", &api.busRegister) &&
           Bind(h, "dbus_connection_set_exit_on_disconnect", &api.setExitOnDisconnect) &&
           Bind(h, "dbus_connection_close", &api.close) &&
           Bind(h, "dbus_connection_unref", &api.connectionUnref) &&
           Bind(h, "dbus_message_new_method_call", &api.newMethodCall) &&
           Bind(h, "dbus_message_set_auto_start", &api.setAutoStart) &&
           Bind(h, "dbus_message_unref", &api.messageUnref) &&
           Bind(h, "dbus_message_append_args", &api.appendArgs) &&
           Bind(h, "dbus_connection_send_with_reply_and_block", &api.sendWithReplyAndBlock) &&
           Bind(h, "dbus_message_iter_init", &api.iterInit) &&
           Bind(h, "dbus_message_iter_get_arg_type", &api.iterArgType) &&
           Bind(h, "dbus_message_iter_recurse", &api.iterRecurse) &&
           Bind(h, "dbus_message_iter_get_basic", &api.iterGetBasic);
}

// A boolean answer, bare or in a variant (a property); false for any other answer.
bool BooleanReply(const DBusApi& api, DBusMessage* reply) {
    DBusMessageIter iter;
    if (!api.iterInit(reply, &iter)) {
        return false;
    }
    DBusMessageIter inner;
    DBusMessageIter* at = &iter;
    if (api.iterArgType(&iter) == kTypeVariant) {
        api.iterRecurse(&iter, &inner);
        at = &inner;
    }
    if (api.iterArgType(at) != kTypeBoolean) {
        return false;
    }
    dbus_bool_t value = 0;
    api.iterGetBasic(at, &value);
    return value != 0;
}

class Session {
  public:
    Session(const DBusApi& api, const std::string& address) : api_(api) {
        DBusError error;
        api_.errorInit(&error);
        connection_ = api_.openPrivate(address.c_str(), &error);
        if (connection_) {
            api_.setExitOnDisconnect(connection_, 0);
            if (!api_.busRegister(connection_, &error)) {
                api_.close(connection_);
                api_.connectionUnref(connection_);
                connection_ = nullptr;
            }
        }
        api_.errorFree(&error);
    }
    ~Session() {
        if (connection_) {
            api_.close(connection_);
            api_.connectionUnref(connection_);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    explicit operator bool() const { return connection_ != nullptr; }

    // Calls a method with string arguments and reads a boolean answer. Nothing is started
    // for the call.
    bool askBoolean(const char* destination, const char* path, const char* interface,
                    const char* method, const char* arg1, const char* arg2 = nullptr) {
        DBusMessage* call = api_.newMethodCall(destination, path, interface, method);
        if (!call) {
            return false;
        }
        api_.setAutoStart(call, 0);
        bool appended =
            arg2 ? api_.appendArgs(call, kTypeString, &arg1, kTypeString, &arg2, kTypeInvalid)
                 : api_.appendArgs(call, kTypeString, &arg1, kTypeInvalid);
        bool answer = false;
        if (appended) {
            DBusError error;
            api_.errorInit(&error);
            DBusMessage* reply =
                api_.sendWithReplyAndBlock(connection_, call, kCallTimeoutMs, &error);
            if (reply) {
                answer = BooleanReply(api_, reply);
                api_.messageUnref(reply);
            }
            api_.errorFree(&error);
        }
        api_.messageUnref(call);
        return answer;
    }

  private:
    const DBusApi& api_;
    DBusConnection* connection_ = nullptr;
};

bool IsSocket(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

std::string SessionBusAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) {
        return address;
    }
    // The per-user bus of systemd's session, where libdbus would look too. Nothing else:
    // libdbus's own last resort starts a bus.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && IsSocket(std::string(runtime) + "/bus")) {
        return std::string("unix:path=") + runtime + "/bus";
    }
    return {};
}

Probe ProbeAccessibilityBus() {
    const char* off = std::getenv("NO_AT_BRIDGE");
    if (off && std::string(off) == "1") {
        return Probe::Off;
    }
    const char* named = std::getenv("AT_SPI_BUS_ADDRESS");
    if (named && *named) {
        return Probe::On;
    }
    std::string session = SessionBusAddress();
    if (session.empty()) {
        return Probe::Off;
    }
    void* h = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        return Probe::Off;
    }
    Probe result = Probe::Off;
    DBusApi api;
    if (BindAll(h, api)) {
        Session bus(api, session);
        if (bus && bus.askBoolean("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameHasOwner", "org.a11y.Bus")) {
            result = Probe::BusIdle;
            const char* props = "org.freedesktop.DBus.Properties";
            if (bus.askBoolean("org.a11y.Bus", "/org/a11y/bus", props, "Get", "org.a11y.Status",
                               "IsEnabled") ||
                bus.askBoolean("org.a11y.Bus", "/org/a11y/bus", props, "Get", "org.a11y.Status",
                               "ScreenReaderEnabled")) {
                result = Probe::On;
            }
        }
    }
    // libdbus stays loaded: it may keep its own hooks (thread locks, atexit) once used.
    return result;
}

} // namespace vx::a11y
