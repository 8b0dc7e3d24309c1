#include "core/registry.h"

#include <atomic>

namespace vx {

void Registry::reset() {
    // Objects first; their destructors must not rely on a service's state.
    handles.clear();
    auto old = std::move(services_);
    services_.clear();
    old.clear();
}

size_t Registry::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

} // namespace vx
