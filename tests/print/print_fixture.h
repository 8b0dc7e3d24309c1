// A private directory per test holding the Windows directory, and a CUPS that cannot be
// reached unless a test names a default queue.
#pragma once

#include "core/registry.h"
#include "print/pdf_text.h"
#include "support/config_home.h"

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
        home.emplace("print");
        root = home->root();
        fs::create_directories(home->programDir());
        fs::create_directories(root / "tmp");
        home->set("HOME", root.string());
        home->set("TMPDIR", (root / "tmp").string());
        home->set("CUPS_SERVER", (root / "no-cups.sock").string());
        home->set("PAPERSIZE", "a4");
        home->set("LPDEST", std::nullopt);
        home->set("PRINTER", std::nullopt);
    }
    void TearDown() override {
        vx::registry().reset();
        home.reset();
    }

    std::optional<support::ConfigHome> home;
    fs::path root; // home's
};
