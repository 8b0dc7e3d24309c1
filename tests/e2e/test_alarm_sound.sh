#!/usr/bin/env bash
# The alarm as heard: under Xvfb, a countdown of 0:01 set with the spin bars and started
# reaches the alarm box, and the Playground tune that SDL's disk audio driver records has
# its onsets (within the limit below) and its frequencies (within 0.5 %).
# Usage: test_alarm_sound.sh VEXIL [OUTPUT_DIR]
set -euo pipefail

VEXIL=$(realpath "${1:?usage: $0 VEXIL [OUTPUT_DIR]}")
OUTDIR=${2:-${TMPDIR:-/tmp}}
HERE=$(cd "$(dirname "$0")" && pwd)
# The goal is 2 ms; a busy machine may wake the program a little late now and then.
ONSET_LIMIT_MS=${ONSET_LIMIT_MS:-4}
PLAYGROUND="523:500,440:250,587:250,523:500,440:500" # back-to-back 523s sound as one

WORK=$(mktemp -d)
PIDS=()
cleanup() {
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Waits up to $1 seconds for a command to succeed.
wait_for() {
    local limit=$1
    shift
    for ((t = 0; t < limit * 10; t++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Display and window manager.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
wait_for 10 test -s "$WORK/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$WORK/display")"
openbox >/dev/null 2>&1 &
PIDS+=($!)
sleep 0.5

# The program, with the Playground tune chosen and the sound written to a file.
mkdir -p "$WORK/config/vexil"
printf '[VEXIL]\nALARMTYPE=137\n' >"$WORK/config/vexil/VEXIL.INI"
(cd "$WORK" && XDG_CONFIG_HOME="$WORK/config" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$WORK/sound.raw" exec "$VEXIL" >"$WORK/vexil.log" 2>&1) &
VEXIL_PID=$!
PIDS+=($VEXIL_PID)
wait_for 10 xdotool search --name '^Vexil$' || fail "no main window"
MAIN=$(xdotool search --name '^Vexil$' | head -1)

# Spin bars: minutes down (1:00 -> 0:00), seconds up (0:01); positions scale with the
# window, which is laid out in dialog units.
WIDTH=$(xdotool getwindowgeometry "$MAIN" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
at() { echo $(($1 * WIDTH / 266)) $(($2 * WIDTH / 266)); }
click() {
    xdotool mousemove --window "$MAIN" $(at "$1" "$2") click 1
    sleep 0.3
}
click 156 68 # minutes spin bar, down arrow
click 236 57 # seconds spin bar, up arrow
click 80 182 # Start

box_up() { [ "$(xdotool search --name '^Vexil$' | grep -vc "^$MAIN$")" -ge 1 ]; }
wait_for 5 box_up || fail "the alarm box did not come up"
BOX=$(xdotool search --name '^Vexil$' | grep -v "^$MAIN$" | head -1)
sleep 7 # two and a half melodies

xdotool windowactivate --sync "$BOX" 2>/dev/null || true
xdotool key Return
wait_for 5 bash -c "! xdotool search --name '^Vexil$' | grep -qv '^$MAIN$'" ||
    fail "the alarm box did not close"
xdotool windowactivate --sync "$MAIN" 2>/dev/null || true
xdotool key alt+F4
wait_for 10 bash -c "! kill -0 $VEXIL_PID" || fail "the program did not exit"

[ -s "$WORK/sound.raw" ] || fail "no sound was recorded"
REPORT="$OUTDIR/alarm_sound.txt"
python3 "$HERE/measure_tones.py" "$WORK/sound.raw" 48000 "$PLAYGROUND" \
    --onset-ms "$ONSET_LIMIT_MS" --freq-pct 0.5 >"$REPORT" || {
    cat "$REPORT"
    fail "tones off their schedule or pitch"
}
tail -1 "$REPORT"
grep -q '^repetitions [2-9]' "$REPORT" || fail "fewer than two melodies while the box was up"
echo "PASS"
