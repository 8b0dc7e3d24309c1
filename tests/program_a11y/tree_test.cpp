// The program's windows as a screen reader sees them through ATK: what is told as it
// changes and what is only read on request, and the actions that drive the program.
#include "a11y/tree.h"
#include "program/fixture.h"

#include <atk/atk.h>

#include <string>
#include <vector>

namespace vxtest {
namespace {

using vx::a11y::NodeOf;
using vx::a11y::Tree;

// Counts the emissions of one ATK signal on any object, with the text argument of each.
class SignalLog {
  public:
    SignalLog(GType type, const char* signal, const char* detail = nullptr) {
        if (G_TYPE_IS_INTERFACE(type)) {
            g_type_default_interface_unref(g_type_default_interface_ref(type));
        }
        signal_ = g_signal_lookup(signal, type);
        EXPECT_NE(signal_, 0u) << signal;
        hook_ = g_signal_add_emission_hook(signal_, detail ? g_quark_from_string(detail) : 0,
                                           &SignalLog::Hook, this, nullptr);
    }
    ~SignalLog() { g_signal_remove_emission_hook(signal_, hook_); }
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;

    struct Seen {
        AtkObject* source;
        std::string text; // the string argument, if any
    };
    std::vector<Seen> seen;

  private:
    static gboolean Hook(GSignalInvocationHint*, guint n, const GValue* values, gpointer self) {
        Seen s{ATK_OBJECT(g_value_get_object(&values[0])), ""};
        for (guint i = 1; i < n; ++i) {
            if (G_VALUE_HOLDS_STRING(&values[i]) && g_value_get_string(&values[i])) {
                s.text = g_value_get_string(&values[i]);
            }
        }
        static_cast<SignalLog*>(self)->seen.push_back(s);
        return TRUE;
    }
    guint signal_ = 0;
    gulong hook_ = 0;
};

class AccessibleTreeTest : public ProgramTest {
  protected:
    // The object of a window, found by walking the tree as a screen reader does.
    AtkObject* objectOf(HWND hwnd) { return find(tree->root(), hwnd); }
    AtkObject* find(AtkObject* at, HWND hwnd) {
        vx::a11y::Node* node = NodeOf(at);
        if (node && node->kind == vx::a11y::NodeKind::Window && node->hwnd == hwnd) {
            return at;
        }
        for (int i = 0; i < atk_object_get_n_accessible_children(at); ++i) {
            AtkObject* child = atk_object_ref_accessible_child(at, i);
            g_object_unref(child); // the tree keeps it
            if (AtkObject* found = find(child, hwnd)) {
                return found;
            }
        }
        return nullptr;
    }
    std::string textOf(HWND hwnd) {
        gchar* text = atk_text_get_text(ATK_TEXT(objectOf(hwnd)), 0, -1);
        std::string out = text ? text : "";
        g_free(text);
        return out;
    }
    void press(HWND button) {
        AtkObject* object = objectOf(button);
        ASSERT_TRUE(ATK_IS_ACTION(object));
        EXPECT_STREQ(atk_action_get_name(ATK_ACTION(object), 0), "press");
        EXPECT_TRUE(atk_action_do_action(ATK_ACTION(object), 0));
        h->idle();
    }

    std::unique_ptr<Tree> tree;
};

TEST_F(AccessibleTreeTest, ARunningCountdownIsReadOnRequestNotAnnouncedEverySecond) {
    start();
    tree = std::make_unique<Tree>();
    tree->sync();
    SignalLog inserted(ATK_TYPE_TEXT, "text-insert");
    SignalLog removed(ATK_TYPE_TEXT, "text-remove");
    SignalLog renamed(ATK_TYPE_OBJECT, "property-change", "accessible-name");
    SignalLog created(ATK_TYPE_WINDOW, "create");

    // What the user types is told as typed.
    h->clickCenter(app.hwndMinEdit);
    h->key(VK_END);
    h->type("5");
    EXPECT_EQ(text(app.hwndMinEdit), "15");
    tree->sync();
    ASSERT_EQ(inserted.seen.size(), 1u);
    EXPECT_EQ(inserted.seen[0].source, objectOf(app.hwndMinEdit));
    EXPECT_EQ(inserted.seen[0].text, "5");

    press(app.hwndStart);
    tree->sync(); // what the press changed is told
    inserted.seen.clear();
    removed.seen.clear();
    renamed.seen.clear();
    for (int second = 1; second <= 5; ++second) {
        h->advance(1000);
        tree->sync();
    }
    EXPECT_EQ(display(), "14:55"); // the 15 minutes typed
    EXPECT_TRUE(inserted.seen.empty()) << inserted.seen.front().text;
    EXPECT_TRUE(removed.seen.empty());
    EXPECT_TRUE(renamed.seen.empty());
    EXPECT_TRUE(created.seen.empty()); // the caption's alternation is no new window
    // Read on request, the remaining time is current; the frame's name is its caption.
    EXPECT_EQ(textOf(app.hwndTimeText), "14:55");
    EXPECT_EQ(atk_object_get_name(objectOf(app.hWndMain)), caption());
}

TEST_F(AccessibleTreeTest, TheEditableTextSetsTheCountdownAndTheStartActionAloneRunsIt) {
    start();
    tree = std::make_unique<Tree>();
    tree->sync();
    SignalLog created(ATK_TYPE_WINDOW, "create");
    SignalLog activated(ATK_TYPE_WINDOW, "activate");

    atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(objectOf(app.hwndMinEdit)), "0");
    atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(objectOf(app.hwndSecEdit)), "02");
    h->idle();
    press(app.hwndStart);
    EXPECT_EQ(app.bRunning, 1);
    h->advance(1000);
    tree->sync();
    EXPECT_EQ(textOf(app.hwndTimeText), "0:01");
    h->advance(1000);
    ASSERT_EQ(openBoxText(), "Time Is Up!");
    tree->sync();

    // The alarm box is an alert that says its text, told as created and activated.
    ASSERT_EQ(created.seen.size(), 1u);
    AtkObject* alert = created.seen[0].source;
    EXPECT_EQ(atk_object_get_role(alert), ATK_ROLE_ALERT);
    EXPECT_STREQ(atk_object_get_name(alert), "Vexil");
    ASSERT_FALSE(activated.seen.empty());
    EXPECT_EQ(activated.seen.back().source, alert);
    std::vector<std::string> labels;
    for (int i = 0; i < atk_object_get_n_accessible_children(alert); ++i) {
        AtkObject* child = atk_object_ref_accessible_child(alert, i);
        if (atk_object_get_role(child) == ATK_ROLE_LABEL) {
            labels.push_back(atk_object_get_name(child));
        }
        g_object_unref(child);
    }
    EXPECT_EQ(labels, std::vector<std::string>{"Time Is Up!"});
    AtkStateSet* states = atk_object_ref_state_set(alert);
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_ACTIVE));
    g_object_unref(states);
}

TEST_F(AccessibleTreeTest, ActionsOfDisabledControlsAndGroupBoxesAreRefused) {
    start();
    tree = std::make_unique<Tree>();
    tree->sync();
    // A disabled display takes no text; a group box has no action.
    AtkObject* display = objectOf(app.hwndTimeText);
    atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(display), "9:99");
    h->idle();
    EXPECT_EQ(textOf(app.hwndTimeText), "1:00");
    AtkObject* group = objectOf(app.hwndSetFrame);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(atk_object_get_role(group), ATK_ROLE_PANEL);
    EXPECT_FALSE(ATK_IS_ACTION(group));
    // While a modal box is up, the main window's buttons cannot be pressed.
    press(app.hwndStart);
    h->advance(500);
    command(IDM_ABOUT);
    ASSERT_NE(h->openBox(), nullptr);
    tree->sync();
    AtkObject* reset = objectOf(app.hwndReset);
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(reset), 0));
}

} // namespace
} // namespace vxtest

namespace vxtest {
namespace {

TEST_F(AccessibleTreeTest, AMenuItemsClickOpensADialogThatItsButtonsActionCloses) {
    start();
    tree = std::make_unique<Tree>();
    tree->sync();
    auto topNamed = [&](const char* name) -> AtkObject* {
        for (int i = 0; i < atk_object_get_n_accessible_children(tree->root()); ++i) {
            AtkObject* top = atk_object_ref_accessible_child(tree->root(), i);
            g_object_unref(top);
            if (std::string(atk_object_get_name(top)) == name) {
                return top;
            }
        }
        return nullptr;
    };
    auto childNamed = [](AtkObject* parent, const char* name) -> AtkObject* {
        for (int i = 0; i < atk_object_get_n_accessible_children(parent); ++i) {
            AtkObject* child = atk_object_ref_accessible_child(parent, i);
            g_object_unref(child);
            if (std::string(atk_object_get_name(child)) == name) {
                return child;
            }
        }
        return nullptr;
    };
    AtkObject* bar = atk_object_ref_accessible_child(objectOf(app.hWndMain), 0);
    g_object_unref(bar);
    ASSERT_EQ(atk_object_get_role(bar), ATK_ROLE_MENU_BAR);
    AtkObject* about = childNamed(bar, "About");
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(atk_action_get_keybinding(ATK_ACTION(about), 0), "<Alt>a;;");
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(about), 0));
    h->idle();
    tree->sync();
    AtkObject* dialog = topNamed("About Vexil....");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(atk_object_get_role(dialog), ATK_ROLE_DIALOG);
    AtkObject* ok = childNamed(dialog, "OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(ok), 0));
    h->idle();
    tree->sync();
    EXPECT_EQ(topNamed("About Vexil...."), nullptr);
    EXPECT_EQ(h->topLevelWindows().size(), 1u);
}

} // namespace
} // namespace vxtest

namespace vxtest {
namespace {

// The labels the main window paints itself name the controls beside them, in each mode.
TEST_F(AccessibleTreeTest, TextsTheWindowDrawsNameTheControlsBesideThem) {
    struct Mode {
        const char* settings;
        std::vector<std::pair<HWND*, const char*>> names;
    };
    const std::vector<Mode> modes = {
        {"", {{&app.hwndTimeText, "Remaining"}, {&app.hwndPresets, "Preset"}}},
        {"RUNMODE=131", {{&app.hwndTimeText, "Remaining"}, {&app.hwndAlarmTime, "Time of Day"}}},
        {"RUNMODE=150", {{&app.hwndTimeText, "Elapsed"}}},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.settings);
        tree.reset();
        restart(mode.settings);
        tree = std::make_unique<Tree>();
        h->idle(); // the windows paint again for the tree
        tree->sync();
        for (auto [hwnd, name] : mode.names) {
            AtkObject* object = objectOf(*hwnd);
            ASSERT_NE(object, nullptr) << name;
            EXPECT_STREQ(atk_object_get_name(object), name);
        }
    }
}

} // namespace
} // namespace vxtest

namespace vxtest {
namespace {

// The help window's topic is a document that reads its text, its jumps links that follow
// them when clicked.
TEST_F(AccessibleTreeTest, TheHelpTopicIsADocumentWithItsJumpsAsLinks) {
    start();
    h->key(VK_F1);
    HWND frame = h->findWindow("Vexil Help");
    ASSERT_TRUE(frame);
    tree = std::make_unique<Tree>();
    tree->sync();
    AtkObject* doc = objectOf(h->findChild(frame, 10));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(atk_object_get_role(doc), ATK_ROLE_DOCUMENT_FRAME);
    auto firstLine = [&] {
        gchar* text = atk_text_get_text(ATK_TEXT(doc), 0, -1);
        std::string all = text ? text : "";
        g_free(text);
        return all.substr(0, all.find('\n'));
    };
    EXPECT_EQ(firstLine(), "Vexil Help Contents");
    ASSERT_GT(atk_object_get_n_accessible_children(doc), 0);
    AtkObject* link = atk_object_ref_accessible_child(doc, 0);
    g_object_unref(link);
    EXPECT_EQ(atk_object_get_role(link), ATK_ROLE_LINK);
    std::string target = atk_object_get_name(link);
    EXPECT_FALSE(target.empty());
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(link), 0), "click");
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(link), 0));
    h->idle();
    tree->sync();
    EXPECT_EQ(firstLine(), text(h->findChild(frame, 10))); // the topic it leads to
    EXPECT_NE(firstLine(), "Vexil Help Contents");
}

} // namespace
} // namespace vxtest
