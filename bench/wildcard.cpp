// The Save Split Times dialog's wildcard match at the name field's full length (255
// characters) against the longest file names: the patterns that make a backtracking
// matcher take seconds or never end.
#include "controls/dirlist.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr size_t kNameField = 255;

// "*a*a*a...*b" of the given length.
std::string ManyStars(size_t length) {
    std::string pattern;
    while (pattern.size() + 4 <= length) {
        pattern += "*a";
    }
    return pattern + "*b";
}

// "*aaa...ab": one star and a long piece that fails only at its end.
std::string LongPiece(size_t length) {
    return "*" + std::string(length - 2, 'a') + "b";
}

void Match(benchmark::State& state, std::string pattern) {
    // A host name of 255 bytes; escaped, a name the code page cannot hold is three times
    // as long in the list.
    const std::string name(static_cast<size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(vx::controls::MatchesDosWildcard(name, pattern));
    }
    state.SetLabel(std::to_string(pattern.size()) + "-character pattern");
}

BENCHMARK_CAPTURE(Match, many_stars_18, ManyStars(18))->Arg(255);
BENCHMARK_CAPTURE(Match, many_stars_full, ManyStars(kNameField))->Arg(255)->Arg(765);
BENCHMARK_CAPTURE(Match, long_piece_half, LongPiece(kNameField / 2))->Arg(255)->Arg(765);
BENCHMARK_CAPTURE(Match, long_piece_full, LongPiece(kNameField))->Arg(255)->Arg(765);
BENCHMARK_CAPTURE(Match, ordinary, std::string("*.txt"))->Arg(255);

} // namespace

BENCHMARK_MAIN();
