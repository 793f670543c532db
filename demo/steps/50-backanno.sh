#!/usr/bin/env bash
# Demo step: the backannotation of a layout change into the schematic. In anno/board.ddb, a copy
# of the packaged design (pack/board.ddb: the plan "blinker" and layout "board"), lyt renames
# part r3 to r9 headless with the demo program lytrename (demo/ul/lytrename.opk), which leaves a
# backannotation request. dgr, started on a copy of the plain schematic, loads the plan of
# anno/board.ddb with the demo program dgranno (demo/ul/dgranno.opk), answering the question
# before the load with yes, so that the backannotation runs. The step fails unless the layout
# netlist has r9 and no r3, the run reports no errors (vux.log), its listing board.ass shows the
# rename and the assignment r3 -> r9, and the request is done. No pins or gates are swapped: none
# of the blinker's parts has swappable pins or gates in demo/parts.def.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need lyt dgr opk ldmtool dumpel
[ -f pack/board.ddb ] || missing "no packaged design pack/board.ddb, nothing to backannotate"
workdir anno pack/board.ddb
cp blinker-sch.ddb anno/plan.ddb
cd anno
run_ul lyt "*runlyt*" board.ddb board "$DEMO/ul/lytrename.opk"
cat board-rename.txt
grep -qx "rename 0" board-rename.txt && grep -qx "saved 0" board-rename.txt ||
  fail "lyt did not rename r3 and save the layout"
"$BIN/ldmtool" board.ddb 100 board >netlist.txt || fail "ldmtool could not load the layout"
grep -q "^part r9 " netlist.txt && ! grep -q "^part r3 " netlist.txt ||
  fail "the layout netlist does not have r9 in place of r3"
"$BIN/dumpel" board.ddb >before.txt
grep -q "Backanno. Anforderung" before.txt || fail "the rename left no backannotation request"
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
"$BIN/dumpel" board.ddb >after.txt
! grep -q "Backanno. Anforderung" after.txt || fail "the backannotation request is still there"
said "r3 renamed r9 by lyt, backannotated by dgr: no errors, anno/board.ass lists r3 -> r9, request done (no swappable pins or gates to swap)"
