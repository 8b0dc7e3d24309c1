#!/usr/bin/env bash
# A repeating alarm outlives a restart of the sound server: the tune is heard, goes silent
# (with one line on stderr) while the server is away, and is heard again at a later
# repetition once the server is back, while the alarm box stays up.
. "$(dirname "$0")/lib.sh" "$@"

PLAYGROUND="523:500,440:250,587:250,523:500,440:500"

start_pulse
start_desktop
mkdir -p "$E2E_TMP/config/vexil"
printf '[VEXIL]\nALARMTYPE=137\n' >"$E2E_TMP/config/vexil/VEXIL.INI"
start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)
record "$E2E_TMP/before.raw"
start_one_second_countdown "$main"
box=$(wait_for_window Vexil 5 "$main")
poll_until 10 program_stream || fail "no stream of the program at the alarm"

# Recorded sound, in ms (the monitor delivers while a stream plays).
recorded_ms() { echo $(($(stat -c %s "$1") / 96)); }
# A whole melody is 2.75 s with its pause.
at_least() { [ "$(recorded_ms "$1")" -ge "$2" ]; }
poll_until 20 at_least "$E2E_TMP/before.raw" 3000 || fail "the alarm is not recorded"
stop_pulse
heard "$PLAYGROUND" "$E2E_TMP/before.raw" ||
    fail "the alarm is not heard: $(cat "$E2E_TMP/before.raw.txt")"

said_no_sound() { grep -q "^vexil: no sound: " "$VEXIL_LOG"; }
poll_until 10 said_no_sound || fail "no word of the missing sound"

start_pulse
record "$E2E_TMP/after.raw"
poll_until 10 program_stream || fail "no stream of the program after the server came back"
poll_until 20 at_least "$E2E_TMP/after.raw" 6000 || fail "the alarm is not recorded again"
stop_recording
heard "$PLAYGROUND" "$E2E_TMP/after.raw" ||
    fail "the alarm is not heard again: $(cat "$E2E_TMP/after.raw.txt")"
[ "$(grep -c "no sound" "$VEXIL_LOG")" = 1 ] || fail "not one line on stderr: $(cat "$VEXIL_LOG")"

window_titled Vexil "$main" >/dev/null || fail "the alarm box is gone"
key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the alarm box"
key "$main" alt+F4
code=$(wait_for_exit 10)
[ "$code" = 0 ] || fail "the program ended with $code"
echo "ok"
