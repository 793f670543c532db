#!/usr/bin/env bash
# Demo step: converts the demo connection list (demo/board.con) with linkport into the layout
# netlist of linkport/board.ddb, the pins taken from the part macros that fremdin wrote into
# board.ddb, and shows the report linkport/board.fre. Env: BIN = program directory, DEMO = demo
# dir.
set -euo pipefail
if [ ! -x "$BIN/linkport" ]; then
  echo "linkport: not built yet, nothing converted"
  exit 0
fi
if [ ! -e board.ddb ]; then
  echo "linkport: no board.ddb (fremdin) to take the pins from, nothing converted"
  exit 0
fi
mkdir -p linkport
cp "$DEMO/board.con" linkport/board.con
"$BIN/linkport" linkport/board board.ddb
echo "--- linkport/board.fre"
cat linkport/board.fre
