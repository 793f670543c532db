#!/usr/bin/env bash
# Demo step: the way back from the manufacturing data. artscope runs headless with the demo
# program artback (demo/ul/artback.opk, compiled with opk into artdemo.vdb of the work directory),
# which loads the Gerber files and the drill file that the camout step wrote (board-l<n>.gbr,
# board.drl) and generates layout "board-cam" from them in connectivity mode into board-cam.ddb.
# lyt runs the demo program lytsummary on it (board-cam-summary.txt) and dumpel lists the file.
# Checked: every step of artback succeeded and the generated layout holds one via per hole of
# the drill file (the demo board has no flash away from a hole). Env: BIN = program directory,
# DEMO = demo dir.
set -euo pipefail
for p in artscope lyt opk dumpel; do
  if [ ! -x "$BIN/$p" ]; then
    echo "artscope: $p not built yet, the manufacturing data are not read back"
    exit 0
  fi
done
if [ ! -s board-l1.gbr ] || [ ! -s board.drl ]; then
  echo "artscope: no Gerber and drill files from the camout step, nothing to read back"
  exit 0
fi
rm -f artdemo.vdb artback.txt board-cam.ddb board-cam-summary.txt
for prog in artback lytsummary; do
  if ! "$BIN/opk" "$DEMO/ul/$prog.opk" -cp "$prog" -ulp artdemo.vdb >"opk-$prog.txt"; then
    cat "opk-$prog.txt"
    exit 1
  fi
done
QT_QPA_PLATFORM=offscreen VUX_OPKLIB="$PWD/artdemo.vdb" \
  "$BIN/artscope" "*rungb*" "$BIN/" board-l1.gbr artback OPK_QUIT
if [ ! -f artback.txt ] || grep -qv ': 0$' artback.txt || [ ! -s board-cam.ddb ]; then
  echo "artscope: reading the manufacturing data back failed:" >&2
  cat artback.txt >&2 2>/dev/null || true
  exit 1
fi
QT_QPA_PLATFORM=offscreen VUX_OPKLIB="$PWD/artdemo.vdb" \
  "$BIN/lyt" "*runlyt*" "$BIN/" board-cam.ddb board-cam OPK_QUIT:lytsummary
holes=$(grep -c '^X' board.drl || true)
vias=$(sed -n 's/.*Vias \([0-9]*\),.*/\1/p' board-cam-summary.txt 2>/dev/null)
if [ "$vias" != "$holes" ]; then
  echo "artscope: layout 'board-cam' holds ${vias:-no} vias for $holes holes" >&2
  exit 1
fi
echo "artscope (headless): $(grep -c gbr artback.txt) Gerber files and board.drl read back into" \
  "layout 'board-cam' of $PWD/board-cam.ddb; lyt loads it with $vias vias for $holes holes"
echo "--- board-cam-summary.txt"
cat board-cam-summary.txt
echo "--- dumpel board-cam.ddb"
"$BIN/dumpel" board-cam.ddb
