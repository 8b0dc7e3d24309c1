// Painting: update regions, WM_PAINT, BeginPaint clipped to the update region, the
// non-client parts drawn by the layer, and presenting surfaces to the desktop.
#include "gdi/drawn_text.h"
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>

namespace vx {
namespace {

// The part of the top-level surface where a window's client area may draw: its client
// rectangle clipped by every ancestor's client rectangle, less the siblings above it and
// above each ancestor, so that overlapping windows keep their order on every repaint
// (surface coordinates). A see-through sibling (a group box) clips nothing.
gdi::Region VisibleClientInSurface(const Window* w) {
    // Everything here is worked out in the top-level window's surface coordinates: each client
    // rectangle is moved by its own window's origin before it is intersected or subtracted.
    POINT origin = SurfaceOriginOf(w);
    RECT rc;
    GetClientRect(w->self, &rc);
    OffsetRect(&rc, origin.x, origin.y);
    gdi::Region region(rc);
    const Window* cur = w;
    while (cur->isChild()) {
        const Window* parent = FindWindowObject(cur->parent);
        if (!parent) {
            break;
        }
        POINT po = SurfaceOriginOf(parent);
        RECT prc;
        GetClientRect(parent->self, &prc);
        OffsetRect(&prc, po.x, po.y);
        region.intersect(prc);
        // The children list runs from the top of the z-order down, so stopping at the window
        // itself subtracts just the siblings above it. With children A, B, C and B being drawn, A
        // is cut out and C is not.
        for (HWND sibling : parent->children) {
            if (sibling == cur->self) {
                break;
            }
            const Window* s = FindWindowObject(sibling);
            if (s && s->visibleFlag() && !s->seeThrough) {
                // A child's rect is relative to its parent's client area, so it moves by the
                // parent's origin, not by that of the window being drawn.
                RECT sr = s->rect;
                OffsetRect(&sr, po.x, po.y);
                region.subtract(sr);
            }
        }
        cur = parent;
    }
    if (w->style & WS_CLIPCHILDREN) {
        for (HWND child : w->children) {
            const Window* c = FindWindowObject(child);
            if (c && c->visibleFlag()) {
                RECT cr = c->rect;
                OffsetRect(&cr, origin.x, origin.y);
                region.subtract(cr);
            }
        }
    }
    return region;
}

} // namespace

void MarkDirty(Window* w, const gdi::Region& surfaceRegion) {
    Window* top = TopLevelOf(w->self);
    // A window whose parent chain no longer ends in a top-level window has no surface to note the
    // change on, so the call does nothing.
    if (top && top->top) {
        top->top->dirty.unite(surfaceRegion);
        user().presentPending = true;
    }
}

namespace {

// Draws a window's non-client parts: the menu bar of a top-level window, the border of
// a child or of a top-level window without a desktop frame.
void PaintNonClient(Window* w) {
    // The flag is cleared before the early returns below. NextWindowToPaint keeps searching while
    // it is set, so a window with nothing to draw would otherwise be found again without end.
    w->ncDirty = false;
    Window* top = TopLevelOf(w->self);
    if (!top || !top->top) {
        return;
    }
    Insets in = InsetsOf(w);
    int thickness = in.left;
    if (!w->isChild()) {
        if (w->menu) {
            PaintMenuBar(w);
        }
        // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a
        // plain border must not pass for a caption.
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            return;
        }
    }
    if (thickness <= 0) {
        return;
    }
    // The border lies just outside the client area.
    POINT origin = SurfaceOriginOf(w);
    // The menu height is added back to the top and taken off the height, so the border starts
    // below the menu bar and the bottom edge stays the window's own. With origin.y 21, in.top 19,
    // in.menu 18 and a height of 100, outer runs from 20 to 102.
    RECT outer{origin.x - in.left, origin.y - in.top + in.menu, 0, 0};
    outer.right = outer.left + (w->rect.right - w->rect.left);
    outer.bottom = outer.top + (w->rect.bottom - w->rect.top) - in.menu;
    gdi::Region clip(outer);
    if (w->isChild()) {
        if (Window* parent = FindWindowObject(w->parent)) {
            clip.intersect(VisibleClientInSurface(parent));
        }
    }
    HDC hdc = gdi::CreateDisplayDC(top->top->surface.get(), 0, 0, clip, w->self);
    HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
    RECT r = outer;
    // FrameRect draws a line one pixel wide, so a thickness of 2 takes two passes, the second one
    // pixel further in on every side.
    for (int i = 0; i < thickness; ++i) {
        FrameRect(hdc, &r, frame);
        InflateRect(&r, -1, -1);
    }
    gdi::ReleaseDisplayDC(hdc);
    MarkDirty(w, clip);
}

bool NeedsPaint(const Window* w) {
    return !w->update.empty();
}

// Tree order: a window before its children, children from the bottom of the z-order up.
HWND FindInTree(HWND hwnd, HWND filter) {
    const Window* w = FindWindowObject(hwnd);
    // A hidden window ends the search for its whole subtree, so its visible children are not
    // painted either.
    if (!w || !w->visibleFlag()) {
        return nullptr;
    }
    // A window outside the filter is not returned, but its children are still searched, because
    // the filter window may lie further down.
    bool eligible = !filter || hwnd == filter || IsChild(filter, hwnd);
    if (eligible && (w->ncDirty || NeedsPaint(w))) {
        return hwnd;
    }
    for (auto child = w->children.rbegin(); child != w->children.rend(); ++child) {
        if (HWND found = FindInTree(*child, filter)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

namespace {

// The first window, in tree order, whose non-client parts or client area wait to be drawn.
HWND FindWindowToPaint(HWND filter) {
    // The queue asks on every message; most of the time nothing was invalidated since the
    // last look found nothing, and the walk over every window is skipped.
    auto& u = user();
    if (!u.paintPending) {
        return nullptr;
    }
    const auto& tops = u.topLevels;
    for (size_t i = 0; i < tops.size(); ++i) {
        HWND top = tops[i];
        Window* w = FindWindowObject(top);
        // Skipped windows keep their update regions. The pending flag can therefore go false while
        // they still wait, and code that shows or restores a window has to set it again.
        if (!w || !w->visibleFlag() || w->minimized) {
            continue;
        }
        if (HWND found = FindInTree(top, filter)) {
            return found;
        }
    }
    // Only a search without a filter proves that nothing waits; a filtered one may have passed
    // over other windows that still need painting.
    if (!filter) {
        u.paintPending = false;
    }
    return nullptr;
}

} // namespace

HWND NextWindowToPaint(HWND filter) {
    // Each pass either returns or has cleared one window's ncDirty, which moves the search on. The
    // returned window keeps its update region, so it is found again until BeginPaint or
    // ValidateRect empties it.
    while (HWND hwnd = FindWindowToPaint(filter)) {
        Window* w = FindWindowObject(hwnd);
        if (w->ncDirty) {
            PaintNonClient(w);
        }
        if (NeedsPaint(w)) {
            return hwnd;
        }
    }
    return nullptr;
}

void InvalidateClient(Window* w, const gdi::Region& region, bool erase) {
    RECT rc;
    GetClientRect(w->self, &rc);
    // The region is in client coordinates of the window. What lies outside the client area is
    // dropped here, so update never reaches beyond it at the time of the call.
    gdi::Region clipped = region;
    clipped.intersect(rc);
    if (clipped.empty()) {
        return;
    }
    w->update.unite(clipped);
    user().paintPending = true;
    // A request to erase sticks: a later call without it does not cancel it. BeginPaint clears it,
    // as does a validation that leaves nothing to update.
    w->erase = w->erase || erase;
    if (w->style & WS_CLIPCHILDREN) {
        return;
    }
    // Without WS_CLIPCHILDREN the parent's painting covers its children, so they repaint.
    for (HWND child : w->children) {
        Window* c = FindWindowObject(child);
        if (!c || !c->visibleFlag()) {
            continue;
        }
        gdi::Region inChild = clipped;
        inChild.intersect(c->rect);
        if (inChild.empty()) {
            continue;
        }
        c->ncDirty = true;
        user().paintPending = true;
        POINT origin = SurfaceOriginOf(c);
        POINT parentOrigin = SurfaceOriginOf(w);
        // Converts from the parent's client coordinates to the child's. With the parent's origin
        // at (10,30) and the child's at (15,50) the shift is (-5,-20), so the parent's point
        // (5,20) becomes (0,0).
        inChild.offset(parentOrigin.x - origin.x, parentOrigin.y - origin.y);
        InvalidateClient(c, inChild, true);
    }
}

void InvalidateScreenArea(Window* w, const RECT& screen) {
    // Null is accepted, so the recursion below can pass on a child lookup unchecked.
    if (!w || !w->visibleFlag()) {
        return;
    }
    RECT whole, part;
    GetWindowRect(w->self, &whole);
    if (!IntersectRect(&part, &whole, &screen)) {
        return;
    }
    w->ncDirty = true;
    user().paintPending = true;
    RECT client = ClientScreenRect(w);
    if (IntersectRect(&part, &client, &screen)) {
        // From screen to client coordinates: with client.left at 100, a part starting at 120
        // starts at 20 in the client area.
        OffsetRect(&part, -client.left, -client.top);
        InvalidateClient(w, gdi::Region(part), true);
    }
    // The children are visited here as well because InvalidateClient stops at a parent with
    // WS_CLIPCHILDREN.
    for (HWND child : std::vector<HWND>(w->children)) {
        InvalidateScreenArea(FindWindowObject(child), screen);
    }
}

void InvalidateTree(Window* w) {
    if (w) {
        RECT whole;
        GetWindowRect(w->self, &whole);
        InvalidateScreenArea(w, whole);
    }
}

void UncoverBelow(HWND topLevel, const RECT& screen) {
    const auto& stacking = user().stacking;
    // The list runs bottom first, so the windows before this one lie below it. If the handle is
    // not in the list, the search gives the end and all windows in it are visited.
    auto self = std::find(stacking.begin(), stacking.end(), topLevel);
    for (auto it = stacking.begin(); it != self && it != stacking.end(); ++it) {
        Window* below = FindWindowObject(*it);
        if (below && !below->minimized) {
            InvalidateScreenArea(below, screen);
        }
    }
}

void InvalidateNonClient(HWND hwnd) {
    if (Window* w = FindWindowObject(hwnd)) {
        w->ncDirty = true;
        user().paintPending = true;
    }
}

void PaintAll() {
    // A window procedure that handles WM_PAINT without validating leaves its window first in line
    // again; the limit keeps that from looping forever.
    for (int guard = 0; guard < 10000; ++guard) {
        HWND hwnd = NextWindowToPaint(nullptr);
        if (!hwnd) {
            break;
        }
        MSG msg;
        msg.hwnd = hwnd;
        msg.message = WM_PAINT;
        DispatchMessage(&msg);
    }
}

void PresentAll() {
    auto& u = user();
    // Without a backend the flag and the dirty regions stay as they are.
    if (!u.presentPending || !registry().hasBackend()) {
        return;
    }
    u.presentPending = false;
    for (HWND hwnd : user().topLevels) {
        Window* w = FindWindowObject(hwnd);
        if (!w || !w->top || w->top->dirty.empty()) {
            continue;
        }
        if (w->visibleFlag() && w->top->native) {
            // One bounding rectangle is presented, not the separate pieces: dirty squares at two
            // opposite corners send the whole area between them too.
            RECT b = w->top->dirty.bounds();
            registry().backend().present(w->top->native, *w->top->surface, b.left, b.top,
                                         b.right - b.left, b.bottom - b.top);
        }
        // The region is dropped for a hidden window too, without presenting it; ShowWindow
        // invalidates the whole window when it appears again.
        w->top->dirty = gdi::Region();
    }
}

} // namespace vx

using namespace vx;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return FALSE;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    InvalidateClient(w, gdi::Region(rect ? *rect : rc), erase != 0);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return FALSE;
    }
    if (rect) {
        w->update.subtract(*rect);
    } else {
        w->update = gdi::Region();
    }
    // A partial validation leaves the erase request standing for the area that remains.
    if (w->update.empty()) {
        w->erase = false;
    }
    return TRUE;
}

void UpdateWindow(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    if (!w || !IsReallyVisible(w)) {
        return;
    }
    if (w->ncDirty) {
        PaintNonClient(w);
    }
    // WM_PAINT is dispatched at once instead of waiting for the queue to run out of other
    // messages. Children with update regions of their own are not painted here.
    if (!w->update.empty()) {
        MSG msg;
        msg.hwnd = hwnd;
        msg.message = WM_PAINT;
        DispatchMessage(&msg);
    }
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = FindWindowObject(hwnd);
    Window* top = TopLevelOf(hwnd);
    if (!w || !ps || !top || !top->top) {
        return nullptr;
    }
    *ps = PAINTSTRUCT{};
    POINT origin = SurfaceOriginOf(w);
    // The clip must be taken from the update region before that is emptied below, and moved from
    // client to surface coordinates before it meets the visible area.
    gdi::Region clip = w->update;
    clip.offset(origin.x, origin.y);
    clip.intersect(VisibleClientInSurface(w));
    RECT paintRect = w->update.empty() ? RECT{} : w->update.bounds();
    gdi::ForgetDrawnTexts(hwnd, paintRect);
    bool erase = w->erase;
    // Emptied before WM_ERASEBKGND is sent and before the program draws, so whatever is
    // invalidated during either stays for the next WM_PAINT.
    w->update = gdi::Region();
    w->erase = false;
    HDC hdc = gdi::CreateDisplayDC(top->top->surface.get(), origin.x, origin.y, clip, hwnd);
    MarkDirty(w, clip);
    ps->hdc = hdc;
    ps->rcPaint = paintRect;
    ps->fErase = TRUE;
    if (erase && hdc) {
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    }
    return hdc;
}

void EndPaint(HWND, const PAINTSTRUCT* ps) {
    // Just the DC is given back; the update region was already emptied by BeginPaint.
    if (ps && ps->hdc) {
        gdi::ReleaseDisplayDC(ps->hdc);
    }
}

HDC GetDC(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    Window* top = TopLevelOf(hwnd);
    if (!w || !top || !top->top) {
        return nullptr;
    }
    POINT origin = SurfaceOriginOf(w);
    gdi::Region clip = VisibleClientInSurface(w);
    // What the caller will draw is not known, so the whole visible client area counts as changed
    // from the start.
    MarkDirty(w, clip);
    return gdi::CreateDisplayDC(top->top->surface.get(), origin.x, origin.y, clip, hwnd);
}

int ReleaseDC(HWND, HDC hdc) {
    // A DC that belongs to no window is refused with 0 and left alone.
    if (!hdc || !gdi::WindowOfDC(hdc)) {
        return 0;
    }
    gdi::ReleaseDisplayDC(hdc);
    return 1;
}
