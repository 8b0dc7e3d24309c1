#!/usr/bin/env bash
# Copy in the split times dialog puts the report on the desktop clipboard: another
# program (xclip) pastes exactly its bytes, CR LF line ends included.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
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
grep -q $'^Split Time\t\tClock Time\r$' "$E2E_TMP/pasted" || fail "no column heading: $report"
splits=$(grep -c $'^[0-9]*:[0-9][0-9]:[0-9][0-9] *\tat\t[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\r$' "$E2E_TMP/pasted" || true)
# The split and the stop; a split in the run's first tick may be left out.
[ "$splits" -ge 1 ] || fail "no split line: $report"
lf=$(tr -cd '\n' <"$E2E_TMP/pasted" | wc -c)
crlf=$(grep -c $'\r$' "$E2E_TMP/pasted" || true)
[ "$lf" = "$crlf" ] || fail "$lf line feeds but $crlf CR LF pairs"
[ "$(tr -cd '\000' <"$E2E_TMP/pasted" | wc -c)" = 0 ] || fail "a NUL byte in the pasted text"
echo "ok"
