// The help window as a user drives it: contents, jumps by mouse and by Tab and Enter, Back,
// History, Search, reflow on resize, closing, and its place remembered in WIN.INI.
#include "help_fixture.h"
#include "print/pdf_text.h"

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

std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> texts;
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[96] = "";
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

TEST_F(Viewer, HistoryIsAWindowBesideTheTopicThatFollowsIt) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    h.key(VK_TAB);
    h.key(VK_RETURN); // Keys
    h.key('C');       // Contents
    h.clickCenter(w.child(kHistory));
    HWND history = h.findWindow("History");
    ASSERT_TRUE(history);
    HWND list = h.findChild(history, kHistoryList);
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"Contents", "Keys", "Contents"}));
    EXPECT_TRUE(IsWindowEnabled(w.frame)); // modeless: the topic still takes clicks and keys

    // A topic shown in the help window goes to the top of the open list.
    h.click(w.view(), 2, 2);
    h.key(VK_TAB);
    h.key(VK_TAB);
    h.key(VK_RETURN);
    EXPECT_EQ(w.topic(), "Printing");
    EXPECT_EQ(ListTexts(list),
              (std::vector<std::string>{"Printing", "Contents", "Keys", "Contents"}));

    // In the list: the keyboard interface of a dialog, Enter shows the topic chosen.
    h.clickCenter(list);
    h.key(VK_HOME);
    h.key(VK_DOWN);
    h.key(VK_DOWN);
    h.key(VK_RETURN);
    EXPECT_EQ(w.topic(), "Keys");
    EXPECT_EQ(ListTexts(list).front(), "Keys");
    EXPECT_TRUE(IsWindow(history));
    h.key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(history));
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

// The menu bar's items as a user reads them, a submenu's after its name.
std::vector<std::string> MenuTexts(HMENU menu) {
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = "";
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

constexpr int kAnnotation = 101;    // the edit of Annotate and of Bookmark Define
constexpr UINT kOnTopCommand = 151; // Help, Always on Top

TEST_F(Viewer, MenuBarHasTheFourMenusAndItsDropDownsChooseCommands) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    HMENU bar = GetMenu(w.frame);
    EXPECT_EQ(MenuTexts(bar), (std::vector<std::string>{"&File", "&Edit", "Book&mark", "&Help"}));
    auto popup = [&](int i) { return MenuTexts(GetSubMenu(bar, i)); };
    EXPECT_EQ(popup(0), (std::vector<std::string>{"&Open...", "&Print Topic", "P&rint Setup...", "",
                                                  "E&xit"}));
    EXPECT_EQ(popup(1), (std::vector<std::string>{"&Copy...", "&Annotate..."}));
    EXPECT_EQ(popup(2), (std::vector<std::string>{"&Define..."}));
    EXPECT_EQ(popup(3), (std::vector<std::string>{"&How to Use Help\tF1", "Always on &Top", "",
                                                  "&About Help..."}));

    // Alt+H drops the Help menu down.
    h.key('H', false, false, true);
    h.key(VK_DOWN);
    h.key(VK_RETURN); // Always on Top
    EXPECT_TRUE(h.alwaysOnTop(w.frame));
    EXPECT_EQ(GetMenuState(bar, kOnTopCommand, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    h.key('H', false, false, true);
    h.key('T'); // the letter of the item
    EXPECT_FALSE(h.alwaysOnTop(w.frame));
    EXPECT_EQ(GetMenuState(bar, kOnTopCommand, MF_BYCOMMAND) & MF_CHECKED, 0u);

    // Esc leaves a menu with nothing done; Right moves to the next menu.
    h.key('F', false, false, true);
    h.key(VK_ESCAPE);
    EXPECT_EQ(w.topic(), "Contents");
    h.key('F', false, false, true);
    h.key(VK_LEFT); // to Help
    h.key(VK_RETURN);
    EXPECT_EQ(w.topic(), "How to Use Help");

    // The mouse: a click on Edit in the bar drops its menu down under it; a click on an
    // item chooses it (a grayed one does nothing), a click elsewhere only closes the menu.
    constexpr int kDropDown = 0xFFF0;
    RECT client;
    GetClientRect(w.frame, &client);
    int barY = -GetSystemMetrics(SM_CYMENU) / 2; // the bar lies above the client area
    h.click(w.frame, 60, barY);
    HWND drop = h.findChild(w.frame, kDropDown);
    ASSERT_TRUE(drop);
    RECT dropRect;
    GetClientRect(drop, &dropRect);
    int row = GetSystemMetrics(SM_CYMENU);
    h.click(drop, dropRect.right / 2, row + row / 2); // Annotate..., grayed on this topic
    EXPECT_TRUE(IsWindow(drop));
    h.key(VK_ESCAPE);
    h.key('C');
    h.click(w.frame, 60, barY);
    drop = h.findChild(w.frame, kDropDown);
    ASSERT_TRUE(drop);
    h.click(drop, dropRect.right / 2, row + row / 2); // Annotate...
    EXPECT_FALSE(IsWindow(drop));
    HWND annotate = h.findWindow("Annotate");
    ASSERT_TRUE(annotate);
    h.key(VK_ESCAPE);
    h.click(w.frame, 60, barY);
    ASSERT_TRUE(h.findChild(w.frame, kDropDown));
    h.click(w.view(), client.right / 2, client.bottom / 2);
    EXPECT_FALSE(h.findChild(w.frame, kDropDown));
    EXPECT_FALSE(h.findWindow("Annotate"));

    h.key('F', false, false, true);
    h.key(VK_UP); // Exit, from the top round to the bottom
    h.key(VK_RETURN);
    EXPECT_FALSE(IsWindow(w.frame));
}

TEST_F(Viewer, F1ShowsHowToUseHelpAsATopicOfItsOwn) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    h.key(VK_TAB);
    h.key(VK_RETURN);
    ASSERT_EQ(w.topic(), "Keys");
    h.key(VK_F1);
    EXPECT_EQ(w.topic(), "How to Use Help");
    h.key('C', false, true);
    std::string text = h.clipboardText();
    for (const char* part : {"Contents", "Search", "Back", "History", "Print Topic", "Annotate",
                             "Bookmark", "Always on Top"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // Edit, Copy...: the part selected in its text, or all of it.
    h.key('E', false, false, true);
    h.key('C');
    HWND copy = h.findWindow("Copy");
    ASSERT_TRUE(copy);
    SendMessage(h.findChild(copy, kAnnotation), EM_SETSEL, 0, MAKELPARAM(7, 15));
    h.clickCenter(h.findChild(copy, IDOK));
    EXPECT_FALSE(IsWindow(copy));
    EXPECT_EQ(h.clipboardText(), "Use Help");

    h.key(VK_BACK);
    EXPECT_EQ(w.topic(), "Keys");
}

TEST_F(Viewer, AnnotationShowsAPaperClipAndIsKeptForTheNextTime) {
    fs::path file = windows() / "TEST.ANN";
    {
        vx::test::Harness h;
        HelpWindow w = open(h);
        ASSERT_TRUE(w.frame);
        auto clipPixels = [&] {
            int dark = 0;
            SIZE size = w.viewSize();
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < size.cx; ++x) {
                    dark += h.pixel(w.view(), x, y) == 0x506080;
                }
            }
            return dark;
        };
        EXPECT_EQ(clipPixels(), 0);
        h.key('E', false, false, true);
        h.key('A');
        HWND dialog = h.findWindow("Annotate");
        ASSERT_TRUE(dialog);
        h.type("Ask Ann about the printer.");
        h.clickCenter(h.findChild(dialog, IDOK));
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_EQ(ReadAll(file), "contents\tAsk Ann about the printer.\n");
        EXPECT_GT(clipPixels(), 10);

        // The file cannot be replaced (a directory took its place): a box says so, and
        // neither the note nor the directory changes.
        fs::rename(file, dir_ / "kept.ann");
        fs::create_directory(file);
        h.key('E', false, false, true);
        h.key('A');
        dialog = h.findWindow("Annotate");
        ASSERT_TRUE(dialog);
        h.type(" And Bob.");
        h.clickCenter(h.findChild(dialog, IDOK));
        ASSERT_TRUE(h.openBox());
        EXPECT_NE(h.openBox()->text.find("Cannot save the annotation"), std::string::npos);
        h.answerBox(IDOK);
        EXPECT_TRUE(fs::is_directory(file));
        fs::remove(file);
        fs::rename(dir_ / "kept.ann", file);
    }
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    // A click on the clip opens the note as it was saved.
    POINT at{-1, -1};
    SIZE size = w.viewSize();
    for (int y = 0; y < 40 && at.x < 0; ++y) {
        for (int x = 0; x < size.cx && at.x < 0; ++x) {
            if (h.pixel(w.view(), x, y) == 0x506080) {
                at = POINT{x, y};
            }
        }
    }
    ASSERT_GE(at.x, 0);
    h.click(w.view(), at.x, at.y + 1);
    HWND dialog = h.findWindow("Annotate");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(h.text(h.findChild(dialog, kAnnotation)), "Ask Ann about the printer.");
    h.clickCenter(h.findChild(dialog, 210)); // Delete
    EXPECT_EQ(ReadAll(file), "");
}

TEST_F(Viewer, BookmarksAreListedOnTheMenuAndKeptPerFile) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    h.key(VK_TAB);
    h.key(VK_RETURN); // Keys
    h.key('M', false, false, true);
    h.key('D');
    HWND dialog = h.findWindow("Bookmark Define");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(h.text(h.findChild(dialog, kAnnotation)), "Keys"); // the topic's title
    h.key(VK_RETURN);
    EXPECT_EQ(ReadAll(windows() / "TEST.BMK"), "keys\tKeys\n");
    HMENU marks = GetSubMenu(GetMenu(w.frame), 2);
    EXPECT_EQ(MenuTexts(marks), (std::vector<std::string>{"&Define...", "", "&1 Keys"}));

    h.key('C');
    h.key('M', false, false, true);
    h.key('1');
    EXPECT_EQ(w.topic(), "Keys");

    // Another file has bookmarks of its own.
    ASSERT_EQ(
        compile(".title Other Help\n.topic one One\nText.\n", "other.help", "OTHER.HLP").exitCode,
        0);
    WinHelp(w.frame, "OTHER.HLP", HELP_INDEX, 0);
    h.idle();
    EXPECT_EQ(MenuTexts(marks), (std::vector<std::string>{"&Define..."}));
    EXPECT_FALSE(fs::exists(windows() / "OTHER.BMK"));
}

// The menu lists nine bookmarks; More... lists them all. A bookmark whose topic the file
// no longer has is grayed; a line that is no bookmark is skipped.
TEST_F(Viewer, MoreBookmarksThanTheMenuShowsAreReachedThroughMore) {
    std::string marks = "gone\tA topic no more\nnot a bookmark\n";
    for (int i = 2; i <= 10; ++i) {
        marks += "contents\tMark " + std::to_string(i) + "\n";
    }
    marks += "printing\tThe last one\n";
    WriteAll(windows() / "TEST.BMK", marks);
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    HMENU menu = GetSubMenu(GetMenu(w.frame), 2);
    std::vector<std::string> items = MenuTexts(menu);
    ASSERT_EQ(items.size(), 12u); // Define..., a separator, nine bookmarks, More...
    EXPECT_EQ(items[2], "&1 A topic no more");
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(items[10], "&9 Mark 9");
    EXPECT_EQ(items[11], "&More...");
    h.key('M', false, false, true);
    h.key('M');
    HWND more = h.findWindow("Bookmark");
    ASSERT_TRUE(more);
    EXPECT_EQ(SendMessage(h.findChild(more, kKeywords), LB_GETCOUNT, 0, 0), 11);
    h.key(VK_END);
    h.key(VK_RETURN);
    EXPECT_EQ(w.topic(), "Printing");
}

TEST_F(Viewer, OpenShowsAnotherHelpFileByItsNameOrItsPath) {
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    ASSERT_EQ(
        compile(".title Other Help\n.topic one One\nText.\n", "other.help", "OTHER.HLP").exitCode,
        0);
    auto openFile = [&](const std::string& name) {
        h.key('F', false, false, true);
        h.key('O');
        HWND dialog = h.findWindow("Open");
        EXPECT_TRUE(dialog);
        if (!dialog) {
            return;
        }
        HWND list = h.findChild(dialog, kKeywords);
        std::vector<std::string> names = ListTexts(list);
        EXPECT_NE(std::find(names.begin(), names.end(), "OTHER.HLP"), names.end());
        h.type(name);
        h.key(VK_RETURN);
    };
    openFile("OTHER.HLP");
    EXPECT_EQ(h.text(w.frame), "Other Help");
    EXPECT_EQ(w.topic(), "One");
    openFile((windows() / "TEST.HLP").string());
    EXPECT_EQ(h.text(w.frame), "Test Help");
    openFile("MISSING.HLP");
    ASSERT_TRUE(h.openBox());
    EXPECT_EQ(h.openBox()->text, "Cannot find the help file MISSING.HLP.");
    h.answerBox(IDOK);
    EXPECT_EQ(h.text(w.frame), "Test Help"); // the file shown stays
}

// A topic long enough for pages: printed to the PDF port, every item once and in order,
// the title and an example in Courier on the first page.
TEST_F(Viewer, PrintTopicPrintsTheTopicOnPagesOfThePdfPort) {
    std::string source = ".title Print Help\n.topic long A Long Topic\n= A heading\n"
                         "Some **bold** text.\n| Device=PDF,PDF,x.pdf\n";
    for (int i = 1; i <= 120; ++i) {
        source += std::to_string(i) + ". Item " + std::to_string(i) + " of the long list\n";
    }
    ASSERT_EQ(compile(source).exitCode, 0);
    fs::path pdf = dir_ / "topic.pdf";
    WriteAll(windows() / "WIN.INI", "[windows]\nDevice=PDF,PDF," + pdf.string() + "\n");
    vx::test::Harness h;
    h.startWith([this] {
        opener_ = MakeOpener("TEST.HLP");
        return 0;
    });
    reopen(h);
    HWND frame = h.findWindow("Print Help");
    ASSERT_TRUE(frame);
    h.key('F', false, false, true);
    h.key('P');
    EXPECT_EQ(h.openBox(), nullptr);
    int pages = PdfPages(pdf);
    ASSERT_GE(pages, 2);
    std::string words;
    for (int p = 1; p <= pages; ++p) {
        words += PdfPageWords(pdf, p) + " ";
    }
    EXPECT_EQ(words.rfind("A Long Topic A heading Some bold text. Device=PDF,PDF,x.pdf", 0), 0u)
        << words;
    size_t at = 0;
    for (int i = 1; i <= 120; ++i) {
        std::string item = std::to_string(i) + ". Item " + std::to_string(i) + " of the long list";
        size_t found = words.find(item, at);
        ASSERT_NE(found, std::string::npos) << item;
        at = found + item.size();
        EXPECT_EQ(words.find(item, at), std::string::npos) << item << " twice";
    }

    // An empty Device= line is no printer: a box says what to do.
    WriteAll(windows() / "WIN.INI", "[windows]\nDevice=\n");
    fs::remove(pdf);
    h.key('F', false, false, true);
    h.key('P');
    ASSERT_TRUE(h.openBox());
    EXPECT_NE(h.openBox()->text.find("no printer is set up"), std::string::npos);
    h.answerBox(IDOK);
    EXPECT_FALSE(fs::exists(pdf));

    // File, Print Setup...: the line as it is; emptied, it goes, and the default answers.
    h.key('F', false, false, true);
    h.key('R');
    HWND setup = h.findWindow("Print Setup");
    ASSERT_TRUE(setup);
    h.type("PDF,PDF," + pdf.string());
    h.key(VK_RETURN);
    EXPECT_NE(ReadAll(windows() / "WIN.INI").find("Device=PDF,PDF," + pdf.string()),
              std::string::npos);
    h.key('F', false, false, true);
    h.key('R');
    setup = h.findWindow("Print Setup");
    ASSERT_TRUE(setup);
    EXPECT_EQ(h.text(h.findChild(setup, kAnnotation)), "PDF,PDF," + pdf.string());
    h.key(VK_DELETE);
    h.key(VK_RETURN);
    EXPECT_EQ(ReadAll(windows() / "WIN.INI").find("Device="), std::string::npos);
}

TEST_F(Viewer, APlaceKeptAtOneDpiOpensScaledAtAnother) {
    RECT big;
    {
        vx::test::HarnessOptions options;
        options.dpi = 192;
        vx::test::Harness h(options);
        HelpWindow w = open(h);
        ASSERT_TRUE(w.frame);
        h.dragWindow(w.frame, 200, 100);
        h.resizeWindow(w.frame, 800, 600);
        GetWindowRect(w.frame, &big);
        h.key(VK_ESCAPE);
    }
    vx::test::Harness h;
    HelpWindow w = open(h);
    ASSERT_TRUE(w.frame);
    RECT r;
    GetWindowRect(w.frame, &r);
    EXPECT_NEAR(r.left, big.left / 2, 1);
    EXPECT_NEAR(r.top, big.top / 2, 1);
    EXPECT_NEAR(r.right - r.left, (big.right - big.left) / 2, 1);
    EXPECT_NEAR(r.bottom - r.top, (big.bottom - big.top) / 2, 1);
}

} // namespace
} // namespace helptest
