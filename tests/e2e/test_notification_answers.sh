#!/usr/bin/env bash
# The alarm's desktop notification answers back, on a private session bus with a
# notification server that has actions (dunst): the notification offers its default action
# and an OK action; clicking it brings the alarm box back to the front with the focus,
# and its OK action presses the box's OK, which ends the alarm.
. "$(dirname "$0")/lib.sh" "$@"

start_desktop
start_session_bus
dbus-monitor "interface='org.freedesktop.Notifications'" >"$E2E_TMP/monitor.log" 2>&1 &
E2E_MORE_PIDS="$! $E2E_MORE_PIDS"
# dunst's menu of a notification's actions runs this in place of dmenu: it picks OK.
mkdir -p "$E2E_TMP/dunst-config/dunst"
cat >"$E2E_TMP/pick-ok" <<'PICK'
#!/bin/sh
tee -a "$(dirname "$0")/menu.log" | grep -m1 '^#OK'
PICK
chmod +x "$E2E_TMP/pick-ok"
printf '[global]\n    dmenu = %s\n' "$E2E_TMP/pick-ok" >"$E2E_TMP/dunst-config/dunst/dunstrc"
XDG_CONFIG_HOME="$E2E_TMP/dunst-config" dunst >"$E2E_TMP/dunst.log" 2>&1 &
E2E_MORE_PIDS="$! $E2E_MORE_PIDS"
poll_until 10 notification_server_up || fail "the notification server did not start: $(cat "$E2E_TMP/dunst.log")"

start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)
start_one_second_countdown "$main"
box=$(wait_for_window Vexil 10 "$main")

notify_has_actions() {
    awk '/member=Notify$/ {on=1} on && /^ *int32/ {exit} on {print}' "$E2E_TMP/monitor.log" |
        tr -d '\n' | grep -Eq 'array \[ *string "default" *string "[^"]+" *string "ok" *string "OK" *\]'
}
poll_until 10 notify_has_actions || fail "the Notify call offers no actions: $(cat "$E2E_TMP/monitor.log")"
poll_until 10 sh -c "[ \"\$(dunstctl count displayed)\" -ge 1 ]" || fail "dunst shows no notification"

# Another program's window takes the focus (a system-modal box that is minimised comes
# back by itself); a click on the notification gives the box the focus again.
start_other_window
! active_is "$box" || fail "the other program's window did not take the focus"
dunstctl action 0
poll_until 10 active_is "$box" || fail "a click on the notification did not bring the box back: $(cat "$E2E_TMP/monitor.log")"
program_running || fail "the program ended"
! window_gone "$box" || fail "the box closed on a click of the notification"
key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the alarm box"

# The next alarm's notification: its OK in the server's menu closes the box.
start_one_second_countdown "$main"
box=$(wait_for_window Vexil 10 "$main")
poll_until 10 sh -c "[ \"\$(dunstctl count displayed)\" -ge 1 ]" || fail "dunst shows no second notification"
dunstctl context
poll_until 10 window_gone "$box" ||
    fail "the notification's OK did not close the box: menu $(cat "$E2E_TMP/menu.log" 2>/dev/null); $(cat "$E2E_TMP/monitor.log")"
program_running || fail "the program ended"
has_window_titled Vexil || fail "the main window is gone"
echo "ok"
