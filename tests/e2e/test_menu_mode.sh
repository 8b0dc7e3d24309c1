#!/usr/bin/env bash
# Menu mode comes only from an Alt pressed and released alone in the program's window.
# Alt+F4 closing a dialog (the window manager owns that key) and an Alt+Tab back into
# the main window leave the menu bar alone: the next Enter or "s" acts on the face, and
# no "Exit Vexil?" box comes from a highlighted "Close".
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
start_vexil
main=$(wait_for_window Vexil)

# Each dialog closed with Alt+F4; then Enter presses the focused Start button.
for opener in alt+a alt+e; do
    key "$main" "$opener"
    case $opener in
    alt+a) dlg=$(wait_for_window "About Vexil....") ;;
    alt+e) dlg=$(wait_for_window "Vexil Setup") ;;
    esac
    key "$dlg" alt+F4
    poll_until 10 window_gone "$dlg" || fail "Alt+F4 did not close the dialog ($opener)"
    poll_until 10 active_is "$main" || fail "the main window is not active after the dialog"
    xdotool key --delay 20 Return
    wait_for_title "$main" "Running...." 5
    [ "$(program_windows | wc -l)" = 1 ] || fail "a box opened after Alt+F4 ($opener)"
    screenshot "$main" "$SNAPSHOTS/e2e-after-alt-f4-${opener#alt+}.png"
    xdotool key --delay 20 c
    box=$(wait_for_window Vexil 10 "$main")
    key "$box" Return
    poll_until 10 window_gone "$box" || fail "Enter did not close the Stop box"
    poll_until 10 active_is "$main" || fail "the main window is not active after the box"
done

# Alt+Tab away and back (the window manager owns the key): the main window sees Alt go
# down, loses the focus to another program's window, and gets it back.
xmessage -name other "another program" &
other_pid=$!
other_mapped() { xdotool search --onlyvisible --classname '^other$' >/dev/null; }
poll_until 10 other_mapped || fail "the other program's window did not map"
other=$(xdotool search --onlyvisible --classname '^other$' | head -1)
activate "$main"
xdotool key --delay 20 alt+Tab
poll_until 10 active_is "$other" || fail "Alt+Tab did not go to the other window"
xdotool key --delay 20 alt+Tab
poll_until 10 active_is "$main" || fail "Alt+Tab did not come back to the main window"
xdotool key --delay 20 s
wait_for_title "$main" "Running...." 5
kill "$other_pid" 2>/dev/null || true
echo "ok"
