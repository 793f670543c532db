#!/usr/bin/env bash
# Demo step: compiles the demo design rules (demo/rules.rul) with kanonc, with listing, into the
# rule library vrules.vdb of the work directory. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
if [ ! -x "$BIN/kanonc" ]; then
  echo "kanonc: not built yet, nothing compiled"
  exit 0
fi
cp "$DEMO/rules.rul" rules.rul
VUX_RULELIB="$(pwd)/vrules.vdb" "$BIN/kanonc" rules.rul -l
echo "--- rules.lst (first lines)"
head -n 20 rules.lst
