// What a combo box and its drop-down list say to each other. The list of a combo box is an
// ordinary list box window that knows its combo box: it sends its notifications there
// instead of to its parent, never takes the focus, and while dropped it holds the mouse
// capture and reports picks and clicks outside.
#pragma once

#include "windows.h"

namespace vx::controls {

// To the list: wParam = (WORD) the combo box that owns it.
constexpr UINT kListSetCombo = WM_USER + 0x300;
// To the list: wParam TRUE starts tracking the mouse (capture held until FALSE).
constexpr UINT kListTrack = WM_USER + 0x301;
// To the list: answers the combo box that owns it, 0 when it is a list of its own.
constexpr UINT kListGetCombo = WM_USER + 0x302;
// To the list: the height of one item.
constexpr UINT kListItemHeight = LB_GETITEMHEIGHT;

// Notification codes (WM_COMMAND, HIWORD(lParam)) of the list to its combo box, besides
// LBN_SELCHANGE and LBN_DBLCLK.
constexpr WORD kListPicked = 0x7F01;    // the user released the mouse on an item
constexpr WORD kListCanceled = 0x7F02;  // the user clicked outside the list
constexpr WORD kListMouseUp = 0x7F03;   // the mouse button went up outside the list
constexpr WORD kListDestroyed = 0x7F04; // the list is being destroyed

} // namespace vx::controls
