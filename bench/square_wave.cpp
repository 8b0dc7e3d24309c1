// Rendering cost of the speaker's square wave: a second of audio with a change every 5 ms,
// as the phone tune makes, and a second of one steady tone.
#include "hw/square_wave.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRate = 48000;

void RenderSecond(benchmark::State& state) {
    const int changeEvery = static_cast<int>(state.range(0));
    std::vector<float> buffer(480);
    for (auto _ : state) {
        vx::hw::SquareWave wave(kRate);
        for (int s = 0, i = 0; s < kRate; s += changeEvery, ++i) {
            wave.schedule(s, i % 2 ? 1100.0 : 1140.0, true);
        }
        for (int done = 0; done < kRate; done += 480) {
            wave.render(buffer.data(), 480);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kRate);
}
BENCHMARK(RenderSecond)->Arg(240)->Arg(kRate);

} // namespace

BENCHMARK_MAIN();
