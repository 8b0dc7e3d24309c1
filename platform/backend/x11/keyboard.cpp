/*
 * Turns X key events into the program's input events: Windows virtual-key codes for keys and
 * characters for text. The keymap and its state are loaded on the first key and then kept current
 * from the server's XKB events, which handleXkbEvent() takes. translate() looks a key up in that
 * state, feeds Compose, and appends a key event, a text event, both or neither. The set of keys
 * held down links the rest: it tells repeats from first presses, filters stray releases, and lets
 * focusGained() and focusLost() report keys that changed hands with the focus.
 */
#include "backend/x11/keyboard.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <optional>

namespace vx::x11 {
namespace {

// Windows virtual-key codes (documented values).
enum Vk : int {
    // The names are Windows' own: kPrior and kNext are Page Up and Page Down, kMenu is Alt,
    // kCapital is Caps Lock and kSnapshot is Print Screen. Letters and digits have no entry, as
    // their codes equal the ASCII capitals and digits.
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

// The letters' places on the US layout: X key codes (the evdev codes plus 8) of the three
// rows of letter keys.
constexpr xkb_keycode_t kTopRow = 24, kHomeRow = 38, kBottomRow = 52;
constexpr const char kTopLetters[] = "qwertyuiop";
constexpr const char kHomeLetters[] = "asdfghjkl";
constexpr const char kBottomLetters[] = "zxcvbnm";

// Gives the lower-case letter at a key's place on a US keyboard, whatever layout is active, or 0
// for a key outside the three runs. Key code 40 is kHomeRow + 2 and gives 'd'. The sizes are
// reduced by one to leave out the strings' closing zero.
char UsLetterAt(xkb_keycode_t keycode) {
    auto in = [&](xkb_keycode_t first, const char* letters, size_t count) -> char {
        return keycode >= first && keycode < first + count ? letters[keycode - first] : 0;
    };
    if (char c = in(kTopRow, kTopLetters, sizeof kTopLetters - 1)) {
        return c;
    }
    if (char c = in(kHomeRow, kHomeLetters, sizeof kHomeLetters - 1)) {
        return c;
    }
    return in(kBottomRow, kBottomLetters, sizeof kBottomLetters - 1);
}

// The keypad in its current meaning: digits with Num Lock, the cursor block without.
std::optional<int> KeypadKey(xkb_keysym_t sym) {
    // The ten digits are consecutive in both numberings: KP_7 gives 0x60 + 7 = 0x67. With Num Lock
    // off the same key arrives as KP_Home and gives kHome.
    if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) {
        return kNumpad0 + static_cast<int>(sym - XKB_KEY_KP_0);
    }
    switch (sym) {
    case XKB_KEY_KP_Insert:
        return kInsert;
    case XKB_KEY_KP_End:
        return kEnd;
    case XKB_KEY_KP_Down:
        return kDown;
    case XKB_KEY_KP_Next:
        return kNext;
    case XKB_KEY_KP_Left:
        return kLeft;
    case XKB_KEY_KP_Begin:
        return kClear;
    case XKB_KEY_KP_Right:
        return kRight;
    case XKB_KEY_KP_Home:
        return kHome;
    case XKB_KEY_KP_Up:
        return kUp;
    case XKB_KEY_KP_Prior:
        return kPrior;
    case XKB_KEY_KP_Decimal:
        return kDecimal;
    case XKB_KEY_KP_Delete:
        return kDelete;
    case XKB_KEY_KP_Enter:
        return kReturn;
    case XKB_KEY_KP_Add:
        return kAdd;
    case XKB_KEY_KP_Subtract:
        return kSubtract;
    case XKB_KEY_KP_Multiply:
        return kMultiply;
    case XKB_KEY_KP_Divide:
        return kDivide;
    default:
        return std::nullopt;
    }
}

// Maps the keys whose meaning no layout changes, and gives 0 for the rest. Left and right
// modifiers share one code, so the result does not tell which side was pressed.
int FixedKey(xkb_keysym_t sym) {
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) {
        return kF1 + static_cast<int>(sym - XKB_KEY_F1);
    }
    switch (sym) {
    case XKB_KEY_BackSpace:
        return kBack;
    case XKB_KEY_Tab:
    // Shift with Tab usually produces this symbol instead of Tab.
    case XKB_KEY_ISO_Left_Tab:
        return kTab;
    case XKB_KEY_Return:
        return kReturn;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
        return kShift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
        return kControl;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    // The third-level key (AltGr) is reported as Alt.
    case XKB_KEY_ISO_Level3_Shift:
        return kMenu;
    case XKB_KEY_Pause:
        return kPause;
    case XKB_KEY_Caps_Lock:
        return kCapital;
    case XKB_KEY_Escape:
        return kEscape;
    case XKB_KEY_space:
        return kSpace;
    case XKB_KEY_Prior:
        return kPrior;
    case XKB_KEY_Next:
        return kNext;
    case XKB_KEY_End:
        return kEnd;
    case XKB_KEY_Home:
        return kHome;
    case XKB_KEY_Left:
        return kLeft;
    case XKB_KEY_Up:
        return kUp;
    case XKB_KEY_Right:
        return kRight;
    case XKB_KEY_Down:
        return kDown;
    case XKB_KEY_Print:
        return kSnapshot;
    case XKB_KEY_Insert:
        return kInsert;
    case XKB_KEY_Delete:
        return kDelete;
    case XKB_KEY_Num_Lock:
        return kNumLock;
    case XKB_KEY_Scroll_Lock:
        return kScroll;
    default:
        return 0;
    }
}

// Maps the characters a layout puts on its keys; letters of either case give the capital's code,
// so 'd' gives 0x44. Meant for the unshifted symbol: '!' has no entry, since its key is found
// through '1'.
std::optional<int> LayoutKey(xkb_keysym_t sym) {
    if (sym >= 'a' && sym <= 'z') {
        return static_cast<int>(sym - 'a' + 'A');
    }
    if (sym >= 'A' && sym <= 'Z') {
        return static_cast<int>(sym);
    }
    if (sym >= '0' && sym <= '9') {
        return static_cast<int>(sym);
    }
    switch (sym) {
    case ';':
        return kOem1;
    case '=':
    // Some layouts have '+' unshifted, where the US one has '='; both are the plus key.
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

bool IsLatinLetter(xkb_keysym_t sym) {
    return (sym >= 'a' && sym <= 'z') || (sym >= 'A' && sym <= 'Z');
}

} // namespace

// The order of the tests decides. The keypad goes by `sym`, because only the current symbol
// reflects Num Lock. Then come the fixed keys, first by the unshifted `base`, so that Alt with
// Print, which can yield another symbol, is still Print. Next is the layout: the key that types
// 'a' on a French keyboard is 'A', although a US one has 'Q' there. The US position comes last,
// for layouts without Latin letters: Cyrillic on key code 38 gives 'A'. The result is 0 if nothing
// fits.
int VirtualKeyOf(xkb_keysym_t sym, xkb_keysym_t base, xkb_keycode_t keycode) {
    if (auto vk = KeypadKey(sym)) {
        return *vk;
    }
    if (int vk = FixedKey(base)) {
        return vk;
    }
    if (int vk = FixedKey(sym)) {
        return vk;
    }
    if (auto vk = LayoutKey(base)) {
        return *vk;
    }
    if (char letter = UsLetterAt(keycode)) {
        return letter - 'a' + 'A';
    }
    return 0;
}

uint32_t UsLetterOf(xkb_keysym_t sym, uint32_t ch, xkb_keycode_t keycode, bool upper) {
    char letter = UsLetterAt(keycode);
    if (!letter || IsLatinLetter(sym) || ch < 0x80) {
        return 0;
    }
    return static_cast<uint32_t>(upper ? letter - 'a' + 'A' : letter);
}

Keyboard::Keyboard(xcb_connection_t* connection) : connection_(connection) {}

// After a failed start some of these may be null, which the unref functions accept.
Keyboard::~Keyboard() {
    if (xkb_) {
        xkb_->xkb_state_unref(state_);
        xkb_->xkb_keymap_unref(keymap_);
        xkb_->xkb_context_unref(context_);
    }
}

bool Keyboard::ready() {
    if (!started_) {
        // Set before the attempt, so a failed start is not repeated on every key. If only the
        // keymap could not be read, a later keymap event can still fill state_ and make this true.
        started_ = true;
        start();
    }
    return state_ != nullptr;
}

void Keyboard::start() {
    xkb_ = XkbLibrary::Load();
    uint8_t firstError = 0;
    // Also stores the number of the extension's first event, by which handleXkbEvent() recognises
    // its events.
    if (!xkb_ || !xkb_->xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                                    XKB_X11_MIN_MINOR_XKB_VERSION,
                                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr,
                                                    nullptr, &firstEvent_, &firstError)) {
        return;
    }
    deviceId_ = xkb_->xkb_x11_get_core_keyboard_device_id(connection_);
    context_ = xkb_->xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (deviceId_ < 0 || !context_) {
        return;
    }
    // The keymap's changes (a new layout, keys that another program remaps) and the
    // modifier and group state; nothing else, so no other XKB event wakes the program.
    constexpr uint16_t kEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                 XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr uint16_t kMapParts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
        XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
        XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    // These six parts are exactly the values handleXkbEvent() passes to xkb_state_update_mask(); a
    // part left out here could go stale without an event to tell of it.
    constexpr uint16_t kStateParts =
        XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
        XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
        XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
    xcb_xkb_select_events_details_t details{};
    // The first field of each pair says which bits to change and the second what to set them to,
    // so giving both the same mask switches those bits on.
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = kStateParts;
    details.stateDetails = kStateParts;
    auto device = static_cast<xcb_xkb_device_spec_t>(deviceId_);
    // Selected before the keymap is read: a change in between then brings an event and a reload,
    // while in the reverse order it would be missed.
    xkb_->xcb_xkb_select_events_aux(connection_, device, kEvents, 0, 0, kMapParts, kMapParts,
                                    &details);
    // A held key repeats as presses alone, without the releases between.
    constexpr uint32_t kRepeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // The request has a reply nobody reads; discarding it by its sequence number avoids a round
    // trip and keeps it from piling up in the connection.
    xcb_discard_reply(
        connection_,
        xkb_->xcb_xkb_per_client_flags(connection_, device, kRepeat, kRepeat, 0, 0, 0).sequence);
    loadKeymap();
}

// Replaces keymap_ and state_ together, and only once both new ones exist, so they always belong
// to each other. The new state is read from the server and thus starts with the modifiers and
// layout of now.
void Keyboard::loadKeymap() {
    xkb_keymap* keymap = xkb_->xkb_x11_keymap_new_from_device(context_, connection_, deviceId_,
                                                              XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        return; // the old keymap stands
    }
    xkb_state* state = xkb_->xkb_x11_state_new_from_device(keymap, connection_, deviceId_);
    if (!state) {
        xkb_->xkb_keymap_unref(keymap);
        return;
    }
    xkb_->xkb_state_unref(state_);
    xkb_->xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
}

bool Keyboard::handleXkbEvent(const xcb_generic_event_t* event) {
    // The mask removes the top bit, which marks events sent by another client. Without a context
    // the extension was not set up, and firstEvent_ means nothing yet.
    if (!context_ || (event->response_type & 0x7F) != firstEvent_) {
        return false; // none comes before the keyboard is first needed
    }
    // Every XKB event has its own type in the byte after the response type.
    switch (event->pad0) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(event);
        if (e->deviceID == deviceId_) {
            loadKeymap();
        }
        break;
    }
    case XCB_XKB_MAP_NOTIFY:
        loadKeymap();
        break;
    case XCB_XKB_STATE_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
        if (state_) {
            // The server's masks replace the whole state. Key events must not be fed into the same
            // state as well, as libxkbcommon does not allow mixing the two ways of updating.
            xkb_->xkb_state_update_mask(state_, e->baseMods, e->latchedMods, e->lockedMods,
                                        static_cast<xkb_layout_index_t>(e->baseGroup),
                                        static_cast<xkb_layout_index_t>(e->latchedGroup),
                                        static_cast<xkb_layout_index_t>(e->lockedGroup));
        }
        break;
    }
    default:
        break;
    }
    // Any XKB event is reported as handled, also those that change nothing here.
    return true;
}

// Needs a loaded state. `vk` is the key the event is about, or 0 for text, which takes the state
// as it stands.
void Keyboard::setModifiers(InputEvent& e, int vk, bool press) const {
    auto active = [&](const char* name) {
        // The comparison also turns the library's -1, for a modifier the keymap does not have,
        // into "not active".
        return xkb_->xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    e.shift = active(XKB_MOD_NAME_SHIFT);
    e.ctrl = active(XKB_MOD_NAME_CTRL);
    e.alt = active(XKB_MOD_NAME_ALT);
    // The server tells a modifier's own change after its key event: the key itself counts
    // as held while it is down and not after it is up.
    if (vk == kShift) {
        e.shift = press;
    } else if (vk == kControl) {
        e.ctrl = press;
    } else if (vk == kMenu) {
        e.alt = press;
    }
}

void Keyboard::translate(const xcb_key_press_event_t* event, bool press, uint32_t native,
                         std::vector<InputEvent>& out) {
    xkb_keycode_t keycode = event->detail;
    if (!press && !down_.test(keycode)) {
        return; // the release of a key that went down before the program knew of it
    }
    // The first key reads the keymap and the server's modifier and group state of now
    // (its own event's state is the one the core protocol tells a client without XKB).
    if (!ready()) {
        return;
    }
    xkb_keysym_t sym = xkb_->xkb_state_key_get_one_sym(state_, keycode);
    xkb_layout_index_t layout = xkb_->xkb_state_key_get_layout(state_, keycode);
    const xkb_keysym_t* levelSyms = nullptr;
    // Level 0 is the key without Shift or AltGr in its current layout: for Shift with 1, `sym` is
    // '!' and `base` is '1'. A key with nothing on that level falls back to `sym`.
    int count = xkb_->xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &levelSyms);
    xkb_keysym_t base = count > 0 ? levelSyms[0] : sym;
    int vk = VirtualKeyOf(sym, base, keycode);
    // Read before the next line marks the key. A press of a key already marked is a repeat, which
    // relies on the server sending no releases between repeats.
    bool repeat = press && down_.test(keycode);
    down_.set(keycode, press);
    // A key that is part of a Compose sequence is the sequence's, as with an input
    // method: it types the sequence's character at the end and is no key of its own.
    std::optional<uint32_t> composed;
    // Repeats are not fed, so holding a key does not run it through a sequence again and again.
    if (press && !repeat) {
        composed = compose_.feed(*xkb_, context_, sym);
    }
    InputEvent e;
    e.native = native;
    if (vk != 0 && !composed) {
        e.type = press ? InputType::KeyDown : InputType::KeyUp;
        e.vk = vk;
        e.repeat = repeat;
        setModifiers(e, vk, press);
        out.push_back(e);
    }
    if (!press) {
        return;
    }
    // A value from Compose takes the place of the key's own character; if it is below 0x20, the
    // test that follows lets no text out.
    uint32_t ch = composed ? *composed : xkb_->xkb_state_key_get_utf32(state_, keycode);
    // Control characters (Ctrl with a letter, Tab, Enter) are keys, not text.
    if (ch < 0x20 || ch == 0x7F) {
        return;
    }
    // The event from above is reused, so the fields a KeyDown filled are set back. The text event
    // comes after its KeyDown in `out`, and a held key gives one with each repeat.
    e.type = InputType::Text;
    e.vk = 0;
    e.repeat = false;
    e.ch = ch;
    setModifiers(e, 0, press);
    // Shift and Caps Lock cancel each other: either alone gives a capital, both together a small
    // letter.
    bool upper = e.shift != (xkb_->xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CAPS,
                                                                XKB_STATE_MODS_EFFECTIVE) > 0);
    // Judged by the key's own symbol and not by e.ch, which may be the result of a Compose
    // sequence.
    e.usLetter = UsLetterOf(sym, xkb_->xkb_keysym_to_utf32(sym), keycode, upper);
    out.push_back(e);
}

// Takes over keys that were pressed before the window had the focus, as KeyDown events marked
// `elsewhere` and without text. `keys` is a bit map by key code and has to cover all of down_.
void Keyboard::focusGained(uint32_t native, const uint8_t* keys, std::vector<InputEvent>& out) {
    for (size_t keycode = 8; keycode < down_.size(); ++keycode) {
        // Key code 38 is bit 6 of byte 4. The loop starts at 8, the lowest key code X uses.
        bool held = (keys[keycode / 8] >> (keycode % 8)) & 1;
        if (!held || down_.test(keycode)) {
            continue;
        }
        // Asked only when a held key turns up, so gaining the focus with no key down does not load
        // the keymap.
        if (!ready()) {
            return;
        }
        auto code = static_cast<xkb_keycode_t>(keycode);
        xkb_keysym_t sym = xkb_->xkb_state_key_get_one_sym(state_, code);
        // Marked even if it has no virtual key, so that translate() accepts its release and takes
        // further presses as repeats.
        down_.set(keycode);
        if (int vk = VirtualKeyOf(sym, sym, code)) {
            InputEvent e;
            e.type = InputType::KeyDown;
            e.native = native;
            e.vk = vk;
            e.elsewhere = true;
            out.push_back(e);
        }
    }
}

void Keyboard::focusLost(uint32_t native, std::vector<InputEvent>& out) {
    // A sequence begun before the focus went must not swallow the first key typed after it
    // returns.
    compose_.reset();
    if (!state_) { // no key went down yet
        down_.reset();
        return;
    }
    // Each key still held gets a KeyUp marked `elsewhere`, because its real release may go to
    // another window and the key would seem stuck.
    for (size_t keycode = 0; keycode < down_.size(); ++keycode) {
        if (!down_.test(keycode)) {
            continue;
        }
        auto code = static_cast<xkb_keycode_t>(keycode);
        xkb_keysym_t sym = xkb_->xkb_state_key_get_one_sym(state_, code);
        if (int vk = VirtualKeyOf(sym, sym, code)) {
            InputEvent e;
            e.type = InputType::KeyUp;
            e.native = native;
            e.vk = vk;
            e.elsewhere = true;
            out.push_back(e);
        }
    }
    // With the marks gone, a release that still arrives is dropped by translate() and no key is
    // released twice.
    down_.reset();
}

} // namespace vx::x11
