// What a screen reader is told of a window, from its class, style and state alone.
#include "a11y/mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vx::a11y {
namespace {

// Checks the mapping with tables: each row holds an input and the texts expected for it, and a
// loop runs the row through MapWindow or SplitMenuText. Window rows are built as Facts by small
// helpers, so no real window is created. StatesOf and ActionsOf flatten the resulting Mapping into
// single strings, which keeps a row short and makes a failed comparison readable. The rows are
// independent of each other, and a failed expectation does not stop the rows after it.
std::string StatesOf(const Mapping& m) {
    std::vector<std::string> names;
    for (AtkStateType s : m.states) {
        names.push_back(atk_state_type_get_name(s));
    }
    // Sorting makes the comparison independent of the order in which the mapping adds states. The
    // expected strings must therefore list the state names alphabetically, separated by single
    // spaces. A state added twice would show up twice and fail the row.
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) {
        out += (out.empty() ? "" : " ") + n;
    }
    return out;
}

// Unlike the states, actions keep their order, because ATK addresses an action by its index: "line
// up,line down" and "line down,line up" are different results.
std::string ActionsOf(const Mapping& m) {
    std::string out;
    for (const char* a : m.actions) {
        out += (out.empty() ? "" : ",") + std::string(a);
    }
    return out;
}

// Rows are filled by position, so the order of these fields must match the tables. role, states
// and actions hold the text forms: the ATK role name, the output of StatesOf and the output of
// ActionsOf. what serves only to identify the row in a failure message.
struct Case {
    const char* what;
    Facts facts;
    const char* role;
    const char* name;
    const char* states;
    const char* actions;
};

// Gives a child control that is visible and showing. The fields not set here keep their defaults
// in Facts, and the expected states count on those being enabled, not focused, not checked and not
// dropped down.
Facts Control(const char* cls, DWORD style, const char* caption = "") {
    Facts f;
    f.className = cls;
    f.style = WS_CHILD | WS_VISIBLE | style;
    f.caption = caption;
    f.showing = true;
    return f;
}

// Takes the facts by value and returns the changed copy, so a row can adjust a field or two inside
// the table's initializer without a named variable.
template <class F> Facts With(Facts f, F change) {
    change(f);
    return f;
}

// Many rows differ from a neighbour in one style or state, which shows what that input alone
// changes. ES_READONLY, for example, replaces "editable" by "read-only" but keeps the edit
// focusable, while disabling the multi-line edit also removes "enabled", "focusable" and
// "sensitive".
TEST(AccessibleMapping, ClassStyleAndStateGiveRoleNameStatesAndActions) {
    const std::vector<Case> cases = {
        {"default push button", Control("Button", BS_DEFPUSHBUTTON, "&Start"), "push button",
         "Start", "default enabled focusable sensitive showing visible", "press"},
        {"focused push button, class name in any case",
         With(Control("BUTTON", BS_PUSHBUTTON, "Save &&Quit"), [](Facts& f) { f.focused = true; }),
         "push button", "Save &Quit", "enabled focusable focused sensitive showing visible",
         "press"},
        {"checked auto check box",
         With(Control("Button", BS_AUTOCHECKBOX, "&Beep"), [](Facts& f) { f.check = 1; }),
         "check box", "Beep", "checkable checked enabled focusable sensitive showing visible",
         "press"},
        {"three-state box, grayed state",
         With(Control("Button", BS_AUTO3STATE, "Mixed"), [](Facts& f) { f.check = 2; }),
         "check box", "Mixed",
         "checkable enabled focusable indeterminate sensitive showing visible", "press"},
        {"radio button", Control("Button", BS_AUTORADIOBUTTON, "&Timer"), "radio button", "Timer",
         "checkable enabled focusable sensitive showing visible", "press"},
        {"group box", Control("Button", BS_GROUPBOX, "Set"), "panel", "Set",
         "enabled sensitive showing visible", ""},
        {"disabled button in a hidden parent",
         With(Control("Button", BS_PUSHBUTTON, "OK"),
              [](Facts& f) {
                  // The two changes remove different states: disabling takes away "enabled",
                  // "sensitive" and "focusable", and the hidden parent takes away "showing".
                  // "visible" stays because it follows the control's own WS_VISIBLE style, and the
                  // press action is still listed.
                  f.enabled = false;
                  f.showing = false;
              }),
         "push button", "OK", "visible", "press"},
        {"single-line edit", Control("Edit", ES_LEFT, "12:00"), "text", "",
         "editable enabled focusable selectable-text sensitive showing single-line visible", ""},
        {"disabled multi-line display",
         With(Control("Edit", ES_MULTILINE | ES_CENTER, "1:00"),
              [](Facts& f) { f.enabled = false; }),
         "text", "", "multi-line read-only selectable-text showing visible", ""},
        {"read-only edit", Control("Edit", ES_READONLY, "x"), "text", "",
         "enabled focusable read-only selectable-text sensitive showing single-line visible", ""},
        {"password edit", Control("Edit", ES_PASSWORD), "password text", "",
         "editable enabled focusable selectable-text sensitive showing single-line visible", ""},
        {"text static", Control("Static", SS_LEFT, "&Message:"), "label",
         "Message:", "enabled sensitive showing visible", ""},
        {"the spaces that lay a label out are no part of its name",
         Control("Static", SS_LEFT, "   Version 1.0 "), "label", "Version 1.0",
         "enabled sensitive showing visible", ""},
        {"static without prefix keeps its &", Control("Static", SS_LEFT | SS_NOPREFIX, "A & B"),
         "label", "A & B", "enabled sensitive showing visible", ""},
        {"icon static", Control("Static", SS_ICON, "Exclamation"), "icon", "",
         "enabled sensitive showing visible", ""},
        {"frame static is decoration", Control("Static", SS_BLACKFRAME), "filler", "",
         "enabled sensitive showing visible", ""},
        {"list box", Control("ListBox", LBS_NOTIFY | WS_VSCROLL), "list", "",
         "enabled focusable sensitive showing visible", ""},
        {"multiple-selection list", Control("ListBox", LBS_MULTIPLESEL), "list", "",
         "enabled focusable multiselectable sensitive showing visible", ""},
        {"open drop-down list",
         With(Control("ComboBox", CBS_DROPDOWNLIST), [](Facts& f) { f.dropped = true; }),
         "combo box", "", "enabled expandable expanded focusable sensitive showing visible",
         "press"},
        {"vertical scroll bar", Control("ScrollBar", SBS_VERT), "scroll bar", "",
         "enabled sensitive showing vertical visible", "line up,line down"},
        {"horizontal scroll bar in the tab order", Control("ScrollBar", SBS_HORZ | WS_TABSTOP),
         "scroll bar", "", "enabled focusable horizontal sensitive showing visible",
         "line left,line right"},
        {"a class of the program's own", Control("HelpView", 0, "Topic"), "panel", "Topic",
         "enabled sensitive showing visible", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mapping m = MapWindow(c.facts);
        EXPECT_STREQ(atk_role_get_name(m.role), c.role);
        // An edit's caption is its content, not its name, so the name counts only when
        // namedByCaption is set. The edit holding "12:00" therefore expects an empty name, as does
        // the icon static, whose caption is "Exclamation".
        EXPECT_EQ(m.namedByCaption ? m.name : "", c.name);
        EXPECT_EQ(StatesOf(m), c.states);
        EXPECT_EQ(ActionsOf(m), c.actions);
    }
}

// The last two rows share the class "#32770" and are both modal, yet one is expected as a dialog
// and the other as an alert, so the class name alone cannot decide the role; the messageBox fact
// has to be taken into account.
TEST(AccessibleMapping, TopLevelWindowsAreFramesDialogsAndAlerts) {
    auto top = [](const char* cls, bool box, bool active, bool modal) {
        Facts f;
        f.className = cls;
        // No WS_CHILD here, unlike in Control. The expected states of these windows also lack
        // "focusable", which belongs to the controls inside them.
        f.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
        f.caption = "Vexil";
        f.topLevel = true;
        f.messageBox = box;
        f.active = active;
        f.modal = modal;
        f.showing = true;
        return f;
    };
    const std::vector<Case> cases = {
        {"main window", top("Vexil", false, true, false), "frame", "Vexil",
         "active enabled sensitive showing visible", ""},
        {"modal dialog", top("#32770", false, true, true), "dialog", "Vexil",
         "active enabled modal sensitive showing visible", ""},
        {"message box, not active", top("#32770", true, false, true), "alert", "Vexil",
         "enabled modal sensitive showing visible", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mapping m = MapWindow(c.facts);
        EXPECT_STREQ(atk_role_get_name(m.role), c.role);
        // Compared directly, without the namedByCaption test used for controls. The actions column
        // is not checked in this loop, so its empty strings claim nothing.
        EXPECT_EQ(m.name, c.name);
        EXPECT_EQ(StatesOf(m), c.states);
    }
}

// The text before the tab gives the label and the text after it the key binding. A single & marks
// the mnemonic, reported in lower case, while && stands for a literal &: "R&&D &Notes" gives "R&D
// Notes" with 'n'. A & at the very end marks nothing and is dropped along with the blank before
// it. In "Ctrl++" the first plus is the separator and the second is the key.
TEST(AccessibleMapping, MenuTextsSplitIntoLabelMnemonicAndKeyBinding) {
    struct MenuCase {
        const char* text;
        const char* label;
        // 0 when the text marks no letter.
        char mnemonic;
        const char* binding;
    };
    const std::vector<MenuCase> cases = {
        {"&Print...\tCtrl+P", "Print...", 'p', "<Control>p"},
        {"Save &As\tCtrl+Shift+S", "Save As", 'a', "<Control><Shift>s"},
        {"&Contents\tF1", "Contents", 'c', "F1"},
        {"R&&D &Notes", "R&D Notes", 'n', ""},
        {"Close", "Close", 0, ""},
        {"Trailing &", "Trailing", 0, ""},
        {"Plus\tCtrl++", "Plus", 0, "<Control>+"},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.text);
        MenuText t = SplitMenuText(c.text);
        EXPECT_EQ(t.label, c.label);
        EXPECT_EQ(t.mnemonic, c.mnemonic);
        // Without a tab the accelerator is empty; KeyBindingOf is then not called and the row
        // expects an empty binding.
        EXPECT_EQ(t.accelerator.empty() ? "" : KeyBindingOf(t.accelerator), c.binding);
    }
}

} // namespace
} // namespace vx::a11y
