/*
 * Mirrors the program's windows, controls, list items, menus and help links as a tree of nodes,
 * and tells ATK listeners what changed between two looks. A call to sync walks down from the
 * application node: childrenNow reads the live windows, nodeFor finds or makes the nodes, and
 * syncChildren reports children that came or went. Nodes not met on that walk are then dropped,
 * syncNode compares the remaining ones with what they last showed, and syncFocus moves the focus
 * and the active window at the end. The map nodes_ owns the nodes below the application; other
 * links between nodes are plain pointers, while focus and activation are remembered as keys, which
 * may outlive their node.
 */
#include "a11y/tree.h"

#include "controls/listbox_internal.h"
#include "core/program.h"
#include "gdi/drawn_text.h"
#include "help/help_engine.h"
#include "help/help_viewer.h"
#include "kernel/codepage.h"
#include "user/boxlog.h"
#include "user/menu_data.h"
#include "user/user_state.h"
#include "user/window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace vx::a11y {
namespace {

bool HasState(const Mapping& m, AtkStateType state) {
    return std::find(m.states.begin(), m.states.end(), state) != m.states.end();
}

std::string WindowText(HWND hwnd) {
    int length = GetWindowTextLength(hwnd);
    if (length <= 0) {
        return {};
    }
    // One byte more than the length, for the null that GetWindowText writes; the resize below cuts
    // it off again, and a failed read leaves an empty string.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

bool IsClassNamed(const Window* w, const char* name) {
    return w && w->cls && LowerCase(w->cls->name) == LowerCase(name);
}

// The pointer leads into the log's own entries, so use it at once and do not keep it.
const BoxEntry* BoxOf(HWND hwnd) {
    for (const BoxEntry& entry : service<BoxLog>().entries) {
        if (entry.hwnd == hwnd) {
            return &entry;
        }
    }
    return nullptr;
}

// Climbs from the window to its top-level window, and one disabled window on the way is enough for
// false. A null window, or a child whose parent is no longer found, also counts as disabled.
bool AllEnabled(const Window* w) {
    while (w) {
        if (!w->enabledFlag()) {
            return false;
        }
        if (!w->isChild()) {
            return true;
        }
        w = FindWindowObject(w->parent);
    }
    return false;
}

// Gathers from the live window what MapWindow needs to choose a role, shape and states. The window
// must not be null. It sends messages to the control, so the facts hold only for the moment of the
// call.
Facts FactsOf(const Window* w) {
    Facts f;
    f.className = w->cls ? w->cls->name : "";
    f.style = w->style;
    f.topLevel = !w->isChild();
    f.caption = w->text;
    f.messageBox = f.topLevel && BoxOf(w->self);
    f.enabled = AllEnabled(w);
    const Window* top = TopLevelOf(w->self);
    // Visibility alone is not enough: a control in a minimized top-level window is told as not
    // showing.
    f.showing = IsReallyVisible(w) && top && !top->minimized;
    f.focused = user().focus == w->self;
    f.active = f.topLevel && user().active == w->self && !w->minimized;
    f.modal = f.topLevel && w->top && w->top->modal;
    if (IsClassNamed(w, "Button")) {
        f.check = static_cast<int>(SendMessage(w->self, BM_GETCHECK, 0, 0));
        // Replaces the caption taken from w->text above with what the control itself answers;
        // statics get the same below.
        f.caption = WindowText(w->self);
    } else if (IsClassNamed(w, "ComboBox")) {
        f.dropped = SendMessage(w->self, CB_GETDROPPEDSTATE, 0, 0) != 0;
    } else if (IsClassNamed(w, "Static")) {
        f.caption = WindowText(w->self);
    }
    return f;
}

// A label names the control after it only when it says something (not " :").
bool SaysSomething(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A control is inside a group box when its middle is.
bool Inside(const RECT& inner, const RECT& outer) {
    // The right and bottom edges do not count, so a middle on the border of two touching boxes
    // falls in one of them only. A control from 10 to 30 has its middle at 20: a box from 0 to 20
    // does not hold it, one from 20 to 40 does.
    int x = (inner.left + inner.right) / 2, y = (inner.top + inner.bottom) / 2;
    return x >= outer.left && x < outer.right && y >= outer.top && y < outer.bottom;
}

int Area(const RECT& r) {
    return (r.right - r.left) * (r.bottom - r.top);
}

// A static that already names a control is refused through labelFor, so it cannot be given to a
// second one. The answer therefore changes while childrenNow is pairing.
bool IsLabel(const Node* n) {
    return n->kind == NodeKind::Window && n->mapping.role == ATK_ROLE_LABEL && !n->labelFor &&
           SaysSomething(n->name);
}

// Tests label but not drawnLabel, so childrenNow must clear label before it asks this again.
bool NeedsLabel(const Node* n) {
    return n->kind == NodeKind::Window && !n->mapping.namedByCaption && !n->label;
}

// A text that may name a control: a static's, or one the window drew itself.
struct LabelPlace {
    RECT rect;  // screen coordinates
    Node* node; // the static, or null for a drawn text
    std::string name;
};

// The label nearest to the left of a control on its line, else the nearest just above it,
// as a reader of the window would pair them; -1 when none is near.
int LabelBeside(const Node* control, const std::vector<LabelPlace>& places) {
    RECT c{};
    GetWindowRect(control->hwnd, &c);
    // The control's own height is the measure of "near": a label may be up to three heights away
    // to the left, but only one height above.
    int height = c.bottom - c.top;
    int left = -1, above = -1;
    int leftGap = 0, aboveGap = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const RECT& l = places[i].rect;
        bool sameLine = l.top < c.bottom && l.bottom > c.top;
        bool sameColumn = l.left < c.right && l.right > c.left;
        // Two pixels of overlap are allowed, so a gap can be as low as -2 and still count.
        if (sameLine && l.right <= c.left + 2) {
            int gap = c.left - l.right;
            // For a control 20 high with its left edge at 100, a label ending at 45 has a gap of
            // 55 and is taken, since 55 is within 60; one ending at 30 has a gap of 70 and is not.
            // With equal gaps the earlier place stays.
            if (gap <= 3 * height && (left < 0 || gap < leftGap)) {
                left = static_cast<int>(i);
                leftGap = gap;
            }
        } else if (sameColumn && l.bottom <= c.top + 2) {
            int gap = c.top - l.bottom;
            if (gap <= height && (above < 0 || gap < aboveGap)) {
                above = static_cast<int>(i);
                aboveGap = gap;
            }
        }
    }
    // A label on the left wins even when one above is closer.
    return left >= 0 ? left : above;
}

// The free statics among the controls and the texts the window drew, as places of labels.
std::vector<LabelPlace> LabelPlaces(HWND window, const std::vector<Node*>& controls) {
    std::vector<LabelPlace> places;
    for (Node* n : controls) {
        // Statics that the tab order pass has already paired fail this test, so this list must be
        // built after that pass.
        if (IsLabel(n)) {
            RECT r{};
            GetWindowRect(n->hwnd, &r);
            places.push_back({r, n, n->name});
        }
    }
    for (const gdi::DrawnText& drawn : gdi::DrawnTextsOf(window)) {
        std::string name = Trimmed(drawn.text);
        if (!SaysSomething(name)) {
            continue;
        }
        // Drawn texts are kept in client coordinates, while LabelBeside compares with
        // GetWindowRect, so both corners are moved to the screen.
        POINT topLeft{drawn.rect.left, drawn.rect.top};
        POINT bottomRight{drawn.rect.right, drawn.rect.bottom};
        ClientToScreen(window, &topLeft);
        ClientToScreen(window, &bottomRight);
        places.push_back({{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, nullptr, name});
    }
    return places;
}

bool IsGroupBox(const Window* w) {
    // The low four bits of a button's style hold its type; the mask keeps the other style bits
    // from upsetting the comparison.
    return IsClassNamed(w, "Button") && (w->style & 0x0F) == BS_GROUPBOX;
}

// A list box that is the list of a combo box: it shows under its combo box.
bool IsComboList(const Window* w) {
    return IsClassNamed(w, "ListBox") && SendMessage(w->self, controls::kListGetCombo, 0, 0) != 0;
}

void Emit(AtkObject* object, const char* signal) {
    g_signal_emit_by_name(object, signal);
}

} // namespace

const help::Viewer* HelpViewerOf(HWND hwnd) {
    const help::Viewer* viewer = help::ActiveViewer();
    // A null handle is refused first, so it cannot match a viewer that has no topic view. Callers
    // ask again at each use instead of keeping the pointer, since the active viewer can change.
    return viewer && hwnd && viewer->topicView() == hwnd ? viewer : nullptr;
}

void FollowHelpLink(HWND hwnd, int index) {
    const help::Viewer* viewer = HelpViewerOf(hwnd);
    if (!viewer) {
        return;
    }
    // The links are read again here because the topic may have changed since the link's node was
    // made; an index that no longer fits does nothing.
    auto reading = viewer->reading();
    if (index >= 0 && static_cast<size_t>(index) < reading.links.size()) {
        // The one viewer, as the program's own call to it would reach it.
        help::ActiveViewer()->followLink(reading.links[static_cast<size_t>(index)].hotspot);
    }
}

// The application node is held apart from nodes_, so the sweep in sync cannot remove it. No
// children are looked for here; the first sync finds them.
Tree::Tree() : app_(std::make_unique<Node>()) {
    app_->kind = NodeKind::App;
    app_->object = MakeObject(app_.get(), this);
    // The texts the windows draw name controls: they are recorded from now on, and every
    // window paints once more to tell them.
    gdi::RecordDrawnTexts();
    for (HWND top : TopLevelWindows()) {
        InvalidateRect(top, nullptr, TRUE);
    }
}

Tree::~Tree() {
    for (auto& [key, node] : nodes_) {
        // An assistive technology may still hold a reference, so the object can outlive its node.
        // Orphan cuts it from the node first, and only then does the tree give up its own
        // reference.
        Orphan(node->object);
        g_object_unref(node->object);
    }
    nodes_.clear();
    Orphan(app_->object);
    g_object_unref(app_->object);
}

AtkObject* Tree::root() const {
    return app_->object;
}

// What makes a node the same one from one sync to the next. The shape is part of it because the
// type of the ATK object is fixed by the shape when it is made: a window that changes shape gets a
// new node and a new object.
Tree::Key Tree::keyOf(const Node& node) {
    return {static_cast<int>(node.kind),
            node.hwnd.value,
            node.menu.value,
            node.index,
            node.window,
            static_cast<int>(node.mapping.shape)};
}

Node* Tree::nodeFor(NodeKind kind, HWND hwnd, HMENU menu, int index, Node* parent) {
    // The probe carries just enough to form the key. For a window that includes its object and its
    // mapping, as keyOf reads both.
    Node probe;
    probe.kind = kind;
    probe.hwnd = hwnd;
    probe.menu = menu;
    probe.index = index;
    if (kind == NodeKind::Window) {
        probe.window = FindWindowObject(hwnd);
        probe.mapping = mappingOf(probe);
    }
    Key key = keyOf(probe);
    auto it = nodes_.find(key);
    if (it != nodes_.end()) {
        // Puts the node back under the container that is being looked at; childrenNow hands it on
        // to a group box afterwards if one holds it.
        it->second->parent = parent;
        return it->second.get();
    }
    // The copy takes the probe's mapping along, so the states a new window starts with are not
    // told as changes by the first syncNode.
    auto node = std::make_unique<Node>(probe);
    // Must come before nameOf, since the mapping of a menu item looks at its parent to see whether
    // it is on the bar.
    node->parent = parent;
    node->name = nameOf(*node);
    node->text = textOf(*node);
    node->object = MakeObject(node.get(), this);
    Node* made = node.get();
    // Moving the owner does not move the node, so the pointer given to the ATK object and the one
    // returned stay good.
    nodes_[key] = std::move(node);
    return made;
}

// Reads a node's children from the live windows, making nodes as needed. For a window with
// controls it also renews the labels, parents and group lists of those controls, so it is more
// than a query and has to run before syncNode reads names.
std::vector<Node*> Tree::childrenNow(Node* node) {
    std::vector<Node*> out;
    switch (node->kind) {
    case NodeKind::App:
        for (HWND top : TopLevelWindows()) {
            Window* w = FindWindowObject(top);
            if (w && !w->destroying && w->visibleFlag()) {
                out.push_back(nodeFor(NodeKind::Window, top, HMENU(), 0, node));
            }
        }
        return out;
    case NodeKind::MenuBar:
    case NodeKind::Menu: {
        HMENU menu = node->menu;
        // The menu of a Menu node is the one the item sits in, so its children are found by way of
        // that item's popup. A MenuBar node holds the bar itself and needs no such step.
        if (node->kind == NodeKind::Menu) {
            const auto* items = menu::Items(node->menu);
            if (!items || static_cast<size_t>(node->index) >= items->size()) {
                return out;
            }
            menu = (*items)[static_cast<size_t>(node->index)].popup;
        }
        const auto* items = menu::Items(menu);
        for (size_t i = 0; items && i < items->size(); ++i) {
            NodeKind kind = ((*items)[i].flags & MF_POPUP) ? NodeKind::Menu : NodeKind::MenuItem;
            out.push_back(nodeFor(kind, node->hwnd, menu, static_cast<int>(i), node));
        }
        return out;
    }
    case NodeKind::ComboList: {
        int count = static_cast<int>(SendMessage(node->hwnd, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // The non-null menu handle is only a mark that the item belongs to a combo box.
            // mappingOf and textOf test it to choose between CB_ and LB_ messages, and a list
            // box's items are made with a null one.
            out.push_back(nodeFor(NodeKind::ListItem, node->hwnd, HMENU(1), i, node));
        }
        return out;
    }
    case NodeKind::ListItem:
    case NodeKind::MenuItem:
    case NodeKind::Link:
        return out;
    case NodeKind::Window:
        break;
    }
    Window* w = FindWindowObject(node->hwnd);
    if (!w) {
        return out;
    }
    // Asked before the shape and the child windows, because the help topic has its links as
    // children and nothing else.
    if (const help::Viewer* viewer = HelpViewerOf(node->hwnd)) {
        size_t links = viewer->reading().links.size();
        for (size_t i = 0; i < links; ++i) {
            out.push_back(nodeFor(NodeKind::Link, node->hwnd, HMENU(), static_cast<int>(i), node));
        }
        return out;
    }
    if (node->mapping.shape == Shape::List) {
        int count = static_cast<int>(SendMessage(node->hwnd, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            out.push_back(nodeFor(NodeKind::ListItem, node->hwnd, HMENU(), i, node));
        }
        return out;
    }
    if (!w->isChild() && w->menu && menu::Items(w->menu)) {
        out.push_back(nodeFor(NodeKind::MenuBar, node->hwnd, w->menu, 0, node));
    }
    // The controls in their order (the tab order), a combo box's list under its combo box.
    std::vector<Node*> flat;
    for (HWND child : w->children) {
        Window* c = FindWindowObject(child);
        // The list window of a combo box is left out here because the ComboList node made below
        // stands for it.
        if (c && !c->destroying && c->visibleFlag() && !IsComboList(c)) {
            flat.push_back(nodeFor(NodeKind::Window, child, HMENU(), 0, node));
        }
    }
    if (node->mapping.shape == Shape::ComboBox) {
        flat.push_back(nodeFor(NodeKind::ComboList, node->hwnd, HMENU(), 0, node));
    }
    // A static before a control without a caption of its own names it.
    for (Node* n : flat) {
        // Pairs are made afresh at each look. Both fields must be empty for the whole row before
        // the pairing starts, as IsLabel and NeedsLabel test them, and an old pointer could lead
        // to a node that is gone.
        n->label = nullptr;
        n->labelFor = nullptr;
    }
    // Written as i + 1 < size because size - 1 would wrap round to a huge number for an empty row.
    for (size_t i = 0; i + 1 < flat.size(); ++i) {
        Node* label = flat[i];
        Node* next = flat[i + 1];
        if (IsLabel(label) && NeedsLabel(next)) {
            next->label = label;
            label->labelFor = next;
        }
    }
    // Else the label just left of it on its line, or just above it: a static, or a text
    // the window drew itself.
    std::vector<LabelPlace> places = LabelPlaces(node->hwnd, flat);
    for (Node* control : flat) {
        // Cleared for paired controls too, so a text drawn earlier does not linger once a static
        // names the control.
        control->drawnLabel.clear();
        if (!NeedsLabel(control)) {
            continue;
        }
        int at = LabelBeside(control, places);
        if (at < 0) {
            continue;
        }
        if (Node* label = places[static_cast<size_t>(at)].node) {
            control->label = label;
            label->labelFor = control;
        } else {
            control->drawnLabel = places[static_cast<size_t>(at)].name;
        }
        // A place names one control only. With two edits near the same text, the one earlier in
        // the tab order gets it and the other has to find another.
        places.erase(places.begin() + at);
    }
    // The controls inside a group box are the group box's own (the smallest that holds
    // each), so that a screen reader tells the group as the focus enters it.
    std::vector<std::pair<Node*, RECT>> groups;
    for (Node* n : flat) {
        if (n->kind == NodeKind::Window && IsGroupBox(FindWindowObject(n->hwnd))) {
            RECT r{};
            GetWindowRect(n->hwnd, &r);
            groups.push_back({n, r});
        }
    }
    for (Node* n : flat) {
        Node* holder = nullptr;
        RECT held{};
        if (n->kind == NodeKind::Window && !groups.empty()) {
            RECT r{};
            GetWindowRect(n->hwnd, &r);
            for (auto& [group, gr] : groups) {
                // With nested boxes of 200 by 100 and 80 by 40, a button in both goes to the inner
                // one, as 3200 is less than 20000. The test against n keeps a box from holding
                // itself.
                if (group != n && Inside(r, gr) && (!holder || Area(gr) < Area(held))) {
                    holder = group;
                    held = gr;
                }
            }
        }
        if (holder) {
            n->parent = holder;
            // Left here for sync, which adds the list to the box's children when it comes to the
            // box later in the same walk.
            holder->grouped.push_back(n);
        } else {
            out.push_back(n);
        }
    }
    return out;
}

void Tree::syncChildren(Node* node, std::vector<Node*> now, std::map<Key, Node*>& seen) {
    // Nodes that a group box took: they are its children, found when it is synced.
    for (Node* child : now) {
        seen[keyOf(*child)] = child;
    }
    // The copy keeps the old order for comparison while node->children shrinks in the loop below.
    std::vector<Node*> old = node->children;
    // Goes from the back so that the places still to be visited do not shift. Taking out places 2
    // and 0 of three children reports 2 first, then 0, and both are right at the time they are
    // told.
    for (size_t i = old.size(); i-- > 0;) {
        if (std::find(now.begin(), now.end(), old[i]) == now.end()) {
            node->children.erase(node->children.begin() + static_cast<long>(i));
            // The child's object is still alive here, because sync deletes nodes only after the
            // whole walk.
            g_signal_emit_by_name(node->object, "children-changed::remove", static_cast<guint>(i),
                                  old[i]->object);
        }
    }
    // Set before the add signals, so a listener that looks up the given place finds the new child
    // there. Children that merely change order are not reported.
    node->children = now;
    for (size_t i = 0; i < now.size(); ++i) {
        if (std::find(old.begin(), old.end(), now[i]) == old.end()) {
            g_signal_emit_by_name(node->object, "children-changed::add", static_cast<guint>(i),
                                  now[i]->object);
        }
    }
}

void Tree::sync() {
    unsigned inputs = user().inputEvents;
    // The exchange stands on the left so that it always runs: the mark of an assistive
    // technology's action is used up by this sync even when there was user input as well.
    bool userActed = std::exchange(acted_, false) || inputs != seenInputs_;
    seenInputs_ = inputs;
    std::map<Key, Node*> seen;
    // A stack in place of recursion. A parent is handled before its children, which the group
    // boxes rely on: their list is filled while their parent is looked at.
    std::vector<Node*> pending{app_.get()};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        std::vector<Node*> now = childrenNow(node);
        // A group box's children come from its parent's look at the controls.
        if (node->kind == NodeKind::Window && !node->grouped.empty()) {
            std::vector<Node*> grouped = std::move(node->grouped);
            // Emptied so that the next sync starts from nothing; otherwise controls that left the
            // box would be added again.
            node->grouped.clear();
            now.insert(now.end(), grouped.begin(), grouped.end());
        }
        syncChildren(node, now, seen);
        // Pushed in reverse, so that the first child is taken off the stack first.
        for (auto it = now.rbegin(); it != now.rend(); ++it) {
            pending.push_back(*it);
        }
    }
    // Whatever was not seen is gone.
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        if (!seen.count(it->first)) {
            Node* node = it->second.get();
            // Only windows whose creation was told get a destroy event.
            if (node->announced) {
                Emit(node->object, "destroy");
            }
            // The node is freed by the erase below, so its object has to let go of it first.
            Orphan(node->object);
            g_object_unref(node->object);
            it = nodes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [key, node] : nodes_) {
        syncNode(node.get(), userActed);
    }
    syncFocus();
}

// Compares what the node shows now with what the last sync stored, tells the differences and
// stores the new values. Runs after the walk, when labels and parents are settled, and before
// syncFocus.
void Tree::syncNode(Node* node, bool userActed) {
    Mapping now = mappingOf(*node);
    // Everything but the focus, which moves in one step after all else.
    for (AtkStateType state : now.states) {
        if (state != ATK_STATE_FOCUSED && !HasState(node->mapping, state)) {
            Atk().atk_object_notify_state_change(node->object, state, TRUE);
        }
    }
    for (AtkStateType state : node->mapping.states) {
        if (state != ATK_STATE_FOCUSED && !HasState(now, state)) {
            Atk().atk_object_notify_state_change(node->object, state, FALSE);
        }
    }
    // The focus state is syncFocus's to move.
    node->mapping = now;
    std::erase(node->mapping.states, ATK_STATE_FOCUSED);
    // The remembered focus decides here, not the fresh mapping. If the focus has just arrived, the
    // stored states stay without it until syncFocus has told it.
    if (keyOf(*node) == focus_) {
        node->mapping.states.push_back(ATK_STATE_FOCUSED);
    }

    // A parent without a parent is the application node, so this picks out top-level windows.
    if (node->kind == NodeKind::Window && !node->parent->parent && !node->announced) {
        node->announced = true;
        Emit(node->object, "create");
    }
    if (node->kind == NodeKind::Window && node->announced) {
        Window* w = FindWindowObject(node->hwnd);
        bool minimized = w && w->minimized;
        // The stored value starts as false, so a window first seen minimized gets its create event
        // and then a minimize event.
        if (minimized != node->minimized) {
            node->minimized = minimized;
            Emit(node->object, minimized ? "minimize" : "restore");
        }
    }

    std::string name = nameOf(*node);
    if (name != node->name) {
        // Stored even when it is not told, so that the user's next input does not bring out an old
        // change.
        node->name = name;
        if (userActed) {
            g_object_notify(G_OBJECT(node->object), "accessible-name");
        }
    }
    std::string text = textOf(*node);
    if (text != node->text) {
        std::string old = std::move(node->text);
        node->text = text;
        if (userActed && ATK_IS_TEXT(node->object)) {
            // Only the part that changed: what stays before and after it is kept.
            size_t head = 0;
            while (head < old.size() && head < text.size() && old[head] == text[head]) {
                ++head;
            }
            size_t tail = 0;
            // The tail may not reach back into the head. From "aa" to "aaa" the head is 2 and
            // nothing of the old text is left for a tail, so one "a" is inserted at 2. Without the
            // limit the same letters would count twice and the lengths below would wrap.
            while (tail < old.size() - head && tail < text.size() - head &&
                   old[old.size() - 1 - tail] == text[text.size() - 1 - tail]) {
                ++tail;
            }
            // From "cat" to "cart" the head is 2 and the tail 1: nothing is removed and "r" is
            // inserted at 2. Places and lengths are counted before the conversion, as one code
            // page byte can take several in UTF-8.
            std::string removed = old.substr(head, old.size() - head - tail);
            std::string inserted = text.substr(head, text.size() - head - tail);
            if (!removed.empty()) {
                g_signal_emit_by_name(node->object, "text-remove", static_cast<gint>(head),
                                      static_cast<gint>(removed.size()),
                                      kernel::AnsiToUtf8(removed).c_str());
            }
            if (!inserted.empty()) {
                g_signal_emit_by_name(node->object, "text-insert", static_cast<gint>(head),
                                      static_cast<gint>(inserted.size()),
                                      kernel::AnsiToUtf8(inserted).c_str());
            }
        }
    }
    if (node->kind == NodeKind::Window &&
        (now.shape == Shape::List || now.shape == Shape::ComboBox)) {
        UINT message = now.shape == Shape::List ? LB_GETCURSEL : CB_GETCURSEL;
        int selected = static_cast<int>(SendMessage(node->hwnd, message, 0, 0));
        // The first look always differs, as -2 is neither an index nor the -1 for no selection, so
        // a new list or combo box reports its selection once. This does not wait for user input.
        if (selected != node->selected) {
            node->selected = selected;
            Emit(node->object, "selection-changed");
        }
    }
    if (node->kind == NodeKind::Window && now.shape == Shape::Text &&
        HasState(now, ATK_STATE_FOCUSED)) {
        DWORD sel = static_cast<DWORD>(SendMessage(node->hwnd, EM_GETSEL, 0, 0));
        // EM_GETSEL returns the start of the selection in the low word and its end in the high
        // word. The end is taken as the caret: a selection from 3 to 7 gives 7.
        int caret = HIWORD(sel);
        if (caret != node->caret) {
            node->caret = caret;
            // Only within the edit that had the focus: where the focus arrives, the focus
            // event comes first and tells the caret with it.
            if (userActed && keyOf(*node) == focus_) {
                g_signal_emit_by_name(node->object, "text-caret-moved", static_cast<gint>(caret));
            }
        }
    }
}

// The focus and the active window move last, the old one told first.
void Tree::syncFocus() {
    Node* focused = nullptr;
    Node* active = nullptr;
    for (auto& [key, node] : nodes_) {
        // Asked of a fresh mapping, because the stored one carries the focus only once it has been
        // told. The map is ordered by kind first and ListItem comes after Window, so when a list
        // box and its current item both have the focus state, the item is kept.
        if (HasState(mappingOf(*node), ATK_STATE_FOCUSED)) {
            focused = node.get();
        }
        if (node->kind == NodeKind::Window && HasState(node->mapping, ATK_STATE_ACTIVE)) {
            active = node.get();
        }
    }
    // Keys are looked up again each time. If the old active window is gone, find gives null and no
    // deactivate event is sent.
    if (find(active_) != active) {
        if (Node* old = find(active_)) {
            Emit(old->object, "deactivate");
        }
        // An empty key has the kind App, and the application node is not in nodes_, so it finds
        // nothing.
        active_ = active ? keyOf(*active) : Key{};
        if (active) {
            Emit(active->object, "activate");
        }
    }
    Node* old = find(focus_);
    if (old == focused) {
        return;
    }
    if (old) {
        std::erase(old->mapping.states, ATK_STATE_FOCUSED);
        Atk().atk_object_notify_state_change(old->object, ATK_STATE_FOCUSED, FALSE);
    }
    focus_ = focused ? keyOf(*focused) : Key{};
    if (focused) {
        focused->mapping.states.push_back(ATK_STATE_FOCUSED);
        Atk().atk_object_notify_state_change(focused->object, ATK_STATE_FOCUSED, TRUE);
        // The focus is on an item inside the list, so the list is also told which of its items is
        // now the active one.
        if (focused->kind == NodeKind::ListItem && focused->parent) {
            g_signal_emit_by_name(focused->parent->object, "active-descendant-changed",
                                  focused->object);
        }
    }
}

Node* Tree::find(const Key& key) const {
    auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : it->second.get();
}

// Works out a node's role, name and states from the live windows and stores nothing. Its name for
// a window is the one MapWindow gives; names that come from labels are added by nameOf.
Mapping Tree::mappingOf(const Node& node) const {
    Mapping m;
    m.shape = Shape::Panel;
    auto addShowing = [&m](bool showing) {
        m.states.push_back(ATK_STATE_VISIBLE);
        if (showing) {
            m.states.push_back(ATK_STATE_SHOWING);
        }
    };
    Window* w = FindWindowObject(node.hwnd);
    Window* top = w ? TopLevelOf(node.hwnd) : nullptr;
    bool topShowing = top && IsReallyVisible(top) && !top->minimized;
    switch (node.kind) {
    case NodeKind::App:
        m.role = ATK_ROLE_APPLICATION;
        m.name = Program().name;
        return m;
    case NodeKind::Window:
        // The window can go away between two syncs while its node still exists, so it answers as
        // defunct.
        if (!w) {
            m.role = ATK_ROLE_INVALID;
            m.states.push_back(ATK_STATE_DEFUNCT);
            return m;
        }
        if (HelpViewerOf(node.hwnd)) {
            // The help topic: a document that reads its text, with its jumps as links.
            Mapping doc = MapWindow(FactsOf(w));
            doc.role = ATK_ROLE_DOCUMENT_FRAME;
            doc.shape = Shape::Label;
            // textOf answers for the help topic before it looks at the shape, so the emptied name
            // does not become its text.
            doc.name.clear();
            doc.states.push_back(ATK_STATE_READ_ONLY);
            doc.states.push_back(ATK_STATE_MULTI_LINE);
            return doc;
        }
        return MapWindow(FactsOf(w));
    case NodeKind::Link: {
        m.role = ATK_ROLE_LINK;
        const help::Viewer* viewer = HelpViewerOf(node.hwnd);
        if (!viewer) {
            return m;
        }
        auto reading = viewer->reading();
        if (static_cast<size_t>(node.index) < reading.links.size()) {
            m.name = Trimmed(reading.links[static_cast<size_t>(node.index)].text);
        }
        m.states.push_back(ATK_STATE_ENABLED);
        m.states.push_back(ATK_STATE_SENSITIVE);
        m.states.push_back(ATK_STATE_FOCUSABLE);
        addShowing(topShowing);
        m.actions = {"click"};
        return m;
    }
    case NodeKind::ComboList: {
        m.role = ATK_ROLE_LIST;
        bool dropped = w && SendMessage(node.hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
        if (w && AllEnabled(w)) {
            m.states.push_back(ATK_STATE_ENABLED);
            m.states.push_back(ATK_STATE_SENSITIVE);
        }
        // A closed list gets neither the visible nor the showing state.
        if (dropped) {
            addShowing(topShowing);
        }
        return m;
    }
    case NodeKind::ListItem: {
        m.role = ATK_ROLE_LIST_ITEM;
        if (!w) {
            return m;
        }
        bool inCombo = node.menu.value != 0;
        m.name = textOf(node);
        if (AllEnabled(w)) {
            m.states.push_back(ATK_STATE_ENABLED);
            m.states.push_back(ATK_STATE_SENSITIVE);
        }
        m.states.push_back(ATK_STATE_SELECTABLE);
        int current =
            static_cast<int>(SendMessage(node.hwnd, inCombo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
        // With no selection the message returns -1, which matches no item, as indexes start at 0.
        if (current == node.index) {
            m.states.push_back(ATK_STATE_SELECTED);
        }
        if (inCombo) {
            bool dropped = SendMessage(node.hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
            if (dropped) {
                addShowing(topShowing);
            }
        } else {
            m.states.push_back(ATK_STATE_FOCUSABLE);
            RECT client{};
            GetClientRect(node.hwnd, &client);
            int height =
                std::max(1, static_cast<int>(SendMessage(node.hwnd, LB_GETITEMHEIGHT, 0, 0)));
            int first = static_cast<int>(SendMessage(node.hwnd, LB_GETTOPINDEX, 0, 0));
            // Rounded up so that a partly shown last row counts. A client height of 100 with rows
            // of 16 gives 115 / 16 = 7, so with item 3 at the top, items 3 to 9 are showing.
            int shown = std::max(1, (client.bottom - client.top + height - 1) / height);
            addShowing(topShowing && IsReallyVisible(w) && node.index >= first &&
                       node.index < first + shown);
            // The keyboard focus belongs to the list box window; its current item is told as
            // focused in its place.
            if (current == node.index && user().focus == node.hwnd) {
                m.states.push_back(ATK_STATE_FOCUSED);
            }
        }
        return m;
    }
    case NodeKind::MenuBar:
        m.role = ATK_ROLE_MENU_BAR;
        if (w && AllEnabled(w)) {
            m.states.push_back(ATK_STATE_ENABLED);
            m.states.push_back(ATK_STATE_SENSITIVE);
        }
        addShowing(topShowing);
        return m;
    case NodeKind::Menu:
    case NodeKind::MenuItem: {
        const auto* items = menu::Items(node.menu);
        // The menu may have lost items since the node was made; such a node has no valid role
        // until the next sync removes it.
        if (!items || static_cast<size_t>(node.index) >= items->size()) {
            m.role = ATK_ROLE_INVALID;
            return m;
        }
        const menu::Item& item = (*items)[static_cast<size_t>(node.index)];
        // An item with neither a text nor a popup is a separator and gets no states or actions.
        if (item.text.empty() && !(item.flags & MF_POPUP)) {
            m.role = ATK_ROLE_SEPARATOR;
            return m;
        }
        m.name = SplitMenuText(item.text).label;
        if (node.kind == NodeKind::Menu) {
            m.role = ATK_ROLE_MENU;
        } else {
            m.role = (item.flags & MF_CHECKED) ? ATK_ROLE_CHECK_MENU_ITEM : ATK_ROLE_MENU_ITEM;
        }
        // Either flag is enough to make the item disabled.
        if (!(item.flags & (MF_GRAYED | MF_DISABLED))) {
            m.states.push_back(ATK_STATE_ENABLED);
            m.states.push_back(ATK_STATE_SENSITIVE);
        }
        m.states.push_back(ATK_STATE_SELECTABLE);
        if (item.flags & MF_CHECKED) {
            m.states.push_back(ATK_STATE_CHECKABLE);
            m.states.push_back(ATK_STATE_CHECKED);
        }
        // The items of the bar show with it; those of its menus only while open, which
        // the bar's painter alone knows: they are told as not showing.
        bool onBar = node.parent && node.parent->kind == NodeKind::MenuBar;
        addShowing(onBar && topShowing);
        m.actions = {"click"};
        return m;
    }
    }
    return m;
}

std::string Tree::nameOf(const Node& node) const {
    if (node.kind != NodeKind::Window) {
        return mappingOf(node).name;
    }
    Mapping m = mappingOf(node);
    if (m.namedByCaption) {
        return m.name;
    }
    // A static wins over a drawn text. The label's name is the one stored on its node, not read
    // again from its window.
    return node.label ? node.label->name : node.drawnLabel;
}

// mappingOf calls this for list items, and this calls mappingOf for windows. The list item branch
// must therefore not ask for the mapping, or the two would call each other without end.
std::string Tree::textOf(const Node& node) const {
    switch (node.kind) {
    case NodeKind::ListItem: {
        bool inCombo = node.menu.value != 0;
        int length =
            static_cast<int>(SendMessage(node.hwnd, inCombo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN,
                                         static_cast<WPARAM>(node.index), 0));
        // A negative length means that the item does not exist; it reads as empty, like an item
        // without text.
        if (length <= 0) {
            return {};
        }
        std::string text(static_cast<size_t>(length) + 1, '\0');
        SendMessage(node.hwnd, inCombo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(node.index),
                    reinterpret_cast<LPARAM>(text.data()));
        // The buffer starts out as nulls, so if the message writes nothing the result is empty.
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    case NodeKind::Window: {
        if (const help::Viewer* viewer = HelpViewerOf(node.hwnd)) {
            return viewer->reading().text;
        }
        Mapping m = mappingOf(node);
        if (m.shape == Shape::Text) {
            return WindowText(node.hwnd);
        }
        // The text of a label is its caption, so a change of caption shows up both as a name
        // change and as a text change.
        if (m.shape == Shape::Label) {
            return m.name;
        }
        return {};
    }
    default:
        return {};
    }
}

} // namespace vx::a11y
