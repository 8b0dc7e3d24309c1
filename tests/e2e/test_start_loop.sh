#!/usr/bin/env bash
# Start-up on a busy machine: the program is started many times (three at once, with busy
# loops of the test's own on other cores) and each start must show its main window; each
# is then ended by SIGTERM, as a session's end does. A start that dies before its window
# shows, or that ends by any other signal or code, is a crash. A watcher of the environment
# rule is preloaded: a change of the environment while a second thread runs (what makes
# the crash: glibc's getenv on another thread reads the environment as it is replaced)
# ends the start at once, so a breach shows on every start, not only when the race is lost.
. "$(dirname "$0")/lib.sh" "$@"
STARTS=${VEXIL_START_LOOP_STARTS:-300}
WORKERS=${VEXIL_START_LOOP_WORKERS:-3}
start_desktop

BUSY_PIDS=()
stop_busy() {
    local pid
    for pid in "${BUSY_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    BUSY_PIDS=()
}
trap 'stop_busy; e2e_cleanup' EXIT
cores=$(nproc)
busy=${VEXIL_START_LOOP_BUSY:-$((cores < 4 ? cores : 4))}
for ((i = 0; i < busy; i++)); do
    (while :; do :; done) &
    BUSY_PIDS+=($!)
done

# A large environment, as some sessions have: each read of it takes longer, and a change
# that grows it moves it in memory, so a read racing a change shows as a crash.
PAD=()
for ((i = 0; i < ${VEXIL_START_LOOP_PAD:-1000}; i++)); do
    PAD+=("VX_PAD_$i=xxxxxxxxxxxxxxxx")
done
export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_CACHE_HOME="$E2E_TMP/cache"
export VX_STRICT_ENVIRONMENT=1
RULE="$(cd "$(dirname "$VEXIL")/.." && pwd)/tests/e2e_environment_rule.so"
[ -f "$RULE" ] || fail "no $RULE: build the tests first"
mkdir -p "$XDG_CONFIG_HOME"

# one_start LOG: starts the program, waits for its window, ends it; prints "ok" or what
# went wrong.
one_start() {
    local log=$1 pid code start
    env LD_PRELOAD="$RULE" "${PAD[@]}" "$VEXIL" >"$log" 2>&1 &
    pid=$!
    start=$(date +%s%N)
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            code=0
            wait "$pid" || code=$?
            echo "died before its window with status $code: $(head -c 300 "$log")"
            return
        fi
        if (($(date +%s%N) - start > 20000000000)); then
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            echo "no window within 20 s"
            return
        fi
        sleep 0.02
    done
    kill -TERM "$pid" 2>/dev/null || true
    code=0
    wait "$pid" || code=$?
    # 143: ended by the SIGTERM, as it should be; 0: it was already on its way out.
    if [ "$code" = 143 ] || [ "$code" = 0 ]; then
        echo ok
    else
        echo "ended with status $code after its window showed: $(head -c 300 "$log")"
    fi
}

worker() {
    local n=$1 i
    for ((i = n; i < STARTS; i += WORKERS)); do
        echo "$(one_start "$E2E_TMP/start$n.log")"
    done >"$E2E_TMP/results$n"
}

began=$(date +%s%N)
worker_pids=()
for ((w = 0; w < WORKERS; w++)); do
    worker "$w" &
    worker_pids+=($!)
done
for pid in "${worker_pids[@]}"; do
    wait "$pid"
done
elapsed_ms=$((($(date +%s%N) - began) / 1000000))
load=$(cut -d' ' -f1-3 /proc/loadavg)
stop_busy

cat "$E2E_TMP"/results* >"$E2E_TMP/all"
runs=$(wc -l <"$E2E_TMP/all")
crashes=$(grep -cv '^ok$' "$E2E_TMP/all" || true)
echo "starts: $runs, crashes: $crashes, ${elapsed_ms} ms, load average: $load"
[ "$runs" = "$STARTS" ] || fail "only $runs of $STARTS starts were made"
if [ "$crashes" != 0 ]; then
    grep -v '^ok$' "$E2E_TMP/all" | sort | uniq -c >&2
    fail "$crashes of $runs starts failed"
fi
echo "ok"
