#!/usr/bin/env bash
# Demo step: the manufacturing data of the demo board. cam runs headless on layout "board" of
# board.ddb with the demo program camout (demo/ul/camout.opk, compiled with opk into camdemo.vdb
# of the work directory), which writes a Gerber file per copper layer (board-l<n>.gbr), the
# outline (board-outline.gbr) and the Excellon drill file (board.drl); they are listed, and gerbv
# draws board-bottom.png (signal layer 1, the solder side) and board-top.png (the highest signal
# layer written), each with the outline and the holes. Env: BIN = program directory, DEMO = demo
# dir.
set -euo pipefail
for p in cam opk; do
  if [ ! -x "$BIN/$p" ]; then
    echo "cam: $p not built yet, no manufacturing data written"
    exit 0
  fi
done
if [ ! -f board.ddb ]; then
  echo "cam: no board.ddb from the conversion step, no manufacturing data written"
  exit 0
fi
rm -f camdemo.vdb board-l*.gbr board-outline.gbr board.drl board-top.png board-bottom.png
if ! "$BIN/opk" "$DEMO/ul/camout.opk" -cp camout -ulp camdemo.vdb >opk-camout.txt; then
  cat opk-camout.txt
  exit 1
fi
echo "cam (headless): camout on layout 'board' of board.ddb"
QT_QPA_PLATFORM=offscreen VUX_OPKLIB="$PWD/camdemo.vdb" \
  "$BIN/cam" "*runcam*" "$BIN/" board.ddb board OPK_QUIT:camout
shopt -s nullglob
layers=(board-l*.gbr)
if [ ${#layers[@]} -eq 0 ] || [ ! -s board.drl ] || [ ! -s board-outline.gbr ]; then
  echo "cam: camout wrote no complete set of files" >&2
  exit 1
fi
echo "--- manufacturing data"
ls -l board-l*.gbr board-outline.gbr board.drl
if ! command -v gerbv >/dev/null; then
  echo "cam: gerbv missing, no pictures drawn"
  exit 0
fi
# The highest layer number: the top side.
top=$(printf '%s\n' "${layers[@]}" | sed 's/board-l\([0-9]*\)\.gbr/\1/' | sort -n | tail -1)
draw() {  # picture, copper file
  # The first file lies on top: holes in the background colour, then the outline, then copper.
  gerbv -x png --dpi=300 -B 0.05 -b '#101010' -f '#101010ff' -f '#e0e0e0ff' -f '#d08a38ff' \
    -o "$1" board.drl board-outline.gbr "$2" 2>gerbv-"${1%.png}".txt
  echo "cam: gerbv drew $PWD/$1 from $2, the outline and the holes"
}
draw board-bottom.png board-l1.gbr
draw board-top.png "board-l$top.gbr"
