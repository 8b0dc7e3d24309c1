// The help window and its topic view.
#include "help/help_viewer.h"

#include "controls/painter.h"
#include "core/program.h"
#include "help/help_engine.h"
#include "help/help_on_help.h"
#include "help/help_print.h"
#include "user/scroll_code.h"
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace vx::help {
namespace {

// Runs the help window: a frame with four buttons and a scroll bar around a child view that draws
// the topic. The window procedures pass messages to the active Viewer, where menus, buttons, keys
// and clicks mostly end in showTopic or scrollTo. showTopic sets the topic, lays it out for the
// view's width, then refreshes scroll bar, buttons and History window. Scrolling counts in lines:
// top_ is an index into layout_.lines, so it has to be brought back into range after a new layout.
// The constructor prepares document and fonts; create must follow to make the windows.
constexpr const char* kFrameClass = "VxHelpWindow";
constexpr const char* kViewClass = "VxHelpTopic";
constexpr COLORREF kJumpColor = RGB(0, 128, 0);
constexpr int kWheelLines = 3;
constexpr const char* kButtonTexts[4] = {"&Contents", "&Search", "&Back", "His&tory"};
constexpr size_t kHistoryLimit = 100;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Viewer* viewer = ActiveViewer();
    // A viewer without a window still accepts messages, since CreateWindow sends some before it
    // returns the handle that create stores. Once the window is known, another window of this
    // class gets default handling.
    if (!viewer || (viewer->window() && viewer->window() != hwnd)) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        DiscardViewer(viewer); // the last message the window gets
        return 0;
    }
    return viewer->frameMessage(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Viewer* viewer = ActiveViewer();
    if (!viewer || GetParent(hwnd) != viewer->window()) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return viewer->viewMessage(hwnd, message, wParam, lParam);
}

void RegisterClasses() {
    WNDCLASS wc;
    // The lookup makes a second call harmless: a class that is already registered is left alone.
    // Since wc was handed to GetClassInfo, it is cleared before it is filled in.
    if (!GetClassInfo(HINSTANCE(), kFrameClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = kFrameClass;
        // A system colour stands in for a brush as its index plus one, so that index 0 does not
        // read as no brush.
        wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        RegisterClass(&wc);
    }
    if (!GetClassInfo(HINSTANCE(), kViewClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = ViewProc;
        wc.lpszClassName = kViewClass;
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        RegisterClass(&wc);
    }
}

// The points of the help text's fonts: the topic's text, and its title.
constexpr int kTextPoints = 10;
constexpr int kTitlePoints = 12;

// Adding 36, half of 72, rounds to the nearest pixel: 10 points at 96 dpi is (960 + 36) / 72 = 13.
int PixelsOfPoints(int points) {
    return (points * gdi::DisplayDpi() + 36) / 72;
}

} // namespace

Viewer::Viewer(Document doc, std::string fileName) {
    adopt(std::move(doc), std::move(fileName));
    makeFonts();
}

// Takes a document: its own topic "How to Use Help" is added, and the file's annotations
// and bookmarks are read.
void Viewer::adopt(Document doc, std::string fileName) {
    doc_ = std::move(doc);
    fileName_ = std::move(fileName);
    howToUse_ = doc_.findTopic(kHowToUseHelpId);
    // The topic goes at the end, so the indexes of the file's own topics stay as they were. A
    // document that already has the id keeps its topic and gets no second one.
    if (howToUse_ < 0) {
        doc_.topics.push_back(HowToUseHelpTopic());
        howToUse_ = static_cast<int>(doc_.topics.size()) - 1;
    }
    // The paths derive from fileName_, so it must be set by now. Assigning new objects drops the
    // notes of the file shown before.
    annotations_ = std::make_unique<NoteFile>(AnnotationPath(fileName_));
    bookmarks_ = std::make_unique<NoteFile>(BookmarkPath(fileName_));
}

// The pointer leads into doc_.topics and is good only until the document is replaced; null means
// that no topic is shown yet.
const Topic* Viewer::current() const {
    return topic_ >= 0 ? &doc_.topics[static_cast<size_t>(topic_)] : nullptr;
}

HMENU Viewer::makeMenu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kOpen, "&Open...");
    AppendMenu(file, MF_STRING, kPrintTopic, "&Print Topic");
    AppendMenu(file, MF_STRING, kPrintSetup, "P&rint Setup...");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, kExit, "E&xit");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, kCopyDialog, "&Copy...");
    AppendMenu(edit, MF_STRING, kAnnotate, "&Annotate...");
    // Kept in a member because updateMenu rebuilds everything below Define..., which must stay the
    // item at position 0.
    bookmarkMenu_ = CreatePopupMenu();
    AppendMenu(bookmarkMenu_, MF_STRING, kDefineBookmark, "&Define...");
    HMENU help = CreatePopupMenu();
    AppendMenu(help, MF_STRING, kHowToUse, "&How to Use Help\tF1");
    AppendMenu(help, MF_STRING, kOnTop, "Always on &Top");
    AppendMenu(help, MF_SEPARATOR, 0, nullptr);
    AppendMenu(help, MF_STRING, kAbout, "&About Help...");
    AppendMenu(bar, MF_POPUP, file.value, "&File");
    AppendMenu(bar, MF_POPUP, edit.value, "&Edit");
    AppendMenu(bar, MF_POPUP, bookmarkMenu_.value, "Book&mark");
    AppendMenu(bar, MF_POPUP, help.value, "&Help");
    return bar;
}

// The Bookmark menu lists the bookmarks after Define...; Always on Top shows its check.
void Viewer::updateMenu() {
    // Items move up after a deletion, so position 1 is deleted again and again until only
    // Define... is left.
    while (GetMenuItemCount(bookmarkMenu_) > 1) {
        DeleteMenu(bookmarkMenu_, 1, MF_BYPOSITION);
    }
    const std::vector<Note>& marks = bookmarks_->notes();
    if (!marks.empty()) {
        AppendMenu(bookmarkMenu_, MF_SEPARATOR, 0, nullptr);
    }
    for (size_t i = 0; i < marks.size() && i < kShownBookmarks; ++i) {
        std::string text = "&" + std::to_string(i + 1) + " " + marks[i].text;
        // A bookmark whose topic is not in the document stays listed but cannot be chosen.
        UINT flags = doc_.findTopic(marks[i].topic) >= 0 ? MF_STRING : MF_STRING | MF_GRAYED;
        // The command id carries the bookmark's index in notes(); menuCommand subtracts
        // kFirstBookmark to get it back. Bookmarks past kShownBookmarks are reached through
        // More...
        AppendMenu(bookmarkMenu_, flags, kFirstBookmark + static_cast<UINT>(i), text.c_str());
    }
    if (marks.size() > kShownBookmarks) {
        AppendMenu(bookmarkMenu_, MF_STRING, kMoreBookmarks, "&More...");
    }
    HMENU bar = GetMenu(frame_);
    CheckMenuItem(bar, kOnTop, MF_BYCOMMAND | (onTop_ ? MF_CHECKED : MF_UNCHECKED));
    // Help's own topic takes no annotation or bookmark; annotate and defineBookmark test for it
    // again themselves.
    EnableMenuItem(bar, kAnnotate, MF_BYCOMMAND | (topic_ == howToUse_ ? MF_GRAYED : MF_ENABLED));
    EnableMenuItem(bar, kDefineBookmark,
                   MF_BYCOMMAND | (topic_ == howToUse_ ? MF_GRAYED : MF_ENABLED));
}

namespace {

// Commands that open a dialog or a box: while the program's thread is held (a tune plays)
// they wait for it, as a modal loop here would hold the program until it closed.
bool OpensDialog(int id) {
    // A new command that runs a modal dialog or box has to be added here, or menuCommand will
    // start it while the program's thread is held.
    switch (id) {
    case Viewer::kSearch:
    case Viewer::kOpen:
    case Viewer::kPrintTopic:
    case Viewer::kPrintSetup:
    case Viewer::kCopyDialog:
    case Viewer::kAnnotate:
    case Viewer::kDefineBookmark:
    case Viewer::kMoreBookmarks:
    case Viewer::kAbout:
        return true;
    default:
        return false;
    }
}

} // namespace

bool Viewer::menuCommand(int id) {
    if (OpensDialog(id) && HoldWhileProgramBusy(frame_, WM_COMMAND, static_cast<WPARAM>(id), 0)) {
        return true;
    }
    // Ids below kOpen belong to the buttons, so this test has to come before the switch, which
    // knows only the menu's ids.
    if (id < kOpen) {
        return command(id); // a button's command, held while the program was busy
    }
    if (id >= kFirstBookmark && id < kFirstBookmark + kShownBookmarks) {
        goToBookmark(static_cast<size_t>(id - kFirstBookmark));
        return true;
    }
    switch (id) {
    case kOpen:
        open();
        break;
    case kPrintTopic:
        printTopic();
        break;
    case kPrintSetup:
        busy_ = true;
        RunPrintSetupDialog(frame_);
        busy_ = false;
        break;
    case kExit:
        // Destroying the window brings WM_NCDESTROY to FrameProc, which discards this viewer. The
        // case therefore returns at once instead of breaking to the code below, which reads view_.
        DestroyWindow(frame_);
        return true;
    case kCopyDialog:
        if (const Topic* t = current()) {
            busy_ = true;
            RunCopyDialog(frame_, PlainText(*t));
            busy_ = false;
        }
        break;
    case kAnnotate:
        annotate();
        break;
    case kDefineBookmark:
        defineBookmark();
        break;
    case kMoreBookmarks: {
        // The names keep the order of notes(), so the dialog's answer is an index that
        // goToBookmark can use; a negative answer means none was chosen.
        std::vector<std::string> names;
        for (const Note& n : bookmarks_->notes()) {
            names.push_back(n.text);
        }
        busy_ = true;
        int chosen = RunMoreBookmarksDialog(frame_, names);
        busy_ = false;
        if (chosen >= 0) {
            goToBookmark(static_cast<size_t>(chosen));
        }
        break;
    }
    case kHowToUse:
        howToUse();
        break;
    case kOnTop:
        setOnTop(!onTop_);
        break;
    case kAbout: {
        std::string text = "Help for " + Program().name +
                           "\n\nShows compiled help files (.HLP): their topics, jumps, "
                           "keyword search, history, bookmarks and annotations.";
        MessageBox(frame_, text.c_str(), "About Help", MB_OK | MB_ICONINFORMATION);
        break;
    }
    default:
        return false;
    }
    // Focus returns to the view so that the keys work again after a menu or dialog. The window may
    // have gone while a dialog ran, hence the test.
    if (IsWindow(view_)) {
        SetFocus(view_);
    }
    return true;
}

void Viewer::howToUse() {
    // Showing the topic again while it is already up would put a copy of it on the back stack.
    if (topic_ != howToUse_) {
        showTopic(howToUse_);
    }
}

void Viewer::annotate() {
    const Topic* t = current();
    if (!t || topic_ == howToUse_) {
        return;
    }
    const Note* note = annotations_->find(t->id);
    busy_ = true;
    std::optional<std::string> text = RunAnnotateDialog(frame_, note ? note->text : "");
    busy_ = false;
    // No text means the dialog was cancelled, and nothing is saved. The frame is tested too
    // because it may have been closed while the dialog ran.
    if (!text || !IsWindow(frame_)) {
        return;
    }
    if (!annotations_->set(t->id, *text)) {
        std::string why = "Cannot save the annotation in " + annotations_->path() + ".";
        MessageBox(frame_, why.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
    }
    // The paper clip depends on whether the topic has an annotation, so the view is painted again.
    InvalidateRect(view_, nullptr, TRUE);
}

void Viewer::defineBookmark() {
    const Topic* t = current();
    if (!t || topic_ == howToUse_) {
        return;
    }
    std::vector<std::string> names;
    for (const Note& n : bookmarks_->notes()) {
        names.push_back(n.text);
    }
    // The id is copied before the dialog opens, so adding the bookmark does not depend on the
    // pointer into doc_ once the dialog is done.
    std::string id = t->id;
    busy_ = true;
    // The callback deletes a bookmark from the file while the dialog is still open, so a deletion
    // stands even when no name comes back. That is why updateMenu below runs in either case.
    std::optional<std::string> name = RunDefineBookmarkDialog(
        frame_, t->title, names, [this](size_t i) { return bookmarks_->remove(i); });
    busy_ = false;
    if (name && !bookmarks_->add(id, *name)) {
        std::string why = "Cannot save the bookmark in " + bookmarks_->path() + ".";
        MessageBox(frame_, why.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
    }
    updateMenu();
}

void Viewer::goToBookmark(size_t index) {
    const std::vector<Note>& marks = bookmarks_->notes();
    if (index < marks.size()) {
        // A topic that is not in the document gives a negative index, which showTopic ignores.
        // This matters for More..., where such bookmarks are not greyed.
        showTopic(doc_.findTopic(marks[index].topic));
    }
}

void Viewer::printTopic() {
    if (const Topic* t = current()) {
        busy_ = true;
        PrintTopic(frame_, *t);
        busy_ = false;
    }
}

void Viewer::open() {
    busy_ = true;
    std::optional<std::string> name = RunOpenDialog(frame_);
    std::optional<Document> doc;
    if (name) {
        doc = LoadHelpFile(*name);
    }
    busy_ = false;
    // After a cancelled dialog or a file that cannot be loaded, doc is empty and the present
    // document stays as it is.
    if (doc && IsWindow(frame_)) {
        replace(std::move(*doc), *name);
    }
}

void Viewer::setOnTop(bool onTop) {
    onTop_ = onTop;
    // The two flags make the zeros for position and size count for nothing; only the place in the
    // stacking order changes.
    SetWindowPos(frame_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
    updateMenu();
}

// The History window shows the topics latest first, as they change.
void Viewer::refreshHistory() {
    if (historyWindow_ && IsWindow(historyWindow_)) {
        // history_ is kept oldest first, so it is passed reversed: 3, 5, 2 arrives as 2, 5, 3.
        FillHistory(historyWindow_, doc_, std::vector<int>(history_.rbegin(), history_.rend()));
    }
}

// The last line of the title: the paper clip follows its text.
int Viewer::clipLine() const {
    const Topic* t = current();
    if (!t || !annotations_->find(t->id)) {
        return -1;
    }
    int last = -1;
    // The title's lines come first in the layout, so the scan stops at the first line that does
    // not begin in the title style. A title wrapped over two lines gives 1; a topic without an
    // annotation has already returned -1.
    for (size_t i = 0; i < layout_.lines.size(); ++i) {
        const Line& line = layout_.lines[i];
        if (line.pieces.empty() || line.pieces.front().style != TextStyle::Title) {
            break;
        }
        last = static_cast<int>(i);
    }
    return last;
}

// Gives the clip's place in the view's coordinates for both paint and the mouse, so the drawn and
// the clickable area agree. It is empty when there is no annotation or the line is scrolled off
// above. A title piece at x 8, 100 wide and 20 high, puts the clip from x 118 to 130: half a line
// of gap, then three fifths of the height.
RECT Viewer::clipRect() const {
    int line = clipLine();
    if (line < 0 || line < top_) {
        return RECT{};
    }
    const Line& l = layout_.lines[static_cast<size_t>(line)];
    const Piece& end = l.pieces.back();
    int topY = layout_.lines[static_cast<size_t>(top_)].y;
    int size = l.height;
    int x = end.x + end.width + size / 2;
    return RECT{x, l.y - topY, x + size * 3 / 5, l.y - topY + size};
}

// A paper clip: a wire bent into two nested loops, drawn in the scale of the title.
void Viewer::paintClip(HDC hdc, const RECT& r) {
    int u = paint::Unit();
    int w = r.right - r.left, h = r.bottom - r.top;
    HPEN pen = CreatePen(PS_SOLID, std::max(1, u * 3 / 2), RGB(80, 96, 128));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    auto loop = [&](int left, int top, int right, int bottom, bool openTop) {
        int rx = (right - left) / 2;
        int cx = left + rx;
        // Down the left side, round the bottom, up the right side.
        MoveTo(hdc, left, openTop ? top + rx : top + rx);
        LineTo(hdc, left, bottom - rx);
        const int steps = 8;
        // Each half circle is drawn as eight straight strokes of radius rx. Since y grows
        // downwards, adding the sine bends the curve down: at step 4 the angle is a quarter turn
        // and the point is (cx, bottom), the lowest of the loop.
        for (int i = 1; i <= steps; ++i) {
            double a = 3.14159265 * i / steps;
            LineTo(hdc, cx - static_cast<int>(rx * std::cos(a)),
                   bottom - rx + static_cast<int>(rx * std::sin(a)));
        }
        LineTo(hdc, right, top + rx);
        // A closed loop goes on from the right side over the top to where it began; the open one
        // stops at the top of its right side, like the end of the wire.
        if (!openTop) {
            for (int i = 1; i <= steps; ++i) {
                double a = 3.14159265 * i / steps;
                LineTo(hdc, cx + static_cast<int>(rx * std::cos(a)),
                       top + rx - static_cast<int>(rx * std::sin(a)));
            }
        }
    };
    loop(r.left + w / 10, r.top + h / 12, r.right - w / 10, r.bottom - h / 12, false);
    loop(r.left + w * 3 / 10, r.top + h / 4, r.right - w * 3 / 10, r.bottom - h / 4, true);
    // The pen has to be out of the DC before it is deleted.
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
}

Viewer::~Viewer() {
    deleteFonts();
}

void Viewer::makeFonts() {
    // The index is the value of TextStyle: fontOf casts to it, and layOut relies on 0 being Normal
    // and 2 being Title. A new order of the enum needs a new order here.
    const int weights[4] = {FW_NORMAL, FW_BOLD, FW_BOLD, FW_NORMAL};
    const int points[4] = {kTextPoints, kTextPoints, kTitlePoints, kTextPoints};
    for (int i = 0; i < 4; ++i) {
        bool fixed = static_cast<TextStyle>(i) == TextStyle::Fixed;
        fonts_[i] = CreateFont(-PixelsOfPoints(points[i]), 0, 0, 0, weights[i], 0, 0, 0, 0, 0, 0, 0,
                               fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS,
                               fixed ? "Courier" : "Helv");
    }
}

void Viewer::deleteFonts() {
    for (HFONT& font : fonts_) {
        // Setting the handles to null lets this run more than once without deleting a font twice.
        if (font) {
            DeleteObject(font);
            font = nullptr;
        }
    }
}

HFONT Viewer::fontOf(TextStyle style) const {
    return fonts_[static_cast<int>(style)];
}

// The order matters: the frame comes first as parent of the others, arrange gives the view its
// width, and only then can showTopic lay out for that width. The window is shown last, with its
// topic in place. Returns false when the frame cannot be made.
bool Viewer::create(const RECT& placement) {
    RegisterClasses();
    frame_ =
        CreateWindow(kFrameClass, doc_.title.c_str(), WS_OVERLAPPEDWINDOW, placement.left,
                     placement.top, placement.right - placement.left,
                     placement.bottom - placement.top, nullptr, makeMenu(), HINSTANCE(), nullptr);
    if (!frame_) {
        return false;
    }
    if (Window* w = FindWindowObject(frame_); w && w->top) {
        w->top->separateTask = true;
    }
    for (int i = 0; i < 4; ++i) {
        // Ids run from kContents in the order of kButtonTexts; updateButtons and shortcut find a
        // button by subtracting kContents. The size of 1 by 1 is a placeholder until arrange.
        buttons_[i] = CreateWindow("Button", kButtonTexts[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                   0, 0, 1, 1, frame_, HMENU(kContents + i), HINSTANCE(), nullptr);
    }
    view_ = CreateWindow(kViewClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, frame_,
                         HMENU(kTopicView), HINSTANCE(), nullptr);
    scroll_ = CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 1, 1, frame_,
                           HMENU(kScroll), HINSTANCE(), nullptr);
    {
        paint::WindowDC dc(view_);
        // The ascents are read once, as the fonts stay the same for the viewer's life, also when
        // another file is opened. Painting uses them to find the baseline.
        for (int i = 0; i < 4; ++i) {
            paint::FontScope scope(dc.get(), fonts_[i]);
            TEXTMETRIC tm{};
            GetTextMetrics(dc.get(), &tm);
            ascent_[i] = tm.tmAscent;
        }
    }
    RECT rc;
    GetClientRect(frame_, &rc);
    arrange(rc.right, rc.bottom);
    showTopic(doc_.contents, false);
    updateMenu();
    ShowWindow(frame_, SW_SHOWNORMAL);
    SetFocus(view_);
    return true;
}

void Viewer::replace(Document doc, std::string fileName) {
    adopt(std::move(doc), std::move(fileName));
    SetWindowText(frame_, doc_.title.c_str());
    updateMenu();
    // Both lists hold indexes into the old document's topics, which would name other topics, or
    // none, in the new one.
    backStack_.clear();
    history_.clear();
    topic_ = -1;
    showTopic(doc_.contents, false);
}

// The button bar along the top, in as many rows as the width needs; the topic view and
// its scroll bar fill the rest.
void Viewer::arrange(int width, int height) {
    SIZE base = gdi::SystemFontBaseUnits();
    int gap = std::max(1, base.cx / 2);
    int buttonHeight = base.cy * 14 / 8;
    int x = gap, y = gap;
    {
        paint::WindowDC dc(frame_);
        for (HWND button : buttons_) {
            char text[32];
            GetWindowText(button, text, sizeof text);
            SIZE extent = paint::CaptionExtent(dc.get(), text, DT_SINGLELINE);
            int buttonWidth = std::max(extent.cx + 2 * base.cx, base.cx * 8);
            // A button that does not fit starts a new row, unless it is the first of its row; so
            // even a very narrow window gets no empty rows. At width 200 with gap 4 and buttons 64
            // wide, the third starts at 140, would need 208 and wraps.
            if (x > gap && x + buttonWidth + gap > width) {
                x = gap;
                y += buttonHeight + gap;
            }
            MoveWindow(button, x, y, buttonWidth, buttonHeight, TRUE);
            x += buttonWidth + gap;
        }
    }
    int barHeight = y + buttonHeight + gap;
    int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    int viewWidth = std::max(1, width - scrollWidth);
    int viewHeight = std::max(1, height - barHeight);
    // Resizing the view sends it WM_SIZE, and viewMessage lays the topic out again there if the
    // width has changed.
    MoveWindow(view_, 0, barHeight, viewWidth, viewHeight, TRUE);
    MoveWindow(scroll_, viewWidth, barHeight, scrollWidth, viewHeight, TRUE);
}

void Viewer::layOut() {
    if (topic_ < 0) {
        return;
    }
    RECT rc;
    GetClientRect(view_, &rc);
    paint::WindowDC dc(view_);
    HDC hdc = dc.get();
    HGDIOBJ original = SelectObject(hdc, fonts_[0]);
    TextStyle current = TextStyle::Normal;
    Metrics m;
    // current remembers the selected style so that a font is selected only when the style changes.
    // Every other SelectObject in this method has to keep it in step, as the title's measurement
    // below does.
    m.width = [&](std::string_view text, TextStyle style) {
        if (style != current) {
            SelectObject(hdc, fontOf(style));
            current = style;
        }
        SIZE size{};
        GetTextExtentPoint(hdc, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    SIZE base = gdi::SystemFontBaseUnits();
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    m.lineHeight = tm.tmHeight + tm.tmExternalLeading;
    SelectObject(hdc, fonts_[2]);
    current = TextStyle::Title;
    GetTextMetrics(hdc, &tm);
    m.titleHeight = tm.tmHeight + tm.tmExternalLeading;
    m.margin = base.cx;
    m.indent = base.cx * 3;
    layout_ = LayOut(doc_.topics[static_cast<size_t>(topic_)], rc.right, m);
    // WM_SIZE compares against this width, so a change of height alone does not cause a new
    // layout.
    layoutWidth_ = rc.right;
    SelectObject(hdc, original);
}

int Viewer::visibleHeight() const {
    RECT rc;
    GetClientRect(view_, &rc);
    return rc.bottom;
}

// The first line to show so that the last line is at the bottom.
int Viewer::maxTop() const {
    int height = visibleHeight();
    for (size_t line = 0; line < layout_.lines.size(); ++line) {
        if (layout_.height - layout_.lines[line].y <= height) {
            return static_cast<int>(line);
        }
    }
    return std::max(0, static_cast<int>(layout_.lines.size()) - 1);
}

// The lines that a page moves: those that fit in the window from the top line, less one
// that stays in view.
int Viewer::pageLines() const {
    if (layout_.lines.empty()) {
        return 1;
    }
    int topY = layout_.lines[static_cast<size_t>(top_)].y;
    int fit = 0;
    for (size_t line = static_cast<size_t>(top_); line < layout_.lines.size(); ++line) {
        const Line& l = layout_.lines[line];
        if (l.y + l.height - topY > visibleHeight()) {
            break;
        }
        ++fit;
    }
    // If 5 lines fit, a page moves 4. The minimum of 1 keeps Page Down moving when a single line
    // fills the window.
    return std::max(1, fit - 1);
}

void Viewer::scrollTo(int line) {
    // Callers pass targets such as top_ - 1 or top_ + page without checking them; the range is
    // kept here.
    line = std::clamp(line, 0, maxTop());
    if (line != top_) {
        top_ = line;
        InvalidateRect(view_, nullptr, TRUE);
    }
    // Set even when the line did not change, so that the scroll box agrees with top_ after a
    // target was clamped.
    SetScrollPos(scroll_, SB_CTL, top_, TRUE);
}

void Viewer::updateScrollBar() {
    // Must run after layOut, since a new layout or height moves the last allowed line, and top_
    // may lie beyond it.
    int last = maxTop();
    SetScrollRange(scroll_, SB_CTL, 0, last, FALSE);
    top_ = std::clamp(top_, 0, last);
    SetScrollPos(scroll_, SB_CTL, top_, FALSE);
    EnableWindow(scroll_, last > 0);
    InvalidateRect(scroll_, nullptr, TRUE);
}

void Viewer::updateButtons() {
    EnableWindow(buttons_[kBack - kContents], !backStack_.empty());
    EnableWindow(buttons_[kSearch - kContents], !doc_.keywords.empty());
}

void Viewer::showTopic(int topic, bool remember) {
    if (topic < 0 || topic >= static_cast<int>(doc_.topics.size())) {
        return;
    }
    // The place being left is saved with its scroll line before topic_ and top_ change, so that
    // back can return to the same line.
    if (remember && topic_ >= 0) {
        backStack_.push_back({topic_, top_});
    }
    topic_ = topic;
    top_ = 0;
    // Both are indexes into the hotspots of the old layout and would point at other jumps in the
    // new one.
    selected_ = -1;
    pressed_ = -1;
    // The same topic twice in a row is entered once. Past kHistoryLimit entries the oldest is
    // dropped.
    if (history_.empty() || history_.back() != topic) {
        history_.push_back(topic);
        if (history_.size() > kHistoryLimit) {
            history_.erase(history_.begin());
        }
    }
    // The view is named after its topic, as a screen reader would announce it.
    SetWindowText(view_, doc_.topics[static_cast<size_t>(topic)].title.c_str());
    // The layout comes first, because the scroll bar's range is worked out from its lines.
    layOut();
    updateScrollBar();
    updateButtons();
    InvalidateRect(view_, nullptr, TRUE);
    refreshHistory();
}

void Viewer::back() {
    if (backStack_.empty()) {
        return;
    }
    Visit visit = backStack_.back();
    backStack_.pop_back();
    // The topic is shown without being remembered, or Back would put the page just left on the
    // stack and swing between two topics. scrollTo follows because showTopic resets the line to 0,
    // and it clamps the saved line if the layout has become shorter.
    showTopic(visit.topic, false);
    scrollTo(visit.top);
}

void Viewer::search() {
    busy_ = true;
    int topic = RunSearchDialog(frame_, doc_);
    busy_ = false;
    SetFocus(view_);
    if (topic >= 0) {
        showTopic(topic);
    }
}

// History opens its window, or brings it forward; the window goes with the help window.
void Viewer::history() {
    if (!historyWindow_ || !IsWindow(historyWindow_)) {
        // The callback captures nothing and asks for the active viewer at each choice, so it holds
        // no pointer to a viewer that may be gone. Choosing the topic already shown does nothing.
        historyWindow_ = CreateHistoryWindow(frame_, [](int topic) {
            if (Viewer* v = ActiveViewer(); v && topic != v->topic_) {
                v->showTopic(topic);
            }
        });
        refreshHistory();
    }
    if (historyWindow_) {
        ShowWindow(historyWindow_, SW_SHOWNORMAL);
        SetActiveWindow(historyWindow_);
        SetFocus(GetDlgItem(historyWindow_, 200));
    }
}

const char* Viewer::TopicClass() {
    return kViewClass;
}

// Joins the laid out lines into one text and records where each jump lies in it. Offsets count
// characters of that text; a jump that has no piece in the layout is left out.
Viewer::Reading Viewer::reading() const {
    Reading r;
    std::vector<int> starts(layout_.hotspots.size(), -1), ends(layout_.hotspots.size(), -1);
    for (const Line& line : layout_.lines) {
        int right = -1; // where the piece before ends
        for (const Piece& piece : line.pieces) {
            // Pieces apart on the line are words apart.
            if (right >= 0 && piece.x > right && !r.text.empty() && r.text.back() != ' ' &&
                !piece.text.empty() && piece.text.front() != ' ') {
                r.text += ' ';
            }
            if (piece.hotspot >= 0 && static_cast<size_t>(piece.hotspot) < starts.size()) {
                auto h = static_cast<size_t>(piece.hotspot);
                // The first piece of a jump sets its start and later pieces only push its end, so
                // a jump broken over lines stays one range. For "See Print", line feed, "Setup",
                // the range is 4 to 15 and includes the line feed.
                if (starts[h] < 0) {
                    starts[h] = static_cast<int>(r.text.size());
                }
                ends[h] = static_cast<int>(r.text.size() + piece.text.size());
            }
            r.text += piece.text;
            right = piece.x + piece.width;
        }
        r.text += '\n';
    }
    for (size_t h = 0; h < starts.size(); ++h) {
        if (starts[h] >= 0) {
            r.links.push_back({starts[h], ends[h],
                               r.text.substr(static_cast<size_t>(starts[h]),
                                             static_cast<size_t>(ends[h] - starts[h])),
                               static_cast<int>(h)});
        }
    }
    return r;
}

void Viewer::copy() {
    if (const Topic* t = current()) {
        CopyToClipboard(frame_, PlainText(*t));
    }
}

bool Viewer::command(int id) {
    switch (id) {
    case kContents:
        // On the contents already, the button goes to the top instead of adding the same topic to
        // the back stack.
        if (topic_ != doc_.contents) {
            showTopic(doc_.contents);
        } else {
            scrollTo(0);
        }
        break;
    case kSearch:
        // The 0 for lParam makes the held message a menu command when it comes back, and
        // menuCommand passes it on here because kSearch is below kOpen.
        if (!HoldWhileProgramBusy(frame_, WM_COMMAND, kSearch, 0)) {
            search();
        }
        break;
    case kBack:
        back();
        break;
    case kHistory:
        history();
        return true; // the History window has the focus
    default:
        return false;
    }
    if (IsWindow(view_)) {
        SetFocus(view_);
    }
    return true;
}

// The buttons' letters, typed alone or with Alt.
bool Viewer::shortcut(char c) {
    // Setting bit 0x20 turns a capital letter into its small one, 'C' 0x43 into 'c' 0x63, so Shift
    // and Caps Lock make no difference.
    switch (c | 0x20) {
    case 'c':
        return command(kContents);
    case 's':
        // Search has to look at its button, as the dialog would otherwise open for a file without
        // keywords. Back needs no such test, since back() returns on an empty stack.
        return IsWindowEnabled(buttons_[kSearch - kContents]) && command(kSearch);
    case 'b':
        return command(kBack);
    case 't':
        return command(kHistory);
    default:
        return false;
    }
}

int Viewer::hotspotAt(POINT pt) const {
    // Turns the view's y into the layout's: with the top line at 200, a click at 30 looks for the
    // line that covers 230.
    int y = pt.y + (layout_.lines.empty() ? 0 : layout_.lines[static_cast<size_t>(top_)].y);
    for (const Line& line : layout_.lines) {
        if (y < line.y || y >= line.y + line.height) {
            continue;
        }
        for (const Piece& piece : line.pieces) {
            if (piece.hotspot >= 0 && pt.x >= piece.x && pt.x < piece.x + piece.width) {
                return piece.hotspot;
            }
        }
        break;
    }
    return -1;
}

void Viewer::selectHotspot(int index) {
    selected_ = index;
    if (index >= 0) {
        const Hotspot& h = layout_.hotspots[static_cast<size_t>(index)];
        int topY = layout_.lines[static_cast<size_t>(top_)].y;
        const Line& first = layout_.lines[static_cast<size_t>(h.firstLine)];
        const Line& last = layout_.lines[static_cast<size_t>(h.lastLine)];
        if (first.y < topY) {
            scrollTo(h.firstLine);
        } else if (last.y + last.height > topY + visibleHeight()) {
            int line = top_;
            while (line < h.firstLine &&
                   last.y + last.height - layout_.lines[static_cast<size_t>(line)].y >
                       visibleHeight()) {
                ++line;
            }
            scrollTo(line);
        }
    }
    InvalidateRect(view_, nullptr, TRUE);
}

void Viewer::nextHotspot(bool backwards) {
    int count = static_cast<int>(layout_.hotspots.size());
    if (count == 0) {
        return;
    }
    int next;
    if (selected_ < 0) {
        // From the first jump on the screen (or the last, going back).
        next = backwards ? count - 1 : 0;
        // Forwards this takes the first jump that begins at the top line or below; backwards, the
        // last that begins at the top line or above. When none does, next keeps its default and
        // the search wraps round.
        for (int i = 0; i < count; ++i) {
            int k = backwards ? count - 1 - i : i;
            int line = layout_.hotspots[static_cast<size_t>(k)].firstLine;
            if (backwards ? line < top_ + 1 : line >= top_) {
                next = k;
                break;
            }
        }
    } else {
        // Going back adds count - 1 rather than subtracting 1, so the remainder cannot be
        // negative: with 3 jumps, 0 goes back to 2, and 2 goes on to 0.
        next = (selected_ + (backwards ? count - 1 : 1)) % count;
    }
    selectHotspot(next);
}

void Viewer::follow(int hotspot) {
    // With no jump selected the index is -1 and Enter does nothing. A target that is no topic of
    // the document is ignored by showTopic.
    if (hotspot >= 0 && hotspot < static_cast<int>(layout_.hotspots.size())) {
        showTopic(layout_.hotspots[static_cast<size_t>(hotspot)].target);
    }
}

bool Viewer::key(WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (ctrl && (vk == 'C' || vk == VK_INSERT)) {
        copy();
        return true;
    }
    int page = pageLines();
    switch (vk) {
    case VK_F1:
        howToUse();
        return true;
    case VK_ESCAPE:
        // Posted rather than sent, so the window closes after this key has been dealt with and not
        // in the middle of it.
        PostMessage(frame_, WM_CLOSE, 0, 0);
        return true;
    case VK_TAB:
        nextHotspot(shift);
        return true;
    case VK_RETURN:
        follow(selected_);
        return true;
    case VK_BACK:
        back();
        return true;
    case VK_UP:
        scrollTo(top_ - 1);
        return true;
    case VK_DOWN:
        scrollTo(top_ + 1);
        return true;
    case VK_PRIOR:
        scrollTo(top_ - page);
        return true;
    case VK_NEXT:
        scrollTo(top_ + page);
        return true;
    case VK_HOME:
        scrollTo(0);
        return true;
    case VK_END:
        scrollTo(maxTop());
        return true;
    default:
        return false;
    }
}

void Viewer::paintPiece(HDC hdc, const Line& line, const Piece& piece, int y) {
    int style = static_cast<int>(piece.style);
    SelectObject(hdc, fonts_[style]);
    bool jump = piece.hotspot >= 0;
    bool chosen = jump && piece.hotspot == selected_;
    int baseline = y + ascent_[style];
    COLORREF color = chosen ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                     : jump ? kJumpColor
                            : GetSysColor(COLOR_WINDOWTEXT);
    // The highlight is filled before the text is drawn, or it would cover the letters.
    if (chosen) {
        RECT r{piece.x, y, piece.x + piece.width, y + line.height};
        paint::Fill(hdc, r, GetSysColor(COLOR_HIGHLIGHT));
    }
    SetTextColor(hdc, color);
    TextOut(hdc, piece.x, y, piece.text.c_str(), static_cast<int>(piece.text.size()));
    if (jump) {
        RECT underline{piece.x, baseline + paint::Unit(), piece.x + piece.width,
                       baseline + 2 * paint::Unit()};
        paint::Fill(hdc, underline, color);
    }
}

void Viewer::paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) {
        return;
    }
    HGDIOBJ original = SelectObject(hdc, fonts_[0]);
    SetBkMode(hdc, TRANSPARENT);
    int topY = layout_.lines.empty() ? 0 : layout_.lines[static_cast<size_t>(top_)].y;
    int height = visibleHeight();
    for (size_t i = static_cast<size_t>(top_); i < layout_.lines.size(); ++i) {
        const Line& line = layout_.lines[i];
        int y = line.y - topY;
        if (y >= height) {
            break;
        }
        // Lines outside the area to be painted are skipped, but the loop goes on, since later ones
        // may lie in it. The test before can end the loop because y only grows.
        if (y + line.height <= ps.rcPaint.top || y >= ps.rcPaint.bottom) {
            continue;
        }
        if (line.bullet >= 0) {
            int size = std::max(2 * paint::Unit(), line.height / 4);
            int cy = y + ascent_[0] - ascent_[0] / 3;
            paint::SolidBrush brush(GetSysColor(COLOR_WINDOWTEXT));
            HGDIOBJ oldBrush = SelectObject(hdc, brush.get());
            HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
            // The bottom is counted from the top, so an odd size is not cut short: size 5 runs
            // from cy - 2 to cy + 3.
            Ellipse(hdc, line.bullet, cy - size / 2, line.bullet + size, cy - size / 2 + size);
            SelectObject(hdc, oldPen);
            SelectObject(hdc, oldBrush);
        }
        for (const Piece& piece : line.pieces) {
            paintPiece(hdc, line, piece, y);
        }
    }
    if (RECT clip = clipRect(); !IsRectEmpty(&clip)) {
        paintClip(hdc, clip);
    }
    // The viewer's fonts outlive this DC, so the DC gets its own font back before it is released.
    SelectObject(hdc, original);
    EndPaint(hwnd, &ps);
}

LRESULT Viewer::frameMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // The frame can get its first sizes before create has made the view; arrange needs all the
        // children.
        if (view_) {
            arrange(LOWORD(lParam), HIWORD(lParam));
        }
        return 0;
    case WM_SETFOCUS:
        if (view_) {
            SetFocus(view_);
        }
        return 0;
    case WM_COMMAND:
        if (lParam == 0) {
            menuCommand(wParam); // a menu command
        } else if (HIWORD(lParam) == BN_CLICKED) {
            command(wParam);
        }
        return 0;
    case WM_INITMENUPOPUP:
        // Bringing the menu up to date whenever one opens covers changes of topic, after which
        // showTopic does not do it.
        updateMenu();
        return 0;
    case WM_VSCROLL:
        if (std::optional<int> target =
                ScrollCodeTarget(wParam, LOWORD(lParam), top_, pageLines(), maxTop())) {
            scrollTo(*target);
        }
        return 0;
    case WM_DESTROY:
        // Saved here because the window still has its position; at WM_NCDESTROY the viewer is
        // discarded.
        SavePlacement(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT Viewer::viewMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        if (LOWORD(lParam) != layoutWidth_) {
            // Reflow, keeping the text at the top of the window in view.
            double share = layout_.lines.empty() ? 0.0 : double(top_) / layout_.lines.size();
            layOut();
            top_ = static_cast<int>(share * layout_.lines.size());
            if (selected_ >= static_cast<int>(layout_.hotspots.size())) {
                selected_ = -1;
            }
        }
        updateScrollBar();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // The casts to int16_t keep coordinates left of or above the view negative instead of
        // turning them into large numbers.
        pressed_ = hotspotAt(
            POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
        return 0;
    case WM_LBUTTONUP: {
        POINT pt{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        // A press that began on a jump and ends on the clip does not open the annotation.
        if (RECT clip = clipRect(); pressed_ < 0 && PtInRect(&clip, pt)) {
            menuCommand(kAnnotate); // the paper clip opens the annotation
            return 0;
        }
        int hit = hotspotAt(pt);
        int pressed = pressed_;
        pressed_ = -1;
        // A jump is followed only when the button goes down and up on the same one, so moving off
        // it before letting go cancels the click.
        if (hit >= 0 && hit == pressed) {
            follow(hit);
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One notch of the wheel is 120: a turn of 120 goes up 3 lines and -240 goes down 6. The
        // division comes first, so less than a notch moves nothing.
        scrollTo(top_ - static_cast<int16_t>(wParam) / 120 * kWheelLines);
        return 0;
    case WM_KEYDOWN:
        if (key(wParam)) {
            return 0;
        }
        break;
    case WM_CHAR:
        // Tab, Enter, Esc and Backspace arrive here as characters too, after WM_KEYDOWN has dealt
        // with them; the test drops them and the space.
        if (wParam > ' ' && shortcut(static_cast<char>(wParam))) {
            return 0;
        }
        return 0;
    case WM_SYSCHAR:
        if (shortcut(static_cast<char>(wParam))) {
            return 0;
        }
        // Letters that are no button's shortcut go on to DefWindowProc, which lets Alt with a
        // menu's letter open that menu.
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace vx::help
