#!/usr/bin/env bash
# Demo step: the blinker's schematic, drawn by the schematic editor. dgr runs headless with the
# demo program dgrdraw (demo/ul/dgrdraw.opk, compiled with opk into dgrdraw.vdb), which makes
# the symbol library blinker-lib.ddb through "Neues Element" (pin and junction markers; the
# symbols res, cap, led, ne555 and con2 with their bodies; the labels vcc, gnd, dis and thr),
# then the plan "blinker" of blinker-sch.ddb on an A4 sheet with frame and title block: the
# seven parts with their values, wires and net labels, saved (dgr leaves its logical netlist);
# each of its steps must succeed (dgrdraw.txt). dgr opens the plan headless again with the demo
# program dgrsummary (demo/ul/dgrsummary.opk), which lists the plan's symbols and named nets
# into blinker-summary.txt and saves the plan under its own name; the step fails unless it
# names the seven parts and the four named nets of demo/blinker.net and the save succeeded,
# and unless the plan's netlist, normalised, equals net for net the one wiremorph converted from
# demo/blinker.net (plan "netlist" of blinker.ddb); the test tool sedtool compares and lists the
# nets, dumpel the file. With a desktop (DISPLAY or WAYLAND_DISPLAY set, VUX_DEMO_HEADLESS
# unset) dgr then shows the plan in a window until it is ended.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need dgr opk sedtool wiremorph dumpel
[ -f blinker.ddb ] || fail "blinker.ddb (wiremorph's netlist) missing"
rm -f blinker-sch.ddb blinker-lib.ddb blinker-summary.txt dgrdraw.txt dgrdraw.vdb
"$BIN/opk" "$DEMO/ul/dgrdraw.opk" -cp dgrdraw -ulp "$PWD/dgrdraw.vdb" >opk-dgrdraw.txt 2>&1 ||
  { cat opk-dgrdraw.txt; fail "opk could not compile dgrdraw"; }
# The program runs on no loaded element: dgr's start form "OPK_QUIT" with the program's name.
QT_QPA_PLATFORM=offscreen VUX_OPKLIB="$PWD/dgrdraw.vdb" timeout -k 10 "${VUX_DEMO_TIMEOUT:-300}" \
  "$BIN/dgr" "*rundgr*" "$BIN/" blinker-sch.ddb dgrdraw OPK_QUIT ||
  fail "dgr ended with an error (or did not end in time) running dgrdraw"
echo "--- dgrdraw.txt"
cat dgrdraw.txt
[ -s dgrdraw.txt ] && ! grep -qv ': 0$' dgrdraw.txt ||
  fail "dgrdraw could not draw every element (a step above without result 0)"
grep -qx "save plan: 0" dgrdraw.txt || fail "dgrdraw did not save the plan"
run_ul dgr "*rundgr*" blinker-sch.ddb blinker "$DEMO/ul/dgrsummary.opk"
cat blinker-summary.txt
grep -qx "Symbole 7, Label 11" blinker-summary.txt ||
  fail "dgr's summary does not count 7 symbols and 11 labels"
for part in j1:con2 u1:ne555 r1:res r2:res r3:res c1:cap d1:led; do
  grep -qx "  Symbol ${part%%:*}: ${part#*:}" blinker-summary.txt ||
    fail "dgr's summary lacks the symbol ${part%%:*}"
done
for net in vcc gnd dis thr; do
  grep -qx "  Netz $net" blinker-summary.txt || fail "dgr's summary lacks the net $net"
done
grep -qx "Speichern als 'blinker': 0" blinker-summary.txt || fail "dgr did not save the plan"
if ! "$BIN/sedtool" netcmp blinker-sch.ddb blinker blinker.ddb netlist >netcmp.txt; then
  cat netcmp.txt
  fail "the plan's netlist differs from wiremorph's (- plan only, + wiremorph only)"
fi
cat netcmp.txt
"$BIN/sedtool" nets blinker-sch.ddb blinker
"$BIN/dumpel" blinker-lib.ddb
"$BIN/dumpel" blinker-sch.ddb
if desktop; then
  tell "dgr: opening plan 'blinker' of blinker-sch.ddb (end dgr to go on)"
  "$BIN/dgr" "*rundgr*" "$BIN/" blinker-sch.ddb blinker
fi
said "plan 'blinker' drawn by dgr into blinker-sch.ddb from its symbol library blinker-lib.ddb ($(grep -c '' dgrdraw.txt) steps); dgr listed its 7 symbols and 4 named nets and saved it; its netlist equals blinker.net's ($(head -n 1 netcmp.txt))"
