// Menus as objects of the handle table: loading them from the compiled resources, and the
// functions that read and change their items.
#include "user/menu_data.h"

#include "core/registry.h"
#include "core/text_buffer.h"
#include "vx_resources.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace vx::menu {

namespace {

// Every menu, bar or submenu alike, is a MenuObject behind a handle, and an MF_POPUP item refers
// to its submenu by handle. The API functions resolve the handle with Find, or the item with
// Locate, which may end in a submenu of the menu asked about. Functions that change items call
// Touch afterwards, so that a reader comparing revisions notices. Deleting or replacing a popup
// item also destroys the submenu tree under it.
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                            MF_MENUBREAK | 0x0020 /* menu bar break */ | 0x4000 /* help */;
constexpr UINT kNotFound = 0xFFFF;
constexpr int kMaxDepth = 16; // submenus nest no deeper (and a cycle ends here)

struct MenuObject : Object {
    std::vector<Item> items;
    // Starts at 1, because Revision answers 0 for no menu.
    unsigned revision = 1;
};

MenuObject* Find(HMENU menu) {
    return handles().get<MenuObject>(menu.value, Kind::Menu);
}

HMENU NewMenu() {
    return HMENU(handles().add(Kind::Menu, std::make_unique<MenuObject>()));
}

// Where an item is: the menu object that holds it, and its index there.
struct Place {
    // Null means that no item was found; callers test this before they use the index.
    MenuObject* owner = nullptr;
    size_t index = 0;
    // Needs an owner and an index below the item count. InsertMenu makes a Place one past the end,
    // for which this must not be called.
    Item& item() const { return owner->items[index]; }
};

// Searches depth first in item order, so the first match wins. A popup item is searched through
// but never matches itself, and separators are passed over.
Place FindByCommand(MenuObject* m, UINT id, int depth) {
    if (!m || depth > kMaxDepth) {
        return {};
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& item = m->items[i];
        if (item.flags & MF_POPUP) {
            if (Place inner = FindByCommand(Find(item.popup), id, depth + 1); inner.owner) {
                return inner;
            }
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return {m, i};
        }
    }
    return {};
}

// A position counts only within `menu` itself, while a command is looked for in its submenus too,
// so the owner found may be another menu than the one given.
Place Locate(HMENU menu, UINT item, UINT flags) {
    MenuObject* m = Find(menu);
    if (!m) {
        return {};
    }
    if (flags & MF_BYPOSITION) {
        return item < m->items.size() ? Place{m, item} : Place{};
    }
    return FindByCommand(m, item, 0);
}

// Raises the revision of the menu that holds the item and of the one the caller named, so that
// someone watching only the top menu sees a change inside a submenu. Menus between the two are not
// raised.
void Touch(HMENU menu, MenuObject* changed) {
    ++changed->revision;
    if (MenuObject* top = Find(menu); top && top != changed) {
        ++top->revision;
    }
}

void DestroyTree(HMENU menu, int depth) {
    MenuObject* m = Find(menu);
    if (!m || depth > kMaxDepth) {
        return;
    }
    // The items are moved out first because remove ends the object. With the handle gone before
    // the recursion, a submenu that leads back here finds nothing more to destroy.
    std::vector<Item> items = std::move(m->items);
    handles().remove(menu.value, Kind::Menu);
    for (const Item& item : items) {
        if (item.flags & MF_POPUP) {
            DestroyTree(item.popup, depth + 1);
        }
    }
}

// Whether `inner` is `outer` or one of its submenus (a popup must not contain itself).
bool Contains(HMENU outer, HMENU inner, int depth) {
    if (outer == inner) {
        return true;
    }
    MenuObject* m = Find(outer);
    if (!m || depth > kMaxDepth) {
        return false;
    }
    return std::any_of(m->items.begin(), m->items.end(), [&](const Item& item) {
        return (item.flags & MF_POPUP) && Contains(item.popup, inner, depth + 1);
    });
}

// The item that InsertMenu, AppendMenu and ModifyMenu describe; false when it is invalid.
bool MakeItem(HMENU menu, UINT flags, UINT id, LPCSTR text, Item* out) {
    Item item;
    // Drops bits that only steer the call, such as MF_BYPOSITION, so they are not stored with the
    // item.
    item.flags = flags & kKeptFlags;
    if (flags & MF_SEPARATOR) {
        // A separator keeps nothing but its break bits: no text, command or greyed state.
        item.flags = MF_SEPARATOR | (item.flags & (MF_MENUBREAK | 0x0020));
        *out = item;
        return true;
    }
    if (flags & MF_POPUP) {
        // For a popup the id argument carries the submenu's handle. A refusal leaves *out
        // untouched.
        HMENU popup(id);
        if (!Find(popup) || Contains(popup, menu, 0)) {
            return false;
        }
        item.popup = popup;
    } else {
        item.id = id;
    }
    item.text = text ? text : "";
    *out = std::move(item);
    return true;
}

// Uses m again after nested NewMenu calls, so it relies on a MenuObject staying in place while the
// handle table grows.
void Build(MenuObject* m, const res::MenuItem* items, int count, int depth) {
    for (int i = 0; i < count; ++i) {
        const res::MenuItem& r = items[i];
        Item item;
        item.flags = r.flags & kKeptFlags;
        if (!r.text) {
            item.flags = MF_SEPARATOR;
        } else {
            item.text = r.text;
        }
        if ((r.flags & MF_POPUP) && depth < kMaxDepth) {
            item.popup = NewMenu();
            Build(Find(item.popup), r.popupItems, r.popupCount, depth + 1);
        } else {
            // At the depth limit a popup is turned into a plain item with the resource's id, so
            // MF_POPUP is not left without a submenu.
            item.flags &= ~MF_POPUP;
            item.id = r.id;
        }
        m->items.push_back(std::move(item));
    }
}

} // namespace

// The pointer leads into the live object: it is good only until the menu is destroyed, and
// references to single items only until items are added or removed.
const std::vector<Item>* Items(HMENU menu) {
    MenuObject* m = Find(menu);
    return m ? &m->items : nullptr;
}

unsigned Revision(HMENU menu) {
    MenuObject* m = Find(menu);
    return m ? m->revision : 0;
}

} // namespace vx::menu

using namespace vx::menu;

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    const vx::res::Menu* menu = vx::res::FindMenu(name);
    if (!menu) {
        return HMENU();
    }
    // Each call builds a fresh tree of menus, so changes to one loaded menu do not show in
    // another.
    HMENU handle = NewMenu();
    if (MenuObject* m = Find(handle)) {
        Build(m, menu->items, menu->count, 0);
    }
    return handle;
}

HMENU CreateMenu() {
    return NewMenu();
}

BOOL DestroyMenu(HMENU menu) {
    if (!Find(menu)) {
        return FALSE;
    }
    DestroyTree(menu, 0);
    return TRUE;
}

// -1 tells a bad handle from an empty menu, which gives 0.
int GetMenuItemCount(HMENU menu) {
    MenuObject* m = Find(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    MenuObject* m = Find(menu);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) {
        return kNotFound;
    }
    const Item& item = m->items[static_cast<size_t>(pos)];
    return (item.flags & MF_POPUP) ? kNotFound : item.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Place p = Locate(menu, item, flags);
    if (!p.owner) {
        return kNotFound;
    }
    const Item& it = p.item();
    if (it.flags & MF_POPUP) {
        // A popup: its item count in the high byte, the flags in the low byte.
        int count = std::min(GetMenuItemCount(it.popup), 0xFF);
        // Three items and flags 0x11 give 0x0311. The count stops at 255 to fit its byte, and the
        // -1 of a dead submenu counts as 0.
        return static_cast<UINT>((std::max(count, 0) << 8) | (it.flags & 0xFF));
    }
    return static_cast<UINT>(it.flags);
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    Place p = Locate(menu, item, flags);
    if (!p.owner) {
        if (buffer && size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    const std::string& text = p.item().text;
    // Without a usable buffer the answer is the full length of the text, so a caller can ask for
    // the size first.
    if (!buffer || size <= 0) {
        return static_cast<int>(text.size());
    }
    return vx::CopyToBuffer(text, buffer, size);
}

BOOL InsertMenu(HMENU menu, UINT pos, UINT flags, UINT id, LPCSTR text) {
    MenuObject* m = Find(menu);
    Item item;
    if (!m || !MakeItem(menu, flags, id, text, &item)) {
        return FALSE;
    }
    // By position the new item goes into `menu` itself; by command it goes before the item found,
    // in whichever submenu holds that one.
    Place p;
    if (flags & MF_BYPOSITION) {
        p = Place{m, std::min<size_t>(pos, m->items.size())}; // beyond the end appends
    } else if (!(p = FindByCommand(m, pos, 0)).owner) {
        return FALSE;
    }
    p.owner->items.insert(p.owner->items.begin() + static_cast<long>(p.index), std::move(item));
    Touch(menu, p.owner);
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
    // InsertMenu clamps the position to the item count: in a menu of three items the new one gets
    // index 3.
    return InsertMenu(menu, 0xFFFF, (flags & ~MF_BYCOMMAND) | MF_BYPOSITION, id, text);
}

BOOL DeleteMenu(HMENU menu, UINT pos, UINT flags) {
    Place p = Locate(menu, pos, flags);
    if (!p.owner) {
        return FALSE;
    }
    // Taken out before the erase, since the submenu's handle is still needed afterwards.
    Item removed = std::move(p.item());
    p.owner->items.erase(p.owner->items.begin() + static_cast<long>(p.index));
    Touch(menu, p.owner);
    if (removed.flags & MF_POPUP) {
        DestroyTree(removed.popup, 0);
    }
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT pos, UINT flags, UINT id, LPCSTR text) {
    Place p = Locate(menu, pos, flags);
    Item item;
    if (!p.owner || !MakeItem(menu, flags, id, text, &item)) {
        return FALSE;
    }
    // Remembered before the item is overwritten. If the new item names the same submenu, that one
    // is kept alive.
    HMENU oldPopup = (p.item().flags & MF_POPUP) ? p.item().popup : HMENU();
    p.item() = std::move(item);
    Touch(menu, p.owner);
    if (oldPopup && oldPopup != p.item().popup) {
        DestroyTree(oldPopup, 0); // the replaced submenu goes with its item
    }
    return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    Place p = Locate(menu, item, flags);
    if (!p.owner) {
        // -1 means no such item; 0 means that the item was enabled before.
        return -1;
    }
    UINT& current = p.item().flags;
    UINT previous = current & (MF_GRAYED | MF_DISABLED);
    current = (current & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    // Setting the state an item already has leaves the revision alone, so repeated calls cause no
    // repaint.
    if (previous != (current & (MF_GRAYED | MF_DISABLED))) {
        Touch(menu, p.owner);
    }
    return static_cast<BOOL>(previous);
}

HMENU CreatePopupMenu() {
    return NewMenu();
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    Place p = Locate(menu, item, flags);
    if (!p.owner) {
        // Differs from both possible earlier states, 0 and MF_CHECKED.
        return static_cast<DWORD>(-1);
    }
    UINT& current = p.item().flags;
    DWORD previous = current & MF_CHECKED;
    current = (current & ~MF_CHECKED) | (flags & MF_CHECKED);
    if (previous != (current & MF_CHECKED)) {
        Touch(menu, p.owner);
    }
    return previous;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    MenuObject* m = Find(menu);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) {
        return HMENU();
    }
    const Item& item = m->items[static_cast<size_t>(pos)];
    return (item.flags & MF_POPUP) ? item.popup : HMENU();
}
