// Runs the program's WinMain under the headless harness, with its settings in a fresh
// directory of its own.
#pragma once

#include "backend/headless/harness.h"
#include "timer/appstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace vxtest {

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = AppState{};
        configHome_ = std::filesystem::temp_directory_path() /
                      ("vexil-program-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(configHome_);
        std::filesystem::create_directories(configHome_ / "vexil");
        setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
    }
    void TearDown() override {
        h.reset();
        std::filesystem::remove_all(configHome_);
    }

    // Settings lines for VEXIL.INI, written before start, e.g. "RUNMODE=131".
    void settings(const std::string& lines) {
        std::ofstream ini(configHome_ / "vexil" / "VEXIL.INI");
        ini << "[VEXIL]\n" << lines << "\n";
    }

    void start(vx::test::HarnessOptions options = {}) {
        h = std::make_unique<vx::test::Harness>(options);
        h->start(WinMain);
    }

    vx::test::Harness& harness() { return *h; }
    std::string text(HWND hwnd) const { return h->text(hwnd); }
    std::string caption() const { return h->text(app.hWndMain); }
    std::string display() const { return h->text(app.hwndTimeText); }
    // The command a button, key or menu item sends.
    void command(int id) {
        PostMessage(app.hWndMain, WM_COMMAND, static_cast<WPARAM>(id), 0);
        h->idle();
    }
    // The text of the box up now, "" when none.
    std::string openBoxText() const {
        const vx::test::BoxRecord* box = h->openBox();
        return box ? box->text : "";
    }

    std::unique_ptr<vx::test::Harness> h;
    std::filesystem::path configHome_;
};

} // namespace vxtest
