// The caret as its owner draws it: the blink only marks the caret's rectangle for
// repainting, and the owner's WM_PAINT inverts the rectangle while the caret is on.
#pragma once

#include "windows.h"

namespace vx {

// Inverts the caret's rectangle in hdc when hwnd owns the caret and it is on now.
void PaintCaret(HWND hwnd, HDC hdc);
// Whether hwnd owns the caret and it is on now (shown and in the visible phase of the
// blink); the rectangle in client coordinates.
bool CaretShownIn(HWND hwnd, RECT* rect);

// The window that owns the caret (null when there is none).
HWND CaretOwner();

} // namespace vx
