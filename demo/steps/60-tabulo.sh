#!/usr/bin/env bash
# Demo step: writes the parts and net list of the demo list description (demo/board.usf) with
# tabulo from the board's layout netlist: the one linkport gave net names (linkport/board.ddb),
# else the one fremdin made (board.ddb). Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
if [ ! -x "$BIN/tabulo" ]; then
  echo "tabulo: not built yet, nothing listed"
  exit 0
fi
design=linkport/board
[ -e "$design.ddb" ] || design=board
if [ ! -e "$design.ddb" ]; then
  echo "tabulo: no board netlist to list yet"
  exit 0
fi
cp "$DEMO/board.usf" board.usf
"$BIN/tabulo" board.usf "$design.ddb" board
echo "--- $design.lst"
cat "$design.lst"
