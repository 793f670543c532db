#!/usr/bin/env bash
# Demo step: the manufacturing data of the demo board: the routed board (layout "routed" of
# route/board.ddb from the routing step) when it exists, else layout "board" of board.ddb. cam
# runs headless on it with the demo program camout (demo/ul/camout.opk, compiled with opk into
# camout.vdb of the work directory), which writes a Gerber file per copper layer
# (<layout>-l<n>.gbr), the outline (<layout>-outline.gbr), the Excellon drill file of the plated
# holes (<layout>.drl) and, when the board has any, that of the unplated ones
# (<layout>-npth.drl), kept as board-l<n>.gbr, board-outline.gbr, board.drl and
# board-npth.drl; they are listed, and gerbv draws board-bottom.png (signal layer 1, the solder
# side) and board-top.png (the highest signal layer written), each with the outline and the
# holes. Then every file is read by two independent readers, gerbv and tracespace
# (scripts/gerbread/gerbread.mjs, board-readers.txt): the same extent (0.01 mm) and the same holes
# (place and diameter within 0.001 mm), no error or warning from gerbv, and against the layout
# (ldmtool mfg, board-readers-layout.txt): every hole in place with its diameter, the outline's and
# each copper layer's box. The Gerber files must carry their file function, the drill files
# their number format. The step fails when a check finds a fault or a picture is blank. Env:
# BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need cam opk
if [ -f route/board.ddb ]; then
  file=route/board.ddb layout=routed
else
  [ -f board.ddb ] || missing "no board.ddb from the conversion step, no manufacturing data written"
  file=board.ddb layout=board
fi
rm -f board-l*.gbr board-outline.gbr board.drl board-npth.drl board-top.png board-bottom.png
rm -f board-readers.txt board-readers-layout.txt
rm -f "$layout"-l*.gbr "$layout-outline.gbr" "$layout.drl" "$layout-npth.drl"
echo "cam (headless): camout on layout '$layout' of $file"
run_ul cam "*runcam*" "$file" "$layout" "$DEMO/ul/camout.opk"
shopt -s nullglob
if [ "$layout" != board ]; then
  for f in "$layout"-l*.gbr "$layout-outline.gbr" "$layout.drl" "$layout-npth.drl"; do
    [ -e "$f" ] || continue # no unplated holes: no npth file
    mv "$f" "board${f#"$layout"}"
  done
fi
layers=(board-l*.gbr)
if [ ${#layers[@]} -eq 0 ] || [ ! -s board.drl ] || [ ! -s board-outline.gbr ]; then
  fail "camout wrote no complete set of files"
fi
drills=(board.drl board-npth.drl)
[ -s board-npth.drl ] || drills=(board.drl)
echo "--- manufacturing data"
ls -l board-l*.gbr board-outline.gbr "${drills[@]}"
for f in board-l*.gbr board-outline.gbr; do
  grep -qE '^(%|G04 #@! )TF\.FileFunction,' "$f" || fail "$f carries no file function (TF.FileFunction)"
done
for f in "${drills[@]}"; do
  grep -q '^;FILE_FORMAT=' "$f" && grep -qE '^(INCH|METRIC)' "$f" || fail "$f states no number format"
done
command -v gerbv >/dev/null ||
  missing "gerbv missing: the manufacturing data written but not checked or drawn"
# The highest layer number: the top side.
top=$(printf '%s\n' "${layers[@]}" | sed 's/board-l\([0-9]*\)\.gbr/\1/' | sort -n | tail -1)
check_gerber board-bottom.png "${drills[@]}" board-outline.gbr board-l1.gbr
check_gerber board-top.png "${drills[@]}" board-outline.gbr "board-l$top.gbr"
readers=$(two_readers board-readers.txt "$file" "$layout" "${drills[@]}" board-outline.gbr "${layers[@]}")
said "Gerber (${#layers[@]} copper layers with their file functions, outline) and drill data (${#drills[@]} files) of layout '$layout' ($file) written; gerbv read them without a fault and drew board-bottom.png and board-top.png; $readers"
