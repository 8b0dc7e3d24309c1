#!/usr/bin/env bash
# Keys typed on the real keyboard: "s" starts the countdown, whose caption then alternates
# between "Running...." and "Vexil"; "c" stops it with a box titled "Vexil" that Enter
# closes.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
start_vexil
main=$(wait_for_window Vexil)

key "$main" s
wait_for_title "$main" "Running...." 5
wait_for_title "$main" "Vexil" 5
wait_for_title "$main" "Running...." 5

key "$main" c
box=$(wait_for_window Vexil 10 "$main")
[ "$box" != "$main" ] || fail "no box besides the main window"
program_running || fail "the program ended"

key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the box"
title_is "$main" "Vexil" || fail "the caption after Stop is '$(xdotool getwindowname "$main")'"
echo "ok"
