// The code page part of the compose table given to the X input method.
#include "backend/sdl/compose_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vx::sdl::ComposeEnvironment;

// Checks how the compose table of a locale is found, cut down to the sequences that yield one
// character of the code page, and kept in a cache file. The first two tests give strings to pure
// text functions. The others call PrepareCodePageComposeTable on a directory tree of their own,
// described by env_; it returns the path of the cache to use, or nothing when the input method's
// own choice stands. SetUp has to build the tree before that call, and tests with several cases
// build it again for each.
TEST(ComposeTable, KeepsTheSequencesThatYieldOneCharacterOfTheCodePage) {
    // Two layers of escapes: the C++ compiler turns \xC3\xA9 into the two UTF-8 bytes of one
    // character, while \\367 reaches the table as a backslash and three digits, for the compose
    // parser to read.
    const std::string table =
        "# UTF-8 (Unicode) compose sequences\n"
        "include \"%H\"\n"
        "<dead_acute> <e>\t\t\t: \"\xC3\xA9\"\teacute # LATIN SMALL LETTER E WITH ACUTE\n"
        "<dead_acute> <c>\t\t\t: \"\xC4\x87\"\tcacute\n"
        "<Multi_key> <o> <o>\t\t: \"\xC2\xB0\"\tdegree\n"
        "<dead_tilde> <space>\t\t: \"~\"\tasciitilde\n"
        "<Multi_key> <quotedbl> <quotedbl> : \"\\\"\"\tquotedbl\n"
        "<Multi_key> <g> <t>\t\t: \">\"\tgreater\n"
        "<Multi_key> <backslash> <backslash> : \"\\\\\"\n"
        "<Multi_key> <colon> <minus>\t: \"\\367\"\n"
        "<Multi_key> <x> <x>\t\t: \"\\xd7\"\n"
        "<Multi_key> <f> <f>\t\t: \"ff\"\n"
        "<Multi_key> <minus> <minus> <minus> : \"\xE2\x80\x94\"\temdash\n"
        "<Multi_key> <C> <equal>\t\t: \"\xE2\x82\xAC\"\tEuroSign\n"
        "<Multi_key> <c> <equal>\t\t: \"\xE2\x82\xAC\xE2\x82\xAC\"\n"
        "<Multi_key> <L> <equal>\t\t: \"\xE2\x82\xA4\"\tlira # not in the code page\n"
        "<dead_cedilla> <space>\t\t: \"\xC2\xB8\" # no keysym\n"
        "<Multi_key> <n> <b>\t\t: \"\xC2\xA0\"\tnobreakspace\n"
        "<Multi_key> <c> <1>\t\t: \"\xC2\x81\"\n"
        "<Multi_key> <broken>\t\t: \"unclosed\n";
    // A kept line is copied unchanged, with its tabs, keysym and comment, and the order stays.
    // U+0107 and U+20A4 drop out because the code page lacks them, while the euro sign, U+20AC, is
    // in it and stays. The comment line, the include and the unclosed string yield no sequence at
    // all.
    const std::string expected =
        "<dead_acute> <e>\t\t\t: \"\xC3\xA9\"\teacute # LATIN SMALL LETTER E WITH ACUTE\n"
        "<Multi_key> <o> <o>\t\t: \"\xC2\xB0\"\tdegree\n"
        "<dead_tilde> <space>\t\t: \"~\"\tasciitilde\n"
        "<Multi_key> <quotedbl> <quotedbl> : \"\\\"\"\tquotedbl\n"
        "<Multi_key> <g> <t>\t\t: \">\"\tgreater\n"
        "<Multi_key> <backslash> <backslash> : \"\\\\\"\n"
        "<Multi_key> <minus> <minus> <minus> : \"\xE2\x80\x94\"\temdash\n"
        "<Multi_key> <C> <equal>\t\t: \"\xE2\x82\xAC\"\tEuroSign\n"
        "<dead_cedilla> <space>\t\t: \"\xC2\xB8\" # no keysym\n"
        "<Multi_key> <n> <b>\t\t: \"\xC2\xA0\"\tnobreakspace\n";
    // Octal and hexadecimal escapes are bytes, not UTF-8 characters, so they are left out
    // like the C1 control and the texts of two or more characters.
    EXPECT_EQ(vx::sdl::CodePageComposeSubset(table), expected);
}

TEST(ComposeTable, LocaleNamesTheirTableThroughTheAliases) {
    // Each line has the alias first and the locale it stands for second. The colon after the first
    // word may be there or not.
    const char* aliases = "# comment\n"
                          "POSIX\t\t\tC\n"
                          "C.UTF-8\t\t\t\t\ten_US.UTF-8\n"
                          "de_DE.utf8:\t\t\tde_DE.UTF-8\n";
    // Here the order is the other way round: the table's file first, then the locale that uses it.
    // Several locales may share one file.
    const char* composeDir = "# comment\n"
                             "iso8859-1/Compose\t\tC\n"
                             "en_US.UTF-8/Compose:\t\ten_US.UTF-8\n"
                             "en_US.UTF-8/Compose:\t\tde_DE.UTF-8\n"
                             "pt_BR.UTF-8/Compose\t\tpt_BR.UTF-8\n";
    // POSIX becomes C through the aliases, and C leads to iso8859-1/Compose. A name without an
    // alias, such as pt_BR.UTF-8, is looked up as it stands, and one found in neither text gives
    // no file.
    struct {
        const char* locale;
        std::optional<std::string> file;
    } cases[] = {
        {"C.UTF-8", "en_US.UTF-8/Compose"},     {"de_DE.utf8", "en_US.UTF-8/Compose"},
        {"en_US.UTF-8", "en_US.UTF-8/Compose"}, {"pt_BR.UTF-8", "pt_BR.UTF-8/Compose"},
        {"POSIX", "iso8859-1/Compose"},         {"xx_YY.UTF-8", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vx::sdl::ComposeFileForLocale(c.locale, aliases, composeDir), c.file) << c.locale;
    }
}

// A home and an X locale directory of their own.
class ComposeFiles : public ::testing::Test {
  public:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // directories.
        root_ = fs::temp_directory_path() / ("vexil-compose-" + std::to_string(getpid()));
        // Clears what a run that was cut short may have left under the same id.
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "locale/en_US.UTF-8");
        write("locale/locale.alias", "C.UTF-8\t\ten_US.UTF-8\n");
        write("locale/compose.dir", "en_US.UTF-8/Compose:\ten_US.UTF-8\n"
                                    "pt_BR.UTF-8/Compose:\tpt_BR.UTF-8\n");
        // Of its two lines one survives the cut to the code page and one does not, so a cache that
        // is merely a copy of the table shows up.
        write("locale/en_US.UTF-8/Compose", kSystemTable);
        env_.home = (root_ / "home").string();
        env_.localeDir = (root_ / "locale").string();
        env_.locale = "C.UTF-8";
        env_.folder = "vexil";
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary that is closed at the end of the statement, so the text is in
        // the file before the next call reads it. An existing file is overwritten.
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    // Takes a full path and needs no fixture object, so the lambdas without captures in the damage
    // cases can call it.
    static void put(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The cache's lines after its header.
    static std::string body(const std::string& path) {
        std::string text = read(path);
        // Without a newline find gives npos, and npos + 1 wraps to 0, so the whole text comes
        // back.
        return text.substr(text.find('\n') + 1);
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static constexpr const char* kSystemTable = "<dead_acute> <e> : \"\xC3\xA9\"\n"
                                                "<dead_acute> <c> : \"\xC4\x87\"\n";
    fs::path root_;
    ComposeEnvironment env_;
    // Takes the error when the damage test sets a file time. For the link to /dev/zero that can
    // fail for an ordinary user, and without this argument the call would throw.
    std::error_code ignored_;
};

TEST_F(ComposeFiles, TheSubsetIsWrittenToTheCacheAndRefreshedWhenTheTableChanges) {
    std::optional<std::string> file = vx::sdl::PrepareCodePageComposeTable(env_);
    ASSERT_TRUE(file);
    // With no cache directory set in env_, the cache goes to .cache under the home directory, in
    // the folder named by env_.folder.
    EXPECT_EQ(*file, (root_ / "home/.cache/vexil/Compose").string());
    EXPECT_EQ(body(*file), "<dead_acute> <e> : \"\xC3\xA9\"\n");
    EXPECT_EQ(read(*file).front(), '#'); // the header is a comment to the input method

    // A later start uses the cache as it is.
    struct stat before {};
    ASSERT_EQ(lstat(file->c_str(), &before), 0);
    EXPECT_EQ(vx::sdl::PrepareCodePageComposeTable(env_), file);
    struct stat after {};
    ASSERT_EQ(lstat(file->c_str(), &after), 0);
    // The same inode number shows that the second call did not put a new file in the cache's
    // place.
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A changed table is read again, even one with an older time (restored from a backup).
    write("locale/en_US.UTF-8/Compose", "<dead_grave> <a> : \"\xC3\xA0\"\n");
    // The table is now 1000 hours older than the cache, so a check for "table newer than cache"
    // would wrongly keep the old subset.
    fs::last_write_time(root_ / "locale/en_US.UTF-8/Compose",
                        fs::last_write_time(*file) - std::chrono::hours(1000));
    EXPECT_EQ(vx::sdl::PrepareCodePageComposeTable(env_), file);
    EXPECT_EQ(body(*file), "<dead_grave> <a> : \"\xC3\xA0\"\n");
}

// Whatever sits at the cache's path, start-up neither hangs nor spins, and dead keys
// keep working: the cache is made again, or the input method's own table stands.
TEST_F(ComposeFiles, ADamagedCacheIsMadeAgainAndNeverBlocks) {
    const std::string subset = "<dead_acute> <e> : \"\xC3\xA9\"\n";
    struct Case {
        const char* what;
        void (*damage)(const fs::path& cache, const std::string& good);
        bool usable; // false: a directory, which cannot be replaced
    } cases[] = {
        {"garbage", [](const fs::path& c, const std::string&) { put(c, "\x01\xff garbage\n<a"); },
         true},
        {"empty", [](const fs::path& c, const std::string&) { put(c, ""); }, true},
        {"cut", [](const fs::path& c, const std::string& g) { put(c, g.substr(0, g.size() - 5)); },
         true},
        {"one byte changed",
         [](const fs::path& c, const std::string& g) {
             std::string bad = g;
             // The good text ends in C3 A9, a quote and a newline, so size - 3 is the second byte
             // of that character. The length stays the same and only the content can give the
             // damage away.
             bad[bad.size() - 3] = 'X';
             put(c, bad);
         },
         true},
        {"an old cache without a header",
         [](const fs::path& c, const std::string&) { put(c, "<dead_acute> <c> : \"c\"\n"); }, true},
        {"a FIFO",
         [](const fs::path& c, const std::string&) { ASSERT_EQ(mkfifo(c.c_str(), 0600), 0); },
         true},
        {"a link to /dev/zero",
         [](const fs::path& c, const std::string&) { fs::create_symlink("/dev/zero", c); }, true},
        {"a directory", [](const fs::path& c, const std::string&) { fs::create_directory(c); },
         false},
    };
    for (const Case& c : cases) {
        // Each kind of damage starts from a new tree, so a FIFO, link or directory of the case
        // before is not in the way.
        TearDown();
        SetUp();
        std::optional<std::string> first = vx::sdl::PrepareCodePageComposeTable(env_);
        ASSERT_TRUE(first);
        // The undamaged cache, kept as the text that a repaired one must match byte for byte.
        const std::string good = read(*first);
        // The name must be free, as mkfifo and the calls that create a link or directory do not
        // replace an existing file.
        fs::remove(*first);
        c.damage(*first, good);
        // Made newer than the table, as a cache checked only by its time would pass.
        fs::last_write_time(*first, fs::file_time_type::clock::now() + std::chrono::hours(1),
                            ignored_);
        // Opening a FIFO that has no writer for reading can block, and /dev/zero never ends, so
        // reading blindly here would hang the test instead of failing it.
        std::optional<std::string> file = vx::sdl::PrepareCodePageComposeTable(env_);
        if (!c.usable) {
            EXPECT_EQ(file, std::nullopt) << c.what;
            // The directory is left where it was; giving up the cache must not cost the user
            // something that is not ours.
            EXPECT_TRUE(fs::is_directory(*first)) << c.what;
            continue;
        }
        ASSERT_EQ(file, first) << c.what;
        // symlink_status does not follow links, so this also proves that the link itself was
        // replaced by a real file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(*file))) << c.what;
        EXPECT_EQ(read(*file), good) << c.what;
    }
    // The device must still be there: repairing the cache may remove the link but not touch its
    // target.
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

TEST_F(ComposeFiles, TheInputMethodsOwnChoiceStandsOtherwise) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the fixture as an
        // argument. They can use write and root_ only because these are public: a test class may
        // not reach protected members through a reference to its base.
        void (*change)(ComposeFiles&, ComposeEnvironment&);
    } cases[] = {
        {"user's XCOMPOSEFILE", [](ComposeFiles&, ComposeEnvironment& e) { e.composeFile = "/x"; }},
        {"~/.XCompose",
         [](ComposeFiles& f, ComposeEnvironment&) { f.write("home/.XCompose", ""); }},
        {"~/.config/XCompose",
         [](ComposeFiles& f, ComposeEnvironment&) {
             fs::create_directories(f.root_ / "home/.config");
             f.write("home/.config/XCompose", "");
         }},
        {"a locale with its own table",
         [](ComposeFiles&, ComposeEnvironment& e) { e.locale = "pt_BR.UTF-8"; }},
        {"no compose.dir",
         [](ComposeFiles& f, ComposeEnvironment&) { fs::remove(f.root_ / "locale/compose.dir"); }},
        {"no system table",
         [](ComposeFiles& f, ComposeEnvironment&) {
             fs::remove(f.root_ / "locale/en_US.UTF-8/Compose");
         }},
        {"a cache that cannot be written",
         [](ComposeFiles& f, ComposeEnvironment& e) {
             f.write("blocked", "");
             e.cacheHome = (f.root_ / "blocked").string(); // a file, not a directory
         }},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.change(*this, env_);
        EXPECT_EQ(vx::sdl::PrepareCodePageComposeTable(env_), std::nullopt) << c.what;
    }
}

} // namespace
