#!/usr/bin/env bash
# The tone measurement hears two back-to-back notes of one pitch as one tone, also when
# the wave restarts its phase between them (the speaker gated off for a few samples, as
# when the program is preempted between the two port writes), and still hears a real
# silence between notes; its bounds on lengths and gaps tell a late wake from a lost piece
# of the sound. Arguments as for the other end-to-end tests (not used).
set -euo pipefail
E2E_DIR=$(cd "$(dirname "$0")" && pwd)
TMP=$(mktemp -d "${TMPDIR:-/tmp}/vexil-tones.XXXXXX")
trap 'rm -rf "$TMP"' EXIT

# NOTES: hz:ms pairs; 0:ms is silence. Each note starts at phase 0.
synth() {
    python3 - "$1" "$2" <<'PY'
import math, struct, sys
rate, out, notes = 48000, sys.argv[1], sys.argv[2]
samples = []
for item in notes.split(","):
    hz, ms = (float(x) for x in item.split(":"))
    n = int(rate * ms / 1000)
    for i in range(n):
        v = 0 if hz == 0 else (12000 if math.fmod(i * hz / rate + 0.25, 1.0) < 0.5 else -12000)
        samples.append(v)
with open(out, "wb") as f:
    f.write(struct.pack("<%dh" % len(samples), *samples))
PY
}

# Two repetitions of 523, 523 (3 samples apart), 440, with a rest between them.
synth "$TMP/joined.raw" "523.1:250,0:0.0625,523.1:250,440.1:250,0:250,523.1:250,0:0.0625,523.1:250,440.1:250"
python3 "$E2E_DIR/measure_tones.py" "$TMP/joined.raw" 48000 "523:500,440:250" --onset-ms 2 \
    >"$TMP/joined.txt" || {
    cat "$TMP/joined.txt" >&2
    echo "FAIL: back-to-back notes of one pitch are not heard as one tone" >&2
    exit 1
}
grep -q '^repetitions 2,' "$TMP/joined.txt" || {
    cat "$TMP/joined.txt" >&2
    echo "FAIL: two repetitions expected" >&2
    exit 1
}

# A rest of 5 ms between the two 523s is heard: the tune with one 500 ms tone is not found.
synth "$TMP/rest.raw" "523.1:250,0:5,523.1:245,440.1:250"
if python3 "$E2E_DIR/measure_tones.py" "$TMP/rest.raw" 48000 "523:500,440:250" \
    --onset-ms 2 >"$TMP/rest.txt"; then
    cat "$TMP/rest.txt" >&2
    echo "FAIL: a rest between two notes was not heard" >&2
    exit 1
fi
# The bounds on lengths: a tone 10 ms long (the program woke late) is within a loose bound
# on lengthening, while a tone 5 ms short and 5 ms of silence between back-to-back tones
# (a lost piece of the sound) are caught by the tight one, all within a loose onset bound.
synth "$TMP/exact.raw" "523.1:500,440.1:250"
synth "$TMP/late.raw" "523.1:510,440.1:250"
synth "$TMP/short.raw" "523.1:495,440.1:250"
synth "$TMP/gap.raw" "523.1:500,0:5,440.1:250"
for case in exact:0 late:0 short:1 gap:1; do
    name=${case%:*}
    code=0
    python3 "$E2E_DIR/measure_tones.py" "$TMP/$name.raw" 48000 "523:500,440:250" --onset-ms 40 \
        --length-ms 2 --late-ms 25 >"$TMP/$name.txt" || code=$?
    [ "$code" = "${case#*:}" ] || {
        cat "$TMP/$name.txt" >&2
        echo "FAIL: $name: the measurement exits $code" >&2
        exit 1
    }
done
# A dropout of 20 ms inside a tone (a server that starved) is a rest to the measurement,
# and part of the tone with --join-ms 50, as the outage tests hear a tune.
synth "$TMP/dropout.raw" "523.1:280,0:20,523.1:200,440.1:250"
python3 "$E2E_DIR/measure_tones.py" "$TMP/dropout.raw" 48000 "523:500,440:250" --onset-ms 10 \
    --join-ms 50 --freq-pct 1 >"$TMP/dropout.txt" || {
    cat "$TMP/dropout.txt" >&2
    echo "FAIL: a tone with a dropout is not heard as one with --join-ms" >&2
    exit 1
}
if python3 "$E2E_DIR/measure_tones.py" "$TMP/dropout.raw" 48000 "523:500,440:250" \
    --onset-ms 10 >"$TMP/dropout.txt"; then
    echo "FAIL: a dropout of 20 ms is not heard" >&2
    exit 1
fi
echo "ok"
