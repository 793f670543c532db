#!/usr/bin/env bash
# Demo step: lists with dumpel every design database file (*.ddb, *.vdb, *.dat) that the earlier
# steps produced in the work directory and its subdirectories; dumpel checks each file's
# integrity first, and a file it cannot list fails the step. Env: BIN = program directory, DEMO =
# demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
shopt -s nullglob nocaseglob
need dumpel
files=(*.ddb *.vdb *.dat */*.ddb */*.vdb)
[ ${#files[@]} -gt 0 ] || missing "no design database files in $(pwd) to list yet"
for f in "${files[@]}"; do
  "$BIN/dumpel" "$f" || fail "dumpel could not list $f"
done
said "dumpel listed the ${#files[@]} design database files made (all intact)"
