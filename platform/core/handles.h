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

class HandleTable {
  public:
    static constexpr uint32_t kCapacity = 0xFFFF; // handles 1 .. 65535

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
    void clear();

  private:
    struct Slot {
        Kind kind = Kind::Free;
        std::unique_ptr<Object> object;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(1); // slot 0 is the null handle
    // Freed handles are reused oldest first, so a stale handle stays dead for long.
    std::vector<uint16_t> freeQueue_;
    size_t freeHead_ = 0;
    size_t live_ = 0;
};

} // namespace vx
