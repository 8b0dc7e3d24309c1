// The menu bar, drawn by the layer across the top of a top-level window: its items with
// their mnemonics, the mouse (press, drag, release on an item) and the keyboard (Alt and
// the letter; Alt or F10 alone enters menu mode, where arrows, Enter and Esc work).
#include "user/dialog_units.h"
#include "user/menu_data.h"
#include "user/user_state.h"
#include "user/window.h"

#include <cctype>
#include <string>
#include <vector>

namespace vx {
namespace {

// Lays out, paints and tracks a window's menu bar, and turns what the user picks into a posted
// message. The mouse handler, the menu-mode loop and the Alt+letter path all end in Choose, which
// stops the tracking and posts WM_COMMAND for a plain item or WM_SYSCOMMAND for one with a
// drop-down. One state is shared by all windows, so a single bar at a time follows the user.
// Painting, hit testing and the drop-down call take their rectangles from the same Layout,
// measured afresh on each call, so they agree on where an item is.
struct MenuBarState : Service {
    HWND tracking; // the window whose bar follows the mouse or the keyboard
    // An index into the items of the tracking window's menu, or -1 for none.
    int hot = -1;  // the highlighted item
    // The top-level window that saw Alt go down, with no other key since: its release
    // there enters menu mode.
    HWND altPressedIn;
};

MenuBarState& bar() {
    return service<MenuBarState>();
}

// Gives the text as it appears on screen, for measuring: "E&xit" becomes "Exit" and "A && B"
// becomes "A & B".
std::string WithoutPrefix(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The character after the ampersand is copied untested, which is what keeps one of a
        // doubled pair. A lone ampersand at the very end has nothing to mark and stays.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

bool Enabled(const menu::Item& item) {
    return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

// The bar's rectangle in the top-level surface.
RECT BarRect(const Window* w) {
    // A window with no top-level surface gets an empty rectangle, so nothing hits it.
    int width = w->top ? w->top->surface->width() : 0;
    return RECT{0, 0, width, MenuBarHeight(w)};
}

// Each item's rectangle in the surface, left to right.
std::vector<RECT> Layout(const Window* w) {
    // The result runs parallel to the menu's items, separators included, so an index into one is
    // an index into the other. It is empty without a menu or a surface.
    std::vector<RECT> rects;
    const auto* items = menu::Items(w->menu);
    if (!items || !w->top) {
        return rects;
    }
    HDC hdc = gdi::CreateDisplayDC(w->top->surface.get(), 0, 0, gdi::Region(), w->self);
    int pad = SystemFontUnits().toPixels(RECT{3, 0, 0, 0}).left; // three units of space
    // Items touch each other, with pad on both sides of the text. With a pad of 6 the first starts
    // at 3, and a text 30 pixels wide makes it end at 3 + 30 + 12 = 45, where the second begins.
    int x = pad / 2;
    int h = GetSystemMetrics(SM_CYMENU);
    for (const menu::Item& item : *items) {
        std::string shown = WithoutPrefix(item.text);
        SIZE size{};
        GetTextExtentPoint(hdc, shown.c_str(), static_cast<int>(shown.size()), &size);
        RECT r{x, 0, x + size.cx + 2 * pad, h};
        rects.push_back(r);
        x = r.right;
    }
    // The context serves only to measure here, and has to be released on the way out.
    gdi::ReleaseDisplayDC(hdc);
    return rects;
}

// PtInRect leaves out the right and bottom edges, so a point on a shared edge belongs to the
// right-hand item. The border line under the items belongs to none and gives -1.
int ItemAt(const Window* w, POINT content) {
    std::vector<RECT> rects = Layout(w);
    for (size_t i = 0; i < rects.size(); ++i) {
        if (PtInRect(&rects[i], content)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SetHot(Window* w, int hot) {
    // Mouse moves within one item arrive in numbers; repainting only on a change keeps them cheap.
    if (bar().hot != hot) {
        bar().hot = hot;
        InvalidateNonClient(w->self);
    }
}

void Choose(Window* w, int index) {
    const auto* items = menu::Items(w->menu);
    // Tracking ends whatever the index is, which also makes MenuLoop's condition fail. An index of
    // -1 or a disabled item therefore just closes the bar without a message.
    bar().tracking = nullptr;
    SetHot(w, -1);
    if (items && index >= 0 && index < static_cast<int>(items->size()) &&
        Enabled((*items)[static_cast<size_t>(index)])) {
        const menu::Item& item = (*items)[static_cast<size_t>(index)];
        if (item.flags & MF_POPUP) {
            // Its drop-down opens from the window's own loop, as DefWindowProc's.
            PostMessage(w->self, WM_SYSCOMMAND, SC_MOUSEMENU, index);
        } else {
            // Posted, not sent, so the command runs after the mouse or key handling that led here
            // has returned.
            PostMessage(w->self, WM_COMMAND, static_cast<WPARAM>(item.id), 0);
        }
    }
}

// The first item with the letter wins. Disabled items are found too; Choose then posts nothing for
// them.
int FindMnemonic(const Window* w, WPARAM ch) {
    const auto* items = menu::Items(w->menu);
    if (!items) {
        return -1;
    }
    // The mask keeps the value within 0 to 255, the range tolower accepts, and the lower case
    // matches what MnemonicOf returns.
    char wanted = static_cast<char>(std::tolower(static_cast<int>(ch & 0xFF)));
    for (size_t i = 0; i < items->size(); ++i) {
        if (MnemonicOf((*items)[i].text) == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Steps around the bar with wrapping and passes over separators only, so a grayed item can be
// highlighted. If there are only separators, the result is the starting index.
int NextEnabled(const Window* w, int from, int step) {
    const auto* items = menu::Items(w->menu);
    if (!items || items->empty()) {
        return -1;
    }
    int n = static_cast<int>(items->size());
    int i = from;
    for (int k = 0; k < n; ++k) {
        // The second remainder is for steps to the left, as % keeps the sign in C++: from 0 with
        // step -1 and four items, -1 % 4 is -1, and adding 4 gives 3. Starting at -1 with step 1
        // gives 0, the first item.
        i = ((i + step) % n + n) % n;
        if (!((*items)[static_cast<size_t>(i)].flags & MF_SEPARATOR)) {
            return i;
        }
    }
    return from;
}

// Menu mode: the bar takes the keyboard until an item is chosen or the mode is left.
// Like Windows' own menu loop, it keeps dispatching other messages (timers go on).
void MenuLoop(Window* w) {
    HWND hwnd = w->self;
    if (user().programBusy) {
        return; // no menu mode while the program is held: its loop would wait for the menu
    }
    bar().tracking = hwnd;
    SetHot(w, NextEnabled(w, -1, 1));
    MSG msg;
    // The null filter takes messages of every window, so keys meant for a child control also drive
    // the bar. Choose, Esc or a mouse press ends the loop by clearing tracking.
    while (bar().tracking == hwnd && GetMessage(&msg, nullptr, 0, 0)) {
        // A message dispatched in the previous round may have destroyed the window, so the pointer
        // is looked up again from the handle before each use.
        w = FindWindowObject(hwnd);
        if (!w) {
            break;
        }
        bool key = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        bool chr = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
        if (key) {
            switch (msg.wParam) {
            case VK_LEFT:
                SetHot(w, NextEnabled(w, bar().hot, -1));
                break;
            case VK_RIGHT:
                SetHot(w, NextEnabled(w, bar().hot, 1));
                break;
            case VK_RETURN:
                Choose(w, bar().hot);
                break;
            case VK_DOWN:
                // Down opens a drop-down, so on an item without one it does nothing, while Enter
                // chooses either kind.
                if (const auto* items = menu::Items(w->menu);
                    items && bar().hot >= 0 && bar().hot < static_cast<int>(items->size()) &&
                    ((*items)[static_cast<size_t>(bar().hot)].flags & MF_POPUP)) {
                    Choose(w, bar().hot);
                }
                break;
            case VK_ESCAPE:
            case VK_MENU:
            case VK_F10:
                bar().tracking = nullptr;
                SetHot(w, -1);
                break;
            default:
                // A letter has to become a character message first; that one comes back through
                // this loop and is matched as a mnemonic below.
                TranslateMessage(&msg);
                break;
            }
            continue;
        }
        if (chr) {
            int index = FindMnemonic(w, msg.wParam);
            if (index >= 0) {
                Choose(w, index);
            }
            continue;
        }
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
            // Releases are swallowed along with the presses, so no window sees half of a
            // keystroke.
            continue;
        }
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) {
            // A press leaves menu mode before it is dispatched, so the click still does its work
            // where it fell and may start mouse tracking anew.
            bar().tracking = nullptr;
            SetHot(w, -1);
        }
        DispatchMessage(&msg);
    }
    // GetMessage has already taken the quit request off; posting it again lets the program's outer
    // loop see it and end too.
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
    }
}

} // namespace

// Returns the letter after the first single ampersand in lower case, or 0 if there is none:
// "&File" gives 'f' and "R&&D &Plan" gives 'p'.
char MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            // tolower is undefined for negative values, which a plain char above 127 can be, hence
            // the cast.
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        }
    }
    return 0;
}

int MenuBarHeight(const Window* w) {
    if (!w->menu || !menu::Items(w->menu)) {
        return 0;
    }
    // The extra border height is the line PaintMenuBar draws below the items.
    return GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYBORDER);
}

void PaintMenuBar(Window* w) {
    const auto* items = menu::Items(w->menu);
    if (!items || !w->top) {
        return;
    }
    RECT barRect = BarRect(w);
    std::vector<RECT> rects = Layout(w);
    HDC hdc = gdi::CreateDisplayDC(w->top->surface.get(), 0, 0, gdi::Region(barRect), w->self);
    HBRUSH menuBrush = GetSysColorBrush(COLOR_MENU);
    FillRect(hdc, &barRect, menuBrush);
    RECT line{0, barRect.bottom - GetSystemMetrics(SM_CYBORDER), barRect.right, barRect.bottom};
    FillRect(hdc, &line, GetSysColorBrush(COLOR_WINDOWFRAME));
    SetBkMode(hdc, TRANSPARENT);
    for (size_t i = 0; i < items->size() && i < rects.size(); ++i) {
        const menu::Item& item = (*items)[i];
        RECT r = rects[i];
        // The index alone is not enough, since another window may be the one tracking. An item
        // also stays lit while its drop-down is open, when Choose has already cleared the
        // tracking.
        bool hot = (bar().hot == static_cast<int>(i) && bar().tracking == w->self) ||
                   (DropDownOpen(w->self) && DropDownBarItem() == static_cast<int>(i));
        if (hot) {
            FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        COLORREF color = !Enabled(item) ? GetSysColor(COLOR_GRAYTEXT)
                         : hot          ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                        : GetSysColor(COLOR_MENUTEXT);
        SetTextColor(hdc, color);
        // DrawText gets the raw text because it draws the mnemonic's underline itself; Layout left
        // room for the text without the ampersands.
        DrawText(hdc, item.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    gdi::ReleaseDisplayDC(hdc);
    MarkDirty(w, gdi::Region(barRect));
}

// Returns true when the bar has used the message, so the caller must not pass it on.
bool HandleMenuBarMouse(Window* w, UINT message, POINT content) {
    if (!w->menu || !w->top) {
        return false;
    }
    RECT barRect = BarRect(w);
    bool onBar = PtInRect(&barRect, content);
    bool tracking = bar().tracking == w->self;
    // Once tracking, the bar keeps getting moves and the release from outside it. The index is
    // then -1, so dragging off clears the highlight and letting go there chooses nothing.
    if (!onBar && !tracking) {
        return false;
    }
    int index = onBar ? ItemAt(w, content) : -1;
    switch (message) {
    case WM_LBUTTONDOWN:
        bar().tracking = w->self;
        SetHot(w, index);
        if (user().active != w->self) {
            SetActiveWindow(w->self);
        }
        return true;
    case WM_MOUSEMOVE:
        if (tracking) {
            SetHot(w, index);
        }
        return true;
    case WM_LBUTTONUP:
        if (tracking) {
            Choose(w, index);
        }
        return true;
    default:
        return onBar;
    }
}

bool HandleMenuKey(Window* w, UINT message, WPARAM wParam) {
    auto& state = bar();
    bool hasBar = w->menu && menu::Items(w->menu);
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_MENU) {
            state.altPressedIn = w->self;
            return hasBar;
        }
        // Any other key pressed with Alt makes it a combination, so that releasing Alt afterwards
        // does not enter menu mode.
        state.altPressedIn = nullptr;
        if (wParam == VK_F10 && hasBar) {
            MenuLoop(w);
            return true;
        }
        return false;
    case WM_SYSKEYUP:
        if (wParam == VK_MENU && state.altPressedIn == w->self) {
            // Cleared before the loop starts: an Alt press that leaves menu mode is eaten by the
            // loop, and its release must not find the old mark and enter again.
            state.altPressedIn = nullptr;
            if (hasBar) {
                MenuLoop(w);
                return true;
            }
        }
        return false;
    case WM_SYSCHAR: {
        state.altPressedIn = nullptr;
        if (!hasBar) {
            return false;
        }
        int index = FindMnemonic(w, wParam);
        if (index >= 0) {
            Choose(w, index);
        } else {
            // An unknown letter still counts as handled when there is a bar; the beep is the whole
            // answer.
            MessageBeep(0);
        }
        return true;
    }
    default:
        state.altPressedIn = nullptr;
        return false;
    }
}

void OpenBarDropDown(HWND hwnd, int index) {
    if (Window* w = FindWindowObject(hwnd); w && w->top) {
        OpenMenuDropDown(hwnd, index, Layout(w));
    }
}

// HandleMenuKey clears the mark only for messages that reach it; this lets the message queue clear
// it for the rest.
void ForgetAltPress() {
    bar().altPressedIn = nullptr;
}

} // namespace vx
