// Text set into a multi-line, word-wrapping edit and shown: WM_SETTEXT and the first
// paint, for texts of help-like paragraphs from 256 kB to 4 MB. The time per byte stays
// the same (the fitted complexity is linear).
#include "backend/headless/harness.h"
#include "core/registry.h"
#include "windows.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>

namespace {

// Paragraphs of words of 2 to 11 letters, lines of up to a few hundred characters, and
// now and then a long paragraph of its own, as help texts have.
std::string HelpLikeText(size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    while (text.size() < bytes) {
        size_t words = next() % 16 == 0 ? 400 : 5 + next() % 40;
        for (size_t w = 0; w < words && text.size() < bytes; ++w) {
            text.append(2 + next() % 10, static_cast<char>('a' + next() % 26));
            text.push_back(' ');
        }
        text += "\r\n";
    }
    return text;
}

void BM_SetAndShowText(benchmark::State& state) {
    const std::string text = HelpLikeText(static_cast<size_t>(state.range(0)));
    vx::test::Harness harness;
    HWND edit = nullptr;
    harness.startWith([&] {
        edit =
            CreateWindow("Edit", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE,
                         0, 0, 500, 400, nullptr, nullptr, nullptr, nullptr);
        return 0;
    });
    for (auto _ : state) {
        std::lock_guard guard(vx::registry().programLock());
        SetWindowText(edit, text.c_str());
        UpdateWindow(edit);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SetAndShowText)
    ->RangeMultiplier(2)
    ->Range(256 << 10, 4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
