// A private temporary directory per test, made the Windows directory's parent through
// XDG_CONFIG_HOME, and a fresh layer state.
#pragma once

#include "core/registry.h"
#include "support/config_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

class KernelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vx::registry().reset();
        home.emplace("kernel");
        root = home->root();
        savedCwd = fs::current_path();
    }
    void TearDown() override {
        vx::registry().reset();
        fs::current_path(savedCwd);
        home.reset();
    }

    fs::path winDir() const { return root / "vexil"; }

    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void writeFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // "C:\..." for a host path under the test's directory.
    static std::string dos(const fs::path& path) {
        std::string s = "C:" + path.string();
        for (char& c : s) {
            c = c == '/' ? '\\' : c;
        }
        return s;
    }

    std::optional<support::ConfigHome> home;
    fs::path root; // home's
    fs::path savedCwd;
};
