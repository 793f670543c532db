#!/usr/bin/env bash
# Demo step: the manufacturing data of the demo board. cam runs headless on layout "board" of
# board.ddb with the demo program camout (demo/ul/camout.opk, compiled with opk into camout.vdb
# of the work directory), which writes a Gerber file per copper layer (board-l<n>.gbr), the
# outline (board-outline.gbr) and the Excellon drill file (board.drl); they are listed, and gerbv
# draws board-bottom.png (signal layer 1, the solder side) and board-top.png (the highest signal
# layer written), each with the outline and the holes. The step fails when gerbv reports a
# fault in a file or a picture is blank. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need cam opk
[ -f board.ddb ] || missing "no board.ddb from the conversion step, no manufacturing data written"
rm -f board-l*.gbr board-outline.gbr board.drl board-top.png board-bottom.png
echo "cam (headless): camout on layout 'board' of board.ddb"
run_ul cam "*runcam*" board.ddb board "$DEMO/ul/camout.opk"
shopt -s nullglob
layers=(board-l*.gbr)
if [ ${#layers[@]} -eq 0 ] || [ ! -s board.drl ] || [ ! -s board-outline.gbr ]; then
  fail "camout wrote no complete set of files"
fi
echo "--- manufacturing data"
ls -l board-l*.gbr board-outline.gbr board.drl
command -v gerbv >/dev/null ||
  missing "gerbv missing: the manufacturing data written but not checked or drawn"
# The highest layer number: the top side.
top=$(printf '%s\n' "${layers[@]}" | sed 's/board-l\([0-9]*\)\.gbr/\1/' | sort -n | tail -1)
check_gerber board-bottom.png board.drl board-outline.gbr board-l1.gbr
check_gerber board-top.png board.drl board-outline.gbr "board-l$top.gbr"
said "Gerber (${#layers[@]} copper layers, outline) and drill data of layout 'board' written; gerbv read them without a fault and drew board-bottom.png and board-top.png"
