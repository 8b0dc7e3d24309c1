#!/usr/bin/env bash
# Boxes and dialogs are dialogs to the window manager, under openbox, xfwm4 and fluxbox:
# typed _NET_WM_WINDOW_TYPE_DIALOG, transient for the main window, offered no maximise
# (and, where the window manager honours the window's word, no minimise); the main window
# has no maximise; every window names one group leader that exists, and shows the
# program's icon. The alarm box, minimised anyway, comes back at once; when the window
# manager does not give it the focus, it and the main window demand attention until the
# user comes.
. "$(dirname "$0")/lib.sh" "$@"
OTHER_PID=""
trap '[ -z "$OTHER_PID" ] || kill "$OTHER_PID" 2>/dev/null || true; e2e_cleanup' EXIT

prop() { xprop -id "$1" "$2" 2>/dev/null; }
allowed() { prop "$1" _NET_WM_ALLOWED_ACTIONS; }
group_of() { prop "$1" WM_HINTS | sed -n 's/.*group leader: *//p'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
state_has() { prop "$1" _NET_WM_STATE | grep -q "$2"; }
urgent() { prop "$1" WM_HINTS | grep -q "urgency hint bit is set"; }
demands_attention() { state_has "$1" _NET_WM_STATE_DEMANDS_ATTENTION && urgent "$1"; }
no_attention() { ! state_has "$1" _NET_WM_STATE_DEMANDS_ATTENTION && ! urgent "$1"; }

# check_dialog WM WINDOW NAME MAIN: what every dialog and box must be.
check_dialog() {
    local wm=$1 window=$2 name=$3 main=$4 actions
    prop "$window" _NET_WM_WINDOW_TYPE | grep -q "= _NET_WM_WINDOW_TYPE_DIALOG$" ||
        fail "$wm: $name is $(prop "$window" _NET_WM_WINDOW_TYPE)"
    [ "$(prop "$window" WM_TRANSIENT_FOR | sed -n 's/.*# *//p')" = "$(printf '0x%x' "$main")" ] ||
        fail "$wm: $name is not transient for the main window: $(prop "$window" WM_TRANSIENT_FOR)"
    actions=$(allowed "$window")
    case "$actions" in *MAXIMIZE*) fail "$wm: $name may be maximised: $actions" ;; esac
    # openbox offers minimise for every dialog whatever the window asks.
    if [ "$wm" != openbox ]; then
        case "$actions" in *MINIMIZE*) fail "$wm: $name may be minimised: $actions" ;; esac
    fi
    prop "$window" _NET_WM_ICON | grep -q "Icon (" || fail "$wm: $name has no icon"
    [ "$(group_of "$window")" = "$LEADER" ] || fail "$wm: $name is in group $(group_of "$window")"
}

# This xfwm4 gives the focus only when the user asks for it: neither a new window (of the
# focused window's layer) nor an application's request gets it.
E2E_XFWM4_SETTINGS='<property name="focus_new" type="bool" value="false"/>
    <property name="activate_action" type="string" value="none"/>'
for wm in openbox xfwm4 fluxbox; do
    echo "== $wm"
    start_desktop "$wm"
    start_vexil "$(no_alsa)"
    main=$(wait_for_window Vexil)
    poll_until 10 test -n "$(allowed "$main" | grep ACTION)" || fail "$wm: no allowed actions"
    case "$(allowed "$main")" in
    *MAXIMIZE*) fail "$wm: the main window may be maximised: $(allowed "$main")" ;;
    *MINIMIZE*) ;;
    *) fail "$wm: the main window may not be minimised: $(allowed "$main")" ;;
    esac
    LEADER=$(group_of "$main")
    [ -n "$LEADER" ] || fail "$wm: the main window names no group leader"
    xwininfo -id "$LEADER" >/dev/null 2>&1 || fail "$wm: the group leader $LEADER does not exist"
    ! viewable "$LEADER" || fail "$wm: the group leader is mapped"
    prop "$main" _NET_WM_ICON | grep -q "Icon (" || fail "$wm: the main window has no icon"

    key "$main" alt+a
    about=$(wait_for_window "About Vexil...." 10)
    poll_until 10 test -n "$(allowed "$about" | grep ACTION)" || fail "$wm: About: no allowed actions"
    check_dialog "$wm" "$about" About "$main"
    key "$about" Escape
    poll_until 10 window_gone "$about" || fail "$wm: Esc does not close About"

    # The alarm box while another program's window has the focus (the countdown leaves
    # time to give it the focus and set the window manager up).
    start_one_second_countdown "$main" 3
    xmessage -geometry +600+500 "another program" >/dev/null 2>&1 &
    OTHER_PID=$!
    other_window() { xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -1 | grep .; }
    poll_until 10 other_window || fail "$wm: the other program's window does not show"
    other=$(other_window)
    activate "$other"
    # Kept above other windows (as a video player may be): xfwm4 gives a box of the same
    # layer the focus only when the user asks for it.
    [ "$wm" != xfwm4 ] || wmctrl -i -r "$other" -b add,above || fail "cannot keep the other window above"
    box=$(wait_for_window Vexil 10 "$main")
    poll_until 10 test -n "$(allowed "$box" | grep ACTION)" || fail "$wm: box: no allowed actions"
    check_dialog "$wm" "$box" "the alarm box" "$main"
    import -window root "png:$SNAPSHOTS/e2e-dialog-windows-$wm.png" || true
    if [ "$wm" = xfwm4 ]; then
        # This xfwm4 keeps the focus on the other program's window until the user comes.
        ! active_is "$box" || fail "$wm: the box took the focus"
        poll_until 5 demands_attention "$box" || fail "$wm: the unfocused box does not demand attention: $(prop "$box" _NET_WM_STATE; prop "$box" WM_HINTS; prop "$main" _NET_WM_STATE; xdotool getactivewindow; cat "$VEXIL_LOG")"
        poll_until 5 demands_attention "$main" || fail "$wm: the main window does not demand attention"
        activate "$box"
        poll_until 5 no_attention "$box" || fail "$wm: the box still demands attention"
        poll_until 5 no_attention "$main" || fail "$wm: the main window still demands attention"
    fi
    # Minimised anyway, the box comes back at once, and so does the main window with it.
    xev -id "$box" -event structure >"$E2E_TMP/box-events" 2>&1 &
    XEV_PID=$!
    poll_until 5 test -s "$E2E_TMP/box-events" || true
    xdotool windowminimize "$box"
    unmapped() { grep -q UnmapNotify "$E2E_TMP/box-events"; }
    poll_until 5 unmapped || fail "$wm: the box was not minimised"
    kill "$XEV_PID" 2>/dev/null || true
    wait "$XEV_PID" 2>/dev/null || true
    poll_until 5 viewable "$box" || fail "$wm: the minimised alarm box stays hidden"
    poll_until 5 viewable "$main" || fail "$wm: the main window stays hidden behind the box"
    kill "$OTHER_PID" 2>/dev/null || true
    wait "$OTHER_PID" 2>/dev/null || true
    OTHER_PID=""
    kill "$VEXIL_PID" 2>/dev/null || true
    wait_for_exit 10 >/dev/null
    stop_desktop
done
echo "ok"
