// The real clock: calendar time from CLOCK_REALTIME, steady time from CLOCK_MONOTONIC since
// the backend started.
#pragma once

#include "core/backend.h"

#include <ctime>

namespace vx::x11 {

class SystemClock : public Clock {
  public:
    SystemClock();
    int64_t epochMs() const override;
    int64_t steadyUs() const override;
    // The absolute CLOCK_MONOTONIC time of a steady millisecond.
    timespec monotonicAt(int64_t steadyMs) const;
    // Nanoseconds from now until a steady millisecond (negative when it has passed).
    int64_t nsUntil(int64_t steadyMs) const;

  private:
    int64_t startNs_;
};

} // namespace vx::x11
