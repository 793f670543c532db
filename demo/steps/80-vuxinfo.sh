#!/usr/bin/env bash
# Demo step: prints with vuxinfo the info tip of every design file (*.ddb) that the earlier steps
# made in the work directory and its subdirectories. Env: BIN = program directory, DEMO = demo
# dir.
set -euo pipefail
shopt -s nullglob nocaseglob
if [ ! -x "$BIN/vuxinfo" ]; then
  echo "vuxinfo: not built yet, no tips shown"
  exit 0
fi
files=(*.ddb */*.ddb)
if [ ${#files[@]} -eq 0 ]; then
  echo "vuxinfo: no design files in $(pwd) yet"
  exit 0
fi
for f in "${files[@]}"; do
  echo "--- $f"
  "$BIN/vuxinfo" "$f" || echo "vuxinfo: no tip of $f (exit code $?)"
done
