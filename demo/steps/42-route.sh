#!/usr/bin/env bash
# Demo step: places and routes the packaged board (pack/board.ddb of the packaging step) in a
# copy route/board.ddb. lyt's own autoplacer and autorouter commands are not built yet (they
# answer "Nicht implementiert!"), nor routix's whole-board runs, so the parts keep the board's
# placement and routix routes net by net: lyt runs the demo program routeprep
# (demo/ul/routeprep.opk: standard via, a board outline, a pin of each net), the step writes the
# routix program routenets.opk (a pick of that pin and "route net", 400, for each net, then the
# save as "routed") and routix runs it headless with its engine call log trk.log. Checked from
# the saved file with ldmtool: the batch design rule check finds no error (no error record, no
# line of the layout report: shorts, distance errors, ...), and once routix wrote traces every
# connection is routed (no airline left); when it wrote none, the step names the engine call
# that stopped the transfer. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need lyt routix opk ldmtool dumpel
[ -f pack/board.ddb ] || missing "no packaged board pack/board.ddb, nothing routed"
workdir route pack/board.ddb
cd route
run_ul lyt "*runlyt*" board.ddb board "$DEMO/ul/routeprep.opk"
cat board-pins.txt
grep -qx "# standard via 0" board-pins.txt || fail "lyt did not take rp1 as the standard via"
grep -qx "# saved 0" board-pins.txt || fail "lyt did not save the prepared board"
nets=$(grep -vc '^#' board-pins.txt)
[ "$nets" -eq 6 ] || fail "routeprep found $nets nets, not the blinker's 6"
{
  echo "// Written by the demo's route step: routes each net of the board from one of its pins."
  echo "void main()"
  echo "{"
  echo "  int l, fd = fopen(\"routenets.txt\", 1);"
  echo "  for (l = -8; l < 100; l++) vux_setcolor(l, 65280);"
  awk '$1 !~ /^#/ {printf "  vux_storemouseiact(1, %s, %s, 2, 1);\n  fprintf(fd, \"%s %%d\\n\", vux_callmenu(400));\n", $3, $4, $1}' board-pins.txt
  echo "  fprintf(fd, \"saved %d\\n\", vux_storeelem(vux_planfname(), \"routed\"));"
  echo "  fclose(fd);"
  echo "}"
} >routenets.opk
VUX_TRKLIB="$BIN/trkparam.dat" run_ul routix trkdebug board.ddb board routenets.opk
cat routenets.txt
grep -qx "saved 0" routenets.txt || fail "routix did not save the layout 'routed'"
"$BIN/ldmtool" airlines board.ddb routed >airlines.txt || fail "ldmtool could not load 'routed'"
"$BIN/ldmtool" drc board.ddb routed batch >drc.txt || fail "ldmtool could not check 'routed'"
cat airlines.txt drc.txt
# The check's result line alone: any error record or report line (shorts, distance errors, missing
# parts, ...) is a design rule error.
[ "$(cat drc.txt)" = "batch: result 0, 0 records" ] || fail "the batch design rule check finds errors"
open=$(awk '$1 == "airlines" {print $2}' airlines.txt)
traces=$(grep -c "r_netroute" trk.log || true)
"$BIN/dumpel" board.ddb
if [ "$traces" -eq 0 ]; then
  # The engine call that ended the transfer, from its call log (route_replay replays the first
  # engine session and prints each call's result and error code).
  why="the engine ended before routing"
  if [ -x "$BIN/route_replay" ]; then
    awk '/r_init/ {n++} n == 1' trk.log >trk-first.log
    why=$("$BIN/route_replay" trk-first.log | awk '$3 != 0 {print "the engine refused call " $1 " " $2 " with error " $4; exit}')
  fi
  said "NOT ROUTED: routix stops in the transfer (${why:-no refused call found}); $open airlines open, design rule check 0 errors (route/board.ddb, standard via and outline set)"
  exit 0
fi
[ "$open" = "0" ] || fail "$open connections left unrouted (airlines) in layout 'routed'"
said "route/board.ddb: routix routed the 6 nets into layout 'routed'; no airline left, design rule check 0 errors"
