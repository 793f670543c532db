#!/usr/bin/env bash
# Demo step: prints with vuxinfo the info tip of every design file (*.ddb) that the earlier steps
# made in the work directory and its subdirectories; a file without a tip fails the step.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
shopt -s nullglob nocaseglob
need vuxinfo
files=(*.ddb */*.ddb)
[ ${#files[@]} -gt 0 ] || missing "no design files in $(pwd) yet"
for f in "${files[@]}"; do
  echo "--- $f"
  "$BIN/vuxinfo" "$f" || fail "vuxinfo shows no tip of $f"
done
said "info tips of the ${#files[@]} design files made: ${files[*]}"
