// The "ListBox" control class: a single-selection list of strings with a vertical scroll
// bar of its own, keyboard and mouse selection, and notifications to its parent. A combo
// box uses the same class for its drop-down list (see listbox_internal.h).
#include "controls/control.h"
#include "controls/controls.h"
#include "controls/dirlist.h"
#include "controls/listbox_internal.h"
#include "controls/painter.h"
#include "controls/scroll_tracker.h"
#include "user/scroll_code.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx::controls {
namespace {

// One timer id serves two jobs: item drags start it here, and bar_ is built with the same id.
// timer() looks at pressed_ to tell which of them a tick belongs to.
constexpr UINT kRepeatTimer = 1;
constexpr UINT kDragScrollMs = 60; // dragging a selection beyond the list scrolls it
constexpr int kWheelLines = 3;

// Orders by the first differing byte after lowercasing, and a string that is a prefix of the other
// sorts first: "ab" comes before "ABC". The casts to unsigned char matter because tolower is
// undefined for negative values other than EOF.
int CompareNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Cuts the text to the prefix's length before comparing, so "Alphabet" matches "alp" through
// "Alp". The size test comes first, so a text shorter than the prefix fails at once.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return prefix.size() <= text.size() &&
           CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

class ListBox;
// Declared ahead because ListBox::handle, defined inside the class, forwards to it.
LRESULT OnMessage(ListBox& lb, UINT message, WPARAM wParam, LPARAM lParam);

// What the mouse button went down on.
enum class Press { None, Items, Bar };

// State and behaviour of one list window. OnMessage turns window messages into calls here. User
// input ends in userSelect, which notifies, while program changes go through setSelection, which
// does not. Rows are placed relative to top_, and the scroll bar is drawn and hit-tested from a
// layout recomputed from the current client area, so a change of items, font or size needs no
// cached geometry updated beyond top_ and itemHeight_.
class ListBox : public Control {
  public:
    // The font is measured before create() runs, because fitIntegralHeight() needs the real item
    // height. bar_ reports its scrolling through the callback, so it takes the same route as
    // WM_VSCROLL.
    ListBox(HWND hwnd, const CREATESTRUCT& cs)
        : Control(hwnd), style_(cs.style),
          bar_(hwnd, kRepeatTimer, [this](WORD code, int pos) { scrollCode(code, pos); }) {
        measureFont();
    }
    void create(const CREATESTRUCT&) { fitIntegralHeight(); }
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
        return OnMessage(*this, message, wParam, lParam);
    }
    void paint(HDC hdc, const RECT& rc);

    bool inCombo() const { return combo_ != nullptr; }
    void setCombo(HWND combo) { combo_ = combo; }
    HWND combo() const { return combo_; }
    // A combo box's list tells the combo box, not the parent.
    void notify(WORD code) const { notifyWindow(combo_ ? combo_ : GetParent(hwnd_), code); }

    // Items.
    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    const std::string& item(int index) const { return items_[static_cast<size_t>(index)]; }
    int add(const char* text);
    int insert(int index, const char* text);
    int remove(int index);
    void reset();
    int find(int start, const char* prefix) const;
    int findByFirstChar(char ch) const;

    // Selection and scrolling.
    int selection() const { return sel_; }
    int setSelection(int index); // program's change: no notification
    int topIndex() const { return top_; }
    int setTopIndex(int index);
    int itemHeight() const { return itemHeight_; }

    // Messages.
    void fontChanged();
    void focusChanged(bool focused);
    void keyDown(int vk);
    void charTyped(char ch);
    void mouseDown(POINT pt, bool doubleClick);
    void mouseMove(POINT pt);
    void mouseUp(POINT pt);
    void wheel(int delta);
    void timer();
    void captureLost();
    void track(bool on);
    void scrollCode(int code, int pos);
    void fitIntegralHeight();

  private:
    void measureFont();
    RECT client() const;
    int fullRows() const;
    // The top index that leaves the last page full: 10 items in 4 rows give 6, showing items 6 to
    // 9. A list that fits gives 0.
    int maxTop() const { return std::max(0, count() - fullRows()); }
    bool barShown() const { return (style_ & WS_VSCROLL) && count() > fullRows(); }
    RECT itemsRect() const;
    RECT rowRect(int index) const;
    paint::ScrollLayout barLayout() const;
    bool onBar(POINT pt) const { return barShown() && pt.x >= itemsRect().right; }
    int itemAt(POINT pt) const;
    // The row that keyboard moves and letter searches start from: the selection if there is one,
    // else the remembered row clamped to the list. An empty list gives 0, which is not a valid
    // item index, so check before using it with item().
    int caret() const { return sel_ >= 0 ? sel_ : std::clamp(caret_, 0, std::max(0, count() - 1)); }
    void ensureVisible(int index);
    void scrollTo(int top);
    void userSelect(int index);
    void insertAdjust(int index);
    void endPress();
    void paintItems(HDC hdc);
    void paintBar(HDC hdc);

    DWORD style_;
    HWND combo_;
    std::vector<std::string> items_;
    // Either -1 for no selection or a valid index; insertAdjust and remove shift it so that it
    // stays on the same string.
    int sel_ = -1;
    // Outlives the selection: clearing the selection leaves it, so the next arrow key resumes from
    // that row.
    int caret_ = 0;
    // First row shown, kept within 0 and maxTop(). Adding items can only raise maxTop(), so just
    // the paths that may lower it (removal, a new font, a new size) clamp again.
    int top_ = 0;
    // Used as a divisor throughout, so it must stay positive; measureFont replaces it only with a
    // height above zero.
    int itemHeight_ = 16;
    bool focused_ = false;
    bool tracking_ = false; // a combo's dropped list following the mouse
    // Set while fitIntegralHeight resizes its own window, so the WM_SIZE this causes does not
    // start another fit.
    bool sizing_ = false;
    Press pressed_ = Press::None;
    ScrollTracker bar_;
    // Kept from the last press or move because timer ticks carry no mouse position.
    POINT lastMouse_;
};

RECT ListBox::client() const {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    return rc;
}

void ListBox::measureFont() {
    paint::WindowDC dc(hwnd_);
    if (!dc.get()) {
        return;
    }
    paint::FontScope scope(dc.get(), font());
    TEXTMETRIC tm;
    if (GetTextMetrics(dc.get(), &tm) && tm.tmHeight > 0) {
        itemHeight_ = tm.tmHeight;
    }
}

int ListBox::fullRows() const {
    RECT rc = client();
    // At least one row even in a window shorter than an item, so page steps and maxTop() stay
    // meaningful.
    return std::max(1, (rc.bottom - rc.top) / itemHeight_);
}

RECT ListBox::itemsRect() const {
    RECT rc = client();
    if (barShown()) {
        // One unit is given back because the bar overlaps the border on the right. The result
        // equals the left edge of the bar in barLayout(), so the two must change together.
        rc.right = std::max(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL) + paint::Unit());
    }
    return rc;
}

RECT ListBox::rowRect(int index) const {
    RECT items = itemsRect();
    int y = (index - top_) * itemHeight_;
    return RECT{items.left, y, items.right, y + itemHeight_};
}

// The bar's outer outline lies on the list's border, so it reaches one unit outside the
// client area on the top, right and bottom.
paint::ScrollLayout ListBox::barLayout() const {
    RECT rc = client();
    int u = paint::Unit();
    RECT bar{rc.right - GetSystemMetrics(SM_CXVSCROLL) + u, rc.top - u, rc.right + u,
             rc.bottom + u};
    return paint::LayOutScrollBar(bar, true, 0, maxTop(), top_);
}

int ListBox::itemAt(POINT pt) const {
    // Division truncates toward zero, so a negative y needs its own formula to round down. With
    // 16-pixel rows, y = -1 to -16 gives -1 and y = -17 gives -2, relative to top_. A point above
    // the client area can therefore yield a valid item that is scrolled out of view, and callers
    // that care must check y themselves.
    int index = top_ + (pt.y < 0 ? -1 - (-pt.y - 1) / itemHeight_ : pt.y / itemHeight_);
    return valid(index) ? index : -1;
}

// Items.

void ListBox::insertAdjust(int index) {
    if (sel_ >= index) {
        ++sel_;
    }
    // The count test covers the first item put into an empty list: caret_ is 0 there and would
    // otherwise move to 1, past the only item.
    if (caret_ >= index && count() > 1) {
        ++caret_;
    }
    redraw();
}

int ListBox::add(const char* text) {
    if (!text) {
        return LB_ERR;
    }
    std::string s = text;
    int index = count();
    if (style_ & LBS_SORT) {
        // upper_bound places a string after those equal to it without regard to case: "b" added to
        // "a", "B", "c" lands at index 2. The binary search relies on the items already being in
        // this order.
        auto pos = std::upper_bound(
            items_.begin(), items_.end(), s,
            [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
        index = static_cast<int>(pos - items_.begin());
    }
    items_.insert(items_.begin() + index, std::move(s));
    insertAdjust(index);
    return index;
}

int ListBox::insert(int index, const char* text) {
    if (!text || index < -1 || index > count()) {
        return LB_ERR;
    }
    // -1 means append. Unlike add(), this puts the string where it is told, even with LBS_SORT.
    if (index == -1) {
        index = count();
    }
    items_.insert(items_.begin() + index, text);
    insertAdjust(index);
    return index;
}

int ListBox::remove(int index) {
    if (!valid(index)) {
        return LB_ERR;
    }
    items_.erase(items_.begin() + index);
    // Removing the selected item leaves nothing selected and sends no notification; removing one
    // before it shifts the index so the same string stays selected.
    if (sel_ == index) {
        sel_ = -1;
    } else if (sel_ > index) {
        --sel_;
    }
    if (caret_ > index || caret_ >= count()) {
        caret_ = std::max(0, caret_ - 1);
    }
    // Fewer items can lower maxTop(). With 4 rows and top_ at 6, going from 10 items to 9 brings
    // top_ down to 5, so no blank row opens at the bottom.
    top_ = std::min(top_, maxTop());
    redraw();
    return count();
}

void ListBox::reset() {
    items_.clear();
    sel_ = -1;
    caret_ = 0;
    top_ = 0;
    redraw();
}

// Case-insensitive prefix search after `start`, wrapping round to `start` itself.
int ListBox::find(int start, const char* prefix) const {
    if (!prefix || count() == 0) {
        return LB_ERR;
    }
    std::string p = prefix;
    // With 4 items and start 2, the order tried is 3, 0, 1, 2. An out-of-range start, such as -1,
    // begins at item 0.
    int first = (start < 0 || start >= count()) ? 0 : start + 1;
    for (int i = 0; i < count(); ++i) {
        int index = (first + i) % count();
        if (StartsWithNoCase(item(index), p)) {
            return index;
        }
    }
    return LB_ERR;
}

int ListBox::findByFirstChar(char ch) const {
    // Starting after the caret row makes repeated presses of one letter step through the items
    // that begin with it, and come round again.
    return find(caret(), std::string(1, ch).c_str());
}

// Selection and scrolling.

int ListBox::setSelection(int index) {
    // Clearing succeeds yet returns LB_ERR, as LB_SETCURSEL does for -1. The scroll position and
    // caret_ are left alone.
    if (index == -1) {
        sel_ = -1;
        redraw();
        return LB_ERR;
    }
    if (!valid(index)) {
        return LB_ERR;
    }
    sel_ = caret_ = index;
    ensureVisible(index);
    redraw();
    return index;
}

int ListBox::setTopIndex(int index) {
    if (!valid(index)) {
        return LB_ERR;
    }
    // The item ends up at the top only if a full page follows it; otherwise scrollTo stops at
    // maxTop().
    scrollTo(index);
    return LB_OKAY;
}

void ListBox::scrollTo(int top) {
    int clamped = std::clamp(top, 0, maxTop());
    if (clamped != top_) {
        top_ = clamped;
        redraw();
    }
}

// Scrolls by the least that shows the whole row. With top_ 5 and 4 full rows, index 9 gives a top
// of 6, which makes it the last full row.
void ListBox::ensureVisible(int index) {
    if (index < top_) {
        scrollTo(index);
    } else if (index >= top_ + fullRows()) {
        scrollTo(index - fullRows() + 1);
    }
}

// A change made by the user: moves the selection, shows it and tells the parent.
void ListBox::userSelect(int index) {
    if (!valid(index)) {
        return;
    }
    caret_ = index;
    // Done before the equality test, so choosing the current item again still scrolls it back into
    // view, without a second notification.
    ensureVisible(index);
    if (index == sel_) {
        return;
    }
    // sel_ is stored before notify(), so a receiver that asks for the selection while handling
    // LBN_SELCHANGE gets the new one.
    sel_ = index;
    redraw();
    if ((style_ & LBS_NOTIFY) || combo_) {
        notify(LBN_SELCHANGE);
    }
}

// Messages.

void ListBox::fontChanged() {
    measureFont();
    fitIntegralHeight();
    // A smaller font fits more rows and so lowers maxTop(), which can leave top_ too far down.
    top_ = std::min(top_, maxTop());
}

// Without LBS_NOINTEGRALHEIGHT the window shrinks to show only whole items.
void ListBox::fitIntegralHeight() {
    if ((style_ & LBS_NOINTEGRALHEIGHT) || sizing_) {
        return;
    }
    RECT rc = client();
    int height = rc.bottom - rc.top;
    // For a client height of 70 and 16-pixel items, 4 rows fit and fitted is 64. The 6 spare
    // pixels are then taken off the window height, which leaves the borders as they were.
    int fitted = std::max(1, height / itemHeight_) * itemHeight_;
    // A window shorter than one item is left as it is, since rounding to one row would make it
    // grow.
    if (fitted == height || height < itemHeight_) {
        return;
    }
    RECT wr;
    GetWindowRect(hwnd_, &wr);
    sizing_ = true;
    SetWindowPos(hwnd_, nullptr, 0, 0, wr.right - wr.left, (wr.bottom - wr.top) - (height - fitted),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    sizing_ = false;
}

void ListBox::focusChanged(bool focused) {
    focused_ = focused;
    redraw();
    notify(focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

void ListBox::keyDown(int vk) {
    // Also keeps the clamp at the end valid, as its upper bound would be -1 for an empty list.
    if (count() == 0) {
        return;
    }
    // One row less than the view, so a page move keeps a row of context: with 4 full rows, Page
    // Down from item 2 goes to item 5.
    int page = std::max(1, fullRows() - 1);
    int from = sel_ >= 0 ? sel_ : -1;
    int target;
    switch (vk) {
    case VK_UP:
        // With nothing selected, the first Up or Down selects the caret row itself instead of
        // moving off it.
        target = from < 0 ? caret() : from - 1;
        break;
    case VK_DOWN:
        target = from < 0 ? caret() : from + 1;
        break;
    case VK_PRIOR:
        target = (from < 0 ? caret() : from) - page;
        break;
    case VK_NEXT:
        target = (from < 0 ? caret() : from) + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count() - 1;
        break;
    default:
        return;
    }
    userSelect(std::clamp(target, 0, count() - 1));
}

void ListBox::charTyped(char ch) {
    // Control characters such as Enter and Escape do not search. The cast keeps bytes from 0x80
    // up, negative in a signed char, from being taken for them.
    if (static_cast<unsigned char>(ch) < ' ') {
        return;
    }
    int index = findByFirstChar(ch);
    if (index != LB_ERR) {
        userSelect(index);
    }
}

void ListBox::mouseDown(POINT pt, bool doubleClick) {
    // A tracked drop-down list holds the mouse capture, so it also receives presses outside its
    // window. Such a press is reported to the combo box as a cancel. A list outside a combo box
    // takes the focus instead.
    if (combo_) {
        RECT wr;
        GetWindowRect(hwnd_, &wr);
        POINT screen = pt;
        ClientToScreen(hwnd_, &screen);
        if (!PtInRect(&wr, screen)) {
            notify(kListCanceled);
            return;
        }
    } else {
        SetFocus(hwnd_);
    }
    lastMouse_ = pt;
    if (onBar(pt)) {
        if (!bar_.press(barLayout(), pt, top_)) {
            return;
        }
        pressed_ = Press::Bar;
    } else {
        pressed_ = Press::Items;
        if (int index = itemAt(pt); index >= 0) {
            userSelect(index);
        }
        if (doubleClick && (style_ & LBS_NOTIFY) && !combo_) {
            notify(LBN_DBLCLK);
        }
        SetTimer(hwnd_, kRepeatTimer, kDragScrollMs, nullptr);
    }
    // A combo box's list gets its capture from track() and must keep it from one click to the
    // next.
    if (!combo_) {
        SetCapture(hwnd_);
    }
}

void ListBox::mouseMove(POINT pt) {
    lastMouse_ = pt;
    switch (pressed_) {
    case Press::None:
        // A dropped list follows the mouse over its items.
        if (RECT items = itemsRect(); tracking_ && PtInRect(&items, pt)) {
            if (int index = itemAt(pt); index >= 0) {
                userSelect(index);
            }
        }
        break;
    case Press::Items:
        // itemAt() can name rows outside the view, so the y test leaves those to timer(), which
        // scrolls at a steady pace rather than on every mouse move.
        if (int index = itemAt(pt); index >= 0 && pt.y >= 0 && pt.y < client().bottom) {
            userSelect(index);
        }
        break;
    case Press::Bar:
        bar_.move(barLayout(), pt, 0, maxTop());
        break;
    }
}

// Ends whatever the button went down on.
void ListBox::endPress() {
    // pressed_ is cleared before anything else, so a second call, as when ReleaseCapture brings
    // WM_CAPTURECHANGED, finds nothing to end.
    Press was = std::exchange(pressed_, Press::None);
    if (was == Press::Bar) {
        bar_.release(top_);
    } else if (was == Press::Items) {
        KillTimer(hwnd_, kRepeatTimer);
        redraw();
    }
}

void ListBox::mouseUp(POINT pt) {
    // Saved first because endPress() resets pressed_, and the combo box branch below still needs
    // to know what was pressed.
    Press was = pressed_;
    endPress();
    if (!combo_) {
        if (GetCapture() == hwnd_) {
            ReleaseCapture();
        }
        return;
    }
    RECT items = itemsRect();
    // Press::None is accepted here too, so a button pressed elsewhere and released over an item
    // picks it. The selection is updated before kListPicked goes out. A release off the items
    // reports kListMouseUp only if the press did not begin in this list.
    if (was != Press::Bar && PtInRect(&items, pt) && itemAt(pt) >= 0) {
        userSelect(itemAt(pt));
        notify(kListPicked);
    } else if (was == Press::None) {
        notify(kListMouseUp);
    }
}

void ListBox::timer() {
    switch (pressed_) {
    case Press::Items: {
        // Dragging above or below the list scrolls it, one item per tick.
        RECT rc = client();
        if (lastMouse_.y < 0 && sel_ > 0) {
            // Starting from the nearer of selection and top row makes the first tick leave the
            // view: with top_ 5 and sel_ 7 it selects 4, then 3, and so on. The downward case
            // mirrors this from the last full row.
            userSelect(std::max(0, std::min(sel_, top_) - 1));
        } else if (lastMouse_.y >= rc.bottom && sel_ < count() - 1) {
            userSelect(std::min(count() - 1, std::max(sel_, top_ + fullRows() - 1) + 1));
        }
        break;
    }
    case Press::Bar:
        bar_.tick(barLayout(), top_);
        break;
    case Press::None:
        KillTimer(hwnd_, kRepeatTimer);
        break;
    }
}

void ListBox::wheel(int delta) {
    if (delta == 0) {
        return;
    }
    // Small lists scroll less than kWheelLines so that a row stays in view: 3 full rows move by 2,
    // and a single row by 1. The selection does not move.
    int lines = std::min(kWheelLines, std::max(1, fullRows() - 1));
    scrollTo(top_ + (delta > 0 ? -lines : lines));
}

void ListBox::captureLost() {
    endPress();
    if (tracking_) {
        // Cleared before the notification, so a track(false) sent in response returns early.
        tracking_ = false;
        notify(kListCanceled);
    }
}

void ListBox::track(bool on) {
    if (on == tracking_) {
        return;
    }
    // Set before the capture is released below, so captureLost() sees tracking as already over and
    // does not report a deliberate end as a cancel.
    tracking_ = on;
    if (on) {
        SetCapture(hwnd_);
    } else {
        endPress();
        if (GetCapture() == hwnd_) {
            ReleaseCapture();
        }
    }
}

void ListBox::scrollCode(int code, int pos) {
    int page = std::max(1, fullRows() - 1);
    // An empty result means the code asks for no move, and top_ stays. Otherwise scrollTo clamps
    // the target.
    if (std::optional<int> target = ScrollCodeTarget(code, pos, top_, page, maxTop())) {
        scrollTo(*target);
    }
}

// Painting.

void ListBox::paintItems(HDC hdc) {
    RECT items = itemsRect();
    paint::Fill(hdc, items, GetSysColor(COLOR_WINDOW));
    paint::FontScope scope(hdc, font());
    bool on = enabled();
    int u = paint::Unit();
    // Rounded up, unlike fullRows(), so a partly visible last row is painted too: a height of 70
    // with 16-pixel items gives 5 rows.
    int rows = (items.bottom - items.top + itemHeight_ - 1) / itemHeight_;
    for (int i = top_; i < count() && i < top_ + rows; ++i) {
        RECT row = rowRect(i);
        // A disabled list keeps its selection but does not highlight it.
        bool selected = i == sel_ && on;
        if (selected) {
            paint::Fill(hdc, row, GetSysColor(COLOR_HIGHLIGHT));
        }
        RECT text{row.left + 2 * u, row.top, row.right - u, row.bottom};
        paint::Caption(hdc, item(i).c_str(), text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, on,
                       GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    }
    if (focused_ && on && !combo_) {
        int c = caret();
        if (c >= top_ && c < top_ + rows) {
            paint::FocusRect(hdc, rowRect(c));
        }
    }
}

void ListBox::paintBar(HDC hdc) {
    paint::ScrollLayout layout = barLayout();
    bool on = enabled();
    layout.hasThumb = layout.hasThumb && on; // a disabled list shows no thumb
    paint::ScrollBar(hdc, layout, bar_.shownPressed(), on);
}

void ListBox::paint(HDC hdc, const RECT&) {
    paintItems(hdc);
    if (barShown()) {
        paintBar(hdc);
    }
}

// The window procedure.

LRESULT OnMessage(ListBox& lb, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = lb.hwnd();
    // Narrowing to a signed 16-bit value turns 0xFFFF into -1, which the methods below take as
    // "none", "append" or "from the start".
    auto index = static_cast<int>(static_cast<short>(wParam));
    auto text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    case LB_ADDSTRING:
        return lb.add(text);
    case LB_INSERTSTRING:
        return lb.insert(index, text);
    case LB_DELETESTRING:
        return lb.remove(index);
    case LB_RESETCONTENT:
        lb.reset();
        return 0;
    case LB_GETCOUNT:
        return lb.count();
    case LB_GETTEXT:
        if (!lb.valid(index) || !lParam) {
            return LB_ERR;
        }
        // Copies the terminating zero as well, so the caller's buffer needs one byte more than
        // LB_GETTEXTLEN returns. The result leaves that byte out.
        std::memcpy(reinterpret_cast<char*>(lParam), lb.item(index).c_str(),
                    lb.item(index).size() + 1);
        return static_cast<LRESULT>(lb.item(index).size());
    case LB_GETTEXTLEN:
        return lb.valid(index) ? static_cast<LRESULT>(lb.item(index).size()) : LB_ERR;
    case LB_GETCURSEL:
        return lb.selection() >= 0 ? lb.selection() : LB_ERR;
    case LB_SETCURSEL:
        return lb.setSelection(index);
    case LB_GETSEL:
        return lb.valid(index) ? (index == lb.selection() ? 1 : 0) : LB_ERR;
    case LB_GETTOPINDEX:
        return lb.topIndex();
    case LB_SETTOPINDEX:
        return lb.setTopIndex(index);
    case LB_FINDSTRING:
        return lb.find(index, text);
    case LB_SELECTSTRING: {
        int found = lb.find(index, text);
        return found == LB_ERR ? LB_ERR : lb.setSelection(found);
    }
    case LB_DIR: {
        auto entries = DirectoryEntries(wParam, text);
        if (!entries) {
            return LB_ERR;
        }
        // The reply is the index of the last entry added, and stays LB_ERR when nothing matched.
        LRESULT last = LB_ERR;
        for (const std::string& e : *entries) {
            last = lb.add(e.c_str());
        }
        return last;
    }
    case LB_GETITEMHEIGHT:
        return lb.itemHeight();
    case kListSetCombo:
        lb.setCombo(HWND(static_cast<WORD>(wParam)));
        return 0;
    case kListGetCombo:
        return static_cast<LRESULT>(lb.combo().value);
    case kListTrack:
        lb.track(wParam != 0);
        return 0;
    case WM_SIZE:
        lb.fitIntegralHeight();
        // Setting the same top again clamps it to the new size: with 10 items, growing from 4 to 6
        // rows moves a top of 6 back to 4.
        lb.setTopIndex(lb.topIndex());
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave arrow keys and characters to the list instead of using
        // them for navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        lb.focusChanged(true);
        return 0;
    case WM_KILLFOCUS:
        lb.focusChanged(false);
        return 0;
    case WM_KEYDOWN:
        lb.keyDown(wParam);
        return 0;
    case WM_CHAR:
        lb.charTyped(static_cast<char>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        lb.mouseDown(MousePoint(lParam), message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        lb.mouseMove(MousePoint(lParam));
        return 0;
    case WM_LBUTTONUP:
        lb.mouseUp(MousePoint(lParam));
        return 0;
    case WM_MOUSEWHEEL:
        lb.wheel(static_cast<short>(wParam));
        return 0;
    case WM_VSCROLL:
        lb.scrollCode(wParam, static_cast<short>(LOWORD(lParam)));
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            lb.timer();
        }
        return 0;
    case WM_CAPTURECHANGED:
        lb.captureLost();
        return 0;
    case WM_DESTROY:
        if (lb.inCombo()) {
            lb.notify(kListDestroyed);
        }
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterListBoxClass() {
    // CS_DBLCLKS is needed for Windows to send WM_LBUTTONDBLCLK, from which LBN_DBLCLK is made.
    RegisterControlClass("ListBox", ControlWindowProc<ListBox>, CS_DBLCLKS, IDC_ARROW);
}

} // namespace vx::controls
