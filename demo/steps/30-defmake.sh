#!/usr/bin/env bash
# Demo step: compiles the demo logical library (demo/parts.def) with defmake into demo.ddb of
# the work directory. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
if [ ! -x "$BIN/defmake" ]; then
  echo "defmake: not built yet, nothing compiled"
  exit 0
fi
cp "$DEMO/parts.def" parts.def
"$BIN/defmake" parts.def demo.ddb
