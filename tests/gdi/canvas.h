// A surface with a display DC on it, and ways to look at its pixels.
#pragma once

#include "core/registry.h"
#include "gdi/gdi_internal.h"

#include <gtest/gtest.h>

// New surfaces start out in this colour, so a pixel that still equals it shows no sign of drawing.
// White has the same value as a COLORREF and in the surface; red and blue do not.
constexpr uint32_t kWhite = 0xFFFFFF;

// 0x00RRGGBB as the surface stores it, from a COLORREF.
constexpr uint32_t Px(COLORREF c) {
    // RGB(255, 0, 0) is 0x0000FF as a COLORREF and comes out as 0xFF0000: red and blue trade
    // places.
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

struct Canvas {
    // Declared before dc because members are initialised in this order and dc is created from the
    // surface's address.
    vx::gdi::Surface surface;
    HDC dc;
    Canvas(int w, int h, int ox = 0, int oy = 0)
        : surface(w, h), dc(vx::gdi::CreateDisplayDC(&surface, ox, oy,
                                                     vx::gdi::Region(RECT{0, 0, w, h}), HWND())) {}
    Canvas(int w, int h, const vx::gdi::Region& clip, int ox = 0, int oy = 0)
        : surface(w, h), dc(vx::gdi::CreateDisplayDC(&surface, ox, oy, clip, HWND())) {}
    // The body runs before the members are destroyed, so the surface still exists while its DC is
    // released. A test that releases dc itself has to store a new one here.
    ~Canvas() { vx::gdi::ReleaseDisplayDC(dc); }
    uint32_t at(int x, int y) const { return surface.pixel(x, y); }
    // The bounding box of the pixels that are not `background` (empty when none).
    RECT ink(uint32_t background = kWhite) const {
        // The box starts inside out, so the first differing pixel sets all four sides: one pixel
        // at (3, 4) gives {3, 4, 4, 5}, with right and bottom exclusive.
        RECT box{surface.width(), surface.height(), 0, 0};
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                if (at(x, y) != background) {
                    box = {std::min<int>(box.left, x), std::min<int>(box.top, y),
                           std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1)};
                }
            }
        }
        return box.right > box.left ? box : RECT{};
    }
    int count(uint32_t color) const {
        int n = 0;
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                n += at(x, y) == color;
            }
        }
        return n;
    }
    void fill(COLORREF color) {
        HBRUSH b = CreateSolidBrush(color);
        // Filling goes through the DC, so its origin and clip apply; the wide range leaves room
        // for a shifted origin.
        RECT all{-1000, -1000, 1000, 1000};
        FillRect(dc, &all, b);
        DeleteObject(b);
    }
};

// Every test starts with a fresh layer state.
class GdiTest : public ::testing::Test {
  protected:
    void SetUp() override { vx::registry().reset(); }
    void TearDown() override { vx::registry().reset(); }
};

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
#define EXPECT_RECT(r, l, t, rr, b)                                                                \
    EXPECT_TRUE(SameRect(r, RECT{l, t, rr, b}))                                                    \
        << #r " is " << (r).left << "," << (r).top << "," << (r).right << "," << (r).bottom
