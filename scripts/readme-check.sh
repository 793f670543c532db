#!/usr/bin/env bash
# The docs check: runs every command README.md shows, as written, in a scratch folder that holds
# the tree's demo/ and examples/ and a folder build of links to BUILD_DIR's entries, as a
# user's checkout after ./run.sh does. The same check runs the other documents that show
# commands (docs/*.md).
# Usage: scripts/readme-check.sh BUILD_DIR [README [tree]]
# With "tree" the scratch folder is a checkout instead: a copy of the tree's files (tracked and
# new, not ignored ones) committed into a git repository of its own, with that build; for the
# developer's recipes (docs/developing.md), which change the tree and build in it.
#
# Marker convention of README.md: a fenced code block whose info string is "sh" holds commands
# that this check runs; "sh skip-check" marks the blocks it shows but does not run, which may
# only be the two set-up commands ./run.sh and ./test.sh (they build the whole suite and run
# every test: far too long for a test); blocks of any other info string (text, output) are not
# commands. A block whose info string ends in "file=NAME" (e.g. "text file=board.cdi") shows a
# file the user writes: at its place among the "sh" blocks its lines are written, byte for byte,
# into NAME of the current folder (a NAME of letters, digits, ".", "_", "-" and "/"). The "sh"
# blocks run in their order in one bash (-e, -u, pipefail) and share their exported variables
# and files, as in the user's shell. Exit 0 when every command worked, 1 naming the README line
# of the block that failed, 2 on usage or a malformed block.
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: readme-check.sh BUILD_DIR [README [tree]]" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)" || exit 2
readme="${2:-$root/README.md}"
mode="${3:-}"
[ -z "$mode" ] || [ "$mode" = tree ] || { echo "readme-check: unknown mode $mode" >&2; exit 2; }
[ -f "$readme" ] || { echo "readme-check: $readme missing" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The blocks into one script: each "sh" block announced by its README line.
if ! awk -v script="$tmp/script.sh" '
  function fail(msg) { print "readme-check: line " NR ": " msg > "/dev/stderr"; bad = 1; exit 2 }
  /^```/ {
    if (!open) {
      open = 1; tag = substr($0, 4); start = NR; body = ""; file = ""
      if (tag != "sh" && tag != "sh skip-check" && tag ~ /^sh/) fail("unknown marker \"" tag "\"")
      if (match(tag, /(^| )file=[^ ]*$/)) {
        file = substr(tag, index(tag, "file=") + 5)
        if (file !~ /^[A-Za-z0-9._\/-]+$/ || file ~ /^\//) fail("bad file name \"" file "\"")
      }
      next
    }
    if ($0 != "```") fail("a block ends with \"" $0 "\"")
    open = 0
    if (tag == "sh skip-check") {
      if (body != "./run.sh\n" && body != "./test.sh\n")
        fail("only ./run.sh and ./test.sh may be skipped, block of line " start " holds: " body)
      skipped++
    } else if (tag == "sh") {
      printf "echo \"readme-check: block of line %d\" >&2\n%s", start, body >> script
      blocks++
    } else if (file != "") {
      if (index(body, "\nREADMECHECK_EOF\n") || body ~ /^READMECHECK_EOF\n/)
        fail("the file of line " start " holds the line READMECHECK_EOF")
      printf "echo \"readme-check: file %s of line %d\" >&2\n", file, start >> script
      printf "mkdir -p \"$(dirname %s)\"\ncat >%s <<'"'"'READMECHECK_EOF'"'"'\n%sREADMECHECK_EOF\n", \
        file, file, body >> script
      files++
    }
    next
  }
  open { body = body $0 "\n" }
  END {
    if (bad) exit 2
    if (open) { print "readme-check: block of line " start " not closed" > "/dev/stderr"; exit 2 }
    if (blocks == 0) { print "readme-check: no \"sh\" block" > "/dev/stderr"; exit 2 }
    print "readme-check: " blocks " blocks to run, " files + 0 " files to write, " skipped + 0 \
      " set-up commands skipped"
  }' "$readme"; then
  exit 2
fi
mkdir "$tmp/work"
if [ "$mode" = tree ]; then
  (cd "$root" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$tmp/work" \
    2>/dev/null) || true
  rm -rf "$tmp/work/build"
  (cd "$tmp/work" && git init -q && echo /build >>.git/info/exclude && git add -A &&
    git -c user.name=check -c user.email=check@localhost commit -qm tree) ||
    { echo "readme-check: no copy of the tree" >&2; exit 2; }
else
  cp -r "$root/demo" "$tmp/work/demo"
  [ ! -d "$root/examples" ] || cp -r "$root/examples" "$tmp/work/examples"
fi
# build: a folder of links to every entry of BUILD_DIR but its Testing/, so that a recipe's
# ctest keeps its logs there and never overwrites those of the CTest run this check is part of.
mkdir "$tmp/work/build"
for e in "$build"/* "$build"/.[!.]*; do
  [ -e "$e" ] || [ -L "$e" ] || continue
  [ "${e##*/}" = Testing ] || ln -s "$e" "$tmp/work/build/"
done
cd "$tmp/work"
rc=0
env -u VUX_CFGBAKE -u VUX_OPKLIB -u VUX_PROGDIR VUX_DEMO_HEADLESS=1 \
  bash -euo pipefail "$tmp/script.sh" >"$tmp/out.txt" 2>&1 </dev/null || rc=$?
if [ $rc -ne 0 ]; then
  tail -n 40 "$tmp/out.txt"
  echo "readme-check: FAILED with exit code $rc in the last block named above"
  exit 1
fi
grep -E '^readme-check: (block|file)' "$tmp/out.txt"
echo "readme-check: every command of $(basename "$readme") worked as written"
