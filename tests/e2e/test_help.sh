#!/usr/bin/env bash
# F1 opens the help window on the real desktop; the letters typed into it are the help's,
# not the timer's; the user resizes it through the window manager, Esc closes it, and it
# opens again at the size it was given, remembered in WIN.INI.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)
key "$main" F1
help=$(wait_for_window "Vexil Help" 10 "$main")
screenshot "$help" "$SNAPSHOTS/e2e-help-contents.png"

# S in the help opens its Search dialog; the countdown does not start.
key "$help" s
search=$(wait_for_window Search 10)
key "$search" Escape
poll_until 10 window_gone "$search" || fail "Esc does not close Search"
title_is "$main" Vexil || fail "a key typed into the help reached the timer"

size_is() { [ "$(client_size "$1")" = "$2" ]; }
xdotool windowsize "$help" 420 360
poll_until 10 size_is "$help" "420 360" || fail "the help window is $(client_size "$help")"
screenshot "$help" "$SNAPSHOTS/e2e-help-resized.png"
key "$help" Escape
poll_until 10 window_gone "$help" || fail "Esc does not close the help window"

ini="$XDG_CONFIG_HOME/vexil/WIN.INI"
saved() { grep -q '^M_WindowPosition=\[' "$ini"; }
poll_until 10 saved || fail "no M_WindowPosition in WIN.INI"
key "$main" F1
again=$(wait_for_window "Vexil Help" 10 "$main")
poll_until 10 size_is "$again" "420 360" || fail "the help opens at $(client_size "$again"), not 420 360"
key "$again" alt+F4
poll_until 10 window_gone "$again" || fail "Alt+F4 does not close the help window"
program_running || fail "closing the help ended the program"
echo "ok"
