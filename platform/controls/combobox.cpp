// The "ComboBox" control class: a selection field (CBS_DROPDOWNLIST) or an edit field
// (CBS_DROPDOWN) with a button that drops a list down over the controls below it. The
// list is a list box window made a child of the top-level window, so it may reach beyond
// the combo box; the combo box keeps its own height at the closed field's height.
#include "controls/control.h"
#include "controls/controls.h"
#include "controls/listbox_internal.h"
#include "controls/painter.h"

#include <algorithm>
#include <string>

namespace vx::controls {
namespace {

// Child window IDs. WM_COMMAND is sorted by window handle, not by these.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;

LRESULT CALLBACK ComboEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The list box holds the items and the highlight; the combo box keeps no copy and passes the CB_
// messages on as LB_ messages. Its own share is the state between drop() and close(): committed_
// is the selection the program sees, while the highlight in the list may wander. Notifications
// from the list and the edit come back through listNotified() and editNotified().
class ComboBox : public Control {
  public:
    ComboBox(HWND hwnd, const CREATESTRUCT& cs);
    ~ComboBox();

    HWND edit() const { return edit_; }
    HWND list() const { return list_; }
    WNDPROC_T editProc() const { return editProc_; }
    bool hasEdit() const { return edit_ != nullptr; }
    bool dropped() const { return dropped_; }

    void create(const CREATESTRUCT& cs);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC hdc, const RECT& rc);
    // Without a list the answer is CB_ERR, which is negative, so the selection reads as none.
    LRESULT toList(UINT message, WPARAM wParam, LPARAM lParam) const {
        return list_ ? SendMessage(list_, message, wParam, lParam) : CB_ERR;
    }
    // The selection; while the list is dropped its highlight may differ until it closes.
    int selection() const { return dropped_ ? committed_ : listSelection(); }
    int listSelection() const { return static_cast<int>(toList(LB_GETCURSEL, 0, 0)); }
    void itemInserted(LRESULT index);
    void itemDeleted(int index);
    void resetContent();
    std::string itemText(int index) const;
    std::string text() const;
    void setEditText(const std::string& text);
    void selectionSet();
    void toListByKey(UINT message, WPARAM key);

    void drop();
    void close(bool commit);
    // Closing with the button or a key accepts the highlighted item; only a cancel brings the old
    // one back.
    void toggle() { dropped_ ? close(true) : drop(); }
    void fontChanged();
    void enableChanged(bool on);
    void sized();
    void focusIn();
    void focusOut(HWND to);
    // A null window is never owned, even when edit_ or list_ is null.
    bool ownsWindow(HWND w) const { return w && (w == hwnd_ || w == edit_ || w == list_); }
    bool key(int vk, bool alt);
    void listNotified(WORD code);
    void editNotified(WORD code);
    void mouseDown(POINT pt);

  private:
    int closedHeight() const;
    RECT buttonRect() const;
    RECT fieldRect() const;
    void placeEdit();
    void placeList();
    void paintButton(HDC hdc, const RECT& r);
    void paintField(HDC hdc, const RECT& r);

    DWORD style_;
    HWND edit_;
    HWND list_;
    // The edit's procedure from before the subclassing; ComboEditProc passes on to it what the
    // combo box does not take.
    WNDPROC_T editProc_ = nullptr;
    int extent_ = 0;      // the height given from outside: field and dropped list together
    int fieldHeight_ = 0; // the height that the combo box gave itself last
    // The starting value serves until a font has been measured, and stays if measuring fails.
    int fontHeight_ = 16;
    bool dropped_ = false;
    bool pressed_ = false;
    bool focused_ = false; // the combo box as a whole, its edit included
    // Set while sized() changes the window's own height, so that the WM_SIZE this causes does not
    // enter it again.
    bool sizing_ = false;
    // Set while the combo box itself writes to the edit: the parent hears only of text the user
    // changed.
    bool settingText_ = false;
    bool keying_ = false; // a key moves the list's selection: it counts at once
    int committed_ = -1;  // the selection while the list is dropped
};

// The kind is a number in the low two bits of the style.
DWORD KindOf(DWORD style) {
    return style & 0x3;
}

// A style that names no kind is taken as CBS_DROPDOWN. This changes only the copy in style_, so
// later code must ask style_ and not the window.
ComboBox::ComboBox(HWND hwnd, const CREATESTRUCT& cs) : Control(hwnd), style_(cs.style) {
    if (KindOf(style_) == 0) {
        style_ |= CBS_DROPDOWN;
    }
}

ComboBox::~ComboBox() {
    // The list is a child of the top-level window and does not go away with the combo box. It may
    // already be destroyed, if the top-level window is going down. The edit is the combo box's own
    // child and needs nothing here.
    if (list_ && IsWindow(list_)) {
        DestroyWindow(list_);
    }
}

// Climbs as long as the window has WS_CHILD; a window without that style is its own answer.
HWND TopLevelParent(HWND hwnd) {
    HWND cur = hwnd;
    while (cur && (GetWindowLong(cur, GWL_STYLE) & WS_CHILD)) {
        HWND parent = GetParent(cur);
        if (!parent) {
            break;
        }
        cur = parent;
    }
    return cur;
}

void ComboBox::create(const CREATESTRUCT& cs) {
    // The height asked for at creation covers field and dropped list together; sized() then
    // shrinks the window to the field.
    extent_ = cs.cy;
    setChosenFont(nullptr);
    fontChanged(); // measures the system font: the parts are made below
    HINSTANCE inst = HINSTANCE(static_cast<WORD>(GetWindowWord(hwnd_, GWW_HINSTANCE)));
    // There is no WS_VISIBLE: the list stays hidden until drop() shows it.
    DWORD listStyle = WS_CHILD | WS_BORDER | WS_CLIPSIBLINGS | LBS_NOTIFY | LBS_HASSTRINGS |
                      (style_ & WS_VSCROLL) | ((style_ & CBS_SORT) ? LBS_SORT : 0) |
                      ((style_ & CBS_NOINTEGRALHEIGHT) ? LBS_NOINTEGRALHEIGHT : 0);
    HWND top = TopLevelParent(hwnd_);
    list_ = CreateWindow("ListBox", "", listStyle, 0, 0, cs.cx, std::max(1, cs.cy), top,
                         HMENU(kListId), inst, nullptr);
    if (list_) {
        // The list's parent is the top-level window, so it cannot find its combo box by asking for
        // its parent.
        SendMessage(list_, kListSetCombo, static_cast<WPARAM>(hwnd_), 0);
    }
    if (KindOf(style_) == CBS_DROPDOWN) {
        edit_ = CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 1, 1, hwnd_,
                             HMENU(kEditId), inst, nullptr);
        if (edit_) {
            editProc_ = SubclassWindowProc(edit_, ComboEditProc);
        }
    }
    // Both parts exist now, so the window can take its closed height and the edit its place.
    sized();
}

int ComboBox::closedHeight() const {
    // A font 16 high with a unit of 1 gives a field 22 high.
    return fontHeight_ + 6 * paint::Unit();
}

RECT ComboBox::buttonRect() const {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    // In a very narrow combo box the button takes the whole width and no more.
    int width = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), rc.right - rc.left);
    return RECT{rc.right - width, rc.top, rc.right, rc.bottom};
}

// The bordered field: with an edit it stands apart from the button, without one the
// button sits inside the field's frame.
RECT ComboBox::fieldRect() const {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    if (hasEdit()) {
        rc.right = std::max(rc.left, buttonRect().left - 2 * paint::Unit());
    }
    return rc;
}

void ComboBox::placeEdit() {
    if (!edit_) {
        return;
    }
    RECT field = fieldRect();
    int u = paint::Unit();
    // The edit lies inside the border. A field of 100 by 22 with a unit of 1 leaves it 3 to 98
    // across and 2 to 20 down.
    InflateRect(&field, -2 * u, -2 * u);
    field.left += u;
    MoveWindow(edit_, field.left, field.top,
               std::max(1, static_cast<int>(field.right - field.left)),
               std::max(1, static_cast<int>(field.bottom - field.top)), TRUE);
}

// A height given from outside (at creation, or by moving the window) sets the dropped
// extent; the window keeps the field's height, which follows the font.
void ComboBox::sized() {
    // The WM_SIZE caused by the SetWindowPos below ends here.
    if (sizing_) {
        return;
    }
    RECT wr;
    GetWindowRect(hwnd_, &wr);
    int height = wr.bottom - wr.top;
    // The height the combo box gave itself is no request from outside. When a smaller font lowers
    // the closed height from 22 to 19, the window is still 22 high, and without the first test 22
    // would become the dropped extent.
    if (height != fieldHeight_ && height > closedHeight()) {
        extent_ = height;
    }
    // Moved to a height of 120, the window keeps 120 as extent_ and goes back to its closed
    // height.
    if (height != closedHeight()) {
        sizing_ = true;
        SetWindowPos(hwnd_, nullptr, 0, 0, wr.right - wr.left, closedHeight(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        sizing_ = false;
    }
    fieldHeight_ = closedHeight();
    placeEdit();
    if (dropped_) {
        // An open list follows the field when it moves or changes size here.
        placeList();
    }
}

void ComboBox::fontChanged() {
    WPARAM given = static_cast<WPARAM>(chosenFont()); // the parts take the same font
    {
        paint::WindowDC dc(hwnd_);
        if (dc.get()) {
            paint::FontScope scope(dc.get(), font());
            TEXTMETRIC tm;
            // On failure the last measured height stays.
            if (GetTextMetrics(dc.get(), &tm) && tm.tmHeight > 0) {
                fontHeight_ = tm.tmHeight;
            }
        }
    }
    if (edit_) {
        SendMessage(edit_, WM_SETFONT, given, 0);
    }
    if (list_) {
        SendMessage(list_, WM_SETFONT, given, 0);
    }
    // On the first call from create() there are no parts yet; create() calls sized() itself once
    // they are made.
    if (list_ || edit_) {
        sized();
    }
}

void ComboBox::enableChanged(bool on) {
    if (!on) {
        // A disabled combo box cannot keep its list open; the highlight is given up, not chosen.
        close(false);
    }
    if (edit_) {
        // The edit is a window of its own and would go on taking input if only the combo box were
        // disabled.
        EnableWindow(edit_, on);
    }
}

std::string ComboBox::itemText(int index) const {
    LRESULT len = toList(LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // A negative length, such as LB_ERR, gives an empty string.
    if (len < 0) {
        return {};
    }
    // One byte more for the terminating null that LB_GETTEXT writes; the resize below takes it off
    // again.
    std::string s(static_cast<size_t>(len) + 1, '\0');
    toList(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(len));
    return s;
}

std::string ComboBox::text() const {
    // Without an edit the text is that of the selected item, or empty when nothing is selected.
    if (!edit_) {
        int sel = selection();
        return sel >= 0 ? itemText(sel) : std::string();
    }
    int len = GetWindowTextLength(edit_);
    std::string s(static_cast<size_t>(len) + 1, '\0');
    int got = GetWindowText(edit_, s.data(), len + 1);
    s.resize(static_cast<size_t>(std::max(0, got)));
    return s;
}

void ComboBox::setEditText(const std::string& text) {
    // The edit sends its notifications while SetWindowText runs, so the flag has to surround the
    // call.
    settingText_ = true;
    SetWindowText(edit_, text.c_str());
    SendMessage(edit_, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    settingText_ = false;
}

// The selection changed: the field or the edit shows the selected item.
void ComboBox::selectionSet() {
    // The selection was set while the list is open, by a key or by the program. It becomes the
    // committed one, so a later cancel goes back to it and not to the one from before the drop.
    if (dropped_) {
        committed_ = listSelection();
    }
    if (edit_) {
        int sel = selection();
        setEditText(sel >= 0 ? itemText(sel) : std::string());
    }
    redraw();
}

void ComboBox::placeList() {
    if (!list_) {
        return;
    }
    HWND top = GetParent(list_);
    RECT wr;
    GetWindowRect(hwnd_, &wr);
    POINT below{wr.left, wr.bottom};
    POINT above{wr.left, wr.top};
    ScreenToClient(top, &below);
    ScreenToClient(top, &above);
    RECT area;
    GetClientRect(top, &area);
    int u = paint::Unit();
    int itemHeight = std::max(1, static_cast<int>(toList(LB_GETITEMHEIGHT, 0, 0)));
    // What the extent leaves below the field, but at least one row and its borders: an extent of
    // 120 with a field of 22 wants 98.
    int wanted = std::max(extent_ - closedHeight(), itemHeight + 2 * u);
    int y = below.y;
    int height = wanted;
    // Dropped down unless there is more room above; always inside the top-level window.
    int roomBelow = area.bottom - below.y;
    int roomAbove = above.y - area.top;
    // Wanting 98 with 60 below and 200 above, the list opens upwards and ends at the top of the
    // field.
    if (wanted > roomBelow && roomAbove > roomBelow) {
        height = std::min(wanted, roomAbove);
        y = above.y - height;
    } else {
        height = std::min(wanted, std::max(roomBelow, itemHeight + 2 * u));
    }
    // Unless the style forbids it, the height is cut to whole rows: 98 with rows of 18 and a unit
    // of 1 holds 5 rows and becomes 92.
    if (!(style_ & CBS_NOINTEGRALHEIGHT)) {
        int rows = std::max(1, (height - 2 * u) / itemHeight);
        int fitted = rows * itemHeight + 2 * u;
        // True only for a list that opens upwards. It moves down by what was cut, 6 in that
        // example, so that it still touches the field.
        if (y < below.y) {
            y += height - fitted;
        }
        height = fitted;
    }
    // Put above its siblings, which it covers, and not activated, so the focus stays with the
    // combo box.
    SetWindowPos(list_, HWND_TOP, below.x, y, wr.right - wr.left, height, SWP_NOACTIVATE);
}

void ComboBox::drop() {
    if (dropped_ || !list_ || !enabled()) {
        return;
    }
    // Sent before the selection is read and the list is placed, so a parent may fill the list
    // while it handles this.
    notify(CBN_DROPDOWN);
    if (!IsWindow(hwnd_) || !list_) {
        return; // the parent destroyed the combo box meanwhile
    }
    // Remembers what a cancel must bring back. From here selection() answers with this and not
    // with the highlight.
    committed_ = listSelection();
    dropped_ = true;
    // Placed while still hidden, so it does not appear at its old position first.
    placeList();
    int sel = committed_;
    if (sel >= 0) {
        // Scrolls the selected item to the top, so that it is in view when the list opens.
        toList(LB_SETTOPINDEX, static_cast<WPARAM>(sel), 0);
    }
    ShowWindow(list_, SW_SHOWNA);
    toList(kListTrack, TRUE, 0);
    redraw();
}

void ComboBox::close(bool commit) {
    if (!dropped_) {
        return;
    }
    // Cleared before anything is sent: a second close() from within the messages below returns at
    // once, and selection() reads the list again.
    dropped_ = false;
    pressed_ = false;
    toList(kListTrack, FALSE, 0);
    ShowWindow(list_, SW_HIDE);
    // Keys and the program move committed_ along, so only a highlight moved otherwise, as by the
    // mouse, differs here.
    bool changed = listSelection() != committed_;
    if (!commit && changed) {
        // Puts the old selection back; the parent is not told, as nothing changed for it.
        toList(LB_SETCURSEL, static_cast<WPARAM>(committed_), 0);
        changed = false;
    }
    redraw();
    // CBN_CLOSEUP comes before CBN_SELCHANGE. CB_GETCURSEL already gives the new item in both, but
    // the edit shows it only from selectionSet() on.
    notify(CBN_CLOSEUP);
    if (changed) {
        selectionSet();
        notify(CBN_SELCHANGE);
    }
}

// A key works the list, open or closed: the selection it makes is chosen at once.
void ComboBox::toListByKey(UINT message, WPARAM key) {
    // The list sends LBN_SELCHANGE while toList() runs, and listNotified() tells by this flag that
    // a key caused it.
    keying_ = true;
    toList(message, key, 0);
    keying_ = false;
}

void ComboBox::itemInserted(LRESULT index) {
    // Keeps committed_ on the same item: at 2, an insertion at 0 to 2 moves it to 3, one at 3 does
    // not. A negative index is a failed insertion.
    if (dropped_ && index >= 0 && index <= committed_) {
        ++committed_;
    }
}

void ComboBox::itemDeleted(int index) {
    // If the committed item itself is deleted nothing is selected; one deleted before it shifts it
    // down by one. With the list closed committed_ is not used, and the list's own selection
    // counts.
    if (dropped_ && index == committed_) {
        committed_ = -1;
    } else if (dropped_ && index < committed_) {
        --committed_;
    }
    redraw();
}

void ComboBox::resetContent() {
    toList(LB_RESETCONTENT, 0, 0);
    // No item is left that a cancel could return to.
    committed_ = -1;
    if (edit_) {
        setEditText("");
    }
    redraw();
}

void ComboBox::focusIn() {
    // The focus may come in more than once, through the combo box or its edit; the parent is told
    // once.
    if (!focused_) {
        focused_ = true;
        redraw();
        notify(CBN_SETFOCUS);
    }
    if (edit_ && IsWindow(edit_)) {
        SendMessage(edit_, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    }
}

// The focus left the combo box as a whole (moves to its own edit or list don't count).
void ComboBox::focusOut(HWND to) {
    // Going from the edit to the list, for example, is no loss of focus. focused_ keeps
    // CBN_KILLFOCUS to one for each CBN_SETFOCUS.
    if (ownsWindow(to) || !focused_) {
        return;
    }
    // Leaving the combo box cancels: the highlight is not chosen.
    close(false);
    focused_ = false;
    redraw();
    notify(CBN_KILLFOCUS);
}

// Keys of the combo box and of its edit. Returns whether the key was taken.
bool ComboBox::key(int vk, bool alt) {
    // Alt with an up or down arrow, or F4 without Alt, opens and closes the list.
    if ((alt && (vk == VK_DOWN || vk == VK_UP)) || (!alt && vk == VK_F4)) {
        toggle();
        return true;
    }
    if (alt) {
        return false;
    }
    switch (vk) {
    case VK_RETURN:
        // Enter and Escape belong to the combo box only while the list is open; otherwise they are
        // left to the caller.
        if (dropped_) {
            close(true);
            return true;
        }
        return false;
    case VK_ESCAPE:
        if (dropped_) {
            close(false);
            return true;
        }
        return false;
    case VK_HOME:
    case VK_END:
        if (edit_ && !dropped_) {
            return false; // the edit moves its caret
        }
        [[fallthrough]];
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        // The list moves its own selection, even while it is hidden, and answers with
        // LBN_SELCHANGE.
        toListByKey(WM_KEYDOWN, static_cast<WPARAM>(vk));
        return true;
    default:
        return false;
    }
}

void ComboBox::listNotified(WORD code) {
    switch (code) {
    case LBN_SELCHANGE:
        if (dropped_ && !keying_) {
            return; // the highlight follows the mouse; the choice is made when the list closes
        }
        // For a key in an open list this also moves committed_, so close() later finds no change
        // and does not send CBN_SELCHANGE a second time.
        selectionSet();
        notify(CBN_SELCHANGE);
        break;
    case kListPicked:
        // The item is highlighted already; close() makes it the selection and tells the parent if
        // it is a new one.
        close(true);
        break;
    case kListCanceled:
        close(false);
        break;
    case kListMouseUp:
        if (pressed_) {
            pressed_ = false;
            redraw();
        }
        break;
    case LBN_DBLCLK:
        notify(CBN_DBLCLK);
        break;
    case kListDestroyed:
        // The list can go before the combo box. With the handle null, toList() answers CB_ERR and
        // the destructor leaves it alone.
        dropped_ = false;
        list_ = nullptr;
        break;
    default:
        break;
    }
}

void ComboBox::editNotified(WORD code) {
    switch (code) {
    case EN_SETFOCUS:
        focusIn();
        break;
    case EN_KILLFOCUS:
        // GetFocus() tells where the focus went, so that a move within the combo box is not taken
        // for leaving it.
        focusOut(GetFocus());
        break;
    case EN_CHANGE:
        if (!settingText_) {
            notify(CBN_EDITCHANGE);
        }
        break;
    case EN_UPDATE:
        if (!settingText_) {
            notify(CBN_EDITUPDATE);
        }
        break;
    default:
        break;
    }
}

void ComboBox::mouseDown(POINT pt) {
    if (!enabled()) {
        return;
    }
    // The focus in the edit counts as the combo box's own; taking it away would set off the
    // notifications for nothing.
    if (GetFocus() != hwnd_ && GetFocus() != edit_) {
        SetFocus(edit_ ? edit_ : hwnd_);
    }
    RECT button = buttonRect();
    // Beside an edit only the button works the list; without one the whole field does.
    if (edit_ && !PtInRect(&button, pt)) {
        return;
    }
    // Set before toggle(), because a toggle that closes the list clears it again.
    pressed_ = true;
    redraw();
    toggle();
}

// Painting.

void ComboBox::paintButton(HDC hdc, const RECT& r) {
    int u = paint::Unit();
    bool on = enabled();
    paint::Frame(hdc, r, GetSysColor(COLOR_WINDOWFRAME), 1);
    RECT face = r;
    InflateRect(&face, -u, -u);
    paint::Fill(hdc, face, GetSysColor(COLOR_BTNFACE));
    RECT glyph = face;
    // A pushed button has a shadow along its top and left only, and its glyph moves one unit right
    // and down.
    if (pressed_) {
        paint::Fill(hdc, RECT{face.left, face.top, face.right, face.top + u},
                    GetSysColor(COLOR_BTNSHADOW));
        paint::Fill(hdc, RECT{face.left, face.top, face.left + u, face.bottom},
                    GetSysColor(COLOR_BTNSHADOW));
        OffsetRect(&glyph, u, u);
    } else {
        paint::Bevel(hdc, face, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), 1);
    }
    // A down arrow over a bar of the same width, centred together on the face.
    COLORREF ink = GetSysColor(on ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    int w = glyph.right - glyph.left, h = glyph.bottom - glyph.top;
    // A face of 15 by 15 gives an arrow of 4 rows, 7 wide at the top; a tiny one still has 2 rows.
    int rows = std::max(2, std::min(w, h) * 4 / 15);
    int base = 2 * rows - 1;
    int total = rows + u + 2 * u; // arrow, gap, bar
    int cx = glyph.left + w / 2;
    int y = glyph.top + (h - total) / 2;
    for (int i = 0; i < rows; ++i) {
        // For 4 rows half runs 3, 2, 1, 0, so the rows are 7, 5, 3 and 1 wide.
        int half = rows - 1 - i;
        paint::Fill(hdc, RECT{cx - half, y + i, cx + half + 1, y + i + 1}, ink);
    }
    int barY = y + rows + u;
    paint::Fill(hdc, RECT{cx - base / 2, barY, cx + base / 2 + 1, barY + 2 * u}, ink);
}

void ComboBox::paintField(HDC hdc, const RECT& r) {
    int u = paint::Unit();
    bool on = enabled();
    RECT inner = paint::PlainBorder(hdc, r);
    paint::Fill(hdc, inner, GetSysColor(COLOR_WINDOW));
    if (edit_) {
        return; // the edit draws the text
    }
    RECT textArea = inner;
    // Without an edit the button lies inside the field, and the text must end where it begins.
    textArea.right = std::max(textArea.left, buttonRect().left);
    InflateRect(&textArea, -u, -u);
    std::string s = text();
    // While the list is open the highlight is shown there, not in the field.
    bool highlight = focused_ && on && !dropped_;
    if (highlight) {
        paint::Fill(hdc, textArea, GetSysColor(COLOR_HIGHLIGHT));
    }
    paint::FontScope scope(hdc, font());
    RECT textRect{textArea.left + 2 * u, textArea.top, textArea.right - u, textArea.bottom};
    // DT_NOPREFIX shows an ampersand in an item as it is, not as an underline.
    paint::Caption(hdc, s.c_str(), textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, on,
                   GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (focused_ && on) {
        paint::FocusRect(hdc, textArea);
    }
}

void ComboBox::paint(HDC hdc, const RECT& rc) {
    if (edit_) {
        paint::Fill(hdc, rc, GetSysColor(COLOR_WINDOW));
        HBRUSH back = ParentBackground(hwnd_);
        // The strip between the edit's field and the button belongs to neither and shows the
        // parent's background.
        RECT gap{fieldRect().right, rc.top, buttonRect().left, rc.bottom};
        FillRect(hdc, &gap, back);
    }
    // The field goes first: without an edit it covers the whole window, and would paint over the
    // button.
    paintField(hdc, fieldRect());
    paintButton(hdc, buttonRect());
}

// The edit of a CBS_DROPDOWN combo box: the combo box takes the keys that work the list.

ComboBox* ComboOfEdit(HWND edit) {
    return StateOf<ComboBox>(GetParent(edit));
}

LRESULT CALLBACK ComboEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboBox* cb = ComboOfEdit(hwnd);
    // Messages can arrive while the combo box has no state or the subclassing is not finished.
    if (!cb || !cb->editProc()) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // 0x2000 in the high word is the bit for Alt held down. F10 alone also comes as
        // WM_SYSKEYDOWN, but without it.
        if (cb->key(wParam, message == WM_SYSKEYDOWN && (HIWORD(lParam) & 0x2000))) {
            return 0;
        }
        break;
    case WM_CHAR:
        if (cb->dropped() && (wParam == '\r' || wParam == 27)) {
            return 0;
        }
        break;
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProc(cb->editProc(), hwnd, message, wParam, lParam);
        auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (cb->dropped() && msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
            // Keeps the dialog code from using Enter or Escape for its default or cancel button
            // while the list is open. The edit's own answer is kept and only added to.
            code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    default:
        break;
    }
    return CallWindowProc(cb->editProc(), hwnd, message, wParam, lParam);
}

// The window procedure.

LRESULT OnMessage(ComboBox& cb, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT ComboBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    return OnMessage(*this, message, wParam, lParam);
}

LRESULT OnMessage(ComboBox& cb, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = cb.hwnd();
    auto index = static_cast<WPARAM>(wParam);
    switch (message) {
    case CB_ADDSTRING: {
        LRESULT r = cb.toList(LB_ADDSTRING, 0, lParam);
        // The list's answer is the index the item really got, which in a sorted list may be
        // anywhere.
        cb.itemInserted(r);
        return r;
    }
    case CB_INSERTSTRING: {
        LRESULT r = cb.toList(LB_INSERTSTRING, index, lParam);
        cb.itemInserted(r);
        return r;
    }
    case CB_DELETESTRING: {
        LRESULT r = cb.toList(LB_DELETESTRING, index, 0);
        if (r != LB_ERR) {
            cb.itemDeleted(static_cast<short>(index));
        }
        return r;
    }
    case CB_RESETCONTENT:
        cb.resetContent();
        return 0;
    case CB_DIR:
        return cb.toList(LB_DIR, wParam, lParam);
    case CB_GETCOUNT:
        return cb.toList(LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL:
        return cb.selection();
    case CB_GETLBTEXT:
        return cb.toList(LB_GETTEXT, index, lParam);
    case CB_GETLBTEXTLEN:
        return cb.toList(LB_GETTEXTLEN, index, 0);
    case CB_FINDSTRING:
        return cb.toList(LB_FINDSTRING, index, lParam);
    case CB_SETCURSEL: {
        LRESULT r = cb.toList(LB_SETCURSEL, index, 0);
        // Done whatever the answer: an index of -1 clears the selection, yet LB_SETCURSEL returns
        // LB_ERR for it.
        cb.selectionSet();
        return r;
    }
    case CB_SELECTSTRING: {
        LRESULT r = cb.toList(LB_SELECTSTRING, index, lParam);
        // When nothing matches, the selection stays, and text typed into the edit must not be
        // overwritten.
        if (r != LB_ERR) {
            cb.selectionSet();
        }
        return r;
    }
    case CB_SHOWDROPDOWN:
        // Closed by the program, the list gives up its highlight, as with Escape.
        wParam ? cb.drop() : cb.close(false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return cb.dropped() ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !cb.list()) {
            return CB_ERR;
        }
        GetWindowRect(cb.list(), r);
        return TRUE;
    }
    case CB_LIMITTEXT:
        if (!cb.hasEdit()) {
            return CB_ERR;
        }
        SendMessage(cb.edit(), EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_SETEDITSEL:
        if (!cb.hasEdit()) {
            return CB_ERR;
        }
        SendMessage(cb.edit(), EM_SETSEL, 0, lParam);
        return TRUE;
    case CB_GETEDITSEL:
        return cb.hasEdit() ? SendMessage(cb.edit(), EM_GETSEL, 0, 0) : CB_ERR;
    case WM_SETTEXT:
        if (cb.hasEdit()) {
            cb.setEditText(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return TRUE;
        }
        return CB_ERR;
    case WM_GETTEXT:
        return GetTextReply(cb.text(), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(cb.text().size());
    case WM_SIZE:
        cb.sized();
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (cb.dropped() && msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
            code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_SETFOCUS:
        if (cb.hasEdit()) {
            SetFocus(cb.edit()); // its EN_SETFOCUS tells the parent
        } else {
            cb.focusIn();
        }
        return 0;
    case WM_KILLFOCUS:
        // wParam names the window that gets the focus.
        cb.focusOut(HWND(static_cast<WORD>(wParam)));
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (cb.key(wParam, message == WM_SYSKEYDOWN && (HIWORD(lParam) & 0x2000))) {
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
        if (!cb.hasEdit()) {
            // Typing in a combo box without an edit goes to the list, and a selection it makes
            // counts at once, as with the arrow keys.
            cb.toListByKey(WM_CHAR, wParam);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        cb.mouseDown(MousePoint(lParam));
        return 0;
    case WM_COMMAND: {
        HWND from = HWND(LOWORD(lParam));
        // The test for null keeps a message without a sender from matching a list or an edit that
        // does not exist.
        if (from && from == cb.list()) {
            cb.listNotified(HIWORD(lParam));
        } else if (from && from == cb.edit()) {
            cb.editNotified(HIWORD(lParam));
        }
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterComboBoxClass() {
    // With CS_DBLCLKS a quick second click comes as WM_LBUTTONDBLCLK, which is handled like the
    // first, so it toggles the list again.
    RegisterControlClass("ComboBox", ControlWindowProc<ComboBox>, CS_DBLCLKS, IDC_ARROW);
}

} // namespace vx::controls
