# Helpers of the demo steps (sourced by demo/run-demo.sh's steps: . "$DEMO/lib.sh"). A step
# writes its detail to standard output (the runner keeps it in logs/<step>.log) and its one
# summary line with said; it ends with exit 0 when done, with missing when a program it needs
# is not built (the demo goes on), with fail (exit 1) when a check finds a wrong result.
# Env: BIN = program directory, DEMO = demo dir, DEMO_RESULT = the runner's summary file.

# said TEXT: the step's summary line (what it did and what it checked); the last one counts.
said() {
  echo "$*"
  [ -z "${DEMO_RESULT:-}" ] || echo "$*" >"$DEMO_RESULT"
}

# missing TEXT: ends the step as not run yet (a program it needs does not exist).
missing() {
  echo "$*"
  [ -z "${DEMO_RESULT:-}" ] || echo "NOT BUILT: $*" >"$DEMO_RESULT"
  exit 0
}

# fail TEXT: ends the step as failed (exit code 1), the reason on standard error.
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# need PROGRAM...: ends the step as not run when one of the programs is not built.
need() {
  for p in "$@"; do
    [ -x "$BIN/$p" ] || missing "$p is not built yet"
  done
}

# check_png FILE...: fails unless every file is a PNG picture with drawn pixels (pngmark).
check_png() {
  [ -x "$BIN/pngmark" ] || { echo "pngmark not built, pictures not checked"; return 0; }
  "$BIN/pngmark" "$@" || fail "a picture is missing or blank: $*"
}

# check_boxes PICTURE [-colour RRGGBB]: fails unless every placed symbol's box of the plan
# (blinker-boxes.txt of the schematic step) holds drawn pixels in the picture of the plan, whose
# frame (the extent of its drawn pixels, or of the colour given) places the boxes (pngmark).
check_boxes() {
  [ -x "$BIN/pngmark" ] || { echo "pngmark not built, symbols not checked"; return 0; }
  local png=$1
  shift
  [ -s blinker-boxes.txt ] || fail "no blinker-boxes.txt (the schematic step writes it)"
  "$BIN/pngmark" -min 150 -boxes blinker-boxes.txt "$@" "$png" ||
    fail "a symbol of the plan is not drawn in $png"
}

# check_gerber PICTURE FILE...: gerbv draws the Gerber and drill files into PICTURE; fails when
# gerbv refuses a file (its exit code, or a message that a file could not be read or parsed) or
# the picture is blank. GERBV_KNOWN (an extended regular expression) names messages that do not
# count as faults.
check_gerber() {
  local png=$1 log="${1%.png}-gerbv.txt"
  shift
  if ! gerbv -x png --dpi=300 -B 0.05 -b '#101010' -f '#101010ff' -f '#e0e0e0ff' \
    -f '#d08a38ff' -o "$png" "$@" >"$log" 2>&1; then
    cat "$log"
    fail "gerbv refused $*"
  fi
  if grep -vE "${GERBV_KNOWN:-^\$}" "$log" | grep -qE "CRITICAL|WARNING|Could not"; then
    cat "$log"
    fail "gerbv reported faults in $*"
  fi
  check_png "$png"
}

# two_readers OUT FILE.ddb LAYOUT DATAFILE...: the manufacturing data files read by gerbv and by
# tracespace (scripts/gerbread/gerbread.mjs; its report into OUT): the same extents and holes, no
# error or warning from gerbv, and against layout LAYOUT of FILE.ddb (ldmtool mfg, listed into
# the file OUT with "-layout" before its extension) the holes, the outline and the copper boxes;
# FILE.ddb empty compares the readers only. Fails when they differ; prints what was compared.
# Without node or the installed packages (scripts/deps.sh) it prints that the files were not
# read twice.
two_readers() {
  local out=$1 ddb=$2 layout=$3 tool="$DEMO/../scripts/gerbread"
  shift 3
  if ! command -v node >/dev/null || ! command -v gerbv >/dev/null ||
    [ ! -d "$tool/node_modules/@tracespace/plotter" ]; then
    echo "not read by the second reader (node or scripts/gerbread's packages missing: scripts/deps.sh)"
    return 0
  fi
  local against=() listing="${out%.txt}-layout.txt" what="both readers agree"
  if [ -n "$ddb" ] && [ -x "$BIN/ldmtool" ]; then
    if "$BIN/ldmtool" mfg "$ddb" "$layout" >"$listing" 2>&1; then
      against=(--layout "$listing")
      what="$what and show the layout's holes and copper (ldmtool mfg)"
    else
      echo "ldmtool mfg could not list layout '$layout' of $ddb (GEOS missing?): readers compared only" >&2
    fi
  fi
  node "$tool/gerbread.mjs" "${against[@]}" "$@" >"$out" 2>&1 || {
    cat "$out" >&2
    fail "gerbv and tracespace read the manufacturing data differently (or off the layout): $out"
  }
  cat "$out" >&2
  echo "gerbv and tracespace read the $# files: $what"
}

# pinsets FILE.ddb LAYOUT: the connections of the layout netlist as sets of pins, one sorted line
# of "part.pin" (lower case) per net of two or more pins (a net of one pin, an open pin the
# packager keeps as a net, connects nothing), the lines sorted (tabulo with demo/pinsets.usf).
pinsets() {
  local dir base
  dir=$(dirname "$1")
  base=$(basename "$1" .ddb)
  "$BIN/tabulo" "$DEMO/pinsets.usf" "$1" "$2" >/dev/null || fail "tabulo could not list $1"
  tr 'A-Z' 'a-z' <"$dir/$base.pins" | while read -r line; do
    printf '%s\n' $line | sort | tr '\n' ' '
    echo
  done | sed 's/ $//' | grep ' ' | sort
}

# run_ul PROGRAM TOKEN FILE ELEMENT SOURCE.opk: compiles the User Language program SOURCE with opk
# into NAME.vdb of the current directory (NAME: SOURCE's base name) and runs it headless in
# PROGRAM on ELEMENT of FILE ("OPK_QUIT:NAME"); fails when it does not compile or the program
# ends with an error, naming the reason a demo program wrote into its results file ("FAILED:
# ..." in a .txt file of the current directory) when it ended itself as failed.
run_ul() {
  local prog=$1 token=$2 file=$3 elem=$4 src=$5 name lib
  name=$(basename "$src" .opk)
  lib="$PWD/$name.vdb"
  rm -f "$lib"
  "$BIN/opk" "$src" -cp "$name" -ulp "$lib" >"opk-$name.txt" 2>&1 ||
    { cat "opk-$name.txt"; fail "opk could not compile $name"; }
  # A program that waits for an answer nobody gives ends after VUX_DEMO_TIMEOUT seconds.
  QT_QPA_PLATFORM=offscreen VUX_OPKLIB="$lib" timeout -k 10 "${VUX_DEMO_TIMEOUT:-300}" \
    "$BIN/$prog" "$token" "$BIN/" "$file" "$elem" "OPK_QUIT:$name" || {
    local why
    why=$(grep -h 'FAILED: ' ./*.txt 2>/dev/null | sed 's/^# //' | head -n 1)
    fail "$prog ended with an error (or did not end in time) running $name${why:+: $why}"
  }
}

# tell TEXT: a line for the user at the terminal too (the runner's standard output, fd 3), as
# when the demo waits for a window to be ended.
tell() {
  echo "$*"
  if { true >&3; } 2>/dev/null; then echo "  $*" >&3; fi
}

# desktop: true when the demo may open windows (DISPLAY or WAYLAND_DISPLAY set,
# VUX_DEMO_HEADLESS unset).
desktop() {
  [ -z "${VUX_DEMO_HEADLESS:-}" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]
}

# workdir DIR FILE...: DIR made afresh (empty) with copies of the files.
workdir() {
  local dir=$1
  shift
  rm -rf "$dir"
  mkdir "$dir"
  [ $# -eq 0 ] || cp "$@" "$dir/"
}
