// Help from the program: F1 opens the help window at its contents; its keys stay in it;
// pictures of the contents, a topic and Search at 96 and 192 dpi.
#include "hw/speaker.h"
#include "print/pdf_text.h"
#include "program/fixture.h"
#include "setup.h"
#include "support/typing.h"

#include <string>

namespace {

constexpr int kSearch = 2, kView = 10, kTopics = 104;

class ProgramHelp : public vxtest::ProgramTest {
  protected:
    HWND openHelp() {
        harness().key(VK_F1);
        return harness().findWindow("Vexil Help");
    }
    std::string topic(HWND frame) { return text(harness().findChild(frame, kView)); }
};

TEST_F(ProgramHelp, F1OpensTheContentsAndTheHelpKeysNeverReachTheTimer) {
    start();
    HWND frame = openHelp();
    ASSERT_TRUE(frame);
    EXPECT_EQ(topic(frame), "Vexil Help Contents");
    EXPECT_EQ(GetFocus(), harness().findChild(frame, kView));

    // S, C and R, Tab and Enter are the timer's keys in the main window, the help's here.
    harness().key(VK_TAB);
    harness().key(VK_RETURN);
    EXPECT_EQ(topic(frame), "The Setup dialog, field by field");
    harness().key('R');
    harness().key('C');
    EXPECT_EQ(topic(frame), "Vexil Help Contents");
    harness().key('S');
    HWND search = harness().findWindow("Search");
    ASSERT_TRUE(search);
    harness().key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(search));
    EXPECT_FALSE(app.bRunning);
    EXPECT_EQ(openBoxText(), "");
    EXPECT_EQ(display(), "1:00");

    // F1 again brings the same window back at the contents.
    harness().key(VK_TAB);
    harness().key(VK_RETURN);
    harness().click(app.hWndMain, 2, 2);
    harness().key(VK_F1);
    EXPECT_EQ(harness().findWindow("Vexil Help"), frame);
    EXPECT_EQ(topic(frame), "Vexil Help Contents");

    harness().key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(frame));
    harness().click(app.hWndMain, 2, 2);
    harness().type("s"); // the main window's keys work as before
    EXPECT_TRUE(app.bRunning);
}

// The help window at 96 and 192 dpi on a 1024 x 768 screen with a panel: it fits the work
// area, and its contents, the printing topic and Search are drawn to pictures.
TEST_F(ProgramHelp, PicturesAtEachDpiWithinTheWorkArea) {
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        vx::test::HarnessOptions options;
        options.dpi = dpi;
        options.panelHeight = 32;
        std::filesystem::remove(configHome_ / "vexil" / "WIN.INI"); // the first place, each time
        start(options);
        HWND frame = openHelp();
        ASSERT_TRUE(frame);
        RECT r;
        GetWindowRect(frame, &r);
        EXPECT_GE(r.top, 32);
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, 1024);
        EXPECT_LE(r.bottom, 768);
        std::string suffix = "-" + std::to_string(dpi);
        harness().snapshot(frame, "help-contents" + suffix);

        harness().clickCenter(harness().findChild(frame, kSearch));
        HWND search = harness().findWindow("Search");
        ASSERT_TRUE(search);
        harness().type("error! cannot");
        harness().key(VK_RETURN);
        HWND topics = harness().findChild(search, kTopics);
        EXPECT_EQ(SendMessage(topics, LB_GETCOUNT, 0, 0), 3); // splits, printing, messages
        harness().key(VK_DOWN);
        harness().snapshot(search, "help-search" + suffix);
        harness().key(VK_RETURN);
        EXPECT_EQ(topic(frame), "Printing set-up");
        harness().snapshot(frame, "help-topic" + suffix);
        h.reset();
    }
}

// While a tune holds the program (Setup's Test of Classical 2, 3.5 s), the help window
// still follows a click and keys and repaints what the desktop uncovers; a menu waits for
// the tune to end, as its loop would hold the program.
TEST_F(ProgramHelp, HelpAnswersAndRepaintsWhileATuneHoldsTheProgram) {
    start();
    HWND frame = openHelp();
    ASSERT_TRUE(frame);
    command(IDM_SETUP);
    HWND setup = harness().findWindow("Vexil Setup");
    ASSERT_TRUE(setup);
    harness().clickCenter(GetDlgItem(setup, IDC_SETUP_CLASSICAL2));
    harness().clickCenter(GetDlgItem(setup, IDC_SETUP_TEST));
    ASSERT_EQ(app.bAlarmSounding, 1);
    int64_t startMs = harness().nowMs();

    harness().advance(200);
    harness().click(harness().findChild(frame, kView), 2, 2);
    harness().key(VK_TAB);
    harness().key(VK_RETURN);
    EXPECT_EQ(topic(frame), "The Setup dialog, field by field");
    int presents = harness().presents(frame);
    harness().desktopExpose(frame);
    EXPECT_GT(harness().presents(frame), presents);
    harness().key('F', false, false, true); // File: held until the tune ends
    EXPECT_EQ(app.bAlarmSounding, 1);
    EXPECT_LT(harness().nowMs() - startMs, 1000);

    harness().advance(4000);
    EXPECT_EQ(app.bAlarmSounding, 0);
    EXPECT_TRUE(IsWindow(setup)); // the program runs on where it was
    harness().key(VK_ESCAPE);     // closes the File menu that waited, not the help window
    EXPECT_TRUE(IsWindow(frame));
}

// Under the alarm box (system modal, so the help takes no input) the tune holds the program
// for 2.5 s each round: the help window still repaints what the desktop uncovers.
TEST_F(ProgramHelp, HelpRepaintsUnderTheAlarmBoxWhileTheTunePlays) {
    settings("ALARMTYPE=137");
    start();
    HWND frame = openHelp();
    ASSERT_TRUE(frame);
    harness().click(app.hWndMain, 2, 2);
    support::Retype(harness(), app.hwndMinEdit, "0");
    support::Retype(harness(), app.hwndSecEdit, "1");
    harness().clickCenter(app.hwndStart);
    harness().advance(1000);
    ASSERT_NE(harness().openBox(), nullptr);
    harness().advance(1300); // inside the first round of Playground Song
    ASSERT_EQ(vx::hw::SpeakerEvents().back().on, true);
    int presents = harness().presents(frame);
    harness().desktopExpose(frame);
    EXPECT_GT(harness().presents(frame), presents);
    EXPECT_EQ(vx::hw::SpeakerEvents().back().on, true); // the same note still sounds
}

// Pictures at 96 and 192 dpi: the Help menu dropped down, the contents with an annotation's
// paper clip, and the first printed page of the printing topic (rendered by pdftoppm at the
// same DPI).
TEST_F(ProgramHelp, PicturesOfTheMenuAnAnnotationAndAPrintedPage) {
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        std::string suffix = "-" + std::to_string(dpi);
        std::filesystem::path pdf = configHome_ / ("printed" + suffix + ".pdf");
        std::ofstream(configHome_ / "vexil" / "WIN.INI")
            << "[windows]\nDevice=PDF,PDF," << pdf.string() << "\n";
        std::filesystem::remove(configHome_ / "vexil" / "VEXIL.ANN");
        vx::test::HarnessOptions options;
        options.dpi = dpi;
        start(options);
        HWND frame = openHelp();
        ASSERT_TRUE(frame);
        harness().key('H', false, false, true);
        harness().snapshot(frame, "help-menu" + suffix);
        harness().key(VK_ESCAPE);

        harness().key('E', false, false, true);
        harness().key('A');
        HWND annotate = harness().findWindow("Annotate");
        ASSERT_TRUE(annotate);
        harness().type("Test the Phone tune before the meeting.");
        harness().clickCenter(GetDlgItem(annotate, IDOK));
        harness().snapshot(frame, "help-annotation" + suffix);

        for (int i = 0; i < 13; ++i) {
            harness().key(VK_TAB); // to "Printing set-up"
        }
        harness().key(VK_RETURN);
        ASSERT_EQ(topic(frame), "Printing set-up");
        harness().key('F', false, false, true);
        harness().key('P');
        ASSERT_GE(PdfPages(pdf), 1);
        EXPECT_NE(PdfPageWords(pdf, 1).find("Printing set-up Vexil prints on the printer"),
                  std::string::npos);
        RunCommand("pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile -png '" +
                   pdf.string() + "' '" VX_SNAPSHOT_DIR "/help-printed" + suffix + "'");
        EXPECT_TRUE(std::filesystem::exists(VX_SNAPSHOT_DIR "/help-printed" + suffix + ".png"));
        h.reset();
    }
}

} // namespace
