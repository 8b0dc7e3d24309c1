// What a screen reader is told of one window: its role, name, states and actions, from
// its class, style, caption and state alone. No window or bus is needed to ask.
#pragma once

#include "windows.h"

#include <atk/atk.h>

#include <string>
#include <string_view>
#include <vector>

namespace vx::a11y {

// The interfaces an accessible object offers beyond the object itself.
enum class Shape {
    Window,    // component, window
    Button,    // component, action
    Label,     // component, text
    Text,      // component, text, editable text
    Panel,     // component
    List,      // component, selection
    ComboBox,  // component, action, selection
    ScrollBar, // component, value, action
};

struct Facts {
    std::string className; // as registered; compared without case
    DWORD style = 0;
    std::string caption; // code page
    bool topLevel = false;
    bool messageBox = false; // a top-level window made by MessageBox
    bool enabled = true;     // itself and every ancestor
    bool showing = false;    // visible through its ancestors, its top-level not minimised
    bool focused = false;
    bool active = false;  // top-level: the active window
    bool modal = false;   // top-level: modal for its owner
    int check = 0;        // a check box's or radio button's BM_GETCHECK
    bool dropped = false; // a combo box's list is open
};

struct Mapping {
    AtkRole role = ATK_ROLE_UNKNOWN;
    Shape shape = Shape::Panel;
    std::string name; // code page; empty when a label names it
    std::vector<AtkStateType> states;
    std::vector<const char*> actions;
    // The caption is its name (buttons, group boxes, labels, windows); otherwise a label
    // beside it names it (edits, lists, combo boxes, scroll bars).
    bool namedByCaption = true;
};

Mapping MapWindow(const Facts& facts);

// A caption as a name: each single "&" (a mnemonic's mark) left out, "&&" read as "&", the
// spaces that lay it out (before and after) left out.
std::string NameOfCaption(std::string_view caption);
std::string Trimmed(std::string_view text);

// Whether a window of this class and style can label the control after it (a text static).
bool CanLabel(const std::string& className, DWORD style);

// The names of a menu item's text: its label without "&" and the accelerator after a tab.
struct MenuText {
    std::string label;
    std::string accelerator; // as shown ("F1", "Ctrl+S"); empty when none
    char mnemonic = 0;       // lower-case, 0 when none
};
MenuText SplitMenuText(std::string_view text);

// An accelerator as shown in a menu ("Ctrl+Shift+S", "F1") in ATK's key binding notation
// ("<Control><Shift>s", "F1").
std::string KeyBindingOf(std::string_view accelerator);

} // namespace vx::a11y
