// The "Edit" control class: single-line and multi-line text entry.
//
// The text lives here (not in the window text, which is kept in step for the harness).
// Positions are byte indices into the text; a multi-line text breaks lines at "\r\n" and,
// without ES_AUTOHSCROLL, wraps words at the width of the formatting rectangle.
#include "controls/control.h"
#include "controls/controls.h"
#include "controls/painter.h"
#include "user/caret.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vx::controls {
namespace {

constexpr int kDefaultLimit = 30000;
constexpr int kNoLimitValue = 0xFFFF; // EM_LIMITTEXT 0

struct Line {
    int start = 0;
    int length = 0; // without the line break
};

// A DC of the edit with its font selected, for measuring.
class Measure {
  public:
    Measure(HWND hwnd, HFONT font) : dc_(hwnd), font_(dc_.get(), font) {}
    HDC hdc() const { return dc_.get(); }
    int width(const char* text, int count) const {
        if (count <= 0) {
            return 0;
        }
        SIZE size{};
        GetTextExtentPoint(dc_.get(), text, count, &size);
        return size.cx;
    }
    int lineHeight() const {
        TEXTMETRIC tm;
        GetTextMetrics(dc_.get(), &tm);
        return std::max(1, tm.tmHeight);
    }

  private:
    paint::WindowDC dc_;
    paint::FontScope font_;
};

// Estimated advances of the font's characters, in 1/64 pixel: a character's run of 64
// measured once. Line breaking sums them to guess where a line ends and then measures
// only around the guess; kerning and rounding make the guess a little off, never wrong.
class Advances {
  public:
    static constexpr int kRun = 64;
    void reset() { known_.fill(-1); }
    int64_t of(const Measure& m, unsigned char c) {
        int& a = known_[c];
        if (a < 0) {
            char run[kRun];
            std::memset(run, static_cast<char>(c), sizeof run);
            a = std::max(0, m.width(run, kRun));
        }
        return a;
    }

  private:
    std::array<int, 256> known_ = MakeUnknown();
    static std::array<int, 256> MakeUnknown() {
        std::array<int, 256> a;
        a.fill(-1);
        return a;
    }
};

class Edit : public Control {
  public:
    Edit(HWND hwnd, const CREATESTRUCT&) : Control(hwnd) {}
    void create(const CREATESTRUCT& cs);
    void fontChanged();

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC hdc, const RECT& rc);

  private:
    DWORD style() const { return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)); }
    bool multiline() const { return style() & ES_MULTILINE; }
    bool wraps() const { return multiline() && !(style() & ES_AUTOHSCROLL); }
    bool readOnly() const { return style() & ES_READONLY; }
    int selStart() const { return std::min(anchor_, caret_); }
    int selEnd() const { return std::max(anchor_, caret_); }
    int length() const { return static_cast<int>(text_.size()); }
    // A selection shows only with the focus unless ES_NOHIDESEL; the caret draws itself.
    void redrawHiddenSelection() {
        if (anchor_ != caret_ && !(style() & ES_NOHIDESEL)) {
            redraw();
        }
    }

    // Text and selection.
    bool replaceSelection(std::string insert, bool byUser);
    void setText(const char* text);
    void setSelection(int anchor, int caret);
    void notifyChange();
    int clampIndex(int index) const;
    int stepLeft(int index) const;
    int stepRight(int index) const;
    int wordLeft(int index) const;
    int wordRight(int index) const;
    std::string filtered(std::string s) const;

    // Layout.
    RECT formatRect() const;
    void layOut();
    void wrapParagraph(const Measure& m, int start, int end, int width);
    int fitFrom(const Measure& m, int pos, int end, int width);
    int lineOf(int index) const;
    int lineX(const Measure& m, int line) const;
    int indexX(const Measure& m, int index) const; // client x with the scroll applied
    int indexAt(POINT pt) const;
    int visibleLines() const;
    void scrollToCaret();
    void placeCaret();

    // Input.
    void keyDown(WPARAM vk);
    void character(WPARAM ch);
    void buttonDown(WPARAM keys, POINT pt);
    void selectWordAt(POINT pt);
    void setFocus();
    void killFocus();

    // Clipboard.
    void copy();
    void paste();
    void cut();
    void clear();

    // Messages that read lines.
    LRESULT getLine(WPARAM line, LPARAM buffer) const;
    LRESULT lineLength(WPARAM index) const;
    LRESULT lineIndex(WPARAM line) const;

    void paintLine(HDC hdc, const Measure& m, int line, int y, bool showSel);

    std::string text_;
    int anchor_ = 0;
    int caret_ = 0;
    int limit_ = kDefaultLimit;
    bool focused_ = false;
    bool selecting_ = false;
    bool modified_ = false;
    int scrollX_ = 0;
    int topLine_ = 0;
    int lineHeight_ = 16;
    int caretX_ = -1; // the x that Up and Down keep, -1 when none
    std::vector<Line> lines_{Line{}};
    Advances advances_;
};

// Message handling.

void Edit::create(const CREATESTRUCT& cs) {
    text_ = cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "";
    layOut();
}

void Edit::fontChanged() {
    advances_.reset();
    layOut();
    if (focused_ && CaretOwner() == hwnd_) {
        // A caret of the new line height, without telling the parent of any focus change.
        CreateCaret(hwnd_, nullptr, paint::Unit(), lineHeight_);
        placeCaret();
        ShowCaret(hwnd_);
    }
}

LRESULT Edit::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    POINT pt = MousePoint(lParam);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               (multiline() ? DLGC_WANTALLKEYS : 0);
    case WM_SIZE:
        scrollX_ = 0;
        layOut();
        scrollToCaret();
        return 0;
    case WM_SETTEXT:
        setText(reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return GetTextReply(text_, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return length();
    case WM_SETFOCUS:
        setFocus();
        return 0;
    case WM_KILLFOCUS:
        killFocus();
        return 0;
    case WM_LBUTTONDOWN:
        buttonDown(wParam, pt);
        return 0;
    case WM_LBUTTONDBLCLK:
        selectWordAt(pt);
        return 0;
    case WM_MOUSEMOVE:
        if (selecting_) {
            setSelection(anchor_, indexAt(pt));
        }
        return 0;
    case WM_LBUTTONUP:
        if (selecting_) {
            selecting_ = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (HWND(static_cast<WORD>(lParam)) != hwnd_) {
            selecting_ = false;
        }
        return 0;
    case WM_KEYDOWN:
        keyDown(wParam);
        return 0;
    case WM_CHAR:
        character(wParam);
        return 0;
    case WM_CUT:
        cut();
        return 0;
    case WM_COPY:
        copy();
        return 0;
    case WM_PASTE:
        paste();
        return 0;
    case WM_CLEAR:
        clear();
        return 0;
    case EM_GETSEL:
        return MAKELONG(static_cast<WORD>(selStart()), static_cast<WORD>(selEnd()));
    case EM_SETSEL:
        setSelection(clampIndex(LOWORD(lParam)), clampIndex(HIWORD(lParam)));
        return TRUE;
    case EM_REPLACESEL: {
        const char* s = reinterpret_cast<const char*>(lParam);
        if (replaceSelection(s ? s : "", false)) {
            notifyChange();
        }
        return 0;
    }
    case EM_GETLINE:
        return getLine(wParam, lParam);
    case EM_LINELENGTH:
        return lineLength(wParam);
    case EM_GETLINECOUNT:
        return multiline() ? static_cast<LRESULT>(lines_.size()) : 1;
    case EM_LINEINDEX:
        return lineIndex(wParam);
    case EM_LIMITTEXT:
        limit_ = wParam ? wParam : kNoLimitValue;
        return 0;
    case EM_GETMODIFY:
        return modified_;
    case EM_SETMODIFY:
        modified_ = wParam != 0;
        return 0;
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam)) {
            *r = formatRect();
        }
        return 0;
    case EM_CANUNDO:
    case EM_UNDO:
        return FALSE;
    case EM_SETREADONLY: {
        LONG s = GetWindowLong(hwnd_, GWL_STYLE);
        SetWindowLong(hwnd_, GWL_STYLE, wParam ? (s | ES_READONLY) : (s & ~ES_READONLY));
        return TRUE;
    }
    default:
        return DefWindowProc(hwnd_, message, wParam, lParam);
    }
}

// Text and selection.

int Edit::clampIndex(int index) const {
    return std::clamp(index, 0, length());
}

// One position to the left or right; a line break "\r\n" counts as one step.
int Edit::stepLeft(int index) const {
    if (index <= 0) {
        return 0;
    }
    if (index >= 2 && text_[index - 1] == '\n' && text_[index - 2] == '\r') {
        return index - 2;
    }
    return index - 1;
}

int Edit::stepRight(int index) const {
    if (index >= length()) {
        return length();
    }
    if (text_[index] == '\r' && index + 1 < length() && text_[index + 1] == '\n') {
        return index + 2;
    }
    return index + 1;
}

int Edit::wordLeft(int index) const {
    while (index > 0 && std::isspace(static_cast<unsigned char>(text_[index - 1]))) {
        --index;
    }
    while (index > 0 && !std::isspace(static_cast<unsigned char>(text_[index - 1]))) {
        --index;
    }
    return index;
}

int Edit::wordRight(int index) const {
    while (index < length() && !std::isspace(static_cast<unsigned char>(text_[index]))) {
        ++index;
    }
    while (index < length() && std::isspace(static_cast<unsigned char>(text_[index]))) {
        ++index;
    }
    return index;
}

// What the edit accepts of inserted text: one line in a single-line edit, the case that
// ES_UPPERCASE or ES_LOWERCASE asks for, and "\r\n" line breaks in a multi-line edit.
std::string Edit::filtered(std::string s) const {
    if (!multiline()) {
        s = s.substr(0, s.find_first_of("\r\n"));
    } else {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) {
                out += '\r';
            }
            out += s[i];
        }
        s = std::move(out);
    }
    if (style() & ES_UPPERCASE) {
        for (char& c : s) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    } else if (style() & ES_LOWERCASE) {
        for (char& c : s) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return s;
}

// Replaces the selection with text, as far as the limit allows; sends EN_MAXTEXT when
// the limit cut it. Returns whether the text changed.
bool Edit::replaceSelection(std::string insert, bool byUser) {
    insert = filtered(std::move(insert));
    int start = selStart(), end = selEnd();
    int room = limit_ - (length() - (end - start));
    if (static_cast<int>(insert.size()) > std::max(0, room)) {
        insert.resize(static_cast<size_t>(std::max(0, room)));
        if (insert.size() >= 1 && insert.back() == '\r') {
            insert.pop_back(); // never half a line break
        }
        notify(EN_MAXTEXT);
        if (!IsWindow(hwnd_)) {
            return false;
        }
        if (byUser && insert.empty()) {
            return false;
        }
    }
    if (insert.empty() && start == end) {
        return false;
    }
    text_.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
    anchor_ = caret_ = start + static_cast<int>(insert.size());
    modified_ = true;
    caretX_ = -1;
    layOut();
    scrollToCaret();
    return true;
}

// After a change by the user: EN_UPDATE before the new text shows, EN_CHANGE after.
void Edit::notifyChange() {
    DefWindowProc(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str()));
    notify(EN_UPDATE);
    if (!IsWindow(hwnd_)) {
        return;
    }
    redraw();
    notify(EN_CHANGE);
}

// WM_SETTEXT: not limited, no notification, the caret at the start and nothing selected.
void Edit::setText(const char* text) {
    text_ = text ? text : "";
    DefWindowProc(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str()));
    anchor_ = caret_ = 0;
    scrollX_ = 0;
    topLine_ = 0;
    caretX_ = -1;
    modified_ = false;
    layOut();
    placeCaret();
    redraw();
}

void Edit::setSelection(int anchor, int caret) {
    if (anchor == anchor_ && caret == caret_) {
        return;
    }
    anchor_ = anchor;
    caret_ = caret;
    scrollToCaret();
    redraw();
}

// Layout.

RECT Edit::formatRect() const {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    // A little room between a border and the text.
    int u = paint::Unit();
    int margin = (style() & WS_BORDER) ? 2 * u : u;
    rc.left += margin;
    rc.right -= margin;
    if (multiline()) {
        rc.top += (style() & WS_BORDER) ? u : 0;
    } else {
        // A single line sits in the middle of the control.
        int spare = (rc.bottom - rc.top) - lineHeight_;
        rc.top += std::max(0, spare / 2);
    }
    rc.right = std::max(rc.left, rc.right);
    rc.bottom = std::max(rc.top, rc.bottom);
    return rc;
}

void Edit::layOut() {
    Measure m(hwnd_, font());
    lineHeight_ = m.lineHeight();
    lines_.clear();
    if (!multiline()) {
        lines_.push_back(Line{0, length()});
        return;
    }
    RECT fr = formatRect();
    int width = fr.right - fr.left;
    int start = 0;
    for (;;) {
        size_t lineBreak = text_.find("\r\n", static_cast<size_t>(start));
        int end = lineBreak == std::string::npos ? length() : static_cast<int>(lineBreak);
        if (wraps()) {
            wrapParagraph(m, start, end, width);
        } else {
            lines_.push_back(Line{start, end - start});
        }
        if (lineBreak == std::string::npos) {
            break;
        }
        start = end + 2;
    }
    topLine_ = std::clamp(topLine_, 0, static_cast<int>(lines_.size()) - 1);
}

// Greedy word wrap of text_[start, end): a line ends after the last space that fits; a
// word longer than a line stays whole on a line of its own. Each line costs time in its
// own length (a few measurements of it), so a text of any size wraps in linear time.
void Edit::wrapParagraph(const Measure& m, int start, int end, int width) {
    if (start == end) {
        lines_.push_back(Line{start, 0});
        return;
    }
    const char* s = text_.c_str();
    int pos = start;
    while (pos < end) {
        int fit = fitFrom(m, pos, end, width);
        if (fit >= end) {
            lines_.push_back(Line{pos, end - pos});
            return;
        }
        int lineEnd = fit;
        while (lineEnd > pos && s[lineEnd] != ' ') {
            --lineEnd;
        }
        if (lineEnd > pos || s[pos] == ' ') {
            ++lineEnd; // the space ends this line
        } else {
            lineEnd = pos;
            while (lineEnd < end && s[lineEnd] != ' ') {
                ++lineEnd;
            }
            while (lineEnd < end && s[lineEnd] == ' ') {
                ++lineEnd;
            }
        }
        lines_.push_back(Line{pos, lineEnd - pos});
        pos = lineEnd;
    }
}

// The end of the longest run text_[pos, fit) that is at most `width` wide (widths grow
// with the length). The advances give a guess; measurements move from it in growing
// steps and then halve them, so a good guess costs two measurements.
int Edit::fitFrom(const Measure& m, int pos, int end, int width) {
    const char* s = text_.c_str();
    const int64_t limit = static_cast<int64_t>(width) * Advances::kRun;
    int guess = pos;
    for (int64_t sum = 0; guess < end; ++guess) {
        sum += advances_.of(m, static_cast<unsigned char>(s[guess]));
        if (sum > limit) {
            break;
        }
    }
    auto fits = [&](int to) { return to == pos || m.width(s + pos, to - pos) <= width; };
    int lo, hi; // fits(lo), !fits(hi)
    if (fits(guess)) {
        lo = guess;
        for (int step = 1;; step *= 2) {
            if (lo == end) {
                return end;
            }
            int probe = std::min(end, lo + step);
            if (!fits(probe)) {
                hi = probe;
                break;
            }
            lo = probe;
        }
    } else {
        hi = guess;
        for (int step = 1;; step *= 2) {
            int probe = std::max(pos, hi - step);
            if (fits(probe)) {
                lo = probe;
                break;
            }
            hi = probe;
        }
    }
    while (hi - lo > 1) {
        int mid = lo + (hi - lo) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

int Edit::lineOf(int index) const {
    // The last line that starts at or before the index (lines start in order).
    if (lines_.size() <= 1) {
        return 0;
    }
    auto after = std::upper_bound(lines_.begin() + 1, lines_.end(), index,
                                  [](int i, const Line& l) { return i < l.start; });
    return static_cast<int>(after - lines_.begin()) - 1;
}

// The left edge of a line's text in client coordinates, before the sideways scroll.
int Edit::lineX(const Measure& m, int line) const {
    RECT fr = formatRect();
    const Line& l = lines_[static_cast<size_t>(line)];
    int w = m.width(text_.c_str() + l.start, l.length);
    int room = (fr.right - fr.left) - w;
    if (room <= 0) {
        return fr.left;
    }
    if (style() & ES_CENTER) {
        return fr.left + room / 2;
    }
    if (style() & ES_RIGHT) {
        return fr.left + room;
    }
    return fr.left;
}

int Edit::indexX(const Measure& m, int index) const {
    int line = lineOf(index);
    const Line& l = lines_[static_cast<size_t>(line)];
    int inLine = std::clamp(index - l.start, 0, l.length);
    return lineX(m, line) + m.width(text_.c_str() + l.start, inLine) - scrollX_;
}

int Edit::indexAt(POINT pt) const {
    RECT fr = formatRect();
    int line = topLine_ + (pt.y - fr.top) / std::max(1, lineHeight_);
    if (pt.y < fr.top) {
        line = topLine_ - 1;
    }
    line = std::clamp(line, 0, static_cast<int>(lines_.size()) - 1);
    const Line& l = lines_[static_cast<size_t>(line)];
    Measure m(hwnd_, font());
    int x0 = lineX(m, line) - scrollX_;
    // The boundary nearest to the point: widths grow with the count, so search.
    const char* t = text_.c_str() + l.start;
    int target = pt.x - x0;
    int lo = 0, hi = l.length;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (m.width(t, mid) < target) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    int best = lo;
    if (lo > 0 && target - m.width(t, lo - 1) <= m.width(t, lo) - target) {
        best = lo - 1;
    }
    return l.start + best;
}

int Edit::visibleLines() const {
    RECT fr = formatRect();
    return std::max(1, (fr.bottom - fr.top) / std::max(1, lineHeight_));
}

// Scrolls sideways (and, in a multi-line edit, by lines) until the caret shows.
void Edit::scrollToCaret() {
    Measure m(hwnd_, font());
    RECT fr = formatRect();
    int width = fr.right - fr.left;
    int x = indexX(m, caret_) + scrollX_; // unscrolled
    if (x - scrollX_ < fr.left) {
        scrollX_ = std::max(0, x - fr.left - width / 3);
    } else if (x - scrollX_ > fr.right - paint::Unit()) {
        scrollX_ = x - fr.right + paint::Unit() + width / 3;
    }
    // Never scroll further than the text needs.
    int widest = 0;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        widest = std::max(widest, m.width(text_.c_str() + l.start, l.length));
    }
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, widest + paint::Unit() - width));
    if (multiline()) {
        int line = lineOf(caret_);
        if (line < topLine_) {
            topLine_ = line;
        } else if (line >= topLine_ + visibleLines()) {
            topLine_ = line - visibleLines() + 1;
        }
    }
    placeCaret();
}

void Edit::placeCaret() {
    if (!focused_) {
        return;
    }
    Measure m(hwnd_, font());
    RECT fr = formatRect();
    int line = lineOf(caret_);
    SetCaretPos(indexX(m, caret_), fr.top + (line - topLine_) * lineHeight_);
}

// Input.

void Edit::keyDown(WPARAM vk) {
    if (!enabled()) {
        return;
    }
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    int to = caret_;
    bool collapse = !shift && anchor_ != caret_;
    bool vertical = false;
    switch (vk) {
    case VK_LEFT:
        to = collapse ? selStart() : ctrl ? wordLeft(caret_) : stepLeft(caret_);
        break;
    case VK_RIGHT:
        to = collapse ? selEnd() : ctrl ? wordRight(caret_) : stepRight(caret_);
        break;
    case VK_HOME:
        to = ctrl || !multiline() ? 0 : lines_[static_cast<size_t>(lineOf(caret_))].start;
        break;
    case VK_END:
        if (ctrl || !multiline()) {
            to = length();
        } else {
            const Line& l = lines_[static_cast<size_t>(lineOf(caret_))];
            to = l.start + l.length;
            // A wrapped line ends before its trailing space, not after it.
            if (to < length() && text_[static_cast<size_t>(to)] != '\r' && to > l.start) {
                --to;
            }
        }
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        if (!multiline()) {
            to = vk == VK_UP ? stepLeft(caret_) : vk == VK_DOWN ? stepRight(caret_) : caret_;
            break;
        }
        Measure m(hwnd_, font());
        if (caretX_ < 0) {
            caretX_ = indexX(m, caret_);
        }
        int step = vk == VK_UP || vk == VK_DOWN ? 1 : visibleLines();
        int line = lineOf(caret_) + (vk == VK_UP || vk == VK_PRIOR ? -step : step);
        line = std::clamp(line, 0, static_cast<int>(lines_.size()) - 1);
        RECT fr = formatRect();
        int y = fr.top + (line - topLine_) * lineHeight_;
        if (line < topLine_) {
            topLine_ = line;
            y = fr.top;
        } else if (line >= topLine_ + visibleLines()) {
            topLine_ = line - visibleLines() + 1;
            y = fr.top + (line - topLine_) * lineHeight_;
        }
        to = indexAt(POINT{caretX_, y});
        vertical = true;
        break;
    }
    case VK_DELETE:
        if (shift) {
            cut();
        } else if (anchor_ != caret_) {
            clear();
        } else if (!readOnly() && caret_ < length()) {
            anchor_ = stepRight(caret_);
            clear();
        }
        return;
    case VK_INSERT:
        if (ctrl) {
            copy();
        } else if (shift) {
            paste();
        }
        return;
    default:
        return;
    }
    int keep = caretX_;
    setSelection(shift ? anchor_ : to, to);
    caretX_ = vertical ? keep : -1;
}

void Edit::character(WPARAM ch) {
    if (!enabled()) {
        return;
    }
    switch (ch) {
    case 0x03: // Ctrl+C
        copy();
        return;
    case 0x16: // Ctrl+V
        paste();
        return;
    case 0x18: // Ctrl+X
        cut();
        return;
    case VK_BACK:
        if (readOnly()) {
            return;
        }
        if (anchor_ == caret_) {
            if (caret_ == 0) {
                return;
            }
            anchor_ = stepLeft(caret_);
        }
        clear();
        return;
    case VK_RETURN:
        if (multiline() && !readOnly() && replaceSelection("\r\n", true)) {
            notifyChange();
        }
        return;
    default:
        break;
    }
    if (ch < 0x20 || ch > 0xFF || readOnly()) {
        return;
    }
    if (replaceSelection(std::string(1, static_cast<char>(ch)), true)) {
        notifyChange();
    }
}

void Edit::buttonDown(WPARAM keys, POINT pt) {
    if (!enabled()) {
        return;
    }
    if (GetFocus() != hwnd_) {
        SetFocus(hwnd_);
        if (GetFocus() != hwnd_) {
            return;
        }
    }
    int at = indexAt(pt);
    setSelection((keys & MK_SHIFT) ? anchor_ : at, at);
    caretX_ = -1;
    selecting_ = true;
    SetCapture(hwnd_);
}

void Edit::selectWordAt(POINT pt) {
    if (!enabled()) {
        return;
    }
    int at = indexAt(pt);
    auto isSpace = [this](int i) {
        return std::isspace(static_cast<unsigned char>(text_[static_cast<size_t>(i)])) != 0;
    };
    int start = at, end = at;
    if (at < length() && isSpace(at) && (at == 0 || isSpace(at - 1))) {
        return; // between words: nothing to select
    }
    while (start > 0 && !isSpace(start - 1)) {
        --start;
    }
    while (end < length() && !isSpace(end)) {
        ++end;
    }
    setSelection(start, end);
}

void Edit::setFocus() {
    focused_ = true;
    CreateCaret(hwnd_, nullptr, paint::Unit(), lineHeight_);
    placeCaret();
    ShowCaret(hwnd_);
    redrawHiddenSelection();
    notify(EN_SETFOCUS);
}

void Edit::killFocus() {
    focused_ = false;
    if (selecting_) {
        selecting_ = false;
        ReleaseCapture();
    }
    if (CaretOwner() == hwnd_) {
        DestroyCaret();
    }
    redrawHiddenSelection();
    notify(EN_KILLFOCUS);
}

// Clipboard.

void Edit::copy() {
    if (anchor_ == caret_ || !OpenClipboard(hwnd_)) {
        return;
    }
    std::string sel =
        text_.substr(static_cast<size_t>(selStart()), static_cast<size_t>(selEnd() - selStart()));
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(sel.size() + 1));
    if (void* p = GlobalLock(mem)) {
        std::memcpy(p, sel.c_str(), sel.size() + 1);
        GlobalUnlock(mem);
        SetClipboardData(CF_TEXT, mem);
    }
    CloseClipboard();
}

void Edit::paste() {
    if (readOnly() || !OpenClipboard(hwnd_)) {
        return;
    }
    std::string text;
    HGLOBAL mem = GetClipboardData(CF_TEXT);
    if (const char* p = static_cast<const char*>(GlobalLock(mem))) {
        text.assign(p, strnlen(p, GlobalSize(mem) ? GlobalSize(mem) : std::strlen(p)));
        GlobalUnlock(mem);
    }
    CloseClipboard();
    if (replaceSelection(text, true)) {
        notifyChange();
    }
}

void Edit::cut() {
    if (readOnly()) {
        return;
    }
    copy();
    clear();
}

void Edit::clear() {
    if (readOnly() || anchor_ == caret_) {
        return;
    }
    if (replaceSelection("", true)) {
        notifyChange();
    }
}

// Messages that read lines.

LRESULT Edit::getLine(WPARAM line, LPARAM buffer) const {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out) {
        return 0;
    }
    WORD size;
    std::memcpy(&size, out, sizeof size);
    int index = multiline() ? line : 0;
    if (index >= static_cast<int>(lines_.size())) {
        return 0;
    }
    const Line& l = lines_[static_cast<size_t>(index)];
    int n = std::min<int>(size, l.length);
    std::memcpy(out, text_.data() + l.start, static_cast<size_t>(n));
    return n;
}

LRESULT Edit::lineLength(WPARAM index) const {
    if (index == 0xFFFF) {
        // The characters on the selection's lines that are not selected.
        const Line& first = lines_[static_cast<size_t>(lineOf(selStart()))];
        const Line& last = lines_[static_cast<size_t>(lineOf(selEnd()))];
        return (selStart() - first.start) + std::max(0, last.start + last.length - selEnd());
    }
    if (!multiline()) {
        return length();
    }
    return lines_[static_cast<size_t>(lineOf(clampIndex(index)))].length;
}

LRESULT Edit::lineIndex(WPARAM line) const {
    int index = line == 0xFFFF ? lineOf(caret_) : line;
    if (index >= static_cast<int>(lines_.size())) {
        return -1;
    }
    return lines_[static_cast<size_t>(index)].start;
}

// Painting.

void Edit::paintLine(HDC hdc, const Measure& m, int line, int y, bool showSel) {
    const Line& l = lines_[static_cast<size_t>(line)];
    const char* s = text_.c_str() + l.start;
    int x = lineX(m, line) - scrollX_;
    int a = std::clamp(selStart() - l.start, 0, l.length);
    int b = std::clamp(selEnd() - l.start, 0, l.length);
    if (!showSel) {
        a = b = l.length;
    }
    COLORREF normal = GetSysColor(enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    SetTextColor(hdc, normal);
    TextOut(hdc, x, y, s, a);
    int xa = x + m.width(s, a);
    int xb = x + m.width(s, b);
    if (b > a) {
        RECT band{xa, y, xb, y + lineHeight_};
        paint::Fill(hdc, band, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOut(hdc, xa, y, s + a, b - a);
        SetTextColor(hdc, normal);
    }
    TextOut(hdc, xb, y, s + b, l.length - b);
    // A selection that runs over the line break shows one space wide past the text.
    if (showSel && multiline() && selStart() <= l.start + l.length &&
        selEnd() > l.start + l.length && line + 1 < static_cast<int>(lines_.size())) {
        RECT band{x + m.width(s, l.length), y, x + m.width(s, l.length) + m.width(" ", 1),
                  y + lineHeight_};
        paint::Fill(hdc, band, GetSysColor(COLOR_HIGHLIGHT));
    }
}

void Edit::paint(HDC hdc, const RECT& rc) {
    paint::Fill(hdc, rc, GetSysColor(COLOR_WINDOW));
    {
        paint::FontScope f(hdc, font());
        Measure m(hwnd_, font());
        RECT fr = formatRect();
        int saved = SaveDC(hdc);
        IntersectClipRect(hdc, fr.left, rc.top, fr.right, rc.bottom);
        SetBkMode(hdc, TRANSPARENT);
        bool showSel = anchor_ != caret_ && (focused_ || (style() & ES_NOHIDESEL));
        int count = multiline() ? visibleLines() + 1 : 1;
        for (int i = 0; i < count && topLine_ + i < static_cast<int>(lines_.size()); ++i) {
            paintLine(hdc, m, topLine_ + i, fr.top + i * lineHeight_, showSel);
        }
        RestoreDC(hdc, saved);
    }
    PaintCaret(hwnd_, hdc);
}

} // namespace

void RegisterEditClass() {
    RegisterControlClass("Edit", ControlWindowProc<Edit>, CS_DBLCLKS, IDC_IBEAM);
}

} // namespace vx::controls
