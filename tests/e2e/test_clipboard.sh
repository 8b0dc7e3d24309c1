#!/usr/bin/env bash
# Copy in the split times dialog puts the report on the desktop clipboard: another
# program (xclip) pastes its text with the desktop's LF line ends. When the program ends, a
# clipboard manager (one of the test's own) takes a copy, and the text can still be pasted.
. "$(dirname "$0")/lib.sh" "$@"
MANAGER="$(cd "$(dirname "$VEXIL")/.." && pwd)/tests/e2e_clipboard_manager"
[ -x "$MANAGER" ] || fail "no clipboard manager at $MANAGER"
start_desktop
"$MANAGER" >"$E2E_TMP/manager.log" 2>&1 &
MANAGER_PID=$!
stop_manager() {
    kill "$MANAGER_PID" 2>/dev/null || true
    wait "$MANAGER_PID" 2>/dev/null || true
    e2e_cleanup
}
trap stop_manager EXIT
poll_until 10 grep -qx ready "$E2E_TMP/manager.log" || fail "the clipboard manager did not start"
mkdir -p "$E2E_TMP/config/vexil"
printf '[VEXIL]\nRUNMODE=150\nVERBOSE=0\n' >"$E2E_TMP/config/vexil/VEXIL.INI"
start_vexil
main=$(wait_for_window Vexil)

key "$main" s s c # start, one split, stop
key "$main" alt+s # the Save menu command opens the dialog
dialog=$(wait_for_window "Save/Copy" 10)
# The Copy button at 96 DPI; the dialog is laid out in dialog units, so scale with it.
read -r width _ < <(client_size "$dialog")
xdotool mousemove --window "$dialog" $((218 * width / 282)) $((100 * width / 282)) click 1

pasted() { xclip -o -selection clipboard >"$E2E_TMP/pasted" 2>/dev/null && [ -s "$E2E_TMP/pasted" ]; }
poll_until 10 pasted || fail "nothing to paste"
report=$(od -An -c "$E2E_TMP/pasted" | tr -s ' ')
head -c 6 "$E2E_TMP/pasted" | grep -q "^Vexil " || fail "the pasted text does not start with the title: $report"
grep -q $'^Split Time\t\tClock Time$' "$E2E_TMP/pasted" || fail "no column heading: $report"
splits=$(grep -c $'^[0-9]*:[0-9][0-9]:[0-9][0-9] *\tat\t[0-9][0-9]:[0-9][0-9]:[0-9][0-9]$' "$E2E_TMP/pasted" || true)
# The split and the stop; a split in the run's first tick may be left out.
[ "$splits" -ge 1 ] || fail "no split line: $report"
[ "$(tr -cd '\r' <"$E2E_TMP/pasted" | wc -c)" = 0 ] || fail "a CR in the pasted text: $report"
[ "$(tr -cd '\n' <"$E2E_TMP/pasted" | wc -c)" -ge 3 ] || fail "too few lines: $report"
[ "$(tr -cd '\000' <"$E2E_TMP/pasted" | wc -c)" = 0 ] || fail "a NUL byte in the pasted text"

# The program ends; the manager holds the text, which still pastes the same.
copied=$(wait_for_window Copy 10)
key "$copied" Return
poll_until 10 window_gone "$copied" || fail "Enter did not close the Copy box"
key "$dialog" Escape
poll_until 10 window_gone "$dialog" || fail "Esc did not close the dialog"
key "$main" alt+F4
code=$(wait_for_exit 10)
[ "$code" = 0 ] || fail "exit code $code"
grep -qx "saved $(wc -c <"$E2E_TMP/pasted")" "$E2E_TMP/manager.log" ||
    fail "the clipboard manager saved no copy: $(cat "$E2E_TMP/manager.log")"
xclip -o -selection clipboard >"$E2E_TMP/after" 2>/dev/null || fail "nothing to paste after the end"
cmp -s "$E2E_TMP/pasted" "$E2E_TMP/after" || fail "after the end the clipboard holds: $(od -An -c "$E2E_TMP/after")"
echo "ok"
