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
. "$DEMO/lib.sh"
need artscope lyt opk dumpel
[ -s board-l1.gbr ] && [ -s board.drl ] ||
  missing "no Gerber and drill files from the camout step, nothing to read back"
rm -f artdemo.vdb artback.txt board-cam.ddb board-cam-summary.txt
for prog in artback lytsummary; do
  "$BIN/opk" "$DEMO/ul/$prog.opk" -cp "$prog" -ulp artdemo.vdb >"opk-$prog.txt" ||
    { cat "opk-$prog.txt"; fail "opk could not compile $prog"; }
done
QT_QPA_PLATFORM=offscreen VUX_OPKLIB="$PWD/artdemo.vdb" \
  "$BIN/artscope" "*rungb*" "$BIN/" board-l1.gbr artback OPK_QUIT
if [ ! -f artback.txt ] || grep -qv ': 0$' artback.txt || [ ! -s board-cam.ddb ]; then
  cat artback.txt 2>/dev/null || true
  fail "artscope could not read the manufacturing data back"
fi
QT_QPA_PLATFORM=offscreen VUX_OPKLIB="$PWD/artdemo.vdb" \
  "$BIN/lyt" "*runlyt*" "$BIN/" board-cam.ddb board-cam OPK_QUIT:lytsummary
holes=$(grep -c '^X' board.drl || true)
vias=$(sed -n 's/.*Vias \([0-9]*\),.*/\1/p' board-cam-summary.txt 2>/dev/null)
[ "$vias" = "$holes" ] || fail "layout 'board-cam' holds ${vias:-no} vias for $holes holes"
echo "--- board-cam-summary.txt"
cat board-cam-summary.txt
echo "--- dumpel board-cam.ddb"
"$BIN/dumpel" board-cam.ddb
said "$(grep -c gbr artback.txt) Gerber files and board.drl read back by artscope into layout 'board-cam' (board-cam.ddb); lyt loads it with $vias vias for $holes holes"
