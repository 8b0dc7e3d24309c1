#!/usr/bin/env bash
# A Shift held down in another program's window still counts when the focus comes back
# with it held, before the program heard any key: Tab in the Setup dialog then steps
# backwards. Setup opens by a click on its menu bar item, so that no key comes first.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
start_vexil
main=$(wait_for_window Vexil)
read -r width _ < <(client_size "$main")
activate "$main"
xdotool mousemove --window "$main" $((75 * width / 266)) $((8 * width / 266)) click 1
setup=$(wait_for_window "Vexil Setup" 10)

start_other_window
xdotool keydown Shift_L
activate "$setup"
poll_until 10 x_focus_is "$setup" || fail "the Setup dialog does not get the X focus"
# Two steps back from the presets (past Save) is the alarm message, selected on entry.
xdotool key --delay 20 Tab Tab
xdotool keyup Shift_L
key "$setup" q alt+s

ini="$XDG_CONFIG_HOME/vexil/VEXIL.INI"
saved() { grep -q -a "^ALARMMSG=q"$'\r'"\?$" "$ini"; }
poll_until 10 saved || fail "VEXIL.INI has $(grep -a ALARMMSG "$ini" 2>/dev/null | od -c | head -2)"
echo "ok"
