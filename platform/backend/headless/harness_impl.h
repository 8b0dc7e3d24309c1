// The harness's state shared by its parts: the program thread, the backend it runs on,
// and the waits that keep the test and the program in step.
#pragma once

#include "harness.h"
#include "headless_backend.h"
#include "user/window.h"

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vx::test {

// How long the test waits, in real time, for the program to settle before it gives up.
constexpr auto kSettleLimit = std::chrono::seconds(30);

struct Harness::Impl {
    HarnessOptions options;
    std::recursive_mutex& lock = registry().programLock();
    std::unique_ptr<HeadlessBackend> backend;
    std::thread program;
    bool started = false;
    int exitCode = 0;
    bool finished = false;

    void settle() {
        std::unique_lock guard(lock);
        int64_t next;
        if (!backend->changed().wait_for(guard, kSettleLimit,
                                         [&] { return backend->idle(&next); })) {
            throw std::runtime_error("the program did not become idle within 30 s of real time");
        }
    }

    // Lets the program run on what the test just gave it, then waits until it settles.
    void kick() {
        {
            std::lock_guard guard(lock);
            backend->wake();
        }
        settle();
    }

    void deliver(const InputEvent& e) {
        {
            std::lock_guard guard(lock);
            backend->push(e);
            backend->wake();
        }
        settle();
    }

    void advanceUs(int64_t us) {
        settle();
        std::unique_lock guard(lock);
        int64_t target = backend->virtualClock().steadyUs_ + us;
        for (;;) {
            int64_t next = -1;
            backend->idle(&next);
            if (backend->state() != HeadlessBackend::State::Finished && next >= 0 &&
                next * 1000 <= target) {
                backend->virtualClock().steadyUs_ =
                    std::max(backend->virtualClock().steadyUs_, next * 1000);
                backend->wake();
                guard.unlock();
                settle();
                guard.lock();
                continue;
            }
            backend->virtualClock().steadyUs_ = target;
            break;
        }
    }

    bool mouseEvent(InputType type, HWND hwnd, int x, int y, int clicks, int wheel) {
        InputEvent e;
        {
            std::lock_guard guard(lock);
            POINT content;
            if (!ContentPointOf(hwnd, POINT{x, y}, &e.native, &content)) {
                throw std::runtime_error("mouse input to a window that does not exist");
            }
            e.type = type;
            e.x = content.x;
            e.y = content.y;
            e.clicks = clicks;
            e.wheel = wheel;
        }
        deliver(e);
        return true;
    }

    void keyEvent(InputType type, int vk, bool shift, bool ctrl, bool alt, uint32_t ch = 0,
                  uint32_t usLetter = 0) {
        InputEvent e;
        e.type = type;
        e.vk = vk;
        e.shift = shift;
        e.ctrl = ctrl;
        e.alt = alt;
        e.ch = ch;
        e.usLetter = usLetter;
        deliver(e);
    }
};

} // namespace vx::test
