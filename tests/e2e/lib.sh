# Helpers for the end-to-end tests: a private X server (Xvfb) with a window manager
# (openbox), the real program started in it with a fresh configuration directory, and
# polling with time limits (tests wait only as long as the behaviour takes).
#
# A test script starts with:   . "$(dirname "$0")/lib.sh" "$@"
# Arguments: the vexil binary, the snapshot directory.

set -euo pipefail

VEXIL=${1:?usage: test_x.sh path/to/vexil snapshot-dir}
SNAPSHOTS=${2:-.}
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vexil-e2e.XXXXXX")
XVFB_PID=""
WM_PID=""
WM_BUS_PID=""
E2E_WM=openbox
VEXIL_PID=""
# Other processes the test started, ended after the program (start_a11y_bus's, say).
E2E_MORE_PIDS=""
RECORD_PID=""
PULSE_PID=""
mkdir -p "$SNAPSHOTS"

E2E_SHELL=$BASHPID

# stop_process PID: ends a process of the test's own; one that does not end on SIGTERM
# within five seconds is killed.
stop_process() {
    local pid=$1 i
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
    kill "$pid" 2>/dev/null || true
    for ((i = 0; i < 100; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

e2e_cleanup() {
    # Only the test's own shell cleans up, never a subshell that inherited the trap.
    [ "$BASHPID" = "$E2E_SHELL" ] || return 0
    local pid
    if [ -n "$E2E_MORE_PIDS" ] && declare -F a11y_registry_pid >/dev/null; then
        E2E_MORE_PIDS="$E2E_MORE_PIDS $(a11y_registry_pid)"
    fi
    # The program goes before the sound server, so that no client is left to write into
    # the server's folder while the server stops and the folder is removed.
    # shellcheck disable=SC2086 # one pid a word
    for pid in "$VEXIL_PID" $E2E_MORE_PIDS "$RECORD_PID" "$PULSE_PID" "$WM_PID" "$WM_BUS_PID" \
        "$XVFB_PID"; do
        stop_process "$pid"
    done
    # A server that is still shutting down may write one last file: try once more.
    rm -rf "$E2E_TMP" 2>/dev/null || rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${VEXIL_LOG:-}" ] && [ -s "$VEXIL_LOG" ]; then
        echo "--- program output ---" >&2
        cat "$VEXIL_LOG" >&2
    fi
    exit 1
}

# poll_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; fails after
# SECONDS.
poll_until() {
    local limit=$1
    shift
    local start
    start=$(date +%s%N)
    while :; do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        if (($(date +%s%N) - start > limit * 1000000000)); then
            return 1
        fi
        sleep 0.05
    done
}

# start_desktop [WM]: starts Xvfb on a display number it chooses itself, then the window
# manager WM: openbox (the default), xfwm4 (with a session bus of its own for its settings)
# or fluxbox; exports DISPLAY. A desktop that fails to come up (a busy machine, a server
# lost at start) is tried again, up to three times: that is the test machine's trouble,
# not the program's.
start_desktop() {
    E2E_WM=${1:-openbox}
    local attempt
    for attempt in 1 2 3; do
        if try_start_desktop; then
            return 0
        fi
        echo "desktop attempt $attempt failed: $(cat "$E2E_TMP/desktop.err")" >&2
        stop_desktop
    done
    fail "no desktop after three attempts"
}

try_start_desktop() {
    local fifo="$E2E_TMP/displayfd" number
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    if ! read -r -t 20 number <"$fifo"; then
        echo "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")" >"$E2E_TMP/desktop.err"
        return 1
    fi
    export DISPLAY=":$number"
    if ! poll_until 20 xdpyinfo; then
        echo "display $DISPLAY does not answer" >"$E2E_TMP/desktop.err"
        return 1
    fi
    start_window_manager || return 1
    if ! poll_until 20 wm_ready; then
        echo "$E2E_WM did not start: $(cat "$E2E_TMP/wm.log")" >"$E2E_TMP/desktop.err"
        return 1
    fi
}

# Starts E2E_WM with a home folder of the test's own; sets WM_PID (and WM_BUS_PID).
start_window_manager() {
    local home="$E2E_TMP/wm-home"
    mkdir -p "$home"
    case "$E2E_WM" in
    openbox)
        openbox --sm-disable --config-file "$E2E_DIR/openbox-rc.xml" >"$E2E_TMP/wm.log" 2>&1 &
        WM_PID=$!
        ;;
    xfwm4)
        # xfwm4 reads its settings from xfconfd, which the bus starts on demand: its
        # focus-stealing prevention on, and the test's own E2E_XFWM4_SETTINGS (xfconf
        # property elements of the channel's "general" group).
        local settings="$home/.config/xfce4/xfconf/xfce-perchannel-xml"
        mkdir -p "$settings"
        cat >"$settings/xfwm4.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="prevent_focus_stealing" type="bool" value="true"/>
    ${E2E_XFWM4_SETTINGS:-}
  </property>
</channel>
XML
        rm -f "$E2E_TMP/wm-bus"
        HOME="$home" XDG_CONFIG_HOME="$home/.config" dbus-daemon --session --nofork \
            --nopidfile --print-address=3 3>"$E2E_TMP/wm-bus" >"$E2E_TMP/wm-bus.log" 2>&1 &
        WM_BUS_PID=$!
        if ! poll_until 10 test -s "$E2E_TMP/wm-bus"; then
            echo "no session bus for xfwm4: $(cat "$E2E_TMP/wm-bus.log")" >"$E2E_TMP/desktop.err"
            return 1
        fi
        HOME="$home" XDG_CONFIG_HOME="$home/.config" \
            DBUS_SESSION_BUS_ADDRESS="$(head -1 "$E2E_TMP/wm-bus")" \
            xfwm4 --compositor=off --sm-client-disable >"$E2E_TMP/wm.log" 2>&1 &
        WM_PID=$!
        ;;
    fluxbox)
        HOME="$home" fluxbox >"$E2E_TMP/wm.log" 2>&1 &
        WM_PID=$!
        ;;
    *)
        fail "unknown window manager $E2E_WM"
        ;;
    esac
}

stop_desktop() {
    local pid
    for pid in "$WM_PID" "$WM_BUS_PID" "$XVFB_PID"; do
        stop_process "$pid"
    done
    WM_PID=""
    WM_BUS_PID=""
    XVFB_PID=""
}

wm_ready() { xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }

# start_vexil [NAME=VALUE...]: starts the program with a fresh XDG_CONFIG_HOME and
# XDG_CACHE_HOME and the given environment. A small watcher shell waits for it and writes its exit status to a
# file, so that any shell (a command substitution too) can learn it.
start_vexil() {
    export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_CACHE_HOME="$E2E_TMP/cache"
    mkdir -p "$XDG_CONFIG_HOME"
    VEXIL_LOG="$E2E_TMP/vexil.log"
    VEXIL_STATUS="$E2E_TMP/vexil.status"
    rm -f "$VEXIL_STATUS" "$E2E_TMP/vexil.pid"
    (
        # A change of the environment while threads run ends the program (core/environment.h).
        env VX_STRICT_ENVIRONMENT=1 "$@" "$VEXIL" >"$VEXIL_LOG" 2>&1 &
        echo $! >"$E2E_TMP/vexil.pid"
        code=0
        wait $! || code=$?
        echo "$code" >"$VEXIL_STATUS.tmp"
        mv "$VEXIL_STATUS.tmp" "$VEXIL_STATUS"
    ) &
    poll_until 10 test -s "$E2E_TMP/vexil.pid" || fail "the program did not start"
    VEXIL_PID=$(cat "$E2E_TMP/vexil.pid")
}

# The program's mapped top-level windows, one id a line.
program_windows() {
    xdotool search --onlyvisible --pid "$VEXIL_PID" 2>/dev/null || true
}

has_window_titled() { window_titled "$1" >/dev/null; }

# Prints the id of the program's mapped window whose title is exactly TITLE (besides
# the ids of EXCEPT...).
window_titled() {
    local title=$1 id
    shift
    for id in $(program_windows); do
        case " $* " in *" $id "*) continue ;; esac
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# wait_for_window TITLE [SECONDS [EXCEPT...]]: prints the id of the window once it maps.
wait_for_window() {
    local title=$1 limit=${2:-20}
    shift 2 || shift $#
    poll_until "$limit" window_titled "$title" "$@" ||
        fail "no window titled '$title' within ${limit}s"
    window_titled "$title" "$@"
}

title_is() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]; }

# wait_for_title WINDOW TITLE [SECONDS]
wait_for_title() {
    poll_until "${3:-10}" title_is "$1" "$2" ||
        fail "window $1 is titled '$(xdotool getwindowname "$1" 2>/dev/null)', not '$2'"
}

window_gone() { ! program_windows | grep -qx "$1"; }

active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# Whether the X input focus (where real key presses go) is WINDOW.
x_focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# activate WINDOW: gives it the keyboard focus (through the window manager). Under xfwm4,
# which may refuse a request without a time stamp, as the user does: a click, into the
# bottom left corner of the window (a click on the title would make xfwm4 take the next
# click as a double click's second).
activate() {
    if [ "$E2E_WM" = xfwm4 ]; then
        local height
        read -r _ height < <(client_size "$1")
        xdotool mousemove --window "$1" 2 $((height - 3)) click 1 2>/dev/null || true
    else
        xdotool windowactivate "$1" 2>/dev/null || true
    fi
    poll_until 10 active_is "$1" || fail "window $1 does not become active"
}

# start_other_window: another program's window (xmessage), shown and given the focus;
# sets OTHER_WINDOW. It ends with the test.
start_other_window() {
    xmessage -geometry +600+500 "another program" >/dev/null 2>&1 &
    E2E_MORE_PIDS="$E2E_MORE_PIDS $!"
    poll_until 10 other_window_shown || fail "the other program's window does not show"
    OTHER_WINDOW=$(xdotool search --onlyvisible --class Xmessage | head -1)
    activate "$OTHER_WINDOW"
}
other_window_shown() { xdotool search --onlyvisible --class Xmessage 2>/dev/null | grep -q .; }

# type_in_group N KEYCODE: locks the keymap's group N (0 the first) for the whole display,
# as a layout switcher does, and presses and releases the key through XTEST, as xdotool
# would but without the group switch of its own that xdotool makes around each key.
type_in_group() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import ctypes, ctypes.util, sys
x = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x.XOpenDisplay(None)
if not display:
    sys.exit(1)
USE_CORE_KEYBOARD = 0x100
x.XkbLockGroup(display, USE_CORE_KEYBOARD, int(sys.argv[1]))
x.XSync(display, 0)
for down in (1, 0):
    xtst.XTestFakeKeyEvent(display, int(sys.argv[2]), down, 0)
    x.XSync(display, 0)
PY
}

# key WINDOW KEY...: types keys into the window (real X input via XTEST).
key() {
    local window=$1
    shift
    activate "$window"
    xdotool key --delay 20 "$@"
}

# screenshot WINDOW FILE: the window's content as PNG.
screenshot() {
    import -window "$1" "png:$2" || fail "cannot take a screenshot of window $1"
}

program_running() { [ ! -e "$VEXIL_STATUS" ]; }

# wait_for_exit [SECONDS]: waits for the program to end and prints its exit code.
wait_for_exit() {
    local limit=${1:-20}
    poll_until "$limit" test -e "$VEXIL_STATUS" || fail "the program did not end within ${limit}s"
    cat "$VEXIL_STATUS"
}

# client_size WINDOW: "WIDTH HEIGHT" of the window's content (the X client window).
client_size() {
    xwininfo -id "$1" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}'
}

# start_one_second_countdown WINDOW [SECONDS]: from the default 1:00, the spin bars' arrows
# set 0:01 (or 0:SECONDS, at most 59) and s starts it. The arrows' places are measured at
# 96 DPI; the window is laid out in dialog units, so they scale with its width.
start_one_second_countdown() {
    local main=$1 seconds=${2:-1} width
    read -r width _ < <(client_size "$main")
    activate "$main"
    xdotool mousemove --window "$main" $((156 * width / 266)) $((68 * width / 266)) click 1
    xdotool mousemove --window "$main" $((236 * width / 266)) $((57 * width / 266)) \
        click --repeat "$seconds" --delay 50 1
    key "$main" s
}

# start_session_bus: a private session bus of the test's own (DBUS_SESSION_BUS_ADDRESS),
# stopped with the test after the helpers the test puts before it in E2E_MORE_PIDS.
start_session_bus() {
    local info
    info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no session bus"
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$info")
    export DBUS_SESSION_BUS_ADDRESS
    E2E_MORE_PIDS="$E2E_MORE_PIDS $(sed -n 2p <<<"$info")"
}

# notification_server_up: a notification server owns its name on the session bus.
notification_server_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications |
        grep -q "boolean true"
}

# start_a11y_bus [--disabled]: a private session bus with an accessibility bus on it, as a
# desktop with a screen reader has: at-spi-bus-launcher (which starts the registry daemon
# on the first request), enabled as a screen reader enables it (--disabled: not yet, see
# enable_a11y_bus). Exports DBUS_SESSION_BUS_ADDRESS and an XDG_RUNTIME_DIR of the test's
# own, where the accessibility bus's socket goes.
start_a11y_bus() {
    local launcher
    for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher ""; do
        [ -z "$launcher" ] || [ -x "$launcher" ] && break
    done
    [ -n "$launcher" ] || fail "at-spi-bus-launcher is missing (install at-spi2-core)"
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    start_session_bus
    # Its settings stay in memory: enabling it must not change the user's own.
    GSETTINGS_BACKEND=memory "$launcher" --launch-immediately >"$E2E_TMP/at-spi.log" 2>&1 &
    E2E_MORE_PIDS="$! $E2E_MORE_PIDS"
    poll_until 20 a11y_bus_owned || fail "the accessibility bus did not start"
    [ "${1:-}" = --disabled ] || enable_a11y_bus
}

# As a screen reader does when it starts.
enable_a11y_bus() {
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
        fail "cannot enable the accessibility bus"
}

a11y_bus_owned() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q true
}

# The registry daemon that the accessibility bus started for the test, if any.
a11y_registry_pid() {
    local address
    address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') || return 0
    [ -n "$address" ] || return 0
    dbus-send --bus="$address" --print-reply=literal --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.atspi.Registry \
        2>/dev/null | awk '{print $2}' || true
}

# a11y COMMAND...: what a screen reader sees (tests/e2e/a11y_client.py).
a11y() { /usr/bin/python3 "$E2E_DIR/a11y_client.py" "$@"; }

# ---- sound: a private PulseAudio server ----

PULSE_DIR="$E2E_TMP/pulse"
# The null sink that the server plays into and its monitor that records it: 48 kHz mono,
# as the program renders, so that nothing is resampled.
PULSE_SINK=vexil_test
export PULSE_SERVER="unix:$PULSE_DIR/native"

# start_pulse: starts (or starts again) the private server on the same socket, and waits
# until it answers.
start_pulse() {
    mkdir -p "$PULSE_DIR"
    HOME="$PULSE_DIR" XDG_RUNTIME_DIR="$PULSE_DIR" pulseaudio -n --daemonize=no \
        --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no --realtime=no \
        --high-priority=no --log-target=stderr \
        "--load=module-null-sink sink_name=$PULSE_SINK rate=48000 channels=1 format=s16le" \
        "--load=module-native-protocol-unix auth-anonymous=1 socket=$PULSE_DIR/native" \
        >>"$E2E_TMP/pulse.log" 2>&1 &
    PULSE_PID=$!
    poll_until 10 pactl info || fail "PulseAudio did not start: $(cat "$E2E_TMP/pulse.log")"
}

# stop_pulse: stops the server, as when it crashes or is restarted.
stop_pulse() {
    stop_recording
    if [ -n "$PULSE_PID" ] && kill -0 "$PULSE_PID" 2>/dev/null; then
        kill "$PULSE_PID" 2>/dev/null || true
        wait "$PULSE_PID" 2>/dev/null || true
    fi
    PULSE_PID=""
}

# record FILE: records what the server plays (raw mono signed 16-bit at 48 kHz) until
# stop_recording.
record() {
    parec --device="$PULSE_SINK.monitor" --format=s16le --rate=48000 --channels=1 \
        --latency-msec=20 >"$1" 2>>"$E2E_TMP/parec.log" &
    RECORD_PID=$!
    poll_until 10 recording || fail "parec does not record: $(cat "$E2E_TMP/parec.log")"
}
recording() { pactl list short source-outputs | grep -q .; }

stop_recording() {
    if [ -n "$RECORD_PID" ] && kill -0 "$RECORD_PID" 2>/dev/null; then
        kill "$RECORD_PID" 2>/dev/null || true
        wait "$RECORD_PID" 2>/dev/null || true
    fi
    RECORD_PID=""
}

# The program's stream on the server: its sink input's properties, in pactl's words.
program_stream() {
    pactl list sink-inputs >"$E2E_TMP/inputs" 2>/dev/null &&
        grep -q 'application.name = "Vexil"' "$E2E_TMP/inputs"
}

# heard TUNE FILE: whether the recording holds at least one repetition of TUNE (as for
# measure_tones.py): its tones in order at their pitches, each onset within a quarter of a
# second of its place, a dropout of up to 50 ms inside a tone let pass. The timing and the
# dropouts are the alarm sound test's to check, which runs alone; here the program may
# have just reconnected to a server that just started, among the other tests.
heard() {
    python3 "$E2E_DIR/measure_tones.py" "$2" 48000 "$1" --onset-ms 250 --join-ms 50 \
        --freq-pct 1 >"$2.txt" 2>&1
}

# no_alsa: prints the setting (for start_vexil) of an ALSA without any device, whatever the
# machine has: the private sound server is then the program's only output.
no_alsa() {
    : >"$E2E_TMP/no-alsa.conf"
    echo "ALSA_CONFIG_PATH=$E2E_TMP/no-alsa.conf"
}
