#!/usr/bin/env bash
# Demo step: converts the demo Redac board (demo/board.cdi) with fremdin into the design file
# board.ddb of the work directory (pads, padstacks, part macros, layout and layout netlist) and
# shows the free-pin report board.fre. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need fremdin
cp "$DEMO/board.cdi" board.cdi
"$BIN/fremdin" board || fail "fremdin refused board.cdi"
echo "--- board.fre"
cat board.fre
grep -q "^u1 : rll2 :" board.fre || fail "board.fre lacks the free pin of u1"
said "the board's placement and part macros (board.cdi) converted into board.ddb; board.fre shows u1's open pin"
