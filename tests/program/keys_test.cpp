#include "fixture.h"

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
        h.reset();
        app = AppState{};
        settings(line);
        start();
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

TEST_F(KeysTest, EnterInAnEditStartsFromTheDisplayUnchanged) {
    start();
    h->advance(100);
    h->clickCenter(app.hwndMinEdit);
    h->key(VK_END);
    h->type("5"); // "15", not yet committed
    h->key(VK_RETURN);
    EXPECT_EQ(app.bRunning, 1);
    EXPECT_EQ(app.lTotalSecs, 60);
    EXPECT_EQ(focusId(), ID_MINEDIT);
}

TEST_F(KeysTest, CommandLettersTypedIntoAnEditNeverReachIt) {
    start();
    h->advance(100);
    h->clickCenter(app.hwndMinEdit);
    h->type("s");
    EXPECT_EQ(app.bRunning, 1);
    EXPECT_EQ(text(app.hwndMinEdit), "1");
    h->type("R");
    ASSERT_EQ(openBoxText(), "Reset Timer?");
    h->answerBox(IDOK);
    EXPECT_EQ(app.bRunning, 0);
    EXPECT_EQ(text(app.hwndMinEdit), "1");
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
