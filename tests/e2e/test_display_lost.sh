#!/usr/bin/env bash
# The X server going away ends the program with exit code 1 and one line of its own, and
# leaves its settings as they were.
. "$(dirname "$0")/lib.sh" "$@"

start_desktop
mkdir -p "$E2E_TMP/config/vexil"
ini="$E2E_TMP/config/vexil/VEXIL.INI"
printf '[VEXIL]\r\nALARMTYPE=137\r\nALARMMSG=Tea\r\n' >"$ini"
cp "$ini" "$E2E_TMP/ini.before"
start_vexil
main=$(wait_for_window Vexil)
key "$main" alt+e
wait_for_window "Vexil Setup" 10 >/dev/null

kill -KILL "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
code=$(wait_for_exit 10)
[ "$code" = 1 ] || fail "the program ended with $code"
[ "$(cat "$VEXIL_LOG")" = "vexil: the display closed" ] || fail "not the program's one line"
cmp -s "$ini" "$E2E_TMP/ini.before" || fail "VEXIL.INI changed"
echo "ok"
