#!/usr/bin/env bash
# The alarm is also a desktop notification: on a private session bus with a notification
# server (dunst), the program calls Notify with its name as summary, the alarm message as
# body, its icon and critical urgency, and CloseNotification with the server's id once the
# alarm box is closed.
. "$(dirname "$0")/lib.sh" "$@"

start_desktop
start_session_bus
dbus-monitor "interface='org.freedesktop.Notifications'" "type='method_return'" \
    >"$E2E_TMP/monitor.log" 2>&1 &
E2E_MORE_PIDS="$! $E2E_MORE_PIDS"
mkdir -p "$E2E_TMP/dunst-config"
XDG_CONFIG_HOME="$E2E_TMP/dunst-config" dunst >"$E2E_TMP/dunst.log" 2>&1 &
E2E_MORE_PIDS="$! $E2E_MORE_PIDS"
poll_until 10 notification_server_up || fail "the notification server did not start: $(cat "$E2E_TMP/dunst.log")"

start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)
start_one_second_countdown "$main"
box=$(wait_for_window Vexil 10 "$main")

# The Notify call as the monitor printed it: the lines from "member=Notify" to the next
# message.
notify_call() {
    awk '/member=Notify$/ || / member=Notify / {on=1; print; next}
         on && /^(method|signal|error)/ {exit} on {print}' "$E2E_TMP/monitor.log"
}
poll_until 10 sh -c "grep -q 'member=Notify' '$E2E_TMP/monitor.log'" || fail "no Notify call"
poll_until 5 sh -c "awk '/member=Notify/{on=1} on && /int32/{found=1} END{exit !found}' '$E2E_TMP/monitor.log'" ||
    fail "the Notify call is incomplete: $(cat "$E2E_TMP/monitor.log")"
call=$(notify_call)
mapfile -t strings < <(sed -n 's/^ *string "\(.*\)"$/\1/p' <<<"$call")
[ "${strings[0]}" = Vexil ] || fail "app name '${strings[0]}': $call"
[[ "${strings[1]}" =~ ^[a-z]+(\.[A-Za-z0-9_]+){2,}$ ]] || fail "icon '${strings[1]}' is not the application id: $call"
[ "${strings[2]}" = Vexil ] || fail "summary '${strings[2]}': $call"
[ "${strings[3]}" = "Time Is Up!" ] || fail "body '${strings[3]}': $call"
grep -A1 'string "urgency"' <<<"$call" | grep -q "variant *byte 2" || fail "urgency is not critical: $call"
grep -A1 'string "desktop-entry"' <<<"$call" | grep -q "variant *string \"${strings[1]}\"" ||
    fail "the desktop entry is not the application id: $call"

# The server's answer carries the id that CloseNotification must name.
notify_line=$(grep -m1 "member=Notify$" "$E2E_TMP/monitor.log")
serial=$(sed -n 's/.* serial=\([0-9]*\) .*/\1/p' <<<"$notify_line")
sender=$(sed -n 's/.* sender=\([^ ]*\) .*/\1/p' <<<"$notify_line")
[ -n "$serial" ] && [ -n "$sender" ] || fail "cannot read the Notify call: $notify_line"
id=$(awk -v d="destination=$sender " -v s="reply_serial=$serial" \
    '/^method return/ && index($0, d) && $NF == s {on=1; next} on && /uint32/ {print $2; exit} on {exit}' \
    "$E2E_TMP/monitor.log")
[ -n "$id" ] || fail "the server did not answer Notify: $(cat "$E2E_TMP/monitor.log")"
! grep -q "member=CloseNotification" "$E2E_TMP/monitor.log" || fail "withdrawn while the box is open"

activate "$box"
xdotool key Return
poll_until 10 window_gone "$box" || fail "Enter did not close the alarm box"
closed() {
    awk '/member=CloseNotification/ {on=1; next} on {print; exit}' "$E2E_TMP/monitor.log" |
        grep -q "uint32 $id\$"
}
poll_until 10 closed || fail "no CloseNotification of id $id: $(cat "$E2E_TMP/monitor.log")"
program_running || fail "the program ended"
echo "ok"
