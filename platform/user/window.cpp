// Windows: creation and destruction, visibility, enabling, text, styles and window data.
// The classes, the geometry and the tree with its stacking order have files of their own.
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

Window* FindWindowObject(HWND hwnd) {
    // The lookup asks for the window kind, and callers must be ready for null. Code that sends a
    // message looks its window up again afterwards, since the handler may have destroyed it.
    return handles().get<Window>(hwnd.value, Kind::Window);
}

Window* TopLevelOf(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    // A top-level window gives itself. The result is null when the handle, or a parent on the way
    // up, no longer names a window.
    while (w && w->isChild()) {
        w = FindWindowObject(w->parent);
    }
    return w;
}

bool IsReallyVisible(const Window* w) {
    // A child counts as visible only if every ancestor up to the top-level window has its flag set
    // too; a broken parent chain gives false.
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

HINSTANCE ProgramInstanceHandle() {
    return user().instance;
}

namespace {

gdi::Region ClientRegionOf(const Window* w) {
    RECT rc;
    GetClientRect(w->self, &rc);
    return gdi::Region(rc);
}

} // namespace

void InvalidateWhole(Window* w) {
    // Set here rather than left to InvalidateClient, which returns early when the client area is
    // empty and does not mark the window's own border.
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
    // The child's rect is already in the parent's client coordinates. When hiding, ShowWindow
    // clears WS_VISIBLE first, so the parent's invalidation skips the child itself.
    InvalidateClient(parent, gdi::Region(w->rect), true);
}

void SendSizeAndMove(Window* w) {
    RECT rc;
    GetClientRect(w->self, &rc);
    HWND h = w->self;
    SendMessage(h, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
    // The WM_SIZE handler may destroy the window, so only the handle is carried over and the
    // object is looked up again.
    if (Window* again = FindWindowObject(h)) {
        RECT screen = ClientScreenRect(again);
        POINT pos{screen.left, screen.top};
        // WM_MOVE carries the client area's corner: in the parent's client coordinates for a
        // child, in screen coordinates for a top-level window.
        if (again->isChild()) {
            ScreenToClient(again->parent, &pos);
        }
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(pos.x, pos.y));
    }
}

namespace {

// The icon the desktop shows for a top-level window: its class's, else that of its owner,
// else that of any top-level window of the program (a box is the program's too).
HICON ProgramIconFor(const Window* w) {
    // The chain ends where there is no owner; the check in the loop stops a window that is its own
    // owner from going round forever.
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
    // The surface is made even without a backend, so painting has something to draw on when there
    // is no desktop window.
    w->top->surface =
        std::make_unique<gdi::Surface>(content.right - content.left, content.bottom - content.top);
    if (!registry().hasBackend()) {
        return;
    }
    WindowRequest request;
    request.title = w->text;
    request.x = w->rect.left;
    request.y = w->rect.top;
    // The frame offsets are the distance from the window's outer corner to its content: rect.left
    // 40 and content.left 44 give 4.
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
    // Ties the new window to its owner's desktop window. An owner without a top-level record
    // leaves the field untouched.
    if (Window* owner = TopLevelOf(w->owner); owner && owner->top) {
        request.transientFor = owner->top->native;
    }
    w->top->native = registry().backend().createWindow(request);
    HICON icon = ProgramIconFor(w);
    int iw = 0, ih = 0;
    // Without pixels for the icon the desktop window is left as it was created.
    if (const uint32_t* px = gdi::IconPixels(icon, &iw, &ih)) {
        registry().backend().setIcon(w->top->native, iw, ih, px);
    }
}

} // namespace

} // namespace vx

using namespace vx;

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
    // Classes are found by name only; an integer in place of the name pointer must be caught
    // before it is read as a string.
    if (!className || IS_INTRESOURCE(className)) {
        return nullptr;
    }
    // The map's keys are lower case, so folding the name makes the lookup independent of case.
    auto it = u.classes.find(LowerCase(className));
    if (it == u.classes.end()) {
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    Window* parentWindow = FindWindowObject(parent);
    if (child && !parentWindow) {
        return nullptr;
    }
    // A top-level window may be created without a parent, but a handle that was given and names no
    // window is an error.
    if (!child && parent && !parentWindow) {
        return nullptr;
    }
    auto object = std::make_unique<Window>();
    Window* w = object.get();
    w->cls = it->second;
    // The procedure is copied into the window, so SubclassWindowProc changes this one window and
    // not its class.
    w->proc = w->cls->proc;
    // WS_VISIBLE is held back until the end. ShowWindow then sees a change from hidden to shown
    // and does its full work: the message, the desktop window and the first invalidation.
    w->style = style & ~WS_VISIBLE;
    w->inst = inst;
    w->extra.assign(static_cast<size_t>(w->cls->wndExtra), 0);
    if (x == CW_USEDEFAULT) {
        // Default positions step down diagonally and start over after eight: with no top-level
        // windows x is 40, with three it is 100, with seven 180, and with eight 40 again. The
        // given y is replaced as well.
        x = 40 + 20 * static_cast<int>(u.topLevels.size() % 8);
        y = x;
    }
    // A default width replaces the height too, whatever height was passed.
    if (width == CW_USEDEFAULT) {
        width = 400;
        height = 300;
    }
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    if (child) {
        w->parent = parent;
        // For a child the menu argument carries the control's id, of which the low 16 bits are
        // kept.
        w->id = static_cast<WORD>(menuOrId.value);
    } else {
        // The owner of a top-level window is the top-level window of the one given.
        if (Window* ownerTop = TopLevelOf(parent)) {
            w->owner = ownerTop->self;
        }
        if (menuOrId) {
            w->menu = menuOrId;
        } else if (w->cls->hasMenuName) {
            // A class menu name starting with '#' stands for a resource number: "#12" loads menu
            // 12. Other names are passed on as they are.
            w->menu = LoadMenu(inst ? inst : w->cls->inst,
                               w->cls->menuName[0] == '#'
                                   ? MAKEINTRESOURCE(std::stoi(w->cls->menuName.substr(1)))
                                   : w->cls->menuName.c_str());
        }
    }
    // The handle table takes ownership here; w stays usable because the object itself does not
    // move. Nothing else refers to the window yet, so a failure needs no undoing.
    uint16_t handle = handles().add(Kind::Window, std::move(object));
    if (!handle) {
        return nullptr;
    }
    HWND hwnd(handle);
    w->self = hwnd;
    w->cls->windowCount++;
    if (child) {
        // The end of the list is the bottom of the z-order, so a new child lies below the siblings
        // already there. In the stacking list of top-level windows the end is the top.
        parentWindow->children.push_back(hwnd);
    } else {
        u.topLevels.push_back(hwnd);
        u.stacking.push_back(hwnd);
        CreateNative(w, options);
    }

    // This structure lives on the stack, so a window procedure may use the pointer only while it
    // handles the two messages. It holds the sizes after the defaults were filled in, and the
    // style with WS_VISIBLE still in it.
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
    // A zero from WM_NCCREATE or -1 from WM_CREATE refuses the window; after the first refusal
    // WM_CREATE is not sent at all. By now the window is in the lists, so it has to go through
    // DestroyWindow.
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
    // Any of the messages sent above may have destroyed the window, so the handle is returned only
    // if it still names one.
    return FindWindowObject(hwnd) ? hwnd : HWND();
}

} // namespace vx

BOOL DestroyWindow(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    // The flag makes a second call from one of the handlers below return at once instead of
    // tearing the window down twice.
    if (!w || w->destroying) {
        return FALSE;
    }
    auto& u = user();
    w->destroying = true;
    // Owned top-level windows go first.
    if (!w->isChild()) {
        // Works on a copy, because each nested DestroyWindow erases entries from the list being
        // walked.
        for (HWND other : std::vector<HWND>(u.topLevels)) {
            Window* o = FindWindowObject(other);
            if (o && o->owner == hwnd) {
                DestroyWindow(other);
            }
        }
    }
    // Hidden while it is still complete, so the windows below it, or its parent, are invalidated
    // where it stood.
    if (FindWindowObject(hwnd) && IsWindowVisible(hwnd)) {
        ShowWindow(hwnd, SW_HIDE);
    }
    // WM_DESTROY reaches the window while its children still exist; WM_NCDESTROY follows once they
    // are gone. Either handler may end the window's life, hence the lookup after each.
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
    // Timers and queued messages go before the handle is released, so none is delivered for a
    // window that is gone.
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
        // A menu still attached to the window is destroyed with it.
        if (w->menu) {
            DestroyMenu(w->menu);
        }
    }
    assert(w->cls->windowCount > 0);
    w->cls->windowCount--;
    // The object is parked instead of freed, since window procedures still running further up the
    // stack may hold pointers to it. It is collected once no send is in progress.
    u.graveyard.push_back(handles().release(hwnd.value, Kind::Window));
    assert(u.graveyard.back()); // w was found under this handle
    if (u.sendDepth == 0) {
        CollectGarbage();
    }
    // Activate the owner when an owned window goes away.
    if (!u.active) {
        // Runs from the most recently created top-level window backwards and takes the first that
        // is visible and enabled.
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
    // The state before the call is the return value, and it also decides below whether anything
    // really changed.
    bool wasVisible = w->visibleFlag();
    bool show = cmd != SW_HIDE;
    auto* backend = registry().hasBackend() ? &registry().backend() : nullptr;
    // Sent only on a real change and before the style bit is altered, so the handler still sees
    // the old state.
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
            // The style bit is already cleared at this point, so the parent repaints the area
            // without this child.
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
        // A minimised window covered nothing, so there is nothing to uncover below it.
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
        // Tested before minimized is set, because it asks whether the window covered others until
        // now.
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
        // The search for windows to paint passes over minimised ones and may have cleared this
        // flag while the window still had something to draw.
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
    // Activation above can run window procedures, so the window is looked up again before it is
    // touched.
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
    // Equal means the window already was in the state asked for: a disabled window (true) with
    // enable 0 (true) returns here, and no WM_ENABLE is sent.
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
    // Looks at the window's own flag alone; unlike IsWindowVisible it does not ask the ancestors.
    return w && w->enabledFlag() ? TRUE : FALSE;
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) {
        return 0;
    }
    // Leaves an empty string in the buffer if the window procedure writes nothing.
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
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
        // All four bytes must lie within the extra bytes: with 8 of them index 4 is the last one
        // valid, and 5 gives 0. The bytes are copied because the offset need not be aligned for a
        // LONG.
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
        // The three protected bits come from the current style and the rest from the new value, so
        // passing WS_VISIBLE here neither shows nor hides the window.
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
        // One index serves both kinds: a child gives its parent, a top-level window its owner.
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
    // Callers must have checked that the window has its top-level record.
    if (registry().hasBackend() && w->top->native) {
        registry().backend().flashWindow(w->top->native, w->top->flashing || w->top->demandsUser);
    }
}

} // namespace

void DemandUser(HWND topLevel) {
    Window* w = TopLevelOf(topLevel);
    // Acts only on the first demand; later ones are ignored until EndUserDemands resets the mark.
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
            // The desktop keeps flashing if FlashWindow's own state is still set, since the two
            // are combined.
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

WNDPROC_T SubclassWindowProc(HWND hwnd, WNDPROC_T proc) {
    Window* w = FindWindowObject(hwnd);
    if (!w || !proc) {
        return nullptr;
    }
    WNDPROC_T old = w->proc;
    // The old procedure is returned so that the new one can hand on the messages it does not
    // handle.
    w->proc = proc;
    return old;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    // A child has no menu; the argument given at its creation was stored as its id.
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
