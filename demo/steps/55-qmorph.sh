#!/usr/bin/env bash
# Demo step: converts the demo part and net lists (demo/valid/pstxprt.dat, pstxnet.dat) with
# qmorph, which reads them from the current directory (here the subdirectory valid), into
# indicator.ddb of the work directory (logical netlist, part lists, logical definitions).
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
if [ ! -x "$BIN/qmorph" ]; then
  echo "qmorph: not built yet, nothing converted"
  exit 0
fi
mkdir -p valid
cp "$DEMO/valid/pstxprt.dat" "$DEMO/valid/pstxnet.dat" valid/
cd valid
"$BIN/qmorph" ../indicator
