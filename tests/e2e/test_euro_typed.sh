#!/usr/bin/env bash
# The euro sign is typed in the program's code page: once from a key that gives it and once
# composed (Compose, C, =), both land in the Setup dialog's alarm message, which Save writes
# to VEXIL.INI as the Windows-1252 byte 0x80.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
# A home of its own, so that no compose table of the user's takes part.
export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
start_vexil
main=$(wait_for_window Vexil)

key "$main" alt+e
setup=$(wait_for_window "Vexil Setup" 10)
activate "$setup"
poll_until 10 x_focus_is "$setup" || fail "the Setup dialog does not get the X focus"
# Two steps back from the presets (past Save) is the alarm message, selected on entry.
key "$setup" shift+Tab shift+Tab
key "$setup" EuroSign Multi_key C equal t
key "$setup" alt+s

ini="$XDG_CONFIG_HOME/vexil/VEXIL.INI"
saved() { grep -q -a "^ALARMMSG=$(printf '\200\200')t"$'\r'"\?$" "$ini"; }
poll_until 10 saved || fail "VEXIL.INI has $(grep -a ALARMMSG "$ini" 2>/dev/null | od -c | head -2)"
echo "ok"
