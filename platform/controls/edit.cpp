// The "Edit" control class: single-line and multi-line text entry.
//
// The text, its selection and its lines are the model's (edit_text.h); the window text is
// kept in step for the harness. A multi-line text wraps words at the width of the
// formatting rectangle unless ES_AUTOHSCROLL.
#include "controls/control.h"
#include "controls/controls.h"
#include "controls/edit_text.h"
#include "controls/painter.h"
#include "user/caret.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace vx::controls {
namespace {

// Turns window messages into edits of an EditText and shows the result. Typing, paste, deletion
// and EM_REPLACESEL meet in replaceSelection(), which filters and limits the text, changes the
// model, lays the lines out again and scrolls to the caret; when it returns true, the caller sends
// the notifications with notifyChange(). Mouse and keys go through indexAt() or the model's steps
// to setSelection(). Layout, hit testing and painting measure with the same font, so the line
// height and line breaks must be refreshed by layOut() before a position is computed.
constexpr int kNoLimitValue = 0xFFFF; // EM_LIMITTEXT 0

// A DC of the edit with its font selected, for measuring.
class Measure : public TextWidths {
  public:
    Measure(HWND hwnd, HFONT font) : dc_(hwnd), font_(dc_.get(), font) {}
    HDC hdc() const { return dc_.get(); }
    int width(const char* text, int count) const override {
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
        // Kept at 1 or more because line positions and the number of visible lines are derived
        // from it.
        return std::max(1, tm.tmHeight);
    }

  private:
    // Must stay declared before font_, which is built on this DC and has to be destroyed before
    // it.
    paint::WindowDC dc_;
    paint::FontScope font_;
};

class Edit : public Control {
  public:
    Edit(HWND hwnd, const CREATESTRUCT&) : Control(hwnd) {}
    // Does the first layout here and not in the constructor, since layOut() needs the client
    // rectangle and a DC of the complete window.
    void create(const CREATESTRUCT& cs);
    void fontChanged();

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC hdc, const RECT& rc);

  private:
    DWORD style() const { return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)); }
    bool multiline() const { return style() & ES_MULTILINE; }
    bool wraps() const { return multiline() && !(style() & ES_AUTOHSCROLL); }
    bool readOnly() const { return style() & ES_READONLY; }
    // A selection shows only with the focus unless ES_NOHIDESEL; the caret draws itself.
    void redrawHiddenSelection() {
        if (model_.hasSelection() && !(style() & ES_NOHIDESEL)) {
            redraw();
        }
    }

    // Text and selection.
    bool replaceSelection(std::string insert, bool byUser);
    void setText(const char* text);
    void setSelection(int anchor, int caret);
    void notifyChange();

    // Layout.
    RECT formatRect() const;
    void layOut();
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

    EditText model_;
    // Follows WM_SETFOCUS and WM_KILLFOCUS; placeCaret() does nothing while it is false, and
    // paint() hides the selection unless ES_NOHIDESEL is set.
    bool focused_ = false;
    // True while a drag started by buttonDown() extends the selection; the button going up, the
    // capture moving to another window or the loss of the focus ends it.
    bool selecting_ = false;
    // Set by every replacement that changes the text, EM_REPLACESEL included, and cleared by
    // WM_SETTEXT; EM_SETMODIFY writes it directly.
    bool modified_ = false;
    // Pixels by which all lines are shifted to the left; 0 or more.
    int scrollX_ = 0;
    // Index of the first line shown; layOut() clamps it again whenever the lines may have become
    // fewer.
    int topLine_ = 0;
    int lineHeight_ = 16;
    int caretX_ = -1; // the x that Up and Down keep, -1 when none
};

// Message handling.

void Edit::create(const CREATESTRUCT& cs) {
    // lpszName may carry an integer resource id in place of a pointer; such a name must not be
    // read as a string and gives an empty text.
    model_.assign(cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "");
    layOut();
}

void Edit::fontChanged() {
    // Comes before layOut(), so that the lines are broken with widths of the new font.
    model_.forgetWidths();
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
        // A multi-line edit asks for all keys, so that Enter in a dialog reaches it as a line
        // break and does not press the default button.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               (multiline() ? DLGC_WANTALLKEYS : 0);
    case WM_SIZE:
        // The old sideways scroll was chosen for another width, so it restarts at 0; the lines are
        // broken at the new width before scrollToCaret() looks for the caret.
        scrollX_ = 0;
        layOut();
        scrollToCaret();
        return 0;
    case WM_SETTEXT:
        setText(reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return GetTextReply(model_.text(), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return model_.length();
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
            // A drag keeps the anchor and moves the caret end; indexAt() also accepts points
            // outside the window, which is how dragging past an edge scrolls.
            setSelection(model_.anchor(), indexAt(pt));
        }
        return 0;
    case WM_LBUTTONUP:
        if (selecting_) {
            // Cleared before the release, so the drag is already over when WM_CAPTURECHANGED
            // arrives.
            selecting_ = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the capture; the edit taking it again itself does not
        // end the drag.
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
        // The start goes in the low word and the end in the high word: a selection from 3 to 7
        // answers 0x00070003.
        return MAKELONG(static_cast<WORD>(model_.selStart()), static_cast<WORD>(model_.selEnd()));
    case EM_SETSEL:
        // The low word becomes the anchor and the high word the caret, so the view scrolls to the
        // high word's end.
        setSelection(model_.clampIndex(LOWORD(lParam)), model_.clampIndex(HIWORD(lParam)));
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
        return multiline() ? static_cast<LRESULT>(model_.lines().size()) : 1;
    case EM_LINEINDEX:
        return lineIndex(wParam);
    case EM_LIMITTEXT:
        model_.setLimit(wParam ? wParam : kNoLimitValue);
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
    // There is no undo buffer, so both messages answer FALSE.
    case EM_UNDO:
        return FALSE;
    case EM_SETREADONLY: {
        LONG s = GetWindowLong(hwnd_, GWL_STYLE);
        // The style bit is the sole record of the read-only state; readOnly() reads it on each
        // call, so the change takes effect at once.
        SetWindowLong(hwnd_, GWL_STYLE, wParam ? (s | ES_READONLY) : (s & ~ES_READONLY));
        return TRUE;
    }
    default:
        return DefWindowProc(hwnd_, message, wParam, lParam);
    }
}

// Text and selection.

// Replaces the selection with text, as far as the limit allows; sends EN_MAXTEXT when
// the limit cut it. Returns whether the text changed.
bool Edit::replaceSelection(std::string insert, bool byUser) {
    // Upper case wins when both case styles are set.
    EditText::Case letterCase = (style() & ES_UPPERCASE)   ? EditText::Case::Upper
                                : (style() & ES_LOWERCASE) ? EditText::Case::Lower
                                                           : EditText::Case::Keep;
    // Filtering comes before the limit, so the limit is applied to the text that will really be
    // inserted.
    insert = EditText::Filtered(std::move(insert), multiline(), letterCase);
    if (model_.fitToLimit(insert)) {
        notify(EN_MAXTEXT);
        if (!IsWindow(hwnd_)) {
            return false;
        }
        // User input that the limit cuts to nothing leaves the selection in place, while
        // EM_REPLACESEL goes on and replaces it with the empty rest.
        if (byUser && insert.empty()) {
            return false;
        }
    }
    if (!model_.replaceSelection(insert)) {
        return false;
    }
    modified_ = true;
    caretX_ = -1;
    // The new lines must exist before scrollToCaret() asks which line holds the caret. The redraw
    // is left to the caller's notifyChange().
    layOut();
    scrollToCaret();
    return true;
}

// After a change by the user: EN_UPDATE before the new text shows, EN_CHANGE after.
void Edit::notifyChange() {
    DefWindowProc(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(model_.text().c_str()));
    notify(EN_UPDATE);
    if (!IsWindow(hwnd_)) {
        return;
    }
    redraw();
    notify(EN_CHANGE);
}

// WM_SETTEXT: not limited, no notification, the caret at the start and nothing selected.
void Edit::setText(const char* text) {
    model_.assign(text ? text : "");
    DefWindowProc(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(model_.text().c_str()));
    scrollX_ = 0;
    topLine_ = 0;
    caretX_ = -1;
    modified_ = false;
    // Both scroll positions are already 0 here, so placing the caret is enough and no
    // scrollToCaret() is needed.
    layOut();
    placeCaret();
    redraw();
}

void Edit::setSelection(int anchor, int caret) {
    if (!model_.select(anchor, caret)) {
        return;
    }
    scrollToCaret();
    redraw();
}

// Layout.

RECT Edit::formatRect() const {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    // A little room between a border and the text.
    int u = paint::Unit();
    // With a unit of 1, a client width of 100 leaves the text 2 to 98 with a border and 1 to 99
    // without.
    int margin = (style() & WS_BORDER) ? 2 * u : u;
    rc.left += margin;
    rc.right -= margin;
    if (multiline()) {
        rc.top += (style() & WS_BORDER) ? u : 0;
    } else {
        // A single line sits in the middle of the control.
        int spare = (rc.bottom - rc.top) - lineHeight_;
        // A client height of 24 and a line height of 16 leave 8 spare, so the text starts 4 down;
        // a control lower than a line starts it at the top.
        rc.top += std::max(0, spare / 2);
    }
    // A control narrower than its margins gets an empty rectangle, never one with a negative width
    // or height.
    rc.right = std::max(rc.left, rc.right);
    rc.bottom = std::max(rc.top, rc.bottom);
    return rc;
}

void Edit::layOut() {
    Measure m(hwnd_, font());
    // Set before formatRect(), which centres a single line by this height.
    lineHeight_ = m.lineHeight();
    RECT fr = formatRect();
    model_.breakLines(multiline(), wraps(), fr.right - fr.left, m);
    // Relies on the model holding at least one line, even for an empty text, since the upper bound
    // would otherwise fall below 0.
    topLine_ = std::clamp(topLine_, 0, model_.lineCount() - 1);
}

// The left edge of a line's text in client coordinates, before the sideways scroll.
int Edit::lineX(const Measure& m, int line) const {
    RECT fr = formatRect();
    const EditLine& l = model_.line(line);
    int w = m.width(model_.text().c_str() + l.start, l.length);
    int room = (fr.right - fr.left) - w;
    // A line that fills or exceeds the width starts at the left whatever its alignment, so that
    // scrolling can reach its beginning.
    if (room <= 0) {
        return fr.left;
    }
    if (style() & ES_CENTER) {
        // With 100 of width and a text of 40, the room is 60: centred text starts 30 in,
        // right-aligned text 60 in.
        return fr.left + room / 2;
    }
    if (style() & ES_RIGHT) {
        return fr.left + room;
    }
    return fr.left;
}

int Edit::indexX(const Measure& m, int index) const {
    int line = model_.lineOf(index);
    const EditLine& l = model_.line(line);
    // An index inside the line break lies past the line's text and is taken as the end of that
    // text.
    int inLine = std::clamp(index - l.start, 0, l.length);
    return lineX(m, line) + m.width(model_.text().c_str() + l.start, inLine) - scrollX_;
}

int Edit::indexAt(POINT pt) const {
    RECT fr = formatRect();
    int line = topLine_ + (pt.y - fr.top) / std::max(1, lineHeight_);
    // Division rounds towards zero, so a point just above the rectangle would still count as the
    // top line; stepping to the line before it lets an upward drag scroll.
    if (pt.y < fr.top) {
        line = topLine_ - 1;
    }
    line = std::clamp(line, 0, model_.lineCount() - 1);
    const EditLine& l = model_.line(line);
    Measure m(hwnd_, font());
    int x0 = lineX(m, line) - scrollX_;
    // The boundary nearest to the point: widths grow with the count, so search.
    const char* t = model_.text().c_str() + l.start;
    int target = pt.x - x0;
    // Finds the smallest count whose width reaches the target. With boundaries at 0, 8, 16 and 24
    // and a target of 11, lo ends at 2; 8 is nearer than 16, so the answer becomes 1. A tie goes
    // to the left, and a target past the text gives the line's end.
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
    // Counts whole lines: 50 pixels at 16 a line give 3. It is never below 1, so the page keys
    // still move in a very low control.
    return std::max(1, (fr.bottom - fr.top) / std::max(1, lineHeight_));
}

// Scrolls sideways (and, in a multi-line edit, by lines) until the caret shows.
void Edit::scrollToCaret() {
    Measure m(hwnd_, font());
    RECT fr = formatRect();
    int width = fr.right - fr.left;
    // indexX() has subtracted the scroll; adding it back gives a position that stays valid while
    // scrollX_ changes below.
    int x = indexX(m, model_.caret()) + scrollX_; // unscrolled
    if (x - scrollX_ < fr.left) {
        // Scrolls a third of the width further than needed, so that moving on does not scroll at
        // every character. With a width of 90 and the caret 50 into the text, the scroll becomes
        // 20 and the caret shows 30 from the left.
        scrollX_ = std::max(0, x - fr.left - width / 3);
    } else if (x - scrollX_ > fr.right - paint::Unit()) {
        scrollX_ = x - fr.right + paint::Unit() + width / 3;
    }
    // Never scroll further than the text needs.
    int widest = 0;
    for (int i = 0; i < model_.lineCount(); ++i) {
        const EditLine& l = model_.line(i);
        widest = std::max(widest, m.width(model_.text().c_str() + l.start, l.length));
    }
    // One unit is kept for the caret after the last character: a widest line of 200 in a width of
    // 90 with a unit of 1 allows a scroll of up to 111, and text that fits allows none.
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, widest + paint::Unit() - width));
    if (multiline()) {
        int line = model_.lineOf(model_.caret());
        if (line < topLine_) {
            topLine_ = line;
        } else if (line >= topLine_ + visibleLines()) {
            topLine_ = line - visibleLines() + 1;
        }
    }
    placeCaret();
}

void Edit::placeCaret() {
    // The caret is shared between windows, so without the focus SetCaretPos could move one that
    // belongs to another window.
    if (!focused_) {
        return;
    }
    Measure m(hwnd_, font());
    RECT fr = formatRect();
    int line = model_.lineOf(model_.caret());
    SetCaretPos(indexX(m, model_.caret()), fr.top + (line - topLine_) * lineHeight_);
}

// Input.

void Edit::keyDown(WPARAM vk) {
    if (!enabled()) {
        return;
    }
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    int to = model_.caret();
    // Without Shift, Left and Right on a selection go to its start or end and do not step from the
    // caret.
    bool collapse = !shift && model_.hasSelection();
    bool vertical = false;
    switch (vk) {
    case VK_LEFT:
        to = collapse ? model_.selStart()
             : ctrl   ? model_.wordLeft(model_.caret())
                      : model_.stepLeft(model_.caret());
        break;
    case VK_RIGHT:
        to = collapse ? model_.selEnd()
             : ctrl   ? model_.wordRight(model_.caret())
                      : model_.stepRight(model_.caret());
        break;
    case VK_HOME:
        to = ctrl || !multiline() ? 0 : model_.line(model_.lineOf(model_.caret())).start;
        break;
    case VK_END:
        if (ctrl || !multiline()) {
            to = model_.length();
        } else {
            const EditLine& l = model_.line(model_.lineOf(model_.caret()));
            to = l.start + l.length;
            // A wrapped line ends before its trailing space, not after it.
            if (to < model_.length() && model_.at(to) != '\r' && to > l.start) {
                --to;
            }
        }
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        if (!multiline()) {
            // In a single line, Up and Down step like Left and Right, and the page keys leave the
            // caret where it is.
            to = vk == VK_UP     ? model_.stepLeft(model_.caret())
                 : vk == VK_DOWN ? model_.stepRight(model_.caret())
                                 : model_.caret();
            break;
        }
        Measure m(hwnd_, font());
        if (caretX_ < 0) {
            caretX_ = indexX(m, model_.caret());
        }
        int step = vk == VK_UP || vk == VK_DOWN ? 1 : visibleLines();
        int line = model_.lineOf(model_.caret()) + (vk == VK_UP || vk == VK_PRIOR ? -step : step);
        line = std::clamp(line, 0, model_.lineCount() - 1);
        RECT fr = formatRect();
        int y = fr.top + (line - topLine_) * lineHeight_;
        // indexAt() finds the line from y and topLine_, so the top line is moved first and y
        // recomputed to make it land on the wanted line.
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
        } else if (model_.hasSelection()) {
            clear();
        } else if (!readOnly() && model_.caret() < model_.length()) {
            // Selects in the model directly, so the passing selection of one step is neither
            // scrolled to nor drawn before clear() removes it.
            model_.select(model_.stepRight(model_.caret()), model_.caret());
            clear();
        }
        // Editing keys return here because the replacement has already placed the caret; the
        // selection step at the end is for movements.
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
    setSelection(shift ? model_.anchor() : to, to);
    // Successive vertical moves share one x, so passing through a short line does not lose the
    // column; any other movement drops it.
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
        // Tested before the step to the left is selected, so that Backspace in a read-only text
        // does not alter the selection.
        if (readOnly()) {
            return;
        }
        if (!model_.hasSelection()) {
            if (model_.caret() == 0) {
                return;
            }
            model_.select(model_.stepLeft(model_.caret()), model_.caret());
        }
        clear();
        return;
    case VK_RETURN:
        // A line break is stored as two characters, and both are offered to the limit.
        if (multiline() && !readOnly() && replaceSelection("\r\n", true)) {
            notifyChange();
        }
        return;
    default:
        break;
    }
    // The remaining control codes, such as a tab (0x09), are dropped, as is a code that does not
    // fit in one byte.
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
        // SetFocus runs the focus handlers of the windows involved, and one of them may send the
        // focus elsewhere; the click then selects nothing.
        if (GetFocus() != hwnd_) {
            return;
        }
    }
    int at = indexAt(pt);
    setSelection((keys & MK_SHIFT) ? model_.anchor() : at, at);
    caretX_ = -1;
    selecting_ = true;
    // Mouse messages keep coming during a drag outside the window, along with the button-up that
    // ends it.
    SetCapture(hwnd_);
}

void Edit::selectWordAt(POINT pt) {
    if (!enabled()) {
        return;
    }
    if (auto word = model_.wordAt(indexAt(pt))) {
        setSelection(word->first, word->second);
    }
}

void Edit::setFocus() {
    // Set first, because placeCaret() returns at once while it is false.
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
    // Another window may have made its own caret by now, and that one must not be destroyed.
    if (CaretOwner() == hwnd_) {
        DestroyCaret();
    }
    redrawHiddenSelection();
    notify(EN_KILLFOCUS);
}

// Clipboard.

void Edit::copy() {
    // The selection is tested first, so copying nothing leaves the clipboard's contents alone.
    if (!model_.hasSelection() || !OpenClipboard(hwnd_)) {
        return;
    }
    std::string sel = model_.selected();
    EmptyClipboard();
    // CF_TEXT ends with a null, hence the extra byte.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(sel.size() + 1));
    if (void* p = GlobalLock(mem)) {
        std::memcpy(p, sel.c_str(), sel.size() + 1);
        GlobalUnlock(mem);
        // The block is unlocked before it is handed over; once the clipboard accepts it, it
        // belongs to the system and must not be freed here.
        SetClipboardData(CF_TEXT, mem);
    }
    CloseClipboard();
}

void Edit::paste() {
    if (readOnly() || !OpenClipboard(hwnd_)) {
        return;
    }
    // No text on the clipboard (none, or another program's that could not be fetched)
    // pastes nothing: the selection stays.
    std::optional<std::string> text;
    HGLOBAL mem = GetClipboardData(CF_TEXT);
    if (const char* p = static_cast<const char*>(GlobalLock(mem))) {
        // The block's size bounds the search for the null, so a text without one ends with the
        // block; a reported size of 0 falls back to strlen.
        text.emplace(p, strnlen(p, GlobalSize(mem) ? GlobalSize(mem) : std::strlen(p)));
        GlobalUnlock(mem);
    }
    // The text has been copied out, since the block belongs to the clipboard. Closing before the
    // replacement lets a parent use the clipboard in its notification handlers.
    CloseClipboard();
    if (text && replaceSelection(*text, true)) {
        notifyChange();
    }
}

void Edit::cut() {
    // Tested before copy(), so a cut in a read-only text does not touch the clipboard either.
    if (readOnly()) {
        return;
    }
    copy();
    clear();
}

void Edit::clear() {
    // With nothing selected no notification is sent.
    if (readOnly() || !model_.hasSelection()) {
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
    // On entry the buffer's first word holds its size; it is copied out because the buffer may be
    // unaligned and the line's text overwrites it.
    std::memcpy(&size, out, sizeof size);
    int index = multiline() ? line : 0;
    if (index >= model_.lineCount()) {
        return 0;
    }
    const EditLine& l = model_.line(index);
    // The line is cut to the buffer's size and no terminating null is added; the caller must use
    // the returned count.
    int n = std::min<int>(size, l.length);
    std::memcpy(out, model_.text().data() + l.start, static_cast<size_t>(n));
    return n;
}

LRESULT Edit::lineLength(WPARAM index) const {
    if (index == 0xFFFF) {
        // The characters on the selection's lines that are not selected.
        const EditLine& first = model_.line(model_.lineOf(model_.selStart()));
        const EditLine& last = model_.line(model_.lineOf(model_.selEnd()));
        // A selection from 3 to 7 in a line of 10 gives 3 before and 3 after, so 6. The max covers
        // a selection that ends inside the line break, past the line's text.
        return (model_.selStart() - first.start) +
               std::max(0, last.start + last.length - model_.selEnd());
    }
    if (!multiline()) {
        return model_.length();
    }
    return model_.line(model_.lineOf(model_.clampIndex(index))).length;
}

LRESULT Edit::lineIndex(WPARAM line) const {
    // 0xFFFF asks for the line that holds the caret.
    int index = line == 0xFFFF ? model_.lineOf(model_.caret()) : line;
    if (index >= model_.lineCount()) {
        return -1;
    }
    return model_.line(index).start;
}

// Painting.

void Edit::paintLine(HDC hdc, const Measure& m, int line, int y, bool showSel) {
    const EditLine& l = model_.line(line);
    const char* s = model_.text().c_str() + l.start;
    int x = lineX(m, line) - scrollX_;
    // The selection is cut to this line: for a line at 20 of length 10 and a selection from 15 to
    // 24, a is 0 and b is 4. A line outside the selection gets a equal to b and so no band.
    int a = std::clamp(model_.selStart() - l.start, 0, l.length);
    int b = std::clamp(model_.selEnd() - l.start, 0, l.length);
    if (!showSel) {
        // Puts the whole line into the first of the three pieces, drawn in the normal colour; the
        // other two become empty.
        a = b = l.length;
    }
    COLORREF normal = GetSysColor(enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    SetTextColor(hdc, normal);
    TextOut(hdc, x, y, s, a);
    // Both edges are measured from the line's start, matching indexX(), so the band's edges agree
    // with the caret positions.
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
    if (showSel && multiline() && model_.selStart() <= l.start + l.length &&
        model_.selEnd() > l.start + l.length && line + 1 < model_.lineCount()) {
        RECT band{x + m.width(s, l.length), y, x + m.width(s, l.length) + m.width(" ", 1),
                  y + lineHeight_};
        paint::Fill(hdc, band, GetSysColor(COLOR_HIGHLIGHT));
    }
}

void Edit::paint(HDC hdc, const RECT& rc) {
    // The whole client area is filled here because WM_ERASEBKGND erases nothing.
    paint::Fill(hdc, rc, GetSysColor(COLOR_WINDOW));
    {
        paint::FontScope f(hdc, font());
        Measure m(hwnd_, font());
        RECT fr = formatRect();
        int saved = SaveDC(hdc);
        // Sideways, text is clipped to the formatting rectangle, so that scrolled text does not
        // run into the margins.
        IntersectClipRect(hdc, fr.left, rc.top, fr.right, rc.bottom);
        SetBkMode(hdc, TRANSPARENT);
        bool showSel = model_.hasSelection() && (focused_ || (style() & ES_NOHIDESEL));
        // One line more than the whole ones, for a line that is partly visible at the bottom.
        int count = multiline() ? visibleLines() + 1 : 1;
        for (int i = 0; i < count && topLine_ + i < model_.lineCount(); ++i) {
            paintLine(hdc, m, topLine_ + i, fr.top + i * lineHeight_, showSel);
        }
        RestoreDC(hdc, saved);
    }
    // Drawn after the text and after RestoreDC has lifted the clipping, so the caret lies on top
    // and is not cut at the formatting rectangle.
    PaintCaret(hwnd_, hdc);
}

} // namespace

void RegisterEditClass() {
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and selecting a word by
    // double-click would not work.
    RegisterControlClass("Edit", ControlWindowProc<Edit>, CS_DBLCLKS, IDC_IBEAM);
}

} // namespace vx::controls
