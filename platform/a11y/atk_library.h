// ATK, loaded when the accessibility bridge starts (or a test makes the tree): a program
// that no screen reader asks for maps none of it. Include this header in place of
// <atk/atk.h>: ATK's type macros (ATK_TYPE_OBJECT and those built on it, ATK_OBJECT(),
// ATK_IS_TEXT()) then ask the loaded library.
#pragma once

#include "core/registry.h"

#include <atk/atk.h>

namespace vx::a11y {

// The ATK functions the tree uses, each named as in the library; all null when libatk is
// not installed. Loaded once for the life of the process (never unloaded: the GObject
// types it registers stay).
struct AtkLibrary final : Service {
    AtkLibrary();

    bool loaded = false;
    decltype(&::atk_object_get_type) atk_object_get_type = nullptr;
    decltype(&::atk_window_get_type) atk_window_get_type = nullptr;
    decltype(&::atk_text_get_type) atk_text_get_type = nullptr;
    decltype(&::atk_component_get_type) atk_component_get_type = nullptr;
    decltype(&::atk_selection_get_type) atk_selection_get_type = nullptr;
    decltype(&::atk_value_get_type) atk_value_get_type = nullptr;
    decltype(&::atk_document_get_type) atk_document_get_type = nullptr;
    decltype(&::atk_hypertext_get_type) atk_hypertext_get_type = nullptr;
    decltype(&::atk_table_get_type) atk_table_get_type = nullptr;
    decltype(&::atk_action_get_type) atk_action_get_type = nullptr;
    decltype(&::atk_editable_text_get_type) atk_editable_text_get_type = nullptr;
    decltype(&::atk_util_get_type) atk_util_get_type = nullptr;
    decltype(&::atk_object_initialize) atk_object_initialize = nullptr;
    decltype(&::atk_object_notify_state_change) atk_object_notify_state_change = nullptr;
    decltype(&::atk_state_set_new) atk_state_set_new = nullptr;
    decltype(&::atk_state_set_add_state) atk_state_set_add_state = nullptr;
    decltype(&::atk_relation_set_new) atk_relation_set_new = nullptr;
    decltype(&::atk_relation_set_add_relation_by_type) atk_relation_set_add_relation_by_type =
        nullptr;
    decltype(&::atk_range_new) atk_range_new = nullptr;
};

inline const AtkLibrary& Atk() {
    return registry().lasting<AtkLibrary>();
}

} // namespace vx::a11y

#undef ATK_TYPE_OBJECT
#define ATK_TYPE_OBJECT (::vx::a11y::Atk().atk_object_get_type())
#undef ATK_TYPE_WINDOW
#define ATK_TYPE_WINDOW (::vx::a11y::Atk().atk_window_get_type())
#undef ATK_TYPE_TEXT
#define ATK_TYPE_TEXT (::vx::a11y::Atk().atk_text_get_type())
#undef ATK_TYPE_COMPONENT
#define ATK_TYPE_COMPONENT (::vx::a11y::Atk().atk_component_get_type())
#undef ATK_TYPE_SELECTION
#define ATK_TYPE_SELECTION (::vx::a11y::Atk().atk_selection_get_type())
#undef ATK_TYPE_VALUE
#define ATK_TYPE_VALUE (::vx::a11y::Atk().atk_value_get_type())
#undef ATK_TYPE_DOCUMENT
#define ATK_TYPE_DOCUMENT (::vx::a11y::Atk().atk_document_get_type())
#undef ATK_TYPE_HYPERTEXT
#define ATK_TYPE_HYPERTEXT (::vx::a11y::Atk().atk_hypertext_get_type())
#undef ATK_TYPE_TABLE
#define ATK_TYPE_TABLE (::vx::a11y::Atk().atk_table_get_type())
#undef ATK_TYPE_ACTION
#define ATK_TYPE_ACTION (::vx::a11y::Atk().atk_action_get_type())
#undef ATK_TYPE_EDITABLE_TEXT
#define ATK_TYPE_EDITABLE_TEXT (::vx::a11y::Atk().atk_editable_text_get_type())
#undef ATK_TYPE_UTIL
#define ATK_TYPE_UTIL (::vx::a11y::Atk().atk_util_get_type())
