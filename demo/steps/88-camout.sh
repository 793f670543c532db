#!/usr/bin/env bash
# Demo step: the manufacturing data of the demo board: the routed board (layout "routed" of
# route/board.ddb from the routing step) when it exists, else layout "board" of board.ddb. cam
# runs headless on it with the demo program camout (demo/ul/camout.opk, compiled with opk into
# camout.vdb of the work directory), which writes a Gerber file per copper layer
# (<layout>-l<n>.gbr), the outline (<layout>-outline.gbr) and the Excellon drill file
# (<layout>.drl), kept as board-l<n>.gbr, board-outline.gbr and board.drl; they are listed, and gerbv
# draws board-bottom.png (signal layer 1, the solder side) and board-top.png (the highest signal
# layer written), each with the outline and the holes. The step fails when gerbv reports a
# fault in a file or a picture is blank. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need cam opk
if [ -f route/board.ddb ]; then
  file=route/board.ddb layout=routed
else
  [ -f board.ddb ] || missing "no board.ddb from the conversion step, no manufacturing data written"
  file=board.ddb layout=board
fi
rm -f board-l*.gbr board-outline.gbr board.drl board-top.png board-bottom.png
rm -f "$layout"-l*.gbr "$layout-outline.gbr" "$layout.drl"
echo "cam (headless): camout on layout '$layout' of $file"
run_ul cam "*runcam*" "$file" "$layout" "$DEMO/ul/camout.opk"
shopt -s nullglob
if [ "$layout" != board ]; then
  for f in "$layout"-l*.gbr "$layout-outline.gbr" "$layout.drl"; do
    mv "$f" "board${f#"$layout"}"
  done
fi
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
said "Gerber (${#layers[@]} copper layers, outline) and drill data of layout '$layout' ($file) written; gerbv read them without a fault and drew board-bottom.png and board-top.png"
