#include "a11y/a11y.h"

#include "a11y/atk_library.h"
#include "a11y/bus_probe.h"
#include "a11y/tree.h"
#include "core/program.h"
#include "core/wait_sources.h"
#include "user/user_state.h"

#include <dlfcn.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vx::a11y {
namespace {

// What ATK asks of the toolkit: the root, the toolkit's name, and global listeners that
// atk-bridge hangs on the signals of every object of a type.
struct Util {
    AtkObject* root = nullptr;
    std::string toolkitName = "vx";
    struct Hook {
        guint signal;
        gulong id;
    };
    std::map<guint, Hook> hooks;
    guint nextId = 1;
};

Util& TheUtil() {
    static Util util;
    return util;
}

AtkObject* GetRoot() {
    return TheUtil().root;
}

const gchar* GetToolkitName() {
    return TheUtil().toolkitName.c_str();
}

const gchar* GetToolkitVersion() {
    return "1.0";
}

// The type of a name, made if it is one of ATK's that atk-bridge listens on (a type is
// known by name only once made), with its signals.
GType EnsuredType(const std::string& name) {
    static const GType atkTypes[] = {ATK_TYPE_OBJECT,    ATK_TYPE_WINDOW,       ATK_TYPE_TEXT,
                                     ATK_TYPE_COMPONENT, ATK_TYPE_SELECTION,    ATK_TYPE_VALUE,
                                     ATK_TYPE_DOCUMENT,  ATK_TYPE_HYPERTEXT,    ATK_TYPE_TABLE,
                                     ATK_TYPE_ACTION,    ATK_TYPE_EDITABLE_TEXT};
    static_cast<void>(atkTypes); // made once, on the first call
    GType type = g_type_from_name(name.c_str());
    if (!type) {
        return 0;
    }
    if (G_TYPE_IS_INTERFACE(type)) {
        g_type_default_interface_unref(g_type_default_interface_ref(type));
    } else if (G_TYPE_IS_CLASSED(type)) {
        g_type_class_unref(g_type_class_ref(type));
    }
    return type;
}

std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = s.find(by, start)) != std::string::npos; start = at + 1) {
        parts.push_back(s.substr(start, at - start));
    }
    parts.push_back(s.substr(start));
    return parts;
}

// "Toolkit:Type:signal[:detail]", or "window:signal" for the signals of AtkWindow.
guint AddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
    std::vector<std::string> parts = Split(eventType ? eventType : "", ':');
    std::string typeName, signal, detail;
    if (parts.size() == 2 && parts[0] == "window") {
        typeName = "AtkWindow";
        signal = parts[1];
    } else if (parts.size() >= 3) {
        typeName = parts[1];
        signal = parts[2];
        detail = parts.size() > 3 ? parts[3] : "";
    } else {
        return 0;
    }
    GType type = EnsuredType(typeName);
    guint signalId = type ? g_signal_lookup(signal.c_str(), type) : 0;
    if (!signalId) {
        return 0;
    }
    GQuark quark = detail.empty() ? 0 : g_quark_from_string(detail.c_str());
    gulong hook =
        g_signal_add_emission_hook(signalId, quark, listener, g_strdup(eventType), g_free);
    Util& util = TheUtil();
    guint id = util.nextId++;
    util.hooks[id] = {signalId, hook};
    return id;
}

void RemoveGlobalEventListener(guint id) {
    Util& util = TheUtil();
    auto it = util.hooks.find(id);
    if (it != util.hooks.end()) {
        g_signal_remove_emission_hook(it->second.signal, it->second.id);
        util.hooks.erase(it);
    }
}

// Key snooping: the desktop's keyboard reaches the screen reader by its own way.
guint AddKeyEventListener(AtkKeySnoopFunc, gpointer) {
    return 0;
}

void RemoveKeyEventListener(guint) {}

void InstallUtil(AtkObject* root) {
    TheUtil().root = root;
    TheUtil().toolkitName = "vx";
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = GetRoot;
    util->get_toolkit_name = GetToolkitName;
    util->get_toolkit_version = GetToolkitVersion;
    util->add_global_event_listener = AddGlobalEventListener;
    util->remove_global_event_listener = RemoveGlobalEventListener;
    util->add_key_event_listener = AddKeyEventListener;
    util->remove_key_event_listener = RemoveKeyEventListener;
}

using BridgeInit = int (*)(int*, char***);
using BridgeCleanup = void (*)();

} // namespace

struct Accessibility::Bridge final : WaitSource {
    enum class State {
        Unasked,  // before the program's first wait
        Off,      // no session bus, or the user turned it off
        Watching, // no accessibility bus wants the program yet: told when one does
        On,       // the bridge runs
    };

    ~Bridge() override {
        if (state == State::On) {
            cleanup();
            g_main_context_release(context);
        }
        tree.reset();
    }

    void prepare(std::vector<pollfd>& fds, int64_t& timeoutMs) override {
        if (state == State::Unasked) {
            begin();
        }
        if (state == State::Watching) {
            fds.push_back({watch->fd(), POLLIN, 0});
            return;
        }
        if (state != State::On) {
            return;
        }
        tree->sync();

        g_main_context_prepare(context, &priority);
        gint timeout = -1;
        gint count;
        while ((count = g_main_context_query(context, priority, &timeout, polls.data(),
                                             static_cast<gint>(polls.size()))) >
               static_cast<gint>(polls.size())) {
            polls.resize(static_cast<size_t>(count));
        }
        polled = static_cast<size_t>(count);
        for (size_t i = 0; i < polled; ++i) {
            fds.push_back({polls[i].fd, static_cast<short>(polls[i].events), 0});
        }
        if (timeout >= 0 && (timeoutMs < 0 || timeout < timeoutMs)) {
            timeoutMs = timeout;
        }
        prepared = true;
    }

    bool dispatch(const pollfd* fds, size_t count) override {
        if (state == State::Watching) {
            if (count == 1 && fds[0].revents) {
                watched();
            }
            return false;
        }
        if (!std::exchange(prepared, false)) {
            return false;
        }
        for (size_t i = 0; i < polled && i < count; ++i) {
            polls[i].revents = static_cast<gushort>(fds[i].revents);
        }
        if (!g_main_context_check(context, priority, polls.data(), static_cast<gint>(polled))) {
            return false;
        }
        g_main_context_dispatch(context);
        // A request may have changed a window or posted a click: the program looks.
        return true;
    }

    // At the first wait: the bus is asked for, and watched where it does not want us yet.
    void begin() {
        state = State::Off;
        if (TurnedOff()) {
            return;
        }
        if (NamedBus()) {
            state = start() ? State::On : State::Off;
            return;
        }
        watch = BusWatch::Open();
        if (!watch) {
            return;
        }
        state = State::Watching;
        if (watch->ask() == Probe::On) {
            enable();
        }
    }

    // The session bus told a change of the accessibility bus.
    void watched() {
        bool gone = false;
        bool changed = watch->changed(&gone);
        if (changed && watch->ask() == Probe::On) {
            enable();
        } else if (gone) {
            watch.reset();
            state = State::Off;
        }
    }

    void enable() {
        if (start()) {
            state = State::On;
            watch.reset();
        }
    }

    bool start() {
        if (!Atk().loaded) {
            return false;
        }
        void* library = dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            return false;
        }
        auto init = reinterpret_cast<BridgeInit>(dlsym(library, "atk_bridge_adaptor_init"));
        cleanup = reinterpret_cast<BridgeCleanup>(dlsym(library, "atk_bridge_adaptor_cleanup"));
        if (!init || !cleanup) {
            return false;
        }
        tree = std::make_unique<Tree>();
        InstallUtil(tree->root());
        context = g_main_context_default();
        if (!g_main_context_acquire(context)) {
            return false;
        }
        if (init(nullptr, nullptr) != 0) {
            g_main_context_release(context);
            return false;
        }
        polls.resize(8);
        return true;
    }

    State state = State::Unasked;
    std::unique_ptr<BusWatch> watch;
    std::unique_ptr<Tree> tree;
    BridgeCleanup cleanup = nullptr;
    GMainContext* context = nullptr;
    gint priority = 0;
    std::vector<GPollFD> polls;
    size_t polled = 0;
    bool prepared = false;
    std::unique_ptr<ScopedWaitSource> registration;
};

Accessibility::Accessibility() : bridge_(std::make_unique<Bridge>()) {
    TheUtil().toolkitName = "vx";
    bridge_->registration = std::make_unique<ScopedWaitSource>(bridge_.get());
}

Accessibility::~Accessibility() {
    bridge_->registration.reset();
}

} // namespace vx::a11y
