// Reading a compiled help file is linear in its size: a help file of 1, 2 and 4 MB is
// checked and read into topics and keywords (BM_ReadHelpFile), and the whole of opening it
// in the help window (find, read, check, lay out and draw the contents) is timed for 4 MB
// (BM_OpenHelpWindow). Laying out one long topic is linear too (BM_LayOutTopic).
#include "help/help_file.h"
#include "backend/headless/harness.h"
#include "compiler.h"
#include "help/help_layout.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A help source of about `bytes` bytes: topics of a few paragraphs with bold text, jumps,
// list items, an example and keywords, as the real help has.
std::string Source(size_t bytes) {
    std::string s = ".title Bench Help\n";
    // Size is tested only between topics, so the text overshoots `bytes` by up to one topic. Topic
    // t0 is written first, which gives the jump in each paragraph a target.
    for (int t = 0; s.size() < bytes; ++t) {
        s += ".topic t" + std::to_string(t) + " Topic number " + std::to_string(t) + "\n";
        // The word keyword repeats every 500 topics, so topics 0 and 500 share word0, while the
        // quoted keyword is different for each topic.
        s +=
            ".keywords word" + std::to_string(t % 500) + "; \"quoted " + std::to_string(t) + "\"\n";
        for (int p = 0; p < 4; ++p) {
            s += "Some **bold** text and a [jump to the first topic](t0), then plain words that "
                 "run on for a while to make a paragraph of ordinary length.\n\n";
        }
        s += "- a list item with \"a message\"\n1. a numbered item\n| an example line\n\n";
    }
    return s;
}

// Compiles a source once per requested size and keeps the result for the whole process, as the
// library may call a benchmark function several times while it settles the iteration count. A size
// of 0 marks a free slot, so `bytes` must not be 0. The returned reference stays valid because
// slots are never moved or refilled; a ninth distinct size aborts.
const std::string& Compiled(size_t bytes) {
    static std::string cache[8];
    static size_t sizes[8] = {};
    for (size_t i = 0; i < 8; ++i) {
        if (sizes[i] == bytes) {
            return cache[i];
        }
        if (sizes[i] == 0) {
            sizes[i] = bytes;
            cache[i] = hc::Compile("bench.help", Source(bytes)).bytes;
            return cache[i];
        }
    }
    std::abort();
}

void BM_ReadHelpFile(benchmark::State& state) {
    const std::string& bytes = Compiled(static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        std::string why;
        auto doc = vx::help::ParseHelpFile(bytes, &why);
        if (!doc) {
            state.SkipWithError(why.c_str());
            return;
        }
        benchmark::DoNotOptimize(doc->topics.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    // The fit uses the compiled size, which is what the parser reads, not the megabytes of source
    // asked for.
    state.SetComplexityN(static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadHelpFile)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_LayOutTopic(benchmark::State& state) {
    vx::help::Topic topic;
    topic.title = "A long topic";
    for (int64_t i = 0; i < state.range(0); ++i) {
        vx::help::Paragraph p;
        p.runs.push_back(
            {"Some words of a paragraph that wraps over a few lines of the window,", false, -1});
        p.runs.push_back({"a jump", false, 0});
        p.runs.push_back({" and bold words", true, -1});
        topic.paragraphs.push_back(p);
    }
    vx::help::Metrics m;
    // A fixed 7 units per byte keeps font measuring out of the timing. The three runs hold 68, 6
    // and 15 characters, so a paragraph measures 623 and cannot fit on one line of 480.
    m.width = [](std::string_view text, vx::help::TextStyle) {
        return static_cast<int>(text.size()) * 7;
    };
    for (auto _ : state) {
        vx::help::Layout layout = vx::help::LayOut(topic, 480, m);
        benchmark::DoNotOptimize(layout.lines.size());
    }
    state.SetComplexityN(state.range(0));
}
// N is the number of paragraphs. Without a named order, the library picks the curve that fits
// best.
BENCHMARK(BM_LayOutTopic)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_OpenHelpWindow(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / "vexil-bench-help";
    fs::create_directories(dir / "vexil");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const std::string& bytes = Compiled(4u << 20);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // window opens it.
    std::ofstream(dir / "vexil" / "BENCH.HLP", std::ios::binary) << bytes;
    vx::test::Harness h;
    // Static, so that the lambda below can set it without a capture.
    static HWND opener;
    h.startWith([] {
        WNDCLASS wc{};
        // Help is opened and closed from inside message handling; the benchmark only posts WM_USER
        // or WM_USER + 1 and then waits for idle. The lambda captures nothing, as it must convert
        // to a plain function pointer.
        wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_USER) {
                WinHelp(hwnd, "BENCH.HLP", HELP_INDEX, 0);
                return 0;
            }
            if (message == WM_USER + 1) {
                WinHelp(hwnd, "BENCH.HLP", HELP_QUIT, 0);
                return 0;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        };
        wc.lpszClassName = "BenchOpener";
        RegisterClass(&wc);
        opener = CreateWindow("BenchOpener", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              HINSTANCE(), nullptr);
        return 0;
    });
    for (auto _ : state) {
        PostMessage(opener, WM_USER, 0, 0);
        h.idle(); // opened, laid out and painted
        // The check and the closing stay out of the timing. The second idle lets the window close
        // before the clock resumes, so that each pass opens it anew.
        state.PauseTiming();
        if (!h.findWindow("Bench Help")) {
            state.SkipWithError("the help window did not open");
            return;
        }
        PostMessage(opener, WM_USER + 1, 0, 0);
        h.idle();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    fs::remove_all(dir);
}
// Wall time also counts what the benchmark's thread spends waiting in idle, which its CPU time
// would leave out.
BENCHMARK(BM_OpenHelpWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
