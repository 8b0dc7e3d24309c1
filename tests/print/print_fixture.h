// A private directory per test holding the Windows directory, and a CUPS that cannot be
// reached unless a test names a default queue.
#pragma once

#include "core/registry.h"
#include "print/pdf_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class PrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vx::registry().reset();
        for (const char* name : kSavedEnv) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        std::string pattern = (fs::temp_directory_path() / "vexil-print-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "vexil");
        fs::create_directories(root / "tmp");
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        setenv("HOME", root.c_str(), 1);
        setenv("TMPDIR", (root / "tmp").c_str(), 1);
        setenv("CUPS_SERVER", (root / "no-cups.sock").c_str(), 1);
        setenv("PAPERSIZE", "a4", 1);
        unsetenv("LPDEST");
        unsetenv("PRINTER");
    }
    void TearDown() override {
        vx::registry().reset();
        for (auto& [name, value] : saved_) {
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;

  private:
    static constexpr const char* kSavedEnv[] = {
        "XDG_CONFIG_HOME", "HOME", "TMPDIR", "CUPS_SERVER", "PAPERSIZE", "LPDEST", "PRINTER"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};
