// Memory blocks inside the layer: what other subsystems (the clipboard) need of them.
#pragma once

#include "win_types.h"

#include <cstdint>
#include <optional>
#include <span>

namespace vx::kernel {

// All GlobalSize bytes of a global block, or none when the handle is not a live block.
// The span stays valid until the block is freed.
std::optional<std::span<const uint8_t>> GlobalBlockBytes(HGLOBAL mem);

// Makes later allocations fail once the live global and local blocks together would hold
// more than `bytes` (for tests of out-of-memory paths); none lifts the limit. The limit
// is part of the layer's state and ends with it.
void SetMemoryLimit(std::optional<size_t> bytes);

} // namespace vx::kernel
