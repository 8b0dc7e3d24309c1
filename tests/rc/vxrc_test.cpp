// The resource compiler as a build runs it: exit code, messages and output files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The tests run the built vxrc program, so it must exist in the build tree before they start.
const std::string kCompiler = VX_BINARY_DIR "/tools/rc/vxrc";
const std::string kFixtures = VX_SOURCE_DIR "/tests/rc/fixtures";

// exitCode stays -1 unless the compiler ended by itself, so a crash cannot pass for an ordinary
// error exit.
struct Outcome {
    int exitCode = -1;
    std::string errors;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every test works in a temporary directory named after it, which is cleared before and removed
// after. compile() runs the program through the shell and returns its exit code with what it wrote
// to stderr.
class Vxrc : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vxrc_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the compiler is run.
        std::ofstream(dir_ / name) << text;
    }
    Outcome compile(const fs::path& script, const fs::path& output) {
        fs::path errors = dir_ / "stderr.txt";
        // The single quotes keep a path with blanks in one piece. Messages go to a file because
        // std::system returns only a status.
        std::string command = "'" + kCompiler + "' '" + script.string() + "' -o '" +
                              output.string() + "' 2>'" + errors.string() + "'";
        int status = std::system(command.c_str());
        Outcome r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.errors = ReadAll(errors);
        return r;
    }

    fs::path dir_;
};

TEST_F(Vxrc, ScriptWithEveryStatementCompiles) {
    fs::path out = dir_ / "all.cpp";
    Outcome r = compile(kFixtures + "/all.rc", out);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    // A successful run prints nothing at all, not even a warning.
    EXPECT_EQ(r.errors, "");
    ASSERT_TRUE(fs::exists(out));
    // No temporary output may be left next to the finished file.
    EXPECT_FALSE(fs::exists(dir_ / "all.cpp.tmp"));
}

// where names the file as well as the line, because an error inside an included header must be
// reported against the header and not the script that includes it.
struct ErrorCase {
    const char* title;
    const char* script;
    const char* where; // "file:line"
    const char* reason;
};

const ErrorCase kErrors[] = {
    {"unknown statement", "// icons\n1 ICON ok.ico\n\n2 BITMAP picture.bmp\n", "bad.rc:4",
     "unknown statement '2 BITMAP'"},
    {"missing END",
     "M MENU\nBEGIN\n  MENUITEM \"&Open\", 1\n  POPUP \"&File\"\n  BEGIN\n"
     "    MENUITEM \"&Quit\", 2\nEND\n",
     "bad.rc:2", "missing END"},
    {"bad number", "STRINGTABLE\nBEGIN\n  1, \"one\"\n  12x, \"twelve\"\nEND\n", "bad.rc:4",
     "bad number '12x'"},
    {"bad hex number", "A MENU\nBEGIN\n MENUITEM \"x\", 0xZZ\nEND\n", "bad.rc:3",
     "bad number '0xZZ'"},
    {"missing icon file", "\nAppIcon ICON nothere.ico\n", "bad.rc:2",
     "cannot open icon file 'nothere.ico'"},
    {"undefined name",
     "#define IDC_OK 1\nD DIALOG 0, 0, 10, 10\nBEGIN\n"
     "  PUSHBUTTON \"OK\", IDC_OK, 0, 0, 5, 5\n"
     "  PUSHBUTTON \"No\", IDC_NOPE, 0, 0, 5, 5\nEND\n",
     "bad.rc:5", "undefined name 'IDC_NOPE'"},
    {"unknown style constant", "D DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_BOGUS\nBEGIN\nEND\n",
     "bad.rc:2", "undefined name 'WS_BOGUS'"},
    {"error inside an included header", "#include \"defs.h\"\n", "defs.h:3",
     "unknown directive #frobnicate"},
    {"missing include file", "\n#include \"absent.h\"\n", "bad.rc:2",
     "cannot open include file 'absent.h'"},
    {"unterminated string", "STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", "bad.rc:3",
     "unterminated string"},
    {"bad icon file", "I ICON notanicon.ico\n", "bad.rc:1", "bad icon file 'notanicon.ico'"},
    {"duplicate string id", "STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "bad.rc:4",
     "duplicate string id 1"},
};

TEST_F(Vxrc, ErrorsStopWithFileLineAndReasonAndLeaveNoOutput) {
    write("ok.ico", ReadAll(kFixtures + "/mono.ico"));
    write("notanicon.ico", "GIF89a");
    write("defs.h", "#define A 1\n#define B 2\n#frobnicate\n");
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.title);
        write("bad.rc", c.script);
        fs::path out = dir_ / "out.cpp";
        // An old output is planted in every round. A failed run has to remove it, or a build could
        // take it for a fresh result.
        write("out.cpp", "stale output of an earlier build");
        Outcome r = compile(dir_ / "bad.rc", out);
        EXPECT_EQ(r.exitCode, 1);
        std::string expected = (dir_ / c.where).string() + ": ";
        // The message must begin with the full path and line. The reason may follow anywhere after
        // that.
        EXPECT_EQ(r.errors.rfind(expected, 0), 0u) << r.errors;
        EXPECT_NE(r.errors.find(c.reason), std::string::npos) << r.errors;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(Vxrc, FileNamesAsDosScriptsWriteThem) {
    // Backslashes, another case, '-' and a leading digit, after a memory option.
    fs::create_directories(dir_ / "icons");
    // The name on disk is in lower case with a forward slash, while the script writes
    // Icons\16-Colour.ICO, so the compiler has to match it despite both differences. The header is
    // looked up the same way, as DEFS.H.
    write("icons/16-colour.ico", ReadAll(kFixtures + "/mono.ico"));
    write("defs.h", "#define IDI_APP 5\n");
    write("dos.rc", "#include \"DEFS.H\"\nIDI_APP ICON DISCARDABLE Icons\\16-Colour.ICO\n");
    Outcome r = compile(dir_ / "dos.rc", dir_ / "dos.cpp");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    // The 5 in the output shows that defs.h was really read, since IDI_APP gets its value there.
    EXPECT_NE(ReadAll(dir_ / "dos.cpp").find("{nullptr, 5}, 3, 2,"), std::string::npos);
}

TEST_F(Vxrc, UsageErrorWithoutOutputName) {
    // The empty path reaches the compiler as an empty argument after -o.
    Outcome r = compile(kFixtures + "/all.rc", "");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.errors.find("usage"), std::string::npos);
}

} // namespace
