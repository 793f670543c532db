#!/usr/bin/env bash
# The demo's checks: the demo as it is passes up to the backannotation, and copied with one input
# broken it ends with exit code 1 in the step that checks that input; the Gerber check refuses a
# file gerbv cannot read, and the picture check a blank picture; a demo that runs no step (no
# build folder, no program built) fails naming the folder.
# Usage: demo_checks.sh BUILD_DIR (its programs in BUILD_DIR/bin).
set -uo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The programs keep their user state (window placements) in a user folder inside the test's own,
# not in the home folder of whoever runs the tests.
mkdir -p "$tmp/user"
export XDG_DATA_HOME="$tmp/user"
# The copies of the demo find the project's scripts beside them, as the demo itself does.
ln -s "$src/../scripts" "$tmp/scripts"
failures=0
bad() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# case NAME FILE SED STEP [TEXT]: the demo with FILE (of demo/) edited by SED fails in STEP (and
# its output holds TEXT).
case_() {
  local name=$1 file=$2 edit=$3 step=$4 text=${5:-} out rc=0
  rm -rf "$tmp/demo" "$tmp/out"
  cp -r "$src" "$tmp/demo"
  rm -rf "$tmp/demo/tests"
  sed -i "$edit" "$tmp/demo/$file"
  cmp -s "$src/$file" "$tmp/demo/$file" && { bad "$name: the edit changed nothing"; return; }
  out=$(VUX_DEMO_HEADLESS=1 VUX_DEMO_OUT="$tmp/out" "$tmp/demo/run-demo.sh" "$build" 2>&1) || rc=$?
  [ $rc -eq 1 ] || bad "$name: exit code $rc, not 1"
  grep -q "^VUX demo FAILED in step $step$" <<<"$out" || bad "$name: not failed in $step: $out"
  [ -z "$text" ] || grep -qF "$text" <<<"$out" || bad "$name: no line says '$text': $out"
}
# The demo as it is, up to the backannotation (the pictures and outputs left out), passes.
rm -rf "$tmp/demo" "$tmp/out"
cp -r "$src" "$tmp/demo"
rm -rf "$tmp/demo/tests" "$tmp/demo/steps/"44-*.sh "$tmp/demo/steps/"[89]*.sh
rc=0
out=$(VUX_DEMO_HEADLESS=1 VUX_DEMO_OUT="$tmp/out" "$tmp/demo/run-demo.sh" "$build" 2>&1) || rc=$?
[ $rc -eq 0 ] || bad "the unbroken demo: exit code $rc: $out"
grep -q "^50-backanno .* r3 renamed r9 and r1's gates swapped by lyt, backannotated by dgr: no errors" <<<"$out" ||
  bad "the unbroken demo does not backannotate the rename and the swap: $out"

case_ "a wrong logical netlist" blinker.net 's#/THR/ U1.6 = U1.2#/THR/ U1.6 = U1.5#' 22-schematic
case_ "a connection list that differs" board.con 's#C1.2 = D1.2;#C1.2 = D1.9;#; s#R3.2 = D1.1;#R3.2 = D1.2;#; s#D1.9;#D1.1;#' \
  34-partmap
case_ "a plan with a wire left out" ul/dgrdraw.opk 's#^  wire(200, 120, 200, 110, 0, 0, 0, 0);$##' 22-schematic
case_ "a library without the timer" parts.def 's#^part ne555#part ne556#' 14-defmake
case_ "a font that does not compile" fonts/standard.fon '1s#^#garbage #' 16-glyphs
case_ "a parts list that loses the values" board.usf 's#\$value#$val#g' 36-tabulo
# The board outline routeprep draws 15 mm wide: the autoplacement leaves parts unplaced.
case_ "a board outline too small for its parts" ul/routeprep.opk \
  's#vux_planwsux() - 0.001#vux_planwslx() + 0.016#' 42-route "parts left unplaced by the autoplacement"
case_ "parts whose pads touch" board.cdi 's#^R2 0 0 0 L1 0 0 600 300$#R2 0 0 0 L1 0 0 600 480#' 42-route
case_ "a rename that changes nothing" ul/lytrename.opk 's#"r9"#"r3"#' 50-backanno
case_ "a resistor without swappable gates" parts.def 's#^    swap ((1), (2));$##' 50-backanno
case_ "a backannotation that keeps the old pins" ul/dgranno.opk 's#"j"#"n"#' 50-backanno

# The Gerber check and the picture check on their own (lib.sh).
# lib RC WHAT FUNCTION ARGS...: FUNCTION of lib.sh, run in a subshell, ends with exit code RC.
lib() {
  local want=$1 what=$2 rc=0
  shift 2
  (BIN="$build/bin" DEMO="$src" && . "$src/lib.sh" && "$@") || rc=$?
  [ $rc -eq "$want" ] || bad "$what: exit code $rc"
}
mkdir -p "$tmp/lib"
cd "$tmp/lib"
printf 'garbage\n%%FSLAX99*%%\nX1Y1D03*\n' >bad.gbr
printf 'G04 empty*\nM02*\n' >blank.gbr
lib 1 "a Gerber file gerbv refuses" check_gerber bad.png bad.gbr
lib 1 "a Gerber file that draws nothing" check_gerber blank.png blank.gbr
# A drill file with a header line "/", which gerbv names: a fault unless named as known. It is
# drawn after an outline, as the demo draws it (the first file takes the background's colour).
printf '%%FSLAX24Y24*%%\n%%MOMM*%%\n%%ADD10C,0.2*%%\nD10*\nX0Y0D02*\nX500000Y0D01*\nX500000Y500000D01*\nX0Y500000D01*\nX0Y0D01*\nM02*\n' >outline.gbr
printf 'M48\nFMAT,2\nVER,1\nMETRIC\n/\nT1C1.0\nINCH,TZ\n%%\nG90\nM72\nT1\nX10000Y10000\nX20000Y20000\nM30\n' >slash.drl
lib 1 "a message of gerbv not named as known" check_gerber slash.png outline.gbr slash.drl
GERBV_KNOWN="code '/' \(0x2f\) found in header|string \"/\" in header" \
  lib 0 "a message of gerbv named as known" check_gerber slash.png outline.gbr slash.drl
# The two readers (gerbv and tracespace, when installed): the earlier drill form (millimetre
# tools, then INCH), which they read 25.4 times apart, fails; the holes in one stated unit pass.
if command -v node >/dev/null && [ -d "$src/../scripts/gerbread/node_modules/@tracespace/plotter" ]; then
  lib 1 "a drill file the two readers read differently" two_readers slash.txt "" "" slash.drl
  printf 'M48\n;FILE_FORMAT=2:4\nINCH,TZ\nT1C0.039370\n%%\nT1\nX10000Y10000\nX20000Y20000\nM30\n' >stated.drl
  lib 0 "a drill file both readers read the same" two_readers stated.txt "" "" stated.drl
  # A format other than 2.4 inch: stated after the unit line both readers take it; stated before
  # it, tracespace lets the bare "INCH,TZ" undo it and reads 2.4 (ten times apart from gerbv).
  printf 'M48\nINCH,TZ\n;FILE_FORMAT=2:3\nT1C0.039370\n%%\nT1\nX1000Y1000\nX2000Y2000\nM30\n' >after.drl
  printf 'M48\n;FILE_FORMAT=2:3\nINCH,TZ\nT1C0.039370\n%%\nT1\nX1000Y1000\nX2000Y2000\nM30\n' >before.drl
  for c in after:0 before:1; do
    lib "${c#*:}" "format 2.3 stated ${c%:*} the unit line" \
      two_readers "${c%:*}.txt" "" "" "${c%:*}.drl"
  done
fi
lib 1 "a missing picture" check_png missing.png
# The symbol check: a picture whose frame is drawn but a symbol's box is empty.
printf 'frame 0 0 100 100\nr1 10 10 40 40\n' >blinker-boxes.txt
gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=png16m -r72 -dDEVICEWIDTHPOINTS=100 \
  -dDEVICEHEIGHTPOINTS=100 -sOutputFile=frame.png -c "2 setlinewidth 5 5 90 90 rectstroke showpage" ||
  bad "ghostscript could not draw a frame"
lib 1 "a symbol's empty box" check_boxes frame.png
# A demo that could run no step fails with exit code 1 and names the folder it looked in: no
# build folder, one whose bin folder holds no program, and the call without a build folder from
# another folder (build/bin there).
mkdir -p "$tmp/nobin/bin" "$tmp/elsewhere"
for b in "$tmp/nobuild" "$tmp/nobin" ""; do
  rm -rf "$tmp/out"
  rc=0
  out=$(cd "$tmp/elsewhere" && VUX_DEMO_HEADLESS=1 VUX_DEMO_OUT="$tmp/out" "$src/run-demo.sh" $b 2>&1) ||
    rc=$?
  [ $rc -eq 1 ] || bad "the demo on '${b:-no argument}': exit code $rc, not 1: $out"
  grep -qF "VUX demo FAILED: no programs found in ${b:-build}/bin" <<<"$out" ||
    bad "the demo on '${b:-no argument}' does not name the folder: $out"
  ! grep -q "VUX demo done" <<<"$out" || bad "the demo on '${b:-no argument}' says it is done: $out"
done
[ $failures -eq 0 ] && echo "demo checks: the demo passes, every broken input failed it"
exit $((failures > 0))
