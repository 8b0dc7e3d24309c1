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

# The Dvorak group locked for the whole display, as a layout switcher does, before any key;
# then the key of the US semicolon (keycode 47), Dvorak's s.
type_in_group 1 47 || fail "cannot type in the Dvorak group"
wait_for_title "$main" "Running...." 5
echo "ok"
