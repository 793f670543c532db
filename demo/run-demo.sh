#!/usr/bin/env bash
# The suite's main job on the demo data set, the 555 blinker from its schematic to the
# manufacturing data: runs the steps of demo/steps/ in their order in the work directory
# (build/demo-out, or VUX_DEMO_OUT). Usage: demo/run-demo.sh BUILD_DIR
#
# Each step prints one line: its name, its time, and what it did and checked (the line the step
# gave with said, else its last line of output); its whole output is in logs/<step>.log. A step
# whose program is not built says so and the demo goes on; a step that fails (exit code not 0)
# ends the demo with exit code 1 after the end of its log and its name. The demo ends with its
# total time and the pictures the steps drew, each checked not to be blank. A demo in which no
# step could run (no build folder, or none of its programs built) has failed: "no programs found
# in BIN_DIR" and exit code 1.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-build}/bin"
if [ ! -d "$bin" ]; then
  echo "VUX demo FAILED: no programs found in $bin" >&2
  exit 1
fi
bin="$(cd "$bin" && pwd)"
work="${VUX_DEMO_OUT:-$here/../build/demo-out}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
cd "$work"
rm -rf logs
mkdir logs
echo "VUX demo in $work (each step's output in logs/)"
# The time since t in seconds with one decimal (t in microseconds).
now() { echo $((${EPOCHREALTIME/./})); }
since() { local d=$(($(now) - $1)); printf '%d.%d' $((d / 1000000)) $((d % 1000000 / 100000)); }
start=$(now)
ran=0
for step in "$here"/steps/*.sh; do
  [ -e "$step" ] || continue
  name=$(basename "$step" .sh)
  log="logs/$name.log"
  result="logs/$name.result"
  rm -f "$result"
  t=$(now)
  rc=0
  BIN="$bin" DEMO="$here" DEMO_RESULT="$work/$result" bash "$step" 3>&1 >"$log" 2>&1 </dev/null ||
    rc=$?
  if [ $rc -ne 0 ]; then
    echo "--- end of $log"
    tail -n 25 "$log"
    printf '%-16s %6ss  FAILED (exit code %d)\n' "$name" "$(since "$t")" $rc
    echo "VUX demo FAILED in step $name"
    exit 1
  fi
  line=""
  [ -s "$result" ] && line=$(tail -n 1 "$result")
  case "$line" in NOT\ BUILT:*) ;; *) ran=$((ran + 1)) ;; esac
  [ -n "$line" ] || line=$(grep -v '^[[:space:]]*$' "$log" | tail -n 1)
  printf '%-16s %6ss  %s\n' "$name" "$(since "$t")" "$line"
done
if [ $ran -eq 0 ]; then
  echo "VUX demo FAILED: no programs found in $bin (no step could run)" >&2
  exit 1
fi
echo "VUX demo done in $(since "$start")s"
# The pictures the steps drew, to look at.
shopt -s nullglob
pictures=("$work"/*.png)
if [ ${#pictures[@]} -gt 0 ]; then
  echo "Pictures:"
  if [ -x "$bin/pngmark" ]; then
    "$bin/pngmark" "${pictures[@]}" || { echo "VUX demo FAILED: a picture is blank"; exit 1; }
  else
    printf '%s\n' "${pictures[@]}"
  fi
fi
