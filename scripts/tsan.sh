#!/usr/bin/env bash
# Builds the info tip library and its stress test with ThreadSanitizer (clang, build-tsan) and
# runs the stress test (build-tsan/tests/infotip_stress_test, a link to the folder's test program
# apps_vuxinfo_tests): threads create, ask and release tips while others share the objects.
# Usage: scripts/tsan.sh. Exit 0 when the test passes without a report.
set -euo pipefail
cd "$(dirname "$0")/.."
bdir=build-tsan
flags="-fsanitize=thread -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUX_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
if ! cmake --build "$bdir" -j "$(nproc)" --target vuxinfo vuxinfo_com apps_vuxinfo_tests >"$bdir"/build.log 2>&1; then
  tail -n 30 "$bdir"/build.log
  exit 1
fi
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" VUX_BIN_DIR="$PWD/$bdir/bin" \
  VUX_SOURCE_DIR="$PWD" "$bdir"/tests/infotip_stress_test --gtest_brief=1 && echo "tsan: infotip stress test passed without a report"
