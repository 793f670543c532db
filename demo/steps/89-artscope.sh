#!/usr/bin/env bash
# Demo step: the way back from the manufacturing data that the camout step wrote (board-l<n>.gbr,
# board.drl). artscope runs headless with the demo program artagain (demo/ul/artagain.opk), which
# loads them, lists the datasets into board-cam.txt, shows the D-code report on the text screen
# (headless on standard output, appended to board-cam.txt here) and writes the highest signal
# layer and the holes again (board-top-again.gbr, board-again.drl); gerbv draws these with the
# outline into board-top-again.png, which must show what board-top.png of the camout step shows.
# With a desktop (DISPLAY or WAYLAND_DISPLAY set, VUX_DEMO_HEADLESS unset) artscope then shows
# the top layer in a window until it is ended. gerbv and tracespace read the files artscope wrote
# (board-again-readers.txt): both the same, no error or warning from gerbv, the holes those of
# the layout, and board-top-again.gbr of the extent of board-l<top>.gbr (0.01 mm). Then
# artscope runs headless with the demo program artback (demo/ul/artback.opk), which loads the
# same files and generates layout "board-cam" from them in connectivity mode into board-cam.ddb.
# lyt runs the demo program lytsummary on it (board-cam-summary.txt) and dumpel lists the file.
# The programs are compiled with opk into artdemo.vdb of the work directory. Checked: the
# datasets listed, the report's flashes (those of the Gerber files loaded) and D-codes, both
# files written again, gerbv's pictures (when gerbv is installed), every step of artback
# succeeded and the generated layout holds one via per hole of the drill file (the demo board has
# no flash away from a hole), and its copper and holes equal those of the board the files were
# written from (ldmtool copper). Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need artscope opk
[ -s board-l1.gbr ] && [ -s board.drl ] ||
  missing "no Gerber and drill files from the camout step, nothing to read back"
rm -f artdemo.vdb artback.txt board-cam.ddb board-cam-summary.txt board-cam.txt board-cam-report.txt
rm -f board-top-again.gbr board-again.drl board-top-again.png board-again-readers*.txt
for prog in artagain artback; do
  "$BIN/opk" "$DEMO/ul/$prog.opk" -cp "$prog" -ulp artdemo.vdb >"opk-$prog.txt" ||
    { cat "opk-$prog.txt"; fail "opk could not compile $prog"; }
done
QT_QPA_PLATFORM=offscreen VUX_OPKLIB="$PWD/artdemo.vdb" \
  "$BIN/artscope" "*rungb*" "$BIN/" board-l1.gbr artagain OPK_QUIT >board-cam-report.txt
# The D-code report that artagain showed on the text screen (its lines, headless, on standard
# output) follows the datasets in board-cam.txt.
{
  echo "--- D-code report"
  cat board-cam-report.txt
} >>board-cam.txt
echo "--- board-cam.txt"
cat board-cam.txt 2>/dev/null || true
shopt -s nullglob
layers=(board-l*.gbr)
# The report counts every flash of the Gerber files loaded (board-l1.gbr up to the fourth) and
# names every D-code they define.
loaded=()
for f in board-l1.gbr board-l2.gbr board-l3.gbr board-l4.gbr; do
  [ -s "$f" ] || break
  loaded+=("$f")
done
flashes=$(cat "${loaded[@]}" | grep -o 'D0*3\*' | wc -l)
reported=$(grep -o 'Geblitzt *: *[0-9]*' board-cam-report.txt | awk '{ n += $NF } END { print n + 0 }')
[ "$reported" = "$flashes" ] ||
  fail "the D-code report counts $reported flashes, the Gerber files hold $flashes"
for d in $(cat "${loaded[@]}" | sed -n 's/^%ADD\([0-9]*\).*/\1/p' | sort -u); do
  grep -q "D$d " board-cam-report.txt || fail "the D-code report does not name D$d"
done
top=$(printf '%s\n' "${layers[@]}" | sed 's/board-l\([0-9]*\)\.gbr/\1/' | sort -n | tail -1)
# Layer codes count from 0 (signal layer 1).
listed="^dataset .* kind 0 layers $((top - 1)) $((top - 1)) 'board-l$top.gbr'\$"
grep -q "$listed" board-cam.txt && grep -q "^dataset .* kind 1 .*'board.drl'\$" board-cam.txt ||
  fail "artscope did not list board-l$top.gbr on layer $top and board.drl as its datasets"
[ -s board-top-again.gbr ] && [ -s board-again.drl ] && ! grep '^write ' board-cam.txt | grep -qv ': 0$' ||
  fail "artscope did not write the top layer and the holes again"
againmsg="board-top-again.gbr and board-again.drl written"
if command -v gerbv >/dev/null; then
  check_gerber board-top-again.png board-again.drl board-outline.gbr board-top-again.gbr
  # Both pictures are drawn with the same options over the same outline and holes: the same
  # size and, but for rounding at the edges of the copper, the same drawn pixels (1 %).
  if [ -s board-top.png ] && [ -x "$BIN/pngmark" ]; then
    "$BIN/pngmark" -min 0 board-top.png board-top-again.png | tee pngmark-again.txt
    awk -F'[:,] *' 'NR == 1 { size = $2; n = $3 + 0 }
      NR == 2 { d = $3 - n; if (d < 0) d = -d; exit !($2 == size && d * 100 <= n) }' \
      pngmark-again.txt ||
      fail "board-top-again.png does not show what board-top.png shows"
  fi
  againmsg="$againmsg, gerbv drew them as board-top-again.png"
fi
if [ -f route/board.ddb ]; then
  source=(route/board.ddb routed)
else
  source=(board.ddb board)
fi
readers=$(two_readers board-again-readers.txt "${source[@]}" board-again.drl board-top-again.gbr \
  "board-l$top.gbr")
# The extent of the layer written again is that of the file read (tracespace's reading).
extent() { sed -n "s/^tracespace $1: gerber extent //p" board-again-readers.txt | sed 's/ holes.*//'; }
if [ -s board-again-readers.txt ] && grep -q '^tracespace ' board-again-readers.txt; then
  echo "$(extent board-top-again.gbr) $(extent "board-l$top.gbr")" |
    awk '{ for (i = 1; i <= 4; i++) { d = $i - $(i + 4); if (d < 0) d = -d; if (d > 0.01) exit 1 } }' ||
    fail "board-top-again.gbr does not cover what board-l$top.gbr covers"
  readers="$readers, board-top-again.gbr of the extent of board-l$top.gbr"
fi
againmsg="$againmsg; $readers"
if desktop; then
  tell "artscope: opening board-l$top.gbr (end artscope to go on)"
  "$BIN/artscope" "*rungb*" "$BIN/" "board-l$top.gbr" GERBER
fi
need lyt dumpel
"$BIN/opk" "$DEMO/ul/lytsummary.opk" -cp lytsummary -ulp artdemo.vdb >opk-lytsummary.txt ||
  { cat opk-lytsummary.txt; fail "opk could not compile lytsummary"; }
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
# The copper read back equals the board's the files were written from, layer by layer, within
# the bound of the round trip's test (ldmtool copper: half a file unit along the outlines, the
# chords of arcs), and so do the holes.
need ldmtool
rc=0
"$BIN/ldmtool" copper "${source[@]}" board-cam.ddb board-cam >board-cam-copper.txt || rc=$?
echo "--- board-cam-copper.txt (layout 'board-cam' against '${source[1]}' of ${source[0]})"
cat board-cam-copper.txt
case $rc in
  0) coppermsg="; its copper and holes equal those of '${source[1]}'" ;;
  2) coppermsg="; copper not compared (ldmtool built without GEOS)" ;;
  *) fail "the copper or the holes of layout 'board-cam' differ from those of '${source[1]}'" ;;
esac
echo "--- board-cam-summary.txt"
cat board-cam-summary.txt
echo "--- dumpel board-cam.ddb"
"$BIN/dumpel" board-cam.ddb
said "$againmsg; the D-code report counts the $flashes flashes; $(grep -c gbr artback.txt) Gerber files and board.drl read back by artscope into layout 'board-cam' (board-cam.ddb); lyt loads it with $vias vias for $holes holes$coppermsg"
