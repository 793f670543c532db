#!/usr/bin/env bash
# The check of scripts/peers.sh: its quick run ends with exit code 0 and prints the machine and
# date line and every section with its table: each row's cells numbers (ours and the peer's
# median and least, the ratio), the User Language programs printing what their Lua twins print.
# It checks the outputs only, never a time. Usage: peers-test.sh BUILD_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out=$("$here/peers.sh" quick "$1" 2>&1)
rc=$?
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}
[ $rc -eq 0 ] || fail "exit code $rc"
grep -qE '^Measured [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]+ UTC on .+, [0-9]+ cores, load [0-9.]+' \
  <<<"$out" || fail "no line of the machine and the date"
grep -qE '^Load at the end: [0-9.]+' <<<"$out" || fail "no load at the end"
grep -q "Not measured\|FAILED" <<<"$out" && fail "a section did not run: $(grep -m1 "Not measured\|FAILED" <<<"$out")"
num='[0-9]+\.[0-9]+ \([0-9]+\.[0-9]+\)'
# section TITLE COUNT ROWPATTERN: the section, with COUNT rows of the pattern.
section() {
  local rows
  rows=$(sed -n "/^### $1/,/^###/p" <<<"$out" | grep -cE "$3")
  [ "$rows" -eq "$2" ] || fail "$1: $rows rows, $2 wanted"
}
section "User Language interpreter against Lua 5.4" 6 "^\| [a-z0-9]+ \| $num \| $num \| [0-9]+\.[0-9]+ \| yes \|$"
section "SQL engine against SQLite" 6 "^\| 2000 rows: [a-z -]+ \| $num \| $num \| [0-9]+\.[0-9]+ \|$"
section "Design database files against SQLite" 6 "^\| [a-z -]+ \| $num \| $num \| [0-9]+\.[0-9]+ \|$"
section "CAM view against gerbv" 2 "^\| (draws|flashes) \| $num \| $num \| [0-9]+\.[0-9]+ \|$"
section "Router engine against route-rnd" 3 "^\| (engine|route-rnd)[a-z_, 0-9]* \| [0-9.]+ % \| $num \| ([0-9.]+|-) \|$"
if [ $failures -ne 0 ]; then
  echo "$out"
  exit 1
fi
echo "peers.sh: every section as expected"
