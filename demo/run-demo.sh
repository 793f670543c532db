#!/usr/bin/env bash
# The suite's main job on the demo data set: compiles the demo sources with the console programs
# that exist and lists the resulting design file. Usage: demo/run-demo.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "${1:-build}" && pwd)/bin"
work="${VUX_DEMO_OUT:-$here/../build/demo-out}"
mkdir -p "$work"
cd "$work"
echo "VUX demo in $work"
ran=0
for step in "$here"/steps/*.sh; do
  [ -e "$step" ] || continue
  echo "--- $(basename "$step")"
  BIN="$bin" DEMO="$here" bash "$step"
  ran=1
done
[ $ran -eq 1 ] || echo "(no demo steps yet)"
# The pictures the steps drew, to look at.
shopt -s nullglob
pictures=("$work"/*.png)
if [ ${#pictures[@]} -gt 0 ]; then
  echo "--- pictures"
  printf '%s\n' "${pictures[@]}"
fi
