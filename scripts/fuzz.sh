#!/usr/bin/env bash
# Runs the fuzz targets (every one, or those named) on their corpora, as many at once as
# VUX_FUZZ_JOBS says (default: the number of processors).
#   scripts/fuzz.sh --ci [target...]
#       CI's step, fixed by the commit: each target replays its corpus (every past finding is in
#       it), then a fixed number of mutations of its inputs from a fixed seed (the seed: the CRC
#       of the target's name, plus VUX_FUZZ_SEED when set; the runs: VUX_FUZZ_RUNS, default 1000,
#       or the target's line "name runs" in scripts/fuzz-runs.txt). The mutations are the fuzz
#       program's own (cmake/fuzz_main.cpp), not guided by coverage, so that the inputs do not
#       depend on what a run happened to reach (times, process ids): the same commit runs the
#       same inputs. A target that has not ended after 600 s counts as hanging. Prints the seed,
#       the runs and the digest of the inputs run (the same in every run of the commit) of each
#       target.
#   scripts/fuzz.sh --campaign MINUTES [target...]
#       The developers' search with libFuzzer: MINUTES per target from a random seed (printed),
#       an input taking more than 25 s counts as hanging.
#   scripts/fuzz.sh SECONDS [target...]
#       The same, SECONDS per target (a target listed in scripts/fuzz-seconds.txt, "name
#       seconds", gets its own time).
# A finding prints the log's tail; its input is kept in $build/fuzz-findings/ (libFuzzer's
# <target>-crash-<hash>, -timeout-, -leak-, ...; the CI step's <target>-input): mend the fault and
# add the input to the target's corpus (tests/corpus/<target>/) with the fix. The exit code is 1
# when a target found something or could not run.
# VUX_FUZZ_BUILD names a sanitizer build made with clang (test.sh's build-asan/), whose fuzz/
# folder holds the targets already; otherwise they are built here in build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the system's font configuration library keeps for the life of the process is no finding
# (the targets that start the window library load it), as in the tests.
export LSAN_OPTIONS="suppressions=$PWD/win/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mode=time
case "${1:-}" in
  --ci) mode=ci; shift ;;
  --campaign)
    mode=campaign
    [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "usage: $0 --campaign MINUTES [target...]" >&2; exit 2; }
    secs=$(($2 * 60)); shift 2 ;;
  *)
    secs=${1:-10}; shift || true
    [[ "$secs" =~ ^[0-9]+$ ]] || { echo "usage: $0 --ci|--campaign MINUTES|SECONDS [target...]" >&2; exit 2; } ;;
esac
bdir=${VUX_FUZZ_BUILD:-}
if [ -z "$bdir" ]; then
  bdir=build-fuzz
  CC=clang CXX=clang++ cmake -S . -B "$bdir" -G Ninja -DVUX_LIBFUZZER=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  # Build only the fuzz programs (and the libraries they link), not every library of the tree.
  progs=$(cat "$bdir"/fuzz_programs.txt)
  [ -n "$progs" ] || exit 0
  cmake --build "$bdir" -j "${VUX_FUZZ_JOBS:-$(nproc)}" --target $progs >/dev/null
fi
mkdir -p "$bdir"/fuzz-findings
# The targets run as in the tests: headless, the build's programs and the tree's fixtures at hand.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export VUX_BIN_DIR=${VUX_BIN_DIR:-$PWD/$bdir/bin} VUX_SOURCE_DIR=${VUX_SOURCE_DIR:-$PWD}

# One run: NAME CORPUS. Prints one line; a finding also prints the log's tail; exit 1 on a finding.
runone() {
  local name=$1 corpus=$2 work log prog seed own
  prog="$bdir"/fuzz/"$name"_lf
  # The log's name is the run's own: two campaigns on one build (two shells, two engineers) must
  # not write or remove each other's log.
  log=$(mktemp "$bdir"/fuzz-findings/"$name".XXXXXX.log)
  if [ "$mode" = ci ]; then
    local runs=${VUX_FUZZ_RUNS:-1000}
    own=$(awk -v n="$name" '$1==n {print $2}' scripts/fuzz-runs.txt 2>/dev/null || true)
    [ -n "$own" ] && runs=$own
    seed=$(printf '%s' "$name" | cksum | cut -d' ' -f1)
    seed=$(((seed + ${VUX_FUZZ_SEED:-0}) % 2147483647 + 1))
    # The program under its own name, the target's name first: the replay.
    prog=$(readlink -f "$prog")
    local t0=$SECONDS
    if VUX_FUZZ_SEED=$seed VUX_FUZZ_RUNS=$runs VUX_FUZZ_MUTATIONS= \
         VUX_FUZZ_LASTINPUT="$bdir"/fuzz-findings/"$name"-input \
         timeout -k 10 600 "$prog" "$name" "$corpus" >"$log" 2>&1; then
      local digest
      digest=$(sed -n 's/.*inputs digest \([0-9a-f]*\).*/\1/p' "$log" | tail -n 1)
      echo "fuzz $name: seed $seed, $runs runs in $((SECONDS - t0)) s, inputs digest $digest, no finding"
      rm -f "$log" "$bdir"/fuzz-findings/"$name"-input
    else
      echo "fuzz $name: seed $seed, $runs runs: FINDING (log $log, input $bdir/fuzz-findings/$name-input)"
      tail -n 30 "$log"
      return 1
    fi
    return 0
  fi
  local t=$secs
  own=$(awk -v n="$name" '$1==n {print $2}' scripts/fuzz-seconds.txt 2>/dev/null || true)
  [ "$mode" = time ] && [ -n "$own" ] && t=$own
  seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
  seed=$((seed % 2147483647 + 1))
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  if "$prog" -seed="$seed" -max_total_time="$t" -timeout=25 -rss_limit_mb=2048 \
       -artifact_prefix="$bdir"/fuzz-findings/"$name"- -print_final_stats=1 "$work" >"$log" 2>&1; then
    local done
    done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz $name: seed $seed, ${t}s${done:+, $done runs}, no finding"
    rm -rf "$work" "$log"
  else
    echo "fuzz $name: seed $seed, ${t}s: FINDING (log $log)"
    tail -n 30 "$log"
    grep -o "Test unit written to .*" "$log" | sed 's/^/  /' || true
    rm -rf "$work"
    return 1
  fi
}
export -f runone
export mode secs bdir

list=$(mktemp)
missing=0
while read -r name corpus; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  if [ ! -x "$bdir/fuzz/${name}_lf" ]; then
    echo "fuzz $name: not built"
    missing=1
    continue
  fi
  printf '%s\t%s\n' "$name" "$corpus" >>"$list"
done < "$bdir"/fuzz_targets.txt
status=$missing
xargs -a "$list" -d '\n' -P "${VUX_FUZZ_JOBS:-$(nproc)}" -I{} \
  bash -c 'IFS=$'"'"'\t'"'"' read -r n c <<<"{}"; runone "$n" "$c"' || status=1
rm -f "$list"
exit $status
