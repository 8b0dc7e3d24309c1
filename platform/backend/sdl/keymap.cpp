/*
 * Turns an SDL key event into a Windows virtual-key code by trying tables in turn: the keypad by
 * scancode and Num Lock, keys with a fixed meaning by scancode, then letters, digits and
 * punctuation by the layout's keycode. A letter position that none of them settles falls back to
 * its US letter. A separate function gives the US letter as a character for layouts with another
 * script. Nothing is stored between calls.
 */
#include "backend/sdl/keymap.h"

#include <optional>

namespace vx::sdl {
namespace {

// Windows virtual-key codes (documented values).
enum Vk : int {
    kBack = 0x08,
    kTab = 0x09,
    kClear = 0x0C,
    kReturn = 0x0D,
    kShift = 0x10,
    kControl = 0x11,
    kMenu = 0x12,
    kPause = 0x13,
    kCapital = 0x14,
    kEscape = 0x1B,
    kSpace = 0x20,
    kPrior = 0x21,
    kNext = 0x22,
    kEnd = 0x23,
    kHome = 0x24,
    kLeft = 0x25,
    kUp = 0x26,
    kRight = 0x27,
    kDown = 0x28,
    kSnapshot = 0x2C,
    kInsert = 0x2D,
    kDelete = 0x2E,
    kNumpad0 = 0x60,
    kMultiply = 0x6A,
    kAdd = 0x6B,
    kSubtract = 0x6D,
    kDecimal = 0x6E,
    kDivide = 0x6F,
    kF1 = 0x70,
    kNumLock = 0x90,
    kScroll = 0x91,
    kOem1 = 0xBA, // ;:
    kOemPlus = 0xBB,
    kOemComma = 0xBC,
    kOemMinus = 0xBD,
    kOemPeriod = 0xBE,
    kOem2 = 0xBF, // /?
    kOem3 = 0xC0, // `~
    kOem4 = 0xDB, // [{
    kOem5 = 0xDC, // \|
    kOem6 = 0xDD, // ]}
    kOem7 = 0xDE, // '"
};

// Takes the unshifted keycode SDL reports, so letters arrive in lower case. Virtual keys of
// letters and digits equal their upper-case ASCII codes: 'q' gives 0x51 and '7' gives 0x37.
std::optional<int> LayoutKey(SDL_Keycode key) {
    if (key >= 'a' && key <= 'z') {
        return static_cast<int>(key - 'a' + 'A');
    }
    if (key >= '0' && key <= '9') {
        return static_cast<int>(key);
    }
    switch (key) {
    case ';':
        return kOem1;
    case '=':
    // Some layouts, such as the German one, have '+' unshifted on a key of its own.
    case '+':
        return kOemPlus;
    case ',':
        return kOemComma;
    case '-':
        return kOemMinus;
    case '.':
        return kOemPeriod;
    case '/':
        return kOem2;
    case '`':
        return kOem3;
    case '[':
        return kOem4;
    case '\\':
        return kOem5;
    case ']':
        return kOem6;
    case '\'':
        return kOem7;
    default:
        return std::nullopt;
    }
}

// Keypad keys: digits and the decimal point with Num Lock on, the cursor block without.
std::optional<int> KeypadKey(SDL_Scancode sc, bool numLock) {
    // Indexed by the digit on the key: 0 is Insert, 5 is Clear, 9 is Page Up.
    static constexpr int kNavigation[10] = {kInsert, kEnd,   kDown, kNext, kLeft,
                                            kClear,  kRight, kHome, kUp,   kPrior};
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) {
        // SDL numbers the keypad 1 to 9 and then 0, so 0 is handled apart. Keypad 7 gives digit 7:
        // 0x67 with Num Lock on, Home (0x24) with it off.
        int digit = sc == SDL_SCANCODE_KP_0 ? 0 : sc - SDL_SCANCODE_KP_1 + 1;
        return numLock ? kNumpad0 + digit : kNavigation[digit];
    }
    switch (sc) {
    case SDL_SCANCODE_KP_PERIOD:
        return numLock ? kDecimal : kDelete;
    case SDL_SCANCODE_KP_ENTER:
        return kReturn;
    case SDL_SCANCODE_KP_PLUS:
        return kAdd;
    case SDL_SCANCODE_KP_MINUS:
        return kSubtract;
    case SDL_SCANCODE_KP_MULTIPLY:
        return kMultiply;
    case SDL_SCANCODE_KP_DIVIDE:
        return kDivide;
    default:
        return std::nullopt;
    }
}

// Left and right modifiers share one code. Returns 0 for a key it does not list, which
// VirtualKeyOf reads as "try the next table"; no virtual key has that value.
int FixedKey(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
        // Both numberings are consecutive: F5 is 4 past F1 and gives 0x74.
        return kF1 + (sc - SDL_SCANCODE_F1);
    }
    switch (sc) {
    case SDL_SCANCODE_BACKSPACE:
        return kBack;
    case SDL_SCANCODE_TAB:
        return kTab;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
        return kReturn;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return kShift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return kControl;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return kMenu;
    case SDL_SCANCODE_PAUSE:
        return kPause;
    case SDL_SCANCODE_CAPSLOCK:
        return kCapital;
    case SDL_SCANCODE_ESCAPE:
        return kEscape;
    case SDL_SCANCODE_SPACE:
        return kSpace;
    case SDL_SCANCODE_PAGEUP:
        return kPrior;
    case SDL_SCANCODE_PAGEDOWN:
        return kNext;
    case SDL_SCANCODE_END:
        return kEnd;
    case SDL_SCANCODE_HOME:
        return kHome;
    case SDL_SCANCODE_LEFT:
        return kLeft;
    case SDL_SCANCODE_UP:
        return kUp;
    case SDL_SCANCODE_RIGHT:
        return kRight;
    case SDL_SCANCODE_DOWN:
        return kDown;
    case SDL_SCANCODE_PRINTSCREEN:
        return kSnapshot;
    case SDL_SCANCODE_INSERT:
        return kInsert;
    case SDL_SCANCODE_DELETE:
        return kDelete;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return kNumLock;
    case SDL_SCANCODE_SCROLLLOCK:
        return kScroll;
    default:
        return 0;
    }
}

} // namespace

// The order matters: position decides for the keypad and the named keys, and the layout decides
// for the rest. On a French keyboard the key at the US Q position has keycode 'a' and gives 'A'.
int VirtualKeyOf(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod) {
    if (auto vk = KeypadKey(scancode, (mod & KMOD_NUM) != 0)) {
        return *vk;
    }
    if (int vk = FixedKey(scancode)) {
        return vk;
    }
    if (auto vk = LayoutKey(key)) {
        return *vk;
    }
    // A layout whose key gives no ASCII keycode (an accented letter): the US position.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        // SDL's letter scancodes run in alphabetical order. The Russian key at the US A position
        // has a Cyrillic keycode, so it gets here and gives 'A'.
        return 'A' + (scancode - SDL_SCANCODE_A);
    }
    return 0;
}

uint32_t UsLetterOf(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod) {
    bool latin = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
    // An ASCII keycode already serves for shortcuts, and a key outside the 26 letter positions has
    // no US letter.
    if (latin || key < 0x80 || scancode < SDL_SCANCODE_A || scancode > SDL_SCANCODE_Z) {
        return 0;
    }
    // Shift and Caps Lock cancel each other: either one alone gives upper case, both together
    // lower case. The Russian key at the US A position gives 'a' plain and 'A' with Shift.
    bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
    return static_cast<uint32_t>((upper ? 'A' : 'a') + (scancode - SDL_SCANCODE_A));
}

} // namespace vx::sdl
