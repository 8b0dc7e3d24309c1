#!/usr/bin/env bash
# On a Russian keyboard layout the keys S and C still start and stop the countdown: the
# shortcut letters go by the key's place, as desktop programs' shortcuts do.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
setxkbmap -display "$DISPLAY" ru || fail "cannot set the Russian layout"
start_vexil
main=$(wait_for_window Vexil)

# Keycodes of the keys, not keysyms: xdotool would remap a Latin keysym to a spare key.
KEY_S=39
KEY_C=54
key "$main" $KEY_S
wait_for_title "$main" "Running...." 5
key "$main" $KEY_C
box=$(wait_for_window Vexil 10 "$main")
[ "$box" != "$main" ] || fail "the C key did not stop the countdown"
key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the box"
title_is "$main" "Vexil" || fail "the caption after Stop is '$(xdotool getwindowname "$main")'"
program_running || fail "the program ended"
echo "ok"
