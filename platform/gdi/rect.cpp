// Rectangle helpers. A rectangle covers [left, right) x [top, bottom).
#include "windows.h"

#include <algorithm>

// Stores the edges as given without ordering them, so a right edge left of the left one is kept
// and IsRectEmpty then reports the rectangle as empty.
BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r) {
        return FALSE;
    }
    *r = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* r) {
    return SetRect(r, 0, 0, 0, 0);
}

// A null pointer counts as empty, and so does an inverted rectangle: left 5 with right 5 or right
// 3 both give TRUE.
BOOL IsRectEmpty(const RECT* r) {
    return !r || r->right <= r->left || r->bottom <= r->top;
}

BOOL PtInRect(const RECT* r, POINT pt) {
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r) {
        return FALSE;
    }
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

// Moves each edge outwards, so the width grows by 2 * dx. Negative values shrink the rectangle and
// can invert it, which makes it empty.
BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r) {
        return FALSE;
    }
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) {
        return FALSE;
    }
    // Built in a local first, so out may be the same rectangle as a or b. {0, 0, 10, 10} and {5,
    // 5, 20, 20} give {5, 5, 10, 10}.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *out = {};
        return FALSE;
    }
    *out = r;
    return TRUE;
}

// Empty rectangles add nothing to a union.
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) {
        return FALSE;
    }
    bool emptyA = IsRectEmpty(a);
    bool emptyB = IsRectEmpty(b);
    if (emptyA && emptyB) {
        *out = {};
        return FALSE;
    }
    // With one side empty the other is copied unchanged; min and max would stretch the result
    // towards the empty one's coordinates.
    if (emptyA || emptyB) {
        *out = emptyA ? *b : *a;
        return TRUE;
    }
    *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}
