/*
 * Drives the profile calls against real files in a private Windows directory, and tests the index
 * behind them directly through IniDocument. A typical test seeds the file with writeIni, makes its
 * calls, flushes, and compares the bytes on disk through iniText. Accepted writes are held in the
 * layer until a flush, a registry reset or the program's wait for messages, while reads through
 * the profile calls already see them. A test of the disk text therefore has to flush first, and a
 * test of held values must not. The later tests fork processes that are killed in the middle of a
 * save, or put real mount faults under the folder, and expect a whole file of one round or the
 * untouched old one.
 */
#include "fault_fs.h"
#include "harness.h"
#include "kernel/ini.h"
#include "kernel_fixture.h"
#include "vx_program.h"
#include "windows.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>

namespace {

// A bare name without a folder, so the profile calls place it in the Windows directory, where
// winDir() / kIni finds it on the host.
constexpr const char* kIni = "VEXIL.INI";

// KernelTest supplies a fresh registry and root for each test. The Windows directory does not
// exist at the start: writeIni, the test itself or the first profile write has to make it.
class ProfileTest : public KernelTest {
  protected:
    std::string getString(const char* section, const char* key, const char* file = kIni,
                          const char* fallback = "<none>") {
        char buffer[256] = {};
        GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, file);
        return buffer;
    }
    // Reads the disk past the layer, so held writes do not show here. A missing file gives an
    // empty string, the same as an empty file.
    std::string iniText() const { return readFile(winDir() / kIni); }
    // Names in the Windows directory besides the file itself (temporary files, say).
    std::vector<std::string> othersInWinDir() const {
        std::vector<std::string> names;
        // The iterator throws when the directory does not exist, so call this only once something
        // has made it.
        for (const auto& entry : fs::directory_iterator(winDir())) {
            if (entry.path().filename() != kIni) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }
    // The documented flush: the held writes of the file go out.
    static bool flush(const char* file = kIni) {
        // With section, key and value all null the call is a flush of the named file. It returns
        // false when a write of the held batch was refused as well as when the saving fails.
        return WritePrivateProfileString(nullptr, nullptr, nullptr, file);
    }
    // Overwrites the file in place without telling the layer, as another program would, and makes
    // the directory when it is missing.
    void writeIni(const std::string& text) { writeFile(winDir() / kIni, text); }
};

TEST_F(ProfileTest, MissingFileGivesDefaultsAndCreatesNothing) {
    EXPECT_EQ(GetPrivateProfileInt("VEXIL", "RUNMODE", 130, kIni), 130);
    EXPECT_EQ(getString("VEXIL", "ALARMMSG"), "<none>");
    // The old content shows that a null default still clears the buffer to an empty string instead
    // of leaving it alone.
    char buffer[16] = "keep";
    EXPECT_EQ(GetPrivateProfileString("VEXIL", "ALARMMSG", nullptr, buffer, 16, kIni), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(fs::exists(winDir()));
}

TEST_F(ProfileTest, NewFileHoldsKeysInWriteOrderWithCrLf) {
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DEFSECS", "0", kIni));
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DEFMINS", "-1", kIni));
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "ALARMMSG", "", kIni));
    ASSERT_TRUE(WritePrivateProfileString("OTHER", "X", "y", kIni));
    // Writing a key a second time changes its line in place: DEFSECS keeps its position ahead of
    // DEFMINS.
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DEFSECS", "15", kIni));
    ASSERT_TRUE(flush());
    // A new section is set off from the one before it by an empty line, and an empty value still
    // gets its "ALARMMSG=" line.
    EXPECT_EQ(iniText(), "[VEXIL]\r\nDEFSECS=15\r\nDEFMINS=-1\r\nALARMMSG=\r\n\r\n"
                         "[OTHER]\r\nX=y\r\n");
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(winDir()), fs::directory_iterator()), 1);
}

TEST_F(ProfileTest, WriteKeepsEverythingElseOfTheText) {
    writeIni("; settings\n"
             "[Fonts]\n"
             "Face=Helv\n"
             "\n"
             "[vexil]\n"
             "  DefSecs = 5  \n"
             "; a comment inside\n"
             "junk line without equals\n"
             "Verbose=1\n"
             "; trailing comment\n"
             "\n"
             "\n"
             "[Last]\n"
             "k=v");
    // VEXIL matches "[vexil]", and the existing spellings of header and key stay as they are in
    // the text.
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DEFSECS", "7", kIni));
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "RUNMODE", "131", kIni));
    ASSERT_TRUE(WritePrivateProfileString("Last", "n", "1", kIni));
    ASSERT_TRUE(flush());
    // RUNMODE goes right after the section's last key line, ahead of the trailing comment and the
    // blank lines. "k=v" first gets the line end it lacked, and the added lines end in \n like the
    // rest of the file.
    EXPECT_EQ(iniText(), "; settings\n"
                         "[Fonts]\n"
                         "Face=Helv\n"
                         "\n"
                         "[vexil]\n"
                         "DefSecs=7\n"
                         "; a comment inside\n"
                         "junk line without equals\n"
                         "Verbose=1\n"
                         "RUNMODE=131\n"
                         "; trailing comment\n"
                         "\n"
                         "\n"
                         "[Last]\n"
                         "k=v\n"
                         "n=1\n");
}

TEST_F(ProfileTest, NamesIgnoreCaseAndBlanks) {
    writeIni("[ Vexil ]\r\n\tAlarmMsg  =   Wake up  \r\n[VEXIL]\r\nALARMMSG=second section\r\n");
    // Both headers match once case and blanks are ignored. The first one answers the reads and
    // takes the write below, and the second is left untouched.
    EXPECT_EQ(getString("vexil", "ALARMMSG"), "Wake up");
    EXPECT_EQ(getString(" VEXIL ", " alarmmsg "), "Wake up");
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "alarmMSG", "Go", kIni));
    ASSERT_TRUE(flush());
    // A rewritten key line is "name=value" in the line's own spelling of the name.
    EXPECT_EQ(iniText(), "[ Vexil ]\r\nAlarmMsg=Go\r\n[VEXIL]\r\nALARMMSG=second section\r\n");
}

TEST_F(ProfileTest, LongValueIsCutToBufferSize) {
    writeIni("[VEXIL]\nPRESET3=123456789012\n");
    struct Case {
        int size;
        int result;
        std::string text;
    };
    // The size counts the closing null and the result does not: size 10 keeps 9 of the 12
    // characters, size 1 has room for the null alone and returns 0, and size 13 fits exactly.
    for (const Case& c : {Case{10, 9, "123456789"}, Case{1, 0, ""}, Case{13, 12, "123456789012"}}) {
        char buffer[32];
        // The fill makes a write beyond the stated size visible. The buffer is larger than the
        // biggest size tried, so buffer[c.size] is a valid byte to look at.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetPrivateProfileString("VEXIL", "PRESET3", nullptr, buffer, c.size, kIni),
                  c.result);
        EXPECT_EQ(std::string(buffer), c.text) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer, size " << c.size;
    }
}

TEST_F(ProfileTest, IntegersReadAsSixteenBitDecimal) {
    writeIni("[N]\na=-5\nb=-1\nc=12abc\nd=abc\ne=\nf=+7\ng=70000\nh= 42 \n");
    struct Case {
        const char* key;
        int expected;
    };
    // Reading stops at the first character that is no digit, so "12abc" gives 12. A key that
    // exists without a number gives 0, and the default of 99 is used just for the missing key. A
    // value too large wraps at 16 bits: 70000 - 65536 = 4464.
    for (const Case& c :
         {Case{"a", -5}, Case{"b", -1}, Case{"c", 12}, Case{"d", 0}, Case{"e", 0}, Case{"f", 7},
          Case{"g", 70000 - 65536}, Case{"h", 42}, Case{"missing", 99}}) {
        EXPECT_EQ(static_cast<short>(GetPrivateProfileInt("N", c.key, 99, kIni)), c.expected)
            << c.key;
    }
    // The result is unsigned, so -1 arrives as 0xFFFF; the cast to short in the loop above brings
    // the sign back.
    EXPECT_EQ(GetPrivateProfileInt("N", "b", 0, kIni), 0xFFFF);
    EXPECT_EQ(static_cast<short>(GetPrivateProfileInt("N", "missing", -3, kIni)), -3);
}

// A null value with a key removes that one line. A null key removes the header together with its
// keys, so the section name has to be given: with all three null the call would be a flush.
TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
    writeIni("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    ASSERT_TRUE(WritePrivateProfileString("A", "X", nullptr, kIni));
    ASSERT_TRUE(flush());
    EXPECT_EQ(iniText(), "[A]\r\ny=2\r\n[B]\r\nz=3\r\n");
    ASSERT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, kIni));
    ASSERT_TRUE(flush());
    EXPECT_EQ(iniText(), "[B]\r\nz=3\r\n");
    // Deleting what is not there succeeds and leaves the file as it is.
    EXPECT_TRUE(WritePrivateProfileString("Q", "q", nullptr, kIni));
    ASSERT_TRUE(flush());
    EXPECT_EQ(iniText(), "[B]\r\nz=3\r\n");
}

TEST_F(ProfileTest, NullKeyListsKeyNames) {
    writeIni("[A]\nfirst=1\n;c\nsecond=2\n");
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    // Each name is counted with its null, 6 for "first" and 7 for "second", which makes 13. The
    // extra null that closes the list is written but not counted, and the comment line is not
    // listed.
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", buffer, sizeof buffer, kIni), 13);
    // The explicit length is needed because a string built from the bare literal would end at the
    // first null.
    EXPECT_EQ(std::string(buffer, 14), std::string("first\0second\0\0", 14));
    // Too small: the last name is cut and still double-terminated.
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", buffer, 9, kIni), 7);
    // Of the 9 bytes two are kept for the closing nulls, which leaves 7: "first" with its null
    // takes 6 and one letter of "second" takes the last.
    EXPECT_EQ(std::string(buffer, 9), std::string("first\0s\0\0", 9));
}

TEST_F(ProfileTest, WriteFailsWhenWindowsDirectoryCannotBeMade) {
    fs::path blocker = root / "not-a-dir";
    writeFile(blocker, "plain file");
    // Changing the variable after SetUp is enough, because the Windows directory is worked out
    // from the environment again at the call. The folder would now have to be made inside a
    // regular file, which the system refuses.
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    EXPECT_FALSE(WritePrivateProfileString("VEXIL", "DEFSECS", "1", kIni));
    EXPECT_EQ(readFile(blocker), "plain file");

    // The Windows directory itself being a file fails too.
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    writeFile(winDir(), "");
    EXPECT_FALSE(WritePrivateProfileString("VEXIL", "DEFSECS", "1", kIni));
    EXPECT_TRUE(fs::is_regular_file(winDir()));
}

TEST_F(ProfileTest, FailedReplaceLeavesOldFile) {
    // A directory in the file's place cannot be read or replaced.
    fs::create_directories(winDir() / kIni);
    // The refusal comes from the write call itself, not from a later flush.
    EXPECT_FALSE(WritePrivateProfileString("VEXIL", "DEFSECS", "1", kIni));
    EXPECT_TRUE(fs::is_directory(winDir() / kIni));
    // A file that cannot be read counts as one without keys, so the caller's default comes back.
    EXPECT_EQ(GetPrivateProfileInt("VEXIL", "DEFSECS", 4, kIni), 4);
}

TEST_F(ProfileTest, DamagedFileLoadsAndSurvivesAWrite) {
    // The lengths are spelled out because the binary line holds a null byte at which a bare
    // literal would end: "bin", four odd bytes and "=x\n" make 10. The run of L is a single line
    // of 1,048,576 characters without an equals sign.
    std::string garbage = std::string("\xEF\xBB\xBF[VEXIL]\r\n", 12) + "DEFSECS=9\n" +
                          std::string("bin\0\x01\xFF\x80=x\n", 10) + "[unclosed\n" + "=novalue\n" +
                          std::string(1 << 20, 'L') + "\r\n" + "\x7F\x80\r\r\n" + "[VEXIL]\n" +
                          "tail=no line end";
    writeIni(garbage);
    // The three bytes in front of the first header do not hide it: the section is found and its
    // key read.
    EXPECT_EQ(GetPrivateProfileInt("VEXIL", "DEFSECS", 0, kIni), 9);
    EXPECT_EQ(getString("unclosed", "x"), "<none>");
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "VERBOSE", "1", kIni));
    ASSERT_TRUE(flush());
    // Everything but the one added line must survive byte for byte. That line ends in \r\n, as the
    // file's first line does, although its neighbours end in \n. The second [VEXIL] at the end
    // gets nothing.
    std::string expected = garbage;
    // After the section's last key line, which is the binary one; "[unclosed" starts a section.
    expected.insert(expected.find("=x\n") + 3, "VERBOSE=1\r\n");
    EXPECT_EQ(iniText(), expected);
    EXPECT_EQ(GetPrivateProfileInt("VEXIL", "VERBOSE", 0, kIni), 1);
}

// The document is the file's bytes and an index of its headers and keys: blank and comment
// lines take no room of their own, and removals and inserts keep the index on its lines.
TEST(IniDocumentTest, OnlyHeadersAndKeysAreIndexed) {
    // A thousand lines, half comments and half blank, which must add nothing to the index count.
    std::string filler;
    for (int i = 0; i < 1000; ++i) {
        filler += i % 2 ? "\n" : "; comment\r\n";
    }
    std::string text = "[A]\nk=1\n" + filler + "dup=1\n[B]\ndup=2\n" + filler + "[a]\nx=3\n" +
                       "[A]\ndup=4\n[C]\nk=5";
    vx::kernel::IniDocument doc = vx::kernel::IniDocument::parse(text);
    // Five headers and six keys: [A] with k and dup, [B] with dup, [a] with x, [A] with dup, and
    // [C] with k.
    EXPECT_EQ(doc.indexedLines(), 11u);
    EXPECT_EQ(doc.serialize(), text);
    // Every duplicate of the section goes ("[A]" and "[a]"), in one pass.
    EXPECT_TRUE(doc.removeSection("a"));
    // The filler below the first [A] goes with its section, while the one below [B] stays. Seven
    // indexed lines are gone, which leaves the two headers B and C with one key each.
    EXPECT_EQ(doc.serialize(), "[B]\ndup=2\n" + filler + "[C]\nk=5");
    EXPECT_EQ(doc.indexedLines(), 4u);
    EXPECT_TRUE(doc.setValue("B", "new", "6"));
    // The longer value moves all the text behind it, so the following change to C only lands
    // correctly if the index positions moved along.
    EXPECT_TRUE(doc.setValue("B", "dup", "longer value"));
    EXPECT_TRUE(doc.setValue("C", "k", ""));
    EXPECT_EQ(doc.value("C", "k"), "");
    EXPECT_EQ(doc.value("B", "new"), "6");
    EXPECT_EQ(doc.serialize(), "[B]\ndup=longer value\nnew=6\n" + filler + "[C]\nk=");
    EXPECT_TRUE(doc.removeKey("b", "DUP"));
    EXPECT_EQ(doc.keyNames("B"), std::vector<std::string_view>{"new"});
    EXPECT_EQ(doc.sectionNames(), (std::vector<std::string_view>{"B", "C"}));
    // One key was added and one removed since the last count, so it is back at 4.
    EXPECT_EQ(doc.indexedLines(), 4u);
}

// The last line has no line end, so one must be put in before the new key. Without it the two
// would run together as "A=1B=2".
TEST_F(ProfileTest, KeyAddedAfterUnendedLastLine) {
    writeIni("[VEXIL]\nA=1");
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "B", "2", kIni));
    ASSERT_TRUE(flush());
    EXPECT_EQ(iniText(), "[VEXIL]\nA=1\nB=2\n");
}

TEST_F(ProfileTest, UnwritableNamesAndValuesAreRefused) {
    // None of these could be read back as written: an equals sign in a key moves the split, a line
    // break starts another line, and a bracket would be taken for part of a header.
    for (auto [section, key, value] :
         {std::tuple{"S", "a=b", "1"}, std::tuple{"S", "", "1"}, std::tuple{"S", "k", "two\nlines"},
          std::tuple{"S]", "k", "1"}, std::tuple{"S", "[k", "1"}}) {
        EXPECT_FALSE(WritePrivateProfileString(section, key, value, kIni)) << key << value;
    }
    // A null file name means a flush of every file only when the other three are null too; with a
    // section and key it is an error.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", nullptr));
    EXPECT_FALSE(fs::exists(winDir() / kIni));
}

TEST_F(ProfileTest, ReadsSeeChangesMadeByOthers) {
    writeIni("[VEXIL]\nDEFSECS=1\n");
    // This first read gives the layer the chance to keep the text, so the reads below would expose
    // an answer from an outdated copy.
    EXPECT_EQ(GetPrivateProfileInt("VEXIL", "DEFSECS", 0, kIni), 1);
    // Same size, new content, possibly the same mtime second: a new inode is noticed.
    writeFile(winDir() / "tmp", "[VEXIL]\nDEFSECS=2\n");
    fs::rename(winDir() / "tmp", winDir() / kIni);
    EXPECT_EQ(GetPrivateProfileInt("VEXIL", "DEFSECS", 0, kIni), 2);
    fs::remove(winDir() / kIni);
    // Once the file is removed, the default comes back and not the value read last.
    EXPECT_EQ(GetPrivateProfileInt("VEXIL", "DEFSECS", 0, kIni), 0);
}

TEST_F(ProfileTest, WriteKeepsFileMode) {
    writeIni("[VEXIL]\n");
    fs::permissions(winDir() / kIni, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "A", "1", kIni));
    EXPECT_EQ(fs::status(winDir() / kIni).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ProfileTest, SystemProfileAndDosPaths) {
    ASSERT_TRUE(WriteProfileString("windows", "Device", "pdf,PDF,out.pdf"));
    char buffer[80];
    // The result is the length of the value without the closing null: "pdf,PDF,out.pdf" has 15
    // characters.
    EXPECT_EQ(GetProfileString("Windows", "device", "", buffer, sizeof buffer), 15);
    EXPECT_STREQ(buffer, "pdf,PDF,out.pdf");
    // Three nulls flush WIN.INI, the file behind the calls that take no file name.
    ASSERT_TRUE(WriteProfileString(nullptr, nullptr, nullptr));
    EXPECT_EQ(readFile(winDir() / "WIN.INI"), "[windows]\r\nDevice=pdf,PDF,out.pdf\r\n");
    EXPECT_EQ(GetProfileInt("windows", "none", 5), 5);

    std::string dosPath = dos(root / "sub" / "My.ini");
    fs::create_directories(root / "sub");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", dosPath.c_str()));
    ASSERT_TRUE(flush(dosPath.c_str()));
    EXPECT_EQ(readFile(root / "sub" / "My.ini"), "[S]\r\nk=v\r\n");
    EXPECT_EQ(getString("S", "k", dosPath.c_str()), "v");
    // A DOS path does not create missing directories.
    std::string missingDir = dos(root / "nodir" / "x.ini");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", missingDir.c_str()));
    // Drive D has no host path, so the name cannot be mapped and the write is refused at once.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "d:\\x.ini"));
}

TEST_F(ProfileTest, WindowsDirectoryFromEnvironment) {
    char buffer[512];
    std::string expected = dos(winDir());
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), expected.size());
    EXPECT_EQ(buffer, expected);
    // With room for the path the result is its length without the null. With too little room it is
    // the size needed, null included, hence one more.
    EXPECT_EQ(GetWindowsDirectory(buffer, 3), expected.size() + 1);

    // An empty XDG_CONFIG_HOME counts as unset, as the XDG base directory rules have it, so the
    // folder falls back to .config under HOME.
    setenv("XDG_CONFIG_HOME", "", 1);
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    // HOME has to point into the test's root before the write below, or the file would land in the
    // real user's configuration.
    setenv("HOME", root.c_str(), 1);
    GetWindowsDirectory(buffer, sizeof buffer);
    EXPECT_EQ(buffer, dos(root / ".config" / "vexil"));
    EXPECT_TRUE(WritePrivateProfileString("VEXIL", "A", "1", kIni));
    EXPECT_TRUE(flush());
    EXPECT_TRUE(fs::exists(root / ".config" / "vexil" / kIni));
    setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(ProfileTest, WritesAreHeldUntilFlushedAndReadBackMeanwhile) {
    writeIni("[VEXIL]\r\nDEFSECS=1\r\n");
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DEFSECS", "2", kIni));
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "RUNMODE", "150", kIni));
    // The disk still has the old text while the two reads that follow already return the held
    // values.
    EXPECT_EQ(iniText(), "[VEXIL]\r\nDEFSECS=1\r\n");
    EXPECT_EQ(GetPrivateProfileInt("VEXIL", "DEFSECS", 0, kIni), 2);
    EXPECT_EQ(GetPrivateProfileInt("VEXIL", "RUNMODE", 0, kIni), 150);

    ASSERT_TRUE(flush());
    EXPECT_EQ(iniText(), "[VEXIL]\r\nDEFSECS=2\r\nRUNMODE=150\r\n");
    // With nothing held a flush writes nothing: the file is the same file.
    auto inode = [&] {
        struct stat st {};
        ::stat((winDir() / kIni).c_str(), &st);
        return st.st_ino;
    };
    // Replacing the file with a new one would show as another inode number even if the content
    // were equal.
    ino_t written = inode();
    ASSERT_TRUE(flush());
    EXPECT_EQ(inode(), written);

    // The flush of every file, and the end of the layer, write what is held.
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DEFSECS", "3", kIni));
    ASSERT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(iniText(), "[VEXIL]\r\nDEFSECS=3\r\nRUNMODE=150\r\n");
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DEFSECS", "4", kIni));
    // The reset stands for the end of the layer: the value is written although no flush was
    // called.
    vx::registry().reset();
    EXPECT_EQ(iniText(), "[VEXIL]\r\nDEFSECS=4\r\nRUNMODE=150\r\n");
    EXPECT_TRUE(othersInWinDir().empty());
}

TEST_F(ProfileTest, HeldWritesGoOutWhenTheProgramWaitsForMessages) {
    vx::test::Harness harness;
    // No flush is called here. The write made inside the callback has to be on disk by the time
    // startWith returns.
    harness.startWith([] {
        WritePrivateProfileString("VEXIL", "RUNMODE", "131", kIni);
        return 0;
    });
    // The program now waits in its message loop.
    EXPECT_EQ(iniText(), "[VEXIL]\r\nRUNMODE=131\r\n");
}

TEST_F(ProfileTest, AFailedWriteSpoilsTheWritesHeldWithIt) {
    writeIni("[VEXIL]\r\nDEFSECS=1\r\n");
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DEFSECS", "2", kIni));
    // The refused value marks the whole batch as failed. The DEFSECS=2 accepted before it is
    // dropped, the flush reports the failure, and reads go back to the 1 on disk.
    EXPECT_FALSE(WritePrivateProfileString("VEXIL", "ALARMMSG", "two\nlines", kIni));
    EXPECT_FALSE(flush());
    EXPECT_EQ(iniText(), "[VEXIL]\r\nDEFSECS=1\r\n");
    EXPECT_EQ(GetPrivateProfileInt("VEXIL", "DEFSECS", 0, kIni), 1);
    // The next batch starts afresh.
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DEFSECS", "5", kIni));
    ASSERT_TRUE(flush());
    EXPECT_EQ(iniText(), "[VEXIL]\r\nDEFSECS=5\r\n");
}

TEST_F(ProfileTest, RewrittenKeyLineHasNoBlanksAfterTheEqualsSign) {
    writeIni("[VEXIL]\nDISPLAYMODE= 133\nALARMMSG =\t Wake\nVERBOSE=1\n");
    // The value already reads as 133, since blanks are trimmed in reading, yet the line is still
    // rewritten and loses its blank.
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DISPLAYMODE", "133", kIni));
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "ALARMMSG", "Tea", kIni));
    ASSERT_TRUE(flush());
    EXPECT_EQ(iniText(), "[VEXIL]\nDISPLAYMODE=133\nALARMMSG=Tea\nVERBOSE=1\n");
}

TEST_F(ProfileTest, ReadOnlyOrUnusualFilesAreNeverWritten) {
    // A read-only file (for root too), and a FIFO, which a read must not wait on.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"read-only",
         [](const fs::path& p) {
             writeFile(p, "[VEXIL]\r\nDEFSECS=1\r\n");
             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
         }},
        {"fifo",
         [](const fs::path& p) {
             fs::create_directories(p.parent_path());
             // An ASSERT inside a lambda leaves only the lambda, and it needs a void return type,
             // which is why make returns nothing.
             ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
         }},
    };
    for (const Case& c : cases) {
        fs::path ini = winDir() / kIni;
        std::error_code ignored;
        // In the first round there is nothing to remove, and in the second this clears the
        // read-only file. The error code overload keeps a failure from throwing.
        fs::remove(ini, ignored);
        c.make(ini);
        fs::file_status before = fs::status(ini);
        // Reading the text of a FIFO without a writer would block for good, so only a regular file
        // is read.
        std::string text = before.type() == fs::file_type::regular ? readFile(ini) : "";
        // RUNMODE is in neither file, so both cases give the default: the read-only file because
        // the key is missing, the FIFO because it is not read.
        EXPECT_EQ(GetPrivateProfileInt("VEXIL", "RUNMODE", 130, kIni), 130u) << c.name;
        EXPECT_FALSE(WritePrivateProfileString("VEXIL", "DEFSECS", "2", kIni)) << c.name;
        EXPECT_FALSE(flush()) << c.name;
        EXPECT_EQ(fs::status(ini).type(), before.type()) << c.name;
        EXPECT_EQ(fs::status(ini).permissions(), before.permissions()) << c.name;
        if (before.type() == fs::file_type::regular) {
            EXPECT_EQ(readFile(ini), text) << c.name;
        }
        EXPECT_TRUE(othersInWinDir().empty()) << c.name;
    }
}

// What a process killed during a write leaves is removed by the next write into the folder,
// and nothing else is: not another living process's file, not a name that only looks like
// ours, not a link (nor what it points to), not another user's file, not a directory.
TEST_F(ProfileTest, LeftoverTemporaryFilesOfGoneProcessesAreRemovedByTheNextWrite) {
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) {
        _exit(0);
    }
    // The child must be reaped as well as ended, because until then its process number still
    // exists and it would not count as gone.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    std::string g = std::to_string(gone);
    // The form that is cleaned up: ".vx", the process number, a dash, a counter and ".tmp".
    std::string stale = ".vx" + g + "-3.tmp";
    fs::create_directories(winDir());
    writeFile(winDir() / stale, "[VEXIL]\r\nDEFSECS=9\r\n");
    // The first name belongs to a living process, the parent of this one. The others carry the
    // gone process's number but break the form: a leading zero, a longer ending, a dot for the
    // dash, no leading dot, and a different prefix.
    std::vector<std::string> kept = {".vx" + std::to_string(getppid()) + "-1.tmp",
                                     ".vx0" + g + "-1.tmp",
                                     ".vx" + g + "-1.tmpx",
                                     ".vx" + g + ".1.tmp",
                                     "vx" + g + "-1.tmp",
                                     ".VEXIL.INI." + g + ".1.tmp"};
    for (const std::string& name : kept) {
        writeFile(winDir() / name, "x");
    }
    writeFile(root / "elsewhere", "target");
    kept.push_back(".vx" + g + "-4.tmp");
    fs::create_symlink(root / "elsewhere", winDir() / kept.back());
    kept.push_back(".vx" + g + "-5.tmp");
    fs::create_directory(winDir() / kept.back());
    // Only root may give a file to another user, so this case is left out for other users.
    if (geteuid() == 0) {
        kept.push_back(".vx" + g + "-6.tmp");
        writeFile(winDir() / kept.back(), "another user's");
        ASSERT_EQ(chown((winDir() / kept.back()).c_str(), 4321, 4321), 0);
    }
    ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DEFSECS", "1", kIni));
    ASSERT_TRUE(flush());
    std::vector<std::string> left = othersInWinDir();
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    EXPECT_EQ(readFile(root / "elsewhere"), "target");
}

// A process that saves 19 keys and flushes, over and over, each round with new values, and
// says on a pipe how far it got; it is killed at each point of a round in turn.
TEST_F(ProfileTest, KillDuringASaveLeavesTheOldOrTheNewFileWhole) {
    constexpr int kKeys = 19;
    auto key = [](int i) { return "KEY" + std::to_string(i); };
    // One whole save: every key gets the same number n and is then flushed. Equal values across
    // all keys are what later identify a file of a single round.
    auto round = [&](int n) {
        for (int i = 0; i < kKeys; ++i) {
            if (!WritePrivateProfileString("VEXIL", key(i).c_str(), std::to_string(n).c_str(),
                                           kIni)) {
                return false;
            }
        }
        return flush() != FALSE;
    };
    // Puts a complete file on disk first, so that a child killed before its first flush still
    // leaves one value for all the keys.
    ASSERT_TRUE(round(0));
    // Each point: after key i was written (0 to 18), as the flush starts (19).
    for (int point = 0; point <= kKeys; ++point) {
        for (int rounds = 1; rounds <= 2; ++rounds) {
            int pipeFds[2];
            ASSERT_EQ(pipe(pipeFds), 0);
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(pipeFds[0]);
                // The child never ends by itself, it saves round after round until it is killed.
                for (int n = 1;; ++n) {
                    for (int i = 0; i < kKeys; ++i) {
                        WritePrivateProfileString("VEXIL", key(i).c_str(),
                                                  std::to_string(n).c_str(), kIni);
                        char mark = static_cast<char>(i);
                        if (write(pipeFds[1], &mark, 1) != 1) {
                            _exit(1);
                        }
                    }
                    // This mark goes out before the flush, so a kill at point 19 can fall ahead of
                    // the saving, in the middle of it or after it.
                    char mark = kKeys;
                    if (write(pipeFds[1], &mark, 1) != 1) {
                        _exit(1);
                    }
                    flush();
                }
            }
            // The parent has to close its own writing end, or its read would wait forever if the
            // child ended early.
            close(pipeFds[1]);
            // Let it finish `rounds - 1` whole saves, then kill it at the point.
            int seen = 0;
            char mark = 0;
            while (read(pipeFds[0], &mark, 1) == 1) {
                // Only marks equal to the point are counted. With rounds at 2 the first match is
                // passed over, so the child has finished one save before the kill.
                if (mark == point && ++seen == rounds) {
                    break;
                }
            }
            // The child does not wait for an answer after a mark, so the kill lands at the point
            // or somewhat later, and the check may not rely on which round is found.
            kill(child, SIGKILL);
            // Waiting makes sure the child can no longer touch the file when it is read below.
            waitpid(child, nullptr, 0);
            close(pipeFds[0]);

            std::map<std::string, std::string> values;
            std::string text = readFile(winDir() / kIni);
            for (int i = 0; i < kKeys; ++i) {
                char value[16] = "";
                GetPrivateProfileString("VEXIL", key(i).c_str(), "", value, sizeof value, kIni);
                // Groups the keys by value, so a mixed file shows as more than one entry. A
                // missing key counts as the empty value and would also add an entry.
                values[value].append(key(i) + " ");
            }
            EXPECT_EQ(values.size(), 1u) << "a mix after a kill at point " << point << ":\n"
                                         << text;
        }
    }
    // A later write removes what the killed processes left.
    ASSERT_TRUE(round(99));
    EXPECT_TRUE(othersInWinDir().empty());
}

// Real faults: a full disk, a read-only mount, a directory in which nothing can be made.
TEST_F(ProfileTest, FaultsOfTheDiskLeaveTheOldFile) {
    faultfs::Mount disk = faultfs::Mount::Tmpfs(winDir(), 64 * 1024);
    SKIP_UNLESS_FAULT(disk);
    const std::string old = "[VEXIL]\r\nDEFSECS=1\r\n";
    struct Case {
        const char* fault;
        std::function<bool()> make; // false: the fault could not be made
        std::function<void()> undo;
    };
    // Both holders are declared after disk and so are destroyed before it: if an ASSERT leaves the
    // test early, the fault on top is undone before the file system below it goes.
    std::unique_ptr<faultfs::Mount> readOnly;
    std::unique_ptr<faultfs::ImmutableDir> immutable;
    const Case cases[] = {
        {"full disk", [&] { return faultfs::Fill(winDir()); },
         [&] { fs::remove(winDir() / ".filler"); }},
        {"read-only mount",
         [&] {
             readOnly = std::make_unique<faultfs::Mount>(faultfs::Mount::ReadOnlyBind(winDir()));
             return readOnly->ok();
         },
         [&] { readOnly.reset(); }},
        {"directory that takes no new name",
         [&] {
             immutable = std::make_unique<faultfs::ImmutableDir>(winDir());
             return immutable->ok();
         },
         [&] { immutable.reset(); }},
    };
    for (const Case& c : cases) {
        writeIni(old);
        ASSERT_TRUE(c.make()) << c.fault;
        // The file is read before the fault matters; the new value is held.
        bool written = WritePrivateProfileString("VEXIL", "DEFSECS", "2", kIni);
        bool flushed = flush();
        // Which of the two calls notices the fault depends on the fault, so it is enough that one
        // of them reports it.
        EXPECT_FALSE(written && flushed) << c.fault;
        // The fault is lifted before the checks, since the final write of the round needs a
        // working folder again.
        c.undo();
        EXPECT_EQ(iniText(), old) << c.fault;
        EXPECT_TRUE(othersInWinDir().empty()) << c.fault;
        // Afterwards the file writes again.
        ASSERT_TRUE(WritePrivateProfileString("VEXIL", "DEFSECS", "3", kIni)) << c.fault;
        ASSERT_TRUE(flush()) << c.fault;
        EXPECT_EQ(iniText(), "[VEXIL]\r\nDEFSECS=3\r\n") << c.fault;
    }
}

// The folder is the one the program names, not one the layer knows.
TEST_F(ProfileTest, WindowsDirectoryIsTheProgramsFolder) {
    vx::ProgramInfo saved = vx::Program();
    // The third field, "other-app", becomes the folder's name under the configuration directory;
    // the first two do not appear in the path.
    vx::SetProgramIdentity({"Other", "org.example.Other", "other-app", "", "", ""});
    char buffer[512];
    GetWindowsDirectory(buffer, sizeof buffer);
    std::string shown = buffer;
    // The flush happens while the other identity is still set, so both calls resolve the bare name
    // in the same folder.
    bool written = WritePrivateProfileString("S", "K", "1", kIni) &&
                   WritePrivateProfileString(nullptr, nullptr, nullptr, kIni);
    // The identity is put back before the checks, so that a failed one cannot leave the changed
    // program to the tests that follow.
    vx::registry().program = saved;
    EXPECT_EQ(shown, dos(root / "other-app"));
    EXPECT_TRUE(written);
    EXPECT_TRUE(fs::exists(root / "other-app" / kIni));
}

} // namespace
