#!/usr/bin/env bash
# The INI reader's fuzz target for N seconds (default 60): fuzz/run-fuzz.sh ini N.
exec "$(dirname "$0")/run-fuzz.sh" ini "${1:-60}"
