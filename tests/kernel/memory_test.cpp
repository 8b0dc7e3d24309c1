/*
 * Checks the global and local memory calls: lock counts, the refusal of handles that are stale,
 * null or of the other kind, and the shared limit on allocated bytes.
 */
#include "kernel/memory.h"
#include "kernel_fixture.h"
#include "windows.h"

#include <cstring>

namespace {

using MemoryTest = KernelTest;

TEST_F(MemoryTest, GlobalBlockLifecycle) {
    // GHND asks for a moveable block filled with zeroes, which the count below relies on.
    HGLOBAL mem = GlobalAlloc(GHND, 100);
    ASSERT_TRUE(mem);
    EXPECT_EQ(GlobalSize(mem), 100u);
    auto* bytes = static_cast<char*>(GlobalLock(mem));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::count(bytes, bytes + 100, 0), 100);
    std::strcpy(bytes, "hello");
    // The lock count: the second lock yields the same bytes; unlock reports "still locked".
    EXPECT_EQ(GlobalLock(mem), bytes);
    // Two locks make the count 2. The first unlock leaves 1 and returns TRUE, the second leaves 0
    // and returns FALSE, and a third must not take it below 0.
    EXPECT_TRUE(GlobalUnlock(mem));
    EXPECT_FALSE(GlobalUnlock(mem));
    EXPECT_FALSE(GlobalUnlock(mem)); // not locked any more

    // The view works on a block that is no longer locked.
    auto view = vx::kernel::GlobalBlockBytes(mem);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->size(), 100u);
    EXPECT_STREQ(reinterpret_cast<const char*>(view->data()), "hello");

    EXPECT_EQ(GlobalFree(mem), nullptr);
}

TEST_F(MemoryTest, FreedForeignAndNullHandlesAreRefused) {
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, 16);
    HLOCAL local = LocalAlloc(LMEM_MOVEABLE, 16);
    ASSERT_TRUE(global && local);
    ASSERT_EQ(GlobalFree(global), nullptr);
    HGLOBAL fresh = GlobalAlloc(GMEM_MOVEABLE, 16); // must not revive the stale handle
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, global);

    for (HGLOBAL bad : {global, local, HGLOBAL()}) {
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_FALSE(GlobalUnlock(bad));
        EXPECT_EQ(GlobalSize(bad), 0u);
        // A failed free returns the handle it was given; a successful one returns null.
        EXPECT_EQ(GlobalFree(bad), bad);
        EXPECT_FALSE(vx::kernel::GlobalBlockBytes(bad));
    }
    EXPECT_EQ(LocalLock(fresh), nullptr); // a global handle is not a local one
    EXPECT_EQ(LocalFree(fresh), fresh);
    EXPECT_NE(LocalLock(local), nullptr);
    EXPECT_EQ(LocalSize(local), 16u);
    EXPECT_EQ(LocalFree(local), nullptr);
    EXPECT_EQ(LocalFree(local), local);
}

TEST_F(MemoryTest, AllocationFailureReturnsNull) {
    EXPECT_FALSE(GlobalAlloc(GMEM_MOVEABLE, 0xFFFFFFFF));
    vx::kernel::SetMemoryLimit(3000);
    HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 2400);
    ASSERT_TRUE(first);
    // Global and local blocks share the limit: 2400 + 2400 is over 3000, so this fails until the
    // first block is freed.
    EXPECT_FALSE(LocalAlloc(LMEM_MOVEABLE, 2400));
    GlobalFree(first);
    EXPECT_TRUE(LocalAlloc(LMEM_MOVEABLE, 2400)); // freed bytes count again
    vx::kernel::SetMemoryLimit(std::nullopt);
    EXPECT_TRUE(GlobalAlloc(GMEM_MOVEABLE, 1 << 20));
}

} // namespace
