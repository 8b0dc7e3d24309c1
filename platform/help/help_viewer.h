// The help window: a menu bar (File, Edit, Bookmark, Help) and a button bar (Contents,
// Search, Back, History) over the current topic, which reflows with the window's width and
// scrolls with its scroll bar, the keys and the wheel. Jumps are green and underlined; a
// click or Tab and Enter follows one. A topic with an annotation shows a paper clip after
// its title.
#pragma once

#include "help/help_file.h"
#include "help/help_layout.h"
#include "help/help_notes.h"
#include "windows.h"

#include <memory>
#include <string>
#include <vector>

namespace vx::help {

class Viewer {
  public:
    // Button and child ids of the help window.
    enum : WORD { kContents = 1, kSearch, kBack, kHistory, kTopicView = 10, kScroll };
    // Menu commands.
    enum : WORD {
        kOpen = 100,
        kPrintTopic,
        kPrintSetup,
        kExit,
        kCopyDialog = 110,
        kAnnotate,
        kDefineBookmark = 120,
        kFirstBookmark = 130, // the bookmarks listed on the menu, up to kShownBookmarks
        kMoreBookmarks = 140, // all of them, when there are more
        kHowToUse = 150,
        kOnTop,
        kAbout,
    };
    static constexpr int kShownBookmarks = 9;

    Viewer(Document doc, std::string fileName);
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // Makes the window at `placement` (a whole-window rectangle) and shows the contents.
    bool create(const RECT& placement);
    HWND window() const { return frame_; }
    const std::string& fileName() const { return fileName_; }
    const Document& document() const { return doc_; }
    // While its Search or History dialog is up, the document must stay as it is.
    bool busy() const { return busy_; }
    // Takes a new document of the same or another file and shows its contents.
    void replace(Document doc, std::string fileName);

    void showTopic(int topic, bool remember = true);
    void back();
    void search();
    void history();
    // Puts the topic's text on the clipboard.
    void copy();
    void howToUse();
    void annotate();
    void defineBookmark();
    void goToBookmark(size_t index);
    void printTopic();
    void open();
    void setOnTop(bool onTop);
    bool onTop() const { return onTop_; }

    // What a screen reader reads of the topic shown: the text of its lines (each ended by
    // '\n') and the place of each jump in it.
    struct Reading {
        struct Link {
            int start = 0, end = 0; // offsets in `text`
            std::string text;
            int hotspot = 0; // for followLink
        };
        std::string text;
        std::vector<Link> links; // in the order of the hotspots
    };
    Reading reading() const;
    // Follows a jump of the topic shown, as a click on it does.
    void followLink(int index) { follow(index); }
    HWND topicView() const { return view_; }
    // The class of the topic view.
    static const char* TopicClass();

    // Messages of the frame and of the topic view, passed on from their window procedures.
    LRESULT frameMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT viewMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    struct Visit {
        int topic;
        int top; // the first line shown
    };

    void adopt(Document doc, std::string fileName);
    HMENU makeMenu();
    void updateMenu();
    bool menuCommand(int id);
    void refreshHistory();
    int clipLine() const;  // the line of the title where the paper clip goes, or -1
    RECT clipRect() const; // the paper clip in view coordinates (empty when none)
    void paintClip(HDC hdc, const RECT& r);
    const Topic* current() const;
    void makeFonts();
    void deleteFonts();
    HFONT fontOf(TextStyle style) const;
    void arrange(int width, int height);
    void layOut();
    int visibleHeight() const;
    int maxTop() const;
    int pageLines() const;
    void scrollTo(int line);
    void updateScrollBar();
    void updateButtons();
    void paint(HWND hwnd);
    void paintPiece(HDC hdc, const Line& line, const Piece& piece, int y);
    int hotspotAt(POINT pt) const;
    void selectHotspot(int index);
    void nextHotspot(bool backwards);
    void follow(int hotspot);
    bool key(WPARAM vk);
    bool command(int id);
    bool shortcut(char c);

    Document doc_;
    std::string fileName_;
    HWND frame_, view_, scroll_;
    HWND buttons_[4];
    HFONT fonts_[4];
    int ascent_[4] = {};
    int topic_ = -1;
    Layout layout_;
    int layoutWidth_ = -1;
    int top_ = 0;       // the first line shown
    int selected_ = -1; // the hotspot chosen with Tab, or -1
    int pressed_ = -1;  // the hotspot under the mouse button, or -1
    bool busy_ = false; // a dialog of the window is up
    std::vector<Visit> backStack_;
    std::vector<int> history_; // topics in the order they were shown, latest last
    HWND historyWindow_;
    int howToUse_ = -1; // the index of "How to Use Help" in doc_
    bool onTop_ = false;
    std::unique_ptr<NoteFile> annotations_, bookmarks_;
    HMENU bookmarkMenu_;
};

} // namespace vx::help
