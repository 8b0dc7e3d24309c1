// Translation of SDL's keyboard and text input to what the layer expects: Windows
// virtual-key codes and Latin-1 characters.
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

// The Latin-1 characters of a UTF-8 text; characters outside Latin-1 are dropped, and so
// are malformed sequences.
std::vector<uint32_t> Latin1CharsOf(std::string_view utf8);

// Latin-1 bytes to UTF-8 and back. Back: a character outside Latin-1 (or a malformed
// sequence) becomes '?', as an ANSI text of a character the code page lacks.
std::string Latin1ToUtf8(std::string_view latin1);
std::string Utf8ToLatin1(std::string_view utf8);

} // namespace vx::sdl
