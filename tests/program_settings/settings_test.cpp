/*
 * Checks how settings travel between the global `app` and VEXIL.INI under a temporary
 * configuration home. A test puts values into `app` or text into the file, calls LoadSettings or
 * SaveSettings, then compares the other side. Saving ends in a message box, so it runs inside a
 * harness that answers the box before the result is read. The failing cases break the write in
 * different ways and expect one error box and an untouched file.
 */
#include "fault_fs.h"
#include "harness.h"
#include "settings/settings.h"
#include "support/config_home.h"
#include "timer/appstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home.emplace("settings");
        root = home->root();
        // `app` outlives a single test, so its settings part goes back to the built-in values
        // here; the cast leaves the rest of `app` alone.
        static_cast<SettingsBlock&>(app) = SettingsBlock{};
    }
    void TearDown() override { home.reset(); }

    fs::path iniPath() const { return root / "vexil" / "VEXIL.INI"; }
    // Gives an empty string when the file cannot be opened, so a missing file and an empty one
    // look the same here.
    std::string iniText() const {
        std::ifstream in(iniPath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writeIni(const std::string& text) {
        fs::create_directories(iniPath().parent_path());
        std::ofstream(iniPath(), std::ios::binary) << text;
    }

    // Runs SaveSettings as the program would, answering the box it shows with OK.
    BOOL saveAnsweringBox(vx::test::Harness& harness) {
        // -1 is neither TRUE nor FALSE, so a save that never returned fails both kinds of check.
        BOOL result = -1;
        // The lambda writes to a local by reference, so it has to finish before this method
        // returns; PostQuitMessage ends the message loop once the save is done.
        harness.startWith([&] {
            result = SaveSettings(HWND());
            PostQuitMessage(0);
            return 0;
        });
        EXPECT_NE(harness.openBox(), nullptr);
        // EXPECT_NE lets the test go on, so the answer is given only if a box is really open.
        if (harness.openBox()) {
            harness.answerBox(IDOK);
        }
        return result;
    }

    // Saves expecting the error box; the file must be as it was, with nothing beside it.
    void expectSaveFailsAndKeepsTheFile(const std::string& what) {
        std::string before = iniText();
        vx::test::Harness harness;
        EXPECT_EQ(saveAnsweringBox(harness), FALSE) << what;
        // Stops before boxes()[0] is read from an empty list. It leaves only this helper: the
        // calling test continues with its next case.
        ASSERT_EQ(harness.boxes().size(), 1u) << what;
        EXPECT_EQ(harness.boxes()[0].text, "Error in Saving Setup! \n\nSetup for Vexil NOT Saved!")
            << what;
        EXPECT_EQ(harness.boxes()[0].flags, MB_OK | MB_ICONINFORMATION) << what;
        EXPECT_EQ(iniText(), before) << what;
        // A temporary file left behind by the save would show up here; .filler is the file that
        // uses up the space in the full-disk case.
        for (const auto& entry : fs::directory_iterator(iniPath().parent_path())) {
            EXPECT_TRUE(entry.path() == iniPath() || entry.path().filename() == ".filler")
                << what << ": " << entry.path();
        }
    }

    std::optional<support::ConfigHome> home;
    fs::path root; // home's
};

// DEFSECS=1 differs from the 7 and 9 that the failing saves try to store, so a partly written file
// cannot pass for the old one.
const char kOldIni[] = "[VEXIL]\r\nDEFSECS=1\r\nALARMMSG=Old\r\n";

TEST_F(SettingsTest, NoFileKeepsBuiltInSettings) {
    LoadSettings();
    EXPECT_EQ(app.nDefSecs, 0);
    EXPECT_EQ(app.nDefMins, 1);
    EXPECT_EQ(app.nDefHrs, 12);
    EXPECT_EQ(app.nAlarmType, ALARM_BEEP);
    EXPECT_EQ(app.nRunMode, MODE_COUNTDOWN);
    EXPECT_EQ(app.nDisplayMode, DISPLAY_MAXIMIZED);
    EXPECT_EQ(app.nShowAlways, 1);
    EXPECT_EQ(app.nVerbose, 1);
    EXPECT_STREQ(app.szAlarmMsg, "Time Is Up!");
    EXPECT_STREQ(app.szPresets[0], "1:00");
    EXPECT_STREQ(app.szPresets[9], "120:00");
    // Loading only reads: it must not create the directory.
    EXPECT_FALSE(fs::exists(root / "vexil"));
}

// Numbers are taken without a range check, and a value that is no number gives 0 instead of the
// built-in one. Of 100 message characters 79 are kept, of 12 preset characters 9. PRESET numbers
// count from 1 and the array from 0, so PRESET3 lands in szPresets[2].
TEST_F(SettingsTest, LoadTakesValuesUncheckedAndCutsTexts) {
    writeIni("[VEXIL]\r\nDEFSECS=-5\r\nRUNMODE=999\r\nVERBOSE=2\r\nALARMTYPE=abc\r\n"
             "ALARMMSG=" +
             std::string(100, 'm') + "\r\nPRESET3=123456789012\r\nPRESET10=\r\n");
    LoadSettings();
    EXPECT_EQ(app.nDefSecs, -5);
    EXPECT_EQ(app.nRunMode, 999);
    EXPECT_EQ(app.nVerbose, 2);
    EXPECT_EQ(app.nAlarmType, 0); // present but no number
    EXPECT_EQ(app.nDefHrs, 12);   // absent
    EXPECT_EQ(std::string(app.szAlarmMsg), std::string(79, 'm'));
    EXPECT_STREQ(app.szPresets[2], "123456789");
    EXPECT_STREQ(app.szPresets[9], "");      // present and empty
    EXPECT_STREQ(app.szPresets[4], "15:00"); // absent: the built-in text stays
}

TEST_F(SettingsTest, SaveWritesEveryKeyInOrderAndConfirms) {
    app.nDefSecs = -1;
    app.nRunMode = 999;
    app.nVerbose = 0;
    app.szAlarmMsg[0] = '\0';
    std::strcpy(app.szPresets[0], "0:45");
    vx::test::Harness harness;
    EXPECT_EQ(saveAnsweringBox(harness), TRUE);
    ASSERT_EQ(harness.boxes().size(), 1u);
    EXPECT_EQ(harness.boxes()[0].text, "Setup for Vexil Saved!");
    EXPECT_EQ(harness.boxes()[0].caption, "Vexil");
    EXPECT_EQ(harness.boxes()[0].flags, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(iniText(), "[VEXIL]\r\nDEFSECS=-1\r\nDEFMINS=1\r\nDEFHRS=12\r\nALARMTYPE=136\r\n"
                         "RUNMODE=999\r\nDISPLAYMODE=132\r\nSHOWALWAYS=1\r\nVERBOSE=0\r\n"
                         "ALARMMSG=\r\nPRESET1=0:45\r\nPRESET2=2:30\r\nPRESET3=5:00\r\n"
                         "PRESET4=10:00\r\nPRESET5=15:00\r\nPRESET6=20:00\r\nPRESET7=30:00\r\n"
                         "PRESET8=60:00\r\nPRESET9=90:00\r\nPRESET10=120:00\r\n");

    // What was saved loads back.
    SettingsBlock saved = app;
    // Without this reset the old values would still be in `app`, and the comparison would pass
    // even if nothing were loaded.
    static_cast<SettingsBlock&>(app) = SettingsBlock{};
    LoadSettings();
    // Compares bytes behind the terminators too. They agree because "0:45" is as long as the
    // built-in "1:00", and emptying the message changed only its first character.
    EXPECT_EQ(std::memcmp(static_cast<SettingsBlock*>(&app), &saved, sizeof saved), 0);
}

// Section and key names match in any case and keep their spelling: RunMode goes from 131 to the
// built-in 130 in place. Missing keys follow at the section's end, with the file's own bare \n
// line ends.
TEST_F(SettingsTest, SaveKeepsOtherContentOfTheFile) {
    writeIni("; mine\n[Other]\nx=1\n[vexil]\nRunMode=131\nextra=keep\n");
    vx::test::Harness harness;
    EXPECT_EQ(saveAnsweringBox(harness), TRUE);
    std::string text = iniText();
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(text.rfind("; mine\n[Other]\nx=1\n[vexil]\nRunMode=130\nextra=keep\nDEFSECS=0\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("\nPRESET10=120:00\n"), std::string::npos);
}

TEST_F(SettingsTest, FailedFirstWriteShowsOnlyTheErrorBox) {
    fs::path blocker = root / "file";
    std::ofstream(blocker) << "x";
    // A regular file stands where the configuration directory should be, so no directory can be
    // made below it.
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    vx::test::Harness harness;
    EXPECT_EQ(saveAnsweringBox(harness), FALSE);
    ASSERT_EQ(harness.boxes().size(), 1u);
    EXPECT_EQ(harness.boxes()[0].text, "Error in Saving Setup! \n\nSetup for Vexil NOT Saved!");
    EXPECT_EQ(harness.boxes()[0].caption, "Vexil");
    EXPECT_EQ(harness.boxes()[0].flags, MB_OK | MB_ICONINFORMATION);
    // The only entry is the blocking file itself; the failed save left nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

TEST_F(SettingsTest, AnyFailedWriteFailsTheWholeSave) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        // Read-only, for root too: the write fails as on Windows.
        {"read-only file",
         [&] { fs::permissions(iniPath(), fs::perms::owner_read | fs::perms::group_read); }},
        // A later key that cannot be written fails the save, not only the first one.
        {"alarm message that cannot be stored", [&] { std::strcpy(app.szAlarmMsg, "two\nlines"); }},
    };
    for (const Case& c : cases) {
        static_cast<SettingsBlock&>(app) = SettingsBlock{};
        app.nDefSecs = 7;
        std::error_code ignored;
        // The file may still be read-only from the previous case, which could stop writeIni from
        // opening it; a new file starts with normal permissions.
        fs::remove(iniPath(), ignored);
        writeIni(kOldIni);
        // Runs after writeIni because the read-only case needs an existing file. In the message
        // case DEFSECS comes before ALARMMSG in saving order, so an unchanged file shows that the
        // earlier key was not stored either.
        c.make();
        expectSaveFailsAndKeepsTheFile(c.what);
    }
}

TEST_F(SettingsTest, RewrittenKeysTakeTheFormKeyEqualsValue) {
    writeIni("[VEXIL]\r\nDISPLAYMODE= 133\r\nALARMMSG = Old\r\n");
    // Takes 133 and "Old" into `app` first; otherwise the save would write the built-in 132 and
    // "Time Is Up!".
    LoadSettings();
    vx::test::Harness harness;
    EXPECT_EQ(saveAnsweringBox(harness), TRUE);
    std::string text = iniText();
    EXPECT_EQ(text.rfind("[VEXIL]\r\nDISPLAYMODE=133\r\nALARMMSG=Old\r\nDEFSECS=0\r\n", 0), 0u)
        << text;
}

// Real faults under the Windows directory: a full disk, a read-only mount, a directory in
// which no file can be made while the file itself is writable.
TEST_F(SettingsTest, DiskFaultsShowTheErrorBoxAndKeepTheOldFile) {
    // A small file system of its own keeps the faults away from the real disk and is quick to
    // fill.
    faultfs::Mount disk = faultfs::Mount::Tmpfs(iniPath().parent_path(), 64 * 1024);
    SKIP_UNLESS_FAULT(disk);
    fs::path dir = iniPath().parent_path();
    struct Case {
        const char* what;
        std::function<std::function<void()>()> make; // makes the fault, returns its undoing
    };
    const Case cases[] = {
        {"full disk",
         [&] {
             EXPECT_TRUE(faultfs::Fill(dir));
             return std::function<void()>([&] { fs::remove(dir / ".filler"); });
         }},
        {"read-only mount",
         [&] {
             // std::function needs a callable that can be copied, so the mount is held by a shared
             // pointer; resetting the last one ends the mount.
             auto mount = std::make_shared<faultfs::Mount>(faultfs::Mount::ReadOnlyBind(dir));
             EXPECT_TRUE(mount->ok()) << mount->error();
             return std::function<void()>([mount]() mutable { mount.reset(); });
         }},
        {"writable file in a directory that takes no new name",
         [&] {
             auto immutable = std::make_shared<faultfs::ImmutableDir>(dir);
             EXPECT_TRUE(immutable->ok());
             return std::function<void()>([immutable]() mutable { immutable.reset(); });
         }},
    };
    for (const Case& c : cases) {
        app.nDefSecs = 9;
        // The old file must be in place before the fault, which would block this write as well.
        writeIni(kOldIni);
        std::function<void()> undo = c.make();
        expectSaveFailsAndKeepsTheFile(c.what);
        // Has to run before the next round, whose writeIni needs a writable directory with free
        // space.
        undo();
        EXPECT_EQ(iniText(), kOldIni) << c.what;
    }
    // With the faults gone, Save works again.
    vx::test::Harness harness;
    // `app` still holds the 9 from the loop, so this save replaces the old DEFSECS=1.
    EXPECT_EQ(saveAnsweringBox(harness), TRUE);
    EXPECT_NE(iniText().find("DEFSECS=9\r\n"), std::string::npos);
}

} // namespace
