#!/usr/bin/env bash
# Demo step: the backannotation of layout changes into the schematic. In anno/board.ddb, a copy
# of the packaged design (pack/board.ddb: the plan "blinker" and layout "board"), lyt renames
# part r3 to r9 and swaps the two one-pin gates of r1 (the library's "swap ((1), (2));" of res)
# headless with the demo program lytrename (demo/ul/lytrename.opk), which leaves a
# backannotation request. dgr, started on a copy of the plain schematic, loads the plan of
# anno/board.ddb with the demo program dgranno (demo/ul/dgranno.opk), answering the question
# before the load with yes, so that the backannotation runs. The step fails unless the layout
# netlist has r9 and no r3 and r1's pin 1 on the net its pin 2 had, the run reports no errors
# (vux.log), its listing board.ass shows the rename, the assignment r3 -> r9 and r1's pins
# 1 -> 2 and 2 -> 1, the request is done, and packaging the backannotated schematic again
# (anno/repack) gives the layout's nets, as sets of pin sets, with r9 and r1's swapped pins.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need lyt dgr opk ldmtool dumpel partmap
[ -f pack/board.ddb ] || missing "no packaged design pack/board.ddb, nothing to backannotate"
workdir anno pack/board.ddb
cp blinker-sch.ddb anno/plan.ddb
cd anno
run_ul lyt "*runlyt*" board.ddb board "$DEMO/ul/lytrename.opk"
cat board-rename.txt
grep -qx "rename 0" board-rename.txt && grep -qx "saved 0" board-rename.txt ||
  fail "lyt did not rename r3 and save the layout"
grep -qx "swap 0" board-rename.txt || fail "lyt did not swap the gates of r1"
"$BIN/ldmtool" board.ddb 100 board >netlist.txt || fail "ldmtool could not load the layout"
grep -q "^part r9 " netlist.txt && ! grep -q "^part r3 " netlist.txt ||
  fail "the layout netlist does not have r9 in place of r3"
"$BIN/dumpel" board.ddb >before.txt
grep -q "Backanno. Anforderung" before.txt || fail "the rename left no backannotation request"
cd ..
pinsets anno/board.ddb board >anno/layout-pinsets.txt
cd anno
cat layout-pinsets.txt
# Before the swap r1.1 sat on vcc (with j1.1) and r1.2 on dis (with r2.1).
grep -qx "r1.1 r2.1 u1.7" layout-pinsets.txt && grep -qx "j1.1 r1.2 u1.4 u1.8" layout-pinsets.txt ||
  fail "the layout netlist does not have r1's pins swapped"
rm -f vux.log board.ass
run_ul dgr "*rundgr*" plan.ddb blinker "$DEMO/ul/dgranno.opk"
cat dgranno.txt
grep -qx "load 0" dgranno.txt || fail "dgr did not load the plan with the backannotation"
[ -f vux.log ] && [ -f board.ass ] || fail "the backannotation wrote no log or listing"
tr -d '\r' <vux.log
cat board.ass
tr -d '\r' <vux.log | grep -qx "Es wurden keine Fehler festgestellt." ||
  fail "the backannotation reported errors"
grep -Eq "^ r9 += r3 ;" board.ass || fail "board.ass does not list the rename r3 -> r9"
grep -Eq "^ r3 +-> r9 :" board.ass || fail "board.ass does not assign r3 to r9"
tr -d '\r' <board.ass | grep -A2 -E "^ r1 +-> r1 :" | tr -s ' ' >r1.txt
[ "$(sed -n 2,3p r1.txt)" = "$(printf ' 1 -> 2 ,\n 2 -> 1 ;')" ] ||
  fail "board.ass does not assign r1's logical pins 1 and 2 to the physical pins 2 and 1"
"$BIN/dumpel" board.ddb >after.txt
! grep -q "Backanno. Anforderung" after.txt || fail "the backannotation request is still there"
# The schematic now says what the board says: packaged again, it gives the layout's nets.
mkdir repack
cp board.ddb ../pack/laylib.ddb repack/
cd repack
export VUX_CFGBAKE="$(cd ../.. && pwd)/cfgbake.dat"
rc=0
QT_QPA_PLATFORM=offscreen timeout -k 10 "${VUX_DEMO_TIMEOUT:-300}" \
  "$BIN/partmap" "*runpacka*" "$BIN/" board.ddb >partmap.txt 2>&1 || rc=$?
[ $rc -eq 0 ] || { cat partmap.txt; fail "partmap ended with $rc on the backannotated design"; }
grep -qx "Es wurden keine Fehler festgestellt." vux.log ||
  { cat vux.log; fail "the packager reported errors on the backannotated design"; }
cd ../..
pinsets anno/repack/board.ddb board >anno/repack-pinsets.txt
diff anno/repack-pinsets.txt anno/layout-pinsets.txt ||
  fail "packaged again, the schematic gives other nets than the layout (< schematic, > layout)"
said "r3 renamed r9 and r1's gates swapped by lyt, backannotated by dgr: no errors, anno/board.ass lists r3 -> r9 and r1's pins 1 -> 2, 2 -> 1, request done; packaged again, the schematic gives the layout's $(wc -l <anno/layout-pinsets.txt) nets"
