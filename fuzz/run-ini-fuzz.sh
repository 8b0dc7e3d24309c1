#!/usr/bin/env bash
# Builds the INI fuzz target with clang in build-fuzz/ and runs it for N seconds
# (default 60). Crashing inputs are written to build-fuzz/ as crash-*.
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target ini_fuzz
corpus="$build/ini-corpus"
mkdir -p "$corpus"
cd "$build"
./ini_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  "$corpus" "$root/fuzz/corpus/ini"
