// The caret: one for the whole program, owned by one window, blinking every 530 ms.
#include "user/caret.h"

#include "core/registry.h"

namespace vx {
namespace {

constexpr UINT kBlinkMs = 530;
constexpr UINT kBlinkTimer = 0xCA7E;

// One service object holds the caret, so a new one replaces the old. A null owner means there is
// no caret, and the other fields then have no meaning.
struct CaretState : Service {
    HWND owner;
    int width = 0;
    int height = 0;
    POINT pos;
    int hideLevel = 0; // 1 from CreateCaret until ShowCaret; shown at 0
    bool blinkOn = false;

    RECT rect() const { return RECT{pos.x, pos.y, pos.x + width, pos.y + height}; }
    bool shown() const { return owner && hideLevel == 0; }
};

CaretState& caret() {
    return service<CaretState>();
}

// Marks the area without drawing. What appears there depends on the state when the owner paints,
// so callers may change the state after this call. The owner may already be destroyed, hence the
// IsWindow check.
void InvalidateCaret(const CaretState& c) {
    if (c.owner && IsWindow(c.owner)) {
        RECT r = c.rect();
        InvalidateRect(c.owner, &r, FALSE);
    }
}

void CALLBACK Blink(HWND hwnd, UINT, UINT, DWORD) {
    CaretState& c = caret();
    // A tick for a former owner, or one that comes while the caret is hidden, must not flip the
    // phase.
    if (c.owner != hwnd || !c.shown()) {
        return;
    }
    c.blinkOn = !c.blinkOn;
    InvalidateCaret(c);
}

// A move or a show starts the blink anew in its visible phase.
void RestartBlink(CaretState& c) {
    c.blinkOn = true;
    // Setting a timer that already runs under this id replaces it, so the visible phase lasts a
    // full 530 ms from now.
    SetTimer(c.owner, kBlinkTimer, kBlinkMs, Blink);
    InvalidateCaret(c);
}

} // namespace

bool CaretShownIn(HWND hwnd, RECT* rect) {
    const CaretState& c = caret();
    if (!hwnd || c.owner != hwnd || !c.shown() || !c.blinkOn) {
        return false;
    }
    if (rect) {
        *rect = c.rect();
    }
    return true;
}

HWND CaretOwner() {
    return caret().owner;
}

void PaintCaret(HWND hwnd, HDC hdc) {
    RECT r;
    if (CaretShownIn(hwnd, &r)) {
        InvertRect(hdc, &r);
    }
}

} // namespace vx

using vx::caret;

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    // Must come before the fields are overwritten: it stops the old owner's timer and marks the
    // old rectangle, both of which need the old state.
    DestroyCaret();
    auto& c = caret();
    c.owner = hwnd;
    c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    c.pos = POINT{};
    c.hideLevel = 1; // a new caret is hidden until ShowCaret
    c.blinkOn = false;
    return TRUE;
}

BOOL DestroyCaret() {
    auto& c = caret();
    if (!c.owner) {
        return FALSE;
    }
    if (IsWindow(c.owner)) {
        if (c.shown() && c.blinkOn) {
            vx::InvalidateCaret(c);
        }
        KillTimer(c.owner, vx::kBlinkTimer);
    }
    c = vx::CaretState{};
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    auto& c = caret();
    // A null hwnd stands for whichever window owns the caret. Refusing at level 0 keeps the count
    // from going negative, where shown() would fail.
    if (!c.owner || (hwnd && hwnd != c.owner) || c.hideLevel == 0) {
        return FALSE;
    }
    if (--c.hideLevel == 0) {
        vx::RestartBlink(c);
    }
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    auto& c = caret();
    if (!c.owner) {
        return FALSE;
    }
    // Returning early leaves the blink running; a program that sets the same position repeatedly
    // would otherwise hold the caret in its visible phase.
    if (c.pos.x == x && c.pos.y == y) {
        return TRUE;
    }
    // The old rectangle is marked before pos changes, because rect() is computed from pos.
    if (c.shown() && c.blinkOn) {
        vx::InvalidateCaret(c);
    }
    c.pos = POINT{x, y};
    if (c.shown()) {
        vx::RestartBlink(c);
    }
    return TRUE;
}

UINT GetCaretBlinkTime() {
    return vx::kBlinkMs;
}
