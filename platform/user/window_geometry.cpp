// Window geometry: frame insets, the client area on the screen and in the native surface,
// moving and sizing, coordinate mapping and the window under a point.
#include "user/menu_data.h"
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>

namespace vx {

namespace {

// Works out where a window's frame, menu bar and client area lie, on the screen and in the native
// surface, and moves, sizes and restacks windows. InsetsOf is the base that the rectangle and
// origin functions build on. A child's rectangle is relative to its parent's client area, so
// conversions climb the parents up to the top-level window. SetWindowPos and TopLevelResizedTo
// change the rectangle through MoveWindow, which also updates the native window, repainting and
// messages; TopLevelMovedTo only records a move the desktop has already made.
int FrameThickness(const Window* w) {
    if (w->style & WS_THICKFRAME) {
        return GetSystemMetrics(SM_CXFRAME);
    }
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a plain captioned window fails the
    // second test and gets the thin border. DS_MODALFRAME gives the dialog frame even with a
    // caption.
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

// Both bits of WS_CAPTION must be set; testing for nonzero would take a window with only a border
// for a captioned one.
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
    // Style and DPI are the cache key. When either changes, the menu height is dropped too,
    // because it was measured under the old values.
    if (frame.dpi != dpi || frame.style != w->style) {
        Insets in;
        int f = FrameThickness(w);
        in.left = in.right = in.bottom = f;
        in.top = f;
        if (!w->isChild() && HasCaption(w)) {
            // With a frame of 4, a caption metric of 20 and a border of 1, the caption is 19 and
            // the top inset 23.
            in.caption = GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
            in.top += in.caption;
        }
        frame.style = w->style;
        frame.dpi = dpi;
        frame.insets = in;
        frame.menuHeight = -1;
    }
    // The menu is added to this copy, so the cached insets stay free of it and repeated calls do
    // not add it twice.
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
bool DesktopFramed(const Window* w) {
    return !w->isChild() && HasCaption(w);
}

POINT SurfaceOriginOf(const Window* w) {
    POINT origin{0, 0};
    const Window* cur = w;
    while (cur) {
        Insets in = InsetsOf(cur);
        // Each child adds its place in the parent and its own insets. At a desktop-framed top
        // level only the menu bar counts, as frame and caption lie outside the surface: a
        // borderless child at (10, 20) under a menu bar of 18 starts at (10, 38).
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
RECT NativeContentRect(const Window* w) {
    RECT r = w->rect;
    if (DesktopFramed(w)) {
        Insets in = InsetsOf(w);
        r.left += in.left;
        r.right -= in.right;
        // Taking the menu height back out of the top inset leaves the menu bar inside the content.
        r.top += in.top - in.menu;
        r.bottom -= in.bottom;
    }
    // The content is kept at least one pixel wide and high, even for a window of zero size or one
    // smaller than its frame.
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
    // A report of the place the window already has ends here, without repainting or WM_MOVE.
    if (dx == 0 && dy == 0) {
        return;
    }
    // The old rectangle is what the windows below must repaint, so it is saved before the shift.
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
    // The change in content size is added to the outer size, so the frame need not be known here:
    // a surface 300 wide reported as 340 takes an outer width of 308 to 348. A report of the
    // current size stops here, so it cannot start another round of sizing.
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
    // A window smaller than its insets gets an empty client area, not an inverted one.
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    const Window* cur = w;
    int dx = 0, dy = 0;
    while (cur) {
        // The rectangle so far is relative to the window's own corner. Each step adds a window's
        // corner, then its parent's insets, because that corner is measured from the parent's
        // client area.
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

bool ContentPointOf(HWND hwnd, POINT client, uint32_t* native, POINT* content) {
    Window* w = FindWindowObject(hwnd);
    Window* top = TopLevelOf(hwnd);
    // On failure neither output is written.
    if (!w || !top || !top->top) {
        return false;
    }
    POINT origin = SurfaceOriginOf(w);
    *native = top->top->native;
    content->x = origin.x + client.x;
    content->y = origin.y + client.y;
    return true;
}

void SyncNativeGeometry(Window* w) {
    if (!w->top) {
        return;
    }
    RECT content = NativeContentRect(w);
    int width = content.right - content.left;
    int height = content.bottom - content.top;
    // The surface is resized even when there is no native window; the backend hears of a size only
    // when it differs.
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

} // namespace vx

using namespace vx;

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return FALSE;
    }
    // The parent is invalidated while the rectangle still holds the old place; after the change
    // that area would be lost.
    if (repaint && IsReallyVisible(w)) {
        InvalidateAreaInParent(w);
    }
    RECT before = w->rect;
    // Negative sizes become zero, so the right and bottom edges never come before the left and
    // top.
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
    // Messages go out last, when rectangle and surface agree, since handlers may query the
    // geometry. The window pointer is not used after them.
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
        // The backend is told only of a real change, but the window is raised either way.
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
            // The window leaves the list first, so the position is found in the list it will join.
            // The list runs topmost first, so one past `after` is just beneath it: moving A after
            // B in A, B, C gives B, A, C. A null `after` puts it on top.
            std::erase(kids, hwnd);
            auto pos = std::find(kids.begin(), kids.end(), after);
            kids.insert(after && pos != kids.end() ? pos + 1 : kids.begin(), hwnd);
            InvalidateWhole(w);
        }
    }
    // The half that is flagged as unchanged is filled from the current rectangle. With both flags
    // set MoveWindow is not called at all.
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        int nx = (flags & SWP_NOMOVE) ? w->rect.left : x;
        int ny = (flags & SWP_NOMOVE) ? w->rect.top : y;
        int nw = (flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : cx;
        int nh = (flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : cy;
        MoveWindow(hwnd, nx, ny, nw, nh, TRUE);
    }
    // Showing comes after placing, so the window appears at its new position and size.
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
        // A child's rectangle is in its parent's client coordinates, so the parent's client origin
        // brings it to the screen.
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

HWND WindowFromPoint(POINT pt) {
    auto& u = user();
    // The list is searched from its end, so of overlapping windows the later entry wins.
    for (auto it = u.topLevels.rbegin(); it != u.topLevels.rend(); ++it) {
        Window* w = FindWindowObject(*it);
        if (!w || !w->visibleFlag() || w->minimized || !PtInRect(&w->rect, pt)) {
            continue;
        }
        HWND found = *it;
        for (;;) {
            Window* cur = FindWindowObject(found);
            // Each level starts again from the screen point, because the children's rectangles are
            // relative to the window now being searched.
            POINT local = pt;
            ScreenToClient(found, &local);
            HWND next;
            for (HWND child : cur->children) {
                Window* c = FindWindowObject(child);
                // Hidden and disabled children are passed over, so the point falls to a sibling
                // beneath or to the parent. A child that holds the point is then asked, and the
                // answer -1 (HTTRANSPARENT) lets the point through as well.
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
