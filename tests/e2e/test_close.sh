#!/usr/bin/env bash
# The window manager's close (Alt+F4 asks openbox, which sends WM_DELETE_WINDOW) ends the
# program with exit code 0, also while a countdown runs.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
for running in no yes; do
    start_vexil
    main=$(wait_for_window Vexil)
    if [ "$running" = yes ]; then
        key "$main" s
        wait_for_title "$main" "Running...." 5
    fi
    key "$main" alt+F4
    code=$(wait_for_exit 10)
    [ "$code" = 0 ] || fail "exit code $code (countdown running: $running)"
done
echo "ok"
