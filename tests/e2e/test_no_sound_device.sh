#!/usr/bin/env bash
# With no sound device the alarm still comes, silent, and the program says so in one line
# of its own: nothing from ALSA, however often the device is tried.
. "$(dirname "$0")/lib.sh" "$@"

start_desktop
mkdir -p "$E2E_TMP/config/vexil"
printf '[VEXIL]\nALARMTYPE=137\n' >"$E2E_TMP/config/vexil/VEXIL.INI"
# ALSA with a configuration that has no device at all, whatever the machine has.
: >"$E2E_TMP/no-devices.conf"
start_vexil SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$E2E_TMP/no-devices.conf"
main=$(wait_for_window Vexil)

# The spin bars and Start as in the alarm sound test: a countdown of 0:01.
read -r width _ < <(client_size "$main")
click() {
    xdotool mousemove --window "$main" $(($1 * width / 266)) $(($2 * width / 266)) click 1
    sleep 0.2
}
activate "$main"
click 156 68
click 236 57
click 80 182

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
