#!/bin/sh
# Runs the three benchmark programs compiled by opk under ulrun and the same algorithms in Lua 5.4.
# Usage: ul/runtime/bench/run.sh BUILD_DIR (a Release build with the targets opk and ulrun).
set -e
bin=${1:?build directory}/bin
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for p in intcall strbuild numeric; do
  "$bin/opk" "$here/$p.ulc" -cp "$p" -ulp prog.vdb >/dev/null
  s=$(date +%s.%N); ul=$("$bin/ulrun" prog.vdb "$p"); e=$(date +%s.%N)
  tu=$(echo "$e - $s" | bc)
  s=$(date +%s.%N); lu=$(lua5.4 "$here/$p.lua"); e=$(date +%s.%N)
  tl=$(echo "$e - $s" | bc)
  echo "$p ul=${tu}s lua=${tl}s ratio=$(echo "scale=2; $tu / $tl" | bc) out: $ul | $lu"
done
