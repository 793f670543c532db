#!/bin/sh
# Check of the setup editor vuxconf in a real window under Xvfb (xcb platform) on the two screen
# sizes users have, 1024 x 768 and 1280 x 1024: vuxconf "*runvs*" on a program directory with the
# default setup (cfgbake.dat compiled from demo/setup/cfgbake.def), its dialog found by its title
# "Wendmar Plenorix Setup ..." and looked at (scripts/xvfb-dialog.sh: inside the screen, showing
# its content); the dialog must also stand centred on the screen (within 40 pixels each way).
# The pictures stay as <build>/xvfb/vuxconf-1024x768.png and vuxconf-1280x1024.png; then one
# question answered by its letter key: "Parameter speichern?" after a change and Abbruch, "n"
# (scripts/xvfb-question.sh; vuxconf-question.png before, vuxconf-n.png after).
# Needs xvfb-run, xauth, xwd, xwininfo (x11-utils) and xdotool; without xvfb-run it is skipped.
#
# Usage: apps/vuxconf/tests/vuxconf_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when the dialog showed whole and centred on both screens; otherwise 1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
name=vuxconf_xvfb_check
. "$root/scripts/xvfb-needs.sh"
pic=$build/tests/vis_xvfbpic
xvfb_needbuilt "vuxconf, cfgbake and vis_xvfbpic" "$build/bin/vuxconf" "$build/bin/cfgbake" "$pic"
xvfb_needtools xwininfo xdotool
xvfb_workdir
shots=$build/xvfb
mkdir -p "$shots" "$work/pd"
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 XDG_RUNTIME_DIR="$work" VUXTMP="$work"
export XDG_DATA_HOME="$work/user" XDG_DATA_DIRS="$work/common"
unset WAYLAND_DISPLAY VUX_CFGBAKE
if ! VUX_CFGBAKE="$work/pd/cfgbake.dat" VUX_LANG="$work/no-language.vdb" \
  "$build/bin/cfgbake" "$root/demo/setup/cfgbake.def" >"$work/cfgbake.log" 2>&1; then
  echo "$name: cfgbake could not compile the default setup:"
  cat "$work/cfgbake.log"
  exit 1
fi
rc=0
for size in 1024x768 1280x1024; do
  mkdir -p "$work/$size/fb"
  cp "$work/pd/cfgbake.dat" "$work/$size/cfgbake.dat"
  if XVFB_FBDIR="$work/$size/fb" "$root/scripts/xvfb-run.sh" \
    "-screen 0 ${size}x24 -dpi 96 -nolisten tcp -fbdir $work/$size/fb" \
    "$root/scripts/xvfb-dialog.sh" vuxconf "Wendmar Plenorix Setup[^\"]*" "$pic" \
    "$shots/vuxconf-$size.png" "$work/$size" "$build/bin/vuxconf" "*runvs*" "$work/$size/"; then
    read x y w h <"$work/$size/geometry"
    sw=${size%x*} sh=${size#*x}
    dx=$((x - (sw - x - w))) dy=$((y - (sh - y - h)))
    if [ ${dx#-} -le 40 ] && [ ${dy#-} -le 40 ]; then
      echo "$name: $size: the dialog ($w x $h at $x, $y) stands whole and centred"
    else
      echo "$name: $size: the dialog ($w x $h at $x, $y) is not centred on the screen"
      rc=1
    fi
  else
    echo "$name: $size: FAILED (log in $work/$size)"
    rc=1
  fi
done
# The question after a change: "x" typed into the first field, Escape (Abbruch), then "n".
mkdir -p "$work/question/fb"
cp "$work/pd/cfgbake.dat" "$work/question/cfgbake.dat"
if XVFB_FBDIR="$work/question/fb" XVFB_PRELUDE="x Escape" "$root/scripts/xvfb-run.sh" \
  "-screen 0 1024x768x24 -dpi 96 -nolisten tcp -fbdir $work/question/fb" \
  "$root/scripts/xvfb-question.sh" vuxconf vuxconf "$pic" "$shots" vuxconf "$work/question" - n \
  "$build/bin/vuxconf" "*runvs*" "$work/question/"; then
  if cmp -s "$work/question/cfgbake.dat" "$work/pd/cfgbake.dat"; then
    echo "$name: n answered \"Parameter speichern?\": the setup stays as it was"
  else
    echo "$name: n answered \"Parameter speichern?\" but the setup was written"
    rc=1
  fi
else
  echo "$name: the question after a change: FAILED (log in $work/question)"
  rc=1
fi
[ $rc -eq 0 ] && rm -rf "$work"
exit $rc
