#!/usr/bin/env bash
# Demo step: packages the blinker's schematic for the demo board. pack/board.ddb is a copy of
# the schematic step's blinker-sch.ddb (the plan "blinker" with its logical netlist) with the
# layout elements of the board the conversion step made (dupel); the demo library
# (demo/parts.def) is compiled with defmake into the setup's library pack/laylib.ddb; the
# packager partmap packages the copy for layout "board" headless with its documented call
# (`partmap "*runpacka*" <program directory> board.ddb`, which ends after the run), then lyt runs headless with the demo program lytsummary
# (demo/ul/lytsummary.opk) on the new netlist. The step fails unless the run log vux.log reports
# no errors, the summary shows the blinker's 7 parts, and the packaged nets of two or more pins
# equal, as sets of pin sets, those of the connection list demo/board.con (linkport/board.ddb; both listed
# with tabulo and demo/pinsets.usf). vux.log, the free-pin report board.fre and dumpel's listing
# are shown. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need dupel defmake partmap lyt opk dumpel tabulo
[ -f board.ddb ] || missing "no board.ddb from the conversion step, nothing packaged"
[ -f blinker-sch.ddb ] || missing "no blinker-sch.ddb from the schematic step, nothing packaged"
export VUX_CFGBAKE="$(pwd)/cfgbake.dat"
[ -f "$VUX_CFGBAKE" ] || missing "no cfgbake.dat from the setup step, nothing packaged"
[ -f linkport/board.ddb ] || fail "no linkport/board.ddb to compare the packaged nets with"
workdir pack "$DEMO/parts.def"
cp blinker-sch.ddb pack/board.ddb
cd pack
"$BIN/dupel" ../board.ddb board.ddb -md -al >dupel.txt || { cat dupel.txt; fail "dupel"; }
"$BIN/defmake" parts.def laylib.ddb >defmake.txt || { cat defmake.txt; fail "defmake"; }
echo "partmap (headless): packaging pack/board.ddb for layout 'board'"
rc=0
QT_QPA_PLATFORM=offscreen timeout -k 10 "${VUX_DEMO_TIMEOUT:-300}" \
  "$BIN/partmap" "*runpacka*" "$BIN/" board.ddb >partmap.txt 2>&1 || rc=$?
[ $rc -eq 0 ] || { cat partmap.txt; fail "partmap ended with $rc"; }
echo "--- pack/vux.log"
cat vux.log
grep -qx "Es wurden keine Fehler festgestellt." vux.log || fail "the packager reported errors"
[ -f board_pack.err ] || fail "no error table board_pack.err"
rm -f board-summary.txt
run_ul lyt "*runlyt*" board.ddb board "$DEMO/ul/lytsummary.opk"
echo "--- pack/board-summary.txt"
cat board-summary.txt
grep -q "^Netzliste: 7 Bauteile, " board-summary.txt ||
  fail "the summary does not show the 7 netlist parts"
echo "--- pack/board.fre"
cat board.fre
grep -q "^u1 : rll2 :" board.fre || fail "board.fre lacks the free pin of u1"
echo "--- dumpel pack/board.ddb"
"$BIN/dumpel" board.ddb
cd ..
pinsets pack/board.ddb board >pack/board-pinsets.txt
pinsets linkport/board.ddb board >linkport/board-pinsets.txt
if ! diff pack/board-pinsets.txt linkport/board-pinsets.txt; then
  fail "the packaged nets differ from the connection list's (< packaged, > board.con)"
fi
said "plan 'blinker' packaged for layout 'board' (pack/board.ddb): no errors, 7 parts; its $(wc -l <pack/board-pinsets.txt) connections equal board.con's as pin sets"
