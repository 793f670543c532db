#!/usr/bin/env bash
# Demo step: lists with dumpel every design database file (*.ddb, *.vdb, *.dat) that the earlier
# steps produced in the current (work) directory. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
shopt -s nullglob nocaseglob
files=(*.ddb *.vdb *.dat)
if [ ${#files[@]} -eq 0 ]; then
  echo "dumpel: no design database files in $(pwd) to list yet"
  exit 0
fi
if [ ! -x "$BIN/dumpel" ]; then
  echo "dumpel: not built yet, nothing listed"
  exit 0
fi
for f in "${files[@]}"; do
  "$BIN/dumpel" "$f" || echo "dumpel: $f could not be listed (exit code $?)"
done
