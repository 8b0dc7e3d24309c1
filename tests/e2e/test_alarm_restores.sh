#!/usr/bin/env bash
# A countdown that ends while the main window is minimised restores it and puts the alarm
# box, titled "Vexil", in front with the keyboard focus; Enter closes the box.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
start_vexil SDL_AUDIODRIVER=dummy
main=$(wait_for_window Vexil)

# The spin bars' arrows at 96 DPI (the window is laid out in dialog units: scale with it).
read -r width _ < <(client_size "$main")
at() { echo $(($1 * width / 266)) $(($2 * width / 266)); }
activate "$main"
xdotool mousemove --window "$main" $(at 156 68) click 1 # minutes down: 0:00
xdotool mousemove --window "$main" $(at 236 57) click 1 # seconds up: 0:01
key "$main" s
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
