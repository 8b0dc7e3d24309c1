// The heap of a running stopwatch over a long virtual run: the program headless, its
// stopwatch started, and an hour of virtual time in one-second steps. The counters give
// the heap in use (malloc's own count) and the handle table's slots at the virtual
// minutes 1 to 60; a heap that still grows after the first minutes fails.
#include "backend/headless/harness.h"
#include "core/registry.h"
#include "windows.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

// In use: the main heap and the blocks malloc maps of their own (large vectors).
double HeapKb() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

void BM_StopwatchHourHeap(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "vexil-bench-stopwatch-heap";
    std::filesystem::create_directories(dir / "vexil");
    std::ofstream(dir / "vexil" / "VEXIL.INI") << "[VEXIL]\r\nRUNMODE=150\r\n";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    for (auto _ : state) {
        vx::test::Harness harness;
        harness.start(WinMain);
        harness.advance(100);
        harness.key('S'); // Start
        const int samples[] = {1, 2, 5, 10, 30, 60};
        double heapAtTwo = 0, heapAtEnd = 0;
        int minute = 0;
        for (int at : samples) {
            for (; minute < at; ++minute) {
                for (int second = 0; second < 60; ++second) {
                    harness.advance(1000);
                }
            }
            double heap = HeapKb();
            state.counters["heap_kb_" + std::to_string(at) + "min"] = heap;
            state.counters["slots_" + std::to_string(at) + "min"] =
                static_cast<double>(vx::handles().slotCount());
            std::printf("virtual minute %2d: heap %8.1f kB, handle slots %5zu, live %4zu\n", at,
                        heap, vx::handles().slotCount(), vx::handles().liveCount());
            (at == 2 ? heapAtTwo : heapAtEnd) = heap;
        }
        // Flat once the first minute is over: within 16 kB of the second minute's.
        if (heapAtEnd > heapAtTwo + 16) {
            state.SkipWithError("the heap grew after the first minute");
        }
    }
}
BENCHMARK(BM_StopwatchHourHeap)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
