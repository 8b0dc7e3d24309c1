// The keyboard through libxkbcommon: the server's keymap and its changes (layouts, groups,
// keys remapped by other programs), the modifier state as the server tells it, Windows
// virtual keys, the shortcut letter of a key's US place, and typed text after Compose.
#pragma once

#include "backend/x11/compose.h"
#include "core/backend.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace vx::x11 {

// The virtual key of a key: `sym` is its keysym in the current state, `base` the keysym of
// its first level in the current group, `keycode` the X key code. 0 for keys the layer does
// not know. Letters and digits follow the layout; a layout key with no ASCII symbol (an
// accented letter) goes by its US place; the keypad follows Num Lock through `sym`.
int VirtualKeyOf(xkb_keysym_t sym, xkb_keysym_t base, xkb_keycode_t keycode);

// The letter of a letter key's US place when the layout gives it a character that is no
// Latin letter (Cyrillic, Greek): 'a'..'z', upper case when `upper`; else 0. `ch` is the
// keysym's character.
uint32_t UsLetterOf(xkb_keysym_t sym, uint32_t ch, xkb_keycode_t keycode, bool upper);

class Keyboard {
  public:
    // Nothing of XKB happens before the keyboard is first needed (the first key, or a
    // focus that comes with keys held): then the libraries are loaded, the XKB extension
    // is set up on the connection and the keymap is read. Without the libraries or the
    // extension no key is translated.
    explicit Keyboard(xcb_connection_t* connection);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Whether an event is one of the XKB extension's; handles it (a new keymap, a new
    // modifier or group state).
    bool handleXkbEvent(const xcb_generic_event_t* event);
    // Translates a key press or release into the layer's events (the key, then the text a
    // press types), appended to `out`.
    void translate(const xcb_key_press_event_t* event, bool press, uint32_t native,
                   std::vector<InputEvent>& out);
    // The focus left the program: the keys still held go up elsewhere (the layer's key
    // state follows; no window hears of them), and a half-typed Compose sequence ends.
    void focusLost(uint32_t native, std::vector<InputEvent>& out);
    // The focus came to the program with these keys held (the server's 32-byte key
    // bitmap): they go down elsewhere, so their releases here are heard as such.
    void focusGained(uint32_t native, const uint8_t* keys, std::vector<InputEvent>& out);

  private:
    // Whether the keymap is there, set up first if this is the first need.
    bool ready();
    void start();
    void loadKeymap();
    void setModifiers(InputEvent& e, int vk, bool press) const;

    xcb_connection_t* connection_;
    bool started_ = false;
    std::unique_ptr<const XkbLibrary> xkb_;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    int32_t deviceId_ = -1;
    uint8_t firstEvent_ = 0;
    std::bitset<256> down_; // keys this program saw go down and not yet up
    Compose compose_;
};

} // namespace vx::x11
