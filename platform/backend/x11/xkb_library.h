// libxkbcommon, libxkbcommon-x11 and libxcb-xkb, loaded when the keyboard is first needed
// (the first key, or a focus that comes with keys held): an idle timer maps none of them.
#pragma once

// The XKB protocol header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace vx::x11 {

// The functions the keyboard and Compose use, each named as in its library.
struct XkbLibrary {
    // The three libraries' functions, or nullptr when one is not installed. They stay
    // loaded for the program's life.
    static std::unique_ptr<const XkbLibrary> Load();

    decltype(&::xcb_xkb_select_events_aux) xcb_xkb_select_events_aux;
    decltype(&::xcb_xkb_per_client_flags) xcb_xkb_per_client_flags;
    decltype(&::xkb_x11_setup_xkb_extension) xkb_x11_setup_xkb_extension;
    decltype(&::xkb_x11_get_core_keyboard_device_id) xkb_x11_get_core_keyboard_device_id;
    decltype(&::xkb_x11_keymap_new_from_device) xkb_x11_keymap_new_from_device;
    decltype(&::xkb_x11_state_new_from_device) xkb_x11_state_new_from_device;
    decltype(&::xkb_context_new) xkb_context_new;
    decltype(&::xkb_context_unref) xkb_context_unref;
    decltype(&::xkb_keymap_unref) xkb_keymap_unref;
    decltype(&::xkb_keymap_key_get_syms_by_level) xkb_keymap_key_get_syms_by_level;
    decltype(&::xkb_state_unref) xkb_state_unref;
    decltype(&::xkb_state_update_mask) xkb_state_update_mask;
    decltype(&::xkb_state_mod_name_is_active) xkb_state_mod_name_is_active;
    decltype(&::xkb_state_key_get_one_sym) xkb_state_key_get_one_sym;
    decltype(&::xkb_state_key_get_layout) xkb_state_key_get_layout;
    decltype(&::xkb_state_key_get_utf32) xkb_state_key_get_utf32;
    decltype(&::xkb_keysym_to_utf32) xkb_keysym_to_utf32;
    decltype(&::xkb_compose_table_new_from_locale) xkb_compose_table_new_from_locale;
    decltype(&::xkb_compose_table_unref) xkb_compose_table_unref;
    decltype(&::xkb_compose_state_new) xkb_compose_state_new;
    decltype(&::xkb_compose_state_unref) xkb_compose_state_unref;
    decltype(&::xkb_compose_state_feed) xkb_compose_state_feed;
    decltype(&::xkb_compose_state_reset) xkb_compose_state_reset;
    decltype(&::xkb_compose_state_get_status) xkb_compose_state_get_status;
    decltype(&::xkb_compose_state_get_one_sym) xkb_compose_state_get_one_sym;
    decltype(&::xkb_compose_state_get_utf8) xkb_compose_state_get_utf8;
};

} // namespace vx::x11
