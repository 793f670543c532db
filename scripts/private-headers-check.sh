#!/usr/bin/env bash
# The private headers check: a library's private headers (*_int.h) are included only by the
# library's own code, tests, fuzz targets and benchmarks. A library's folder is the folder whose
# CMakeLists.txt declares it (vux_library) with every subfolder that declares none of its own
# (its tests/ and bench/ folders among them). Each include of another library's private header
# is printed as "FILE:LINE: includes HEADER of LIBFOLDER"; exit 1 when there is one, 0 when there
# is none. No include is let pass: what another library's code or tests need of it is in its
# public headers (test hooks among them).
# Usage: private-headers-check.sh [SOURCE_DIR] (default: the tree that holds this script).
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# Library folders, then the private headers and the includes of them, as "KIND<TAB>...".
{
  find . -path './build*' -prune -o -name .git -prune -o -name CMakeLists.txt -print |
    while read -r f; do
      if grep -q 'vux_library(' "$f"; then printf 'L\t%s\n' "$(dirname "$f")"; fi
    done
  find . -path './build*' -prune -o -name .git -prune -o -name '*_int.h' -print |
    sed 's/^/H\t/'
  find . -path './build*' -prune -o -name .git -prune \
    -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) -print0 |
    xargs -0 -r grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*_int\.h"' |
    sed 's/^/I\t/' || true
} | awk -F'\t' '
  function owner(path,   d) {
    d = path
    while (1) {
      if (d !~ /\//) return "."
      sub(/\/[^\/]*$/, "", d)
      if (d in lib) return d
      if (d == ".") return "."
    }
  }
  function base(path) { sub(/.*\//, "", path); return path }
  $1 == "L" { lib[$2] = 1; next }
  $1 == "H" { headers[base($2)] = headers[base($2)] SUBSEP $2; next }
  $1 == "I" {
    rest = $0; sub(/^I\t/, "", rest)
    file = rest; sub(/:.*/, "", file)
    line = rest; sub(/^[^:]*:/, "", line); sub(/:.*/, "", line)
    inc = rest; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    mine = owner(file)
    n = split(headers[base(inc)], cand, SUBSEP)
    found = 0; own = 0; other = ""
    for (i = 2; i <= n; i++) {
      c = cand[i]
      if (length(c) < length(inc) + 1 || substr(c, length(c) - length(inc)) != "/" inc) continue
      found = 1
      if (owner(c) == mine) own = 1
      else other = owner(c)
    }
    if (found && !own) {
      sub(/^\.\//, "", file); sub(/^\.\//, "", other)
      printf "%s:%s: includes %s of %s\n", file, line, inc, other
      bad++
    }
  }
  END { exit bad ? 1 : 0 }
'
