// The clock functions: every time read of the program goes through the backend's clock,
// real in the program and virtual under the test harness.
#include "core/registry.h"
#include "user/user_state.h"
#include "windows.h"

#include <cerrno>
#include <ctime>

namespace {

vx::Clock* ClockOrNull() {
    auto& reg = vx::registry();
    return reg.hasBackend() ? &reg.backend().clock() : nullptr;
}

int64_t EpochMs() {
    if (vx::Clock* c = ClockOrNull()) {
        return c->epochMs();
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The local time of the last calendar second asked for: a ticking program asks for the
// same second ten times. Kept for the zone it was computed in.
struct LastLocalTime : vx::Service {
    bool valid = false;
    time_t t = 0;
    const char* zone[2] = {nullptr, nullptr};
    long offset = 0;
    tm local{};
};

const tm& LocalTime(time_t t) {
    auto& last = vx::service<LastLocalTime>();
    if (!last.valid || last.t != t || last.zone[0] != tzname[0] || last.zone[1] != tzname[1] ||
        last.offset != timezone) {
        localtime_r(&t, &last.local);
        last.valid = true;
        last.t = t;
        last.zone[0] = tzname[0];
        last.zone[1] = tzname[1];
        last.offset = timezone;
    }
    return last.local;
}

void Split(time_t t, TIMEOFDAY* tod, CALENDARDATE* date) {
    const tm& local = LocalTime(t);
    if (tod) {
        tod->hour = local.tm_hour;
        tod->minute = local.tm_min;
        tod->second = local.tm_sec;
        tod->millisecond = 0;
    }
    if (date) {
        date->year = local.tm_year + 1900;
        date->month = local.tm_mon + 1;
        date->day = local.tm_mday;
        date->dayOfWeek = local.tm_wday;
    }
}

} // namespace

LONG GetCalendarTime() {
    return static_cast<LONG>(FloorDiv(EpochMs(), 1000));
}

void GetLocalTimeOf(LONG calendarTime, TIMEOFDAY* tod) {
    Split(static_cast<time_t>(calendarTime), tod, nullptr);
}

void GetLocalDateOf(LONG calendarTime, CALENDARDATE* date) {
    Split(static_cast<time_t>(calendarTime), nullptr, date);
}

void GetLocalTimeOfDay(TIMEOFDAY* tod) {
    int64_t ms = EpochMs();
    Split(static_cast<time_t>(FloorDiv(ms, 1000)), tod, nullptr);
    if (tod) {
        tod->millisecond = static_cast<int>(ms - FloorDiv(ms, 1000) * 1000);
    }
}

void GetLocalDate(CALENDARDATE* date) {
    Split(static_cast<time_t>(FloorDiv(EpochMs(), 1000)), nullptr, date);
}

LONG MakeCalendarTime(const CALENDARDATE* date, const TIMEOFDAY* tod) {
    if (!date || !tod) {
        return -1;
    }
    tm local{};
    local.tm_year = date->year - 1900;
    local.tm_mon = date->month - 1;
    local.tm_mday = date->day;
    local.tm_hour = tod->hour;
    local.tm_min = tod->minute;
    local.tm_sec = tod->second;
    local.tm_isdst = -1;
    tm asked = local;
    time_t t = mktime(&local);
    if (t == static_cast<time_t>(-1)) {
        return -1;
    }
    // A local time that the zone skips (the hour lost to daylight saving) does not exist.
    if (local.tm_hour != asked.tm_hour || local.tm_min != asked.tm_min ||
        local.tm_mday != asked.tm_mday) {
        return -1;
    }
    return static_cast<LONG>(t);
}

DWORD GetTickCount() {
    vx::Clock* c = ClockOrNull();
    return c ? static_cast<DWORD>(c->steadyMs()) : 0;
}

void SleepUntilTick(DWORD targetTick) {
    auto& reg = vx::registry();
    if (!reg.hasBackend()) {
        return;
    }
    // Ticks wrap at 2^32 ms; the target is taken relative to now.
    int64_t now = reg.backend().clock().steadyMs();
    int32_t delta = static_cast<int32_t>(targetTick - static_cast<DWORD>(now));
    if (delta <= 0) {
        return;
    }
    // The help window is a task of its own: it answers and repaints while the program waits.
    bool separateTask = false;
    for (HWND top : vx::TopLevelWindows()) {
        separateTask = separateTask || vx::OfSeparateTask(top);
    }
    if (separateTask) {
        vx::ServeSeparateTaskUntil(now + delta);
    } else {
        reg.backend().sleepUntil(now + delta);
    }
}
