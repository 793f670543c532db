#!/usr/bin/env bash
# Test of the layer check (scripts/layers-check.sh) on a small tree of its own: two layers, low
# (folder lo) and high (folders hi/a, hi/b), with their layer list in docs/architecture.md. The
# tree as made passes; each case below breaks it in one way and must fail naming the fault (or,
# where it says so, changes it in a way that must still pass).
# Exit 0 when every case behaved, 1 naming the first that did not.
set -uo pipefail
check="$(cd "$(dirname "$0")" && pwd)/layers-check.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

make_tree() {
  rm -rf "$tmp/t" && mkdir -p "$tmp/t" && cd "$tmp/t" || exit 1
  mkdir -p cmake scripts docs lo/tests hi/a hi/b
  printf '# layers\nlow  lo\nhigh hi/a\n     hi/b\n' >cmake/layers.txt
  printf '# known\n' >scripts/layers-known.txt
  cat >docs/architecture.md <<'DOC'
# Architecture

## Layers, from the bottom

1. `lo/` — the low layer.
2. `hi/a/` `hi/b/` — the high layer,
   two folders.

## Folders

| folder | what |
| --- | --- |
| `lo/` | low |
| `hi/a/`, `hi/b/` | high |
DOC
  for d in lo hi/a hi/b; do touch "$d/CMakeLists.txt"; done
  printf '#pragma once\n' >lo/lo.h
  printf '#pragma once\n#include "lo.h"\n' >hi/a/a.h
  printf '#include "a.h"\n#include "../../lo/lo.h"\n' >hi/b/b.cpp
  printf '#include "lo.h"\n' >lo/tests/lo_test.cpp
  git init -q . && git add -A
}

fails=0
expect() {  # expect RC PATTERN NAME: the check's exit code and a line of its output
  local out rc
  out=$(bash "$check" "$tmp/t" 2>&1)
  rc=$?
  if [ "$rc" -ne "$1" ] || ! grep -q -- "$2" <<<"$out"; then
    echo "layers-check-test: $3: exit $rc, expected $1 and \"$2\" in:"
    echo "$out"
    fails=1
  fi
}

make_tree
expect 0 "agree" "the tree as made"

make_tree
printf '#include "a.h"\n' >>lo/lo.h && git add -A
expect 1 'lo/lo.h includes "a.h" of hi/a (layer high) above lo (layer low)' "a bare include upward"

make_tree
printf '#include "../../hi/b/b.h"\n' >hi/a/a2.cpp && printf '#pragma once\n' >hi/b/b.h && git add -A
expect 1 'hi/a/a2.cpp includes "../../hi/b/b.h" of hi/b' "a later folder of the same layer"

make_tree
printf '#include "a.h"\n' >>lo/tests/lo_test.cpp && git add -A
expect 1 'lo/tests/lo_test.cpp includes "a.h"' "a test including upward"
printf 'lo/tests/lo_test.cpp a.h\n' >>scripts/layers-known.txt && git add -A
expect 0 "agree" "the same test, listed as known"

make_tree
printf 'lo/tests/lo_test.cpp a.h\n' >>scripts/layers-known.txt && git add -A
expect 1 '"lo/tests/lo_test.cpp a.h" no longer happens' "a stale known include"

make_tree
mkdir -p extra && touch extra/CMakeLists.txt && git add -A
expect 1 "extra/CMakeLists.txt lies in no folder of the table" "a folder outside the table"

make_tree
git rm -q --cached hi/b/CMakeLists.txt && rm hi/b/CMakeLists.txt
expect 1 "hi/b has no CMakeLists.txt" "a table folder without a build"

make_tree
sed -i 's/^2\. `hi\/a\/` `hi\/b\/`/2. `hi\/a\/`/' docs/architecture.md && git add -A
expect 1 "layer 2 names hi/a, the table high: hi/a hi/b" "the doc's layer list short of a folder"

make_tree
sed -i '/^| `hi/d' docs/architecture.md && git add -A
expect 1 "no row of the folder table for hi/a/" "the doc's folder table short of a row"

# Another folder's tests/ headers: by a relative path, by a path below an include directory and by
# a bare name through one; a folder's own tests/ headers from its bench/ pass.
make_tree
mkdir -p hi/a/tests hi/a/bench hi/b/tests
printf '#pragma once\n' >hi/a/tests/a_fx.h
printf '#include "../tests/a_fx.h"\n#include "a_fx.h"\n' >hi/a/bench/a_bench.cpp
printf '#include "a_fx.h"\n' >hi/a/tests/a_test.cpp
git add -A
expect 0 "agree" "a folder's own test header from its tests and bench"
printf '#include "../../a/tests/a_fx.h"\n' >hi/b/tests/b_test.cpp && git add -A
expect 1 'hi/b/tests/b_test.cpp:1: includes "../../a/tests/a_fx.h" of hi/a/tests, another folder' \
  "another folder's test header by a relative path"
printf '#include "tests/a_fx.h"\n' >hi/b/tests/b_test.cpp && git add -A
expect 1 'hi/b/tests/b_test.cpp:1: includes "tests/a_fx.h" of hi/a/tests' \
  "another folder's test header below an include directory"
printf '#include "a_fx.h"\n' >hi/b/tests/b_test.cpp && git add -A
expect 1 'hi/b/tests/b_test.cpp:1: includes "a_fx.h" of hi/a/tests' \
  "another folder's test header by its bare name"
printf '# known\nhi/a/tests\n' >scripts/tests-known.txt && git add -A
expect 0 "agree" "the same, its folder listed as known"
rm hi/b/tests/b_test.cpp && git add -A
expect 1 'scripts/tests-known.txt: hi/a/tests is no longer reached from another folder' \
  "a stale known tests folder"
rm scripts/tests-known.txt
printf '#pragma once\n' >hi/b/a_fx.h && printf '#include "a_fx.h"\n' >hi/b/tests/b_test.cpp
git add -A
expect 0 "agree" "a bare name that a header outside any tests/ folder answers"

# CMake files: an include directory in another folder's tests/ fails; a file named in one, or a
# value given to a definition, passes.
make_tree
printf 'target_include_directories(t PRIVATE ${CMAKE_SOURCE_DIR}/lo/tests)\n' >hi/a/CMakeLists.txt
git add -A
expect 1 'hi/a/CMakeLists.txt:1: names lo/tests, another folder' "an include directory of lo/tests"
printf 'target_include_directories(t PRIVATE\n  ${CMAKE_SOURCE_DIR}/lo/tests/helpers)\n' >hi/a/CMakeLists.txt
git add -A
expect 1 'hi/a/CMakeLists.txt:2: names lo/tests/helpers, another folder' "a folder below lo/tests"
printf 'set(f ${CMAKE_SOURCE_DIR}/lo/tests/x.opk)\nadd_compile_definitions(D="${CMAKE_SOURCE_DIR}/lo/tests")\n' \
  >hi/a/CMakeLists.txt && git add -A
expect 0 "agree" "a file and a definition naming lo/tests"

# The test support of a layer (its testing/ folder, the last of the layer) serves the tests of
# that layer's folders, not their code and not a lower layer.
make_tree
mkdir -p testing/hi hi/a/tests && touch testing/hi/CMakeLists.txt
printf '#pragma once\n#include "a.h"\n' >testing/hi/hi_fx.h
printf '# layers\nlow  lo\nhigh hi/a\n     hi/b testing/hi\n' >cmake/layers.txt
sed -i 's/^2\. `hi\/a\/` `hi\/b\/`/2. `hi\/a\/` `hi\/b\/` `testing\/hi\/`/' docs/architecture.md
printf '| `testing/hi/` | the high layer'"'"'s test support |\n' >>docs/architecture.md
printf '#include "hi_fx.h"\n' >hi/a/tests/a_test.cpp
git add -A
expect 0 "agree" "a test of the layer including its test support"
printf '#include "hi_fx.h"\n' >hi/a/a3.cpp && git add -A
expect 1 'hi/a/a3.cpp includes "hi_fx.h" of testing/hi' "the layer's code including its test support"
rm hi/a/a3.cpp && printf '#include "hi_fx.h"\n' >lo/tests/lo_test.cpp && git add -A
expect 1 'lo/tests/lo_test.cpp includes "hi_fx.h" of testing/hi' "a lower layer's test including it"

[ $fails -eq 0 ] && echo "layers-check-test: every case behaved"
exit $fails
