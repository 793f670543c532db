#!/usr/bin/env bash
# The long crash run of the design database layer: the crash test's writers killed at every
# write and in ROUNDS further random rounds (default 20000), each file then opened, checked by
# the integrity check and compared with its consistent states. Needs the sanitizer build of
# ./test.sh (build/). Usage: scripts/crash-long.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/tests/ddb_crash_test ] || { echo "build/tests/ddb_crash_test is not built (run ./test.sh)"; exit 1; }
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
VUX_CRASH_ROUNDS="${1:-20000}" build/tests/ddb_crash_test
