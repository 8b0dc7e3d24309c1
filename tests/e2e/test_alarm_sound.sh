#!/usr/bin/env bash
# The alarm as heard: a countdown of 0:01 reaches the alarm box, and the Playground tune
# that a private PulseAudio server plays while the box is up has, in the recording (where
# the timing is exact), the tune's pitches (within 0.5 %), tones never shorter than listed
# nor apart where they are back to back (within SHORT_LIMIT_MS: nothing of the sound is
# lost), tones at most LATE_LIMIT_MS longer (the program thread woke late on a busy
# machine), and onsets within ONSET_LIMIT_MS of their schedule (late wakes add up over a
# melody).
. "$(dirname "$0")/lib.sh" "$@"

SHORT_LIMIT_MS=${SHORT_LIMIT_MS:-2}
LATE_LIMIT_MS=${LATE_LIMIT_MS:-25}
ONSET_LIMIT_MS=${ONSET_LIMIT_MS:-50}
PLAYGROUND="523:500,440:250,587:250,523:500,440:500" # back-to-back 523s sound as one
SOUND="$E2E_TMP/sound.raw"

start_pulse
start_desktop
mkdir -p "$E2E_TMP/config/vexil"
printf '[VEXIL]\nALARMTYPE=137\n' >"$E2E_TMP/config/vexil/VEXIL.INI"
start_vexil
main=$(wait_for_window Vexil)
record "$SOUND"
start_one_second_countdown "$main"
box=$(wait_for_window Vexil 5 "$main")

# Three melodies and a bit (2.75 s each) as recorded, whatever the machine's speed.
recorded_ms() { echo $(($(stat -c %s "$SOUND") / 96)); }
long_enough() { [ "$(recorded_ms)" -ge 9500 ]; }
poll_until 30 long_enough || fail "only $(recorded_ms) ms recorded"
key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the alarm box"
stop_recording
key "$main" alt+F4
code=$(wait_for_exit 10)
[ "$code" = 0 ] || fail "the program ended with $code"

report="$SNAPSHOTS/alarm_sound.txt"
python3 "$E2E_DIR/measure_tones.py" "$SOUND" 48000 "$PLAYGROUND" --onset-ms "$ONSET_LIMIT_MS" \
    --length-ms "$SHORT_LIMIT_MS" --late-ms "$LATE_LIMIT_MS" --freq-pct 0.5 >"$report" || {
    cat "$report" >&2
    fail "tones off their pitch, length or schedule"
}
grep -q '^repetitions [2-9]' "$report" || fail "fewer than two melodies while the box was up"
tail -1 "$report"
echo "ok"
