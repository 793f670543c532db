#!/usr/bin/env bash
# Demo step: compiles the demo design rules (demo/rules.rul) with kanonc, with listing, into the
# rule library vrules.vdb of the work directory. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need kanonc
cp "$DEMO/rules.rul" rules.rul
VUX_RULELIB="$(pwd)/vrules.vdb" "$BIN/kanonc" rules.rul -l || fail "kanonc refused rules.rul"
[ -s vrules.vdb ] && [ -s rules.lst ] || fail "kanonc wrote no rule library or listing"
echo "--- rules.lst (first lines)"
head -n 20 rules.lst
said "design rules compiled into vrules.vdb, listing rules.lst"
