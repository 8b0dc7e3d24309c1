// The handle table: a stale handle stays dead for a while, and the table holds what is
// live plus the reuse window, however many handles come and go.
#include "core/handles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using vx::HandleTable;
using vx::Kind;

uint16_t AddOne(HandleTable& table, Kind kind = Kind::Pen) {
    return table.add(kind, std::make_unique<vx::Object>());
}

TEST(HandleTable, ChurnKeepsTheTableToTheLiveHandlesAndTheWindow) {
    HandleTable table;
    std::vector<uint16_t> live;
    for (int i = 0; i < 5; ++i) {
        live.push_back(AddOne(table, Kind::Window));
    }
    // A running stopwatch makes and frees a few handles at every paint.
    for (int i = 0; i < 300000; ++i) {
        uint16_t dc = AddOne(table, Kind::Dc);
        uint16_t font = AddOne(table, Kind::Font);
        ASSERT_NE(dc, 0);
        ASSERT_NE(font, 0);
        ASSERT_TRUE(table.remove(font, Kind::Font));
        ASSERT_TRUE(table.remove(dc, Kind::Dc));
    }
    EXPECT_EQ(table.liveCount(), live.size());
    EXPECT_LE(table.slotCount(), live.size() + 2 + HandleTable::kReuseDistance);
    for (uint16_t h : live) {
        EXPECT_NE(table.find(h, Kind::Window), nullptr);
    }
}

TEST(HandleTable, AFreedHandleIsNotReusedWithinTheWindow) {
    HandleTable table;
    // Past the first growth: the table now reuses handles.
    for (size_t i = 0; i < 3 * HandleTable::kReuseDistance; ++i) {
        table.remove(AddOne(table), Kind::Pen);
    }
    uint16_t stale = AddOne(table);
    ASSERT_TRUE(table.remove(stale, Kind::Pen));
    for (size_t i = 0; i + 1 < HandleTable::kReuseDistance; ++i) {
        uint16_t h = AddOne(table, Kind::Brush);
        ASSERT_NE(h, stale) << "after " << i << " others";
        EXPECT_EQ(table.find(stale, Kind::Pen), nullptr);
        EXPECT_EQ(table.find(stale, Kind::Brush), nullptr);
        table.remove(h, Kind::Brush);
    }
    EXPECT_FALSE(table.remove(stale, Kind::Pen));
}

TEST(HandleTable, AFullTableRefusesAndTakesAgainOnceOneIsFreed) {
    HandleTable table;
    std::vector<uint16_t> all;
    for (uint32_t i = 0; i < HandleTable::kCapacity; ++i) {
        all.push_back(AddOne(table));
        ASSERT_NE(all.back(), 0);
    }
    EXPECT_EQ(AddOne(table), 0);
    ASSERT_TRUE(table.remove(all[100], Kind::Pen));
    EXPECT_EQ(AddOne(table, Kind::Brush), all[100]);
    EXPECT_EQ(AddOne(table), 0);
}

} // namespace
