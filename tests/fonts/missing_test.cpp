// A font that the program asks for and that is not installed is named on stderr, once per
// family, instead of fontconfig's next best being taken in silence. This program sees only
// three DejaVu fonts: the condensed bold of the system font is there, Nimbus Sans (the
// dialogs' and titles' face) and Nimbus Mono PS are not.
#include "core/registry.h"
#include "gdi/gdi_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Set before the first text is laid out: the font configuration is loaded once a process.
// Each process (ctest runs the tests side by side) has a folder of its own.
struct PinnedFonts {
    fs::path dir = fs::path(VX_BINARY_DIR) / ("fonts-missing-" + std::to_string(getpid()));
    PinnedFonts() {
        fs::path fonts = dir / "fonts";
        fs::create_directories(fonts);
        for (const char* name :
             {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed-Bold.ttf"}) {
            fs::create_symlink(fs::path("/usr/share/fonts/truetype/dejavu") / name, fonts / name);
        }
        fs::path conf = dir / "fonts.conf";
        std::ofstream(conf)
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig>\n  <dir>"
            << fonts.string() << "</dir>\n  <cachedir>" << (dir / "cache").string()
            << "</cachedir>\n</fontconfig>\n";
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    }
    ~PinnedFonts() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
} g_pinnedFonts;

HFONT Font(const char* face, int weight) {
    return CreateFont(-13, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, face);
}

// What realising each font in turn writes on stderr.
std::string StderrOfRealising(std::initializer_list<HFONT> fonts) {
    vx::gdi::Surface surface(10, 10);
    HDC dc = vx::gdi::CreateDisplayDC(&surface, 0, 0, vx::gdi::Region(RECT{0, 0, 10, 10}), HWND());
    testing::internal::CaptureStderr();
    for (HFONT font : fonts) {
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm;
        EXPECT_TRUE(GetTextMetrics(dc, &tm));
        SelectObject(dc, old);
    }
    std::string said = testing::internal::GetCapturedStderr();
    vx::gdi::ReleaseDisplayDC(dc);
    for (HFONT font : fonts) {
        DeleteObject(font);
    }
    return said;
}

class MissingFontTest : public ::testing::Test {
  protected:
    void SetUp() override { vx::registry().reset(); }
    void TearDown() override { vx::registry().reset(); }
};

TEST_F(MissingFontTest, EachMissingFamilyIsNamedOnceWithTheFontUsedInstead) {
    ASSERT_TRUE(fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"));
    std::string said =
        StderrOfRealising({Font("System", FW_BOLD), Font("Helv", FW_BOLD), Font("Helv", FW_NORMAL),
                           Font("Arial", FW_BOLD), Font("Courier", FW_NORMAL)});
    EXPECT_EQ(said, "vexil: the font \"Nimbus Sans Bold\" is not installed; drawing with "
                    "\"DejaVu Sans Bold\" instead\n"
                    "vexil: the font \"Nimbus Mono PS\" is not installed; drawing with "
                    "\"DejaVu Sans\" instead\n");
}

TEST_F(MissingFontTest, AnInstalledFontIsTakenInSilence) {
    EXPECT_EQ(StderrOfRealising({Font("System", FW_BOLD)}), "");
}

} // namespace
