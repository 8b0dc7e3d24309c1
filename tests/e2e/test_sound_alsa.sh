#!/usr/bin/env bash
# Without a sound server the alarm goes straight to ALSA: here its default device is a
# file (over the null device), and what the program wrote to it is the Playground tune in
# its timing. Nothing is said on stderr. When the server starts during the alarm, a later
# repetition of the tune plays on it: ALSA only stands in for the server.
. "$(dirname "$0")/lib.sh" "$@"

PLAYGROUND="523:500,440:250,587:250,523:500,440:500"
SOUND="$E2E_TMP/alsa.raw"

cat >"$E2E_TMP/alsa.conf" <<CONF
pcm.!default {
    type file
    slave.pcm { type null }
    file "$SOUND"
    format "raw"
}
CONF
start_desktop
mkdir -p "$E2E_TMP/config/vexil"
printf '[VEXIL]\nALARMTYPE=137\n' >"$E2E_TMP/config/vexil/VEXIL.INI"
start_vexil ALSA_CONFIG_PATH="$E2E_TMP/alsa.conf"
main=$(wait_for_window Vexil)
start_one_second_countdown "$main"
box=$(wait_for_window Vexil 5 "$main")

# The device is fed in real time; each tune opens it afresh, which starts the file again.
# A copy of a file that holds a whole tune (2 s, then the pause).
COPY="$E2E_TMP/tune.raw"
written_ms() { echo $(($(stat -c %s "$1" 2>/dev/null || echo 0) / 96)); }
whole_tune_copied() {
    [ "$(written_ms "$SOUND")" -ge 2150 ] && cp "$SOUND" "$COPY" &&
        [ "$(written_ms "$COPY")" -ge 2150 ]
}
poll_until 30 whole_tune_copied || fail "only $(written_ms "$SOUND") ms written to the device"
program_stream && fail "a stream on a server that is not there"

start_pulse
record "$E2E_TMP/server.raw"
poll_until 10 program_stream || fail "the alarm stays on ALSA after the server started"
recorded_ms() { echo $(($(stat -c %s "$E2E_TMP/server.raw") / 96)); }
heard_on_server() { [ "$(recorded_ms)" -ge 3000 ]; }
poll_until 20 heard_on_server || fail "only $(recorded_ms) ms played by the server"
stop_recording
heard "$PLAYGROUND" "$E2E_TMP/server.raw" ||
    fail "the tune is not heard on the server: $(cat "$E2E_TMP/server.raw.txt")"
key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the alarm box"
key "$main" alt+F4
code=$(wait_for_exit 10)
[ "$code" = 0 ] || fail "the program ended with $code"

# Nothing lost, as in the alarm sound test: no tone shorter than listed, no silence
# between back-to-back tones. This test runs beside the others, where the program thread
# may wake late by tens of milliseconds, which only lengthens a note: loose bounds there.
python3 "$E2E_DIR/measure_tones.py" "$COPY" 48000 "$PLAYGROUND" --onset-ms 250 \
    --length-ms 2 --late-ms 100 --freq-pct 0.5 >"$E2E_TMP/alsa.txt" || {
    cat "$E2E_TMP/alsa.txt" >&2
    fail "the tune written to ALSA is off its pitch, length or schedule"
}
tail -1 "$E2E_TMP/alsa.txt"
[ ! -s "$VEXIL_LOG" ] || fail "the program said: $(cat "$VEXIL_LOG")"
echo "ok"
