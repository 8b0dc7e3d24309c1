// The cost of the main window's 100 ms tick: one that finds the same second as the last
// (nine ticks in ten) and one that counts a second of a running countdown. The program
// runs headless and idles while the benchmark calls the tick itself.
#include "backend/headless/harness.h"
#include "headless_program.h"
#include "timer/appstate.h"
#include "timer/wndproc.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

static std::atomic<long> allocations{0};

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is the matching release;
// GCC cannot see that through the replacement and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// The program, started once, with its settings in a directory of its own.
vx::test::Harness& Program() {
    return HeadlessProgram("tick");
}

void BM_TickSameSecond(benchmark::State& state) {
    Program();
    DoTick();
    long before = allocations.load();
    for (auto _ : state)
        DoTick();
    long allocated = allocations.load() - before;
    state.counters["allocs_per_tick"] = benchmark::Counter(static_cast<double>(allocated) /
                                                           static_cast<double>(state.iterations()));
    if (allocated != 0)
        state.SkipWithError("a tick that counts no second allocated memory");
}
BENCHMARK(BM_TickSameSecond);

void BM_TickCountedSecond(benchmark::State& state) {
    Program();
    app.bRunning = 1;
    app.tStart = app.tNow;
    app.lTotalSecs = 24 * 3600; // far from the alarm
    for (auto _ : state) {
        app.szLastClock[0] = '\0'; // the next tick finds a new second
        DoTick();
    }
    app.bRunning = 0;
}
BENCHMARK(BM_TickCountedSecond);

} // namespace

BENCHMARK_MAIN();
