/*
 * Turns plain facts about a window into the role, name, states and actions an assistive tool is
 * told, without touching the window itself. MapWindow adds the states common to every window, then
 * hands over to one branch chosen by top-level flag or class name; each branch fills in the same
 * Mapping. Caption text goes through NameOfCaption where '&' marks a mnemonic, and is copied
 * unchanged for top-level windows and unrecognised classes. The menu helpers at the end work on
 * strings alone, and no function here keeps state between calls.
 */
#include "a11y/mapping.h"

#include <algorithm>
#include <cctype>

namespace vx::a11y {
namespace {

// The button type is a number in the low bits, not a set of flags, so it must be masked and
// compared whole: BS_GROUPBOX (7) contains the bits of BS_CHECKBOX (2).
constexpr DWORD kButtonTypeMask = 0x0F;
constexpr DWORD kStaticTypeMask = 0x0F;

// The length check comes first because std::equal gets no end for `name` and would read past it
// for a longer class name. The casts keep bytes above 127 from reaching tolower as negative
// values.
bool Is(const std::string& className, const char* name) {
    return className.size() == std::char_traits<char>::length(name) &&
           std::equal(className.begin(), className.end(), name, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The states every window has from its flags.
void AddCommonStates(const Facts& f, Mapping& m) {
    // `enabled` already covers the ancestors, so a control inside a disabled dialog gets neither
    // state.
    if (f.enabled) {
        m.states.push_back(ATK_STATE_ENABLED);
        m.states.push_back(ATK_STATE_SENSITIVE);
    }
    if (f.style & WS_VISIBLE) {
        m.states.push_back(ATK_STATE_VISIBLE);
    }
    // Separate from the style bit above: a child with WS_VISIBLE in a hidden parent is VISIBLE but
    // not SHOWING.
    if (f.showing) {
        m.states.push_back(ATK_STATE_SHOWING);
    }
    if (f.focused) {
        m.states.push_back(ATK_STATE_FOCUSED);
    }
}

void AddFocusable(const Facts& f, Mapping& m) {
    if (f.enabled) {
        m.states.push_back(ATK_STATE_FOCUSABLE);
    }
}

void MapTopLevel(const Facts& f, Mapping& m) {
    m.shape = Shape::Window;
    m.name = f.caption;
    // Tested before the class, so a message box that is also of the dialog class "#32770" is an
    // alert, not a dialog.
    if (f.messageBox) {
        m.role = ATK_ROLE_ALERT;
    } else if (Is(f.className, "#32770")) {
        m.role = ATK_ROLE_DIALOG;
    } else {
        m.role = ATK_ROLE_FRAME;
    }
    if (f.active) {
        m.states.push_back(ATK_STATE_ACTIVE);
    }
    if (f.modal) {
        m.states.push_back(ATK_STATE_MODAL);
    }
    if (f.style & WS_THICKFRAME) {
        m.states.push_back(ATK_STATE_RESIZABLE);
    }
}

void MapButton(const Facts& f, Mapping& m) {
    m.name = NameOfCaption(f.caption);
    switch (f.style & kButtonTypeMask) {
    case BS_GROUPBOX:
        m.role = ATK_ROLE_PANEL;
        m.shape = Shape::Panel;
        // Returns before the shared tail below, so a group box gets no focusable state, check
        // state or "press" action.
        return;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        m.role = ATK_ROLE_CHECK_BOX;
        m.states.push_back(ATK_STATE_CHECKABLE);
        break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        m.role = ATK_ROLE_RADIO_BUTTON;
        m.states.push_back(ATK_STATE_CHECKABLE);
        break;
    case BS_DEFPUSHBUTTON:
        m.role = ATK_ROLE_PUSH_BUTTON;
        m.states.push_back(ATK_STATE_DEFAULT);
        break;
    default:
        m.role = ATK_ROLE_PUSH_BUTTON;
        break;
    }
    m.shape = Shape::Button;
    AddFocusable(f, m);
    if (f.check == BST_CHECKED) {
        m.states.push_back(ATK_STATE_CHECKED);
    } else if (f.check == 2) {
        m.states.push_back(ATK_STATE_INDETERMINATE);
    }
    m.actions = {"press"};
}

void MapEdit(const Facts& f, Mapping& m) {
    m.role = (f.style & ES_PASSWORD) ? ATK_ROLE_PASSWORD_TEXT : ATK_ROLE_TEXT;
    m.shape = Shape::Text;
    // The name is left empty here, for a label beside the control to supply.
    m.namedByCaption = false;
    AddFocusable(f, m);
    m.states.push_back((f.style & ES_MULTILINE) ? ATK_STATE_MULTI_LINE : ATK_STATE_SINGLE_LINE);
    // A disabled edit counts as read-only even without ES_READONLY, so exactly one of the two
    // states is set.
    if ((f.style & ES_READONLY) || !f.enabled) {
        m.states.push_back(ATK_STATE_READ_ONLY);
    } else {
        m.states.push_back(ATK_STATE_EDITABLE);
    }
    m.states.push_back(ATK_STATE_SELECTABLE_TEXT);
}

void MapStatic(const Facts& f, Mapping& m) {
    DWORD type = f.style & kStaticTypeMask;
    if (type == SS_ICON) {
        m.role = ATK_ROLE_ICON;
        m.shape = Shape::Panel;
        return;
    }
    if (!CanLabel(f.className, f.style)) {
        // The rectangles and frames are decoration.
        m.role = ATK_ROLE_FILLER;
        m.shape = Shape::Panel;
        return;
    }
    m.role = ATK_ROLE_LABEL;
    m.shape = Shape::Label;
    // With SS_NOPREFIX an '&' is ordinary text: "R&D" stays "R&D", where otherwise it would become
    // "RD".
    m.name = (f.style & SS_NOPREFIX) ? Trimmed(f.caption) : NameOfCaption(f.caption);
}

} // namespace

std::string Trimmed(std::string_view text) {
    // Text of nothing but whitespace ends here; past this check a last character surely exists.
    // For " OK " first is 1 and last is 2, giving two characters.
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string NameOfCaption(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    // "Save && E&xit" becomes "Save & Exit". Skipping the second '&' of a pair keeps it from being
    // read as a new mark, and a lone '&' at the end is dropped.
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    // Trimmed last, since removing a mark can expose a space: "& Open" gives "Open".
    return Trimmed(out);
}

bool CanLabel(const std::string& className, DWORD style) {
    if (!Is(className, "Static")) {
        return false;
    }
    DWORD type = style & kStaticTypeMask;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
           type == SS_LEFTNOWORDWRAP;
}

Mapping MapWindow(const Facts& f) {
    Mapping m;
    AddCommonStates(f, m);
    // Comes before the class tests, so a top-level window is mapped as a window whatever its
    // class.
    if (f.topLevel) {
        MapTopLevel(f, m);
    } else if (Is(f.className, "Button")) {
        MapButton(f, m);
    } else if (Is(f.className, "Edit")) {
        MapEdit(f, m);
    } else if (Is(f.className, "Static")) {
        MapStatic(f, m);
    } else if (Is(f.className, "ListBox")) {
        m.role = ATK_ROLE_LIST;
        m.shape = Shape::List;
        m.namedByCaption = false;
        AddFocusable(f, m);
        if (f.style & LBS_MULTIPLESEL) {
            m.states.push_back(ATK_STATE_MULTISELECTABLE);
        }
    } else if (Is(f.className, "ComboBox")) {
        m.role = ATK_ROLE_COMBO_BOX;
        m.shape = Shape::ComboBox;
        m.namedByCaption = false;
        AddFocusable(f, m);
        m.states.push_back(ATK_STATE_EXPANDABLE);
        if (f.dropped) {
            m.states.push_back(ATK_STATE_EXPANDED);
        }
        m.actions = {"press"};
    } else if (Is(f.className, "ScrollBar")) {
        m.role = ATK_ROLE_SCROLL_BAR;
        m.shape = Shape::ScrollBar;
        m.namedByCaption = false;
        bool vertical = (f.style & SBS_VERT) != 0;
        m.states.push_back(vertical ? ATK_STATE_VERTICAL : ATK_STATE_HORIZONTAL);
        // Unlike the other controls, a scroll bar is focusable only if it is also a tab stop.
        if (f.style & WS_TABSTOP) {
            AddFocusable(f, m);
        }
        if (vertical) {
            m.actions = {"line up", "line down"};
        } else {
            m.actions = {"line left", "line right"};
        }
    } else {
        // A class of the program's own: a panel named by its caption.
        m.role = ATK_ROLE_PANEL;
        m.shape = Shape::Panel;
        m.name = f.caption;
    }
    return m;
}

MenuText SplitMenuText(std::string_view text) {
    MenuText out;
    size_t tab = text.find('\t');
    // Without a tab, `tab` is npos and the label is the whole text. "&Save\tCtrl+S" gives label
    // "Save", accelerator "Ctrl+S" and mnemonic 's'.
    std::string_view label = text.substr(0, tab);
    if (tab != std::string_view::npos) {
        out.accelerator = std::string(text.substr(tab + 1));
    }
    // Stops one short because a mark needs a character after it; writing i + 1 on the left also
    // keeps an empty label from wrapping below zero. The first single '&' wins.
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&') {
            continue;
        }
        if (label[i + 1] == '&') {
            ++i; // "&&" is an '&'
        } else if (!out.mnemonic) {
            out.mnemonic =
                static_cast<char>(std::tolower(static_cast<unsigned char>(label[i + 1])));
        }
    }
    out.label = NameOfCaption(label);
    return out;
}

std::string KeyBindingOf(std::string_view accelerator) {
    std::string out;
    std::string_view rest = accelerator;
    // Modifiers first, each followed by '+'.
    for (;;) {
        size_t plus = rest.find('+');
        // A '+' with nothing after it is the key itself: "Ctrl++" gives "<Control>", then leaves
        // "+" as the key.
        if (plus == std::string_view::npos || plus + 1 >= rest.size()) {
            break;
        }
        std::string_view part = rest.substr(0, plus);
        if (part == "Ctrl") {
            out += "<Control>";
        } else if (part == "Shift") {
            out += "<Shift>";
        } else if (part == "Alt") {
            out += "<Alt>";
        } else {
            // An unknown prefix stays in `rest` and is copied as it stands.
            break;
        }
        rest = rest.substr(plus + 1);
    }
    // Only single characters are lower-cased, so "Ctrl+Shift+S" ends in "s" while "F1" keeps its
    // capital.
    if (rest.size() == 1) {
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
    } else {
        out += rest;
    }
    return out;
}

} // namespace vx::a11y
