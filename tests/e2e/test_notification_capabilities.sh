#!/usr/bin/env bash
# The notification offers its actions only where the server lists the "actions"
# capability, asked afresh for each alarm (a server replaced meanwhile is asked again), and
# only the server's own ActionInvoked answers it: a signal of that name from another
# program of the bus does nothing. The server is the tests' own (fake_notifications.py).
. "$(dirname "$0")/lib.sh" "$@"

SERVER_PID=""
stop_server() {
    stop_process "$SERVER_PID"
    e2e_cleanup
}
trap stop_server EXIT

start_desktop
start_session_bus

# start_server actions|no-actions: a fresh server with its own log, server.log.
start_server() {
    if [ -n "$SERVER_PID" ]; then
        kill "$SERVER_PID"
        wait "$SERVER_PID" 2>/dev/null || true
    fi
    rm -f "$E2E_TMP/server.log"
    /usr/bin/python3 "$E2E_DIR/fake_notifications.py" "$E2E_TMP/server.log" "$1" \
        2>"$E2E_TMP/server.err" &
    SERVER_PID=$!
    poll_until 10 grep -qx ready "$E2E_TMP/server.log" ||
        fail "the notification server did not start: $(cat "$E2E_TMP/server.err")"
}
logged() { grep -qx "$1" "$E2E_TMP/server.log"; }
invoke() {
    dbus-send --session --print-reply --dest=org.freedesktop.Notifications \
        /org/freedesktop/Notifications org.freedesktop.Notifications.Invoke \
        "uint32:$1" "string:$2" >/dev/null || fail "cannot ask the server to invoke $2"
}

start_server no-actions
start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)
start_one_second_countdown "$main"
box=$(wait_for_window Vexil 10 "$main")
poll_until 10 logged "notify 1 actions=" ||
    fail "a server without actions was sent: $(cat "$E2E_TMP/server.log")"
key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the alarm box"
poll_until 10 logged "close 1" || fail "no CloseNotification: $(cat "$E2E_TMP/server.log")"

start_server actions
start_one_second_countdown "$main"
box=$(wait_for_window Vexil 10 "$main")
poll_until 10 logged "notify 1 actions=default,ok" ||
    fail "the new server with actions was not offered them: $(cat "$E2E_TMP/server.log")"
# Another program's signal first, then the server's click: the box gets the focus back
# from another program's window, so both were read, and it is still open, so the first
# did nothing.
start_other_window
! active_is "$box" || fail "the other program's window did not take the focus"
dbus-send --session --type=signal /org/freedesktop/Notifications \
    org.freedesktop.Notifications.ActionInvoked uint32:1 string:ok
invoke 1 default
poll_until 10 active_is "$box" || fail "the server's click did not bring the box back"
! window_gone "$box" || fail "another program's ActionInvoked closed the box"
invoke 1 ok
poll_until 10 window_gone "$box" || fail "the server's OK did not close the box"
program_running || fail "the program ended"
echo "ok"
