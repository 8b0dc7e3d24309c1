#include "core/handles.h"

#include <cassert>

namespace vx {

uint16_t HandleTable::add(Kind kind, std::unique_ptr<Object> object) {
    assert(kind != Kind::Free && object);
    assert(freeHead_ <= freeQueue_.size());
    uint16_t handle = 0;
    size_t waiting = freeQueue_.size() - freeHead_;
    if (waiting < kReuseDistance && slots_.size() <= kCapacity) {
        handle = static_cast<uint16_t>(slots_.size());
        slots_.emplace_back();
    } else if (waiting > 0) {
        handle = freeQueue_[freeHead_++];
        // The queue's used front is dropped once it is half of it: linear overall, and
        // the queue stays within twice what waits.
        if (freeHead_ * 2 >= freeQueue_.size()) {
            freeQueue_.erase(freeQueue_.begin(), freeQueue_.begin() + freeHead_);
            freeHead_ = 0;
        }
    } else {
        return 0;
    }
    // A new slot, or one freed kReuseDistance frees ago: nothing may still live in it.
    assert(slots_[handle].kind == Kind::Free && !slots_[handle].object);
    slots_[handle].kind = kind;
    slots_[handle].object = std::move(object);
    ++live_;
    return handle;
}

Object* HandleTable::find(uint16_t handle, Kind kind) const {
    if (handle == 0 || handle >= slots_.size() || slots_[handle].kind != kind) {
        return nullptr;
    }
    return slots_[handle].object.get();
}

Kind HandleTable::kindOf(uint16_t handle) const {
    return handle < slots_.size() ? slots_[handle].kind : Kind::Free;
}

std::unique_ptr<Object> HandleTable::release(uint16_t handle, Kind kind) {
    if (!find(handle, kind)) {
        return nullptr;
    }
    assert(live_ > 0);
    Slot& slot = slots_[handle];
    slot.kind = Kind::Free;
    freeQueue_.push_back(handle);
    --live_;
    return std::move(slot.object);
}

bool HandleTable::remove(uint16_t handle, Kind kind) {
    if (!find(handle, kind)) {
        return false;
    }
    std::unique_ptr<Object> doomed = release(handle, kind);
    doomed.reset(); // the destructor may free further handles
    return true;
}

void HandleTable::clear() {
    std::vector<Slot> old;
    // The table is already empty when the objects die, so a destructor that frees further handles
    // finds nothing instead of reaching into slots being destroyed.
    old.swap(slots_);
    slots_.resize(1);
    freeQueue_.clear();
    freeHead_ = 0;
    live_ = 0;
    old.clear();
}

} // namespace vx
