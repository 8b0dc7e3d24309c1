// Runs the program's WinMain under the headless harness, with its settings in a fresh
// directory of its own.
#pragma once

#include "backend/headless/harness.h"
#include "support/boxes.h"
#include "support/config_home.h"
#include "timer/appstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace vxtest {

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = AppState{};
        home_.emplace("program");
        configHome_ = home_->root();
        std::filesystem::create_directories(home_->programDir());
    }
    void TearDown() override {
        h.reset();
        home_.reset();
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
    // Ends the program and starts it afresh with these settings, as a user who quits,
    // edits VEXIL.INI and starts it again.
    void restart(const std::string& lines, vx::test::HarnessOptions options = {}) {
        h.reset();
        app = AppState{};
        settings(lines);
        start(options);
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

    // Checks that the open box says `text` and answers it.
    ::testing::AssertionResult answerBox(const std::string& text, int answer = IDOK) {
        return support::AnswerBox(*h, text, answer);
    }

    std::unique_ptr<vx::test::Harness> h;
    std::optional<support::ConfigHome> home_;
    std::filesystem::path configHome_; // home_'s root
};

} // namespace vxtest
