// The resources of tests/rc/fixtures/all.rc, compiled by vxrc and linked into this program.
#include "core/registry.h"
#include "gdi/gdi_internal.h"
#include "vx_resources.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks compiled resources on two levels: the tables that the vx::res lookups return, and what
// LoadString, LoadIcon and LoadCursor make of them. The expected texts, styles and pixels mirror
// the fixture script, so a change there needs a matching change here. Registered resource sets
// outlive the registry reset that follows each test, while handles are made again on demand. The
// test that registers a set of its own must therefore also take it off again.
class Resources : public ::testing::Test {
  protected:
    void TearDown() override { vx::registry().reset(); }
};

TEST_F(Resources, NamesAreCaseInsensitiveAndNumbersMatchAllForms) {
    EXPECT_NE(vx::res::FindMenu("samplemenu"), nullptr);
    // Compares pointers, not contents: both spellings must lead to the very same table entry.
    EXPECT_EQ(vx::res::FindMenu("samplemenu"), vx::res::FindMenu("SampleMenu"));
    EXPECT_NE(vx::res::FindAccelTable("SAMPLEKEYS"), nullptr);
    EXPECT_NE(vx::res::FindDialog("AbortDlg"), nullptr);
    // A name given by a #define is a number: dialog IDD_MAIN is 200.
    const vx::res::Dialog* main = vx::res::FindDialog(MAKEINTRESOURCE(200));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(vx::res::FindDialog("#200"), main);
    EXPECT_EQ(vx::res::FindDialog("IDD_MAIN"), nullptr);
    EXPECT_EQ(vx::res::FindIcon(MAKEINTRESOURCE(146)), vx::res::FindIcon("#146"));
    EXPECT_EQ(vx::res::FindMenu("NoSuchMenu"), nullptr);
    // A null name is answered with "not found", like an unknown one.
    EXPECT_EQ(vx::res::FindMenu(nullptr), nullptr);
}

TEST_F(Resources, UnregisteredSetIsNoLongerFound) {
    // Static, so that the set and its strings stay alive for as long as they are registered.
    static const vx::res::String strings[] = {{4242, "temporary"}};
    static const vx::res::ResourceSet set = {nullptr, 0, nullptr, 0, strings, 1};
    vx::res::RegisterResources(&set);
    char buffer[32];
    EXPECT_EQ(LoadString(HINSTANCE(), 4242, buffer, sizeof buffer), 9);
    // The reset in TearDown does not remove sets, so without this call string 4242 would still be
    // found in later tests.
    vx::res::UnregisterResources(&set);
    EXPECT_EQ(LoadString(HINSTANCE(), 4242, buffer, sizeof buffer), 0);
}

TEST_F(Resources, LoadStringCopiesAtMostSizeMinusOne) {
    char buffer[64];
    EXPECT_EQ(LoadString(HINSTANCE(), 1, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Hello");
    // Each escape of the script ends up as one character: 27 letters plus a newline, a tab, two
    // quotes and a backslash make 32.
    EXPECT_EQ(LoadString(HINSTANCE(), 2, buffer, sizeof buffer), 32);
    EXPECT_STREQ(buffer, "Line\nTab\tQuote\"Back\\Double\"Quote");
    // A size of 6 leaves room for five characters and the closing zero.
    EXPECT_EQ(LoadString(HINSTANCE(), 300, buffer, 6), 5);
    EXPECT_STREQ(buffer, "A muc");
    // Room for the closing zero alone, so nothing is copied and the buffer becomes an empty
    // string.
    EXPECT_EQ(LoadString(HINSTANCE(), 300, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    // The buffer is already empty from the call above; this mark makes sure that it is the failed
    // load which empties it.
    buffer[0] = 'x';
    EXPECT_EQ(LoadString(HINSTANCE(), 999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadString(HINSTANCE(), 1, nullptr, 10), 0);
}

TEST_F(Resources, DialogHeaderTakesStyleCaptionAndFont) {
    const vx::res::Dialog* d = vx::res::FindDialog(MAKEINTRESOURCE(200));
    ASSERT_NE(d, nullptr);
    // DS_SETFONT goes together with a font in the dialog's header: this dialog has both, and the
    // one below has neither the bit nor a face name.
    EXPECT_EQ(d->style,
              DWORD(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->y, 20);
    EXPECT_EQ(d->cx, 200);
    EXPECT_EQ(d->cy, 100);
    EXPECT_STREQ(d->caption, "Sample Dialog");
    EXPECT_STREQ(d->fontFace, "Helv");
    EXPECT_EQ(d->pointSize, 8);
    const vx::res::Dialog* abort = vx::res::FindDialog("abortdlg");
    ASSERT_NE(abort, nullptr);
    EXPECT_EQ(abort->style, DWORD(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)); // no font
    EXPECT_EQ(abort->fontFace, nullptr);
}

TEST_F(Resources, ControlStatementsGiveClassIdAndStandardStyles) {
    const DWORD cv = WS_CHILD | WS_VISIBLE;
    // One row for each control, in the order of the dialog's items, because row i is compared with
    // item i. A control added to the script in the middle needs its row at the same place.
    struct Expect {
        const char* className;
        const char* text;
        int id;
        DWORD style;
    } expected[] = {
        {"Static", "Left", 0xFFFF, cv | SS_LEFT | WS_GROUP},
        {"Static", "Centre", 0xFFFF, cv | SS_CENTER}, // NOT WS_GROUP
        {"Static", "Right", 0xFFFF, cv | SS_RIGHT | WS_GROUP},
        {"Button", "Push", 10, cv | BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", "OK", IDOK, cv | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {"Button", "Group", 110, cv | BS_GROUPBOX},
        {"Button", "Check", 11, cv | BS_CHECKBOX | WS_TABSTOP},
        {"Button", "Auto check", 12, cv | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", "Radio", 13, cv | BS_RADIOBUTTON | WS_TABSTOP},
        {"Button", "Auto radio", 14, cv | BS_AUTORADIOBUTTON | WS_GROUP},
        {"Edit", "", 201, cv | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {"Listbox", "", 202, cv | LBS_NOTIFY | WS_VSCROLL | LBS_SORT}, // NOT WS_BORDER
        {"ComboBox", "", 203, cv | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
        {"ComboBox", "", 204, cv | WS_TABSTOP | CBS_SIMPLE},
        {"ScrollBar", "", 205, cv | SBS_VERT},
        {"Static", "SAMPLEICON", 0xFFFF, cv | SS_ICON},
        {"Static", "#146", 206, cv | SS_ICON},
        {"Button", "Custom", 207, cv | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Edit", "", 208, WS_CHILD | ES_RIGHT},
        {"Static", "Styled", 209, cv | SS_LEFT},
    };
    const vx::res::Dialog* d = vx::res::FindDialog(MAKEINTRESOURCE(200));
    ASSERT_NE(d, nullptr);
    // Must be an ASSERT: the loop runs to d->count and would read past the end of expected if the
    // dialog had more controls than rows.
    ASSERT_EQ(d->count, static_cast<int>(std::size(expected)));
    for (int i = 0; i < d->count; ++i) {
        SCOPED_TRACE(i);
        const vx::res::DialogItem& item = d->items[i];
        EXPECT_STREQ(item.className, expected[i].className);
        EXPECT_STREQ(item.text, expected[i].text);
        EXPECT_EQ(item.id, expected[i].id);
        // The whole style is compared, so a bit too many fails just like a missing one.
        EXPECT_EQ(item.style, expected[i].style);
    }
    // Item 10 is the edit control with id 201 in the table above. Its position and size stand for
    // the others, which the loop does not check.
    const vx::res::DialogItem& edit = d->items[10];
    EXPECT_EQ(edit.x, 1);
    EXPECT_EQ(edit.y, 40);
    EXPECT_EQ(edit.cx, 60);
    EXPECT_EQ(edit.cy, 12);
}

TEST_F(Resources, IconsDecodeEveryDepthWithTheMaskTransparent) {
    // Pixels are 0xAARRGGBB, row by row from the top, so for a 3 by 2 icon the first three values
    // are the upper row. A plain 0 is a pixel that the mask makes transparent.
    struct Expect {
        const char* name;
        int width, height;
        std::vector<uint32_t> pixels;
    } expected[] = {
        {"SampleIcon", 3, 2, {0xFFFFFFFF, 0xFF000000, 0, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
        {"#146", 3, 2, {0xFFFF0000, 0xFF0000FF, 0xFF000000, 0, 0xFFFF0000, 0xFFF0780F}},
        {"gray", 2, 2, {0xFF00FF00, 0xFF111111, 0xFFFFFFFF, 0}},
        {"#7", 2, 1, {0x80302010, 0xFF0000FF}}, // 32 bits: the alpha channel counts
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        const vx::res::Icon* icon = vx::res::FindIcon(e.name);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->width, e.width);
        EXPECT_EQ(icon->height, e.height);
        // The pixels are a bare pointer without a length, so the range to compare comes from the
        // expected size: 3 * 2 = 6 values.
        EXPECT_EQ(std::vector<uint32_t>(icon->pixels, icon->pixels + e.width * e.height), e.pixels);
    }
}

TEST_F(Resources, LoadIconGivesOneHandlePerResource) {
    HICON a = LoadIcon(HINSTANCE(1), "sampleicon");
    ASSERT_TRUE(a);
    // The handle belongs to the resource and not to the call or the spelling of the name, so
    // callers may load an icon repeatedly and get the same one.
    EXPECT_EQ(LoadIcon(HINSTANCE(1), "SAMPLEICON"), a);
    HICON numbered = LoadIcon(HINSTANCE(1), MAKEINTRESOURCE(146));
    ASSERT_TRUE(numbered);
    EXPECT_NE(numbered, a);
    EXPECT_EQ(LoadIcon(HINSTANCE(1), "#146"), numbered);
    int w = 0, h = 0;
    const uint32_t* pixels = vx::gdi::IconPixels(numbered, &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // The first pixel of icon 146 in the decoding test, which ties this handle to that resource.
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_FALSE(LoadIcon(HINSTANCE(1), "Missing"));
    EXPECT_FALSE(LoadIcon(HINSTANCE(1), nullptr));
}

TEST_F(Resources, SystemIconsArePicturesOfTheirKind) {
    // Reads one pixel of a 32 by 32 icon; (16, 5) is index 5 * 32 + 16 = 176. With no pixels or
    // another size it returns a marker that matches none of the colours or alpha values below,
    // instead of reading out of bounds.
    auto at = [](HICON icon, int x, int y) {
        int w = 0, h = 0;
        const uint32_t* p = vx::gdi::IconPixels(icon, &w, &h);
        return (p && w == 32 && h == 32) ? p[y * 32 + x] : 0xDEADBEEFu;
    };
    HICON hand = LoadIcon(HINSTANCE(), IDI_HAND);
    HICON exclamation = LoadIcon(HINSTANCE(), IDI_EXCLAMATION);
    HICON asterisk = LoadIcon(HINSTANCE(), IDI_ASTERISK);
    HICON question = LoadIcon(HINSTANCE(), IDI_QUESTION);
    HICON application = LoadIcon(HINSTANCE(), IDI_APPLICATION);
    EXPECT_EQ(LoadIcon(HINSTANCE(), IDI_HAND), hand);
    // The stop sign: an octagon, flat at the top, with a white rim and white letters on red.
    EXPECT_EQ(at(hand, 2, 2) >> 24, 0u);
    // Going down column 16: the black outline at 0, the white rim at 1, the red field at 5.
    EXPECT_EQ(at(hand, 16, 0), 0xFF000000u);
    EXPECT_EQ(at(hand, 16, 1), 0xFFFFFFFFu);
    EXPECT_EQ(at(hand, 16, 5), 0xFFFF0000u);
    EXPECT_EQ(at(hand, 10, 12), 0xFFFFFFFFu); // the bar of the T
    EXPECT_EQ(at(hand, 12, 15), 0xFFFFFFFFu);
    // Red just left of the white pixel before it, which fixes the left edge of the stem at x = 12.
    // The bar above reaches further left, to 10 at least.
    EXPECT_EQ(at(hand, 11, 15), 0xFFFF0000u);
    EXPECT_EQ(at(exclamation, 6, 16), 0xFFFFFF00u);  // yellow
    EXPECT_EQ(at(exclamation, 16, 12), 0xFF000000u); // the black "!"
    EXPECT_EQ(at(asterisk, 16, 16), 0xFF0000FFu);    // the blue "i"
    EXPECT_EQ(at(asterisk, 6, 14), 0xFFFFFFFFu);     // in a white disc
    // Only the alpha byte is compared, since the colour of a fully transparent pixel does not
    // matter.
    EXPECT_EQ(at(asterisk, 2, 2) >> 24, 0u);
    EXPECT_EQ(at(question, 6, 14), 0xFFFFFFFFu);
    EXPECT_EQ(at(question, 16, 20), 0xFF0000FFu); // the dot of the "?"
    EXPECT_EQ(at(application, 16, 20), 0xFFFFFFFFu);
    EXPECT_EQ(at(application, 16, 6), 0xFF000080u); // the caption
}

TEST_F(Resources, CursorsAreValidHandles) {
    HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
    EXPECT_TRUE(arrow);
    EXPECT_EQ(LoadCursor(HINSTANCE(), IDC_ARROW), arrow);
    HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
    EXPECT_TRUE(wait);
    EXPECT_NE(wait, arrow);
    // An unknown name gives a null handle; the arrow does not step in for it.
    EXPECT_FALSE(LoadCursor(HINSTANCE(), "NoSuchCursor"));
}

TEST_F(Resources, RegisteredSetsSurviveAReset) {
    // Reset here as well, so that the test means the same when it is run alone, with no earlier
    // TearDown.
    vx::registry().reset();
    EXPECT_NE(vx::res::FindMenu("SampleMenu"), nullptr);
    // Loaded after the reset, so the handle has to be made from the resource and cannot be one
    // left over.
    EXPECT_TRUE(LoadIcon(HINSTANCE(1), "SampleIcon"));
}

} // namespace
