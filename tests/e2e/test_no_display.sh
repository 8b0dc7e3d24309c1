#!/usr/bin/env bash
# Without a display the program says in one line on stderr that it needs an X11 display
# (not which connections it tried) and exits with 1.
. "$(dirname "$0")/lib.sh" "$@"

while read -r display shown; do
    if [ "$display" = "-" ]; then
        code=0
        env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$E2E_TMP" "$VEXIL" \
            >"$E2E_TMP/out" 2>"$E2E_TMP/err" || code=$?
    else
        code=0
        env -u WAYLAND_DISPLAY DISPLAY="$display" XDG_CONFIG_HOME="$E2E_TMP" "$VEXIL" \
            >"$E2E_TMP/out" 2>"$E2E_TMP/err" || code=$?
    fi
    [ "$code" = 1 ] || fail "DISPLAY=$display: exit code $code"
    [ ! -s "$E2E_TMP/out" ] || fail "DISPLAY=$display: output on stdout: $(cat "$E2E_TMP/out")"
    [ "$(wc -l <"$E2E_TMP/err")" = 1 ] || fail "DISPLAY=$display: stderr is: $(cat "$E2E_TMP/err")"
    grep -qx "vexil: cannot open display $shown: Vexil needs an X11 display (on a Wayland desktop, XWayland)" \
        "$E2E_TMP/err" ||
        fail "DISPLAY=$display: stderr is: $(cat "$E2E_TMP/err")"
done <<'CASES'
- (unset)
:9876 :9876
CASES
echo "ok"
