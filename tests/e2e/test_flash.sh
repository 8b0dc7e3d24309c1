#!/usr/bin/env bash
# A running timer's caption flashes with the counted seconds, as FlashWindow does on
# Windows: each second toggles the window's attention state, also while it is active (the
# urgency hint; the window manager keeps its own attention state off the focused window),
# and Stop ends it.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
start_vexil
main=$(wait_for_window Vexil)

urgent() { xprop -id "$main" WM_HINTS | grep -qi urgency; }
not_urgent() { ! urgent; }
demands() { xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; }
not_demands() { ! demands; }

key "$main" s
wait_for_title "$main" "Running...." 5
for _ in 1 2; do
    poll_until 3 urgent || fail "the active window's urgency hint does not come on"
    poll_until 3 not_urgent || fail "the active window's urgency hint does not go off"
done

xmessage -name other "another program" &
other_pid=$!
other_mapped() { xdotool search --onlyvisible --classname '^other$' >/dev/null; }
poll_until 10 other_mapped || fail "the other program's window did not map"
activate "$(xdotool search --onlyvisible --classname '^other$' | head -1)"
for _ in 1 2; do
    poll_until 3 demands || fail "the inactive window does not demand attention"
    poll_until 3 not_demands || fail "the inactive window's attention does not go off"
done

key "$main" c
box=$(wait_for_window Vexil 10 "$main")
key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the box"
poll_until 3 not_urgent || fail "the urgency hint stays after Stop"
kill "$other_pid" 2>/dev/null || true
echo "ok"
