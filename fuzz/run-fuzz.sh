#!/usr/bin/env bash
# fuzz/run-fuzz.sh NAME [SECONDS]: builds the sanitizer build (make sanitize-build, clang)
# and runs the fuzz target NAME (ini, rc, ico, wildcard, settings, program) for
# SECONDS (default 60) on its corpus in fuzz/corpus/NAME. What it learns grows in
# build-sanitize/fuzz/NAME-corpus; a failing input is saved there as crash-*, timeout-*
# or leak-*.
set -euo pipefail
name=${1:?usage: fuzz/run-fuzz.sh NAME [SECONDS]}
seconds=${2:-60}
root="$(cd "$(dirname "$0")/.." && pwd)"
build=${SANITIZE_BUILD:-$root/build-sanitize}
make -C "$root" --no-print-directory sanitize-build SANITIZE_BUILD="$build" >/dev/null
# The target's own options, as its short run in the tests has them.
args=$(cd "$build" && ctest -N -V -R "^fuzz_${name}\$" | sed -n 's/.*Test command: //p' |
  tr ' ' '\n' | grep -E '^-(max_len|timeout)=' | tr '\n' ' ' || true)
cd "$build/fuzz"
export LSAN_OPTIONS="suppressions=$root/tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "${name}-corpus"
# shellcheck disable=SC2086
exec "./${name}_fuzz" -max_total_time="$seconds" -print_final_stats=1 $args \
  -artifact_prefix="$PWD/${name}-" "$PWD/${name}-corpus" "$root/fuzz/corpus/$name"
