#!/usr/bin/env bash
# The sound comes back after the sound server does: Setup's Test is heard, then (the
# server stopped) is silent with one line on stderr while the program goes on, then (the
# server started again) is heard again, without restarting the program.
. "$(dirname "$0")/lib.sh" "$@"

PLAYGROUND="523:500,440:250,587:250,523:500,440:500"

start_pulse
start_desktop
mkdir -p "$E2E_TMP/config/vexil"
printf '[VEXIL]\nALARMTYPE=137\n' >"$E2E_TMP/config/vexil/VEXIL.INI"
start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)
key "$main" alt+e
setup=$(wait_for_window "Vexil Setup" 10)

# The Test button, 161,139 to 236,150 in the dialog's units (261 by 168).
press_test() {
    local width height
    read -r width height < <(client_size "$setup")
    activate "$setup"
    xdotool mousemove --window "$setup" $((198 * width / 261)) $((144 * height / 168)) click 1
}
no_stream() { ! program_stream; }
said_no_sound() { grep -q "^vexil: no sound: " "$VEXIL_LOG"; }

# test_heard NAME: Test is pressed and the whole tune is recorded; the stream closes a few
# seconds after the tune.
test_heard() {
    record "$E2E_TMP/$1.raw"
    press_test
    poll_until 10 program_stream || fail "$1: no stream of the program"
    poll_until 20 no_stream || fail "$1: the stream stays open"
    stop_recording
    heard "$PLAYGROUND" "$E2E_TMP/$1.raw" || fail "$1: the tune is not heard: $(cat "$E2E_TMP/$1.raw.txt")"
}

test_heard before
said_no_sound && fail "'no sound' while the server is there"

stop_pulse
press_test
poll_until 10 said_no_sound || fail "no word of the missing sound"
# The dialog answers again once the silent tune is over.
poll_until 10 window_titled "Vexil Setup" || fail "the Setup dialog is gone"

start_pulse
test_heard after
[ "$(grep -c "no sound" "$VEXIL_LOG")" = 1 ] || fail "not one line on stderr: $(cat "$VEXIL_LOG")"
key "$setup" Escape
poll_until 10 window_gone "$setup" || fail "Escape did not close Setup"
key "$main" alt+F4
code=$(wait_for_exit 10)
[ "$code" = 0 ] || fail "the program ended with $code"
echo "ok"
