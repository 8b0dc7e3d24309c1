// The one registry of the layer: the handle table, the backend, and each subsystem's state
// as a service created on first use. Nothing else of the layer is global.
#pragma once

#include "core/backend.h"
#include "core/handles.h"
#include "core/program.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vx {

// Base of a subsystem's state kept in the registry.
struct Service {
    virtual ~Service() = default;
};

class Registry {
  public:
    HandleTable handles;
    // Set once by the program; reset() keeps it.
    ProgramInfo program;

    Backend& backend() { return *backend_; }
    bool hasBackend() const { return backend_ != nullptr; }
    void setBackend(Backend* backend) { backend_ = backend; }

    // The state of a subsystem; created on first use, dropped by reset(). Each service
    // type has its own slot, so a lookup is an index, not a hash (the tick path uses it).
    template <class T> T& service() { return slotIn<T>(services_); }
    // The same for what the parts of the layer tell each other once for the life of the
    // process (registered at start-up): reset() keeps it.
    template <class T> T& lasting() { return slotIn<T>(lasting_); }

    // Program lock: the program thread holds it while it runs and releases it while it
    // waits, so that a test thread may look at the state in between.
    std::recursive_mutex& programLock() { return programLock_; }

    // Drops every object and every service (between tests). The backend stays.
    void reset();

  private:
    static size_t NextServiceSlot();
    template <class T> static T& slotIn(std::vector<std::unique_ptr<Service>>& table) {
        static const size_t slot = NextServiceSlot();
        if (slot < table.size() && table[slot]) {
            return static_cast<T&>(*table[slot]);
        }
        // A service may use other services while it is made, which can grow the table:
        // it goes into its slot only once it exists.
        auto created = std::make_unique<T>();
        if (slot >= table.size()) {
            table.resize(slot + 1);
        }
        table[slot] = std::move(created);
        return static_cast<T&>(*table[slot]);
    }

    Backend* backend_ = nullptr;
    std::vector<std::unique_ptr<Service>> services_;
    std::vector<std::unique_ptr<Service>> lasting_;
    std::recursive_mutex programLock_;
};

// The one registry of the process. Inline: nearly every call of the layer asks for it.
inline Registry& registry() {
    static Registry instance;
    return instance;
}
inline HandleTable& handles() {
    return registry().handles;
}
template <class T> T& service() {
    return registry().service<T>();
}

} // namespace vx
