// The ATK objects of the tree's nodes: one GObject type per shape, each with the ATK
// interfaces of its shape. Every answer is read from the windows when asked; every action
// is posted, so that it runs from the program's message loop as a click would, never from
// inside the wait that serves the bus.
#include "a11y/tree.h"

#include "controls/controls.h"
#include "kernel/codepage.h"
#include "user/menu_data.h"
#include "user/window.h"

#include <algorithm>
#include <array>
#include <map>

namespace vx::a11y {
namespace {

// Each accessible object is a thin GObject that pairs an ATK object with a Node of the tree and
// the Tree that answers for it. MakeObject picks a GType by the node's kind and shape, and ATK
// then calls the handlers below, which go from the object to its node and on to the live window,
// menu or text. The object is reference counted, so a client may hold it after its node is gone:
// Orphan clears the node, and handlers that need one give an empty answer from then on. The parent
// must stay the first field, because GObject casts between the two.
struct VxAccessible {
    AtkObject parent;
    Node* node;
    Tree* tree;
};
// Adds no slots of its own; AccessibleClassInit overrides those that AtkObjectClass already has.
struct VxAccessibleClass {
    AtkObjectClass parent;
};

GType AccessibleType();

// An unchecked cast: the pointer must be an object of AccessibleType or of a type derived from it.
// NodeOf makes that check for objects of unknown origin.
VxAccessible* Self(gpointer object) {
    return reinterpret_cast<VxAccessible*>(object);
}

// Null before MakeObject has filled the object in and again after Orphan, so callers test it
// before they touch the tree or the window.
Node* NodeIn(gpointer object) {
    return Self(object)->node;
}

// The node, for a request that acts as the user would: what it changes is told as the
// user's own changes are.
Node* ActingNode(gpointer object) {
    // The action is noted before the caller has checked that it is possible, so a request that is
    // then refused has been noted too.
    Node* node = Self(object)->node;
    if (node) {
        Self(object)->tree->noteAction();
    }
    return node;
}

// ATK's caller frees the returned string with g_free, hence the g_strdup of a temporary.
gchar* Dup(const std::string& ansi) {
    return g_strdup(kernel::AnsiToUtf8(ansi).c_str());
}

// ---- the object itself ----

const gchar* GetName(AtkObject* object) {
    Node* node = NodeIn(object);
    if (!node) {
        return nullptr;
    }
    // ATK does not free a name, so the string has to outlive the call: it is kept on the node. The
    // pointer holds until the name is next asked for or the node goes away.
    node->nameUtf8 = kernel::AnsiToUtf8(Self(object)->tree->nameOf(*node));
    return node->nameUtf8.c_str();
}

AtkObject* GetParent(AtkObject* object) {
    Node* node = NodeIn(object);
    return node && node->parent ? node->parent->object : nullptr;
}

gint GetNChildren(AtkObject* object) {
    Node* node = NodeIn(object);
    return node ? static_cast<gint>(node->children.size()) : 0;
}

AtkObject* RefChild(AtkObject* object, gint i) {
    Node* node = NodeIn(object);
    if (!node || i < 0 || static_cast<size_t>(i) >= node->children.size()) {
        return nullptr;
    }
    // ATK's ref_child hands the caller a reference of its own, so one is added here; without it
    // the caller's unref would take away the tree's.
    return ATK_OBJECT(g_object_ref(node->children[static_cast<size_t>(i)]->object));
}

gint GetIndexInParent(AtkObject* object) {
    Node* node = NodeIn(object);
    if (!node || !node->parent) {
        return -1;
    }
    // The index is searched for at each call rather than stored, so it stays right when siblings
    // come and go. The application's root has no parent and answers -1.
    auto& siblings = node->parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), node);
    return it == siblings.end() ? -1 : static_cast<gint>(it - siblings.begin());
}

AtkRole GetRole(AtkObject* object) {
    Node* node = NodeIn(object);
    return node ? Self(object)->tree->mappingOf(*node).role : ATK_ROLE_INVALID;
}

AtkStateSet* RefStateSet(AtkObject* object) {
    AtkStateSet* set = Atk().atk_state_set_new();
    Node* node = NodeIn(object);
    // An orphaned object still has to return a set; DEFUNCT alone tells the client to drop it.
    if (!node) {
        Atk().atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    for (AtkStateType state : Self(object)->tree->mappingOf(*node).states) {
        Atk().atk_state_set_add_state(set, state);
    }
    return set;
}

AtkRelationSet* RefRelationSet(AtkObject* object) {
    AtkRelationSet* set = Atk().atk_relation_set_new();
    // Label relations go both ways: a control points to the label that names it, and the label
    // points back. Either side may be missing, and the set is then simply empty.
    if (Node* node = NodeIn(object)) {
        if (node->label) {
            Atk().atk_relation_set_add_relation_by_type(set, ATK_RELATION_LABELLED_BY,
                                                        node->label->object);
        }
        if (node->labelFor) {
            Atk().atk_relation_set_add_relation_by_type(set, ATK_RELATION_LABEL_FOR,
                                                        node->labelFor->object);
        }
    }
    return set;
}

AtkAttributeSet* GetAttributes(AtkObject* object) {
    return nullptr;
}

// GObject runs this inside g_object_new, also for the types TypeWith derives. Until MakeObject
// sets both fields the object behaves like an orphaned one.
void AccessibleInit(GTypeInstance* instance, gpointer) {
    auto* self = reinterpret_cast<VxAccessible*>(instance);
    self->node = nullptr;
    self->tree = nullptr;
}

// Runs for the base type only. The types made by TypeWith pass no class initialiser and inherit
// these slots, since GObject copies the parent's class structure into theirs.
void AccessibleClassInit(gpointer klass, gpointer) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = GetName;
    atk->get_parent = GetParent;
    atk->get_n_children = GetNChildren;
    atk->ref_child = RefChild;
    atk->get_index_in_parent = GetIndexInParent;
    atk->get_role = GetRole;
    atk->ref_state_set = RefStateSet;
    atk->get_attributes = GetAttributes;
    atk->ref_relation_set = RefRelationSet;
}

GType AccessibleType() {
    // A type name can be registered only once in a process, so the static keeps the first result
    // for later calls.
    static const GType type = g_type_register_static_simple(
        ATK_TYPE_OBJECT, "VxAccessible", sizeof(VxAccessibleClass), AccessibleClassInit,
        sizeof(VxAccessible), AccessibleInit, GTypeFlags(0));
    return type;
}

// ---- component ----

RECT ScreenRectOf(const Node& node) {
    RECT r{};
    if (node.kind == NodeKind::ListItem && node.parent) {
        // An item's row inside its list box (a combo box's: the list while dropped).
        HWND list = node.hwnd;
        GetWindowRect(list, &r);
        RECT client{};
        GetClientRect(list, &client);
        int height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
        int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
        POINT origin{0, 0};
        ClientToScreen(list, &origin);
        // The row is worked out from the client area, which leaves out the list's border. With the
        // client origin at y 100, rows 16 high and item 3 at the top, item 5 spans 132 to 148. An
        // item scrolled off above gets a top smaller than the origin, here 68 for item 1.
        r.left = origin.x;
        r.right = origin.x + client.right;
        r.top = origin.y + (node.index - top) * height;
        r.bottom = r.top + height;
        return r;
    }
    GetWindowRect(node.hwnd, &r);
    return r;
}

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coords) {
    *x = *y = *width = *height = 0;
    Node* node = NodeIn(component);
    // The window can be destroyed before the tree is next brought in step, so the handle is
    // checked too. The zeros set above are then the answer.
    if (!node || !IsWindow(node->hwnd)) {
        return;
    }
    RECT r = ScreenRectOf(*node);
    *x = r.left;
    *y = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    // The rectangle is in screen coordinates, so other systems subtract the corner of a base
    // window: a left edge of 140 in a window at 100 becomes 40. Without a parent, ATK_XY_PARENT
    // falls back to the top-level window; if that is missing too, the base stays zero and the
    // screen position is returned.
    if (coords == ATK_XY_WINDOW || coords == ATK_XY_PARENT) {
        HWND relativeTo = coords == ATK_XY_WINDOW ? HWND() : GetParent(node->hwnd);
        if (!relativeTo) {
            Window* top = TopLevelOf(node->hwnd);
            relativeTo = top ? top->self : HWND();
        }
        RECT base{};
        if (relativeTo) {
            GetWindowRect(relativeTo, &base);
        }
        *x -= base.left;
        *y -= base.top;
    }
}

AtkLayer GetLayer(AtkComponent* component) {
    Node* node = NodeIn(component);
    // Only a window without a parent is in the window layer; children, list items and orphaned
    // objects are reported as widgets.
    return node && node->kind == NodeKind::Window && !GetParent(node->hwnd) ? ATK_LAYER_WINDOW
                                                                            : ATK_LAYER_WIDGET;
}

gboolean GrabFocus(AtkComponent* component) {
    Node* node = ActingNode(component);
    if (!node || node->kind != NodeKind::Window || !IsWindowEnabled(node->hwnd)) {
        return FALSE;
    }
    // The focus is moved at once, not posted, because the result is needed now. It is read back,
    // as the window procedures that run during SetFocus may send it elsewhere.
    SetFocus(node->hwnd);
    return GetFocus() == node->hwnd;
}

void ComponentInit(gpointer g_iface, gpointer) {
    auto* iface = static_cast<AtkComponentIface*>(g_iface);
    iface->get_extents = GetExtents;
    iface->get_layer = GetLayer;
    iface->grab_focus = GrabFocus;
}

// ---- action ----

std::vector<const char*> ActionsOf(gpointer object) {
    Node* node = NodeIn(object);
    if (!node) {
        return {};
    }
    // Menu nodes hold a menu and an index, not the item, and the menu may have changed since the
    // node was made; the index is therefore checked against the current items. An item without
    // text, such as a separator, has no action.
    if (node->kind == NodeKind::Menu || node->kind == NodeKind::MenuItem) {
        const auto* items = menu::Items(node->menu);
        if (!items || static_cast<size_t>(node->index) >= items->size() ||
            (*items)[static_cast<size_t>(node->index)].text.empty()) {
            return {};
        }
        return {"click"};
    }
    return Self(object)->tree->mappingOf(*node).actions;
}

gint GetNActions(AtkAction* action) {
    return static_cast<gint>(ActionsOf(action).size());
}

const gchar* GetActionName(AtkAction* action, gint i) {
    auto actions = ActionsOf(action);
    return i >= 0 && static_cast<size_t>(i) < actions.size() ? actions[static_cast<size_t>(i)]
                                                             : nullptr;
}

// The window the node's top-level command goes to: the owner of the menu bar.
HWND CommandTarget(const Node& node) {
    // Null when the handle no longer belongs to a window; DoMenuAction then refuses.
    Window* top = TopLevelOf(node.hwnd);
    return top ? top->self : HWND();
}

// Enabled itself and through its parents up to its top-level window (whose owner, disabled
// while a modal dialog is up, does not count).
bool Enabled(HWND hwnd) {
    // The walk ends at the first window that is not a child, so an owner above it is never looked
    // at. An unknown handle, or a chain that breaks before a top-level window, counts as disabled.
    for (Window* w = FindWindowObject(hwnd); w; w = FindWindowObject(w->parent)) {
        if (!w->enabledFlag()) {
            return false;
        }
        if (!w->isChild()) {
            return true;
        }
    }
    return false;
}

// Does what choosing the item would: posts its command to the window that owns the menu, provided
// that window is enabled and the item is neither grayed nor a separator.
gboolean DoMenuAction(const Node& node) {
    const auto* items = menu::Items(node.menu);
    if (!items || static_cast<size_t>(node.index) >= items->size()) {
        return FALSE;
    }
    const menu::Item& item = (*items)[static_cast<size_t>(node.index)];
    HWND target = CommandTarget(node);
    if (!target || !Enabled(target) || (item.flags & (MF_GRAYED | MF_DISABLED)) ||
        item.text.empty()) {
        return FALSE;
    }
    if (item.flags & MF_POPUP) {
        return FALSE; // a menu opens from the keyboard; its items are clicked directly
    }
    return PostMessage(target, WM_COMMAND, static_cast<WPARAM>(item.id), 0);
}

// Acts as a click on one of the bar's arrows: action 0 is up or left, any other is down or right.
gboolean DoScroll(const Node& node, gint i) {
    HWND parent = GetParent(node.hwnd);
    if (!parent || !Enabled(node.hwnd)) {
        return FALSE;
    }
    bool vertical = (GetWindowLong(node.hwnd, GWL_STYLE) & SBS_VERT) != 0;
    UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    WPARAM code = i == 0 ? SB_LINEUP : SB_LINEDOWN;
    // The parent reads the 16-bit form of the message: the position in the low word, unused for a
    // line step, and the scroll bar's handle in the high word.
    LPARAM lParam = MAKELONG(0, node.hwnd.value);
    // SB_ENDSCROLL follows as it does when a mouse button is released, so a parent that waits for
    // the end of scrolling acts. It is posted only if the first message was.
    return PostMessage(parent, message, code, lParam) &&
           PostMessage(parent, message, SB_ENDSCROLL, lParam);
}

gboolean DoAction(AtkAction* action, gint i) {
    Node* node = ActingNode(action);
    // GetNActions reads the menu or the window's mapping afresh, so an index the client learned
    // earlier is refused if that action has since gone.
    if (!node || i < 0 || i >= GetNActions(action)) {
        return FALSE;
    }
    switch (node->kind) {
    case NodeKind::Menu:
    case NodeKind::MenuItem:
        return DoMenuAction(*node);
    case NodeKind::Link:
        // Checked here as well, since the common check further down is reached only by window
        // nodes.
        if (!Enabled(node->hwnd)) {
            return FALSE;
        }
        FollowHelpLink(node->hwnd, node->index);
        return TRUE;
    case NodeKind::Window:
        break;
    default:
        return FALSE;
    }
    if (!Enabled(node->hwnd)) {
        return FALSE;
    }
    // Reads the mapping stored on the node, the same field InterfacesOf reads when it chooses the
    // object's type.
    switch (node->mapping.shape) {
    case Shape::Button:
        return PostMessage(node->hwnd, controls::kButtonClick, 0, 0);
    case Shape::ComboBox: {
        // One action both opens and closes the list. The direction is settled now from the current
        // state, and the change itself happens when the posted message is handled.
        BOOL dropped = static_cast<BOOL>(SendMessage(node->hwnd, CB_GETDROPPEDSTATE, 0, 0));
        return PostMessage(node->hwnd, CB_SHOWDROPDOWN, dropped ? FALSE : TRUE, 0);
    }
    case Shape::ScrollBar:
        return DoScroll(*node, i);
    default:
        return FALSE;
    }
}

const gchar* GetKeyBinding(AtkAction* action, gint i) {
    Node* node = NodeIn(action);
    // Only the first action has a binding, even where a shape offers several.
    if (!node || i != 0) {
        return nullptr;
    }
    std::string caption;
    if (node->kind == NodeKind::Menu || node->kind == NodeKind::MenuItem) {
        const auto* items = menu::Items(node->menu);
        if (items && static_cast<size_t>(node->index) < items->size()) {
            caption = (*items)[static_cast<size_t>(node->index)].text;
        }
    } else if (node->kind == NodeKind::Window &&
               Self(action)->tree->mappingOf(*node).namedByCaption) {
        // A caption longer than 255 characters is cut to fit the buffer and its terminator.
        char buffer[256] = {};
        GetWindowText(node->hwnd, buffer, sizeof buffer);
        caption = buffer;
    }
    // From here menu items and captioned controls are treated alike. A node of another kind, or an
    // item that is gone, leaves the caption empty and ends with no binding.
    MenuText parts = SplitMenuText(caption);
    std::string mnemonic;
    if (parts.mnemonic) {
        // A menu bar's items and a dialog's controls answer Alt and the letter; the items
        // of an open menu the letter alone.
        bool inOpenMenu =
            node->kind != NodeKind::Window && node->parent && node->parent->kind == NodeKind::Menu;
        mnemonic =
            inOpenMenu ? std::string(1, parts.mnemonic) : std::string("<Alt>") + parts.mnemonic;
    }
    // ATK's binding has three fields parted by semicolons: the mnemonic, the full key sequence and
    // the shortcut. The middle one is left empty. Mnemonic S without an accelerator gives
    // "<Alt>S;;" on a dialog control and "S;;" in an open menu.
    std::string shortcut = parts.accelerator.empty() ? "" : KeyBindingOf(parts.accelerator);
    node->keyBinding = mnemonic + ";;" + shortcut;
    if (node->keyBinding == ";;") {
        return nullptr;
    }
    // Kept on the node for the same reason as the name: ATK does not free this string.
    return node->keyBinding.c_str();
}

void ActionInit(gpointer g_iface, gpointer) {
    auto* iface = static_cast<AtkActionIface*>(g_iface);
    iface->do_action = DoAction;
    iface->get_n_actions = GetNActions;
    iface->get_name = GetActionName;
    iface->get_localized_name = GetActionName;
    iface->get_keybinding = GetKeyBinding;
}

// ---- text ----

std::string TextIn(gpointer object) {
    // Text is held in the ANSI code page, one byte to a character, so ATK's character offsets
    // index this string directly. Only what goes out is converted to UTF-8.
    Node* node = NodeIn(object);
    return node ? Self(object)->tree->textOf(*node) : std::string();
}

// Clamps [start, end) to the text; end -1 is the end.
void Clamp(const std::string& text, gint& start, gint& end) {
    gint size = static_cast<gint>(text.size());
    // The end is settled first because the start is clamped to it. With 5 characters, (7, -1)
    // becomes (5, 5), and a start beyond the end gives an empty range, so substr never gets a
    // position past the text or a negative length.
    if (end < 0 || end > size) {
        end = size;
    }
    start = std::clamp(start, 0, end);
}

gchar* GetText(AtkText* atkText, gint start, gint end) {
    std::string text = TextIn(atkText);
    Clamp(text, start, end);
    return Dup(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

gint GetCharacterCount(AtkText* atkText) {
    return static_cast<gint>(TextIn(atkText).size());
}

gunichar GetCharacterAtOffset(AtkText* atkText, gint offset) {
    std::string text = TextIn(atkText);
    if (offset < 0 || static_cast<size_t>(offset) >= text.size()) {
        return 0;
    }
    // Converts the single byte instead of taking it from the UTF-8 text, where one character may
    // fill several bytes.
    return kernel::AnsiCharToUnicode(static_cast<unsigned char>(text[static_cast<size_t>(offset)]));
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The piece of text of a granularity around an offset.
void PieceAt(const std::string& text, gint offset, AtkTextGranularity granularity, gint* start,
             gint* end) {
    gint size = static_cast<gint>(text.size());
    // An offset equal to the size is allowed: it is where a caret stands after the last character.
    offset = std::clamp(offset, 0, size);
    switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
        *start = offset;
        *end = std::min(offset + 1, size);
        return;
    // Words are runs between blanks, punctuation included. In "ab cd", offset 3 gives [3, 5), and
    // offset 2, the blank right behind a word, gives [0, 2). Between two blanks the piece is
    // empty.
    case ATK_TEXT_GRANULARITY_WORD: {
        gint s = offset, e = offset;
        while (s > 0 && !IsSpace(text[static_cast<size_t>(s - 1)])) {
            --s;
        }
        while (e < size && !IsSpace(text[static_cast<size_t>(e)])) {
            ++e;
        }
        *start = s;
        *end = e;
        return;
    }
    case ATK_TEXT_GRANULARITY_LINE:
    // Lines are those parted by '\n', not the ones an edit wraps on screen. In "ab\ncd", offsets 0
    // to 2 give [0, 3) and offset 3 gives [3, 5). A '\r' before the '\n' stays in the piece.
    case ATK_TEXT_GRANULARITY_PARAGRAPH: {
        gint s = offset, e = offset;
        while (s > 0 && text[static_cast<size_t>(s - 1)] != '\n') {
            --s;
        }
        while (e < size && text[static_cast<size_t>(e)] != '\n') {
            ++e;
        }
        if (e < size) {
            ++e; // the line's end belongs to it
        }
        *start = s;
        *end = e;
        return;
    }
    // Takes sentences too, which are not looked for: the whole text is one piece.
    default:
        *start = 0;
        *end = size;
        return;
    }
}

gchar* GetStringAtOffset(AtkText* atkText, gint offset, AtkTextGranularity granularity, gint* start,
                         gint* end) {
    std::string text = TextIn(atkText);
    PieceAt(text, offset, granularity, start, end);
    return Dup(text.substr(static_cast<size_t>(*start), static_cast<size_t>(*end - *start)));
}

// Maps the older boundary requests to granularities, so that both ATK interfaces share PieceAt.
// Start and end boundaries are not told apart, and sentences end in PieceAt's default case.
AtkTextGranularity GranularityOf(AtkTextBoundary boundary) {
    switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
        return ATK_TEXT_GRANULARITY_CHAR;
    case ATK_TEXT_BOUNDARY_WORD_START:
    case ATK_TEXT_BOUNDARY_WORD_END:
        return ATK_TEXT_GRANULARITY_WORD;
    case ATK_TEXT_BOUNDARY_LINE_START:
    case ATK_TEXT_BOUNDARY_LINE_END:
        return ATK_TEXT_GRANULARITY_LINE;
    default:
        return ATK_TEXT_GRANULARITY_SENTENCE;
    }
}

gchar* GetTextAtOffset(AtkText* atkText, gint offset, AtkTextBoundary boundary, gint* start,
                       gint* end) {
    return GetStringAtOffset(atkText, offset, GranularityOf(boundary), start, end);
}

gchar* GetTextAfterOffset(AtkText* atkText, gint offset, AtkTextBoundary boundary, gint* start,
                          gint* end) {
    std::string text = TextIn(atkText);
    gint s = 0, e = 0;
    // Finds the piece around the offset first and then asks for the one at its end. By line in
    // "ab\ncd", offset 0 gives [0, 3), so the answer is taken at 3: "cd".
    PieceAt(text, offset, GranularityOf(boundary), &s, &e);
    // Nothing follows the last piece: the answer is an empty string with both offsets at the end
    // of the text.
    if (e >= static_cast<gint>(text.size())) {
        *start = *end = static_cast<gint>(text.size());
        return g_strdup("");
    }
    // The end of an empty piece is the offset it was found at, so one more is added to move on.
    return GetStringAtOffset(atkText, e == s ? e + 1 : e, GranularityOf(boundary), start, end);
}

gchar* GetTextBeforeOffset(AtkText* atkText, gint offset, AtkTextBoundary boundary, gint* start,
                           gint* end) {
    std::string text = TextIn(atkText);
    gint s = 0, e = 0;
    PieceAt(text, offset, GranularityOf(boundary), &s, &e);
    if (s <= 0) {
        *start = *end = 0;
        return g_strdup("");
    }
    // The character just before this piece belongs to the previous one. By line in "ab\ncd",
    // offset 4 starts at 3, and the piece around 2 is "ab\n".
    return GetStringAtOffset(atkText, s - 1, GranularityOf(boundary), start, end);
}

// Labels also offer the text interface but have no selection; this keeps the edit messages away
// from them and from orphaned objects.
bool IsEdit(const Node* node) {
    return node && node->kind == NodeKind::Window && node->mapping.shape == Shape::Text;
}

// An edit's selection (start, end) as EM_GETSEL tells it.
std::pair<gint, gint> SelectionOf(const Node* node) {
    if (!IsEdit(node)) {
        return {0, 0};
    }
    // EM_GETSEL packs both ends into one value, 16 bits each: 0x00050002 is a selection from 2 to
    // 5.
    DWORD sel = static_cast<DWORD>(SendMessage(node->hwnd, EM_GETSEL, 0, 0));
    return {LOWORD(sel), HIWORD(sel)};
}

gint GetCaretOffset(AtkText* atkText) {
    // The selection's end stands for the caret, as the message does not say at which end it is.
    // With nothing selected the two are the same.
    return SelectionOf(NodeIn(atkText)).second;
}

gboolean SetSelectionRange(AtkText* atkText, gint start, gint end) {
    Node* node = ActingNode(atkText);
    if (!IsEdit(node)) {
        return FALSE;
    }
    std::string text = TextIn(atkText);
    Clamp(text, start, end);
    // Both positions travel in lParam, start in the low word and end in the high word, the reverse
    // of what SelectionOf unpacks. They are clamped first, so that only offsets within the text
    // are sent.
    SendMessage(node->hwnd, EM_SETSEL, 0, MAKELONG(start, end));
    return TRUE;
}

gboolean SetCaretOffset(AtkText* atkText, gint offset) {
    // A range with equal ends selects nothing and leaves the caret there.
    return SetSelectionRange(atkText, offset, offset);
}

gint GetNSelections(AtkText* atkText) {
    auto [start, end] = SelectionOf(NodeIn(atkText));
    // An edit has at most one selection, so the selection index in the functions that follow can
    // only be 0.
    return start != end ? 1 : 0;
}

gchar* GetSelection(AtkText* atkText, gint i, gint* start, gint* end) {
    auto [s, e] = SelectionOf(NodeIn(atkText));
    if (i != 0 || s == e) {
        *start = *end = 0;
        return nullptr;
    }
    *start = s;
    *end = e;
    return GetText(atkText, s, e);
}

gboolean AddSelection(AtkText* atkText, gint start, gint end) {
    // Replaces the current selection, since an edit cannot hold a second one.
    return SetSelectionRange(atkText, start, end);
}

gboolean RemoveSelection(AtkText* atkText, gint i) {
    if (i != 0) {
        return FALSE;
    }
    // Collapses the selection to its end; the text itself is not changed.
    gint caret = GetCaretOffset(atkText);
    return SetSelectionRange(atkText, caret, caret);
}

gboolean SetSelection(AtkText* atkText, gint i, gint start, gint end) {
    return i == 0 && SetSelectionRange(atkText, start, end);
}

void GetCharacterExtents(AtkText* atkText, gint offset, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType coords) {
    // The whole control: the layer keeps no character positions for the bus.
    if (ATK_IS_COMPONENT(atkText)) {
        // The shapes that get the text interface get the component one as well, so this is the
        // usual branch; the offset plays no part in it.
        GetExtents(ATK_COMPONENT(atkText), x, y, width, height, coords);
    } else {
        *x = *y = *width = *height = 0;
    }
}

gint GetOffsetAtPoint(AtkText* atkText, gint x, gint y, AtkCoordType coords) {
    // -1 tells the client that no character was found at the point.
    return -1;
}

// One run of one style: the whole text (a screen reader splits lines and words by the runs).
AtkAttributeSet* GetRunAttributes(AtkText* atkText, gint offset, gint* start, gint* end) {
    *start = 0;
    *end = static_cast<gint>(TextIn(atkText).size());
    return nullptr;
}

void TextInit(gpointer g_iface, gpointer) {
    auto* iface = static_cast<AtkTextIface*>(g_iface);
    iface->get_text = GetText;
    iface->get_character_count = GetCharacterCount;
    iface->get_character_at_offset = GetCharacterAtOffset;
    iface->get_string_at_offset = GetStringAtOffset;
    iface->get_text_at_offset = GetTextAtOffset;
    iface->get_text_after_offset = GetTextAfterOffset;
    iface->get_text_before_offset = GetTextBeforeOffset;
    iface->get_caret_offset = GetCaretOffset;
    iface->set_caret_offset = SetCaretOffset;
    iface->get_n_selections = GetNSelections;
    iface->get_selection = GetSelection;
    iface->add_selection = AddSelection;
    iface->remove_selection = RemoveSelection;
    iface->set_selection = SetSelection;
    iface->get_character_extents = GetCharacterExtents;
    iface->get_offset_at_point = GetOffsetAtPoint;
    iface->get_run_attributes = GetRunAttributes;
}

// ---- editable text ----

// An edit that the user could type into now.
Node* Editable(gpointer object) {
    // Goes through ActingNode, so the edits made by the three functions below are noted as the
    // user's. Tests for being enabled up to the top-level window, not just the edit itself.
    Node* node = ActingNode(object);
    if (!IsEdit(node) || !Enabled(node->hwnd) ||
        (GetWindowLong(node->hwnd, GWL_STYLE) & ES_READONLY)) {
        return nullptr;
    }
    return node;
}

// Replaces a range as typing would: the edit's own limits apply and its parent is told.
bool ReplaceRange(Node* node, gint start, gint end, const std::string& utf8) {
    // The range is in characters of the edit's text, while the new text arrives as UTF-8. If even
    // one character has no place in the code page, nothing is inserted and the beep is the only
    // sign of it.
    kernel::AnsiText ansi = kernel::Utf8ToAnsi(utf8);
    if (ansi.unmappable) {
        MessageBeep(0);
        return false;
    }
    // Typing needs the focus: the program reads what was typed as the edit loses it.
    if (GetFocus() != node->hwnd) {
        SetFocus(node->hwnd);
        if (GetFocus() != node->hwnd) {
            return false;
        }
    }
    // The selection is set after the focus has moved, so that whatever the focus change does to it
    // cannot alter the range replaced.
    SendMessage(node->hwnd, EM_SETSEL, 0, MAKELONG(start, end));
    // Sent, not posted: the pointer is to a local string that is gone when this function returns,
    // and InsertText measures the text right afterwards. True means the edit was asked, not that
    // it took all of the text.
    SendMessage(node->hwnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(ansi.text.c_str()));
    return true;
}

void SetTextContents(AtkEditableText* editable, const gchar* text) {
    if (Node* node = Editable(editable)) {
        // The end of -1 reaches the edit as 0xFFFF in the high word. A null text empties the edit.
        ReplaceRange(node, 0, -1, text ? text : "");
    }
}

void InsertText(AtkEditableText* editable, const gchar* text, gint length, gint* position) {
    Node* node = Editable(editable);
    if (!node || !text || !position) {
        return;
    }
    // The length counts bytes of UTF-8, not characters; a negative one means the text ends at its
    // NUL.
    std::string utf8 =
        length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
    std::string before = TextIn(editable);
    gint at = std::clamp(*position, 0, static_cast<gint>(before.size()));
    // The new position comes from how much the text really grew, since the edit may take less than
    // it was given. Inserting 5 characters at 2 where only 3 fit leaves the position at 5. On
    // refusal it is not touched.
    if (ReplaceRange(node, at, at, utf8)) {
        *position = at + static_cast<gint>(TextIn(editable).size() - before.size());
    }
}

void DeleteText(AtkEditableText* editable, gint start, gint end) {
    if (Node* node = Editable(editable)) {
        std::string text = TextIn(editable);
        // Clamped before the call, because ReplaceRange passes its range on as it stands.
        Clamp(text, start, end);
        ReplaceRange(node, start, end, "");
    }
}

void EditableTextInit(gpointer g_iface, gpointer) {
    auto* iface = static_cast<AtkEditableTextIface*>(g_iface);
    iface->set_text_contents = SetTextContents;
    iface->insert_text = InsertText;
    iface->delete_text = DeleteText;
}

// ---- value (scroll bars) ----

struct ScrollValue {
    int pos = 0, min = 0, max = 0;
};

// Reads the control afresh for each request. An orphaned object or a destroyed window gives zeros
// throughout, which MoveThumb treats as a bar without a range.
ScrollValue ScrollOf(gpointer object) {
    ScrollValue v;
    Node* node = NodeIn(object);
    if (node && IsWindow(node->hwnd)) {
        v.pos = GetScrollPos(node->hwnd, SB_CTL);
        GetScrollRange(node->hwnd, SB_CTL, &v.min, &v.max);
    }
    return v;
}

void SetDouble(GValue* value, double d) {
    // GLib requires the value to be uninitialised here; the type is set together with the number.
    g_value_init(value, G_TYPE_DOUBLE);
    g_value_set_double(value, d);
}

void GetCurrentValue(AtkValue* value, GValue* out) {
    SetDouble(out, ScrollOf(value).pos);
}
void GetMaximumValue(AtkValue* value, GValue* out) {
    SetDouble(out, ScrollOf(value).max);
}
void GetMinimumValue(AtkValue* value, GValue* out) {
    SetDouble(out, ScrollOf(value).min);
}
void GetMinimumIncrement(AtkValue* value, GValue* out) {
    SetDouble(out, 1);
}

void GetValueAndText(AtkValue* value, gdouble* current, gchar** text) {
    // Either output may be null when the client does not want it. A null text means that the value
    // has no description of its own.
    if (current) {
        *current = ScrollOf(value).pos;
    }
    if (text) {
        *text = nullptr;
    }
}

AtkRange* GetRange(AtkValue* value) {
    ScrollValue v = ScrollOf(value);
    // The caller owns the returned range and frees it; the last argument is its description, here
    // none.
    return Atk().atk_range_new(v.min, v.max, nullptr);
}

gdouble GetIncrement(AtkValue* value) {
    return 1;
}

// A new position as a drag of the thumb ending there.
gboolean MoveThumb(AtkValue* value, double to) {
    Node* node = ActingNode(value);
    // Without a parent there is nobody to move the thumb, since a scroll bar only reports and its
    // parent sets the position.
    HWND parent = node ? GetParent(node->hwnd) : HWND();
    if (!parent || !Enabled(node->hwnd)) {
        return FALSE;
    }
    ScrollValue v = ScrollOf(value);
    if (v.min == v.max) {
        return FALSE; // arrows only: the line actions move it
    }
    // Rounded to the nearest position, then held to the range: 41.6 becomes 42, and 150 on a bar
    // from 0 to 100 becomes 100.
    int pos = std::clamp(static_cast<int>(to + 0.5), v.min, v.max);
    bool vertical = (GetWindowLong(node->hwnd, GWL_STYLE) & SBS_VERT) != 0;
    UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // The position is in the low word and the bar's handle in the high word. As the message is
    // posted, the value read straight afterwards may still be the old one.
    PostMessage(parent, message, SB_THUMBPOSITION, MAKELONG(pos, node->hwnd.value));
    PostMessage(parent, message, SB_ENDSCROLL, MAKELONG(0, node->hwnd.value));
    return TRUE;
}

gboolean SetCurrentValue(AtkValue* value, const GValue* to) {
    // Clients may send the number as a double or an int; any other type is refused rather than
    // converted.
    return G_VALUE_HOLDS_DOUBLE(to) ? MoveThumb(value, g_value_get_double(to))
           : G_VALUE_HOLDS_INT(to)  ? MoveThumb(value, g_value_get_int(to))
                                    : FALSE;
}

void SetValue(AtkValue* value, gdouble to) {
    // This newer ATK call returns nothing, so a refused move shows only in the value staying as it
    // was.
    MoveThumb(value, to);
}

void ValueInit(gpointer g_iface, gpointer) {
    auto* iface = static_cast<AtkValueIface*>(g_iface);
    iface->get_current_value = GetCurrentValue;
    iface->get_maximum_value = GetMaximumValue;
    iface->get_minimum_value = GetMinimumValue;
    iface->get_minimum_increment = GetMinimumIncrement;
    iface->set_current_value = SetCurrentValue;
    iface->get_value_and_text = GetValueAndText;
    iface->get_range = GetRange;
    iface->get_increment = GetIncrement;
    iface->set_value = SetValue;
}

// ---- selection (list boxes, combo boxes) ----

bool IsCombo(const Node* node) {
    return node && node->kind == NodeKind::Window && node->mapping.shape == Shape::ComboBox;
}

// The node whose children are the items: the list, or the combo box's list.
Node* ItemsNode(Node* node) {
    // A combo box has its list as its first child and the items below that; a list box holds its
    // items itself. The result is null for a null node and for a combo box without its list.
    if (IsCombo(node)) {
        return node->children.empty() ? nullptr : node->children.front();
    }
    return node;
}

int CurrentSelection(const Node* node) {
    if (!node) {
        return -1;
    }
    // Both messages answer -1 when nothing is selected, the same value given here for an orphaned
    // object, so callers need only test for a negative number.
    UINT message = IsCombo(node) ? CB_GETCURSEL : LB_GETCURSEL;
    return static_cast<int>(SendMessage(node->hwnd, message, 0, 0));
}

gboolean SelectItem(AtkSelection* selection, gint i) {
    Node* node = ActingNode(selection);
    if (!node || !Enabled(node->hwnd)) {
        return FALSE;
    }
    bool combo = IsCombo(node);
    // The count comes from the control, not from the node's children, which are brought in step
    // only before a wait.
    int count = static_cast<int>(SendMessage(node->hwnd, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    if (i < 0 || i >= count) {
        return FALSE;
    }
    // As a pick by the user: the selection moves and the parent hears of it.
    SendMessage(node->hwnd, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    HWND parent = GetParent(node->hwnd);
    // Setting the selection by message does not notify the parent, so the notification is made
    // here. A combo box reports in any case, a list box only with LBS_NOTIFY.
    WORD code = combo ? CBN_SELCHANGE : LBN_SELCHANGE;
    if (parent && (combo || (GetWindowLong(node->hwnd, GWL_STYLE) & LBS_NOTIFY))) {
        PostMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(node->hwnd)),
                    MAKELONG(node->hwnd.value, code));
    }
    return TRUE;
}

AtkObject* RefSelection(AtkSelection* selection, gint i) {
    Node* node = NodeIn(selection);
    Node* items = ItemsNode(node);
    int current = CurrentSelection(node);
    // The control may already hold items that the tree does not, so the current index is checked
    // against the children before use. The caller gets a reference of its own.
    if (i != 0 || !items || current < 0 || static_cast<size_t>(current) >= items->children.size()) {
        return nullptr;
    }
    return ATK_OBJECT(g_object_ref(items->children[static_cast<size_t>(current)]->object));
}

gint GetSelectionCount(AtkSelection* selection) {
    return CurrentSelection(NodeIn(selection)) >= 0 ? 1 : 0;
}

gboolean IsChildSelected(AtkSelection* selection, gint i) {
    Node* node = NodeIn(selection);
    if (IsCombo(node)) {
        return FALSE; // the combo box's child is its list
    }
    return i >= 0 && CurrentSelection(node) == i;
}

gboolean ClearSelection(AtkSelection* selection) {
    // Selections here are moved, not removed: clearing and removing are both refused.
    return FALSE;
}

gboolean RemoveSelectionAt(AtkSelection* selection, gint i) {
    return FALSE;
}

void SelectionInit(gpointer g_iface, gpointer) {
    auto* iface = static_cast<AtkSelectionIface*>(g_iface);
    iface->add_selection = SelectItem;
    iface->ref_selection = RefSelection;
    iface->get_selection_count = GetSelectionCount;
    iface->is_child_selected = IsChildSelected;
    iface->clear_selection = ClearSelection;
    iface->remove_selection = RemoveSelectionAt;
}

// ---- the types of the shapes ----

enum Interfaces : unsigned {
    kComponent = 1,
    kAction = 2,
    kText = 4,
    kEditable = 8,
    kValue = 16,
    kSelection = 32,
    kWindow = 64,
};

GType TypeWith(unsigned interfaces) {
    // One type for each mask, kept for the life of the process because static GTypes cannot be
    // unregistered. An edit's mask is 1 + 4 + 8, so its type is "VxAccessible13". The map has no
    // lock, so calls must stay on one thread.
    static std::map<unsigned, GType> types;
    auto it = types.find(interfaces);
    if (it != types.end()) {
        return it->second;
    }
    std::string name = "VxAccessible" + std::to_string(interfaces);
    GType type =
        g_type_register_static_simple(AccessibleType(), name.c_str(), sizeof(VxAccessibleClass),
                                      nullptr, sizeof(VxAccessible), nullptr, GTypeFlags(0));
    // The interfaces are added before the type is returned, and so before its first object exists;
    // GObject does not allow them to be added once the class is in use.
    auto add = [type](GType iface, GInterfaceInitFunc init) {
        GInterfaceInfo info{init, nullptr, nullptr};
        g_type_add_interface_static(type, iface, &info);
    };
    if (interfaces & kComponent) {
        add(ATK_TYPE_COMPONENT, ComponentInit);
    }
    if (interfaces & kAction) {
        add(ATK_TYPE_ACTION, ActionInit);
    }
    if (interfaces & kText) {
        add(ATK_TYPE_TEXT, TextInit);
    }
    if (interfaces & kEditable) {
        add(ATK_TYPE_EDITABLE_TEXT, EditableTextInit);
    }
    if (interfaces & kValue) {
        add(ATK_TYPE_VALUE, ValueInit);
    }
    if (interfaces & kSelection) {
        add(ATK_TYPE_SELECTION, SelectionInit);
    }
    if (interfaces & kWindow) {
        // AtkWindow consists of signals and has no methods to fill in, so there is no initialiser.
        GInterfaceInfo info{nullptr, nullptr, nullptr};
        g_type_add_interface_static(type, ATK_TYPE_WINDOW, &info);
    }
    types[interfaces] = type;
    return type;
}

// Decides what a client can ask of an object. A GObject's type is fixed when it is made, so a node
// that comes to need other interfaces needs a new object.
unsigned InterfacesOf(const Node& node) {
    switch (node.kind) {
    // Containers only: name, role and children come from AtkObject itself, without further
    // interfaces.
    case NodeKind::App:
    case NodeKind::MenuBar:
        return 0;
    case NodeKind::ComboList:
        return kComponent;
    case NodeKind::ListItem:
        return kComponent;
    case NodeKind::Menu:
    case NodeKind::MenuItem:
        return kAction;
    case NodeKind::Link:
        return kAction;
    case NodeKind::Window:
        break;
    }
    // A window's interfaces depend on its shape. Those given here should agree with the actions of
    // its mapping, as ATK asks for actions only where kAction is set.
    switch (node.mapping.shape) {
    case Shape::Window:
        return kComponent | kWindow;
    case Shape::Button:
        return kComponent | kAction;
    case Shape::Label:
        return kComponent | kText;
    case Shape::Text:
        return kComponent | kText | kEditable;
    case Shape::Panel:
        return kComponent;
    case Shape::List:
        return kComponent | kSelection;
    case Shape::ComboBox:
        return kComponent | kAction | kSelection;
    case Shape::ScrollBar:
        return kComponent | kValue | kAction;
    }
    return kComponent;
}

} // namespace

Node* NodeOf(AtkObject* object) {
    // The check accepts the derived types as well. ATK objects made elsewhere give null, as does
    // an orphaned one.
    if (!object || !G_TYPE_CHECK_INSTANCE_TYPE(object, AccessibleType())) {
        return nullptr;
    }
    return NodeIn(object);
}

AtkObject* MakeObject(Node* node, Tree* tree) {
    auto* object = ATK_OBJECT(g_object_new(TypeWith(InterfacesOf(*node)), nullptr));
    // Both fields are set before ATK initialises the object, so that a request made from then on
    // finds its node. The new reference belongs to the caller.
    Self(object)->node = node;
    Self(object)->tree = tree;
    Atk().atk_object_initialize(object, nullptr);
    return object;
}

void Orphan(AtkObject* object) {
    // Cleared before the notification, so that a listener that asks back at once already sees a
    // defunct object. The tree pointer is left as it is, because handlers use it only after
    // finding a node.
    Self(object)->node = nullptr;
    Atk().atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

} // namespace vx::a11y
