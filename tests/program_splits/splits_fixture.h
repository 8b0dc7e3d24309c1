// The program with a stopwatch face, its settings and its current directory in a fresh
// directory of each test's own, and helpers that record splits and open the dialogs.
#pragma once

#include "program/fixture.h"

#include "lsttimes.h"
#include "savesplt.h"
#include "splits/splits.h"

#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace vxtest {

class SplitsTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        oldDirectory_ = std::filesystem::current_path();
        work_ = configHome_ / "work";
        std::filesystem::create_directories(work_);
        work_ = std::filesystem::canonical(work_);
        std::filesystem::current_path(work_);
    }
    void TearDown() override {
        h.reset();
        std::filesystem::current_path(oldDirectory_);
        ProgramTest::TearDown();
    }

    void startStopwatch(vx::test::HarnessOptions options = {}) {
        settings("RUNMODE=150\nVERBOSE=0");
        start(options);
    }
    // Runs the stopwatch and takes a split after each of the given seconds; Stop takes the
    // last one.
    void recordSplits(const std::vector<int>& seconds) {
        h->advance(100);
        command(ID_START);
        for (size_t i = 0; i < seconds.size(); i++) {
            h->advance(int64_t{seconds[i]} * 1000);
            command(i + 1 < seconds.size() ? ID_START : ID_STOP);
        }
    }

    HWND openSplitTimes() {
        command(IDM_SAVE);
        HWND dlg = h->findWindow("Save/Copy");
        EXPECT_TRUE(dlg) << "the Split Times dialog did not open";
        return dlg;
    }
    HWND openSaveDialog(HWND splitTimes) {
        h->clickCenter(GetDlgItem(splitTimes, IDC_LST_SAVE));
        HWND dlg = h->findWindow("Save Split Times");
        EXPECT_TRUE(dlg) << "the Save Split Times dialog did not open";
        return dlg;
    }
    bool isOpen(const char* caption) const { return h->findWindow(caption) != nullptr; }

    static std::vector<std::string> items(HWND list, bool combo = false) {
        std::vector<std::string> out;
        LRESULT n = SendMessage(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; i++) {
            char sz[512] = "";
            SendMessage(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                        (LPARAM)sz);
            out.push_back(sz);
        }
        return out;
    }
    // Double-clicks (or clicks) the list item with this text; false when it is not listed.
    bool clickItem(HWND list, const std::string& text, bool twice) {
        std::vector<std::string> all = items(list);
        for (size_t i = 0; i < all.size(); i++) {
            if (all[i] != text)
                continue;
            SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
            h->idle();
            int height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
            int row =
                static_cast<int>(i) - static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
            int y = row * height + height / 2;
            if (twice)
                h->doubleClick(list, 10, y);
            else
                h->click(list, 10, y);
            return true;
        }
        return false;
    }
    // Replaces the text of the focused name edit, as a user selecting it all and typing.
    void typeName(HWND saveDlg, const std::string& name) {
        HWND edit = GetDlgItem(saveDlg, IDC_SAVE_NAME);
        h->clickCenter(edit);
        SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 32767));
        h->key(VK_DELETE);
        h->type(name);
    }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The DOS form of a host directory, as the directory static shows it.
    static std::string dosPath(const std::filesystem::path& path) {
        std::string s = "c:" + path.string();
        for (char& c : s)
            if (c == '/')
                c = '\\';
        return s;
    }

    std::filesystem::path oldDirectory_;
    std::filesystem::path work_;
};

} // namespace vxtest
