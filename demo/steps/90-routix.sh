#!/usr/bin/env bash
# Demo step: routix routes a copy of the demo board (routed.ddb) by the stored batch program
# "demo" of the router parameter file, headless (offscreen platform, "OPK_QUIT:" with the demo
# program rtxbatch, demo/ul/rtxbatch.opk compiled into rtxdemo.vdb), then dumpel lists the
# routed file. The board needs a standard via (slot 0) for the router to start; without one
# routix shows its refusal and the copy stays unrouted.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
for p in routix opk dumpel; do
  if [ ! -x "$BIN/$p" ]; then
    echo "routix: $p not built yet, the board is not routed"
    exit 0
  fi
done
if [ ! -f board.ddb ]; then
  echo "routix: no board.ddb from the conversion step, nothing to route"
  exit 0
fi
cp board.ddb routed.ddb
rm -f rtxdemo.vdb rtxbatch.txt
if ! "$BIN/opk" "$DEMO/ul/rtxbatch.opk" -cp rtxbatch -ulp rtxdemo.vdb >opk-rtxbatch.txt; then
  cat opk-rtxbatch.txt
  exit 1
fi
echo "routix (headless): batch program 'demo' on layout 'board' of routed.ddb"
QT_QPA_PLATFORM=offscreen VUX_OPKLIB="$PWD/rtxdemo.vdb" \
  "$BIN/routix" "*runcr*" "$BIN/" routed.ddb board OPK_QUIT:rtxbatch || true
[ -f rtxbatch.txt ] && cat rtxbatch.txt
echo "--- dumpel routed.ddb"
"$BIN/dumpel" routed.ddb
