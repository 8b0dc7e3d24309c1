#include "core/registry.h"

namespace vx {

void Registry::reset() {
    // Objects first; their destructors must not rely on a service's state.
    handles.clear();
    auto old = std::move(services_);
    services_.clear();
    old.clear();
}

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace vx
