// The accessible tree: one node for the application, each window that shows, each item of
// a list or combo box and each item of a menu bar and its menus, each node with its ATK
// object. The tree is brought in step with the windows before every wait of the program
// (Sync), which also emits the events of what changed.
#pragma once

#include "a11y/atk_library.h"
#include "a11y/mapping.h"
#include "windows.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vx::help {
class Viewer;
}

namespace vx::a11y {

enum class NodeKind {
    App,
    Window,
    ComboList, // the list of a combo box
    ListItem,  // an item of a list box or of a combo box's list
    MenuBar,
    Menu,     // a menu item that opens a menu
    MenuItem, // a command or a separator
    Link,     // a jump of the help topic shown
};

struct Node {
    NodeKind kind = NodeKind::Window;
    HWND hwnd;                    // the window, or the one that holds the item or menu
    const void* window = nullptr; // Window: its object, so that a reused handle is a new node
    HMENU menu;                   // MenuBar: the bar; Menu, MenuItem: the menu the item is in
    int index = 0;                // ListItem, Menu, MenuItem: its place
    AtkObject* object = nullptr;
    Node* parent = nullptr;
    std::vector<Node*> children; // as the last sync saw them
    Node* label = nullptr;       // the label that names it
    Node* labelFor = nullptr;    // the control it names
    std::string drawnLabel;      // the text drawn beside it that names it, when no static does
    std::vector<Node*> grouped;  // a group box: the controls inside it, found by its parent
    // What the last sync saw, to tell what changed.
    Mapping mapping;
    std::string name;       // code page
    std::string text;       // the text content (edits, labels)
    bool announced = false; // top-level window: its creation was told
    bool minimized = false;
    int selected = -2; // a list's or combo box's current selection (-2: not looked at yet)
    int caret = -1;
    // Strings handed to ATK, which must outlive the call that returned them.
    std::string nameUtf8, keyBinding;
};

class Tree {
  public:
    Tree();
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    AtkObject* root() const;
    // Brings the tree in step with the windows and emits the events of what changed. Text
    // and name changes that no input of the user (nor an action of an assistive
    // technology) led to since the last sync, a running count or a flashing caption, are
    // not announced: they are read on request.
    void sync();
    // What a node shows now: the mapping with its name from its label where it has one.
    Mapping mappingOf(const Node& node) const;
    // The text content of a node now (code page).
    std::string textOf(const Node& node) const;
    std::string nameOf(const Node& node) const;
    // An assistive technology acted (pressed, typed, picked): what follows is told as
    // after the user's own input.
    void noteAction() { acted_ = true; }

  private:
    // kind, window, menu, index, window object, shape
    using Key = std::tuple<int, WORD, WORD, int, const void*, int>;
    Node* nodeFor(NodeKind kind, HWND hwnd, HMENU menu, int index, Node* parent);
    void syncChildren(Node* node, std::vector<Node*> now, std::map<Key, Node*>& seen);
    std::vector<Node*> childrenNow(Node* node);
    void syncNode(Node* node, bool userActed);
    unsigned seenInputs_ = 0;
    void syncFocus();
    Node* find(const Key& key) const;
    static Key keyOf(const Node& node);

    std::unique_ptr<Node> app_;
    std::map<Key, std::unique_ptr<Node>> nodes_;
    bool acted_ = false;
    Key focus_{};
    Key active_{};
};

// The node of an object of ours; null for a node that is gone.
Node* NodeOf(AtkObject* object);
// The help window's topic view and what it reads, when hwnd is it.
const help::Viewer* HelpViewerOf(HWND hwnd);
void FollowHelpLink(HWND hwnd, int index);

// Makes the ATK object of a node (its type has the interfaces of its shape).
AtkObject* MakeObject(Node* node, Tree* tree);
// The node is gone: the object answers nothing more and is told defunct.
void Orphan(AtkObject* object);

} // namespace vx::a11y
