#!/usr/bin/env bash
# The layer check: the layer table (cmake/layers.txt), the folders of the tree, their includes and
# the layer list of docs/architecture.md agree.
#   - every folder of the table exists with a CMakeLists.txt, and every CMakeLists.txt of the tree
#     lies in a folder of the table (or below one: platform/qt belongs to platform);
#   - no file includes a header of a later folder of the table (a higher layer, or a later folder
#     of its own layer). Bare names resolve to the including file's own folder first, then to the
#     earliest folder holding a header of that name; relative paths resolve as written. A test or
#     benchmark (a file below a tests/ or bench/ folder) may include the headers of a testing/
#     folder of its own layer, the layer's test support, which comes after the layer's folders.
#     What a test of a lower folder still includes from a higher one's tests is listed, one
#     "file header" a line, in scripts/layers-known.txt: a listed include that is gone fails
#     too, so the list only shrinks;
#   - the numbered list under "## Layers, from the bottom" in docs/architecture.md names, item by
#     item, the table's layers with their folders, and its folder table has a row for every
#     folder of the table.
# Usage: scripts/layers-check.sh [SOURCE_DIR]. Exit 0 when all agree, 1 naming each disagreement.
set -uo pipefail
root="$(cd "${1:-$(dirname "$0")/..}" && pwd)" || exit 2
cd "$root" || exit 2
table=cmake/layers.txt
known=scripts/layers-known.txt
testsknown=scripts/tests-known.txt
doc=docs/architecture.md
for f in "$table" "$known" "$doc"; do
  [ -f "$f" ] || { echo "layers-check: $f missing" >&2; exit 2; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bad=0

# The table as "index layer folder" lines, in order.
awk '/^#/ || NF == 0 { next }
     /^[ \t]/ { for (i = 1; i <= NF; i++) print ++n, l, name, $i; next }
     { l++; name = $1; for (i = 2; i <= NF; i++) print ++n, l, name, $i }' "$table" >"$tmp/folders"
[ -s "$tmp/folders" ] || { echo "layers-check: $table holds no layer" >&2; exit 2; }

# Folders of the table against the tree.
while read -r _ _ _ dir; do
  [ -f "$dir/CMakeLists.txt" ] || { echo "layers-check: $table: $dir has no CMakeLists.txt"; bad=1; }
done <"$tmp/folders"
git ls-files '*CMakeLists.txt' | sed 's|/\?CMakeLists.txt$||' | grep -v '^$' >"$tmp/cmakedirs"
awk 'NR == FNR { dir[$4] = 1; next }
     { d = $0; while (d != "" && !(d in dir)) { if (d !~ /\//) d = ""; else sub(/\/[^\/]*$/, "", d) }
       if (d == "") print "layers-check: " $0 "/CMakeLists.txt lies in no folder of the table" }' \
  "$tmp/folders" "$tmp/cmakedirs" >"$tmp/out"
[ -s "$tmp/out" ] && { cat "$tmp/out"; bad=1; }

# The awk functions of both include checks: folder(PATH), the folder of the table that holds PATH
# ("" for none; idx holds the table's folders), and norm(PATH), PATH with "." and ".." resolved.
awkpaths='
  function folder(path,   d) {
    d = path
    while (d != "") {
      if (d in idx) return d
      if (d !~ /\//) return ""
      sub(/\/[^\/]*$/, "", d)
    }
    return ""
  }
  function norm(path,   n, parts, out, i, k) {
    n = split(path, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "." || parts[i] == "") continue
      if (parts[i] == "..") { if (k > 0) k--; continue }
      out[++k] = parts[i]
    }
    path = ""
    for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
  }
'
# Every header of the tree, and every include of a quoted name.
git ls-files '*.h' '*.hpp' '*.inc' >"$tmp/headers"
git grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- '*.c' '*.cpp' '*.h' '*.y' '*.l' \
  >"$tmp/includes" || true
awk -v known="$known" "$awkpaths"'
  FILENAME == ARGV[1] { idx[$4] = $1; layer[$4] = $3; next }
  FILENAME == ARGV[2] {
    f = folder($0); if (f == "") next
    n = split($0, p, "/"); base = p[n]
    if (!((f SUBSEP base) in here)) here[f SUBSEP base] = 1
    if (!(base in first) || idx[f] < idx[first[base]]) first[base] = f
    next
  }
  FILENAME == ARGV[3] { allowed[$1 " " $2] = 1; next }
  {
    file = $0; sub(/:.*/, "", file)
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    from = folder(file); if (from == "") next
    dir = file; sub(/\/[^\/]*$/, "", dir)
    if (inc ~ /\//) {
      to = folder(norm(dir "/" inc))
      if (to == "") to = folder(norm(inc))
    } else {
      n = split(inc, p, "/")
      to = ((from SUBSEP inc) in here) ? from : ((inc in first) ? first[inc] : "")
    }
    if (to == "" || idx[to] <= idx[from]) next
    # The test support of a layer serves the tests and benchmarks of that layer too.
    if (to ~ /^testing\// && layer[to] == layer[from] && file ~ /(^|\/)(tests|bench)\//) next
    key = file " " inc
    if (key in allowed) { used[key] = 1; next }
    printf "layers-check: %s includes \"%s\" of %s (layer %s) above %s (layer %s)\n",
      file, inc, to, layer[to], from, layer[from]
  }
  END {
    for (k in allowed) if (!(k in used)) print "layers-check: " known ": \"" k "\" no longer happens: remove it"
  }' "$tmp/folders" "$tmp/headers" <(grep -v '^#' "$known" | grep -v '^[[:space:]]*$') \
  "$tmp/includes" >"$tmp/out"
[ -s "$tmp/out" ] && { sort "$tmp/out"; bad=1; }

# No file includes a header of another folder's tests/ (a folder of the table and its tests/ and
# bench/ own their test headers; what several folders share lives in testing/): by a relative
# path, by a path below an include directory or by its bare name through one. A bare name or a
# path resolves to the file's own folder first, then to a header of that name outside any tests/
# folder; only when every header of that name lies in another folder's tests/ is it reported.
# Nor does a CMake file name another folder's tests/ folder or a folder in it (an include
# directory; a file in one, a data file or a program source, is named freely). The tests/
# folders whose headers other folders still reach, through a fixture library that exports its
# folder, are listed one a line in scripts/tests-known.txt; a listed folder that no folder
# reaches any more fails too, so the list only shrinks.
git grep -n -E '\$\{CMAKE_SOURCE_DIR\}/[^ )"]*/tests([/ )"]|$)' -- '*CMakeLists.txt' '*.cmake' \
  >"$tmp/cmake" || true
awk -v known="$testsknown" "$awkpaths"'
  function testsdir(path) {  # the tests/ folder a path lies in, "" for none
    if (!match(path, /(^|\/)tests\//)) return ""
    return substr(path, 1, RSTART + RLENGTH - 2)
  }
  function foreign(path, from) {  # path lies in a tests/ folder of a folder other than from
    return testsdir(path) != "" && folder(path) != from
  }
  function report(line, t) {
    if (t in allowed) { used[t] = 1; return }
    print "layers-check: " line
  }
  FILENAME == ARGV[1] { idx[$4] = $1; next }
  FILENAME == ARGV[2] { have[$0] = 1; n = split($0, p, "/"); byname[p[n]] = byname[p[n]] SUBSEP $0; next }
  FILENAME == ARGV[3] { allowed[$1] = 1; next }
  FILENAME == ARGV[4] {
    file = $0; sub(/:.*/, "", file)
    line = $0; sub(/^[^:]*:/, "", line); sub(/:.*/, "", line)
    from = folder(file); if (from == "") next
    rest = $0
    while (match(rest, /\$\{CMAKE_SOURCE_DIR\}\/[^ )"]*/)) {
      pre = substr(rest, 1, RSTART - 1)
      d = substr(rest, RSTART + 20, RLENGTH - 20); rest = substr(rest, RSTART + RLENGTH)
      # A folder named (an include directory), not a file in it: no dot in its last part; a
      # value given to a definition or a variable (NAME=...) is data the test reads.
      if (pre ~ /="?$/) continue
      if (d !~ /(^|\/)tests(\/[^\/.]*)*\/?$/) continue
      t = testsdir(d "/"); sub(/\/$/, "", d)
      if (folder(d) != from)
        report(file ":" line ": names " d ", another folder'"'"'s tests", t)
    }
    next
  }
  {
    file = $0; sub(/:.*/, "", file)
    line = $0; sub(/^[^:]*:/, "", line); sub(/:.*/, "", line)
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    from = folder(file); if (from == "") next
    dir = file; sub(/\/[^\/]*$/, "", dir)
    hit = ""
    if (have[norm(dir "/" inc)]) {
      hit = norm(dir "/" inc)
    } else {
      n = split(inc, p, "/"); m = split(byname[p[n]], cand, SUBSEP); tail = "/" norm(inc)
      for (i = 2; i <= m; i++) {
        c = cand[i]
        if (c != norm(inc) && substr(c, length(c) - length(tail) + 1) != tail) continue
        if (!foreign(c, from)) { hit = ""; break }
        if (hit == "") hit = c
      }
    }
    if (hit != "" && foreign(hit, from))
      report(file ":" line ": includes \"" inc "\" of " testsdir(hit) ", another folder'"'"'s tests", testsdir(hit))
  }
  END {
    for (t in allowed) if (!(t in used)) print "layers-check: " known ": " t " is no longer reached from another folder: remove it"
  }' "$tmp/folders" "$tmp/headers" <(grep -v '^#' "$testsknown" 2>/dev/null | grep -v '^[[:space:]]*$') \
  "$tmp/cmake" "$tmp/includes" >"$tmp/out"
[ -s "$tmp/out" ] && { sort "$tmp/out"; bad=1; }

# docs/architecture.md: the numbered layer list and the folder table.
awk 'NR == FNR { l = $2; name[l] = $3; dirs[l] = dirs[l] " " $4; nl = l; next }
     function item(text,   n, got, d) {
       n = text + 0; sub(/ — .*/, "", text); got = ""
       while (match(text, /`[^`]*`/)) {
         d = substr(text, RSTART + 1, RLENGTH - 2); sub(/\/$/, "", d); got = got " " d
         text = substr(text, RSTART + RLENGTH)
       }
       if (n > nl || dirs[n] != got) printf "layers-check: %s: layer %d names%s, the table %s\n", FILENAME, n, got, (n > nl ? "none" : name[n] ":" dirs[n])
       seen = n
     }
     /^## / { if (cur != "") item(cur); cur = ""; inlist = ($0 == "## Layers, from the bottom"); next }
     inlist && /^[0-9]+\. / { if (cur != "") item(cur); cur = $0; next }
     inlist && cur != "" && /^   / { line = $0; sub(/^ +/, "", line); cur = cur " " line; next }
     inlist && cur != "" { item(cur); cur = "" }
     END { if (cur != "") item(cur)
           if (seen != nl) printf "layers-check: %s lists %d layers, the table %d\n", FILENAME, seen, nl }' \
  "$tmp/folders" "$doc" >"$tmp/out"
awk 'NR == FNR { dir[$4] = 1; next }
     /^\| `/ { cell = $0; sub(/^\| /, "", cell); sub(/ \|.*/, "", cell)
               while (match(cell, /`[^`]*`/)) {
                 d = substr(cell, RSTART + 1, RLENGTH - 2); sub(/\/$/, "", d); row[d] = 1
                 cell = substr(cell, RSTART + RLENGTH)
               } }
     END { for (d in dir) { ok = (d in row); for (r in row) if (index(r, d "/") == 1) ok = 1
                            if (!ok) print "layers-check: " FILENAME ": no row of the folder table for " d "/" } }' \
  "$tmp/folders" "$doc" >>"$tmp/out"
[ -s "$tmp/out" ] && { sort "$tmp/out"; bad=1; }

[ $bad -eq 0 ] && echo "layers-check: the table, the tree, its includes and $doc agree"
exit $bad
