// The help window: a button bar (Contents, Search, Back, History) over the current topic,
// which reflows with the window's width and scrolls with its scroll bar, the keys and the
// wheel. Jumps are green and underlined; a click or Tab and Enter follows one.
#pragma once

#include "help/help_file.h"
#include "help/help_layout.h"
#include "windows.h"

#include <string>
#include <vector>

namespace vx::help {

class Viewer {
  public:
    // Button and child ids of the help window.
    enum : WORD { kContents = 1, kSearch, kBack, kHistory, kTopicView = 10, kScroll };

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

    // Messages of the frame and of the topic view, passed on from their window procedures.
    LRESULT frameMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT viewMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    struct Visit {
        int topic;
        int top; // the first line shown
    };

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
};

} // namespace vx::help
