#!/usr/bin/env bash
# Demo step: routes the packaged board (pack/board.ddb of the packaging step; its parts are
# placed). lyt runs the demo program routeprep on a copy route/board.ddb (demo/ul/routeprep.opk:
# the padstack rp1 as standard via and a board outline, which the converted board lacks; a pin
# of each net listed), then lytroute (demo/ul/lytroute.opk: every part taken off the board and
# selected, the full autoplacement places them, the full autorouter routes the board, saved as
# layout "routed"); routix runs the stored batch strategy "demo" (demo/ul/rtxbatch.opk) on a second copy
# route/batch.ddb, saved there as "routed". The programs end as failed when the placement left
# parts unplaced, the routing airlines or the save failed. Checked from each saved file with
# ldmtool: every connection routed (no airline left) and the board check passed (the batch
# design rule check, "ldmtool drc FILE routed batch": no open connection, short, missing part,
# missing netlist pin, part type error or copper distance error, and no other error record or
# report line); for lyt also every part placed again and inside the board outline. Env: BIN =
# program directory, DEMO = demo dir.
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
cp board.ddb batch.ddb

# checkrouted FILE WHO: the layout "routed" of FILE has no airline and passes the board check
# without any design rule error.
checkrouted() {
  "$BIN/ldmtool" airlines "$1" routed >"$1.airlines" || fail "ldmtool could not load 'routed' of $1"
  "$BIN/ldmtool" drc "$1" routed batch >"$1.drc" || {
    cat "$1.drc"
    fail "the board check fails $2's result ($1): $(sed -n 2p "$1.drc")"
  }
  cat "$1.airlines" "$1.drc"
  open=$(awk '$1 == "airlines" {print $2}' "$1.airlines")
  [ "$open" = "0" ] || fail "$2 left ${open:-?} connections unrouted (airlines) in $1"
  [ "$(cat "$1.drc")" = "batch: result 0, 0 records" ] ||
    fail "the batch design rule check finds errors in $2's result ($1)"
}

run_ul lyt "*runlyt*" board.ddb board "$DEMO/ul/lytroute.opk"
cat lytroute.txt
grep -qx "saved 0" lytroute.txt || fail "lyt did not save the layout 'routed'"
grep -qx "unplaced 7" lytroute.txt || fail "lyt did not take the 7 parts off the board"
grep -qx "place 0" lytroute.txt || fail "lyt's autoplacement failed"
placed=$(grep -c '^part ' lytroute.txt || true)
[ "$placed" -eq 7 ] || fail "lyt's autoplacement placed $placed of the 7 parts"
! grep -q ' outside$' lytroute.txt || fail "lyt's autoplacement put a part outside the board outline"
checkrouted board.ddb lyt

VUX_TRKLIB="$BIN/trkparam.dat" run_ul routix "*runcr*" batch.ddb board "$DEMO/ul/rtxbatch.opk"
cat rtxbatch.txt
grep -qx "batch 0" rtxbatch.txt || fail "routix's batch strategy 'demo' did not run"
grep -qx "saved 0" rtxbatch.txt || fail "routix did not save the layout 'routed'"
checkrouted batch.ddb routix
"$BIN/dumpel" board.ddb
said "route/board.ddb: lyt's autoplacer placed the 7 parts, its autorouter and routix's batch strategy (route/batch.ddb) each routed the 6 nets; no airline left, the board check passed with 0 errors"
