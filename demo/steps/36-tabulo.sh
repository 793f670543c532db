#!/usr/bin/env bash
# Demo step: writes the parts and net list of the demo list description (demo/board.usf) with
# tabulo from the packaged board's layout netlist (pack/board.ddb, the packaging step), else
# the one linkport made; the parts list must show every part, and the packaged board's parts
# the values the schematic gives them. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need tabulo
design=pack/board
[ -e "$design.ddb" ] || design=linkport/board
[ -e "$design.ddb" ] || missing "no board netlist to list yet"
cp "$DEMO/board.usf" board.usf
"$BIN/tabulo" board.usf "$design.ddb" board || fail "tabulo could not list $design.ddb"
echo "--- $design.lst"
cat "$design.lst"
for p in c1 d1 j1 r1 r2 r3 u1; do
  grep -q "^$p " "$design.lst" || fail "$design.lst does not list the part $p"
done
# The values the schematic gives its parts ($value), each in its part's row (the connection
# list that linkport reads has none).
for pv in c1:47u d1:red j1:5V r1:1k r2:10k r3:470; do
  [ "$design" = pack/board ] || break
  grep -Eq "^${pv%%:*} +[^ ]+ +${pv#*:} " "$design.lst" ||
    fail "$design.lst does not show the value ${pv#*:} of ${pv%%:*}"
done
said "parts and net list of $design.ddb written to $design.lst (7 parts with their values, $(tail -n 1 "$design.lst"))"
