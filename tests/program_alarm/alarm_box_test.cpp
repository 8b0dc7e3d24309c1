// The melody while the alarm box is up: once per counted second, never overlapping.
#include "alarm/alarm.h"
#include "hw/speaker.h"
#include "program/fixture.h"
#include "support/typing.h"
#include "user/window.h"

#include <vector>

namespace vxtest {
namespace {

// Steady milliseconds of each speaker-on after a silence: the start of each melody (or of
// each beep of tuneBeep, whose notes are apart).
std::vector<int64_t> SoundStarts() {
    std::vector<int64_t> starts;
    bool on = false;
    int64_t lastOffUs = -1;
    for (const auto& e : vx::hw::SpeakerEvents()) {
        if (e.on && !on && e.us != lastOffUs) {
            starts.push_back(e.us / 1000);
        }
        if (!e.on) {
            lastOffUs = e.us;
        }
        on = e.on;
    }
    return starts;
}

class AlarmBoxTest : public ProgramTest {
  protected:
    // A countdown of 0:01, typed in and started at 10:00:00.1, fires at 10:00:01.
    void startOneSecondCountdown(const char* alarmType) {
        settings(std::string("ALARMTYPE=") + alarmType);
        start();
        h->advance(100);
        support::Retype(*h, app.hwndMinEdit, "0");
        support::Retype(*h, app.hwndSecEdit, "1");
        h->clickCenter(app.hwndStart);
        EXPECT_EQ(app.lTotalSecs, 1);
        h->advance(1000);
        ASSERT_NE(h->openBox(), nullptr);
        EXPECT_EQ(app.bAlarmSounding, 1);
    }
};

TEST_F(AlarmBoxTest, PlaygroundStartsAtTheFirstTickAndAgainRightAfterItEnds) {
    startOneSecondCountdown("137");
    h->advance(6000);
    auto starts = SoundStarts();
    ASSERT_GE(starts.size(), 2u);
    // The first tick after the box came up counts a second: the tick that showed the box
    // has not yet recorded its own.
    EXPECT_EQ(starts[0], 1100);
    // 2500 ms of melody, then at most one tick period before the next counted second.
    EXPECT_GE(starts[1] - starts[0], 2500);
    EXPECT_LE(starts[1] - starts[0], 2600);
    EXPECT_EQ(vx::hw::SpeakerEvents().back().on, true); // the second one is still playing
}

TEST_F(AlarmBoxTest, BeepSoundsOncePerSecondUntilTheBoxIsClosed) {
    startOneSecondCountdown("136");
    h->advance(5000); // 10:00:06.1
    h->answerBox(IDOK);
    h->advance(3000);
    EXPECT_EQ(h->openBox(), nullptr);
    auto starts = SoundStarts();
    // Three beeps a second, within the first tick period of the seconds 1 to 6; the last
    // melody was playing when OK was pressed.
    ASSERT_EQ(starts.size(), 18u);
    for (size_t i = 0; i < starts.size(); i += 3) {
        SCOPED_TRACE(i);
        EXPECT_EQ(starts[i] / 1000, static_cast<int64_t>(1 + i / 3));
        EXPECT_LE(starts[i] % 1000, 100);
        EXPECT_EQ(starts[i + 1] - starts[i], 30);
        EXPECT_EQ(starts[i + 2] - starts[i], 60);
    }
    EXPECT_FALSE(vx::hw::SpeakerEvents().back().on);
}

TEST_F(AlarmBoxTest, SilentAlarmShowsTheBoxAndSoundsNothing) {
    startOneSecondCountdown("141");
    h->advance(5000);
    EXPECT_NE(h->openBox(), nullptr);
    EXPECT_TRUE(vx::hw::SpeakerEvents().empty());
}

// What the desktop is told of the main window and the alarm box: a normal window with a
// minimise box only, and a system-modal dialog of the main window; both with the icon.
TEST_F(AlarmBoxTest, TheDesktopSeesADialogOfTheMainWindow) {
    startOneSecondCountdown("141");
    HWND box = h->openBox()->hwnd;
    auto main = h->nativeRecord(app.hWndMain);
    auto dialog = h->nativeRecord(box);
    ASSERT_TRUE(main && dialog);
    EXPECT_EQ(main->request.role, vx::NativeRole::Normal);
    EXPECT_TRUE(main->request.minimizable);
    EXPECT_FALSE(main->request.maximizable);
    EXPECT_FALSE(main->request.systemModal);
    EXPECT_TRUE(main->hasIcon);
    EXPECT_EQ(dialog->request.role, vx::NativeRole::Dialog);
    EXPECT_EQ(dialog->request.transientFor, vx::FindWindowObject(app.hWndMain)->top->native);
    EXPECT_FALSE(dialog->request.minimizable);
    EXPECT_FALSE(dialog->request.maximizable);
    EXPECT_TRUE(dialog->request.modal);
    EXPECT_TRUE(dialog->request.systemModal);
    EXPECT_TRUE(dialog->hasIcon) << "a box carries the program's icon";
}

TEST_F(AlarmBoxTest, TheBoxMinimisedAnywayComesBackAtOnce) {
    startOneSecondCountdown("141");
    HWND box = h->openBox()->hwnd;
    h->desktopMinimize(box);
    h->advance(1000); // the alarm's counted second holds input until it is over
    auto record = h->nativeRecord(box);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->minimized);
    EXPECT_GE(record->restores, 1);
    EXPECT_FALSE(IsIconic(box));
    EXPECT_EQ(h->openBox()->hwnd, box);
}

// When the desktop leaves the focus elsewhere, the box and the main window ask for the
// user until a window of the program gets the focus.
TEST_F(AlarmBoxTest, AnUnfocusedBoxAndTheMainWindowDemandAttentionUntilTheUserComes) {
    startOneSecondCountdown("141");
    HWND box = h->openBox()->hwnd;
    h->advance(1000);
    EXPECT_TRUE(h->attentionRequested(box));
    EXPECT_TRUE(h->attentionRequested(app.hWndMain));
    h->desktopFocus(box);
    h->advance(1000);
    EXPECT_FALSE(h->attentionRequested(box));
    EXPECT_FALSE(h->attentionRequested(app.hWndMain));
}

TEST_F(AlarmBoxTest, ABoxThatGetsTheFocusAtOnceAsksNothing) {
    startOneSecondCountdown("141");
    HWND box = h->openBox()->hwnd;
    h->desktopFocus(box);
    h->advance(1000);
    EXPECT_FALSE(h->attentionRequested(box));
    EXPECT_FALSE(h->attentionRequested(app.hWndMain));
}

} // namespace
} // namespace vxtest
