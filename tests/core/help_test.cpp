// The help engine: WinHelp opens the help file's text in a window of its own.
#include "harness.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs WinHelp against a help file in a temporary configuration directory and looks at the window
// or message box that results. SetUp must point XDG_CONFIG_HOME there before a test calls WinHelp,
// and TearDown removes the directory again.
class Help : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep runs side by side out of each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("vexil-help-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "vexil");
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void WriteHelpFile(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // WinHelp reads it.
        std::ofstream(dir_ / "vexil" / "TEST.HLP", std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(Help, OpensTheFileInAHelpWindowOnceAndCloses) {
    WriteHelpFile("Test Help\nKEYS\nS starts the timer.\n");
    vx::test::Harness h;
    BOOL opened = FALSE, again = FALSE;
    h.startWith([&] {
        opened = WinHelp(nullptr, "TEST.HLP", HELP_INDEX, 0);
        again = WinHelp(nullptr, "TEST.HLP", HELP_INDEX, 0);
        return 0;
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(again);
    HWND window = h.findWindow("Test Help");
    ASSERT_TRUE(window);
    EXPECT_EQ(h.topLevelWindows().size(), 1u); // opened twice, shown once
    HWND text = GetWindow(window, GW_CHILD);
    // The first line became the title and is left out here; the line ends turn into CR LF.
    EXPECT_EQ(h.text(text), "KEYS\r\nS starts the timer.\r\n");
    h.snapshot(window, "help-window");
    h.closeWindow(window);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Help, MissingFileIsReported) {
    vx::test::Harness h;
    h.startWith([&] { return WinHelp(nullptr, "NONE.HLP", HELP_INDEX, 0) ? 1 : 0; });
    const vx::test::BoxRecord* box = h.openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Cannot find the help file NONE.HLP.");
    // WinHelp returns to the body only after this answer.
    h.answerBox(IDOK);
    EXPECT_TRUE(h.finished() == false); // the body went on into its message loop
}

} // namespace
