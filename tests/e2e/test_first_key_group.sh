#!/usr/bin/env bash
# The first key the program hears goes by the layout group locked before it: with US and
# US Dvorak layouts and the Dvorak group locked after the start but before any key, the key
# of the US ; types the Dvorak s, which starts the countdown.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
setxkbmap -display "$DISPLAY" -layout us,us -variant ,dvorak || fail "cannot set the two layouts"
start_vexil
main=$(wait_for_window Vexil)
activate "$main"

# Locks the group for the whole display, as a layout switcher does, then presses and
# releases the key by its keycode through XTEST (xdotool would switch groups itself).
/usr/bin/python3 - <<'PY' || fail "cannot type in the Dvorak group"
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
USE_CORE_KEYBOARD, KEY_SEMICOLON = 0x100, 47
x.XkbLockGroup(display, USE_CORE_KEYBOARD, 1)
x.XSync(display, 0)
for down in (1, 0):
    xtst.XTestFakeKeyEvent(display, KEY_SEMICOLON, down, 0)
    x.XSync(display, 0)
PY
wait_for_title "$main" "Running...." 5
echo "ok"
