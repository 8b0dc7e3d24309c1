#!/usr/bin/env bash
# A dead key composes a Latin-1 letter: in the Setup dialog's alarm message, dead acute
# then "e" types "é", which Save writes to VEXIL.INI as the Latin-1 byte.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
# A home of its own, so that no compose table of the user's takes part.
export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
start_vexil
main=$(wait_for_window Vexil)

key "$main" alt+e
setup=$(wait_for_window "Vexil Setup" 10)
# Keys typed before the X focus reaches the dialog would go to the main window, which is
# disabled while the dialog is up.
activate "$setup"
poll_until 10 x_focus_is "$setup" || fail "the Setup dialog does not get the X focus"
# The presets have the focus; two steps back (past Save) is the alarm message, whose text
# is then selected and replaced by what is typed.
key "$setup" shift+Tab shift+Tab
key "$setup" dead_acute e t
key "$setup" alt+s

ini="$XDG_CONFIG_HOME/vexil/VEXIL.INI"
saved() { grep -q -a "^ALARMMSG=$(printf '\351')t"$'\r'"\?$" "$ini"; }
poll_until 10 saved || fail "VEXIL.INI has $(grep -a ALARMMSG "$ini" 2>/dev/null | od -c | head -2)"
echo "ok"
