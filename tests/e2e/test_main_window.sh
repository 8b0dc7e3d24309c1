#!/usr/bin/env bash
# The main window maps titled "Vexil" with the content size that 134 x 140 dialog units
# give at the display's base units, and cannot be resized.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop

# DPI, then the expected content: the whole window is 134 * bx / 4 by 140 * by / 8 with
# base units bx x by of 8 x 16 at 96 DPI (scaled with the DPI); the desktop draws the
# caption (20 px at 96 DPI) and the 1 px border, the menu bar is inside the content.
while read -r dpi width height; do
    start_vexil VEXIL_DPI="$dpi"
    main=$(wait_for_window Vexil)
    size=$(client_size "$main")
    [ "$size" = "$width $height" ] || fail "at $dpi DPI the content is $size, not $width $height"
    hints=$(xprop -id "$main" WM_NORMAL_HINTS)
    grep -q "minimum size: $width by $height" <<<"$hints" || fail "resizable at $dpi DPI: $hints"
    grep -q "maximum size: $width by $height" <<<"$hints" || fail "resizable at $dpi DPI: $hints"
    if [ "$dpi" = 96 ]; then
        screenshot "$main" "$SNAPSHOTS/e2e-main.png"
    fi
    key "$main" alt+F4
    [ "$(wait_for_exit)" = 0 ] || fail "exit code at $dpi DPI"
done <<'CASES'
96 266 259
120 333 324
144 400 389
CASES
echo "ok"
