#!/usr/bin/env bash
# Windows have no backing store: what a closing dialog uncovers is painted anew. After a
# mode change through Setup, the main window reads as a fresh start in that mode (the
# clock display aside, which shows the time of day); minimising and restoring repaints it
# too.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop

# The clock display (18, 14, 40 x 12 dialog units at 8 x 16 base units) lies 28 px below
# the top of the client area, which starts below the menu bar.
masked() { # masked IN OUT
    convert "$1" -fill black -draw "rectangle 30,40 124,86" "$2"
}
differing_pixels() { # differing_pixels A B
    compare -metric AE "$1" "$2" null: 2>&1 || true
}
same_face() { # same_face WINDOW REFERENCE
    screenshot "$1" "$E2E_TMP/now.png"
    masked "$E2E_TMP/now.png" "$E2E_TMP/now-masked.png"
    [ "$(differing_pixels "$E2E_TMP/now-masked.png" "$2")" = 0 ]
}
start_in_mode() { # start_in_mode RUNMODE: starts the program; sets main
    mkdir -p "$E2E_TMP/config/vexil"
    if [ -n "$1" ]; then
        printf '[VEXIL]\r\nRUNMODE=%s\r\n' "$1" >"$E2E_TMP/config/vexil/VEXIL.INI"
    else
        rm -f "$E2E_TMP/config/vexil/VEXIL.INI"
    fi
    start_vexil VEXIL_DPI=96
    main=$(wait_for_window Vexil)
}
stop_program() { # stop_program WINDOW
    key "$1" alt+F4
    [ "$(wait_for_exit)" = 0 ] || fail "the program did not end cleanly"
}

# The faces of fresh starts.
for mode in 150 131; do
    start_in_mode $mode
    activate "$main"
    sleep 0.5 # nothing to poll for: the face is complete once it is shown
    screenshot "$main" "$E2E_TMP/fresh-$mode.png"
    masked "$E2E_TMP/fresh-$mode.png" "$E2E_TMP/fresh-$mode-masked.png"
    stop_program "$main"
done

# Countdown -> Timer and Countdown -> Clock through Setup: Tab from the presets combo to
# the mode's box, Space checks it, Enter is OK.
while read -r mode tabs name; do
    start_in_mode ""
    key "$main" alt+e
    setup=$(wait_for_window "Vexil Setup")
    for _ in $(seq "$tabs"); do xdotool key --delay 20 Tab; done
    xdotool key --delay 20 space Return
    poll_until 10 window_gone "$setup" || fail "Setup did not close ($name)"
    if ! poll_until 5 same_face "$main" "$E2E_TMP/fresh-$mode-masked.png"; then
        cp "$E2E_TMP/now.png" "$SNAPSHOTS/e2e-repaint-$name-fault.png"
        fail "after Setup -> $name -> OK the face differs from a fresh start in $name mode" \
            "in $(differing_pixels "$E2E_TMP/now-masked.png" "$E2E_TMP/fresh-$mode-masked.png") pixels"
    fi
    screenshot "$main" "$SNAPSHOTS/e2e-repaint-$name.png"

    # Minimised and restored, the window is painted anew and still reads the same.
    xdotool windowminimize "$main"
    poll_until 10 bash -c "xprop -id $main WM_STATE | grep -q Iconic" || fail "not minimised"
    xdotool windowactivate "$main"
    poll_until 10 active_is "$main" || fail "not restored"
    poll_until 5 same_face "$main" "$E2E_TMP/fresh-$mode-masked.png" ||
        fail "after minimise and restore the face differs ($name)"
    stop_program "$main"
done <<'CASES'
150 3 timer
131 2 clock
CASES
echo "ok"
