// Help tests: a Windows directory of each test's own, the help compiler run on a source, and
// the help window found and looked at as a user sees it.
#pragma once

#include "harness.h"
#include "support/config_home.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace helptest {

namespace fs = std::filesystem;

inline const std::string kCompiler = VX_BINARY_DIR "/tools/hc/vxhc";

// Ids of the help window's children.
enum { kContents = 1, kSearch, kBack, kHistory, kView = 10, kScroll };
// Ids of the Search dialog's controls.
enum { kWord = 101, kKeywords, kShowTopics, kTopics, kGoTo };
constexpr int kHistoryList = 200;

struct Compiled {
    int exitCode = -1;
    std::string errors;
};

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A hidden window of the program that calls WinHelp(file, HELP_INDEX) on WM_USER, as the
// program's Help command does.
inline HWND MakeOpener(const char* file) {
    static const char* openerFile = nullptr;
    openerFile = file;
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_USER) {
            WinHelp(hwnd, openerFile, HELP_INDEX, 0);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = "HelpOpener";
    RegisterClass(&wc);
    return CreateWindow("HelpOpener", "opener", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                        HINSTANCE(), nullptr);
}

class HelpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_.emplace("help");
        dir_ = home_->root();
        fs::create_directories(windows());
    }
    void TearDown() override { home_.reset(); }

    fs::path windows() const { return dir_ / "vexil"; }

    // Runs the help compiler on `source` (saved as name) into the Windows directory.
    Compiled compile(const std::string& source, const std::string& name = "test.help",
                     const std::string& output = "TEST.HLP") {
        WriteAll(dir_ / name, source);
        fs::path errors = dir_ / "errors.txt";
        std::string command = kCompiler + " " + (dir_ / name).string() + " -o " +
                              (windows() / output).string() + " 2>" + errors.string();
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(errors)};
    }

    std::string winIni() const { return ReadAll(windows() / "WIN.INI"); }

    std::optional<support::ConfigHome> home_;
    fs::path dir_; // home_'s root
};

// The help window and its parts.
struct HelpWindow {
    vx::test::Harness& h;
    HWND frame;

    HWND child(int id) const { return h.findChild(frame, id); }
    HWND view() const { return child(kView); }
    std::string topic() const { return h.text(view()); }
    int scrollMax() const {
        int lo = 0, hi = 0;
        GetScrollRange(child(kScroll), SB_CTL, &lo, &hi);
        return hi;
    }
    SIZE viewSize() const {
        RECT rc;
        GetClientRect(view(), &rc);
        return SIZE{rc.right, rc.bottom};
    }
    // The left end of the first jump's green underline (a run of green pixels), scanning
    // the view row by row.
    bool findJump(POINT* at, int fromY = 0) const {
        SIZE size = viewSize();
        for (int y = fromY; y < size.cy; ++y) {
            int run = 0;
            for (int x = 0; x < size.cx; ++x) {
                run = h.pixel(view(), x, y) == 0x008000 ? run + 1 : 0;
                if (run == 8) {
                    *at = POINT{x - 7, y};
                    return true;
                }
            }
        }
        return false;
    }
};

} // namespace helptest
