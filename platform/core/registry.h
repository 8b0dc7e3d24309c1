// The one registry of the layer: the handle table, the backend, and each subsystem's state
// as a service created on first use. Nothing else of the layer is global.
#pragma once

#include "core/backend.h"
#include "core/handles.h"

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace vx {

// Base of a subsystem's state kept in the registry.
struct Service {
    virtual ~Service() = default;
};

class Registry {
  public:
    HandleTable handles;

    Backend& backend() { return *backend_; }
    bool hasBackend() const { return backend_ != nullptr; }
    void setBackend(Backend* backend) { backend_ = backend; }

    // The state of a subsystem; created on first use, dropped by reset().
    template <class T> T& service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) {
            it = services_.emplace(std::type_index(typeid(T)), std::make_unique<T>()).first;
        }
        return static_cast<T&>(*it->second);
    }

    // Program lock: the program thread holds it while it runs and releases it while it
    // waits, so that a test thread may look at the state in between.
    std::recursive_mutex& programLock() { return programLock_; }

    // Drops every object and every service (between tests). The backend stays.
    void reset();

  private:
    Backend* backend_ = nullptr;
    std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
    std::recursive_mutex programLock_;
};

Registry& registry();
inline HandleTable& handles() { return registry().handles; }
template <class T> T& service() { return registry().service<T>(); }

} // namespace vx
