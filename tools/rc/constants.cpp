/*
 * Gives the resource compiler its built-in table of Windows names: window and control styles,
 * dialog results and virtual keys, each with its number. A lookup by exact name goes through
 * BuiltInConstant, which builds the table on the first call and keeps it for the rest of the run.
 * The builder lists most entries by hand and adds the numbered key families in two loops. Nothing
 * changes the table after that, so callers can hold on to the pointers it hands out.
 */
#include "script.h"

#include <map>
#include <string>

namespace rc {

namespace {

// Returns the finished table by value, so it can be a const static in BuiltInConstant although the
// loops below still add to it here.
std::map<std::string, long> MakeConstants() {
    // Keys must be unique, since a map built from a list keeps one entry per key and drops a
    // repeat silently. Values may repeat: WS_GROUP and WS_MINIMIZEBOX are both 0x00020000, and the
    // kind of window decides which is meant. Some entries are sums of others and must stay in step
    // with them: LBS_STANDARD is WS_BORDER, WS_VSCROLL, LBS_SORT and LBS_NOTIFY, or 0x00800000 +
    // 0x00200000 + 2 + 1. The button kinds are numbers, not flags: BS_DEFPUSHBUTTON | BS_CHECKBOX
    // gives 3, which is BS_AUTOCHECKBOX.
    std::map<std::string, long> c = {
        // Window styles.
        {"WS_OVERLAPPED", 0x00000000L},
        {"WS_POPUP", 0x80000000L},
        {"WS_CHILD", 0x40000000L},
        {"WS_MINIMIZE", 0x20000000L},
        {"WS_VISIBLE", 0x10000000L},
        {"WS_DISABLED", 0x08000000L},
        {"WS_CLIPSIBLINGS", 0x04000000L},
        {"WS_CLIPCHILDREN", 0x02000000L},
        {"WS_MAXIMIZE", 0x01000000L},
        {"WS_CAPTION", 0x00C00000L},
        {"WS_BORDER", 0x00800000L},
        {"WS_DLGFRAME", 0x00400000L},
        {"WS_VSCROLL", 0x00200000L},
        {"WS_HSCROLL", 0x00100000L},
        {"WS_SYSMENU", 0x00080000L},
        {"WS_THICKFRAME", 0x00040000L},
        {"WS_GROUP", 0x00020000L},
        {"WS_TABSTOP", 0x00010000L},
        {"WS_MINIMIZEBOX", 0x00020000L},
        {"WS_MAXIMIZEBOX", 0x00010000L},
        {"WS_OVERLAPPEDWINDOW", 0x00CF0000L},
        {"WS_POPUPWINDOW", 0x80880000L},
        {"WS_CHILDWINDOW", 0x40000000L},
        {"WS_TILED", 0x00000000L},
        {"WS_ICONIC", 0x20000000L},
        {"WS_SIZEBOX", 0x00040000L},
        // Dialog styles.
        {"DS_ABSALIGN", 0x01L},
        {"DS_SYSMODAL", 0x02L},
        {"DS_LOCALEDIT", 0x20L},
        {"DS_SETFONT", 0x40L},
        {"DS_MODALFRAME", 0x80L},
        {"DS_NOIDLEMSG", 0x100L},
        // Buttons.
        {"BS_PUSHBUTTON", 0x00L},
        {"BS_DEFPUSHBUTTON", 0x01L},
        {"BS_CHECKBOX", 0x02L},
        {"BS_AUTOCHECKBOX", 0x03L},
        {"BS_RADIOBUTTON", 0x04L},
        {"BS_3STATE", 0x05L},
        {"BS_AUTO3STATE", 0x06L},
        {"BS_GROUPBOX", 0x07L},
        {"BS_USERBUTTON", 0x08L},
        {"BS_AUTORADIOBUTTON", 0x09L},
        {"BS_OWNERDRAW", 0x0BL},
        {"BS_LEFTTEXT", 0x20L},
        // Edits.
        {"ES_LEFT", 0x0000L},
        {"ES_CENTER", 0x0001L},
        {"ES_RIGHT", 0x0002L},
        {"ES_MULTILINE", 0x0004L},
        {"ES_UPPERCASE", 0x0008L},
        {"ES_LOWERCASE", 0x0010L},
        {"ES_PASSWORD", 0x0020L},
        {"ES_AUTOVSCROLL", 0x0040L},
        {"ES_AUTOHSCROLL", 0x0080L},
        {"ES_NOHIDESEL", 0x0100L},
        {"ES_OEMCONVERT", 0x0400L},
        {"ES_READONLY", 0x0800L},
        // Statics.
        {"SS_LEFT", 0x00L},
        {"SS_CENTER", 0x01L},
        {"SS_RIGHT", 0x02L},
        {"SS_ICON", 0x03L},
        {"SS_BLACKRECT", 0x04L},
        {"SS_GRAYRECT", 0x05L},
        {"SS_WHITERECT", 0x06L},
        {"SS_BLACKFRAME", 0x07L},
        {"SS_GRAYFRAME", 0x08L},
        {"SS_WHITEFRAME", 0x09L},
        {"SS_SIMPLE", 0x0BL},
        {"SS_LEFTNOWORDWRAP", 0x0CL},
        {"SS_NOPREFIX", 0x80L},
        // Scroll bars.
        {"SBS_HORZ", 0x0000L},
        {"SBS_VERT", 0x0001L},
        {"SBS_TOPALIGN", 0x0002L},
        {"SBS_LEFTALIGN", 0x0002L},
        {"SBS_BOTTOMALIGN", 0x0004L},
        {"SBS_RIGHTALIGN", 0x0004L},
        {"SBS_SIZEBOX", 0x0008L},
        // Combo boxes.
        {"CBS_SIMPLE", 0x0001L},
        {"CBS_DROPDOWN", 0x0002L},
        {"CBS_DROPDOWNLIST", 0x0003L},
        {"CBS_OWNERDRAWFIXED", 0x0010L},
        {"CBS_OWNERDRAWVARIABLE", 0x0020L},
        {"CBS_AUTOHSCROLL", 0x0040L},
        {"CBS_OEMCONVERT", 0x0080L},
        {"CBS_SORT", 0x0100L},
        {"CBS_HASSTRINGS", 0x0200L},
        {"CBS_NOINTEGRALHEIGHT", 0x0400L},
        // List boxes.
        {"LBS_NOTIFY", 0x0001L},
        {"LBS_SORT", 0x0002L},
        {"LBS_NOREDRAW", 0x0004L},
        {"LBS_MULTIPLESEL", 0x0008L},
        {"LBS_OWNERDRAWFIXED", 0x0010L},
        {"LBS_OWNERDRAWVARIABLE", 0x0020L},
        {"LBS_HASSTRINGS", 0x0040L},
        {"LBS_USETABSTOPS", 0x0080L},
        {"LBS_NOINTEGRALHEIGHT", 0x0100L},
        {"LBS_MULTICOLUMN", 0x0200L},
        {"LBS_WANTKEYBOARDINPUT", 0x0400L},
        {"LBS_EXTENDEDSEL", 0x0800L},
        {"LBS_STANDARD", 0x00A00003L},
        // Dialog results, used as control ids.
        {"IDOK", 1},
        {"IDCANCEL", 2},
        {"IDABORT", 3},
        {"IDRETRY", 4},
        {"IDIGNORE", 5},
        {"IDYES", 6},
        {"IDNO", 7},
        // Virtual keys.
        {"VK_LBUTTON", 0x01},
        {"VK_RBUTTON", 0x02},
        {"VK_CANCEL", 0x03},
        {"VK_MBUTTON", 0x04},
        {"VK_BACK", 0x08},
        {"VK_TAB", 0x09},
        {"VK_CLEAR", 0x0C},
        {"VK_RETURN", 0x0D},
        {"VK_SHIFT", 0x10},
        {"VK_CONTROL", 0x11},
        {"VK_MENU", 0x12},
        {"VK_PAUSE", 0x13},
        {"VK_CAPITAL", 0x14},
        {"VK_ESCAPE", 0x1B},
        {"VK_SPACE", 0x20},
        {"VK_PRIOR", 0x21},
        {"VK_NEXT", 0x22},
        {"VK_END", 0x23},
        {"VK_HOME", 0x24},
        {"VK_LEFT", 0x25},
        {"VK_UP", 0x26},
        {"VK_RIGHT", 0x27},
        {"VK_DOWN", 0x28},
        {"VK_SELECT", 0x29},
        {"VK_PRINT", 0x2A},
        {"VK_EXECUTE", 0x2B},
        {"VK_SNAPSHOT", 0x2C},
        {"VK_INSERT", 0x2D},
        {"VK_DELETE", 0x2E},
        {"VK_HELP", 0x2F},
        {"VK_MULTIPLY", 0x6A},
        {"VK_ADD", 0x6B},
        {"VK_SEPARATOR", 0x6C},
        {"VK_SUBTRACT", 0x6D},
        {"VK_DECIMAL", 0x6E},
        {"VK_DIVIDE", 0x6F},
        {"VK_NUMLOCK", 0x90},
        {"VK_SCROLL", 0x91},
    };
    // The digit keys run from VK_NUMPAD0 = 0x60 to VK_NUMPAD9 = 0x69, just below VK_MULTIPLY at
    // 0x6A.
    for (int i = 0; i <= 9; ++i) {
        c["VK_NUMPAD" + std::to_string(i)] = 0x60 + i;
    }
    // Function keys count from 1, so the base is one less than the first code: VK_F1 is 0x6F + 1 =
    // 0x70 and VK_F24 is 0x6F + 24 = 0x87. That leaves VK_DIVIDE at 0x6F and VK_NUMLOCK at 0x90
    // untouched.
    for (int i = 1; i <= 24; ++i) {
        c["VK_F" + std::to_string(i)] = 0x6F + i;
    }
    return c;
}

} // namespace

// Returns null for an unknown name. A pointer is used because zero is a real value here, as for
// WS_OVERLAPPED or SS_LEFT, so callers must test the pointer and not the number. The match is
// case-sensitive.
const long* BuiltInConstant(const std::string& name) {
    // Being static, the map outlives each call, which keeps the returned pointers valid; a plain
    // local would leave them dangling.
    static const std::map<std::string, long> constants = MakeConstants();
    auto it = constants.find(name);
    return it == constants.end() ? nullptr : &it->second;
}

} // namespace rc
