#!/usr/bin/env bash
# The alarm as heard: a countdown of 0:01 set with the spin bars and started reaches the
# alarm box, and the Playground tune that SDL's disk audio driver records while the box is
# up has its onsets (within ONSET_LIMIT_MS) and its frequencies (within 0.5 %).
. "$(dirname "$0")/lib.sh" "$@"

# The goal is 2 ms; a busy machine may wake the program a little late now and then.
ONSET_LIMIT_MS=${ONSET_LIMIT_MS:-4}
PLAYGROUND="523:500,440:250,587:250,523:500,440:500" # back-to-back 523s sound as one
SOUND="$E2E_TMP/sound.raw"

start_desktop
mkdir -p "$E2E_TMP/config/vexil"
printf '[VEXIL]\nALARMTYPE=137\n' >"$E2E_TMP/config/vexil/VEXIL.INI"
start_vexil SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$SOUND"
main=$(wait_for_window Vexil)

# Positions of the spin bars and Start, measured at 96 dpi; the window is laid out in
# dialog units, so they scale with its width.
read -r width _ < <(client_size "$main")
click() {
    xdotool mousemove --window "$main" $(($1 * width / 266)) $(($2 * width / 266)) click 1
    sleep 0.2
}
activate "$main"
click 156 68 # minutes spin bar, down arrow: 0:00
click 236 57 # seconds spin bar, up arrow: 0:01
click 80 182 # Start

box=$(wait_for_window Vexil 5 "$main")
sleep 7 # two and a half melodies
key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the alarm box"
key "$main" alt+F4
code=$(wait_for_exit 10)
[ "$code" = 0 ] || fail "the program ended with $code"

[ -s "$SOUND" ] || fail "no sound was recorded"
report="$SNAPSHOTS/alarm_sound.txt"
python3 "$E2E_DIR/measure_tones.py" "$SOUND" 48000 "$PLAYGROUND" --onset-ms "$ONSET_LIMIT_MS" \
    --freq-pct 0.5 >"$report" || {
    cat "$report" >&2
    fail "tones off their schedule or pitch"
}
grep -q '^repetitions [2-9]' "$report" || fail "fewer than two melodies while the box was up"
tail -1 "$report"
echo "ok"
