// A backend with nothing but a clock that the test sets, for layer tests that need time.
#pragma once

#include "core/registry.h"

namespace soundtest {

// Both readings derive from `us`, so wall time and steady time move together, and only when
// something writes to it.
class FakeClock : public vx::Clock {
  public:
    // Whole milliseconds only: `us` = 1999 adds 1, so steps under 1000 us may not show here.
    int64_t epochMs() const override { return 1700000000000 + us / 1000; }
    int64_t steadyUs() const override { return us; }
    int64_t us = 0;
};

class FakeBackend : public vx::Backend {
  public:
    vx::Clock& clock() override { return clock_; }
    int dpi() const override { return 96; }
    int screenWidth() const override { return 1024; }
    int screenHeight() const override { return 768; }
    // Returns at once and leaves the clock alone, so waiting here makes no time pass.
    void waitEvents(int64_t) override {}
    bool pollEvent(vx::InputEvent&) override { return false; }
    // Jumps instead of blocking. The target is in milliseconds on the `steadyUs` scale, not epoch
    // time: with `us` at 3000, target 5 sets 5000, while target 2 changes nothing, so time never
    // runs backwards here.
    void sleepUntil(int64_t targetMs) override {
        if (targetMs * 1000 > clock_.us) {
            clock_.us = targetMs * 1000;
        }
    }
    uint32_t createWindow(const vx::WindowRequest&) override { return 0; }
    void destroyWindow(uint32_t) override {}
    void setTitle(uint32_t, const std::string&) override {}
    void setIcon(uint32_t, int, int, const uint32_t*) override {}
    void moveWindow(uint32_t, int, int) override {}
    void resizeWindow(uint32_t, int, int) override {}
    void showWindow(uint32_t) override {}
    void hideWindow(uint32_t) override {}
    void minimizeWindow(uint32_t) override {}
    void restoreWindow(uint32_t) override {}
    void flashWindow(uint32_t, bool) override {}
    void setAlwaysOnTop(uint32_t, bool) override {}
    void present(uint32_t, const vx::gdi::Surface&, int, int, int, int) override {}
    void setClipboardText(const std::string&) override {}
    std::string clipboardText() override { return {}; }
    void beep() override {}

    FakeClock clock_;
};

// Installs a fake backend for one test and leaves a clean registry behind.
class WithFakeBackend {
  public:
    WithFakeBackend() {
        vx::registry().reset();
        vx::registry().setBackend(&backend);
    }
    // The body runs before `backend` is destroyed, so the registry's pointer to it stays valid
    // through `reset()` and is cleared before it could dangle.
    ~WithFakeBackend() {
        vx::registry().reset();
        vx::registry().setBackend(nullptr);
    }
    void advanceUs(int64_t us) { backend.clock_.us += us; }
    FakeBackend backend;
};

} // namespace soundtest
