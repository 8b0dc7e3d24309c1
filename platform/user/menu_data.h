// Menus as data: the items of a menu handle, for the menu bar's painter and mouse and
// keyboard handling. The API functions (LoadMenu, InsertMenu, ...) change them.
#pragma once

#include "windows.h"

#include <string>
#include <vector>

namespace vx::menu {

struct Item {
    std::string text; // empty for a separator
    UINT id = 0;      // the command; 0 for a separator and a popup
    UINT flags = 0;   // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, MF_MENUBREAK
    HMENU popup;      // the submenu of an MF_POPUP item
};

// The items of a menu, in order; null when `menu` is no menu.
const std::vector<Item>* Items(HMENU menu);

// Counts every change of a menu's items (a bar repaints when it moved on); 0 for no menu.
unsigned Revision(HMENU menu);

} // namespace vx::menu
