// Window classes and windows: creation, destruction, geometry, visibility, text.
#include "user/window.h"
#include "core/text_buffer.h"
#include "user/menu_data.h"
#include "user/user_state.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstring>

namespace vx {

UserState& user() {
    return service<UserState>();
}

std::string LowerCase(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

Window* FindWindowObject(HWND hwnd) {
    return handles().get<Window>(hwnd.value, Kind::Window);
}

Window* TopLevelOf(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    while (w && w->isChild()) {
        w = FindWindowObject(w->parent);
    }
    return w;
}

bool IsReallyVisible(const Window* w) {
    while (w) {
        if (!w->visibleFlag()) {
            return false;
        }
        if (!w->isChild()) {
            return true; // a minimised window counts as visible, as in Windows
        }
        w = FindWindowObject(w->parent);
    }
    return false;
}

namespace {

int FrameThickness(const Window* w) {
    if (w->style & WS_THICKFRAME) {
        return GetSystemMetrics(SM_CXFRAME);
    }
    bool dlgFrame =
        (w->style & DS_MODALFRAME) != 0 || ((w->style & WS_DLGFRAME) && !(w->style & WS_BORDER));
    if (!w->isChild() && dlgFrame) {
        return GetSystemMetrics(SM_CXDLGFRAME);
    }
    if (w->style & WS_BORDER) {
        return GetSystemMetrics(SM_CXBORDER);
    }
    return 0;
}

bool HasCaption(const Window* w) {
    return (w->style & WS_CAPTION) == WS_CAPTION;
}

} // namespace

int MenuBarHeightFor(const Window* w) {
    if (w->isChild() || !w->menu) {
        return 0;
    }
    return MenuBarHeight(w);
}

Insets InsetsOf(const Window* w) {
    Window::FrameInsets& frame = w->frameInsets;
    int dpi = gdi::DisplayDpi();
    if (frame.dpi != dpi || frame.style != w->style) {
        Insets in;
        int f = FrameThickness(w);
        in.left = in.right = in.bottom = f;
        in.top = f;
        if (!w->isChild() && HasCaption(w)) {
            in.caption = GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
            in.top += in.caption;
        }
        frame.style = w->style;
        frame.dpi = dpi;
        frame.insets = in;
        frame.menuHeight = -1;
    }
    Insets in = frame.insets;
    if (w->menu) {
        // The bar's height follows the metrics; only a menu that no longer exists has none.
        if (frame.menu != w->menu || frame.menuHeight <= 0 || !menu::Items(w->menu)) {
            frame.menu = w->menu;
            frame.menuHeight = MenuBarHeightFor(w);
        }
        in.menu = frame.menuHeight;
        in.top += in.menu;
    }
    return in;
}

// Top-level windows with a caption get their frame and caption from the desktop; the
// surface then holds the menu bar and the client area. Others draw their own border.
static bool DesktopFramed(const Window* w) {
    return !w->isChild() && HasCaption(w);
}

POINT SurfaceOriginOf(const Window* w) {
    POINT origin{0, 0};
    const Window* cur = w;
    while (cur) {
        Insets in = InsetsOf(cur);
        if (cur->isChild()) {
            origin.x += cur->rect.left + in.left;
            origin.y += cur->rect.top + in.top;
            cur = FindWindowObject(cur->parent);
        } else {
            if (DesktopFramed(cur)) {
                origin.y += in.menu;
            } else {
                origin.x += in.left;
                origin.y += in.top;
            }
            break;
        }
    }
    return origin;
}

// The native content's size and screen position of a top-level window.
static RECT NativeContentRect(const Window* w) {
    RECT r = w->rect;
    if (DesktopFramed(w)) {
        Insets in = InsetsOf(w);
        r.left += in.left;
        r.right -= in.right;
        r.top += in.top - in.menu;
        r.bottom -= in.bottom;
    }
    if (r.right < r.left + 1) {
        r.right = r.left + 1;
    }
    if (r.bottom < r.top + 1) {
        r.bottom = r.top + 1;
    }
    return r;
}

void TopLevelMovedTo(Window* w, int x, int y) {
    int dx = x - w->rect.left, dy = y - w->rect.top;
    if (dx == 0 && dy == 0) {
        return;
    }
    RECT before = w->rect;
    OffsetRect(&w->rect, dx, dy);
    if (w->visibleFlag() && !w->minimized) {
        UncoverBelow(w->self, before);
    }
    RECT client = ClientScreenRect(w);
    SendMessage(w->self, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
}

void TopLevelResizedTo(Window* w, int width, int height) {
    if (!w->top || !(w->style & WS_THICKFRAME) || width <= 0 || height <= 0) {
        return;
    }
    int dw = width - w->top->surface->width(), dh = height - w->top->surface->height();
    if (dw == 0 && dh == 0) {
        return;
    }
    const RECT& r = w->rect;
    MoveWindow(w->self, r.left, r.top, r.right - r.left + dw, r.bottom - r.top + dh, TRUE);
}

RECT ClientScreenRect(const Window* w) {
    Insets in = InsetsOf(w);
    RECT r{in.left, in.top, (w->rect.right - w->rect.left) - in.right,
           (w->rect.bottom - w->rect.top) - in.bottom};
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    const Window* cur = w;
    int dx = 0, dy = 0;
    while (cur) {
        dx += cur->rect.left;
        dy += cur->rect.top;
        if (!cur->isChild()) {
            break;
        }
        const Window* parent = FindWindowObject(cur->parent);
        if (!parent) {
            break;
        }
        Insets pin = InsetsOf(parent);
        dx += pin.left;
        dy += pin.top;
        cur = parent;
    }
    OffsetRect(&r, dx, dy);
    return r;
}

std::vector<HWND> TopLevelWindows() {
    return user().topLevels;
}

HWND WindowOfNative(uint32_t native) {
    for (HWND h : user().topLevels) {
        Window* w = FindWindowObject(h);
        if (w && w->top && w->top->native == native) {
            return h;
        }
    }
    return nullptr;
}

bool ContentPointOf(HWND hwnd, POINT client, uint32_t* native, POINT* content) {
    Window* w = FindWindowObject(hwnd);
    Window* top = TopLevelOf(hwnd);
    if (!w || !top || !top->top) {
        return false;
    }
    POINT origin = SurfaceOriginOf(w);
    *native = top->top->native;
    content->x = origin.x + client.x;
    content->y = origin.y + client.y;
    return true;
}

HINSTANCE ProgramInstanceHandle() {
    return user().instance;
}

namespace {

// Moves a window and then, above it, the windows it owns to the top of the stacking.
void StackOnTop(std::vector<HWND>& stacking, HWND hwnd, int depth) {
    std::erase(stacking, hwnd);
    stacking.push_back(hwnd);
    if (depth > 16) {
        return; // ownership never runs this deep; a cycle would
    }
    for (HWND other : std::vector<HWND>(stacking)) {
        Window* o = FindWindowObject(other);
        if (o && o->owner == hwnd && other != hwnd) {
            StackOnTop(stacking, other, depth + 1);
        }
    }
}

} // namespace

void RaiseTopLevel(HWND hwnd) {
    auto& stacking = user().stacking;
    if (std::find(stacking.begin(), stacking.end(), hwnd) == stacking.end()) {
        return;
    }
    StackOnTop(stacking, hwnd, 0);
    // Always-on-top windows stay above the others.
    std::stable_partition(stacking.begin(), stacking.end(), [](HWND h) {
        Window* w = FindWindowObject(h);
        return !(w && w->top && w->top->topmost);
    });
}

namespace {

gdi::Region ClientRegionOf(const Window* w) {
    RECT rc;
    GetClientRect(w->self, &rc);
    return gdi::Region(rc);
}

// The icon the desktop shows for a top-level window: its class's, else that of its owner,
// else that of any top-level window of the program (a box is the program's too).
HICON ProgramIconFor(const Window* w) {
    for (const Window* cur = w; cur; cur = TopLevelOf(cur->owner)) {
        if (cur->cls && cur->cls->icon) {
            return cur->cls->icon;
        }
        if (cur->owner == cur->self) {
            break;
        }
    }
    for (HWND other : user().stacking) {
        const Window* o = FindWindowObject(other);
        if (o && o->cls && o->cls->icon) {
            return o->cls->icon;
        }
    }
    return HICON();
}

void CreateNative(Window* w, const TopLevelOptions& options) {
    w->top = std::make_unique<TopLevel>();
    w->top->topmost = options.topmost;
    w->top->modal = options.modal;
    // What opens while the program is held is the separate task's (its boxes and dialogs).
    w->top->separateTask = user().programBusy;
    RECT content = NativeContentRect(w);
    w->top->surface =
        std::make_unique<gdi::Surface>(content.right - content.left, content.bottom - content.top);
    if (!registry().hasBackend()) {
        return;
    }
    NativeSpec request;
    request.title = w->text;
    request.x = w->rect.left;
    request.y = w->rect.top;
    request.frameLeft = content.left - w->rect.left;
    request.frameTop = content.top - w->rect.top;
    request.width = content.right - content.left;
    request.height = content.bottom - content.top;
    request.resizable = (w->style & WS_THICKFRAME) != 0;
    request.minimizable = (w->style & WS_MINIMIZEBOX) != 0 && !(w->style & WS_POPUP);
    request.maximizable = (w->style & WS_MAXIMIZEBOX) != 0 && !(w->style & WS_POPUP);
    request.hasFrame = DesktopFramed(w);
    // A popup with a caption is a dialog or message box.
    request.role =
        (w->style & WS_POPUP) && request.hasFrame ? NativeRole::Dialog : NativeRole::Normal;
    request.alwaysOnTop = w->top->topmost;
    request.systemModal = w->top->topmost && w->top->modal;
    request.modal = w->top->modal;
    if (Window* owner = TopLevelOf(w->owner); owner && owner->top) {
        request.transientFor = owner->top->native;
    }
    w->top->native = registry().backend().createWindow(request);
    HICON icon = ProgramIconFor(w);
    int iw = 0, ih = 0;
    if (const uint32_t* px = gdi::IconPixels(icon, &iw, &ih)) {
        registry().backend().setIcon(w->top->native, iw, ih, px);
    }
}

void SyncNativeGeometry(Window* w) {
    if (!w->top) {
        return;
    }
    RECT content = NativeContentRect(w);
    int width = content.right - content.left;
    int height = content.bottom - content.top;
    if (w->top->surface->width() != width || w->top->surface->height() != height) {
        w->top->surface->resize(width, height);
        if (registry().hasBackend() && w->top->native) {
            registry().backend().resizeWindow(w->top->native, width, height);
        }
    }
    if (registry().hasBackend() && w->top->native) {
        registry().backend().moveWindow(w->top->native, w->rect.left, w->rect.top);
    }
}

void InvalidateWhole(Window* w) {
    w->ncDirty = true;
    user().paintPending = true;
    InvalidateClient(w, ClientRegionOf(w), true);
}

// Invalidates the area a child covers in its parent (after it moved or was hidden).
void InvalidateAreaInParent(Window* w) {
    if (!w->isChild()) {
        return;
    }
    Window* parent = FindWindowObject(w->parent);
    if (!parent) {
        return;
    }
    InvalidateClient(parent, gdi::Region(w->rect), true);
}

void SendSizeAndMove(Window* w) {
    RECT rc;
    GetClientRect(w->self, &rc);
    HWND h = w->self;
    SendMessage(h, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
    if (Window* again = FindWindowObject(h)) {
        RECT screen = ClientScreenRect(again);
        POINT pos{screen.left, screen.top};
        if (again->isChild()) {
            ScreenToClient(again->parent, &pos);
        }
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(pos.x, pos.y));
    }
}

} // namespace

HBRUSH ClassBackgroundBrush(const Window* w) {
    if (!w || !w->cls) {
        return nullptr;
    }
    HBRUSH b = w->cls->background;
    if (b.value > 0 && b.value <= COLOR_BTNHIGHLIGHT + 1 &&
        handles().kindOf(b.value) != Kind::Brush) {
        return GetSysColorBrush(b.value - 1);
    }
    return b;
}

} // namespace vx

using namespace vx;

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName)) {
        return 0;
    }
    auto& u = user();
    std::string key = LowerCase(wc->lpszClassName);
    if (u.classes.count(key)) {
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->clsExtra = wc->cbClsExtra;
    cls->wndExtra = std::max(0, wc->cbWndExtra);
    cls->inst = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    if (wc->lpszMenuName) {
        cls->hasMenuName = true;
        cls->menuName = IS_INTRESOURCE(wc->lpszMenuName)
                            ? "#" + std::to_string(reinterpret_cast<uintptr_t>(wc->lpszMenuName))
                            : std::string(wc->lpszMenuName);
    }
    u.classes[key] = cls;
    return static_cast<ATOM>(0xC000 + u.classes.size());
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className)) {
        return FALSE;
    }
    auto& u = user();
    auto it = u.classes.find(LowerCase(className));
    if (it == u.classes.end() || it->second->windowCount > 0) {
        return FALSE;
    }
    u.classes.erase(it);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
    if (!className || !wc || IS_INTRESOURCE(className)) {
        return FALSE;
    }
    auto it = user().classes.find(LowerCase(className));
    if (it == user().classes.end()) {
        return FALSE;
    }
    const WindowClass& c = *it->second;
    wc->style = c.style;
    wc->lpfnWndProc = c.proc;
    wc->cbClsExtra = c.clsExtra;
    wc->cbWndExtra = c.wndExtra;
    wc->hInstance = c.inst;
    wc->hIcon = c.icon;
    wc->hCursor = c.cursor;
    wc->hbrBackground = c.background;
    wc->lpszMenuName = c.hasMenuName ? c.menuName.c_str() : nullptr;
    wc->lpszClassName = c.name.c_str();
    return TRUE;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, HINSTANCE inst, void* param) {
    return vx::CreateWindowWith(vx::TopLevelOptions{}, className, windowName, style, x, y, width,
                                height, parent, menuOrId, inst, param);
}

namespace vx {

HWND CreateWindowWith(const TopLevelOptions& options, LPCSTR className, LPCSTR windowName,
                      DWORD style, int x, int y, int width, int height, HWND parent, HMENU menuOrId,
                      HINSTANCE inst, void* param) {
    auto& u = user();
    if (!className || IS_INTRESOURCE(className)) {
        return nullptr;
    }
    auto it = u.classes.find(LowerCase(className));
    if (it == u.classes.end()) {
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    Window* parentWindow = FindWindowObject(parent);
    if (child && !parentWindow) {
        return nullptr;
    }
    if (!child && parent && !parentWindow) {
        return nullptr;
    }
    auto object = std::make_unique<Window>();
    Window* w = object.get();
    w->cls = it->second;
    w->proc = w->cls->proc;
    w->style = style & ~WS_VISIBLE;
    w->inst = inst;
    w->extra.assign(static_cast<size_t>(w->cls->wndExtra), 0);
    if (x == CW_USEDEFAULT) {
        x = 40 + 20 * static_cast<int>(u.topLevels.size() % 8);
        y = x;
    }
    if (width == CW_USEDEFAULT) {
        width = 400;
        height = 300;
    }
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    if (child) {
        w->parent = parent;
        w->id = static_cast<WORD>(menuOrId.value);
    } else {
        // The owner of a top-level window is the top-level window of the one given.
        if (Window* ownerTop = TopLevelOf(parent)) {
            w->owner = ownerTop->self;
        }
        if (menuOrId) {
            w->menu = menuOrId;
        } else if (w->cls->hasMenuName) {
            w->menu = LoadMenu(inst ? inst : w->cls->inst,
                               w->cls->menuName[0] == '#'
                                   ? MAKEINTRESOURCE(std::stoi(w->cls->menuName.substr(1)))
                                   : w->cls->menuName.c_str());
        }
    }
    uint16_t handle = handles().add(Kind::Window, std::move(object));
    if (!handle) {
        return nullptr;
    }
    HWND hwnd(handle);
    w->self = hwnd;
    w->cls->windowCount++;
    if (child) {
        parentWindow->children.push_back(hwnd);
    } else {
        u.topLevels.push_back(hwnd);
        u.stacking.push_back(hwnd);
        CreateNative(w, options);
    }

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = inst;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    w = FindWindowObject(hwnd);
    if (!w) {
        return nullptr;
    }
    SendSizeAndMove(w);
    if ((style & WS_VISIBLE) && FindWindowObject(hwnd)) {
        ShowWindow(hwnd, SW_SHOW);
    }
    return FindWindowObject(hwnd) ? hwnd : HWND();
}

} // namespace vx

BOOL DestroyWindow(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    if (!w || w->destroying) {
        return FALSE;
    }
    auto& u = user();
    w->destroying = true;
    // Owned top-level windows go first.
    if (!w->isChild()) {
        for (HWND other : std::vector<HWND>(u.topLevels)) {
            Window* o = FindWindowObject(other);
            if (o && o->owner == hwnd) {
                DestroyWindow(other);
            }
        }
    }
    if (FindWindowObject(hwnd) && IsWindowVisible(hwnd)) {
        ShowWindow(hwnd, SW_HIDE);
    }
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    w = FindWindowObject(hwnd);
    if (!w) {
        return TRUE;
    }
    for (HWND child : std::vector<HWND>(w->children)) {
        DestroyWindow(child);
    }
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    w = FindWindowObject(hwnd);
    if (!w) {
        return TRUE;
    }
    FocusLost(hwnd);
    if (u.capture == hwnd) {
        u.capture = nullptr;
    }
    if (u.active == hwnd) {
        u.active = nullptr;
    }
    ForgetWindow(hwnd);
    if (w->isChild()) {
        if (Window* parent = FindWindowObject(w->parent)) {
            std::erase(parent->children, hwnd);
        }
    } else {
        std::erase(u.topLevels, hwnd);
        std::erase(u.stacking, hwnd);
        if (w->top && w->top->native && registry().hasBackend()) {
            registry().backend().destroyWindow(w->top->native);
        }
        if (w->menu) {
            DestroyMenu(w->menu);
        }
    }
    assert(w->cls->windowCount > 0);
    w->cls->windowCount--;
    u.graveyard.push_back(handles().release(hwnd.value, Kind::Window));
    assert(u.graveyard.back()); // w was found under this handle
    if (u.sendDepth == 0) {
        CollectGarbage();
    }
    // Activate the owner when an owned window goes away.
    if (!u.active) {
        for (auto itTop = u.topLevels.rbegin(); itTop != u.topLevels.rend(); ++itTop) {
            if (IsWindowVisible(*itTop) && IsWindowEnabled(*itTop)) {
                SetActiveWindow(*itTop);
                break;
            }
        }
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return FindWindowObject(hwnd) != nullptr;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return FALSE;
    }
    bool wasVisible = w->visibleFlag();
    bool show = cmd != SW_HIDE;
    auto* backend = registry().hasBackend() ? &registry().backend() : nullptr;
    if (show != wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
        w = FindWindowObject(hwnd);
        if (!w) {
            return FALSE;
        }
    }
    if (show) {
        w->style |= WS_VISIBLE;
    } else {
        w->style &= ~WS_VISIBLE;
    }
    if (w->isChild()) {
        if (show && !wasVisible) {
            InvalidateWhole(w);
        } else if (!show && wasVisible) {
            InvalidateAreaInParent(w);
            FocusLost(hwnd);
        }
        return wasVisible ? TRUE : FALSE;
    }
    TopLevel& top = *w->top;
    uint32_t native = top.native;
    switch (cmd) {
    case SW_HIDE:
        if (backend && native) {
            backend->hideWindow(native);
        }
        if (wasVisible && !w->minimized) {
            UncoverBelow(hwnd, w->rect);
        }
        FocusLost(hwnd);
        if (user().active == hwnd) {
            user().active = nullptr;
        }
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (backend && native) {
            if (!wasVisible) {
                backend->showWindow(native);
            }
            backend->minimizeWindow(native);
        }
        if (wasVisible && !w->minimized) {
            UncoverBelow(hwnd, w->rect);
        }
        w->minimized = true;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWMAXIMIZED:
        if (backend && native) {
            if (!wasVisible) {
                backend->showWindow(native);
            }
            backend->restoreWindow(native);
        }
        if (w->minimized) {
            InvalidateTree(w); // nothing of it was kept while it was minimised
        }
        w->minimized = false;
        user().paintPending = true;
        RaiseTopLevel(hwnd);
        SetActiveWindow(hwnd);
        break;
    default: // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
        if (backend && native && !wasVisible) {
            backend->showWindow(native);
        }
        if (!wasVisible) {
            RaiseTopLevel(hwnd);
        }
        if (cmd == SW_SHOW) {
            SetActiveWindow(hwnd);
        }
        break;
    }
    if (w = FindWindowObject(hwnd); w && show && !wasVisible) {
        InvalidateWhole(w);
        w->top->shownOnce = true;
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    return w && IsReallyVisible(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    return w && !w->isChild() && w->minimized ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return FALSE;
    }
    bool wasDisabled = !w->enabledFlag();
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
    }
    if (wasDisabled == !enable) {
        return wasDisabled ? TRUE : FALSE;
    }
    if (!enable) {
        FocusLost(hwnd);
        // A disabled window and its children let go of the mouse (a button held down
        // when a modal box disables its owner).
        HWND capture = user().capture;
        if (capture && (capture == hwnd || IsChild(hwnd, capture))) {
            ReleaseCapture();
        }
    }
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    return w && w->enabledFlag() ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return FALSE;
    }
    if (repaint && IsReallyVisible(w)) {
        InvalidateAreaInParent(w);
    }
    RECT before = w->rect;
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    if (!w->isChild()) {
        SyncNativeGeometry(w);
        if (w->visibleFlag() && !w->minimized && !EqualRect(&before, &w->rect)) {
            UncoverBelow(hwnd, before);
        }
    }
    if (repaint && IsReallyVisible(w)) {
        InvalidateWhole(w);
    }
    SendSizeAndMove(w);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return FALSE;
    }
    if (!(flags & SWP_NOZORDER) && w->top && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) {
        bool on = after == HWND_TOPMOST;
        if (w->top->topmost != on) {
            w->top->topmost = on;
            if (registry().hasBackend() && w->top->native) {
                registry().backend().setAlwaysOnTop(w->top->native, on);
            }
        }
        RaiseTopLevel(hwnd);
    } else if (!(flags & SWP_NOZORDER) && w->isChild()) {
        if (Window* parent = FindWindowObject(w->parent)) {
            auto& kids = parent->children;
            std::erase(kids, hwnd);
            auto pos = std::find(kids.begin(), kids.end(), after);
            kids.insert(after && pos != kids.end() ? pos + 1 : kids.begin(), hwnd);
            InvalidateWhole(w);
        }
    }
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        int nx = (flags & SWP_NOMOVE) ? w->rect.left : x;
        int ny = (flags & SWP_NOMOVE) ? w->rect.top : y;
        int nw = (flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : cx;
        int nh = (flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : cy;
        MoveWindow(hwnd, nx, ny, nw, nh, TRUE);
    }
    if (flags & SWP_SHOWWINDOW) {
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    }
    if (flags & SWP_HIDEWINDOW) {
        ShowWindow(hwnd, SW_HIDE);
    }
    return TRUE;
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowObject(hwnd);
    if (!w || !rect) {
        return;
    }
    RECT r = w->rect;
    if (w->isChild()) {
        POINT origin{0, 0};
        ClientToScreen(w->parent, &origin);
        OffsetRect(&r, origin.x, origin.y);
    }
    *rect = r;
}

void GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowObject(hwnd);
    if (!w || !rect) {
        return;
    }
    RECT screen = ClientScreenRect(w);
    *rect = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
}

void ClientToScreen(HWND hwnd, POINT* pt) {
    Window* w = FindWindowObject(hwnd);
    if (!w || !pt) {
        return;
    }
    RECT screen = ClientScreenRect(w);
    pt->x += screen.left;
    pt->y += screen.top;
}

void ScreenToClient(HWND hwnd, POINT* pt) {
    Window* w = FindWindowObject(hwnd);
    if (!w || !pt) {
        return;
    }
    RECT screen = ClientScreenRect(w);
    pt->x -= screen.left;
    pt->y -= screen.top;
}

HWND GetParent(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return nullptr;
    }
    return w->isChild() ? w->parent : w->owner;
}

HWND WindowFromPoint(POINT pt) {
    auto& u = user();
    for (auto it = u.topLevels.rbegin(); it != u.topLevels.rend(); ++it) {
        Window* w = FindWindowObject(*it);
        if (!w || !w->visibleFlag() || w->minimized || !PtInRect(&w->rect, pt)) {
            continue;
        }
        HWND found = *it;
        for (;;) {
            Window* cur = FindWindowObject(found);
            POINT local = pt;
            ScreenToClient(found, &local);
            HWND next;
            for (HWND child : cur->children) {
                Window* c = FindWindowObject(child);
                if (c && c->visibleFlag() && c->enabledFlag() && PtInRect(&c->rect, local) &&
                    SendMessage(child, 0x0084 /* WM_NCHITTEST */, 0, MAKELPARAM(pt.x, pt.y)) !=
                        -1) {
                    next = child;
                    break;
                }
            }
            if (!next) {
                return found;
            }
            found = next;
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    return w && w->isChild() ? w->id : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* w = FindWindowObject(dialog);
    if (!w) {
        return nullptr;
    }
    for (HWND child : w->children) {
        Window* c = FindWindowObject(child);
        if (c && c->id == static_cast<WORD>(id)) {
            return child;
        }
    }
    return nullptr;
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    Window* w = FindWindowObject(hwnd);
    return w ? vx::CopyToBuffer(w->cls->name, buffer, size) : 0;
}

LONG GetWindowLong(HWND hwnd, int index) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return 0;
    default:
        if (index >= 0 && static_cast<size_t>(index) + 4 <= w->extra.size()) {
            LONG v;
            std::memcpy(&v, &w->extra[static_cast<size_t>(index)], 4);
            return v;
        }
        return 0;
    }
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return 0;
    }
    LONG old = GetWindowLong(hwnd, index);
    if (index == GWL_STYLE) {
        // Visibility and enabling change only through ShowWindow and EnableWindow.
        DWORD keep = w->style & (WS_VISIBLE | WS_DISABLED | WS_CHILD);
        w->style = (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD)) | keep;
    } else if (index >= 0 && static_cast<size_t>(index) + 4 <= w->extra.size()) {
        std::memcpy(&w->extra[static_cast<size_t>(index)], &value, 4);
    }
    return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return 0;
    }
    switch (index) {
    case GWW_HINSTANCE:
        return w->inst.value;
    case GWW_HWNDPARENT:
        return (w->isChild() ? w->parent : w->owner).value;
    case GWW_ID:
        return w->id;
    default:
        if (index >= 0 && static_cast<size_t>(index) + 2 <= w->extra.size()) {
            WORD v;
            std::memcpy(&v, &w->extra[static_cast<size_t>(index)], 2);
            return v;
        }
        return 0;
    }
}

intptr_t GetWindowData(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    return w ? w->data : 0;
}

void SetWindowData(HWND hwnd, intptr_t value) {
    if (Window* w = FindWindowObject(hwnd)) {
        w->data = value;
    }
}

namespace vx {
namespace {

// The desktop's attention state of a top-level window: FlashWindow's, or a demand for the
// user.
void SyncAttention(Window* w) {
    if (registry().hasBackend() && w->top->native) {
        registry().backend().flashWindow(w->top->native, w->top->flashing || w->top->demandsUser);
    }
}

} // namespace

void DemandUser(HWND topLevel) {
    Window* w = TopLevelOf(topLevel);
    if (w && w->top && !w->top->demandsUser) {
        w->top->demandsUser = true;
        SyncAttention(w);
    }
}

void EndUserDemands() {
    for (HWND hwnd : std::vector<HWND>(user().stacking)) {
        Window* w = FindWindowObject(hwnd);
        if (w && w->top && w->top->demandsUser) {
            w->top->demandsUser = false;
            SyncAttention(w);
        }
    }
}

} // namespace vx

BOOL FlashWindow(HWND hwnd, BOOL invert) {
    Window* w = TopLevelOf(hwnd);
    if (!w || !w->top) {
        return FALSE;
    }
    // Each TRUE inverts the caption once more; FALSE gives it its normal look.
    bool was = w->top->flashing;
    w->top->flashing = invert ? !was : false;
    SyncAttention(w);
    bool active = GetActiveWindow() == w->self;
    return active != was ? TRUE : FALSE; // whether the caption looked active before
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return nullptr;
    }
    if (cmd == GW_CHILD) {
        return w->children.empty() ? HWND() : w->children.front();
    }
    if (cmd == GW_OWNER) {
        return w->isChild() ? HWND() : w->owner;
    }
    const std::vector<HWND>* siblings = &user().topLevels;
    if (w->isChild()) {
        Window* parent = FindWindowObject(w->parent);
        if (!parent) {
            return nullptr;
        }
        siblings = &parent->children;
    }
    auto pos = std::find(siblings->begin(), siblings->end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST:
        return siblings->front();
    case GW_HWNDLAST:
        return siblings->back();
    case GW_HWNDNEXT:
        return pos + 1 < siblings->end() ? *(pos + 1) : HWND();
    case GW_HWNDPREV:
        return pos > siblings->begin() ? *(pos - 1) : HWND();
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    while (w && w->isChild()) {
        if (w->parent == parent) {
            return TRUE;
        }
        w = FindWindowObject(w->parent);
    }
    return FALSE;
}

WNDPROC_T SubclassWindowProc(HWND hwnd, WNDPROC_T proc) {
    Window* w = FindWindowObject(hwnd);
    if (!w || !proc) {
        return nullptr;
    }
    WNDPROC_T old = w->proc;
    w->proc = proc;
    return old;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    return w && !w->isChild() ? w->menu : HMENU();
}

void DrawMenuBar(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    if (!w || w->isChild()) {
        return;
    }
    // The bar's height may change with its items; keep the client area where it is.
    SyncNativeGeometry(w);
    InvalidateNonClient(hwnd);
}
