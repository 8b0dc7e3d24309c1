// Compiled resources: the tables that the resource compiler emits from a resource script,
// and through which LoadMenu, LoadAccelerators, LoadString, LoadIcon, DialogBox and
// CreateDialog find their resources by name or number.
#pragma once

#include <cstdint>

namespace vx::res {

// A resource name: a text (compared case-insensitively) or, when name is null, a number.
struct ResId {
    const char* name = nullptr;
    int number = 0;
};

struct MenuItem {
    const char* text = nullptr; // null for a separator
    uint16_t id = 0;
    uint16_t flags = 0;                 // MF_GRAYED, MF_POPUP, ...
    const MenuItem* popupItems = nullptr; // items of a MF_POPUP item
    int popupCount = 0;
};
struct Menu {
    ResId id;
    const MenuItem* items = nullptr;
    int count = 0;
};

struct Accel {
    uint8_t flags = 0; // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    uint16_t key = 0;  // a virtual key with FVIRTKEY, else a character code
    uint16_t command = 0;
};
struct AccelTable {
    ResId id;
    const Accel* entries = nullptr;
    int count = 0;
};

struct String {
    uint16_t id = 0;
    const char* text = nullptr;
};

// A decoded icon: width x height pixels, 0xAARRGGBB, rows from the top.
struct Icon {
    ResId id;
    int width = 0;
    int height = 0;
    const uint32_t* pixels = nullptr;
};

// One control of a dialog template. The text of an icon control names its icon:
// a name, or "#" and the number.
struct DialogItem {
    const char* className = nullptr; // "Button", "Edit", "Static", "ScrollBar", "ComboBox", "Listbox"
    const char* text = nullptr;
    uint16_t id = 0;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units
};
struct Dialog {
    ResId id;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units
    const char* caption = nullptr;
    const char* fontFace = nullptr; // with DS_SETFONT
    int16_t pointSize = 0;
    const DialogItem* items = nullptr;
    int count = 0;
};

struct ResourceSet {
    const Menu* menus = nullptr;
    int menuCount = 0;
    const AccelTable* accels = nullptr;
    int accelCount = 0;
    const String* strings = nullptr;
    int stringCount = 0;
    const Icon* icons = nullptr;
    int iconCount = 0;
    const Dialog* dialogs = nullptr;
    int dialogCount = 0;
};

// Makes a set's resources findable; generated code calls it at static initialisation.
void RegisterResources(const ResourceSet* set);
void UnregisterResources(const ResourceSet* set);

// Lookups across the registered sets; null when absent. `name` is a text or MAKEINTRESOURCE.
const Menu* FindMenu(const char* name);
const AccelTable* FindAccelTable(const char* name);
const String* FindString(int id);
const Icon* FindIcon(const char* name);
const Dialog* FindDialog(const char* name);

} // namespace vx::res
