// The Save Split Times dialog: choosing the directory and the name, and the report file it
// writes.
#include "fault_fs.h"
#include "splits_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vxtest {
namespace {

// Each test starts with the Split Times dialog open and the Save dialog opened from it, over a
// directory that holds two files and two empty subdirectories. A save that succeeds or fails
// closes both dialogs, so a test that saves again must reopen both and assign splitTimes and dlg
// anew, because item() and save() work through dlg.
class SaveTest : public SplitsTest {
  protected:
    // The base class has to run first, since it creates work_ and makes it the current directory.
    // The files and folders come before the dialog opens so that its first listing already shows
    // them.
    void SetUp() override {
        SplitsTest::SetUp();
        std::filesystem::create_directories(work_ / "runs");
        std::filesystem::create_directories(work_ / "old");
        std::ofstream(work_ / "notes.txt") << "notes";
        std::ofstream(work_ / "a.log") << "log";
        // The clock starts at a fixed date and time because both end up in the report: 06/15/94 in
        // its heading and 14:02:10 on its Start line.
        vx::test::HarnessOptions june;
        june.year = 1994, june.month = 6, june.day = 15, june.hour = 14, june.minute = 2;
        june.second = 10;
        startStopwatch(june);
        // These are intervals, not totals: the splits fall 12 and 12 + 53 = 65 seconds after the
        // start, so the report shows 0:00:12 and 0:01:05. The second one is taken by Stop.
        recordSplits({12, 53});
        splitTimes = openSplitTimes();
        ASSERT_TRUE(splitTimes);
        dlg = openSaveDialog(splitTimes);
        ASSERT_TRUE(dlg);
    }
    HWND item(int id) const { return GetDlgItem(dlg, id); }
    std::string dirText() const { return text(item(IDC_SAVE_DIRTEXT)); }
    // Presses Save and answers the box it shows; returns that box's text.
    std::string save() {
        // The count taken before the click tells a new box from one recorded earlier; an empty
        // result means that Save showed no box.
        size_t before = h->boxes().size();
        h->clickCenter(item(IDC_SAVE_SAVE));
        if (h->boxes().size() == before)
            return "";
        // Copied so that the text can still be returned after the box has been answered.
        const vx::test::BoxRecord box = h->boxes().back();
        EXPECT_EQ(box.owner, dlg) << box.text;
        h->answerBox(IDOK);
        return box.text;
    }
    // Saving ends the whole exchange, so the Split Times dialog below has to go along with the
    // Save dialog.
    bool bothClosed() const { return !isOpen("Save Split Times") && !isOpen("Save/Copy"); }

    // The exact bytes of the file, which readFile() reads in binary mode, so the CR LF line ends
    // count too. Each clock time is the start plus the split: 14:02:10 and 65 seconds give
    // 14:03:15.
    const std::string report = "Vexil Vers. 0.9\t06/15/94\r\n\r\nSplit Time\t\tClock Time\r\n"
                               "----------\t\t----------\r\nStart \t\tat\t14:02:10\r\n"
                               "0:00:12 \tat\t14:02:22\r\n0:01:05 \tat\t14:03:15\r\n";
    HWND splitTimes;
    HWND dlg;
};

TEST_F(SaveTest, OpensOnTheCurrentDirectory) {
    EXPECT_EQ(dirText(), dosPath(work_));
    EXPECT_EQ(items(item(IDC_SAVE_FILES)), (std::vector<std::string>{"a.log", "notes.txt"}));
    // Directories stand in brackets in a list of their own and are absent from the file list.
    EXPECT_EQ(items(item(IDC_SAVE_DIRS)), (std::vector<std::string>{"[..]", "[old]", "[runs]"}));
    EXPECT_EQ(items(item(IDC_SAVE_DRIVES), true), (std::vector<std::string>{"[-c-]"}));
    EXPECT_EQ(SendMessage(item(IDC_SAVE_DRIVES), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(text(item(IDC_SAVE_NAME)), "*.*");
    EXPECT_EQ(GetFocus(), item(IDC_SAVE_NAME));
    // EM_GETSEL returns the start in the low word and the end in the high word; 0 and 3 mean that
    // all of "*.*" is selected, so typing replaces it.
    EXPECT_EQ(SendMessage(item(IDC_SAVE_NAME), EM_GETSEL, 0, 0), MAKELONG(0, 3));
    // Owned by the main window: the Split Times dialog below stays enabled.
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), app.hWndMain);
    EXPECT_TRUE(IsWindowEnabled(splitTimes));
    h->snapshot(dlg, "save-split-times-dialog");
}

TEST_F(SaveTest, WritesTheReportIntoTheChosenDirectory) {
    ASSERT_TRUE(clickItem(item(IDC_SAVE_DIRS), "[runs]", true));
    EXPECT_EQ(dirText(), dosPath(work_ / "runs"));
    // The dialog moves the process's own current directory, not just its display. A Save dialog
    // opened later therefore starts in that directory.
    EXPECT_EQ(std::filesystem::current_path(), work_ / "runs");
    // runs is empty, so only the way back up is left; entries of the former directory must not
    // linger.
    EXPECT_EQ(items(item(IDC_SAVE_DIRS)), (std::vector<std::string>{"[..]"}));

    typeName(dlg, "Split"); // saved as typed: no extension, case kept
    EXPECT_EQ(save(), "Data Saved!");
    EXPECT_EQ(h->boxes().back().caption, "Save");
    EXPECT_EQ(h->boxes().back().flags, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_TRUE(bothClosed());
    EXPECT_EQ(readFile(work_ / "runs" / "Split"), report);
    // The name is taken relative to the chosen directory, not the one the dialog opened in.
    EXPECT_FALSE(std::filesystem::exists(work_ / "Split"));
}

TEST_F(SaveTest, ParentAndDriveEntriesMoveTheDirectory) {
    // Moving below the starting directory first makes a jump to any other place visible when the
    // drive is selected.
    ASSERT_TRUE(clickItem(item(IDC_SAVE_DIRS), "[old]", true));
    ASSERT_EQ(dirText(), dosPath(work_ / "old"));
    // The drive is listed at its current directory, not at its root.
    PostMessage(dlg, WM_COMMAND, IDC_SAVE_DRIVES,
                MAKELONG((WORD)item(IDC_SAVE_DRIVES), CBN_SELCHANGE));
    // PostMessage only queues the command, so the queue has to run before the text is checked.
    h->idle();
    EXPECT_EQ(dirText(), dosPath(work_ / "old"));
    ASSERT_TRUE(clickItem(item(IDC_SAVE_DIRS), "[..]", true));
    EXPECT_EQ(dirText(), dosPath(work_));
    EXPECT_EQ(items(item(IDC_SAVE_FILES)), (std::vector<std::string>{"a.log", "notes.txt"}));
}

TEST_F(SaveTest, ImproperNamesAreRefusedAndTheDialogStays) {
    // An empty name, a drive prefix, both kinds of separator, a climb to the parent, and two
    // characters that are refused inside a plain name.
    const char* names[] = {
        "", "c:split.txt", "runs\\split.txt", "runs/split.txt", "../split.txt", "a+b.txt", "x$y"};
    for (const char* name : names) {
        typeName(dlg, name);
        // A refusal leaves the dialog open, unlike a failed write, so the same dlg serves the
        // whole loop.
        EXPECT_EQ(save(), "\nFilename Not Selected\n\nor Improper Filename!") << name;
        EXPECT_EQ(h->boxes().back().caption, "Error") << name;
        EXPECT_EQ(h->boxes().back().flags, static_cast<UINT>(MB_ICONSTOP)) << name;
        EXPECT_TRUE(isOpen("Save Split Times")) << name;
    }
    // The names with a path must neither write where they point nor, as the last check shows, move
    // the current directory.
    EXPECT_FALSE(std::filesystem::exists(work_ / "runs" / "split.txt"));
    EXPECT_FALSE(std::filesystem::exists(work_.parent_path() / "split.txt"));
    EXPECT_EQ(std::filesystem::current_path(), work_);
}

TEST_F(SaveTest, PatternsFilterTheFileList) {
    std::ofstream(work_ / "runs" / "r1.txt") << "1";
    std::ofstream(work_ / "runs" / "r2.log") << "2";
    // The rows depend on their order, since each starts in the directory the row before it left.
    // The third enters runs, the fourth climbs back with "..", and the last names a missing
    // directory, so the list, the directory and the typed text all stay as they were.
    struct {
        const char* pattern;
        std::filesystem::path directory;
        std::vector<std::string> files;
        const char* edit;
    } const cases[] = {
        {"*.txt", work_, {"notes.txt"}, "*.txt"},
        {"?.LOG", work_, {"a.log"}, "?.LOG"},
        {"runs\\*.txt", work_ / "runs", {"r1.txt"}, "*.txt"}, // moves into runs once
        {"..\\*.*", work_, {"a.log", "notes.txt"}, "*.*"},
        {"none\\*.txt", work_, {"a.log", "notes.txt"}, "none\\*.txt"}, // no such directory
    };
    for (const auto& c : cases) {
        typeName(dlg, c.pattern);
        // No box at all: a name with wildcards is a filter, so Save neither writes nor complains.
        EXPECT_EQ(save(), "") << c.pattern;
        EXPECT_EQ(items(item(IDC_SAVE_FILES)), c.files) << c.pattern;
        EXPECT_EQ(dirText(), dosPath(c.directory)) << c.pattern;
        EXPECT_EQ(text(item(IDC_SAVE_NAME)), c.edit) << c.pattern;
        EXPECT_TRUE(isOpen("Save Split Times")) << c.pattern;
    }
    // A directory change lists all files again.
    typeName(dlg, "*.txt");
    // Pressed only to apply the filter. Without it the check for r2.log below would not show that
    // entering a directory resets the pattern to "*.*".
    save();
    ASSERT_TRUE(clickItem(item(IDC_SAVE_DIRS), "[runs]", true));
    EXPECT_EQ(items(item(IDC_SAVE_FILES)), (std::vector<std::string>{"r1.txt", "r2.log"}));
    EXPECT_EQ(text(item(IDC_SAVE_NAME)), "*.*");
}

TEST_F(SaveTest, FileListNamesAndDoubleClickReplaces) {
    // A single click only copies the name into the edit; the file's content is checked to show
    // that nothing was written.
    ASSERT_TRUE(clickItem(item(IDC_SAVE_FILES), "notes.txt", false));
    EXPECT_EQ(text(item(IDC_SAVE_NAME)), "notes.txt");
    EXPECT_TRUE(isOpen("Save Split Times"));
    EXPECT_EQ(readFile(work_ / "notes.txt"), "notes");

    ASSERT_TRUE(clickItem(item(IDC_SAVE_FILES), "a.log", true));
    // The double click saves by itself without the Save button, so save() cannot be used and the
    // box is read and answered here. With no box open the comparison fails on an empty text
    // instead of reading through null.
    EXPECT_EQ(h->openBox() ? h->openBox()->text : "", "Data Saved!");
    h->answerBox(IDOK);
    EXPECT_TRUE(bothClosed());
    EXPECT_EQ(readFile(work_ / "a.log"), report);
}

TEST_F(SaveTest, FailedWritesAreReportedAndNothingClaimsSuccess) {
    // A directory, a device and a FIFO are no report files: refused at once (a FIFO would
    // hold the program until something read it), and left as they are.
    ASSERT_EQ(::symlink("/dev/full", (work_ / "full.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo((work_ / "fifo").c_str(), 0644), 0);
    const char* const names[] = {"runs", "full.txt", "fifo"};
    for (const char* name : names) {
        // Each refusal closes both dialogs, so from the second name on they have to be opened
        // again; the first pass uses the pair from SetUp().
        if (!isOpen("Save Split Times")) {
            splitTimes = openSplitTimes();
            ASSERT_TRUE(splitTimes);
            dlg = openSaveDialog(splitTimes);
            ASSERT_TRUE(dlg);
        }
        size_t before = h->boxes().size();
        typeName(dlg, name);
        EXPECT_EQ(save(), "Cannot write to " + std::string(name) + ".");
        EXPECT_EQ(h->boxes().back().flags, static_cast<UINT>(MB_ICONEXCLAMATION));
        // Exactly one new box: a success message following the error would make it two.
        EXPECT_EQ(h->boxes().size(), before + 1) << "no Data Saved! after " << name;
        EXPECT_TRUE(bothClosed()) << name;
    }
    // Each target keeps its kind, which shows that no regular file was put in its place.
    EXPECT_TRUE(std::filesystem::is_directory(work_ / "runs"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_TRUE(std::filesystem::is_fifo(work_ / "fifo"));
}

// Another user's link in a sticky folder that everyone may write is not followed: the
// usual write-error box, and the file it points to stays. The user's own link is followed.
TEST_F(SaveTest, OnlyTrustedLinksInStickyFoldersAreFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "another user's link needs root (lchown)";
    }
    // Sticky and writable by everyone, the mode commonly used for /tmp.
    ASSERT_EQ(::chmod((work_ / "runs").c_str(), 01777), 0);
    for (const char* name : {"planted.txt", "mine.txt"}) {
        ASSERT_EQ(::symlink((work_ / "notes.txt").c_str(), (work_ / "runs" / name).c_str()), 0);
    }
    // lchown changes the owner of the link itself, where chown would follow it to notes.txt. The
    // other link keeps the owner it was created with, the user running the test.
    ASSERT_EQ(::lchown((work_ / "runs" / "planted.txt").c_str(), 4321, 4321), 0);
    ASSERT_TRUE(clickItem(item(IDC_SAVE_DIRS), "[runs]", true));
    typeName(dlg, "planted.txt");
    EXPECT_EQ(save(), "Cannot write to planted.txt.");
    EXPECT_EQ(readFile(work_ / "notes.txt"), "notes");

    // runs need not be chosen again, because it is still the process's current directory.
    splitTimes = openSplitTimes();
    ASSERT_TRUE(splitTimes);
    dlg = openSaveDialog(splitTimes);
    ASSERT_TRUE(dlg);
    typeName(dlg, "mine.txt");
    EXPECT_EQ(save(), "Data Saved!");
    // The report goes through the link into notes.txt, and the link stays a link instead of being
    // replaced by a file.
    EXPECT_EQ(readFile(work_ / "notes.txt"), report);
    EXPECT_TRUE(std::filesystem::is_symlink(work_ / "runs" / "mine.txt"));
}

// Any name the file system takes saves, up to its 255 bytes.
TEST_F(SaveTest, LongestNamesSave) {
    ASSERT_TRUE(clickItem(item(IDC_SAVE_DIRS), "[runs]", true));
    // At 255 bytes the name has no room for even one more character, so a temporary file named by
    // adding a suffix to it could not be created.
    for (size_t length : {241, 255}) {
        if (!isOpen("Save Split Times")) {
            splitTimes = openSplitTimes();
            ASSERT_TRUE(splitTimes);
            dlg = openSaveDialog(splitTimes);
            ASSERT_TRUE(dlg);
        }
        std::string name(length, 'n');
        typeName(dlg, name.c_str());
        EXPECT_EQ(save(), "Data Saved!") << length;
        EXPECT_EQ(readFile(work_ / "runs" / name), report) << length;
    }
    // Just the two reports: no helper file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_ / "runs"), {}), 2);
}

TEST_F(SaveTest, FullDiskKeepsTheOldReport) {
    faultfs::Mount disk = faultfs::Mount::Tmpfs(work_ / "runs", 64 * 1024);
    SKIP_UNLESS_FAULT(disk);
    // Written before the disk is filled, while there is still room for it.
    std::ofstream(work_ / "runs" / "Split") << "old report";
    ASSERT_TRUE(faultfs::Fill(work_ / "runs"));
    ASSERT_TRUE(clickItem(item(IDC_SAVE_DIRS), "[runs]", true));
    size_t before = h->boxes().size();
    typeName(dlg, "Split");
    // Another text and icon than for a target that is refused at once: here the target is
    // acceptable and the writing itself fails.
    EXPECT_EQ(save(), "Error writing to Split.");
    EXPECT_EQ(h->boxes().back().flags, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(h->boxes().size(), before + 1) << "no Data Saved!";
    EXPECT_TRUE(bothClosed());
    EXPECT_EQ(readFile(work_ / "runs" / "Split"), "old report");
    // The old report and the filler file; a partly written new report would be a third entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_ / "runs"), {}), 2);

    // With room again the report replaces the old one whole.
    std::filesystem::remove(work_ / "runs" / ".filler");
    splitTimes = openSplitTimes();
    ASSERT_TRUE(splitTimes);
    dlg = openSaveDialog(splitTimes);
    ASSERT_TRUE(dlg);
    typeName(dlg, "Split");
    EXPECT_EQ(save(), "Data Saved!");
    EXPECT_EQ(readFile(work_ / "runs" / "Split"), report);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_ / "runs"), {}), 1);
}

TEST_F(SaveTest, CancelWritesNothingAndClosesBoth) {
    h->clickCenter(item(IDCANCEL));
    EXPECT_TRUE(bothClosed());
    EXPECT_TRUE(IsWindowEnabled(app.hWndMain));
    // The four entries made in SetUp(): a.log, notes.txt, old and runs.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_), {}), 4);
}

} // namespace
} // namespace vxtest
