#!/usr/bin/env bash
# Test of the private headers check (private-headers-check.sh) on a small tree of two libraries:
# includes of a library's own private headers, from any of its subfolders (tests/ and bench/
# among them), pass, and so do public headers; an include of the other library's private header
# fails it with exit code 1 and the file, the line and the header named, from any folder, and a
# list of known includes in the tree (the check once read one) lets none pass.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
mkdir -p "$tmp/low/sub" "$tmp/low/tests" "$tmp/high/bench" "$tmp/high/part" "$tmp/scripts"
echo 'vux_library(vux_low GLOB SUBDIRS sub)' >"$tmp/low/CMakeLists.txt"
echo 'vux_library(vux_high GLOB LIBS vux_low)' >"$tmp/high/CMakeLists.txt"
touch "$tmp/low/low.h" "$tmp/low/sub/low_int.h" "$tmp/high/high_int.h"
printf '#include "low_int.h"\n' >"$tmp/low/low.cpp"
printf '#include "low.h"\n#include "sub/low_int.h"\n' >"$tmp/low/sub/low_a.cpp"
printf '#include "low_int.h"\n' >"$tmp/low/tests/low_test.cpp"
printf '#include "high_int.h"\n' >"$tmp/high/bench/high_bench.cpp"
printf '#include "high_int.h"\n#include "low.h"\n' >"$tmp/high/part/high_b.cpp"
# check CODE PATTERN: the check on the tree ends with CODE and prints PATTERN (empty: nothing).
check() {
  local rc=0 out
  out=$("$here/private-headers-check.sh" "$tmp" 2>&1) || rc=$?
  if [ $rc -ne "$1" ] || { [ -n "$2" ] && ! grep -q -- "$2" <<<"$out"; } ||
    { [ -z "$2" ] && [ -n "$out" ]; }; then
    echo "FAIL: exit code $rc (want $1), output: $out"
    failures=$((failures + 1))
  fi
}
check 0 ''
printf '#include <string>\n  #include "low_int.h"\n' >"$tmp/high/part/high_c.cpp"
check 1 '^high/part/high_c.cpp:2: includes low_int.h of low$'
rm "$tmp/high/part/high_c.cpp"
printf '#include "high_int.h"\n' >"$tmp/low/sub/low_d.h"
check 1 '^low/sub/low_d.h:1: includes high_int.h of high$'
rm "$tmp/low/sub/low_d.h"
printf '#include "low_int.h"\n#include "high_int.h"\n' >"$tmp/low/tests/low_test.cpp"
check 1 '^low/tests/low_test.cpp:2: includes high_int.h of high$'
printf '# known\nlow/tests/low_test.cpp high_int.h\n' >"$tmp/scripts/private-headers-known.txt"
check 1 '^low/tests/low_test.cpp:2: includes high_int.h of high$'
printf '#include "low_int.h"\n' >"$tmp/low/tests/low_test.cpp"
printf '#include "low_int.h"\n' >"$tmp/high/bench/high_bench.cpp"
check 1 '^high/bench/high_bench.cpp:1: includes low_int.h of low$'
[ $failures -eq 0 ]
