// The handle table: every USER, GDI and KERNEL object lives behind a 16-bit handle.
// A handle is checked on every use: a freed or foreign handle finds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vx {

enum class Kind : uint8_t {
    Free,
    Window,
    Menu,
    Dc,
    Font,
    Pen,
    Brush,
    Bitmap,
    Region,
    Icon,
    Cursor,
    Accel,
    Global,
    Local,
    Instance,
    Resource,
};

// Base of every object kept in the table.
struct Object {
    virtual ~Object() = default;
};

// A freed handle waits in a queue until kReuseDistance other handles have been freed after
// it, so a stale handle finds nothing for that long; the table grows only while fewer
// handles wait, so it holds what is live plus that window, not every handle ever made.
class HandleTable {
  public:
    static constexpr uint32_t kCapacity = 0xFFFF; // handles 1 .. 65535
    static constexpr size_t kReuseDistance = 512;

    // Stores an object and returns its handle, or 0 when the table is full.
    uint16_t add(Kind kind, std::unique_ptr<Object> object);
    // The object behind a handle of that kind, or null.
    Object* find(uint16_t handle, Kind kind) const;
    template <class T> T* get(uint16_t handle, Kind kind) const {
        return static_cast<T*>(find(handle, kind));
    }
    Kind kindOf(uint16_t handle) const;
    // Frees a handle of that kind; false when it is not one.
    bool remove(uint16_t handle, Kind kind);
    // Takes the object out without destroying it (for deferred destruction).
    std::unique_ptr<Object> release(uint16_t handle, Kind kind);
    size_t liveCount() const { return live_; }
    // The slots the table holds, live or waiting for reuse.
    size_t slotCount() const { return slots_.size() - 1; }
    void clear();

  private:
    struct Slot {
        Kind kind = Kind::Free;
        std::unique_ptr<Object> object;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(1); // slot 0 is the null handle
    // Freed handles, oldest first from freeHead_.
    std::vector<uint16_t> freeQueue_;
    size_t freeHead_ = 0;
    size_t live_ = 0;
};

} // namespace vx
