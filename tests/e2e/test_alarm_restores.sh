#!/usr/bin/env bash
# A countdown that ends while the main window is minimised restores it and puts the alarm
# box, titled "Vexil", in front with the keyboard focus; Enter closes the box.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)

# Three seconds, so that the window is minimised before the alarm also on a busy machine.
start_one_second_countdown "$main" 3
xdotool windowminimize "$main"
iconic() { xprop -id "$main" WM_STATE | grep -q "window state: Iconic"; }
poll_until 10 iconic || fail "the main window did not minimise"

box=$(wait_for_window Vexil 10 "$main")
normal() { xprop -id "$main" WM_STATE | grep -q "window state: Normal"; }
poll_until 10 normal || fail "the alarm did not restore the main window"
poll_until 10 active_is "$box" || fail "the alarm box is not the active window"
xdotool key Return
poll_until 10 window_gone "$box" || fail "Enter did not close the alarm box"
program_running || fail "the program ended"
echo "ok"
