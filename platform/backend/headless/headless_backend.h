// The headless backend: no display, a virtual clock, scripted input, recorded windows.
// It behaves like the real backend towards the layer: the program thread blocks in
// waitEvents and sleepUntil until the test thread gives it input or lets time pass.
#pragma once

#include "core/backend.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vx::test {

// Thrown on the program thread to unwind it when a test ends while it still runs.
struct ProgramKilled {};

class VirtualClock : public Clock {
  public:
    int64_t epochMs() const override { return epochBaseMs + wallOffsetMs + steadyUs_ / 1000; }
    int64_t steadyUs() const override { return steadyUs_; }
    int64_t epochBaseMs = 0;
    int64_t wallOffsetMs = 0;
    int64_t steadyUs_ = 0;
};

struct NativeRecord {
    WindowRequest request;
    bool visible = false;
    bool minimized = false;
    bool flashing = false;
    bool alwaysOnTop = false;
    bool hasIcon = false; // an icon was set
    int restores = 0;     // restoreWindow calls
    int presents = 0;
};

class HeadlessBackend : public Backend {
  public:
    enum class State { Running, Waiting, Sleeping, Finished };

    HeadlessBackend(std::recursive_mutex& lock, int dpi, int screenWidth, int screenHeight);

    Clock& clock() override { return clock_; }
    int dpi() const override { return dpi_; }
    int screenWidth() const override { return screenWidth_; }
    int screenHeight() const override { return screenHeight_; }
    ScreenArea workArea() const override {
        return {0, panelHeight_, screenWidth_, screenHeight_ - panelHeight_};
    }
    void setPanelHeight(int height) { panelHeight_ = height; }
    void waitEvents(int64_t deadlineMs) override;
    bool pollEvent(InputEvent& event) override;
    void sleepUntil(int64_t targetMs) override;

    uint32_t createWindow(const WindowRequest& request) override;
    void destroyWindow(uint32_t native) override;
    void setTitle(uint32_t native, const std::string& title) override;
    void setIcon(uint32_t native, int width, int height, const uint32_t* argb) override;
    void moveWindow(uint32_t native, int x, int y) override;
    void resizeWindow(uint32_t native, int width, int height) override;
    void showWindow(uint32_t native) override;
    void hideWindow(uint32_t native) override;
    void minimizeWindow(uint32_t native) override;
    void restoreWindow(uint32_t native) override;
    void flashWindow(uint32_t native, bool on) override;
    void setAlwaysOnTop(uint32_t native, bool on) override;
    void present(uint32_t native, const gdi::Surface&, int, int, int, int) override;
    void setClipboardText(const std::string& text) override { clipboard_ = text; }
    std::string clipboardText() override { return clipboard_; }
    void beep() override { ++beeps_; }
    uint32_t showNotification(const std::string& summary, const std::string& body) override {
        notifications_.push_back({summary, body, true});
        return static_cast<uint32_t>(notifications_.size());
    }
    void withdrawNotification(uint32_t token) override {
        if (token >= 1 && token <= notifications_.size()) {
            notifications_[token - 1].shown = false;
        }
    }
    // Every notification asked for, in order.
    struct Notification {
        std::string summary, body;
        bool shown = false; // not withdrawn
    };
    const std::vector<Notification>& notifications() const { return notifications_; }

    // Test side; call with the lock held.
    int beeps() const { return beeps_; }
    VirtualClock& virtualClock() { return clock_; }
    void push(const InputEvent& event) { events_.push_back(event); }
    // Lets the program thread run again.
    void wake();
    void kill();
    void markFinished();
    // Idle: waiting for input or time that has not come. `nextMs` is the time it waits
    // for (-1: none).
    bool idle(int64_t* nextMs) const;
    State state() const { return state_; }
    std::condition_variable_any& changed() { return changed_; }
    const NativeRecord* native(uint32_t id) const;
    // The desktop minimised or restored the window on its own.
    void desktopMinimized(uint32_t id, bool minimized);

  private:
    void block();

    std::recursive_mutex& lock_;
    std::condition_variable_any changed_;
    VirtualClock clock_;
    int dpi_;
    int screenWidth_, screenHeight_;
    int panelHeight_ = 0;
    std::deque<InputEvent> events_;
    State state_ = State::Running;
    int64_t deadlineMs_ = -1;
    int64_t sleepTargetMs_ = 0;
    uint64_t wakeGen_ = 0;
    uint64_t seenGen_ = 0;
    bool killed_ = false;
    uint32_t nextNative_ = 1;
    std::map<uint32_t, NativeRecord> natives_;
    std::string clipboard_;
    int beeps_ = 0;
    std::vector<Notification> notifications_;
};

} // namespace vx::test
