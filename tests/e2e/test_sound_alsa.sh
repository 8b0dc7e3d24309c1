#!/usr/bin/env bash
# Without a sound server the alarm goes straight to ALSA: here its default device is a
# file (over the null device), and what the program wrote to it is the Playground tune in
# its timing. Nothing is said on stderr.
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

# The device is fed in real time: two melodies and a bit.
written_ms() { echo $(($(stat -c %s "$SOUND" 2>/dev/null || echo 0) / 96)); }
long_enough() { [ "$(written_ms)" -ge 6500 ]; }
poll_until 30 long_enough || fail "only $(written_ms) ms written to the device"
key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the alarm box"
key "$main" alt+F4
code=$(wait_for_exit 10)
[ "$code" = 0 ] || fail "the program ended with $code"

# The bounds of the alarm sound test.
python3 "$E2E_DIR/measure_tones.py" "$SOUND" 48000 "$PLAYGROUND" --onset-ms 50 \
    --length-ms 2 --late-ms 25 --freq-pct 0.5 >"$E2E_TMP/alsa.txt" || {
    cat "$E2E_TMP/alsa.txt" >&2
    fail "the tune written to ALSA is off its pitch, length or schedule"
}
grep -q '^repetitions [2-9]' "$E2E_TMP/alsa.txt" || fail "fewer than two melodies: $(cat "$E2E_TMP/alsa.txt")"
tail -1 "$E2E_TMP/alsa.txt"
[ ! -s "$VEXIL_LOG" ] || fail "the program said: $(cat "$VEXIL_LOG")"
echo "ok"
