#!/usr/bin/env bash
# Demo step: converts the demo Redac board (demo/board.cdi) with fremdin into the design file
# board.ddb of the work directory (pads, padstacks, part macros, layout and layout netlist) and
# shows the free-pin report board.fre. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
if [ ! -x "$BIN/fremdin" ]; then
  echo "fremdin: not built yet, nothing converted"
  exit 0
fi
cp "$DEMO/board.cdi" board.cdi
"$BIN/fremdin" board
echo "--- board.fre"
cat board.fre
