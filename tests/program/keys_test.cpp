#include "fixture.h"
#include "support/typing.h"

namespace vxtest {
namespace {

using KeysTest = ProgramTest;

int focusId() {
    return GetDlgCtrlID(GetFocus());
}

TEST_F(KeysTest, TabCyclesThroughTheCountdownFace) {
    start();
    ASSERT_EQ(focusId(), ID_START);
    const int cycle[] = {ID_STOP, ID_RESET, ID_PRESETS, ID_MINEDIT, ID_SECEDIT, ID_START};
    for (int id : cycle) {
        h->key(VK_TAB);
        EXPECT_EQ(focusId(), id);
    }
}

TEST_F(KeysTest, TabFromResetDependsOnTheMode) {
    const std::pair<const char*, int> cases[] = {{"RUNMODE=131", ID_ALARMTIME},
                                                 {"RUNMODE=150", ID_START}};
    for (const auto& [line, next] : cases) {
        restart(line);
        h->key(VK_TAB);
        h->key(VK_TAB);
        ASSERT_EQ(focusId(), ID_RESET) << line;
        h->key(VK_TAB);
        EXPECT_EQ(focusId(), next) << line;
    }
}

TEST_F(KeysTest, EnterActsOnTheFocusedButton) {
    settings("VERBOSE=0");
    start();
    h->advance(100);
    h->key(VK_RETURN); // on Start: starts, then Cancel takes the focus
    EXPECT_EQ(app.bRunning, 1);
    EXPECT_EQ(focusId(), ID_STOP);
    h->key(VK_RETURN); // on Cancel: stops, then Reset
    EXPECT_EQ(app.bRunning, 0);
    EXPECT_EQ(focusId(), ID_RESET);
    h->key(VK_RETURN); // on Reset: resets, then Start
    EXPECT_EQ(focusId(), ID_START);
    EXPECT_EQ(display(), "1:00");
}

TEST_F(KeysTest, ArrowsInTheOpenPresetsListShowEachPresetAndEnterStartsIt) {
    settings("VERBOSE=0");
    start();
    h->advance(100);
    SetFocus(app.hwndPresets);
    h->idle();
    h->key(VK_F4); // opens the list
    ASSERT_TRUE(SendMessage(app.hwndPresets, CB_GETDROPPEDSTATE, 0, 0));
    h->key(VK_DOWN);

    EXPECT_EQ(display(), "2:30") << "each arrow selects, and the face shows it at once";
    h->key(VK_DOWN);
    EXPECT_EQ(display(), "5:00");
    EXPECT_EQ(SendMessage(app.hwndPresets, CB_GETCURSEL, 0, 0), 2);
    h->key(VK_RETURN);
    EXPECT_EQ(app.bRunning, 1);
    EXPECT_EQ(app.lTotalSecs, 300) << "the highlighted preset is the one started";
    EXPECT_FALSE(SendMessage(app.hwndPresets, CB_GETDROPPEDSTATE, 0, 0)) << "the list closed";
    EXPECT_EQ(SendMessage(app.hwndPresets, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(KeysTest, AltDownOpensThePresetsListAndLeavesNoMenuMode) {
    start();
    h->advance(100);
    SetFocus(app.hwndPresets);
    h->idle();
    h->keyDown(VK_MENU);
    h->key(VK_DOWN, false, false, true); // the combo box takes Alt+Down itself
    h->keyUp(VK_MENU);
    ASSERT_TRUE(SendMessage(app.hwndPresets, CB_GETDROPPEDSTATE, 0, 0));
    h->key(VK_RETURN);
    EXPECT_EQ(openBoxText(), "") << "an Alt released after another key is no menu key";
    EXPECT_EQ(app.bRunning, 1);
}

TEST_F(KeysTest, StartByKeyReadsTheValueTypedIntoTheFocusedEdit) {
    struct Case {
        const char* name;
        HWND* edit;
        const char* typed;
        int key; // Enter, or 0 for the letter s
        int32_t total;
    };
    const Case cases[] = {
        {"minutes, Enter", &app.hwndMinEdit, "3", VK_RETURN, 180},
        {"minutes, s", &app.hwndMinEdit, "3", 0, 180},
        {"seconds, Enter", &app.hwndSecEdit, "75", VK_RETURN, 135}, // a minute carried
    };
    for (const Case& c : cases) {
        h.reset();
        app = AppState{};
        start();
        h->advance(100);
        support::Retype(*h, *c.edit, c.typed);
        if (c.key)
            h->key(c.key);
        else
            h->type("s");
        EXPECT_EQ(app.bRunning, 1) << c.name;
        EXPECT_EQ(app.lTotalSecs, c.total) << c.name;
        EXPECT_EQ(focusId(), GetDlgCtrlID(*c.edit)) << c.name;
    }
}

// A run started from a value typed into the seconds edit leaves the focus there. When a box
// of the run then takes the focus while the run is stopped (Stop's box, the alarm), the
// display keeps the time at which the run stopped, and Start resumes from it.
TEST_F(KeysTest, ABoxOverAStoppedRunLeavesItsTimeShown) {
    settings("ALARMTYPE=141");
    start();
    h->advance(100);
    support::Retype(*h, app.hwndSecEdit, "05");
    h->type("s");
    ASSERT_EQ(app.bRunning, 1);
    h->advance(2000);
    h->type("c");
    ASSERT_EQ(openBoxText(), "Timer Stopped");
    EXPECT_EQ(display(), "1:03");
    h->answerBox(IDOK);
    EXPECT_EQ(display(), "1:03");
    h->type("s"); // resumes
    EXPECT_EQ(app.lTotalSecs, 63);
    h->advance(63000);
    ASSERT_EQ(openBoxText(), "Time Is Up!");
    EXPECT_EQ(display(), "0:00");
    h->answerBox(IDOK);
    h->advance(1000); // the box closes once the silent tune's pause has ended
    ASSERT_EQ(h->openBox(), nullptr);
    EXPECT_EQ(display(), "0:00");
    h->type("r"); // the entry again
    EXPECT_EQ(display(), "1:05");
}

TEST_F(KeysTest, StartByKeyWithARefusedValueShowsTheBoxOnceAndDoesNotStart) {
    start();
    h->advance(100);
    support::Retype(*h, app.hwndSecEdit, "-5");
    h->key(VK_RETURN);
    ASSERT_TRUE(answerBox("Time Value Must Be a Positive Integer!"));
    EXPECT_EQ(h->openBox(), nullptr);
    EXPECT_EQ(h->boxes().size(), 1u);
    EXPECT_EQ(app.bRunning, 0);
    EXPECT_EQ(display(), "1:00");
}

TEST_F(KeysTest, TabPassesOverTheControlsAModeHides) {
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"RUNMODE=150", {ID_START, ID_STOP, ID_RESET, ID_START}},
        {"RUNMODE=131", {ID_START, ID_STOP, ID_RESET, ID_ALARMTIME, ID_START}},
    };
    for (const auto& [line, cycle] : cases) {
        restart(line);
        SetFocus(app.hWndMain); // nothing of the face focused
        h->idle();
        for (int id : cycle) {
            h->key(VK_TAB);
            EXPECT_EQ(focusId(), id) << line;
            EXPECT_TRUE(IsWindowVisible(GetFocus())) << line;
        }
    }
}

TEST_F(KeysTest, CommandLettersTypedIntoAnEditNeverReachIt) {
    start();
    h->advance(100);
    h->clickCenter(app.hwndMinEdit);
    h->type("s");
    EXPECT_EQ(app.bRunning, 1);
    EXPECT_EQ(text(app.hwndMinEdit), "1");
    h->type("R");
    ASSERT_TRUE(answerBox("Reset Timer?"));
    EXPECT_EQ(app.bRunning, 0);
    EXPECT_EQ(text(app.hwndMinEdit), "1");
}

TEST_F(KeysTest, CommandLettersGoByTheKeysPlaceOnANonLatinLayout) {
    // A Russian layout: the keys S, C, R and A type these Cyrillic letters.
    const uint32_t kS = 0x44B, kC = 0x441, kR = 0x43A, kA = 0x444;
    start();
    h->advance(100);
    h->clickCenter(app.hwndMinEdit);
    h->keyOnLayout('A', kA); // no command: refused, and the edit is left alone
    EXPECT_EQ(text(app.hwndMinEdit), "1");
    EXPECT_EQ(h->beeps(), 1);
    h->keyOnLayout('S', kS);
    EXPECT_EQ(app.bRunning, 1);
    h->keyOnLayout('C', kC);
    ASSERT_TRUE(answerBox("Timer Stopped"));
    EXPECT_EQ(app.bRunning, 0);
    h->keyOnLayout('S', kS);
    h->keyOnLayout('R', kR - 0x20, true); // Shift: the upper-case letter's command
    ASSERT_TRUE(answerBox("Reset Timer?"));
    EXPECT_EQ(app.bRunning, 0);
    EXPECT_EQ(text(app.hwndMinEdit), "1");
    EXPECT_EQ(h->beeps(), 1);
}

TEST_F(KeysTest, KeysWhileABoxIsUpDoNothingToTheMainWindow) {
    start();
    h->advance(100);
    command(ID_START);
    command(IDM_CLOSE);
    ASSERT_EQ(openBoxText(), "Timer Is Still Running!\n\nCancel Timer and Then Exit");
    h->type("rcsRCS");
    h->key(VK_TAB);
    h->key(VK_F1);
    EXPECT_EQ(h->boxes().size(), 1u);
    EXPECT_EQ(app.bRunning, 1);
    h->answerBox(IDOK);
    EXPECT_EQ(app.bRunning, 1);
    EXPECT_EQ(h->boxes().size(), 1u);
}

TEST_F(KeysTest, CloseAsksFirstAndEndsTheProgram) {
    start();
    command(IDM_CLOSE);
    const vx::test::BoxRecord* box = h->openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Exit Vexil?");
    EXPECT_EQ(box->flags, MB_YESNO | MB_ICONQUESTION);
    h->answerBox(IDNO);
    EXPECT_FALSE(h->finished());
    command(IDM_CLOSE);
    h->answerBox(IDYES);
    EXPECT_TRUE(h->finished());
    EXPECT_EQ(h->exitCode(), 0);
}

// Alt+F4 as a desktop that owns the key delivers it: the dialog sees Alt go down, the
// desktop closes the dialog, and the main window gets the focus with Alt still held and
// then its release. The menu bar stays inactive: Enter presses Start, never "Close".
TEST_F(KeysTest, AltF4OnADialogLeavesNoMenuMode) {
    const std::pair<int, const char*> cases[] = {{IDM_ABOUT, "About Vexil...."},
                                                 {IDM_SETUP, "Vexil Setup"}};
    for (const auto& [id, title] : cases) {
        SCOPED_TRACE(title);
        h.reset();
        app = AppState{};
        start();
        command(id);
        HWND dlg = h->findWindow(title);
        ASSERT_TRUE(dlg);
        h->keyDown(VK_MENU);
        h->closeWindow(dlg);
        ASSERT_FALSE(h->findWindow(title));
        h->desktopFocus(app.hWndMain, {VK_MENU});
        h->keyUp(VK_MENU);
        h->key(VK_RETURN);
        EXPECT_EQ(openBoxText(), "");
        EXPECT_EQ(app.bRunning, 1);
    }
}

TEST_F(KeysTest, ClosingTheWindowEndsARunningProgramWithoutAsking) {
    start();
    command(ID_START);
    h->closeWindow(app.hWndMain);
    EXPECT_TRUE(h->finished());
    EXPECT_EQ(h->exitCode(), 0);
    EXPECT_TRUE(h->boxes().empty());
}

TEST_F(KeysTest, DialogCommandsAreRefusedWhileRunning) {
    const std::pair<int, const char*> cases[] = {
        {IDM_SETUP, "Timer Is Still Running!\nCancel Timer and Then Run Setup"},
        {IDM_ABOUT, "Timer Is Still Running!\nCancel Timer and Then Open About"},
    };
    start();
    command(ID_START);
    for (const auto& [id, message] : cases) {
        command(id);
        const vx::test::BoxRecord* box = h->openBox();
        ASSERT_NE(box, nullptr) << id;
        EXPECT_EQ(box->text, message);
        EXPECT_EQ(box->caption, "Vexil");
        EXPECT_EQ(box->flags, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        h->answerBox(IDOK);
    }
    EXPECT_EQ(app.bRunning, 1);
}

} // namespace
} // namespace vxtest
