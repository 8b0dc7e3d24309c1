#!/usr/bin/env bash
# Window positions are frame positions, as on Windows: the window manager's frame lands
# where the program asked, not the content. At 96 DPI the program asks for the main
# window at (80, 60) dialog units, 160 x 120 pixels; About and Setup are centred over its
# client area by the program's own sizes (a dialog frame of 4 px, a caption of 19 px), and
# message boxes on the screen.
. "$(dirname "$0")/lib.sh" "$@"
start_desktop
start_vexil VEXIL_DPI=96
main=$(wait_for_window Vexil)

geometry() { # geometry WINDOW: "X Y WIDTH HEIGHT" of the content
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}
extents() { # extents WINDOW: "LEFT RIGHT TOP BOTTOM" of the window manager's frame
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ','
}
has_extents() { [ -n "$(extents "$1")" ]; }
# frame_at WINDOW X Y: the frame's top left is at X, Y.
frame_at() {
    local x y w h l r t b
    read -r x y w h <<<"$(geometry "$1")"
    read -r l r t b <<<"$(extents "$1")"
    [ "$((x - l)) $((y - t))" = "$2 $3" ]
}
check_frame() { # check_frame WINDOW X Y WHAT
    poll_until 5 has_extents "$1" || fail "no frame extents for the $4"
    if ! poll_until 5 frame_at "$@"; then
        local x y w h l r t b
        read -r x y w h <<<"$(geometry "$1")"
        read -r l r t b <<<"$(extents "$1")"
        fail "the $4's frame is at $((x - l)),$((y - t)), not $2,$3"
    fi
}

check_frame "$main" 160 120 "main window"
read -r mx my mw mh <<<"$(geometry "$main")"
menu=19
cx=$((mx + mw / 2))
cy=$((my + menu + (mh - menu) / 2))

for opener in alt+a alt+e; do
    key "$main" "$opener"
    case $opener in
    alt+a) title="About Vexil...." ;;
    alt+e) title="Vexil Setup" ;;
    esac
    dlg=$(wait_for_window "$title")
    read -r dx dy dw dh <<<"$(geometry "$dlg")"
    check_frame "$dlg" $((cx - (dw + 8) / 2)) $((cy - (dh + 27) / 2)) "$title dialog"
    import -window root "png:$SNAPSHOTS/e2e-placement-${opener#alt+}.png"
    key "$dlg" Escape
    poll_until 10 window_gone "$dlg" || fail "Escape did not close $title"
done

# A message box, centred on the screen.
key "$main" s
wait_for_title "$main" "Running...." 5
key "$main" c
box=$(wait_for_window Vexil 10 "$main")
read -r bx by bw bh <<<"$(geometry "$box")"
check_frame "$box" $(((1024 - (bw + 8)) / 2)) $(((768 - (bh + 27)) / 2)) "message box"
key "$box" Return
poll_until 10 window_gone "$box" || fail "Enter did not close the box"

# A move by the program after the window is shown goes to the frame position too: the
# user drags nothing here, so the main window is still where it was asked to be.
check_frame "$main" 160 120 "main window after the dialogs"
echo "ok"
