// The Save Split Times dialog and the file system's names: UTF-8 on the host, the code
// page in the dialog, an exact escaped form for names the code page cannot hold, and
// patterns with a path of their own.
#include "splits_fixture.h"

namespace vxtest {
namespace {

namespace fs = std::filesystem;

// The listed form of host bytes that the code page cannot hold, from their hex digits:
// each byte is 0x81 and its two digits.
std::string Escaped(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += std::string("\x81") + hex[i] + hex[i + 1];
    return out;
}

const std::string kCafe = "caf\xC3\xA9.txt";                // UTF-8 on the host
const std::string kNippon = "\xE6\x97\xA5\xE6\x9C\xAC.txt"; // two CJK characters
const std::string kNipponListed = Escaped("E697A5E69CAC") + ".txt";

class SaveNamesTest : public SplitsTest {
  protected:
    void SetUp() override {
        SplitsTest::SetUp();
        fs::create_directories(work_ / "\xC3\x9C"
                                       "ber");          // "Über"
        fs::create_directories(work_ / "\xE7\x9B\xAE"); // a CJK directory
        fs::create_directories(work_ / "runs" / "inner");
        std::ofstream(work_ / "runs" / "r1.txt") << "1";
        std::ofstream(work_ / "runs" / "r2.log") << "2";
        std::ofstream(work_ / ("na\xC3\xAFve.txt")) << "naive"; // "naïve.txt"
        std::ofstream(work_ / kNippon) << "old";
        std::ofstream(work_ / "caf\xE9.txt") << "latin1"; // a name that is not UTF-8
        startStopwatch();
        recordSplits({12});
        HWND splitTimes = openSplitTimes();
        ASSERT_TRUE(splitTimes);
        dlg = openSaveDialog(splitTimes);
        ASSERT_TRUE(dlg);
    }
    HWND item(int id) const { return GetDlgItem(dlg, id); }
    std::string boxAfterSave() {
        size_t before = h->boxes().size();
        h->clickCenter(item(IDC_SAVE_SAVE));
        if (h->boxes().size() == before)
            return "";
        std::string text = h->boxes().back().text;
        h->answerBox(IDOK);
        return text;
    }
    // The names in the work directory, as the host has them.
    std::vector<std::string> hostNames(const fs::path& dir) const {
        std::vector<std::string> out;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    HWND dlg = nullptr;
};

TEST_F(SaveNamesTest, ListsShowTheCharactersAndEscapeWhatTheCodePageLacks) {
    using List = std::vector<std::string>;
    const std::string cjkDir = "[" + Escaped("E79BAE") + "]";
    const std::string uber = std::string("[\xDC") + "ber]";
    EXPECT_EQ(items(item(IDC_SAVE_FILES)),
              (List{"caf" + Escaped("E9") + ".txt", "na\xEFve.txt", kNipponListed}));
    EXPECT_EQ(items(item(IDC_SAVE_DIRS)), (List{"[..]", "[runs]", cjkDir, uber}));
    h->snapshot(dlg, "save-split-times-names");
}

TEST_F(SaveNamesTest, ATypedNameIsCreatedInUtf8) {
    h->clickCenter(item(IDC_SAVE_NAME));
    SendMessage(item(IDC_SAVE_NAME), EM_SETSEL, 0, MAKELONG(0, 32767));
    h->key(VK_DELETE);
    h->type(kCafe);
    EXPECT_EQ(text(item(IDC_SAVE_NAME)), "caf\xE9.txt");
    EXPECT_EQ(boxAfterSave(), "Data Saved!");
    EXPECT_NE(readFile(work_ / kCafe).find("0:00:12"), std::string::npos);
    EXPECT_EQ(readFile(work_ / "caf\xE9.txt"), "latin1"); // the other file is left alone
}

TEST_F(SaveNamesTest, AnEscapedNameSelectsExactlyThatFile) {
    std::vector<std::string> before = hostNames(work_);
    ASSERT_TRUE(clickItem(item(IDC_SAVE_FILES), kNipponListed, true));
    ASSERT_EQ(h->openBox() ? h->openBox()->text : "", "Data Saved!");
    h->answerBox(IDOK);
    EXPECT_NE(readFile(work_ / kNippon).find("0:00:12"), std::string::npos);
    EXPECT_EQ(hostNames(work_), before); // no file anywhere else
}

TEST_F(SaveNamesTest, AnEscapedDirectoryOpensThatDirectory) {
    const std::string listed = Escaped("E79BAE");
    ASSERT_TRUE(clickItem(item(IDC_SAVE_DIRS), "[" + listed + "]", true));
    EXPECT_EQ(fs::current_path(), work_ / "\xE7\x9B\xAE");
    EXPECT_EQ(text(item(IDC_SAVE_DIRTEXT)), dosPath(work_) + "\\" + listed);
}

TEST_F(SaveNamesTest, ATypedNameOfRefusedCharactersIsNoHiddenFile) {
    h->clickCenter(item(IDC_SAVE_NAME));
    SendMessage(item(IDC_SAVE_NAME), EM_SETSEL, 0, MAKELONG(0, 32767));
    h->key(VK_DELETE);
    h->type(kNippon);
    EXPECT_EQ(text(item(IDC_SAVE_NAME)), ".txt");
    EXPECT_EQ(boxAfterSave(), "\nFilename Not Selected\n\nor Improper Filename!");
    EXPECT_FALSE(fs::exists(work_ / ".txt"));
}

TEST_F(SaveNamesTest, APatternWithAPathFromTheRootListsThatDirectory) {
    const std::string runs = dosPath(work_ / "runs");
    std::string slashed = (work_ / "runs").string() + "/*.txt"; // the host's separators
    const struct {
        std::string pattern;
    } cases[] = {{runs + "\\*.txt"}, {"C" + runs.substr(1) + "\\*.txt"}, {slashed}};
    const LRESULT drive = SendMessage(item(IDC_SAVE_DRIVES), CB_GETCURSEL, 0, 0);
    ASSERT_GE(drive, 0);
    for (const auto& c : cases) {
        fs::current_path(work_);
        h->clickCenter(item(IDC_SAVE_NAME));
        SendMessage(item(IDC_SAVE_NAME), WM_SETTEXT, 0, (LPARAM)c.pattern.c_str());
        EXPECT_EQ(boxAfterSave(), "") << c.pattern;
        EXPECT_EQ(text(item(IDC_SAVE_DIRTEXT)), runs) << c.pattern;
        EXPECT_EQ(items(item(IDC_SAVE_DIRS)), (std::vector<std::string>{"[..]", "[inner]"}))
            << c.pattern;
        EXPECT_EQ(items(item(IDC_SAVE_FILES)), (std::vector<std::string>{"r1.txt"})) << c.pattern;
        EXPECT_EQ(text(item(IDC_SAVE_NAME)), "*.txt") << c.pattern;
        // The drive list still shows the current drive.
        EXPECT_EQ(SendMessage(item(IDC_SAVE_DRIVES), CB_GETCURSEL, 0, 0), drive) << c.pattern;
    }
}

} // namespace
} // namespace vxtest
