#!/usr/bin/env bash
# Demo step: converts another schematic's part and net lists (demo/valid/pstxprt.dat,
# pstxnet.dat: a power indicator) with qmorph, which reads them from the current directory (here
# the subdirectory valid), into indicator.ddb of the work directory (logical netlist, part
# lists, logical definitions). Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need qmorph
mkdir -p valid
cp "$DEMO/valid/pstxprt.dat" "$DEMO/valid/pstxnet.dat" valid/
(cd valid && "$BIN/qmorph" ../indicator) || fail "qmorph refused the part and net lists"
said "a second schematic's part and net lists (demo/valid) converted into indicator.ddb"
