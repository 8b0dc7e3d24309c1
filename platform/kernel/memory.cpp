// Global and local memory: blocks behind handles of the handle table, with lock counts.
#include "kernel/memory.h"

#include "core/registry.h"
#include "windows.h"

#include <cstring>
#include <memory>
#include <new>

namespace vx::kernel {

namespace {

// Largest single block, as in 386 enhanced mode (16 MB less 64 KB).
constexpr DWORD kMaxGlobalBlock = 0xFF0000;

// Bytes held by live blocks. Shared with the blocks, since a block may outlive the
// layer's state when everything is torn down.
using ByteCount = std::shared_ptr<size_t>;

struct MemoryBlock : Object {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    unsigned locks = 0;
    ByteCount live;
    ~MemoryBlock() override {
        if (live) {
            *live -= std::min(*live, size);
        }
    }
};

struct MemoryState : Service {
    ByteCount liveBytes = std::make_shared<size_t>(0);
    std::optional<size_t> limit;
};

MemoryState& Memory() {
    return vx::service<MemoryState>();
}

uint16_t AllocateBlock(Kind kind, UINT flags, size_t size) {
    MemoryState& state = Memory();
    if (state.limit && *state.liveBytes + size > *state.limit) {
        return 0;
    }
    auto block = std::unique_ptr<MemoryBlock>(new (std::nothrow) MemoryBlock);
    if (!block) {
        return 0;
    }
    if (size) {
        block->bytes.reset(new (std::nothrow) uint8_t[size]);
        if (!block->bytes) {
            return 0;
        }
        if (flags & GMEM_ZEROINIT) {
            std::memset(block->bytes.get(), 0, size);
        }
    }
    block->size = size;
    block->live = state.liveBytes;
    *state.liveBytes += size; // the block gives it back when it goes, added or not
    try {
        uint16_t handle = vx::handles().add(kind, std::move(block));
        return handle;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

MemoryBlock* FindBlock(uint16_t handle, Kind kind) {
    return vx::handles().get<MemoryBlock>(handle, kind);
}

void* LockBlock(uint16_t handle, Kind kind) {
    MemoryBlock* block = FindBlock(handle, kind);
    if (!block || !block->size) {
        return nullptr;
    }
    ++block->locks;
    return block->bytes.get();
}

// TRUE while the block stays locked after this unlock, as Windows reports it.
BOOL UnlockBlock(uint16_t handle, Kind kind) {
    MemoryBlock* block = FindBlock(handle, kind);
    if (!block || block->locks == 0) {
        return FALSE;
    }
    --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

size_t BlockSize(uint16_t handle, Kind kind) {
    MemoryBlock* block = FindBlock(handle, kind);
    return block ? block->size : 0;
}

} // namespace

std::optional<std::span<const uint8_t>> GlobalBlockBytes(HGLOBAL mem) {
    MemoryBlock* block = FindBlock(mem.value, Kind::Global);
    if (!block) {
        return std::nullopt;
    }
    return std::span<const uint8_t>(block->bytes.get(), block->size);
}

void SetMemoryLimit(std::optional<size_t> bytes) {
    Memory().limit = bytes;
}

} // namespace vx::kernel

using vx::Kind;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (bytes > vx::kernel::kMaxGlobalBlock) {
        return nullptr;
    }
    return HGLOBAL(vx::kernel::AllocateBlock(Kind::Global, flags, bytes));
}

void* GlobalLock(HGLOBAL mem) {
    return vx::kernel::LockBlock(mem.value, Kind::Global);
}

BOOL GlobalUnlock(HGLOBAL mem) {
    return vx::kernel::UnlockBlock(mem.value, Kind::Global);
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    return vx::handles().remove(mem.value, Kind::Global) ? nullptr : mem;
}

DWORD GlobalSize(HGLOBAL mem) {
    return static_cast<DWORD>(vx::kernel::BlockSize(mem.value, Kind::Global));
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    return HLOCAL(vx::kernel::AllocateBlock(Kind::Local, flags, bytes));
}

void* LocalLock(HLOCAL mem) {
    return vx::kernel::LockBlock(mem.value, Kind::Local);
}

BOOL LocalUnlock(HLOCAL mem) {
    return vx::kernel::UnlockBlock(mem.value, Kind::Local);
}

HLOCAL LocalFree(HLOCAL mem) {
    return vx::handles().remove(mem.value, Kind::Local) ? nullptr : mem;
}

UINT LocalSize(HLOCAL mem) {
    return static_cast<UINT>(vx::kernel::BlockSize(mem.value, Kind::Local));
}
