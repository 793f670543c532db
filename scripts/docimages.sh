#!/usr/bin/env bash
# Refreshes the pictures of README.md (docs/images/) from the main job's output: the schematic
# as the editor shows it and as its PostScript and HP-GL plots render, the routed board in the
# layout editor and the copper of both sides as gerbv draws the Gerber files.
# Usage: scripts/docimages.sh [DEMO_OUT] (default build/demo-out, where ./run.sh leaves them).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/demo-out}"
pictures=(blinker-sch.png plan.png plan-hpgl.png board-layout.png board-top.png board-bottom.png)
for p in "${pictures[@]}"; do
  [ -s "$out/$p" ] || { echo "docimages: $out/$p missing (run ./run.sh first)" >&2; exit 1; }
done
mkdir -p "$root/docs/images"
for p in "${pictures[@]}"; do
  cp "$out/$p" "$root/docs/images/$p"
done
echo "docimages: ${#pictures[@]} pictures copied from $out into docs/images/"
