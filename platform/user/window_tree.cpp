// The window tree and the stacking order: parents, owners, children and siblings, and
// the order of the top-level windows.
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>

namespace vx {

namespace {

// Moves a window and then, above it, the windows it owns to the top of the stacking.
void StackOnTop(std::vector<HWND>& stacking, HWND hwnd, int depth) {
    // Erasing first keeps each handle in the list once. The back is the top: with [A, B, C] and B
    // owned by A, raising A gives [B, C, A], then the recursion moves B and gives [C, A, B].
    std::erase(stacking, hwnd);
    stacking.push_back(hwnd);
    if (depth > 16) {
        return; // ownership never runs this deep; a cycle would
    }
    // The loop walks a copy because each recursive call erases from and appends to `stacking`,
    // which would invalidate its iterators.
    for (HWND other : std::vector<HWND>(stacking)) {
        Window* o = FindWindowObject(other);
        if (o && o->owner == hwnd && other != hwnd) {
            StackOnTop(stacking, other, depth + 1);
        }
    }
}

} // namespace

// Returns a copy, so later changes to the shared list don't disturb a caller that is walking it.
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

void RaiseTopLevel(HWND hwnd) {
    auto& stacking = user().stacking;
    // StackOnTop appends whatever it is given, so without this check a handle not in the stacking
    // would be added to it.
    if (std::find(stacking.begin(), stacking.end(), hwnd) == stacking.end()) {
        return;
    }
    StackOnTop(stacking, hwnd, 0);
    // Always-on-top windows stay above the others.
    std::stable_partition(stacking.begin(), stacking.end(), [](HWND h) {
        Window* w = FindWindowObject(h);
        // Windows for which this is true move to the front, the bottom of the stacking; the stable
        // partition keeps the order within both groups.
        return !(w && w->top && w->top->topmost);
    });
}

} // namespace vx

using namespace vx;

HWND GetParent(HWND hwnd) {
    Window* w = FindWindowObject(hwnd);
    if (!w) {
        return nullptr;
    }
    return w->isChild() ? w->parent : w->owner;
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
        // Only the low 16 bits of `id` count: 65637 finds the child with id 101. Deeper
        // descendants are not searched.
        if (c && c->id == static_cast<WORD>(id)) {
            return child;
        }
    }
    return nullptr;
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
    // A child's siblings are its parent's children; other windows use `topLevels`, which
    // RaiseTopLevel does not reorder.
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
    // Climbs parent links until a non-child window, so ownership doesn't count and a window is not
    // its own child.
    while (w && w->isChild()) {
        if (w->parent == parent) {
            return TRUE;
        }
        w = FindWindowObject(w->parent);
    }
    return FALSE;
}
