// The help window as a user drives it: contents, jumps by mouse and by Tab and Enter, Back,
// History, Search, reflow on resize, closing, and its place remembered in WIN.INI.
#include "help_fixture.h"

#include <string>
#include <vector>

namespace helptest {
namespace {

std::string LongParagraph() {
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "The printer prints every split time on as many pages as it needs. ";
    }
    return text;
}

const std::string kSource = R"(.title Test Help
# The first topic is the contents.
.topic contents Contents
.keywords overview
Start with [Keys](keys), or read about [Printing](printing).
.topic keys Keys
.keywords keys; Timer Stopped
Press **S** to start. Back to [the contents](contents).
.topic printing Printing
.keywords printer; printing; Timer Stopped
)" + LongParagraph() + "\n\n- a bullet\n1. a number\n| Device=PDF,PDF,/tmp/x.pdf\n";

class Viewer : public HelpTest {
  protected:
    HelpWindow open(vx::test::Harness& h) {
        EXPECT_EQ(compile(kSource).exitCode, 0);
        h.startWith([this] {
            opener_ = MakeOpener("TEST.HLP");
            return 0;
        });
        reopen(h);
        HWND frame = h.findWindow("Test Help");
        EXPECT_TRUE(frame);
        return HelpWindow{h, frame};
    }
    void reopen(vx::test::Harness& h) {
        PostMessage(opener_, WM_USER, 0, 0);
        h.idle();
    }
    HWND opener_;
};

TEST_F(Viewer, FollowsJumpsByClickAndByTabAndEnterAndGoesBack) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    EXPECT_EQ(w.topic(), "Contents");
    EXPECT_FALSE(IsWindowEnabled(w.child(kBack)));

    POINT jump;
    ASSERT_TRUE(w.findJump(&jump)); // "Keys", the first jump, is green and underlined
    h.click(w.view(), jump.x + 2, jump.y - 3);
    EXPECT_EQ(w.topic(), "Keys");
    EXPECT_TRUE(IsWindowEnabled(w.child(kBack)));

    h.clickCenter(w.child(kBack));
    EXPECT_EQ(w.topic(), "Contents");
    EXPECT_EQ(GetFocus(), w.view()); // the buttons leave the keys to the topic

    h.key(VK_TAB);
    h.key(VK_TAB);
    h.key(VK_RETURN);
    EXPECT_EQ(w.topic(), "Printing");
    h.key(VK_TAB, true); // Shift+Tab from nothing chosen: the last jump on the screen
    h.key(VK_RETURN);
    EXPECT_EQ(w.topic(), "Printing"); // this topic has no jumps

    h.key('B'); // the buttons' letters work too
    EXPECT_EQ(w.topic(), "Contents");
    EXPECT_FALSE(IsWindowEnabled(w.child(kBack))); // back where it started
    h.key(VK_TAB);
    h.key(VK_RETURN);
    EXPECT_EQ(w.topic(), "Keys");
    h.key('C', false, false, true); // and with Alt
    EXPECT_EQ(w.topic(), "Contents");
}

TEST_F(Viewer, HistoryListsTheTopicsShownAndGoesToOne) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    h.key(VK_TAB);
    h.key(VK_RETURN); // Keys
    h.key('C');       // Contents
    h.key(VK_TAB);
    h.key(VK_TAB);
    h.key(VK_RETURN); // Printing

    h.clickCenter(w.child(kHistory));
    HWND dialog = h.findWindow("History");
    ASSERT_TRUE(dialog);
    HWND list = h.findChild(dialog, kHistoryList);
    std::vector<std::string> titles;
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[64] = "";
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        titles.push_back(text);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Printing", "Contents", "Keys", "Contents"}));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1); // the topic before this one
    h.key(VK_DOWN);
    h.key(VK_RETURN);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(w.topic(), "Keys");

    h.key('T'); // and Esc leaves the topic as it was
    ASSERT_TRUE(h.findWindow("History"));
    h.key(VK_ESCAPE);
    EXPECT_FALSE(h.findWindow("History"));
    EXPECT_EQ(w.topic(), "Keys");
    EXPECT_TRUE(IsWindow(w.frame));
}

TEST_F(Viewer, SearchFindsAKeywordAsItIsTypedAndOpensItsTopic) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    h.clickCenter(w.child(kSearch));
    HWND dialog = h.findWindow("Search");
    ASSERT_TRUE(dialog);
    HWND keywords = h.findChild(dialog, kKeywords);
    EXPECT_EQ(SendMessage(keywords, LB_GETCOUNT, 0, 0), 6); // titles are keywords too

    h.type("timer s");
    int k = static_cast<int>(SendMessage(keywords, LB_GETCURSEL, 0, 0));
    char text[64] = "";
    SendMessage(keywords, LB_GETTEXT, k, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Timer Stopped");
    EXPECT_FALSE(IsWindowEnabled(h.findChild(dialog, kGoTo)));

    h.key(VK_RETURN); // Show Topics: the topics of the keyword, in the file's order
    HWND topics = h.findChild(dialog, kTopics);
    ASSERT_EQ(SendMessage(topics, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(GetFocus(), topics);
    h.key(VK_DOWN);
    h.key(VK_RETURN); // Go To
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(w.topic(), "Printing");

    // A keyword clicked in the list, then Go To with the mouse.
    h.key('S');
    dialog = h.findWindow("Search");
    ASSERT_TRUE(dialog);
    keywords = h.findChild(dialog, kKeywords);
    int row = static_cast<int>(SendMessage(keywords, LB_GETITEMHEIGHT, 0, 0));
    h.click(keywords, 10, row * 1 + row / 2); // the second keyword, "Keys"
    char edit[64] = "";
    GetWindowText(h.findChild(dialog, kWord), edit, sizeof edit);
    EXPECT_STREQ(edit, "Keys");
    h.clickCenter(h.findChild(dialog, kShowTopics));
    h.clickCenter(h.findChild(dialog, kGoTo));
    EXPECT_EQ(w.topic(), "Keys");
}

TEST_F(Viewer, OpeningHelpAgainWhileSearchIsUpLeavesSearchWorking) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    h.key('S');
    HWND dialog = h.findWindow("Search");
    ASSERT_TRUE(dialog);
    // The file changes, then F1 in the program while the help's Search is up: the window
    // comes forward and Search goes on with the topics it lists.
    ASSERT_EQ(compile(".title Test Help\n.topic other Other\n.keywords printing\nText.\n").exitCode,
              0);
    reopen(h);
    EXPECT_TRUE(IsWindow(dialog));
    h.type("print");
    h.key(VK_RETURN);
    h.key(VK_RETURN);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(w.topic(), "Printing");
}

TEST_F(Viewer, TextReflowsWithTheWidthAndScrolls) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    h.key(VK_TAB);
    h.key(VK_TAB);
    h.key(VK_RETURN);
    ASSERT_EQ(w.topic(), "Printing");

    RECT client;
    GetClientRect(w.frame, &client);
    h.resizeWindow(w.frame, 600, 420);
    int wide = w.scrollMax();
    h.resizeWindow(w.frame, 300, 420);
    int narrow = w.scrollMax();
    EXPECT_GT(wide, 0);
    EXPECT_GT(narrow, wide + 5); // the same text takes many more lines

    // No text runs past the right margin: the last columns of the view stay white.
    SIZE size = w.viewSize();
    EXPECT_EQ(size.cx, 300 - GetSystemMetrics(SM_CXVSCROLL));
    for (int y = 0; y < size.cy; ++y) {
        for (int x = size.cx - 6; x < size.cx; ++x) {
            ASSERT_EQ(w.h.pixel(w.view(), x, y), 0xFFFFFFu) << x << "," << y;
        }
    }

    // Keys, the scroll bar and the wheel scroll; the position never leaves the range.
    h.key(VK_NEXT);
    int afterPage = GetScrollPos(w.child(kScroll), SB_CTL);
    EXPECT_GT(afterPage, 3);
    h.key(VK_DOWN);
    EXPECT_EQ(GetScrollPos(w.child(kScroll), SB_CTL), afterPage + 1);
    h.key(VK_END);
    EXPECT_EQ(GetScrollPos(w.child(kScroll), SB_CTL), narrow);
    h.key(VK_DOWN);
    EXPECT_EQ(GetScrollPos(w.child(kScroll), SB_CTL), narrow);
    h.wheel(w.view(), 20, 20, 1);
    EXPECT_EQ(GetScrollPos(w.child(kScroll), SB_CTL), narrow - 3);
    SIZE bar{GetSystemMetrics(SM_CXVSCROLL), w.viewSize().cy};
    h.click(w.child(kScroll), bar.cx / 2, bar.cx / 2); // the up arrow
    EXPECT_EQ(GetScrollPos(w.child(kScroll), SB_CTL), narrow - 4);
    h.key(VK_HOME);
    EXPECT_EQ(GetScrollPos(w.child(kScroll), SB_CTL), 0);
}

TEST_F(Viewer, CtrlCCopiesTheTopicAsPlainText) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    h.key(VK_TAB);
    h.key(VK_TAB);
    h.key(VK_RETURN);
    h.key('C', false, true);
    std::string text = h.clipboardText();
    EXPECT_EQ(text.rfind("Printing\r\n\r\nThe printer prints", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n\r\n- a bullet\r\n1. a number\r\n\r\n"
                        "    Device=PDF,PDF,/tmp/x.pdf\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(w.topic(), "Printing"); // C with Ctrl is no Contents
}

TEST_F(Viewer, EscAndAltF4CloseItAndItsPlaceIsRemembered) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    h.dragWindow(w.frame, 100, 150);
    h.resizeWindow(w.frame, 500, 400);
    RECT placed;
    GetWindowRect(w.frame, &placed);
    h.key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(w.frame));
    char expected[64];
    std::snprintf(expected, sizeof expected, "M_WindowPosition=[%d,%d,%d,%d,0]",
                  static_cast<int>(placed.left), static_cast<int>(placed.top),
                  static_cast<int>(placed.right - placed.left),
                  static_cast<int>(placed.bottom - placed.top));
    EXPECT_NE(winIni().find("[Windows Help]"), std::string::npos) << winIni();
    EXPECT_NE(winIni().find(expected), std::string::npos) << winIni();

    reopen(h);
    HWND frame = h.findWindow("Test Help");
    ASSERT_TRUE(frame);
    RECT again;
    GetWindowRect(frame, &again);
    EXPECT_EQ(again.left, placed.left);
    EXPECT_EQ(again.top, placed.top);
    EXPECT_EQ(again.right, placed.right);
    EXPECT_EQ(again.bottom, placed.bottom);
    h.key(VK_F4, false, false, true);
    EXPECT_FALSE(IsWindow(frame));
}

} // namespace
} // namespace helptest
