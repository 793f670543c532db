#!/usr/bin/env bash
# Demo step: opens the demo board (board.ddb of the conversion step) in the layout editor lyt.
# With a desktop (DISPLAY or WAYLAND_DISPLAY set, VUX_DEMO_HEADLESS unset) lyt shows it in a
# window until it is ended. Otherwise lyt runs headless (offscreen platform) with "OPK_QUIT:"
# and the demo program lytsummary (demo/ul/lytsummary.opk, compiled with opk into lytdemo.vdb
# of the work directory), which writes board-summary.txt and saves the layout as "board2" in
# the same file; the summary and dumpel's listing of board.ddb are shown.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need lyt opk dumpel
[ -f board.ddb ] || missing "no board.ddb from the conversion step, nothing to open"
if [ -z "${VUX_DEMO_HEADLESS:-}" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "lyt: opening layout 'board' of board.ddb (end lyt to go on)"
  "$BIN/lyt" "*runlyt*" "$BIN/" board.ddb board
  said "lyt showed layout 'board' of board.ddb in a window"
  exit 0
fi
rm -f lytdemo.vdb board-summary.txt
if ! "$BIN/opk" "$DEMO/ul/lytsummary.opk" -cp lytsummary -ulp lytdemo.vdb >opk-lytsummary.txt; then
  cat opk-lytsummary.txt
  fail "opk lytsummary"
fi
echo "lyt (headless): lytsummary on layout 'board' of board.ddb"
QT_QPA_PLATFORM=offscreen VUX_OPKLIB="$PWD/lytdemo.vdb" \
  "$BIN/lyt" "*runlyt*" "$BIN/" board.ddb board OPK_QUIT:lytsummary || fail "lyt lytsummary"
echo "--- board-summary.txt"
cat board-summary.txt
echo "--- dumpel board.ddb"
"$BIN/dumpel" board.ddb
grep -q "^Bauteile 7," board-summary.txt || fail "lyt does not show the board's 7 parts"
said "lyt loaded layout 'board' of board.ddb headless: $(grep '^Bauteile' board-summary.txt)"
