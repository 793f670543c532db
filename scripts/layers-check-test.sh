#!/usr/bin/env bash
# Test of the layer check (scripts/layers-check.sh) on a small tree of its own: two layers, low
# (folder lo) and high (folders hi/a, hi/b), with their layer list in docs/architecture.md. The
# tree as made passes; each case below breaks it in one way and must fail naming the fault.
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

[ $fails -eq 0 ] && echo "layers-check-test: every case behaved"
exit $fails
