// The faces, dialogs and message boxes compared pixel for pixel with the reference pictures
// kept beside this file. On a difference the new picture and a diff picture are written to
// <build>/pictures/ and the test fails; `make update-pictures` makes the new pictures the
// references after a deliberate change.
#include "program_splits/splits_fixture.h"

#include "babout.h"
#include "setup.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <functional>

namespace vxtest {
namespace {

namespace fs = std::filesystem;

const fs::path kReferences = fs::path(VX_SOURCE_DIR) / "tests" / "pictures";
const fs::path kOutput = fs::path(VX_BINARY_DIR) / "pictures";

// Only the fonts that the set-up installs, so that the pictures are the same on every
// machine whatever else it has installed. Set before the first text is laid out.
const bool g_fontsPinned = [] {
    // This runs during static initialisation, before main. kOutput is defined above in the same
    // file, so it already has its value.
    fs::create_directories(kOutput);
    fs::path conf = kOutput / "fonts.conf";
    // The stream is a temporary: the file is written and closed at the end of this statement,
    // before FONTCONFIG_FILE names it.
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                           "<fontconfig>\n"
                           "  <dir>/usr/share/fonts/opentype/urw-base35</dir>\n"
                           "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n"
                           "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                           "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                           "  <cachedir>"
                        << (kOutput / "fontcache").string()
                        << "</cachedir>\n"
                           "</fontconfig>\n";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    return true;
}();

// Unset, empty and "0" mean compare. Other values, even "no", mean replace the references.
bool Updating() {
    const char* update = std::getenv("VEXIL_UPDATE_PICTURES");
    return update && *update && std::string(update) != "0";
}

// Reference pixels kept where the two agree, faded; differing pixels in red.
vx::test::Picture DiffPicture(const vx::test::Picture& want, const vx::test::Picture& got) {
    // As wide as the wider picture and as high as the higher one. Pixels are appended row by row,
    // so each turn of the inner loop has to add exactly one.
    vx::test::Picture diff{std::max(want.width, got.width), std::max(want.height, got.height), {}};
    // Gives no value for a point outside the picture. That is unequal to any colour, so what one
    // picture has beyond the other's edge turns red.
    auto at = [](const vx::test::Picture& p, int x, int y) -> std::optional<uint32_t> {
        if (x >= p.width || y >= p.height)
            return std::nullopt;
        return p.pixels[static_cast<size_t>(y) * p.width + x];
    };
    for (int y = 0; y < diff.height; y++) {
        for (int x = 0; x < diff.width; x++) {
            std::optional<uint32_t> a = at(want, x, y), b = at(got, x, y);
            if (a != b) {
                diff.pixels.push_back(0xFF0000);
                continue;
            }
            // The average of the three channels is pressed into 0xC0 to 0xFF: black becomes 192,
            // 128 becomes 192 + 32 = 224, white 192 + 63 = 255. The picture stays recognisable and
            // no grey can be taken for the red.
            uint32_t grey = ((*a >> 16 & 0xFF) + (*a >> 8 & 0xFF) + (*a & 0xFF)) / 3;
            grey = 0xC0 + grey / 4;
            diff.pixels.push_back(grey << 16 | grey << 8 | grey);
        }
    }
    return diff;
}

// Compares the picture with its reference (or, when updating, replaces the reference).
void ExpectPicture(const vx::test::Picture& got, const std::string& name) {
    fs::path reference = kReferences / (name + ".png");
    if (Updating()) {
        // Written beside the reference and then renamed over it, so a failed write leaves the old
        // reference as it was.
        fs::path temporary = reference;
        temporary += ".new";
        ASSERT_TRUE(vx::test::WritePng(got, temporary.string())) << temporary;
        fs::rename(temporary, reference);
        return;
    }
    fs::path fresh = kOutput / (name + ".png");
    std::optional<vx::test::Picture> want = vx::test::ReadPng(reference.string());
    if (want && *want == got) {
        // A match clears away what an earlier failed run left, so that it is not mistaken for a
        // new failure. Removing a file that is not there is no error.
        fs::remove(fresh);
        fs::remove(kOutput / (name + "-diff.png"));
        return;
    }
    // Written before the cause is looked at, since both failures below, no reference and a
    // different one, point to this file.
    ASSERT_TRUE(vx::test::WritePng(got, fresh.string())) << fresh;
    if (!want) {
        FAIL() << "no reference picture " << reference << "; the new one is " << fresh
               << " (make update-pictures makes it the reference)";
    }
    fs::path diffPath = kOutput / (name + "-diff.png");
    ASSERT_TRUE(vx::test::WritePng(DiffPicture(*want, got), diffPath.string()));
    std::string how;
    // Pixels are counted just for equal sizes, where one index means the same point in both
    // pictures.
    if (want->width != got.width || want->height != got.height) {
        how = std::to_string(got.width) + "x" + std::to_string(got.height) + " instead of " +
              std::to_string(want->width) + "x" + std::to_string(want->height);
    } else {
        size_t differing = 0;
        for (size_t i = 0; i < got.pixels.size(); i++)
            differing += want->pixels[i] != got.pixels[i];
        how = std::to_string(differing) + " pixels differ";
    }
    FAIL() << name << " differs from its reference " << reference << ": " << how << ". New picture "
           << fresh << ", differences in red in " << diffPath
           << " (make update-pictures after a deliberate change)";
}

// The Save dialog lists its directory and shows its path: the same path on every machine,
// one test program at a time.
class FixedDirectory {
  public:
    // The lock comes first because test programs running at the same time share the directory;
    // flock waits until the other one lets go. If the lock file cannot be opened, the set-up goes
    // on without it. Leftovers of an interrupted run are removed before the fixed contents are
    // made.
    FixedDirectory() {
        lock_ = ::open("/tmp/vexil-pictures.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lock_ >= 0)
            ::flock(lock_, LOCK_EX);
        fs::remove_all(path);
        fs::create_directories(path / "runs");
        fs::create_directories(path / "old");
        std::ofstream(path / "notes.txt") << "notes";
        std::ofstream(path / "a.log") << "log";
        fs::current_path(path);
    }
    // The directory goes while the lock is still held, or the next program could lose the one it
    // has just made. The error_code keeps remove_all from throwing out of the destructor.
    ~FixedDirectory() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
        if (lock_ >= 0)
            ::close(lock_); // releases the lock
    }
    const fs::path path = "/tmp/vexil-pictures";

  private:
    int lock_ = -1;
};

struct PictureCase {
    // Selects the branch or box in the test and begins the file name. It is part of a test name
    // too, so it may hold just letters, digits and underscores.
    const char* name;
    int dpi;
};

// GoogleTest finds this by its name and argument type and uses it to describe the parameter in its
// messages.
void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name << " at " << c.dpi << " dpi";
}

// Names both the test and its picture file: "setup" at 192 becomes setup_192.
std::string PictureName(const ::testing::TestParamInfo<PictureCase>& info) {
    return std::string(info.param.name) + "_" + std::to_string(info.param.dpi);
}

// The screen grows with the dpi: 96 gives 1024 x 768, 192 gives 2048 x 1536. Multiplying comes
// first, as dpi / 96 alone would drop the fraction.
vx::test::HarnessOptions AtDpi(int dpi) {
    vx::test::HarnessOptions options;
    options.dpi = dpi;
    options.screenWidth = 1024 * dpi / 96;
    options.screenHeight = 768 * dpi / 96;
    return options;
}

class ProgramPictures : public SplitsTest, public ::testing::WithParamInterface<PictureCase> {
  protected:
    void startIn(const char* line) {
        settings(line);
        start(AtDpi(GetParam().dpi));
        h->advance(100);
    }
    // A null window fails here, so callers can pass on a lookup's result directly. The 0 is the
    // index that TestParamInfo wants; PictureName does not read it.
    void expectPicture(HWND hwnd) {
        ASSERT_TRUE(hwnd);
        ExpectPicture(h->picture(hwnd), PictureName({GetParam(), 0}));
    }
};

TEST_P(ProgramPictures, LookAsTheReference) {
    std::string name = GetParam().name;
    if (name == "main_countdown") {
        startIn("RUNMODE=130");
        expectPicture(app.hWndMain);
    } else if (name == "main_clock") {
        startIn("RUNMODE=131");
        expectPicture(app.hWndMain);
    } else if (name == "main_stopwatch") {
        startIn("RUNMODE=150");
        expectPicture(app.hWndMain);
    } else if (name == "about") {
        startIn("RUNMODE=130");
        command(IDM_ABOUT);
        expectPicture(h->findWindow("About Vexil...."));
    } else if (name == "setup") {
        startIn("RUNMODE=130");
        command(IDM_SETUP);
        expectPicture(h->findWindow("Vexil Setup"));
    } else if (name == "setup_presets_open") {
        startIn("RUNMODE=130");
        command(IDM_SETUP);
        h->key(VK_F4); // the presets combo has the focus
        h->key(VK_DOWN);
        expectPicture(h->findWindow("Vexil Setup"));
    } else if (name == "split_times") {
        startIn("RUNMODE=150\nVERBOSE=0");
        // More splits than the list shows: its scroll bar is drawn too.
        recordSplits({12, 53, 3, 7, 21, 2, 9, 14, 5, 31, 4, 8, 16, 6, 11, 3, 9, 27, 1, 13, 7, 2});
        HWND dlg = openSplitTimes();
        // The list has the focus: two pages down put its thumb mid-way.
        h->key(VK_NEXT);
        h->key(VK_NEXT);
        expectPicture(dlg);
    } else if (name == "save") {
        // Made before the program starts, so that it runs in the fixed directory. It is destroyed
        // at the end of this branch, earlier than the fixture's harness would be, hence the
        // explicit reset below.
        FixedDirectory directory;
        startIn("RUNMODE=150\nVERBOSE=0");
        recordSplits({12, 53});
        HWND splitTimes = openSplitTimes();
        ASSERT_TRUE(splitTimes);
        expectPicture(openSaveDialog(splitTimes));
        h.reset(); // before the directory goes
    } else {
        // A name added to ProgramCases() without a branch here fails instead of passing with no
        // picture compared.
        FAIL() << "no such picture " << name;
    }
}

std::vector<PictureCase> ProgramCases() {
    std::vector<PictureCase> cases;
    for (const char* name : {"main_countdown", "main_clock", "main_stopwatch", "about", "setup",
                             "setup_presets_open", "split_times", "save"})
        for (int dpi : {96, 192})
            cases.push_back({name, dpi});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, ProgramPictures, ::testing::ValuesIn(ProgramCases()),
                         PictureName);

// Each kind of message box the program shows, as its owner's MessageBox call opens it.
struct BoxCase {
    const char* name;
    const char* text;
    const char* caption;
    UINT flags;
};

const BoxCase kBoxes[] = {
    {"box_exclamation", "Time Is Up!", "Vexil", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL},
    {"box_stop", "No Time is Set!", nullptr, MB_OK | MB_ICONSTOP},
    {"box_question", "Exit Vexil?", "Vexil", MB_YESNO | MB_ICONQUESTION},
    {"box_information", "Setup for Vexil Saved!", "Vexil", MB_OK | MB_ICONINFORMATION},
    {"box_plain", "Error in Saving Setup! \n\nSetup for Vexil NOT Saved!", "Vexil", MB_OK},
};

class BoxPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(BoxPictures, LookAsTheReference) {
    // The parameter carries just a name and a dpi, so text, caption and flags are looked up in
    // kBoxes.
    const BoxCase* box = std::find_if(std::begin(kBoxes), std::end(kBoxes), [](const BoxCase& c) {
        return std::string(c.name) == GetParam().name;
    });
    ASSERT_NE(box, std::end(kBoxes));
    vx::test::Harness h(AtDpi(GetParam().dpi));
    // MessageBox does not return until the box is answered, so the program thread is still inside
    // it when the picture is taken.
    h.startWith([box] {
        HWND owner = CreateWindow("Static", "Owner", WS_OVERLAPPEDWINDOW, 50, 50, 300, 200, nullptr,
                                  nullptr, HINSTANCE(), nullptr);
        ShowWindow(owner, SW_SHOWNORMAL);
        MessageBox(owner, box->text, box->caption, box->flags);
        return 0;
    });
    const vx::test::BoxRecord* open = h.openBox();
    ASSERT_NE(open, nullptr);
    ExpectPicture(h.picture(open->hwnd), PictureName({GetParam(), 0}));
}

// Built from kBoxes, so a new entry there is tested at both resolutions and fails until its two
// references exist.
std::vector<PictureCase> BoxCases() {
    std::vector<PictureCase> cases;
    for (const BoxCase& box : kBoxes)
        for (int dpi : {96, 192})
            cases.push_back({box.name, dpi});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, BoxPictures, ::testing::ValuesIn(BoxCases()), PictureName);

} // namespace
} // namespace vxtest
