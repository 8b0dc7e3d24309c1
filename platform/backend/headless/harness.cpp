// The harness's program thread and virtual clock: starting and ending the program, and
// letting time pass.
#include "harness_impl.h"

#include "core/layer.h"

#include <cstdlib>
#include <ctime>

namespace vx::test {

Harness::Harness(HarnessOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    // Only a change is made: a fuzzer's own thread runs while each input starts a harness,
    // and the environment may change only while one thread runs.
    const char* zone = std::getenv("TZ");
    if (!zone || options.timeZone != zone) {
        setenv("TZ", options.timeZone.c_str(), 1);
    }
    tzset();
    tm local{};
    // struct tm counts years from 1900 and months from 0, so March 2024 goes in as 124 and 2.
    local.tm_year = options.year - 1900;
    local.tm_mon = options.month - 1;
    local.tm_mday = options.day;
    local.tm_hour = options.hour;
    local.tm_min = options.minute;
    local.tm_sec = options.second;
    // Lets mktime work out whether daylight saving applies on that date, which is why TZ is set
    // first.
    local.tm_isdst = -1;
    time_t start = mktime(&local);
    std::lock_guard guard(impl_->lock);
    impl_->backend = std::make_unique<HeadlessBackend>(impl_->lock, options.dpi,
                                                       options.screenWidth, options.screenHeight);
    impl_->backend->setPanelHeight(options.panelHeight);
    impl_->backend->virtualClock().epochBaseMs =
        static_cast<int64_t>(start) * 1000 + options.millisecond;
    StartLayer(*impl_->backend);
}

Harness::~Harness() {
    {
        // This lock is released before the join: the program thread holds it while it unwinds and
        // sets finished, so joining with it held could wait for ever.
        std::lock_guard guard(impl_->lock);
        if (impl_->started && !impl_->finished) {
            impl_->backend->kill();
        }
    }
    if (impl_->program.joinable()) {
        impl_->program.join();
    }
    std::lock_guard guard(impl_->lock);
    StopLayer();
}

void Harness::start(ProgramMain winMain) {
    run(
        [winMain] {
            static char empty[] = "";
            return winMain(HINSTANCE(ProgramInstance()), HINSTANCE(), empty, SW_SHOWNORMAL);
        },
        false);
}

void Harness::startWith(std::function<int()> body) {
    run(std::move(body), true);
}

// Runs the body on a new thread, with the harness lock taken before its first statement. Call once
// per harness: assigning over a joinable std::thread terminates the process. The thread keeps a
// plain Impl pointer, so it has to be joined before impl_ goes.
void Harness::run(std::function<int()> body, bool loopAfter) {
    impl_->started = true;
    Impl* impl = impl_.get();
    impl_->program = std::thread([impl, body, loopAfter] {
        std::unique_lock guard(impl->lock);
        try {
            impl->exitCode = body();
            if (loopAfter) {
                // The windows the body made live on in a message loop of their own.
                MSG msg;
                while (GetMessage(&msg, nullptr, 0, 0)) {
                    TranslateMessage(&msg);
                    DispatchMessage(&msg);
                }
                // WM_QUIT ends the loop and carries the code given to PostQuitMessage, which
                // replaces what the body returned.
                impl->exitCode = static_cast<int>(msg.wParam);
            }
        } catch (const ProgramKilled&) {
            // A killed program ends up here with -1; finished is still set below, as after a
            // normal return.
            impl->exitCode = -1;
        }
        impl->finished = true;
        impl->backend->markFinished();
    });
    impl_->settle();
}

void Harness::advance(int64_t ms) {
    impl_->advanceUs(ms * 1000);
}

// Goes forward to the next moment the local clock shows this time. At 10:00:00.500, asking for
// 10:00:00 finds today's already past, so tomorrow's is taken and 86399500 ms are advanced if the
// clocks do not change in between.
void Harness::advanceTo(int hour, int minute, int second) {
    int64_t target;
    int64_t nowEpoch;
    {
        std::lock_guard guard(impl_->lock);
        nowEpoch = impl_->backend->virtualClock().epochMs();
        time_t now = static_cast<time_t>(nowEpoch / 1000);
        tm local{};
        localtime_r(&now, &local);
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;
        time_t t = mktime(&local);
        if (static_cast<int64_t>(t) * 1000 <= nowEpoch) {
            // Filled again from now because mktime may have changed the fields. The mktime below
            // carries a day past the month's end, so 32 January becomes 1 February.
            localtime_r(&now, &local);
            local.tm_mday += 1;
            local.tm_hour = hour;
            local.tm_min = minute;
            local.tm_sec = second;
            local.tm_isdst = -1;
            t = mktime(&local);
        }
        target = static_cast<int64_t>(t) * 1000;
    }
    advance(target - nowEpoch);
}

void Harness::jumpWallClock(int64_t deltaMs) {
    std::lock_guard guard(impl_->lock);
    // Repeated jumps add up: 5000 and then -2000 leave the offset 3000 higher.
    impl_->backend->virtualClock().wallOffsetMs += deltaMs;
}

int64_t Harness::nowMs() const {
    std::lock_guard guard(impl_->lock);
    return impl_->backend->virtualClock().steadyMs();
}

void Harness::idle() {
    impl_->kick();
}

bool Harness::finished() const {
    std::lock_guard guard(impl_->lock);
    return impl_->finished;
}

int Harness::exitCode() const {
    std::lock_guard guard(impl_->lock);
    return impl_->exitCode;
}

} // namespace vx::test
