#!/usr/bin/env bash
# Builds the whole suite once with clang, AddressSanitizer, UndefinedBehaviorSanitizer and the
# fuzzers' coverage instrumentation (in build-asan/, beside the default build/ of ./run.sh), runs
# every fuzz target (its corpus, then a fixed number of mutations from a fixed seed, so that the
# same commit gives the same result: scripts/fuzz.sh --ci), then every test. Installs the Debian packages it needs when they are
# missing. Usage: ./test.sh [ctest args...]
# VUX_FUZZ_RUNS (default 1000) sets the runs of each target; VUX_NO_LIBFUZZER=1 skips them.
# Prints the time of each phase at its end.
set -euo pipefail
cd "$(dirname "$0")"
status=0
b=build-asan
phases=()
# Checks before the tests that failed: "name|log file"; their logs' ends are printed again after
# CTest's report, so that a run whose output is cut to its end still shows what failed.
failed=()
# step NAME LOG COMMAND...: runs COMMAND with its output shown and kept in LOG.
step() {
  local name=$1 log=$2
  shift 2
  if ! "$@" 2>&1 | tee "$log"; then
    status=1
    failed+=("$name|$log")
  fi
}
t0=$SECONDS
phase() { phases+=("$(printf '%-10s %5ds' "$1" $((SECONDS - t0)))"); t0=$SECONDS; }
source ./scripts/deps.sh
vux_install_deps
phase packages
mkdir -p "$b"
rm -f "$b"/failures.log
# Formatting: every tracked C++ file is as clang-format (.clang-format) writes it.
if command -v clang-format >/dev/null && git rev-parse --git-dir >/dev/null 2>&1; then
  if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror >build-format.log 2>&1; then
    echo "Formatting differs from .clang-format (clang-format -i on these files):"
    grep -o '^[^:]*:' build-format.log | sort -u | head -n 40 | tee "$b"/format-files.log
    status=1
    failed+=("format|$b/format-files.log")
  fi
  rm -f build-format.log
fi
phase format
# ccache hits across checkouts in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

jobs=$(nproc)
cmake -S . -B "$b" -G Ninja -DVUX_SANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
phase configure
if ! cmake --build "$b" -j "$jobs" 2>&1 | tee "$b"/build.log; then
  { echo "the sanitizer build failed:"; grep -B2 -A8 'error:\|FAILED:' "$b"/build.log | head -n 100; } >"$b"/failures.log
  exit 1
fi
phase build

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every fuzz target on its corpus and a fixed number of mutations from a fixed seed, both printed
# (before the tests, so that CTest's summary stays the closing line).
if [ -z "${VUX_NO_LIBFUZZER:-}" ] && [ $# -eq 0 ]; then
  export VUX_FUZZ_BUILD=$b
  step fuzz "$b"/fuzz-run.log ./scripts/fuzz.sh --ci
fi
phase fuzz
# The info tip library under ThreadSanitizer, with its stress test (its own build, build-tsan).
if [ $# -eq 0 ]; then
  step tsan "$b"/tsan-run.log ./scripts/tsan.sh
fi
phase tsan
# The main shell, the layout editor, the schematic editor, the autorouter, the packager and the
# CAM processor in a real window under Xvfb, compared with their offscreen pictures; lyt and cam
# on the demo board in the colours of lyt.dat; the message boxes and dialogs showing their
# content; the setup editor's dialog on 1024 x 768 and 1280 x 1024; the save questions of the
# programs answered by their letter keys; every window program shrunk, grown, maximized and
# restored under a window manager, and the view menus paged on 1024 x 768 (pictures in
# build-asan/xvfb/).
if [ $# -eq 0 ]; then
  # The resize check (its programs on servers of their own, several at once) mostly waits for
  # the programs to draw: it runs beside the other checks, its report shown after theirs.
  win/tests/vis_resize_xvfb_check.sh "$b" >"$b"/xvfb-resize.log 2>&1 &
  resize=$!
  step "shell under Xvfb" "$b"/xvfb-shell.log apps/vuxshell/tests/shell_xvfb_check.sh "$b"
  step "layout editor under Xvfb" "$b"/xvfb-lyt.log apps/lyt/tests/lyt_xvfb_check.sh "$b"
  step "demo board under Xvfb" "$b"/xvfb-board.log apps/lyt/tests/lyt_board_xvfb_check.sh "$b"
  step "schematic editor under Xvfb" "$b"/xvfb-dgr.log apps/dgr/tests/dgr_xvfb_check.sh "$b"
  step "new schematic elements under Xvfb" "$b"/xvfb-dgrnew.log apps/dgr/tests/dgr_newelem_xvfb_check.sh "$b"
  step "schematic clipboard under Xvfb" "$b"/xvfb-clip.log schematic/output/tests/schout_clip_xvfb.sh "$b"
  step "autorouter under Xvfb" "$b"/xvfb-routix.log apps/routix/tests/routix_xvfb_check.sh "$b"
  step "packager under Xvfb" "$b"/xvfb-partmap.log apps/partmap/tests/partmap_xvfb_check.sh "$b"
  step "CAM processor under Xvfb" "$b"/xvfb-cam.log apps/cam/tests/cam_xvfb_check.sh "$b"
  step "CAM view under Xvfb" "$b"/xvfb-artscope.log apps/artscope/tests/artscope_xvfb_check.sh "$b"
  step "boxes and dialogs under Xvfb" "$b"/xvfb-boxes.log win/tests/vis_boxes_xvfb_check.sh "$b"
  step "setup editor under Xvfb" "$b"/xvfb-vuxconf.log apps/vuxconf/tests/vuxconf_xvfb_check.sh "$b"
  step "questions answered by letters under Xvfb" "$b"/xvfb-letters.log win/tests/vis_letters_xvfb_check.sh "$b"
  wait $resize && rc=0 || rc=$?
  cat "$b"/xvfb-resize.log
  if [ $rc -ne 0 ]; then
    status=1
    failed+=("windows resized and paged menus under Xvfb|$b/xvfb-resize.log")
  fi
fi
phase xvfb
ctest --test-dir "$b" -j "$jobs" --output-on-failure --no-tests=error "$@" >"$b"/ctest.log 2>&1 || status=$?
phase tests
echo "Phase times:"
printf '  %s\n' "${phases[@]}"
# CTest's own report stays the closing lines when every check before it passed.
cat "$b"/ctest.log
if [ ${#failed[@]} -gt 0 ]; then
  echo
  echo "Failed before the tests (the end of each one's output):"
  for f in "${failed[@]}"; do
    echo "== ${f%%|*} (${f#*|})"
    grep -v ', no finding$' "${f#*|}" 2>/dev/null | tail -n 60 || true
  done
fi
# A short account of what failed, for .ci/run to print again after its phase times (the CI
# output is often cut to its last lines).
{
  for f in "${failed[@]}"; do
    echo "failed before the tests: ${f%%|*} (${f#*|})"
    grep -v ', no finding$' "${f#*|}" 2>/dev/null | tail -n 25 | sed 's/^/    /' || true
  done
  sed -n '/tests failed out of/,$p' "$b"/ctest.log | grep -v '^Label Time\|sec\*proc' || true
} >"$b"/failures.log
exit $status
