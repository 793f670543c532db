#!/usr/bin/env bash
# The long crash run of the design database layer: the crash tests' writers killed at every
# write and in ROUNDS further random rounds (default 20000) of element writes, a tenth of that
# of SQL loads and a twentieth of dupel copies; each file then opened (rolling back what the
# crash cut off), checked by the integrity check and compared with its consistent states. Needs
# the sanitizer build of ./test.sh (build-asan/). Usage: scripts/crash-long.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
for t in ddb_crash_test sql_crash_test tools_dupelsafe_test; do
  [ -x "build-asan/tests/$t" ] || { echo "build-asan/tests/$t is not built (run ./test.sh)"; exit 1; }
done
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export VUX_CRASH_ROUNDS="${1:-20000}" VUX_BIN_DIR="$PWD/build-asan/bin" VUX_SOURCE_DIR="$PWD"
build-asan/tests/ddb_crash_test
build-asan/tests/sql_crash_test
build-asan/tests/tools_dupelsafe_test --gtest_filter='*CopyKilledOrFailing*'
