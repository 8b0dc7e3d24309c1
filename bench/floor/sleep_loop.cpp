// The least a process that wakes every 100 ms costs: it sleeps and does nothing else.
// Prints the CPU time per wake (nanoseconds of /proc/self/schedstat) after N wakes.
#include <cstdio>
#include <cstdlib>
#include <ctime>

static long long RunNs() {
    long long ns = 0;
    if (FILE* f = std::fopen("/proc/self/schedstat", "r")) {
        if (std::fscanf(f, "%lld", &ns) != 1) {
            ns = 0;
        }
        std::fclose(f);
    }
    return ns;
}

int main(int argc, char** argv) {
    int wakes = argc > 1 ? std::atoi(argv[1]) : 200;
    long long before = RunNs();
    for (int i = 0; i < wakes; ++i) {
        timespec period{0, 100 * 1000 * 1000};
        clock_nanosleep(CLOCK_MONOTONIC, 0, &period, nullptr);
    }
    double perWakeUs = (RunNs() - before) / 1000.0 / wakes;
    std::printf("%.1f us per wake, %.4f s per minute at 10 wakes a second\n", perWakeUs,
                perWakeUs * 600 / 1e6);
}
