// The memory and time of a large profile file: a VEXIL.INI of 1, 5 and 100 MB, made of
// blank lines, of comment lines or of keys, is read (one key looked up) and then saved
// (one key changed, one added, and flushed). Each case runs in a child process of its own, so that
// its peak resident set (ru_maxrss) is its own; the counters give the peak above that of a child
// that only starts, the heap in use once the file is read, and the times of the read and of the
// save. BM_ProgramStart starts the program itself, headless, on such a file and gives its start-up
// time (to its first idle) and its peak resident set, against a start on a file of two lines.
#include "backend/headless/harness.h"
#include "core/registry.h"
#include "windows.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

enum Kind { kBlankLines, kComments, kKeys };
const char* const kKindNames[] = {"blank lines", "comments", "keys"};

// What a child measured, passed to the parent through a pipe.
struct Figures {
    double heapMb = 0;
    double readS = 0;
    double saveS = 0;
    bool found = false;
};

fs::path Folder() {
    return fs::temp_directory_path() / ("vexil-bench-profile-" + std::to_string(::getpid()));
}

std::string DosPath(const fs::path& path) {
    std::string dos = "C:" + path.string();
    for (char& c : dos) {
        c = c == '/' ? '\\' : c;
    }
    return dos;
}

// A profile of about `bytes` bytes: the program's section first, then the filler.
void MakeProfile(const fs::path& path, size_t bytes, Kind kind) {
    std::ofstream out(path, std::ios::binary);
    std::string head = "[VEXIL]\r\nRUNMODE=150\r\n";
    out << head;
    std::string block;
    for (int i = 0; block.size() < 65536; ++i) {
        switch (kind) {
        case kBlankLines:
            block += "\n";
            break;
        case kComments:
            block += "; a comment line of ordinary length\r\n";
            break;
        case kKeys:
            block += "KEY" + std::to_string(i) + "=a value of ordinary length\r\n";
            break;
        }
    }
    for (size_t written = head.size(); written < bytes; written += block.size()) {
        out << block;
    }
}

double HeapMb() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads and saves the profile (or, without one, does nothing) and writes its figures.
void Child(const std::string& dosPath, int out) {
    vx::registry().reset();
    Figures figures;
    if (!dosPath.empty()) {
        auto start = std::chrono::steady_clock::now();
        char value[16] = "";
        GetPrivateProfileString("VEXIL", "RUNMODE", "", value, sizeof value, dosPath.c_str());
        figures.readS = Since(start);
        figures.heapMb = HeapMb();
        figures.found = std::string(value) == "150";
        start = std::chrono::steady_clock::now();
        WritePrivateProfileString("VEXIL", "RUNMODE", "151", dosPath.c_str());
        WritePrivateProfileString("VEXIL", "ADDED", "a key the file did not hold", dosPath.c_str());
        WritePrivateProfileString(nullptr, nullptr, nullptr, dosPath.c_str());
        figures.saveS = Since(start);
    }
    ssize_t put = ::write(out, &figures, sizeof figures);
    ::_exit(put == sizeof figures ? 0 : 1);
}

// Runs one child; its peak resident set in MB, or a negative number when it failed.
double RunChild(const std::string& dosPath, Figures& figures) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return -1;
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        Child(dosPath, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    bool got = child > 0 && ::read(pipeFds[0], &figures, sizeof figures) == sizeof figures;
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !got || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ProfileMemory(benchmark::State& state) {
    size_t megabytes = static_cast<size_t>(state.range(0));
    Kind kind = static_cast<Kind>(state.range(1));
    fs::path folder = Folder();
    fs::create_directories(folder);
    fs::path file = folder / "VEXIL.INI";
    MakeProfile(file, megabytes << 20, kind);
    double fileMb = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    for (auto _ : state) {
        Figures none, figures;
        double floor = RunChild("", none);
        double peak = RunChild(DosPath(file), figures);
        if (floor < 0 || peak < 0 || !figures.found) {
            state.SkipWithError("the profile could not be read and saved");
            break;
        }
        state.counters["file_mb"] = fileMb;
        state.counters["peak_rss_mb"] = peak - floor;
        state.counters["heap_mb"] = figures.heapMb;
        state.counters["read_s"] = figures.readS;
        state.counters["save_s"] = figures.saveS;
        std::printf("%6.1f MB of %-11s: peak RSS +%7.1f MB (%.2f x), heap %7.1f MB, read %.3f s, "
                    "save %.3f s\n",
                    fileMb, kKindNames[kind], peak - floor, (peak - floor) / fileMb, figures.heapMb,
                    figures.readS, figures.saveS);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_ProfileMemory)
    ->ArgsProduct({{1, 5, 100}, {kBlankLines, kComments, kKeys}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Starts the program on the profile in `home` and writes its start-up time in seconds.
void ProgramChild(const fs::path& home, int out) {
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    auto start = std::chrono::steady_clock::now();
    vx::test::Harness harness;
    harness.start(WinMain);
    harness.idle();
    double seconds = Since(start);
    ssize_t put = ::write(out, &seconds, sizeof seconds);
    ::_exit(put == sizeof seconds ? 0 : 1);
}

// Runs the program in a child; its peak resident set in MB, or negative when it failed.
double RunProgram(const fs::path& home, double& seconds) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return -1;
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ProgramChild(home, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    bool got = child > 0 && ::read(pipeFds[0], &seconds, sizeof seconds) == sizeof seconds;
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !got || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ProgramStart(benchmark::State& state) {
    size_t megabytes = static_cast<size_t>(state.range(0));
    Kind kind = static_cast<Kind>(state.range(1));
    fs::path small = Folder() / "small";
    fs::path large = Folder() / "large";
    fs::create_directories(small / "vexil");
    fs::create_directories(large / "vexil");
    MakeProfile(small / "vexil" / "VEXIL.INI", 0, kind);
    MakeProfile(large / "vexil" / "VEXIL.INI", megabytes << 20, kind);
    for (auto _ : state) {
        double smallSeconds = 0, largeSeconds = 0;
        double smallPeak = RunProgram(small, smallSeconds);
        double largePeak = RunProgram(large, largeSeconds);
        if (smallPeak < 0 || largePeak < 0) {
            state.SkipWithError("the program did not start");
            break;
        }
        state.counters["start_s"] = largeSeconds;
        state.counters["small_start_s"] = smallSeconds;
        state.counters["peak_rss_mb"] = largePeak;
        state.counters["small_peak_rss_mb"] = smallPeak;
        std::printf("program on %3zu MB of %-11s: start %.3f s (%.3f s on two lines), peak RSS "
                    "%.1f MB (%.1f MB)\n",
                    megabytes, kKindNames[kind], largeSeconds, smallSeconds, largePeak, smallPeak);
    }
    fs::remove_all(Folder());
}
BENCHMARK(BM_ProgramStart)
    ->Args({5, kBlankLines})
    ->Args({100, kBlankLines})
    ->Args({100, kKeys})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
