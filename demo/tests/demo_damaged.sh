#!/usr/bin/env bash
# Damaged inputs never change what they must not. The demo's files (the plan, the packaged
# design with its library, the design with a backannotation request, the routed board) are
# damaged along their block and token layout (demo_mutate) and the programs run headless on
# them, each within its bound:
#   plan  dgr loads the plan and saves it (demo/ul/dgrsummary.opk)
#   pack  partmap packages the design ("*runpacka*", partmap_harness) from the library
#   anno  dgr loads the plan of the design, whose backannotation runs first (dgranno.opk)
#   cam   cam writes the manufacturing data of the routed board (camout.opk)
#   lyt   lyt loads the routed board and saves it under a second name (lytsummary.opk)
# Asserted for every run: it ended within its bound; no sanitizer report; the inputs that must
# not change (the library, cam's board, the plan that dgr only starts on) are byte-identical; a
# run that reports failure (its program's line, the run log) left every design file
# byte-identical; every design file written passes dumpel's check (the file layer's ddb_check,
# demo_mutate --check); nothing was written into the program folder. Then the fixed cases: cam
# on a routed board whose damaged trace its load leaves out (the board byte-identical), a plan
# whose file another program holds longer than the file layer's wait (dgr ends with the file's
# message, headless), and eight headless programs of one user started at once, sharing the
# user's window placement file (each ends with its own result, no placement file in the
# program folder).
#
# Usage: demo_damaged.sh BUILD_DIR [SEEDS]  (SEEDS: mutants per input, default 6; the same seeds
# give the same damage). VUX_DAMAGE_BOUND: seconds a run may take (default 120).
# To add an input kind (artscope on Gerber and drill files, say): a fixture folder fx/<kind>
# made in prepare, and the functions run_<kind> (the program on the current folder), ok_<kind>
# (true when the run reports success), keep_<kind> (the files that never change) and
# target_<kind> (the files to damage, one per line; a file that is no design file needs a
# mutator of its syntax in place of demo_mutate, see damage).
set -uo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
seeds=${2:-6}
bin="$build/bin"
mutate="$build/tests/demo_mutate"
bound=${VUX_DAMAGE_BOUND:-120}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The copies of the demo find the project's scripts beside them, as the demo itself does.
ln -s "$src/../scripts" "$tmp/scripts"
failures=0
runs=0
bad() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for p in dgr partmap_harness cam lyt opk dumpel; do
  [ -x "$bin/$p" ] || { echo "FAIL: $bin/$p is not built"; exit 1; }
done
[ -x "$mutate" ] || { echo "FAIL: $mutate is not built"; exit 1; }

# One user's environment, inside the test's folder; no private placement file, so that the
# programs share the user's own.
mkdir -p "$tmp/user" "$tmp/common" "$tmp/run" "$tmp/tmp"
chmod 700 "$tmp/run"
export XDG_DATA_HOME="$tmp/user" XDG_DATA_DIRS="$tmp/common" XDG_RUNTIME_DIR="$tmp/run"
export VUXTMP="$tmp/tmp" QT_QPA_PLATFORM=offscreen
unset VUX_WINLIB VUX_PROGDIR VUX_OPKLIB VUX_LYTLIB VUX_FONTLIB VUX_CFGBAKE VUX_DGRLIB VUX_CAMLIB
progfolder() { (cd "$bin" && ls -A | sort); }
before_bin=$(progfolder)

# ---- The demo's files -----------------------------------------------------------------------
prepare() {
  cp -r "$src" "$tmp/demo"
  rm -rf "$tmp/demo/tests"
  (cd "$tmp/demo/steps" && rm -f 16-*.sh 24-*.sh 36-*.sh 40-*.sh 44-*.sh 50-*.sh [89]*.sh)
  local out rc=0
  out=$(VUX_DEMO_HEADLESS=1 VUX_DEMO_OUT="$tmp/out" "$tmp/demo/run-demo.sh" "$build" 2>&1) || rc=$?
  [ $rc -eq 0 ] || { echo "$out"; echo "FAIL: the demo did not make its files"; exit 1; }
  local o="$tmp/out" fx="$tmp/fx"
  mkdir -p "$fx"
  for ul in dgrsummary dgranno camout lytsummary lytrename; do
    # In the fixture folder: the compiler leaves its log "opk.log" in the current folder.
    (cd "$fx" && "$bin/opk" "$src/ul/$ul.opk" -cp "$ul" -ulp "$fx/$ul.vdb") >"$fx/opk-$ul.txt" 2>&1 ||
      { cat "$fx/opk-$ul.txt"; echo "FAIL: opk could not compile $ul"; exit 1; }
  done
  cp "$o/cfgbake.dat" "$fx/"
  export VUX_CFGBAKE="$fx/cfgbake.dat"
  mkdir "$fx/plan" "$fx/pack" "$fx/anno" "$fx/cam" "$fx/lyt"
  cp "$o/blinker-sch.ddb" "$fx/plan/plan.ddb"
  cp "$o/pack/board.ddb" "$o/pack/laylib.ddb" "$fx/pack/"
  cp "$o/route/board.ddb" "$fx/cam/"
  cp "$o/route/board.ddb" "$fx/lyt/"
  # The backannotation's design: the packaged one after lyt renamed r3 (a pending request).
  cp "$o/pack/board.ddb" "$fx/anno/board.ddb"
  cp "$o/blinker-sch.ddb" "$fx/anno/plan.ddb"
  (cd "$fx/anno" && VUX_OPKLIB="$fx/lytrename.vdb" timeout -k 5 "$bound" \
    "$bin/lyt" "*runlyt*" "$bin/" board.ddb board OPK_QUIT:lytrename >lyt.txt 2>&1) ||
    { cat "$fx/anno/lyt.txt"; echo "FAIL: lyt did not rename on the backannotation's design"; exit 1; }
  grep -qx "saved 0" "$fx/anno/board-rename.txt" ||
    { echo "FAIL: lyt did not save the renamed design"; exit 1; }
  rm -f "$fx/anno/"*.txt
}

# ---- The kinds of input ---------------------------------------------------------------------
# ul PROGRAM: runs PROGRAM ARGS... headless with the compiled program of its last argument.
ul() {
  local prog=$1 name=${*: -1}
  VUX_OPKLIB="$tmp/fx/${name#OPK_QUIT:}.vdb" timeout -k 5 "$bound" "$bin/$prog" "${@:2}"
}
run_plan() { ul dgr "*rundgr*" "$bin/" plan.ddb blinker OPK_QUIT:dgrsummary; }
ok_plan() { grep -qx "Speichern als 'blinker': 0" blinker-summary.txt 2>/dev/null; }
keep_plan() { :; }
target_plan() { echo plan.ddb; }

run_pack() { timeout -k 5 "$bound" "$bin/partmap_harness" "*runpacka*" "$bin/" board.ddb; }
ok_pack() { grep -qx "Es wurden keine Fehler festgestellt." vux.log 2>/dev/null; }
keep_pack() { echo laylib.ddb; }
target_pack() { echo board.ddb; echo laylib.ddb; }

run_anno() { ul dgr "*rundgr*" "$bin/" plan.ddb blinker OPK_QUIT:dgranno; }
ok_anno() {
  grep -qx "load 0" dgranno.txt 2>/dev/null && [ -f vux.log ] &&
    tr -d '\r' <vux.log | grep -qx "Es wurden keine Fehler festgestellt."
}
keep_anno() { echo plan.ddb; }
target_anno() { echo board.ddb; }

run_cam() { ul cam "*runcam*" "$bin/" board.ddb routed OPK_QUIT:camout; }
ok_cam() { [ -s routed.drl ]; }
keep_cam() { echo board.ddb; }
target_cam() { echo board.ddb; }

run_lyt() { ul lyt "*runlyt*" "$bin/" board.ddb routed OPK_QUIT:lytsummary; }
ok_lyt() { grep -qx "Speichern als 'routed2': 0" routed-summary.txt 2>/dev/null; }
keep_lyt() { :; }
target_lyt() { echo board.ddb; }

kinds="plan pack anno cam lyt"

# ---- One run ----------------------------------------------------------------------------------
sums() { for f in *.ddb; do [ -e "$f" ] && echo "$f $(cksum <"$f")"; done; }

# check KIND LABEL RC: the assertions on the run in the current folder (sums of before in
# .before).
check() {
  local kind=$1 label=$2 rc=$3 f
  runs=$((runs + 1))
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    bad "$label: did not end within ${bound}s"
  fi
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined|Leak)" err.txt; then
    bad "$label: sanitizer report: $(grep -m1 -E 'ERROR:|runtime error:' err.txt)"
  fi
  for f in $(keep_"$kind"); do
    grep -qx "$f $(cksum <"$f")" .before || bad "$label: $f changed (it must not)"
  done
  if ! ok_"$kind"; then
    for f in *.ddb; do
      grep -qx "$f $(cksum <"$f")" .before || bad "$label: $f changed by a run that failed"
    done
  fi
  for f in *.ddb; do
    grep -qx "$f $(cksum <"$f")" .before && continue
    "$mutate" --check "$f" >check.txt 2>&1 || bad "$label: the written $f fails dumpel's check: $(head -n 3 check.txt)"
  done
  [ ! -e "$bin/vuxwin.dat" ] || bad "$label: vuxwin.dat written into the program folder"
}

# damage KIND SEED: the fixture of KIND copied, one of its files damaged, the program run.
damage() {
  local kind=$1 seed=$2 targets target d what rc=0
  targets=($(target_"$kind"))
  target=${targets[$((seed % ${#targets[@]}))]}
  d="$tmp/runs/$kind-$seed"
  rm -rf "$d"
  mkdir -p "$d"
  cp "$tmp/fx/$kind/"* "$d/"
  cd "$d" || return
  what=$("$mutate" "$target" "$seed") || { cd "$tmp" && rm -rf "$d"; return; }
  sums >.before
  run_"$kind" >out.txt 2>err.txt </dev/null || rc=$?
  check "$kind" "$kind seed $seed ($target $what)" $rc
  cd "$tmp" || exit 1
  [ $failures -gt 0 ] || rm -rf "$d"
}

prepare
cd "$tmp" || exit 1
# Every kind undamaged first: the runs succeed.
for kind in $kinds; do
  d="$tmp/runs/$kind-intact"
  mkdir -p "$d"
  cp "$tmp/fx/$kind/"* "$d/"
  cd "$d" || exit 1
  sums >.before
  rc=0
  run_"$kind" >out.txt 2>err.txt </dev/null || rc=$?
  ok_"$kind" || bad "$kind: the undamaged input does not succeed (exit code $rc): $(tail -n 5 out.txt err.txt)"
  check "$kind" "$kind undamaged" $rc
  cd "$tmp" || exit 1
done
for seed in $(seq 1 "$seeds"); do
  for kind in $kinds; do damage "$kind" "$seed"; done
done

# ---- cam on a routed board whose damaged trace its load leaves out: the board stays as it was -
found=0
for seed in $(seq 1 60); do
  d="$tmp/runs/trace-$seed"
  mkdir -p "$d"
  cp "$tmp/fx/cam/"* "$d/"
  cd "$d" || exit 1
  "$mutate" board.ddb "$seed" word 150 >what.txt || { cd "$tmp" && rm -rf "$d"; continue; }
  sums >.before
  rc=0
  (export VUX_MSGECHO=1 && run_cam) >out.txt 2>err.txt </dev/null || rc=$?
  if grep -q "ungueltige Bahnen/Flaeche(n) nicht uebernommen" out.txt err.txt; then
    found=$((found + 1))
    check cam "cam, trace left out (seed $seed, $(cat what.txt))" $rc
  fi
  cd "$tmp" || exit 1
  [ $failures -gt 0 ] || rm -rf "$d"
  [ $found -lt 3 ] || break
done
[ $found -gt 0 ] || bad "no damaged trace that cam's load leaves out in 60 seeds"

# ---- A file held by another program: the wait ends at its bound, headless --------------------
d="$tmp/runs/held"
mkdir -p "$d"
cp "$tmp/fx/plan/plan.ddb" "$d/"
cd "$d" || exit 1
"$mutate" --hold plan.ddb 40 >hold.txt &
holder=$!
for _ in $(seq 1 100); do grep -q held hold.txt 2>/dev/null && break; sleep 0.1; done
start=$SECONDS
rc=0
run_plan >out.txt 2>err.txt </dev/null || rc=$?
took=$((SECONDS - start))
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
runs=$((runs + 1))
[ "$rc" -ne 124 ] && [ "$rc" -ne 137 ] || bad "dgr on a held file did not end within ${bound}s"
[ "$took" -lt 38 ] || bad "dgr on a held file took ${took}s, waiting past the file layer's bound"
grep -q "wird von einem anderen Programm benutzt" out.txt err.txt ||
  bad "dgr on a held file does not say that another program uses it: $(tail -n 3 out.txt err.txt)"
cd "$tmp" || exit 1

# ---- Eight headless programs of one user at once ----------------------------------------------
d="$tmp/runs/users"
mkdir -p "$d"
pids=()
for i in 1 2 3 4 5 6 7 8; do
  kind=plan
  [ $((i % 2)) -eq 0 ] && kind=lyt
  mkdir "$d/$i"
  cp "$tmp/fx/$kind/"* "$d/$i/"
  (cd "$d/$i" && run_"$kind" >out.txt 2>err.txt </dev/null; echo $? >rc.txt) &
  pids+=($!)
done
wait "${pids[@]}"
for i in 1 2 3 4 5 6 7 8; do
  kind=plan
  [ $((i % 2)) -eq 0 ] && kind=lyt
  runs=$((runs + 1))
  rc=$(cat "$d/$i/rc.txt")
  [ "$rc" -eq 0 ] || bad "program $i ($kind) of eight at once: exit code $rc: $(tail -n 3 "$d/$i/err.txt")"
  (cd "$d/$i" && ok_"$kind") || bad "program $i ($kind) of eight at once did not end with its result"
done
[ ! -e "$bin/vuxwin.dat" ] || bad "vuxwin.dat written into the program folder"

[ "$(progfolder)" = "$before_bin" ] ||
  bad "files written into the program folder: $(diff <(echo "$before_bin") <(progfolder) | grep '^>')"
echo "damaged inputs: $runs runs, $failures failures"
exit $((failures > 0))
