#!/usr/bin/env bash
# The click that activates a window also reaches what is under it: with another program's
# window active, one click on Start starts the countdown, and one click on a link of the
# help window follows the link.
. "$(dirname "$0")/lib.sh" "$@"
OTHER_PID=""
trap '[ -z "$OTHER_PID" ] || kill "$OTHER_PID" 2>/dev/null || true; e2e_cleanup' EXIT
start_desktop
start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)

# Another program's window, made active.
xmessage -geometry +560+420 "another program" >/dev/null 2>&1 &
OTHER_PID=$!
other_window() { xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -1 | grep .; }
poll_until 10 other_window || fail "the other program's window does not show"
other=$(other_window)
activate_other() { activate "$other"; }

# The help window: the first topic's heading (under the menu bar and the buttons), before and
# after one click on a link.
key "$main" F1
help=$(wait_for_window "Vexil Help" 10 "$main")
read -r hwidth _ < <(client_size "$help")
heading() {
    import -window "$help" -crop "$((400 * hwidth / 520))x$((20 * hwidth / 520))+0+$((56 * hwidth / 520))" \
        +repage "png:$E2E_TMP/heading.png" 2>/dev/null && md5sum <"$E2E_TMP/heading.png"
}
activate_other
before=$(heading)
heading_changed() { [ "$(heading)" != "$before" ]; }
xdotool mousemove --window "$help" $((94 * hwidth / 520)) $((134 * hwidth / 520)) click 1
poll_until 5 active_is "$help" || fail "the click does not activate the help window"
poll_until 5 heading_changed || {
    screenshot "$help" "$SNAPSHOTS/e2e-click-activates-help.png"
    fail "the click that activated the help window did not follow the link"
}
screenshot "$help" "$SNAPSHOTS/e2e-click-activates-help.png"
key "$help" Escape
poll_until 10 window_gone "$help" || fail "Esc does not close the help window"

# The main window: Start.
activate_other
read -r width _ < <(client_size "$main")
xdotool mousemove --window "$main" $((80 * width / 266)) $((183 * width / 266)) click 1
poll_until 5 active_is "$main" || fail "the click does not activate the main window"
poll_until 5 title_is "$main" "Running...." ||
    fail "the click that activated the window did not press Start (title '$(xdotool getwindowname "$main")')"
echo "ok"
