/*
 * Opens three shared libraries at run time and fills a table of function pointers from them.
 * Load() opens all three, then looks up the functions by name through Bind(), and hands the table
 * out only when every lookup succeeded. A caller with a non-null table can therefore call its
 * members without testing them one by one. A library that does not open and a symbol that is not
 * found end the same way, in nullptr.
 */
#include "backend/x11/xkb_library.h"

#include <dlfcn.h>

namespace vx::x11 {
namespace {

// The cast takes its type from the slot and accepts any pair, so name and slot must belong to the
// same function.
template <class F> bool Bind(void* library, const char* name, F* slot) {
    *slot = reinterpret_cast<F>(dlsym(library, name));
    return *slot != nullptr;
}

// Never unloaded: the keymaps and tables made live as long as the program.
void* Open(const char* name) {
    // RTLD_NOW resolves the library's own references here, so a broken one fails at once and not
    // at a later call.
    return dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

} // namespace

std::unique_ptr<const XkbLibrary> XkbLibrary::Load() {
    void* xcb = Open("libxcb-xkb.so.1");
    void* common = Open("libxkbcommon.so.0");
    void* x11 = Open("libxkbcommon-x11.so.0");
    // Tested before any lookup: in glibc a null handle means RTLD_DEFAULT, and dlsym would search
    // the whole program.
    if (!xcb || !common || !x11) {
        return nullptr;
    }
    auto l = std::make_unique<XkbLibrary>();
    // The chain stops at the first symbol not found. A new member of the struct needs a line here
    // too, or it stays null in a table that counts as complete.
    bool bound =
        Bind(xcb, "xcb_xkb_select_events_aux", &l->xcb_xkb_select_events_aux) &&
        Bind(xcb, "xcb_xkb_per_client_flags", &l->xcb_xkb_per_client_flags) &&
        Bind(x11, "xkb_x11_setup_xkb_extension", &l->xkb_x11_setup_xkb_extension) &&
        Bind(x11, "xkb_x11_get_core_keyboard_device_id", &l->xkb_x11_get_core_keyboard_device_id) &&
        Bind(x11, "xkb_x11_keymap_new_from_device", &l->xkb_x11_keymap_new_from_device) &&
        Bind(x11, "xkb_x11_state_new_from_device", &l->xkb_x11_state_new_from_device) &&
        Bind(common, "xkb_context_new", &l->xkb_context_new) &&
        Bind(common, "xkb_context_unref", &l->xkb_context_unref) &&
        Bind(common, "xkb_keymap_unref", &l->xkb_keymap_unref) &&
        Bind(common, "xkb_keymap_key_get_syms_by_level", &l->xkb_keymap_key_get_syms_by_level) &&
        Bind(common, "xkb_state_unref", &l->xkb_state_unref) &&
        Bind(common, "xkb_state_update_mask", &l->xkb_state_update_mask) &&
        Bind(common, "xkb_state_mod_name_is_active", &l->xkb_state_mod_name_is_active) &&
        Bind(common, "xkb_state_key_get_one_sym", &l->xkb_state_key_get_one_sym) &&
        Bind(common, "xkb_state_key_get_layout", &l->xkb_state_key_get_layout) &&
        Bind(common, "xkb_state_key_get_utf32", &l->xkb_state_key_get_utf32) &&
        Bind(common, "xkb_keysym_to_utf32", &l->xkb_keysym_to_utf32) &&
        Bind(common, "xkb_compose_table_new_from_locale", &l->xkb_compose_table_new_from_locale) &&
        Bind(common, "xkb_compose_table_unref", &l->xkb_compose_table_unref) &&
        Bind(common, "xkb_compose_state_new", &l->xkb_compose_state_new) &&
        Bind(common, "xkb_compose_state_unref", &l->xkb_compose_state_unref) &&
        Bind(common, "xkb_compose_state_feed", &l->xkb_compose_state_feed) &&
        Bind(common, "xkb_compose_state_reset", &l->xkb_compose_state_reset) &&
        Bind(common, "xkb_compose_state_get_status", &l->xkb_compose_state_get_status) &&
        Bind(common, "xkb_compose_state_get_one_sym", &l->xkb_compose_state_get_one_sym) &&
        Bind(common, "xkb_compose_state_get_utf8", &l->xkb_compose_state_get_utf8);
    if (!bound) {
        return nullptr;
    }
    return l;
}

} // namespace vx::x11
