#!/usr/bin/env bash
# The alarm's sound is a stream that volume mixers can name: on a real PulseAudio server
# (a private one with a null sink), its sink input says application "Vexil", stream
# "Alarm" and the role of an event sound.
. "$(dirname "$0")/lib.sh" "$@"

RUNTIME="$E2E_TMP/pulse"
mkdir -p "$RUNTIME"
export PULSE_SERVER="unix:$RUNTIME/native"
stop_pulse() {
    # The program goes first, so that no client is left to write into the server's folder
    # while the server stops and the folder is removed.
    if [ -n "$VEXIL_PID" ] && kill -0 "$VEXIL_PID" 2>/dev/null; then
        kill "$VEXIL_PID" 2>/dev/null || true
        wait "$VEXIL_PID" 2>/dev/null || true
    fi
    pactl exit 2>/dev/null || true
    [ -z "${PULSE_PID:-}" ] || wait "$PULSE_PID" 2>/dev/null || true
    e2e_cleanup
}
trap stop_pulse EXIT
HOME="$RUNTIME" XDG_RUNTIME_DIR="$RUNTIME" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --disable-shm=yes --use-pid-file=no --load=module-null-sink \
    "--load=module-native-protocol-unix auth-anonymous=1 socket=$RUNTIME/native" \
    >"$E2E_TMP/pulse.log" 2>&1 &
PULSE_PID=$!
poll_until 10 pactl info || fail "PulseAudio did not start: $(cat "$E2E_TMP/pulse.log")"

start_desktop
start_vexil SDL_AUDIODRIVER=pulseaudio
main=$(wait_for_window Vexil)
start_one_second_countdown "$main"
wait_for_window Vexil 10 "$main" >/dev/null

playing() { pactl list sink-inputs >"$E2E_TMP/inputs" && grep -q "application.name" "$E2E_TMP/inputs"; }
poll_until 10 playing || fail "no sink input while the alarm sounds"
property() { sed -n "s/^[[:space:]]*$1 = \"\(.*\)\"$/\1/p" "$E2E_TMP/inputs" | head -1; }
[ "$(property application.name)" = Vexil ] || fail "application.name: $(cat "$E2E_TMP/inputs")"
[ "$(property media.name)" = Alarm ] || fail "media.name: $(cat "$E2E_TMP/inputs")"
[ "$(property media.role)" = event ] || fail "media.role: $(cat "$E2E_TMP/inputs")"
echo "ok"
