#!/usr/bin/env bash
# A layout switch while the program runs (the keymap's second group, as a desktop's layout
# switcher locks it) changes what the keys type at once: with US and German layouts, the
# key of the US Y types z once the German group is locked, and y again after.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
setxkbmap -display "$DISPLAY" -layout us,de || fail "cannot set the two layouts"
start_vexil
main=$(wait_for_window Vexil)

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
