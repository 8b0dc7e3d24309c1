#!/usr/bin/env bash
# --help and --version answer without a display and exit 0; an unknown option prints the
# usage on stderr and exits 2; none of them opens a window.
. "$(dirname "$0")/lib.sh" "$@"

run() { # run ARGS...: sets code, out, err
    code=0
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$E2E_TMP" "$VEXIL" "$@" \
        >"$E2E_TMP/out" 2>"$E2E_TMP/err" || code=$?
    out=$(cat "$E2E_TMP/out")
    err=$(cat "$E2E_TMP/err")
}

for option in --help -h; do
    run "$option"
    [ "$code" = 0 ] || fail "$option: exit code $code"
    [ -z "$err" ] || fail "$option: stderr: $err"
    for want in "Usage: vexil" "--version" "VEXIL.INI" "XDG_CONFIG_HOME" "VEXIL_DPI" "PRINTER"; do
        grep -qF -- "$want" <<<"$out" || fail "$option: no '$want' in: $out"
    done
done

run --version
[ "$code" = 0 ] || fail "--version: exit code $code"
grep -qx "Vexil [0-9][0-9.]*" <<<"$out" || fail "--version printed: $out"

for option in --bogus -x; do
    run "$option"
    [ "$code" = 2 ] || fail "$option: exit code $code"
    [ -z "$out" ] || fail "$option: stdout: $out"
    grep -qF -- "unknown option '$option'" <<<"$err" || fail "$option: stderr: $err"
    grep -q "^Usage: vexil" <<<"$err" || fail "$option: no usage on stderr: $err"
done
echo "ok"
