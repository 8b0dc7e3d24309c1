#!/usr/bin/env bash
# The help window's menus on the real desktop: File, Print Topic prints the shown topic to
# the PDF port that WIN.INI names (read back with pdftotext); F1 in the help window shows
# "How to Use Help" (its text copied with Ctrl+C and pasted with xclip); Always on Top is
# the window manager's "above" state.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
pdf="$E2E_TMP/topic.pdf"
mkdir -p "$E2E_TMP/config/vexil"
printf '[windows]\nDevice=PDF,PDF,%s\n' "$pdf" >"$E2E_TMP/config/vexil/WIN.INI"
start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)
key "$main" F1
help=$(wait_for_window "Vexil Help" 10 "$main")

# Alt+F drops the File menu down over the topic; P is Print Topic.
looks() { import -window "$help" "png:$E2E_TMP/look.png" 2>/dev/null && md5sum <"$E2E_TMP/look.png"; }
settled() { before=$(looks) && [ -n "$before" ] && [ "$(looks)" = "$before" ]; }
poll_until 10 settled || fail "the help window does not settle"
key "$help" alt+f
dropped() { [ "$(looks)" != "$before" ]; }
poll_until 5 dropped || fail "Alt+F shows no File menu"
screenshot "$help" "$SNAPSHOTS/e2e-help-file-menu.png"
key "$help" p
printed() { [ -s "$pdf" ] && pdftotext "$pdf" - 2>/dev/null | grep -q "Vexil Help Contents"; }
poll_until 10 printed || fail "Print Topic wrote no PDF with the contents topic"
text=$(pdftotext -layout "$pdf" -)
for line in "Using Vexil" "Counting down a time" "Set-up and troubleshooting" "Using Help"; do
    grep -qF "$line" <<<"$text" || fail "the printed topic lacks '$line'"
done

# F1 in the help window: How to Use Help, a topic of its own.
key "$help" F1
key "$help" ctrl+c
copied() {
    xclip -o -selection clipboard >"$E2E_TMP/copied" 2>/dev/null &&
        head -1 "$E2E_TMP/copied" | grep -qx "How to Use Help"
}
poll_until 10 copied || fail "F1 in the help window does not show How to Use Help ($(head -1 "$E2E_TMP/copied" 2>/dev/null))"
grep -q "Always on Top" "$E2E_TMP/copied" || fail "How to Use Help does not explain the Help menu"
screenshot "$help" "$SNAPSHOTS/e2e-help-how-to-use.png"
title_is "$main" Vexil || fail "a key typed into the help reached the timer"

# Help, Always on Top: the window manager keeps it above (_NET_WM_STATE_ABOVE), and lets
# it go when it is chosen again.
above() { xprop -id "$help" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
not_above() { ! above; }
key "$help" alt+h t
poll_until 10 above || fail "Always on Top does not keep the help window above ($(xprop -id "$help" _NET_WM_STATE))"
key "$help" alt+h t
poll_until 10 not_above || fail "Always on Top chosen again leaves the window above"
key "$help" Escape
poll_until 10 window_gone "$help" || fail "Esc does not close the help window"
echo "ok"
