// The drop-down of a menu bar item: a list of commands under the bar, drawn as the topmost
// child of the window, so that it needs no window of the desktop's own. While it is open it
// takes the keyboard (arrows, Enter, Esc, the items' letters) and the mouse; other messages
// are dispatched as in any modal loop, so timers go on.
#include "user/dialog_units.h"
#include "user/menu_data.h"
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vx {
namespace {

// OpenMenuDropDown runs one drop-down after another: RunDrop creates the child window, fills the
// shared DropState and enters DropLoop, which fetches messages until something ends it. The
// DropEnd it returns holds either a command, which is posted to the owner, or the bar item to open
// next. Painting, hit testing and the keyboard all read the same DropState, and RunDrop resets it
// after each run. ItemRects gives the layout to both painting and hit testing, so they agree on
// where an item is.
constexpr const char* kDropClass = "VxMenuDrop";

struct DropState : Service {
    HWND window;  // the drop-down child, while one is open
    HMENU menu;   // the menu it shows
    int hot = -1; // the highlighted item
    HWND owner;   // the top-level window whose bar it belongs to
    int barItem = -1;
};

DropState& drop() {
    return service<DropState>();
}

// Popup items pass this test and can be highlighted, though CommandOf gives no command for them.
bool Selectable(const menu::Item& item) {
    return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

int ItemHeight(const menu::Item& item) {
    int h = GetSystemMetrics(SM_CYMENU);
    return (item.flags & MF_SEPARATOR) ? h / 2 : h;
}

// The space at the left of every item, for the check mark; and the padding at the right.
int CheckSpace() {
    // Given in units of the system font, so that the space follows the font's size; only the right
    // edge of the rectangle matters.
    return SystemFontUnits().toPixels(RECT{0, 0, 12, 0}).right;
}

int Border() {
    return GetSystemMetrics(SM_CXBORDER);
}

// The text up to the tab, or all of it without one: "Open\tCtrl+O" gives "Open" here and "Ctrl+O"
// from RightPart.
std::string LeftPart(const std::string& text) {
    return text.substr(0, text.find('\t'));
}

std::string RightPart(const std::string& text) {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Stacks the items inside the border. With a border of 1 and heights of 20, 10 and 20, the tops
// are 1, 21 and 31 and the last bottom is 51.
std::vector<RECT> ItemRects(const std::vector<menu::Item>& items, int width) {
    std::vector<RECT> rects;
    int y = Border();
    for (const menu::Item& item : items) {
        int h = ItemHeight(item);
        rects.push_back(RECT{Border(), y, width - Border(), y + h});
        y += h;
    }
    return rects;
}

// The left and right parts are measured as two columns, each as wide as its widest text. Heights
// must add up as in ItemRects, or the last items would not fit.
SIZE DropSize(HWND parent, const std::vector<menu::Item>& items) {
    HDC hdc = GetDC(parent);
    int left = 0, right = 0, height = 0;
    for (const menu::Item& item : items) {
        SIZE l{}, r{};
        std::string a = LeftPart(item.text), b = RightPart(item.text);
        // The ampersand marks the mnemonic and is not drawn, so it must not add width. The right
        // part keeps its own, as it is drawn with DT_NOPREFIX.
        std::erase(a, '&');
        GetTextExtentPoint(hdc, a.c_str(), static_cast<int>(a.size()), &l);
        GetTextExtentPoint(hdc, b.c_str(), static_cast<int>(b.size()), &r);
        left = std::max<int>(left, l.cx);
        right = std::max<int>(right, r.cx);
        height += ItemHeight(item);
    }
    ReleaseDC(parent, hdc);
    int gap = right > 0 ? CheckSpace() : 0;
    // With a check space of 24, columns of 80 and 50 and a border of 1, the width is 48 + 80 + 24
    // + 50 + 2 = 204.
    return SIZE{2 * CheckSpace() + left + gap + right + 2 * Border(), height + 2 * Border()};
}

// The tick is a third of the item's height. In an item from 0 to 20 with a check space of 24, size
// is 6 and the strokes run (9,10), (11,13), (15,7).
void DrawCheck(HDC hdc, const RECT& r, COLORREF color) {
    int u = Border();
    int size = (r.bottom - r.top) / 3;
    int x = r.left + (CheckSpace() - size) / 2;
    int y = (r.top + r.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 2 * u, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveTo(hdc, x, y);
    LineTo(hdc, x + size / 3, y + size / 2);
    LineTo(hdc, x + size, y - size / 2);
    // The pen must leave the device context before it is deleted.
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void PaintDrop(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    const auto* items = menu::Items(drop().menu);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_MENU));
    FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    // If the menu was destroyed while shown, only the empty frame is painted; EndPaint is still
    // reached, which BeginPaint requires.
    if (items) {
        std::vector<RECT> rects = ItemRects(*items, rc.right);
        SetBkMode(hdc, TRANSPARENT);
        for (size_t i = 0; i < items->size(); ++i) {
            const menu::Item& item = (*items)[i];
            RECT r = rects[i];
            if (item.flags & MF_SEPARATOR) {
                RECT line{r.left, (r.top + r.bottom) / 2, r.right,
                          (r.top + r.bottom) / 2 + Border()};
                FillRect(hdc, &line, GetSysColorBrush(COLOR_WINDOWFRAME));
                continue;
            }
            bool hot = drop().hot == static_cast<int>(i);
            if (hot) {
                FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            COLORREF color = !Selectable(item) ? GetSysColor(COLOR_GRAYTEXT)
                             : hot             ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                               : GetSysColor(COLOR_MENUTEXT);
            SetTextColor(hdc, color);
            if (item.flags & MF_CHECKED) {
                DrawCheck(hdc, r, color);
            }
            // Both parts share this rectangle, one aligned left and one right. DropSize made it
            // wide enough for both columns and the gap between them.
            RECT text{r.left + CheckSpace(), r.top, r.right - CheckSpace(), r.bottom};
            std::string left = LeftPart(item.text), right = RightPart(item.text);
            DrawText(hdc, left.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            DrawText(hdc, right.c_str(), -1, &text,
                     DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    EndPaint(hwnd, &ps);
}

// Handles painting alone; the keys, moves and presses of the open menu are dealt with in DropLoop
// and not dispatched to here.
LRESULT CALLBACK DropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintDrop(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterDropClass() {
    WNDCLASS wc;
    if (GetClassInfo(HINSTANCE(), kDropClass, &wc)) {
        return;
    }
    wc = WNDCLASS{};
    wc.lpfnWndProc = DropProc;
    wc.lpszClassName = kDropClass;
    RegisterClass(&wc);
}

int ItemAtY(int y) {
    const auto* items = menu::Items(drop().menu);
    if (!items) {
        return -1;
    }
    RECT rc;
    GetClientRect(drop().window, &rc);
    std::vector<RECT> rects = ItemRects(*items, rc.right);
    for (size_t i = 0; i < rects.size(); ++i) {
        // The bottom edge belongs to the next item, so no point falls in two. The border rows
        // belong to none and give -1.
        if (y >= rects[i].top && y < rects[i].bottom) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SetDropHot(int hot) {
    if (drop().hot != hot) {
        drop().hot = hot;
        // No erasing is needed, as PaintDrop fills the whole client area.
        InvalidateRect(drop().window, nullptr, FALSE);
    }
}

// The next selectable item from `from` in steps of `step`; `from` itself when none is.
int NextSelectable(int from, int step) {
    const auto* items = menu::Items(drop().menu);
    if (!items || items->empty()) {
        return -1;
    }
    int n = static_cast<int>(items->size());
    int i = from;
    for (int k = 0; k < n; ++k) {
        // The second % n keeps the index in range for negative steps: with four items, going from
        // 0 by -1 gives 3. Starting at -1 with step 1 looks at item 0 first.
        i = ((i + step) % n + n) % n;
        if (Selectable((*items)[static_cast<size_t>(i)])) {
            return i;
        }
    }
    return from;
}

// The command of item i, or 0 when it cannot be chosen.
UINT CommandOf(int i) {
    const auto* items = menu::Items(drop().menu);
    if (!items || i < 0 || i >= static_cast<int>(items->size())) {
        return 0;
    }
    const menu::Item& item = (*items)[static_cast<size_t>(i)];
    // 0 stands for no choice, so an item whose id is 0 cannot be chosen either.
    return Selectable(item) && !(item.flags & MF_POPUP) ? item.id : 0;
}

int FindDropMnemonic(WPARAM ch) {
    const auto* items = menu::Items(drop().menu);
    char wanted = static_cast<char>(std::tolower(static_cast<int>(ch & 0xFF)));
    // The first selectable item with the letter wins; a missing menu ends the loop at once.
    for (size_t i = 0; items && i < items->size(); ++i) {
        if (Selectable((*items)[i]) && MnemonicOf((*items)[i].text) == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// How the drop-down ended.
struct DropEnd {
    UINT command = 0; // the command chosen, or 0
    int moveTo = -2;  // another bar item's drop-down to open instead, or -2
};

DropEnd DropLoop(HWND owner, int barItem, int barCount) {
    DropEnd end;
    MSG msg{};
    // Wraps around the bar: from item 0 of 3, a step of -1 leads to item 2.
    auto next = [&](int step) { end.moveTo = ((barItem + step) % barCount + barCount) % barCount; };
    bool running = true;
    // A dispatched message may destroy the drop-down, for example along with its owner. It is
    // checked before GetMessage so that the loop does not wait on for a menu that is gone.
    while (running && IsWindow(drop().window) && GetMessage(&msg, nullptr, 0, 0)) {
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
            case VK_UP:
                // With nothing highlighted, counting from item 0 makes Up wrap to the last
                // selectable item.
                SetDropHot(NextSelectable(drop().hot < 0 ? 0 : drop().hot, -1));
                break;
            case VK_DOWN:
                SetDropHot(NextSelectable(drop().hot, 1));
                break;
            case VK_LEFT:
                next(-1);
                running = false;
                break;
            case VK_RIGHT:
                next(1);
                running = false;
                break;
            case VK_RETURN:
                // Enter on an item without a command leaves the menu open.
                if ((end.command = CommandOf(drop().hot)) != 0) {
                    running = false;
                }
                break;
            case VK_ESCAPE:
            case VK_MENU:
            case VK_F10:
                running = false;
                break;
            default:
                // Turns a letter key into the WM_CHAR or WM_SYSCHAR that the mnemonic search below
                // waits for.
                TranslateMessage(&msg);
                break;
            }
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            if (int i = FindDropMnemonic(msg.wParam); i >= 0) {
                end.command = CommandOf(i);
                running = false;
            }
            break;
        // Releases are swallowed like the presses, so the owner does not get half of a keystroke.
        case WM_KEYUP:
        case WM_SYSKEYUP:
            break;
        case WM_MOUSEMOVE:
            if (msg.hwnd == drop().window) {
                // The coordinate is signed, so the high word must be widened as a signed 16-bit
                // value.
                int i = ItemAtY(static_cast<int16_t>(HIWORD(msg.lParam)));
                // Over a separator, a greyed item or the border, the highlight stays where it was.
                SetDropHot(i >= 0 && CommandOf(i) ? i : drop().hot);
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (msg.hwnd != drop().window) {
                running = false; // a press elsewhere closes the menu and is spent on it
            }
            break;
        case WM_LBUTTONUP:
            if (msg.hwnd == drop().window) {
                // A release on something without a command gives 0 and keeps the menu open.
                end.command = CommandOf(ItemAtY(static_cast<int16_t>(HIWORD(msg.lParam))));
                running = end.command == 0;
            }
            break;
        case WM_SYSCOMMAND:
            // The low four bits of a WM_SYSCOMMAND code are reserved for the system and must be
            // masked off before comparing. The lParam is read as the index of the bar item.
            if (msg.hwnd == owner && (msg.wParam & 0xFFF0) == SC_MOUSEMENU) {
                // The bar was clicked: another item's drop-down, or the same one closes.
                int asked = static_cast<int>(msg.lParam);
                end.moveTo = asked == barItem ? -2 : asked;
                running = false;
                break;
            }
            DispatchMessage(&msg);
            break;
        default:
            DispatchMessage(&msg);
            break;
        }
    }
    // GetMessage has taken WM_QUIT out of the queue. It is posted again with its exit code so that
    // the program's outer loop ends as well.
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
    }
    return end;
}

// Opens the drop-down of bar item `index` under it and runs it; the result says how it ended.
DropEnd RunDrop(Window* w, int index, const RECT& itemInSurface) {
    const auto* bar = menu::Items(w->menu);
    const menu::Item& item = (*bar)[static_cast<size_t>(index)];
    HMENU popup = item.popup;
    HWND owner = w->self;
    SendMessage(owner, WM_INITMENUPOPUP, popup.value, MAKELPARAM(index, 0));
    // The program may change the submenu or close the window while it handles WM_INITMENUPOPUP, so
    // both are looked up again before they are used.
    w = FindWindowObject(owner);
    const auto* items = menu::Items(popup);
    if (!w || !items || items->empty()) {
        return {};
    }
    RegisterDropClass();
    POINT origin = SurfaceOriginOf(w);
    SIZE size = DropSize(owner, *items);
    auto& st = drop();
    st.menu = popup;
    st.owner = owner;
    st.barItem = index;
    st.hot = -1;
    // The item's place is given in the surface, but a child is placed in client coordinates, hence
    // the subtraction: left 60 with an origin of 1 gives 59. Row 0 is the top of the client area.
    st.window = CreateWindow(kDropClass, "", WS_CHILD, itemInSurface.left - origin.x, 0, size.cx,
                             size.cy, owner, HMENU(0xFFF0), HINSTANCE(), nullptr);
    // Created hidden, then raised above its sibling controls and shown in one step.
    SetWindowPos(st.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    st.hot = NextSelectable(-1, 1);
    HWND capture = GetCapture();
    // While a window holds the capture it gets all mouse input, and the drop-down would see none.
    // The capture is given back afterwards if that window still exists.
    ReleaseCapture();
    DropEnd end = DropLoop(owner, index, static_cast<int>(bar->size()));
    if (IsWindow(st.window)) {
        DestroyWindow(st.window);
    }
    // Cleared after the window is destroyed; until then OpenMenuDropDown refuses to open another.
    st = DropState{};
    if (capture && IsWindow(capture)) {
        SetCapture(capture);
    }
    return end;
}

} // namespace

bool DropDownOpen(HWND topLevel) {
    return drop().window && drop().owner == topLevel;
}

int DropDownBarItem() {
    return drop().window ? drop().barItem : -1;
}

void OpenMenuDropDown(HWND hwnd, int index, const std::vector<RECT>& barItems) {
    // DropLoop dispatches messages, so a request for a drop-down can arrive while one is running.
    if (drop().window) {
        return; // one at a time
    }
    // Each round opens the bar item the last one asked for. The -2 of a plain close ends the loop,
    // and the bound limits the number of moves.
    for (int hops = 0; hops < 64 && index >= 0; ++hops) {
        // Looked up anew each round, since messages handled during the last one may have closed
        // the window or changed its menu.
        Window* w = FindWindowObject(hwnd);
        const auto* items = w ? menu::Items(w->menu) : nullptr;
        if (!items || index >= static_cast<int>(items->size()) ||
            index >= static_cast<int>(barItems.size())) {
            return;
        }
        const menu::Item& item = (*items)[static_cast<size_t>(index)];
        // Moving with the arrows onto a bar item that has no submenu or is disabled ends menu
        // mode.
        if (!(item.flags & MF_POPUP) || (item.flags & (MF_GRAYED | MF_DISABLED))) {
            return;
        }
        InvalidateNonClient(hwnd);
        DropEnd end = RunDrop(w, index, barItems[static_cast<size_t>(index)]);
        InvalidateNonClient(hwnd);
        if (end.command) {
            // Posted, not sent, so the program handles the command after the drop-down has been
            // taken down and its state cleared.
            PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(end.command), 0);
            return;
        }
        index = end.moveTo;
    }
}

} // namespace vx
