#!/usr/bin/env bash
# Writes src/vexil.order, the functions of the program that run while it starts, waits
# idle and counts a countdown down: the link lays them out side by side (lld's
# --symbol-ordering-file), so that those few pages of code are all a timer maps of its
# binary and the rest (dialogs, help, printing, accessibility) is read only when used.
# Run it again after larger changes of the start-up or the countdown's path; a stale list
# costs memory, never correctness.
#
# Usage: tools/hot-code.sh [path/to/vexil]   (default build/src/vexil; needs valgrind and
# the end-to-end tests' tools: Xvfb, openbox, xdotool)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vexil=$(realpath "${1:-$root/build/src/vexil}")
command -v valgrind >/dev/null || { echo "hot-code: valgrind is missing (apt-get install valgrind)" >&2; exit 2; }
. "$root/tests/e2e/lib.sh" "$vexil" "$(mktemp -d)"
start_desktop
profile="$E2E_TMP/callgrind.out"
export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_CACHE_HOME="$E2E_TMP/cache"
mkdir -p "$XDG_CONFIG_HOME"
# Mangled names, so that the list names the linker's symbols.
valgrind --tool=callgrind --demangle=no --callgrind-out-file="$profile" "$vexil" \
    >"$E2E_TMP/vexil.log" 2>&1 &
VEXIL_PID=$!
main=$(wait_for_window Vexil 120)
sleep 3 # the idle wait
key "$main" s
sleep 5 # the countdown's seconds
kill -TERM "$VEXIL_PID"
wait "$VEXIL_PID" || true
VEXIL_PID=""
[ -s "$profile" ] || fail "callgrind wrote no profile"

# The functions callgrind saw run in the program's own object ("ob=" names the object,
# "fn=" a function in it; later mentions use the number in brackets alone).
awk -v object="$vexil" '
    function named(kind, value,    id) {
        if (match(value, /^\([0-9]+\)/)) {
            id = substr(value, 2, RLENGTH - 2)
            if (RLENGTH < length(value)) names[kind, id] = substr(value, RLENGTH + 2)
            return names[kind, id]
        }
        return value
    }
    /^ob=/ { current = named("ob", substr($0, 4)) }
    /^cob=/ { named("ob", substr($0, 5)) }
    /^cfn=/ { named("fn", substr($0, 5)) }
    /^fn=/ { name = named("fn", substr($0, 4)); if (current == object) print name }
' "$profile" | grep -E '^[A-Za-z_][A-Za-z0-9_.$]*$' | LC_ALL=C sort -u >"$root/src/vexil.order"
echo "hot-code: $(wc -l <"$root/src/vexil.order") functions in src/vexil.order"
