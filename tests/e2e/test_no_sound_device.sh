#!/usr/bin/env bash
# With no sound server and no sound device the alarm still comes, silent, and the program
# says so in one line of its own: nothing from ALSA, however often the device is tried.
. "$(dirname "$0")/lib.sh" "$@"

start_desktop
mkdir -p "$E2E_TMP/config/vexil"
printf '[VEXIL]\nALARMTYPE=137\n' >"$E2E_TMP/config/vexil/VEXIL.INI"
# No server answers at the private socket that nobody started.
start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)

start_one_second_countdown "$main"

box=$(wait_for_window Vexil 5 "$main")
said() { grep -q "no sound" "$VEXIL_LOG"; }
poll_until 10 said || fail "the program did not say that there is no sound"
key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the alarm box"
key "$main" alt+F4
code=$(wait_for_exit 10)
[ "$code" = 0 ] || fail "the program ended with $code"

lines=$(wc -l <"$VEXIL_LOG")
[ "$lines" = 1 ] || fail "$lines lines on stderr instead of one"
grep -q "^vexil: no sound: " "$VEXIL_LOG" || fail "not the program's own line"
echo "ok"
