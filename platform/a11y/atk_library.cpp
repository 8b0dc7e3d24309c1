#include "a11y/atk_library.h"

#include <dlfcn.h>

namespace vx::a11y {
namespace {

template <class F> bool Bind(void* library, const char* name, F* slot) {
    *slot = reinterpret_cast<F>(dlsym(library, name));
    return *slot != nullptr;
}

} // namespace

AtkLibrary::AtkLibrary() {
    void* atk = dlopen("libatk-1.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!atk) {
        return;
    }
    loaded = Bind(atk, "atk_object_get_type", &atk_object_get_type) &&
             Bind(atk, "atk_window_get_type", &atk_window_get_type) &&
             Bind(atk, "atk_text_get_type", &atk_text_get_type) &&
             Bind(atk, "atk_component_get_type", &atk_component_get_type) &&
             Bind(atk, "atk_selection_get_type", &atk_selection_get_type) &&
             Bind(atk, "atk_value_get_type", &atk_value_get_type) &&
             Bind(atk, "atk_document_get_type", &atk_document_get_type) &&
             Bind(atk, "atk_hypertext_get_type", &atk_hypertext_get_type) &&
             Bind(atk, "atk_table_get_type", &atk_table_get_type) &&
             Bind(atk, "atk_action_get_type", &atk_action_get_type) &&
             Bind(atk, "atk_editable_text_get_type", &atk_editable_text_get_type) &&
             Bind(atk, "atk_util_get_type", &atk_util_get_type) &&
             Bind(atk, "atk_object_initialize", &atk_object_initialize) &&
             Bind(atk, "atk_object_notify_state_change", &atk_object_notify_state_change) &&
             Bind(atk, "atk_state_set_new", &atk_state_set_new) &&
             Bind(atk, "atk_state_set_add_state", &atk_state_set_add_state) &&
             Bind(atk, "atk_relation_set_new", &atk_relation_set_new) &&
             Bind(atk, "atk_relation_set_add_relation_by_type",
                  &atk_relation_set_add_relation_by_type) &&
             Bind(atk, "atk_range_new", &atk_range_new);
}

} // namespace vx::a11y
