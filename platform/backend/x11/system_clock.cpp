/*
 * Turns the system clocks into the program's times; startNs_, read once at construction, is the
 * zero that steadyUs subtracts and monotonicAt and nsUntil add back, so these three must stay on
 * CLOCK_MONOTONIC.
 */
#include "backend/x11/system_clock.h"

namespace vx::x11 {
namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSec = 1000000000;

int64_t NowNs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * kNsPerSec + ts.tv_nsec;
}

} // namespace

SystemClock::SystemClock() : startNs_(NowNs(CLOCK_MONOTONIC)) {}

int64_t SystemClock::epochMs() const {
    return NowNs(CLOCK_REALTIME) / kNsPerMs;
}

int64_t SystemClock::steadyUs() const {
    return (NowNs(CLOCK_MONOTONIC) - startNs_) / 1000;
}

// With startNs_ at 5.7 s, steady 600 ms is 6.3 s: 6 seconds and 300000000 ns.
timespec SystemClock::monotonicAt(int64_t steadyMs) const {
    int64_t ns = startNs_ + steadyMs * kNsPerMs;
    return timespec{static_cast<time_t>(ns / kNsPerSec), static_cast<long>(ns % kNsPerSec)};
}

int64_t SystemClock::nsUntil(int64_t steadyMs) const {
    return startNs_ + steadyMs * kNsPerMs - NowNs(CLOCK_MONOTONIC);
}

} // namespace vx::x11
