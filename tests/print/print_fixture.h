// A private directory per test holding the Windows directory, and a CUPS that cannot be
// reached unless a test names a default queue; helpers that read a PDF back with poppler.
#pragma once

#include "core/registry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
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

// The standard output of a shell command.
inline std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            out.append(buffer.data(), n);
        }
        pclose(pipe);
    }
    return out;
}

inline int PdfPages(const fs::path& pdf) {
    std::string info = RunCommand("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The text of one page (from 1), laid out as on the page.
inline std::string PdfPageText(const fs::path& pdf, int page) {
    std::string p = std::to_string(page);
    return RunCommand("pdftotext -layout -f " + p + " -l " + p + " '" + pdf.string() +
                      "' - 2>/dev/null");
}
