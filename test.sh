#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Installs the Debian packages it needs when they are missing. Usage: ./test.sh [ctest args...]
# VUX_FUZZ_SECONDS (default 10) bounds each libFuzzer run; VUX_NO_LIBFUZZER=1 skips them.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/deps.sh
vux_install_deps
# ccache hits across checkouts in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

jobs=$(nproc)
cmake -S . -B build -G Ninja -DVUX_SANITIZE=ON >/dev/null
cmake --build build -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
# Coverage-guided fuzzing of every reader, bounded in time (before the tests, so that CTest's
# summary stays the closing line).
if [ -z "${VUX_NO_LIBFUZZER:-}" ] && [ $# -eq 0 ] && command -v clang++ >/dev/null; then
  ./scripts/fuzz.sh "${VUX_FUZZ_SECONDS:-10}" || status=1
fi
ctest --test-dir build -j "$jobs" --output-on-failure --no-tests=error "$@" || status=$?
exit $status
