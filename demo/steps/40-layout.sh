#!/usr/bin/env bash
# Demo step: lyt loads the demo board (layout "board" of board.ddb, the conversion step) headless
# with the demo program lytsummary (demo/ul/lytsummary.opk), which writes board-summary.txt and
# saves the layout as "board2" in the same file; the summary must show the board's 7 parts, and
# it is shown with dumpel's listing of board.ddb. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need lyt opk dumpel
[ -f board.ddb ] || missing "no board.ddb from the conversion step, nothing to open"
rm -f board-summary.txt
run_ul lyt "*runlyt*" board.ddb board "$DEMO/ul/lytsummary.opk"
echo "--- board-summary.txt"
cat board-summary.txt
echo "--- dumpel board.ddb"
"$BIN/dumpel" board.ddb
grep -q "^Bauteile 7," board-summary.txt || fail "lyt does not show the board's 7 parts"
said "lyt loaded layout 'board' of board.ddb headless: $(grep '^Bauteile' board-summary.txt)"
