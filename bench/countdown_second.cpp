// The cost of one second of a running countdown, headless: ten ticks, the clock and the
// time texts set anew (each second shows texts not seen before) and the repaints. Time
// passes on the harness's virtual clock, so the figure is the program's own work.
#include "backend/headless/harness.h"
#include "headless_program.h"
#include "timer/appstate.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

vx::test::Harness& Program() { return HeadlessProgram("countdown"); }

void BM_CountdownSecond(benchmark::State& state) {
    vx::test::Harness& h = Program();
    app.bRunning = 1;
    app.tStart = app.tNow;
    app.lTotalSecs = 24 * 3600; // far from the alarm
    for (auto _ : state) {
        h.advance(1000);
    }
    app.bRunning = 0;
}
BENCHMARK(BM_CountdownSecond)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
