#!/usr/bin/env bash
# The alarm's sound is a stream that volume mixers can name and show with the program's
# icon: on a real PulseAudio server (a private one with a null sink), its sink input says
# application "Vexil" with the application id as its id and icon name, stream "Alarm" and
# the role of an event sound.
. "$(dirname "$0")/lib.sh" "$@"

start_pulse
start_desktop
unset PULSE_PROP # the role comes from the program itself
start_vexil
main=$(wait_for_window Vexil)
start_one_second_countdown "$main"
wait_for_window Vexil 10 "$main" >/dev/null

poll_until 10 program_stream || fail "no sink input of the program while the alarm sounds"
property() { sed -n "s/^[[:space:]]*$1 = \"\(.*\)\"$/\1/p" "$E2E_TMP/inputs" | head -1; }
app_id=io.github.vexiltimer.Vexil
for expected in application.name=Vexil media.name=Alarm media.role=event \
    application.id=$app_id application.icon_name=$app_id; do
    [ "$(property "${expected%%=*}")" = "${expected#*=}" ] ||
        fail "not $expected: $(cat "$E2E_TMP/inputs")"
done
echo "ok"
