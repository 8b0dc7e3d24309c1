#!/usr/bin/env bash
# What a screen reader sees on the accessibility bus (pyatspi), enabled after the program
# started as when a screen reader starts later: the trees of the main
# window in its three run modes, Setup, About, a message box and Save Split Times against
# tests/e2e/a11y/*.txt; a countdown set through the editable text and started by the Start
# button's action alone; the remaining time read through the text interface; the alarm
# box's alert event with its text.
. "$(dirname "$0")/lib.sh" "$@"
EXPECTED="$E2E_DIR/a11y"
start_desktop
start_a11y_bus --disabled

# The Save dialog lists the current directory: one of the test's own.
mkdir -p "$E2E_TMP/work"
touch "$E2E_TMP/work/laps.txt"
cd "$E2E_TMP/work"
export VEXIL_A11Y_WORK="$E2E_TMP/work" # shown as <work> in the trees
start_vexil
main=$(wait_for_window Vexil)
# A screen reader that starts after the program still finds it.
enable_a11y_bus
poll_until 20 a11y app || fail "the program is not on the accessibility bus"

# tree_is WINDOW NAME [SED]: the tree of the window named WINDOW is a11y/NAME.txt; SED, where
# given, masks in both a value that is the run's own.
tree_is() {
    local got="$E2E_TMP/$2.txt"
    a11y tree "$1" >"$got" || fail "no tree of $1"
    # VEXIL_A11Y_UPDATE=1 writes the trees seen as the expected ones, to be looked over.
    if [ "${VEXIL_A11Y_UPDATE:-}" = 1 ]; then
        cp "$got" "$EXPECTED/$2.txt"
    fi
    diff -u <(sed -e "${3:-}" "$EXPECTED/$2.txt") <(sed -e "${3:-}" "$got") >&2 ||
        fail "the tree of $1 differs from a11y/$2.txt"
}
# window_on_bus NAME: a top-level window of that name is in the tree.
window_on_bus() { a11y tree "$1" >/dev/null 2>&1; }
window_off_bus() { ! window_on_bus "$1"; }
# The text of the N-th text of the main window is TEXT.
text_is() { [ "$(a11y text main "$1")" = "$2" ]; }

tree_is main countdown

# About, from the menu item's action, and closed by its OK button's.
a11y press main "menu item" About || fail "About refused"
poll_until 10 window_on_bus "About Vexil...." || fail "no About on the bus"
tree_is "About Vexil...." about
a11y press "About Vexil...." "push button" OK || fail "About's OK refused"
poll_until 10 window_off_bus "About Vexil...." || fail "About stays on the bus"

# Setup; then each run mode chosen there.
open_setup() {
    a11y press main "menu item" Setup || fail "Setup refused"
    poll_until 10 window_on_bus "Vexil Setup" || fail "no Setup on the bus"
}
choose_mode() {
    open_setup
    a11y press "Vexil Setup" "check box" "$1" || fail "$1 refused"
    a11y press "Vexil Setup" "push button" OK || fail "Setup's OK refused"
    poll_until 10 window_off_bus "Vexil Setup" || fail "Setup stays on the bus"
}
open_setup
tree_is "Vexil Setup" setup
a11y press "Vexil Setup" "push button" Cancel || fail "Setup's Cancel refused"
poll_until 10 window_off_bus "Vexil Setup" || fail "Setup stays on the bus"
choose_mode "Clock Timer/Alarm"
tree_is main clock
choose_mode "Timer"
tree_is main stopwatch

# Save Split Times, after a run of the stopwatch.
a11y press main "push button" Start || fail "Start refused"
text_is_not() { [ "$(a11y text main "$1")" != "$2" ]; }
poll_until 10 text_is_not 1 "0:00:00" || fail "the stopwatch does not run"
a11y press main "push button" Stop || fail "Stop refused"
# Stopping says so in a message box.
poll_until 10 window_on_bus alert || fail "no message box on the bus"
tree_is alert box
a11y press alert "push button" OK || fail "the box's OK refused"
poll_until 10 window_off_bus alert || fail "the box stays on the bus"
a11y press main "menu item" Save || fail "Save refused"
poll_until 10 window_on_bus "Save/Copy" || fail "no Save/Copy on the bus"
# The split is 0:00:01 unless a busy machine pressed Stop a second later.
tree_is "Save/Copy" splits "s/list item '0:00:0[1-9]   at/list item '0:00:0S   at/"
a11y press "Save/Copy" "push button" Save || fail "Save refused"
poll_until 10 window_on_bus "Save Split Times" || fail "no Save Split Times on the bus"
tree_is "Save Split Times" save
a11y press "Save Split Times" "push button" Cancel || fail "Save's Cancel refused"
poll_until 10 window_off_bus "Save Split Times" || fail "Save Split Times stays on the bus"
# Cancelling the save ends Save/Copy too.
poll_until 10 window_off_bus "Save/Copy" || fail "Save/Copy stays on the bus"
kill "$VEXIL_PID"
wait_for_exit >/dev/null

# A countdown set through the editable text, started by the Start button's action alone,
# its remaining time read through the text interface, and its alarm box's alert event.
rm -rf "$E2E_TMP/config" # the countdown again
start_vexil
main=$(wait_for_window Vexil)
poll_until 20 a11y app || fail "the program is not on the accessibility bus"
# The texts: minutes, seconds, the clock, the remaining time.
a11y set-text main 0 0 || fail "the minutes were refused"
a11y set-text main 1 03 || fail "the seconds were refused"
a11y alert 30 >"$E2E_TMP/alert.txt" 2>&1 &
listener=$!
E2E_MORE_PIDS="$listener $E2E_MORE_PIDS"
poll_until 10 grep -q listening "$E2E_TMP/alert.txt" || fail "the listener did not start"
a11y press main "push button" Start || fail "Start refused"
poll_until 5 text_is 3 "0:02" || fail "the remaining time reads $(a11y text main 3)"
wait "$listener" || fail "no alert event: $(cat "$E2E_TMP/alert.txt")"
grep -q "alert 'Vexil' '' \['Time Is Up!'\]" "$E2E_TMP/alert.txt" ||
    fail "the alert event: $(cat "$E2E_TMP/alert.txt")"
echo "ok"
