#!/usr/bin/env bash
# A layout switch while the program runs (the keymap's second group, as a desktop's layout
# switcher locks it) changes what the keys type at once: with US and German layouts, the
# key of the US Y types z once the German group is locked, and y again after.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
setxkbmap -display "$DISPLAY" -layout us,de || fail "cannot set the two layouts"
start_vexil
main=$(wait_for_window Vexil)

# type_in_group N KEYCODE: locks the keymap's group N (0 the first) for the whole display,
# as a layout switcher does, and presses and releases the key through XTEST, as xdotool
# would but without the group switch of its own that xdotool makes around each key.
type_in_group() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import ctypes, ctypes.util, sys
x = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x.XOpenDisplay(None)
if not display:
    sys.exit(1)
USE_CORE_KEYBOARD = 0x100
x.XkbLockGroup(display, USE_CORE_KEYBOARD, int(sys.argv[1]))
x.XSync(display, 0)
for down in (1, 0):
    xtst.XTestFakeKeyEvent(display, int(sys.argv[2]), down, 0)
    x.XSync(display, 0)
PY
}

key "$main" alt+e
setup=$(wait_for_window "Vexil Setup" 10)
activate "$setup"
poll_until 10 x_focus_is "$setup" || fail "the Setup dialog does not get the X focus"
key "$setup" shift+Tab shift+Tab
# Keycodes, not keysyms: the key of the US Y (the German Z).
KEY_Y=29
type_in_group 1 $KEY_Y || fail "cannot type in the German group"
type_in_group 0 $KEY_Y || fail "cannot type in the US group"
key "$setup" alt+s

ini="$XDG_CONFIG_HOME/vexil/VEXIL.INI"
saved() { grep -q -a "^ALARMMSG=zy"$'\r'"\?$" "$ini"; }
poll_until 10 saved || fail "VEXIL.INI has $(grep -a ALARMMSG "$ini" 2>/dev/null | od -c | head -2)"
echo "ok"
