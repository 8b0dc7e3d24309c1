// The X11 backend's pure pieces: keys, Compose, DPI, double clicks, window properties and
// the startup notice. What needs a display is covered by the end-to-end tests.
#include "backend/x11/compose.h"
#include "backend/x11/desktop_facts.h"
#include "backend/x11/keyboard.h"
#include "backend/x11/native_window.h"
#include "backend/x11/startup_notification.h"
#include "backend/x11/window_icons.h"
#include "backend/x11/x11_backend.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>

namespace {

using namespace vx::x11;

// X key codes of some US places.
constexpr xkb_keycode_t kKeyS = 39, kKeyC = 54, kKey2 = 11, kKeyE = 26;

TEST(X11Keys, MapToVirtualKeys) {
    struct Case {
        xkb_keysym_t sym, base;
        xkb_keycode_t keycode;
        int vk;
    } cases[] = {
        {'s', 's', kKeyS, 'S'},
        {'S', 's', kKeyS, 'S'},                                          // with Shift
        {'@', '2', kKey2, '2'},                                          // a digit key, shifted
        {XKB_KEY_KP_1, XKB_KEY_KP_End, 87, 0x61},                        // Num Lock on
        {XKB_KEY_KP_End, XKB_KEY_KP_End, 87, 0x23},                      // Num Lock off
        {XKB_KEY_KP_Delete, XKB_KEY_KP_Delete, 91, 0x2E},                //
        {XKB_KEY_ISO_Left_Tab, XKB_KEY_Tab, 23, 0x09},                   // Shift+Tab
        {XKB_KEY_F5, XKB_KEY_F5, 71, 0x74},                              //
        {XKB_KEY_Alt_R, XKB_KEY_Alt_R, 108, 0x12},                       //
        {XKB_KEY_ISO_Level3_Shift, XKB_KEY_ISO_Level3_Shift, 108, 0x12}, // AltGr
        {XKB_KEY_Cyrillic_yeru, XKB_KEY_Cyrillic_yeru, kKeyS, 'S'},      // by the US place
        {XKB_KEY_eacute, XKB_KEY_eacute, kKey2, 0},                      // no letter place: unknown
        {XKB_KEY_dead_acute, XKB_KEY_dead_acute, 250, 0},                // a remapped spare key
        {'-', '-', 20, 0xBD},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyOf(c.sym, c.base, c.keycode), c.vk)
            << "keysym 0x" << std::hex << c.sym << " key " << std::dec << c.keycode;
    }
}

TEST(X11Keys, ShortcutLettersOfNonLatinLayoutsGoByTheKeysPlace) {
    EXPECT_EQ(UsLetterOf(XKB_KEY_Cyrillic_yeru, 0x44B, kKeyS, false), 's');
    EXPECT_EQ(UsLetterOf(XKB_KEY_Cyrillic_YERU, 0x42B, kKeyS, true), 'S');
    EXPECT_EQ(UsLetterOf(XKB_KEY_Cyrillic_es, 0x441, kKeyC, false), 'c');
    EXPECT_EQ(UsLetterOf(XKB_KEY_Greek_epsilon, 0x3B5, kKeyE, false), 'e');
    EXPECT_EQ(UsLetterOf('s', 's', kKeyS, false), 0u);             // a Latin layout's own letter
    EXPECT_EQ(UsLetterOf(XKB_KEY_eacute, 0xE9, kKey2, false), 0u); // no letter place
    EXPECT_EQ(UsLetterOf(';', ';', kKeyS, false), 0u);             // ASCII stays itself
}

TEST(X11Compose, LocaleOfTheTable) {
    EXPECT_EQ(ComposeLocale(nullptr, nullptr, nullptr), "en_US.UTF-8");
    EXPECT_EQ(ComposeLocale("", "", "C"), "en_US.UTF-8");
    EXPECT_EQ(ComposeLocale("POSIX", "de_DE.UTF-8", nullptr), "en_US.UTF-8");
    EXPECT_EQ(ComposeLocale(nullptr, "C.UTF-8", nullptr), "en_US.UTF-8");
    EXPECT_EQ(ComposeLocale(nullptr, "de_DE.UTF-8", "fr_FR.UTF-8"), "de_DE.UTF-8");
    EXPECT_EQ(ComposeLocale("", nullptr, "pt_BR.UTF-8"), "pt_BR.UTF-8");
}

// The system's tables, in the C locale as `env -i` gives it: the same characters as in a
// UTF-8 locale, the euro sign among them.
TEST(X11Compose, SequencesTypeCodePageCharactersInTheCLocale) {
    for (const char* name : {"LC_ALL", "LC_CTYPE"}) {
        unsetenv(name);
    }
    setenv("LANG", "C", 1);
    std::unique_ptr<const XkbLibrary> xkb = XkbLibrary::Load();
    ASSERT_NE(xkb, nullptr);
    xkb_context* context = xkb->xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    ASSERT_NE(context, nullptr);
    Compose compose;
    EXPECT_EQ(compose.feed(*xkb, context, 'a'), std::nullopt); // no sequence: the key's own text
    EXPECT_EQ(compose.feed(*xkb, context, XKB_KEY_dead_acute), 0u);
    EXPECT_EQ(compose.feed(*xkb, context, 'e'), 0xE9u);
    EXPECT_EQ(compose.feed(*xkb, context, XKB_KEY_Multi_key), 0u);
    EXPECT_EQ(compose.feed(*xkb, context, 'C'), 0u);
    EXPECT_EQ(compose.feed(*xkb, context, '='), 0x20ACu);
    // A sequence that matches nothing types nothing, and the next key is itself again.
    EXPECT_EQ(compose.feed(*xkb, context, XKB_KEY_dead_acute), 0u);
    EXPECT_EQ(compose.feed(*xkb, context, XKB_KEY_F1), 0u);
    EXPECT_EQ(compose.feed(*xkb, context, 'e'), std::nullopt);
    // Focus lost half-way: the sequence ends.
    EXPECT_EQ(compose.feed(*xkb, context, XKB_KEY_dead_grave), 0u);
    compose.reset();
    EXPECT_EQ(compose.feed(*xkb, context, 'a'), std::nullopt);
    xkb->xkb_context_unref(context);
}

TEST(X11Dpi, OverrideResourcesDisplayThenDefault) {
    EXPECT_EQ(ChooseDpi("144", 192.0, 96.0), 144);
    EXPECT_EQ(ChooseDpi("12x", 192.0, 96.0), 192); // a bad override is ignored
    EXPECT_EQ(ChooseDpi("9999", std::nullopt, 100.0), 96);
    EXPECT_EQ(ChooseDpi(nullptr, 139.0, 96.0), 144); // rounded to a multiple of 24
    EXPECT_EQ(ChooseDpi(nullptr, std::nullopt, 200.0), 192);
    EXPECT_EQ(ChooseDpi(nullptr, std::nullopt, 72.0), 96); // never below 96
    EXPECT_EQ(ChooseDpi(nullptr, std::nullopt, std::nullopt), 96);
}

TEST(X11Dpi, ReadsXftDpiFromTheResources) {
    EXPECT_EQ(DpiFromResources("Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n"), 144.0);
    EXPECT_EQ(DpiFromResources("Xft.dpi:\t120.5"), 120.5);
    EXPECT_EQ(DpiFromResources("*dpi:\t144\nXft.dpix:\t1\n"), std::nullopt);
    EXPECT_EQ(DpiFromResources("Xft.dpi:\tlarge\n"), std::nullopt);
    EXPECT_EQ(DpiFromResources(""), std::nullopt);
}

TEST(X11Clicks, EverySecondClickOfARunIsADoubleClick) {
    ClickCounter clicks;
    EXPECT_EQ(clicks.press(1, 10, 10, 1000), 1);
    EXPECT_EQ(clicks.press(1, 11, 9, 1200), 2);
    EXPECT_EQ(clicks.press(1, 11, 9, 1400), 1);
    EXPECT_EQ(clicks.press(1, 11, 9, 1600), 2);
    EXPECT_EQ(clicks.press(1, 11, 9, 2200), 1); // too late
    EXPECT_EQ(clicks.press(1, 30, 9, 2300), 1); // too far
    EXPECT_EQ(clicks.press(3, 30, 9, 2400), 1); // another button
    EXPECT_EQ(clicks.press(3, 30, 9, 2500), 2);
}

TEST(X11Properties, TitleSizeHintsAndStartupNotice) {
    bool latin1 = false;
    EXPECT_EQ(LegacyTitle("Caf\xC3\xA9", &latin1), "Caf\xE9");
    EXPECT_TRUE(latin1);
    EXPECT_EQ(LegacyTitle("5 \xE2\x82\xAC", &latin1), "5 \xE2\x82\xAC"); // the euro: UTF-8
    EXPECT_FALSE(latin1);

    std::vector<uint32_t> fixed = SizeHints(10, 20, 300, 200, true);
    ASSERT_EQ(fixed.size(), 18u);
    EXPECT_EQ(fixed[0], 1u | 4u | 16u | 32u | 512u);
    EXPECT_EQ(fixed[5], 300u);
    EXPECT_EQ(fixed[8], 200u);
    EXPECT_EQ(fixed[17], 1u); // NorthWest: the frame's top left goes where asked
    EXPECT_EQ(SizeHints(10, 20, 300, 200, false)[0], 1u | 4u | 512u);

    EXPECT_EQ(StartupRemoveMessage("app-1_TIME42"), "remove: ID=\"app-1_TIME42\"");
    EXPECT_EQ(StartupRemoveMessage("a \"b\"\\c"), "remove: ID=\"a \\\"b\\\"\\\\c\"");
}

TEST(X11Icons, TheProgramsOwnIconTakesItsSizesPlaceAmongTheThemedOnes) {
    auto image = [](int size, uint32_t pixel) {
        return IconImage{size, size, std::vector<uint32_t>(size * size, pixel)};
    };
    IconImage own = image(32, 0xFF0000FF);
    std::vector<IconImage> themed = {image(16, 1), image(32, 2), image(48, 3)};
    std::vector<IconImage> sizes = IconSizesWith(own, themed);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[1].argb[0], 0xFF0000FFu);
    EXPECT_EQ(IconSizesWith(own, {}).size(), 1u);
    EXPECT_EQ(IconSizesWith(image(64, 9), themed).back().width, 64);

    std::vector<uint32_t> property = IconProperty({image(2, 7), image(1, 8)});
    EXPECT_EQ(property, (std::vector<uint32_t>{2, 2, 7, 7, 7, 7, 1, 1, 8}));
}

} // namespace
