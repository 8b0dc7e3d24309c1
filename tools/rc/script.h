// What a resource script defines, as the compiler keeps it between parsing and emitting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// A resource name (upper-case, since names do not depend on case) or a number.
struct ResName {
    bool isName = false;
    std::string name;
    int number = 0;
    bool operator==(const ResName&) const = default;
};

struct MenuEntry {
    bool separator = false;
    std::string text;
    uint16_t id = 0;
    uint16_t flags = 0;
    std::vector<MenuEntry> popup; // items of a POPUP
};
struct MenuRes {
    ResName name;
    std::vector<MenuEntry> items;
};

struct AccelEntry {
    uint8_t flags = 0;
    uint16_t key = 0;
    uint16_t command = 0;
};
struct AccelRes {
    ResName name;
    std::vector<AccelEntry> entries;
};

struct StringRes {
    uint16_t id = 0;
    std::string text;
};

struct IconRes {
    ResName name;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, rows from the top
};

struct ControlRes {
    std::string className;
    std::string text;
    uint16_t id = 0;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
};
struct DialogRes {
    ResName name;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    bool hasCaption = false;
    std::string caption;
    bool hasFont = false;
    std::string fontFace;
    int16_t pointSize = 0;
    std::vector<ControlRes> controls;
};

struct Script {
    std::vector<MenuRes> menus;
    std::vector<AccelRes> accels;
    std::vector<StringRes> strings;
    std::vector<IconRes> icons;
    std::vector<DialogRes> dialogs;
};

// Reads a script and everything it includes; throws rc::Error.
Script ParseScript(const std::string& path);

// Decodes an .ico file (the image closest to 32 x 32); throws std::runtime_error.
IconRes DecodeIco(const std::string& bytes);

// The C++ source that defines and registers the script's tables.
std::string EmitCpp(const Script& script, const std::string& scriptName);

// The value of a windows.h constant (WS_CHILD, VK_F1, ...) or null.
const long* BuiltInConstant(const std::string& name);

} // namespace rc
