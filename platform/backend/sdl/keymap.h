// Translation of SDL's keyboard and text input to what the layer expects: Windows
// virtual-key codes and the key's place on the US layout.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::sdl {

// The virtual key of a key event; 0 for keys the layer does not know. Letters and digits
// follow the keyboard layout (the keycode); the keypad honours Num Lock as Windows does.
int VirtualKeyOf(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod);

// The letter of a letter key's US place when the layout gives it a character that is no
// Latin letter (a Cyrillic or Greek layout): 'a'..'z', upper case with Shift or Caps Lock;
// else 0. Shortcut letters follow it, as desktop programs' shortcuts do.
uint32_t UsLetterOf(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod);

} // namespace vx::sdl
