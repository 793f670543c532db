#!/usr/bin/env bash
# Demo step: the blinker's schematic. sedtool builds blinker-sch.ddb from the description
# demo/schematic/blinker.txt (the plan "blinker": symbols, pin markers, net labels, wires) and
# the schematic model saves it, which leaves its logical netlist; dgr opens the plan headless
# with the demo program dgrsummary (demo/ul/dgrsummary.opk), which lists the plan's symbols and
# named nets into blinker-summary.txt and saves the plan under its own name; the step shows the list
# and fails unless it names the seven parts and the four named nets of demo/blinker.net and the
# save succeeded. The step fails unless the plan's netlist, normalised, equals net for net the
# one wiremorph converted from demo/blinker.net (plan "netlist" of blinker.ddb); sedtool lists
# the plan's nets, dumpel the file. With a desktop
# (DISPLAY or WAYLAND_DISPLAY set, VUX_DEMO_HEADLESS unset) dgr then shows the plan in a window
# until it is ended.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need sedtool wiremorph dumpel
[ -f blinker.ddb ] || fail "blinker.ddb (wiremorph's netlist) missing"
rm -f blinker-sch.ddb blinker-summary.txt
"$BIN/sedtool" make "$DEMO/schematic/blinker.txt" blinker-sch.ddb
"$BIN/sedtool" save blinker-sch.ddb 800 blinker
opened="dgr not built: the plan was not opened in the schematic editor"
if [ -x "$BIN/dgr" ] && [ -x "$BIN/opk" ]; then
  run_ul dgr "*rundgr*" blinker-sch.ddb blinker "$DEMO/ul/dgrsummary.opk"
  cat blinker-summary.txt
  grep -qx "Symbole 7, Label 4" blinker-summary.txt || fail "dgr's summary does not count 7 symbols"
  for part in j1:con2 u1:ne555 r1:res r2:res r3:res c1:cap d1:led; do
    grep -qx "  Symbol ${part%%:*}: ${part#*:}" blinker-summary.txt ||
      fail "dgr's summary lacks the symbol ${part%%:*}"
  done
  for net in vcc gnd dis thr; do
    grep -qx "  Netz $net" blinker-summary.txt || fail "dgr's summary lacks the net $net"
  done
  grep -qx "Speichern als 'blinker': 0" blinker-summary.txt || fail "dgr did not save the plan"
  opened="dgr listed its 7 symbols and 4 named nets and saved it"
fi
"$BIN/sedtool" load blinker-sch.ddb 800 blinker
if ! "$BIN/sedtool" netcmp blinker-sch.ddb blinker blinker.ddb netlist >netcmp.txt; then
  cat netcmp.txt
  fail "the plan's netlist differs from wiremorph's (- plan only, + wiremorph only)"
fi
cat netcmp.txt
"$BIN/sedtool" nets blinker-sch.ddb blinker
"$BIN/dumpel" blinker-sch.ddb
if [ -x "$BIN/dgr" ] && desktop; then
  tell "dgr: opening plan 'blinker' of blinker-sch.ddb (end dgr to go on)"
  "$BIN/dgr" "*rundgr*" "$BIN/" blinker-sch.ddb blinker
fi
said "plan 'blinker' drawn into blinker-sch.ddb, $opened; its netlist equals blinker.net's ($(head -n 1 netcmp.txt))"
