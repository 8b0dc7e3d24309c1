/*
 * Plays the desktop for the program thread and keeps that thread in step with the test. The
 * program blocks in waitEvents or sleepUntil; the test queues input or moves the clock, calls
 * wake, and waits until idle says the program has settled. Two counters carry this: wake raises
 * wakeGen_, and the program copies it to seenGen_ when it resumes. Window calls only change
 * records that tests read back. Nothing here takes the lock itself, so callers on both threads
 * must hold it.
 */
#include "headless_backend.h"

namespace vx::test {

HeadlessBackend::HeadlessBackend(std::recursive_mutex& lock, int dpi, int screenWidth,
                                 int screenHeight)
    : lock_(lock), dpi_(dpi), screenWidth_(screenWidth), screenHeight_(screenHeight) {}

// Called by the program thread with the lock held: lets the test thread run until it
// wakes the program again.
void HeadlessBackend::block() {
    changed_.notify_all();
    // The wait gives up one level of the recursive lock, so the program thread must hold it
    // exactly once or the test can never get in. Several wakes before it resumes count as one.
    changed_.wait(lock_, [&] { return killed_ || wakeGen_ != seenGen_; });
    seenGen_ = wakeGen_;
    if (killed_) {
        throw ProgramKilled{};
    }
}

// A negative deadline means none. It returns at once if an event is queued or the deadline has
// come, and otherwise after any wake, so the caller must check again what there is to do.
void HeadlessBackend::waitEvents(int64_t deadlineMs) {
    if (killed_) {
        throw ProgramKilled{};
    }
    if (!events_.empty() || (deadlineMs >= 0 && deadlineMs <= clock_.steadyMs())) {
        return;
    }
    // State and deadline are set before blocking because idle() reads both from the test thread.
    state_ = State::Waiting;
    deadlineMs_ = deadlineMs;
    block();
    state_ = State::Running;
}

bool HeadlessBackend::pollEvent(InputEvent& event) {
    if (events_.empty()) {
        return false;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

void HeadlessBackend::sleepUntil(int64_t targetMs) {
    // Input also wakes a sleeper, so it goes back to sleep until the clock reaches the target; the
    // events stay queued meanwhile. A target already reached does not block.
    while (clock_.steadyMs() < targetMs) {
        state_ = State::Sleeping;
        sleepTargetMs_ = targetMs;
        block();
    }
    state_ = State::Running;
}

void HeadlessBackend::wake() {
    ++wakeGen_;
    changed_.notify_all();
}

void HeadlessBackend::kill() {
    // Stays set, so a program that catches ProgramKilled and waits for events again is thrown out
    // again.
    killed_ = true;
    changed_.notify_all();
}

void HeadlessBackend::markFinished() {
    state_ = State::Finished;
    changed_.notify_all();
}

bool HeadlessBackend::idle(int64_t* nextMs) const {
    if (state_ == State::Finished) {
        *nextMs = -1;
        return true;
    }
    // The program has been woken but has not run yet; its state is still the old one and must not
    // pass for idle.
    if (wakeGen_ != seenGen_) {
        return false;
    }
    int64_t now = clock_.steadyMs();
    if (state_ == State::Waiting) {
        // Work is due although the thread is still blocked. *nextMs is left as it was, so callers
        // preset it.
        if (!events_.empty() || (deadlineMs_ >= 0 && deadlineMs_ <= now)) {
            return false;
        }
        *nextMs = deadlineMs_;
        return true;
    }
    if (state_ == State::Sleeping) {
        *nextMs = sleepTargetMs_;
        return sleepTargetMs_ > now;
    }
    return false;
}

uint32_t HeadlessBackend::createWindow(const WindowRequest& request) {
    uint32_t id = nextNative_++;
    natives_[id].request = request;
    natives_[id].alwaysOnTop = request.alwaysOnTop;
    return id;
}

void HeadlessBackend::destroyWindow(uint32_t native) {
    // Pointers got from native() for this window are invalid from here on.
    natives_.erase(native);
}

void HeadlessBackend::setTitle(uint32_t native, const std::string& title) {
    // An id without a record is ignored, here and in the calls below, so a late call for a
    // destroyed window does no harm.
    if (auto it = natives_.find(native); it != natives_.end()) {
        it->second.request.title = title;
    }
}

void HeadlessBackend::moveWindow(uint32_t native, int x, int y) {
    if (auto it = natives_.find(native); it != natives_.end()) {
        it->second.request.x = x;
        it->second.request.y = y;
    }
}

void HeadlessBackend::resizeWindow(uint32_t native, int width, int height) {
    if (auto it = natives_.find(native); it != natives_.end()) {
        it->second.request.width = width;
        it->second.request.height = height;
    }
}

void HeadlessBackend::showWindow(uint32_t native) {
    if (auto it = natives_.find(native); it != natives_.end()) {
        it->second.visible = true;
    }
}

void HeadlessBackend::hideWindow(uint32_t native) {
    if (auto it = natives_.find(native); it != natives_.end()) {
        it->second.visible = false;
    }
}

void HeadlessBackend::minimizeWindow(uint32_t native) {
    if (auto it = natives_.find(native); it != natives_.end()) {
        it->second.minimized = true;
    }
}

void HeadlessBackend::setIcon(uint32_t native, int width, int height, const uint32_t* argb) {
    if (auto it = natives_.find(native); it != natives_.end()) {
        // Only whether there is an icon is kept, not its pixels; a null image or an empty size
        // counts as taking it away.
        it->second.hasIcon = argb && width > 0 && height > 0;
    }
}

// The user's side of minimising and restoring. Unlike restoreWindow it neither counts a restore
// nor makes the window visible.
void HeadlessBackend::desktopMinimized(uint32_t native, bool minimized) {
    if (auto it = natives_.find(native); it != natives_.end()) {
        it->second.minimized = minimized;
    }
}

void HeadlessBackend::restoreWindow(uint32_t native) {
    if (auto it = natives_.find(native); it != natives_.end()) {
        ++it->second.restores;
        it->second.minimized = false;
        it->second.visible = true;
    }
}

void HeadlessBackend::flashWindow(uint32_t native, bool on) {
    if (auto it = natives_.find(native); it != natives_.end()) {
        it->second.flashing = on;
    }
}

void HeadlessBackend::setAlwaysOnTop(uint32_t native, bool on) {
    if (auto it = natives_.find(native); it != natives_.end()) {
        it->second.alwaysOnTop = on;
    }
}

// Counts the call and ignores the area; tests read pixels from the window's surface instead.
void HeadlessBackend::present(uint32_t native, const gdi::Surface&, int, int, int, int) {
    if (auto it = natives_.find(native); it != natives_.end()) {
        it->second.presents++;
    }
}

const NativeRecord* HeadlessBackend::native(uint32_t id) const {
    auto it = natives_.find(id);
    return it == natives_.end() ? nullptr : &it->second;
}

} // namespace vx::test
