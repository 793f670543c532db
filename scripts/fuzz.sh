#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time on its seed corpus, as many at once as there
# are processors. Usage: scripts/fuzz.sh SECONDS [target...]
# A target listed in scripts/fuzz-seconds.txt ("name seconds") gets its own time.
# VUX_FUZZ_BUILD names a sanitizer build made with clang (test.sh's build-asan/), whose fuzz/ folder
# holds the targets already; otherwise they are built here in build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the system's font configuration library keeps for the life of the process is no finding
# (the targets that start the window library load it), as in the tests.
export LSAN_OPTIONS="suppressions=$PWD/win/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
secs=${1:-10}; shift || true
bdir=${VUX_FUZZ_BUILD:-}
if [ -z "$bdir" ]; then
  bdir=build-fuzz
  CC=clang CXX=clang++ cmake -S . -B "$bdir" -G Ninja -DVUX_LIBFUZZER=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  # Build only the fuzz programs (and the libraries they link), not every library of the tree.
  targets=$(awk '{print $1}' "$bdir"/fuzz_targets.txt)
  [ -n "$targets" ] || exit 0
  cmake --build "$bdir" -j "$(nproc)" --target $targets >/dev/null
fi

# One run: NAME CORPUS. Prints one line; a finding also prints the log's tail; exit 1 on a finding.
runone() {
  local name=$1 corpus=$2 t=$secs own work
  own=$(awk -v n="$name" '$1==n {print $2}' scripts/fuzz-seconds.txt 2>/dev/null || true)
  [ -n "$own" ] && t=$own
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  local prog="$bdir"/fuzz/"$name"
  [ -x "$prog"_lf ] && prog="$prog"_lf
  if "$prog" -max_total_time="$t" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$bdir"/"$name"- "$work" >"$bdir"/"$name".log 2>&1; then
    echo "fuzz $name: ${t}s, no finding"
    rm -rf "$work"
  else
    echo "fuzz $name: FINDING (see $bdir/$name.log)"; tail -n 30 "$bdir"/"$name".log
    rm -rf "$work"
    return 1
  fi
}
export -f runone
export secs bdir

list=$(mktemp)
while read -r name corpus; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  [ -x "$bdir/fuzz/$name" ] || [ -x "$bdir/fuzz/${name}_lf" ] || { echo "fuzz $name: not built"; continue; }
  printf '%s\t%s\n' "$name" "$corpus" >>"$list"
done < "$bdir"/fuzz_targets.txt
status=0
xargs -a "$list" -d '\n' -P "$(nproc)" -I{} bash -c 'IFS=$'"'"'\t'"'"' read -r n c <<<"{}"; runone "$n" "$c"' || status=1
rm -f "$list"
exit $status
