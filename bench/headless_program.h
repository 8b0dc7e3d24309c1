// The program started once for a benchmark, headless, with its settings in a directory of
// its own (named after the benchmark), and left running for the whole process.
#pragma once

#include "backend/headless/harness.h"

#include <cstdlib>
#include <filesystem>
#include <string>

inline vx::test::Harness& HeadlessProgram(const std::string& name) {
    static vx::test::Harness* harness = [&] {
        auto dir = std::filesystem::temp_directory_path() / ("vexil-bench-" + name);
        std::filesystem::create_directories(dir / "vexil");
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        auto* h = new vx::test::Harness();
        h->start(WinMain);
        h->advance(100);
        return h;
    }();
    return *harness;
}
