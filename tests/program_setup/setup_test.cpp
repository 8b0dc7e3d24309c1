// The Setup dialog, driven as a user drives it from the main window's Setup command.
#include "program/fixture.h"

#include "hw/speaker.h"
#include "setup.h"
#include "support/typing.h"

#include <fstream>
#include <sstream>

namespace vxtest {
namespace {

class SetupTest : public ProgramTest {
  protected:
    // Opens the dialog with the Setup command; the focus is then on the presets combo.
    HWND openSetup() {
        command(IDM_SETUP);
        HWND dlg = h->findWindow("Vexil Setup");
        EXPECT_TRUE(dlg) << "the Setup dialog did not open";
        return dlg;
    }
    HWND item(HWND dlg, int id) const { return GetDlgItem(dlg, id); }
    bool checked(HWND dlg, int id) const { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
    std::string presetItem(HWND combo, int index) const {
        char sz[32] = "";
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), (LPARAM)sz);
        return sz;
    }
    std::string iniFile() const {
        std::ifstream in(configHome_ / "vexil" / "VEXIL.INI");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The value of a key in the file, "?" when it has none.
    std::string iniValue(const std::string& key) const {
        std::istringstream lines(iniFile());
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind(key + "=", 0) == 0)
                return line.substr(key.size() + 1);
        }
        return "?";
    }
    bool iniExists() const { return std::filesystem::exists(configHome_ / "vexil" / "VEXIL.INI"); }
    bool dialogOpen() const { return h->findWindow("Vexil Setup") != nullptr; }
};

// The main window's pixels, menu bar and client area.
struct Face {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

Face FaceOf(vx::test::Harness& h, HWND topLevel) {
    Face f;
    f.pixels = h.surfacePixels(topLevel, &f.width, &f.height);
    return f;
}

// "same" or how many pixels differ and where.
std::string Difference(const Face& a, const Face& b) {
    if (a.width != b.width || a.height != b.height)
        return "sizes differ";
    int count = 0;
    RECT box{a.width, a.height, 0, 0};
    for (int y = 0; y < a.height; y++) {
        for (int x = 0; x < a.width; x++) {
            size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
            if (a.pixels[i] != b.pixels[i]) {
                count++;
                box = RECT{std::min<int>(box.left, x), std::min<int>(box.top, y),
                           std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1)};
            }
        }
    }
    if (count == 0)
        return "same";
    return std::to_string(count) + " pixels differ in (" + std::to_string(box.left) + "," +
           std::to_string(box.top) + ")-(" + std::to_string(box.right) + "," +
           std::to_string(box.bottom) + ")";
}

TEST_F(SetupTest, OpensWithTheSettingsInEffect) {
    settings("ALARMTYPE=139\nRUNMODE=131\nDISPLAYMODE=133\nVERBOSE=2\nALARMMSG=Tea!");
    start();
    HWND dlg = openSetup();
    ASSERT_TRUE(dlg);
    const int on[] = {IDC_SETUP_CLASSICAL2, IDC_SETUP_CLOCK, IDC_SETUP_MINIMIZE};
    const int off[] = {IDC_SETUP_BEEP,      IDC_SETUP_SILENT,    IDC_SETUP_COUNTDOWN,
                       IDC_SETUP_STOPWATCH, IDC_SETUP_MAXIMIZED, IDC_SETUP_VERBOSE};
    for (int id : on)
        EXPECT_TRUE(checked(dlg, id)) << id;
    for (int id : off)
        EXPECT_FALSE(checked(dlg, id)) << id;
    EXPECT_TRUE(IsWindowEnabled(item(dlg, IDC_SETUP_SAVE)));
    EXPECT_TRUE(IsWindowEnabled(item(dlg, IDC_SETUP_VERBOSE)));
    EXPECT_EQ(text(item(dlg, IDC_SETUP_ALARMMSG)), "Tea!");

    HWND combo = item(dlg, IDC_SETUP_PRESETS);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 10);
    EXPECT_EQ(presetItem(combo, 9), "120:00");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(text(combo), "1:00");
    EXPECT_TRUE(IsChild(combo, GetFocus()) || GetFocus() == combo);
    EXPECT_EQ(SendMessage(item(dlg, IDC_SETUP_TITLE), WM_GETFONT, 0, 0),
              (LRESULT)(WORD)app.hFontTitle);

    // Centred over the main window's client area, not at its template position.
    RECT rcDlg, rcMain;
    GetWindowRect(dlg, &rcDlg);
    GetClientRect(app.hWndMain, &rcMain);
    POINT centre = {rcMain.right / 2, rcMain.bottom / 2};
    ClientToScreen(app.hWndMain, &centre);
    EXPECT_LE(std::abs((rcDlg.left + rcDlg.right) / 2 - centre.x), 1);
    EXPECT_LE(std::abs((rcDlg.top + rcDlg.bottom) / 2 - centre.y), 1);
    h->snapshot(dlg, "setup-dialog");
}

TEST_F(SetupTest, PresetsDropDownOpensTheTemplatesHeight) {
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        h.reset();
        app = AppState{};
        vx::test::HarnessOptions options;
        options.dpi = dpi;
        start(options);
        HWND dlg = openSetup();
        ASSERT_TRUE(dlg);
        HWND combo = item(dlg, IDC_SETUP_PRESETS);
        h->key(VK_F4);
        ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
        RECT field, dropped, extent{0, 0, 0, 74};
        GetWindowRect(combo, &field);
        SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
        MapDialogRect(dlg, &extent);
        HDC hdc = GetDC(combo);
        HGDIOBJ old =
            SelectObject(hdc, HFONT(static_cast<WORD>(SendMessage(combo, WM_GETFONT, 0, 0))));
        TEXTMETRIC tm;
        GetTextMetrics(hdc, &tm);
        SelectObject(hdc, old);
        ReleaseDC(combo, hdc);
        int rows = (dropped.bottom - dropped.top) / tm.tmHeight;
        // The template's 74 units hold the field and about five rows of the list.
        EXPECT_GE(rows, 5);
        EXPECT_LE(dropped.bottom - field.top, extent.bottom);
        EXPECT_EQ(dropped.top, field.bottom);
        h->key(VK_ESCAPE);
        EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    }
}

TEST_F(SetupTest, StoredValuesThatNameNoBoxOfTheirSetCheckNothing) {
    // 129 is the presets combo's id: it must not be sent a button message.
    settings("ALARMTYPE=129\nRUNMODE=999\nDISPLAYMODE=136");
    start();
    HWND dlg = openSetup();
    ASSERT_TRUE(dlg);
    for (int id : {IDC_SETUP_COUNTDOWN, IDC_SETUP_CLOCK, IDC_SETUP_STOPWATCH, IDC_SETUP_MAXIMIZED,
                   IDC_SETUP_MINIMIZE, IDC_SETUP_BEEP, IDC_SETUP_PLAYGROUND, IDC_SETUP_CLASSICAL1,
                   IDC_SETUP_CLASSICAL2, IDC_SETUP_PHONE, IDC_SETUP_SILENT})
        EXPECT_FALSE(checked(dlg, id)) << id;
    h->type("1:23456"); // the combo still takes a full-length text
    EXPECT_EQ(text(item(dlg, IDC_SETUP_PRESETS)), "1:23456");
}

TEST_F(SetupTest, TypedPresetIsNormalizedWhenTheComboLosesTheFocus) {
    start();
    HWND dlg = openSetup();
    ASSERT_TRUE(dlg);
    HWND combo = item(dlg, IDC_SETUP_PRESETS);
    struct Case {
        const char* typed;
        const char* preset;
    };
    const Case cases[] = {
        {"7", "0:07"},
        {"90", "1:30"},
        {"1:75", "2:15"},
        {"7:", "0:07"},
        {":30", "0:30"},
        {"1:2:3", "1:02"},
        {"abc", "0:00"},
        {"7:5", "7:05"},
        {"1:60", "2:00"},
        {"65", "1:05"},
        {"120:00", "120:00"},
        {"", "0:00"},
        {"::", "0:00"},
        {" 3 : 4", "3:04"},
        // Numbers stop at the 16-bit limit: 32767 seconds.
        {"99999", "546:07"},
        // A result longer than a slot is refused: the preset before stays.
        {"-9999:-99", "546:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        h->key(VK_BACK); // the focus selected the whole text
        h->type(c.typed);
        h->key(VK_TAB);
        ASSERT_FALSE(IsChild(combo, GetFocus()));
        EXPECT_EQ(presetItem(combo, 0), c.preset);
        EXPECT_EQ(text(combo), c.preset);
        EXPECT_EQ(app.SetupCopy.szPresets[0], std::string(c.preset));
        EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 10);
        h->key(VK_TAB, true); // back to the combo
    }
    EXPECT_EQ(presetItem(combo, 1), "2:30");
    EXPECT_EQ(app.szPresets[0], std::string("1:00")); // nothing applied before OK
}

TEST_F(SetupTest, TypedPresetReplacesTheOneSelectedFromTheList) {
    settings("PRESET1=1:5");
    start();
    HWND dlg = openSetup();
    ASSERT_TRUE(dlg);
    HWND combo = item(dlg, IDC_SETUP_PRESETS);
    EXPECT_EQ(presetItem(combo, 0), "1:5");
    h->key(VK_F4); // opening the list rewrites the selected preset in the standard form
    EXPECT_EQ(presetItem(combo, 0), "1:05");
    for (int i = 0; i < 4; i++)
        h->key(VK_DOWN);
    h->key(VK_RETURN); // picks preset 5, "15:00"
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(text(combo), "15:00");
    EXPECT_EQ(app.nPresetIndex, 4);

    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, 0x7FFF));
    h->type("8:00");
    h->key(VK_TAB);
    EXPECT_EQ(presetItem(combo, 4), "8:00");
    EXPECT_EQ(presetItem(combo, 0), "1:05");
    EXPECT_EQ(presetItem(combo, 5), "20:00");

    h->clickCenter(item(dlg, IDC_SETUP_OK));
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(app.szPresets[4], std::string("8:00"));
    EXPECT_EQ(app.szPresets[0], std::string("1:05"));
    // The main window's presets list holds the new presets, showing the first.
    EXPECT_EQ(presetItem(app.hwndPresets, 4), "8:00");
    EXPECT_EQ(text(app.hwndPresets), "1:05");
}

TEST_F(SetupTest, RunModeAndOptionBoxesActAsRadioGroups) {
    start();
    HWND dlg = openSetup();
    ASSERT_TRUE(dlg);
    struct Click {
        int id;
        int16_t runMode, displayMode;
    };
    const Click clicks[] = {
        {IDC_SETUP_STOPWATCH, 150, 132}, {IDC_SETUP_STOPWATCH, 150, 132},
        {IDC_SETUP_CLOCK, 131, 132},     {IDC_SETUP_MAXIMIZED, 131, 132},
        {IDC_SETUP_MINIMIZE, 131, 133},  {IDC_SETUP_COUNTDOWN, 130, 133},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.id);
        h->clickCenter(item(dlg, c.id));
        EXPECT_EQ(app.SetupCopy.nRunMode, c.runMode);
        EXPECT_EQ(app.SetupCopy.nDisplayMode, c.displayMode);
        for (int id : {IDC_SETUP_COUNTDOWN, IDC_SETUP_CLOCK, IDC_SETUP_STOPWATCH})
            EXPECT_EQ(checked(dlg, id), id == c.runMode) << id;
        for (int id : {IDC_SETUP_MAXIMIZED, IDC_SETUP_MINIMIZE})
            EXPECT_EQ(checked(dlg, id), id == c.displayMode) << id;
    }
    // Verbose toggles; the tunes are one radio group.
    h->clickCenter(item(dlg, IDC_SETUP_VERBOSE));
    EXPECT_FALSE(checked(dlg, IDC_SETUP_VERBOSE));
    EXPECT_EQ(app.SetupCopy.nVerbose, 0);
    h->clickCenter(item(dlg, IDC_SETUP_VERBOSE));
    EXPECT_TRUE(checked(dlg, IDC_SETUP_VERBOSE));
    EXPECT_EQ(app.SetupCopy.nVerbose, 1);
    h->clickCenter(item(dlg, IDC_SETUP_PHONE));
    EXPECT_EQ(app.SetupCopy.nAlarmType, ALARM_PHONE);
    EXPECT_TRUE(checked(dlg, IDC_SETUP_PHONE));
    EXPECT_FALSE(checked(dlg, IDC_SETUP_BEEP));
}

TEST_F(SetupTest, TimerThenOKGivesTheStopwatchFaceAndBack) {
    start();
    HWND dlg = openSetup();
    ASSERT_TRUE(dlg);
    h->clickCenter(item(dlg, IDC_SETUP_STOPWATCH));
    EXPECT_EQ(app.nCountDir, -1); // at once
    EXPECT_EQ(app.nRunMode, MODE_COUNTDOWN);
    h->clickCenter(item(dlg, IDC_SETUP_OK));
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(app.nRunMode, MODE_STOPWATCH);
    EXPECT_EQ(app.nCountDir, -1);
    EXPECT_EQ(display(), "0:00:00");
    EXPECT_TRUE(IsWindowVisible(app.hwndSplitList));
    EXPECT_FALSE(IsWindowVisible(app.hwndPresets));
    EXPECT_EQ(text(app.hwndSetFrame), "Split");
    EXPECT_EQ(text(app.hwndStart), "Start");
    EXPECT_EQ(text(app.hwndCancel), "Stop");
    EXPECT_EQ(GetMenuItemCount(GetMenu(app.hWndMain)), 5);
    EXPECT_EQ(GetFocus(), app.hwndStart);
    EXPECT_FALSE(iniExists()); // OK does not write the file

    // The stopwatch counts up.
    command(ID_START);
    h->advance(3000);
    EXPECT_EQ(display(), "0:00:03");
    command(ID_STOP);
    h->answerBox(IDOK);

    dlg = openSetup();
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(checked(dlg, IDC_SETUP_STOPWATCH));
    h->clickCenter(item(dlg, IDC_SETUP_COUNTDOWN));
    h->clickCenter(item(dlg, IDC_SETUP_OK));
    EXPECT_EQ(app.nCountDir, 1);
    EXPECT_EQ(display(), "1:00");
    EXPECT_TRUE(IsWindowVisible(app.hwndPresets));
    EXPECT_EQ(text(app.hwndCancel), "Cancel");
    EXPECT_EQ(GetMenuItemCount(GetMenu(app.hWndMain)), 4);
}

TEST_F(SetupTest, EveryWayOfCancellingLeavesTheSettingsAsBefore) {
    start();
    enum Way { CancelButton, EscapeKey, CloseBox };
    for (Way way : {CancelButton, EscapeKey, CloseBox}) {
        SCOPED_TRACE(way);
        HWND dlg = openSetup();
        ASSERT_TRUE(dlg);
        h->type("3:33");
        h->key(VK_TAB);
        ASSERT_EQ(app.SetupCopy.szPresets[0], std::string("3:33"));
        h->clickCenter(item(dlg, IDC_SETUP_ALARMMSG));
        h->type(" Now");
        h->clickCenter(item(dlg, IDC_SETUP_PHONE));
        h->clickCenter(item(dlg, IDC_SETUP_MINIMIZE));
        h->clickCenter(item(dlg, IDC_SETUP_VERBOSE));
        h->clickCenter(item(dlg, IDC_SETUP_STOPWATCH));
        ASSERT_EQ(app.nCountDir, -1);
        ASSERT_EQ(app.szCancelCaption, std::string("Stop"));

        if (way == CancelButton)
            h->clickCenter(item(dlg, IDC_SETUP_CANCEL));
        else if (way == EscapeKey)
            h->key(VK_ESCAPE);
        else
            h->closeWindow(dlg);
        EXPECT_FALSE(dialogOpen());
        EXPECT_EQ(app.szPresets[0], std::string("1:00"));
        EXPECT_EQ(app.szAlarmMsg, std::string("Time Is Up!"));
        EXPECT_EQ(app.nAlarmType, ALARM_BEEP);
        EXPECT_EQ(app.nDisplayMode, DISPLAY_MAXIMIZED);
        EXPECT_EQ(app.nVerbose, 1);
        EXPECT_EQ(app.nRunMode, MODE_COUNTDOWN);
        // What the run-mode click changed at once matches the countdown again.
        EXPECT_EQ(app.nCountDir, 1);
        EXPECT_EQ(app.szSetCaption, std::string("Set"));
        EXPECT_EQ(app.szStartCaption, std::string("Start"));
        EXPECT_EQ(app.szCancelCaption, std::string("Cancel"));
        EXPECT_EQ(display(), "1:00");
        EXPECT_EQ(text(app.hwndPresets), "1:00");
    }
    EXPECT_FALSE(iniExists());
}

TEST_F(SetupTest, TestPlaysTheTuneChosenInTheDialog) {
    start();
    HWND dlg = openSetup();
    ASSERT_TRUE(dlg);
    h->clickCenter(item(dlg, IDC_SETUP_CLASSICAL2));
    vx::hw::ClearSpeakerEvents();
    int64_t startMs = h->nowMs();
    h->clickCenter(item(dlg, IDC_SETUP_TEST));
    EXPECT_EQ(app.bAlarmSounding, 1); // the tune holds the program
    h->advance(4000);
    EXPECT_EQ(app.bAlarmSounding, 0);
    EXPECT_EQ(app.nAlarmType, ALARM_BEEP); // the tune chosen, not the one in effect

    std::vector<vx::hw::ToneEvent> events = vx::hw::SpeakerEvents();
    std::vector<vx::hw::ToneEvent> ons;
    for (const auto& e : events)
        if (e.on)
            ons.push_back(e);
    ASSERT_EQ(ons.size(), 9u); // the nine notes of Classical 2
    EXPECT_NEAR(ons[0].hz, 523, 1);
    EXPECT_NEAR(ons[8].hz, 349, 1);
    // Classical 2 starts after 500 ms of silence.
    EXPECT_NEAR(ons[0].us / 1000 - startMs, 500, 5);
    EXPECT_FALSE(events.back().on);
    EXPECT_TRUE(dialogOpen());

    // Silent is half a second of nothing.
    h->clickCenter(item(dlg, IDC_SETUP_SILENT));
    vx::hw::ClearSpeakerEvents();
    h->clickCenter(item(dlg, IDC_SETUP_TEST));
    EXPECT_EQ(app.bAlarmSounding, 1);
    h->advance(499);
    EXPECT_EQ(app.bAlarmSounding, 1);
    h->advance(2);
    EXPECT_EQ(app.bAlarmSounding, 0);
    EXPECT_TRUE(vx::hw::SpeakerEvents().empty());
}

TEST_F(SetupTest, SaveWritesTheFileAndKeepsTheDialogOpen) {
    start();
    HWND dlg = openSetup();
    ASSERT_TRUE(dlg);
    h->clickCenter(item(dlg, IDC_SETUP_PHONE));
    // A long message is cut to 79 characters when the edit loses the focus.
    std::string longMsg(100, 'x');
    support::Retype(*h, item(dlg, IDC_SETUP_ALARMMSG), longMsg);
    EXPECT_EQ(text(item(dlg, IDC_SETUP_ALARMMSG)), longMsg);
    h->key(VK_TAB);
    std::string cut(79, 'x');
    EXPECT_EQ(text(item(dlg, IDC_SETUP_ALARMMSG)), cut);
    EXPECT_EQ(app.SetupCopy.szAlarmMsg, cut);

    h->clickCenter(item(dlg, IDC_SETUP_SAVE));
    const vx::test::BoxRecord* box = h->openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Setup for Vexil Saved!");
    EXPECT_EQ(box->caption, "Vexil");
    EXPECT_EQ(box->flags, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(box->owner, dlg);
    h->answerBox(IDOK);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(app.nAlarmType, ALARM_PHONE);
    EXPECT_EQ(app.szAlarmMsg, cut);
    EXPECT_EQ(iniValue("ALARMTYPE"), "140");
    EXPECT_EQ(iniValue("ALARMMSG"), cut);
    EXPECT_EQ(iniValue("RUNMODE"), "130");

    // A new run mode saved takes effect on the face at once.
    h->clickCenter(item(dlg, IDC_SETUP_STOPWATCH));
    h->clickCenter(item(dlg, IDC_SETUP_SAVE));
    ASSERT_NE(h->openBox(), nullptr);
    h->answerBox(IDOK);
    EXPECT_EQ(app.nRunMode, MODE_STOPWATCH);
    EXPECT_EQ(display(), "0:00:00");
    EXPECT_EQ(GetMenuItemCount(GetMenu(app.hWndMain)), 5);

    // Cancel after Save keeps what was saved.
    h->clickCenter(item(dlg, IDC_SETUP_CANCEL));
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(app.nRunMode, MODE_STOPWATCH);
    EXPECT_EQ(app.nCountDir, -1);
    EXPECT_EQ(app.szCancelCaption, std::string("Stop"));
    EXPECT_EQ(iniValue("RUNMODE"), "150");
}

// Setup overlaps the main window on every side; closing it uncovers all of the main
// window, which paints itself anew. The face is then the face of a fresh start in the
// new mode, pixel for pixel (the virtual clock stands still, so the clock reads the same).
TEST_F(SetupTest, ModeChangedThroughSetupShowsTheFaceOfAFreshStart) {
    struct Case {
        int from, to;
        bool save; // Save, its box, then Cancel, instead of OK
    };
    const Case cases[] = {
        {MODE_COUNTDOWN, MODE_STOPWATCH, false}, {MODE_STOPWATCH, MODE_COUNTDOWN, false},
        {MODE_COUNTDOWN, MODE_CLOCK, false},     {MODE_CLOCK, MODE_STOPWATCH, false},
        {MODE_STOPWATCH, MODE_CLOCK, false},     {MODE_CLOCK, MODE_COUNTDOWN, false},
        {MODE_COUNTDOWN, MODE_STOPWATCH, true}};
    for (const Case& c : cases) {
        std::string name =
            std::to_string(c.from) + "-to-" + std::to_string(c.to) + (c.save ? "-save" : "");
        SCOPED_TRACE(name);
        restart("RUNMODE=" + std::to_string(c.to));
        Face fresh = FaceOf(*h, app.hWndMain);

        restart("RUNMODE=" + std::to_string(c.from));
        HWND dlg = openSetup();
        ASSERT_TRUE(dlg);
        h->clickCenter(item(dlg, c.to));
        if (c.save) {
            h->clickCenter(item(dlg, IDC_SETUP_SAVE));
            h->answerBox(IDOK);
            h->clickCenter(item(dlg, IDC_SETUP_CANCEL));
        } else {
            h->clickCenter(item(dlg, IDC_SETUP_OK));
        }
        ASSERT_FALSE(dialogOpen());
        ASSERT_EQ(app.nRunMode, c.to);
        Face changed = FaceOf(*h, app.hWndMain);
        std::string difference = Difference(changed, fresh);
        if (difference != "same")
            h->snapshot(app.hWndMain, "setup-mode-" + name + "-fault");
        EXPECT_EQ(difference, "same");
    }
}

// Nothing of a minimised or covered window is kept: restored or exposed, it paints all of
// itself anew (here over pixels scribbled on its surface).
TEST_F(SetupTest, RestoredOrExposedWindowPaintsItselfAnew) {
    start();
    Face before = FaceOf(*h, app.hWndMain);
    auto scribble = [&] {
        HDC hdc = GetDC(app.hWndMain);
        RECT rc;
        GetClientRect(app.hWndMain, &rc);
        FillRect(hdc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH));
        ReleaseDC(app.hWndMain, hdc);
    };
    scribble();
    ASSERT_NE(Difference(FaceOf(*h, app.hWndMain), before), "same");
    h->desktopMinimize(app.hWndMain);
    h->desktopRestore(app.hWndMain);
    EXPECT_EQ(Difference(FaceOf(*h, app.hWndMain), before), "same");

    scribble();
    h->desktopExpose(app.hWndMain);
    EXPECT_EQ(Difference(FaceOf(*h, app.hWndMain), before), "same");
}

// After the Saved box the focus is where it was before the box, so what the user types
// next goes there and never into the presets combo.
TEST_F(SetupTest, FocusReturnsAfterTheSaveBox) {
    settings("PRESET1=2:00");
    start();
    HWND dlg = openSetup();
    ASSERT_TRUE(dlg);
    HWND msg = item(dlg, IDC_SETUP_ALARMMSG);
    HWND save = item(dlg, IDC_SETUP_SAVE);
    h->clickCenter(msg);
    SendMessage(msg, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    h->type("Tea");
    h->key('S', false, false, true); // Alt+S: the focus moves to Save, which is pressed
    ASSERT_NE(h->openBox(), nullptr);
    h->key(VK_RETURN);
    ASSERT_EQ(h->openBox(), nullptr);
    EXPECT_EQ(GetFocus(), save);
    EXPECT_EQ(iniValue("ALARMMSG"), "Tea");

    // Space presses the focused Save again; the digit goes to that box, not to a preset.
    h->type(" 5");
    while (h->openBox())
        h->key(VK_RETURN);
    EXPECT_EQ(GetFocus(), save);
    h->key('S', false, false, true);
    while (h->openBox())
        h->key(VK_RETURN);
    EXPECT_EQ(iniValue("PRESET1"), "2:00");
    EXPECT_EQ(text(item(dlg, IDC_SETUP_PRESETS)), "2:00");

    // A box over the dialog gives the focus back to an edit that held it, too.
    h->clickCenter(msg);
    PostMessage(dlg, WM_COMMAND, IDC_SETUP_SAVE, 0);
    h->idle();
    ASSERT_NE(h->openBox(), nullptr);
    h->key(VK_RETURN);
    EXPECT_EQ(GetFocus(), msg);
}

TEST_F(SetupTest, FailedSaveIsReportedAndTheChoicesStayApplied) {
    start();
    HWND dlg = openSetup();
    ASSERT_TRUE(dlg);
    h->clickCenter(item(dlg, IDC_SETUP_SILENT));
    // The settings file cannot be written where a directory holds its name.
    std::filesystem::create_directories(configHome_ / "vexil" / "VEXIL.INI");
    h->clickCenter(item(dlg, IDC_SETUP_SAVE));
    ASSERT_NE(h->openBox(), nullptr);
    EXPECT_EQ(h->openBox()->text, "Error in Saving Setup! \n\nSetup for Vexil NOT Saved!");
    h->answerBox(IDOK);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(app.nAlarmType, ALARM_SILENT);
}

} // namespace
} // namespace vxtest
