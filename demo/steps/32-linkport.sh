#!/usr/bin/env bash
# Demo step: converts the demo connection list (demo/board.con) with linkport into the layout
# netlist of linkport/board.ddb, the pins taken from the part macros that fremdin wrote into
# board.ddb, and shows the report linkport/board.fre. Env: BIN = program directory, DEMO = demo
# dir.
set -euo pipefail
. "$DEMO/lib.sh"
need linkport
[ -e board.ddb ] || missing "no board.ddb (fremdin) to take the pins from"
mkdir -p linkport
cp "$DEMO/board.con" linkport/board.con
"$BIN/linkport" linkport/board board.ddb || fail "linkport refused board.con"
echo "--- linkport/board.fre"
cat linkport/board.fre
said "the connection list board.con converted into the layout netlist of linkport/board.ddb"
