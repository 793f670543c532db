#!/bin/sh
# The window programs in a real window under Xvfb with a window manager (openbox), as a user
# sizes them:
#
# 1. On a 1280 x 1024 screen each of lyt, dgr, routix, cam, artscope, partmap and vuxshell
#    starts, then its main window is shrunk to 900 x 700, grown to 1180 x 900, maximized and
#    restored (to 1180 x 900 again). After each step, once the picture settled (two successive screen dumps alike, at
#    most 10 s: under load a program draws late), the client area is cut out of the screen (kept
#    as <build>/xvfb/resize-<program>-<step>.png, on a failure with the whole screen beside it
#    as -<step>-screen.png) and must show the program's drawing (the programs that draw one:
#    enough pixels of its colours in the work area; partmap the report that "Start" wrote
#    into its text window, with the same text pixels as before) and every text line of its
#    side menu as at the start: the same lines, each with the same count of text pixels
#    (vis_xvfbpic sidetext), so that a blank or half-drawn menu fails.
# 2. On a 1024 x 768 screen the window opens inside the screen, and every side menu of lyt,
#    dgr (on a new plan), routix, cam and artscope is reached: the view menu (middle button in
#    the work area), whose entries do not all fit beside the work area there, pages, and its
#    last entry is picked by mouse (the page row, then the entry) and by key (Page Down, End,
#    Shift+Return), the menu closing again with the view and the menu's texts as before; then
#    each selection menu of the main menu is opened by mouse and by key (Home, Down,
#    Shift+Return) and its last entry picked the same ways. The program names each pick on its
#    standard error (VUX_MSGECHO, "Befehl: <main entry> -> <entry>"), which must be the last
#    entry of the table below; the picked command runs on the check's own copies of the files
#    and is left with Esc. Pictures resize-<program>-menu*.png and -sel<row>-*.png.
# 3. In the menu-bar style (a setup with WINMENUMODE (PULLDOWN)) lyt and dgr run a command
#    whose prompt waits on the message line (lyt "Bauteil bewegen"; dgr a graphic line on a new
#    plan): the newest message must be the prompt, shown black on white on the message line
#    (resize-<program>-pulldown.png).
#
# Each program of each screen runs on an X server of its own, in a folder of its own, and
# VIS_RESIZE_JOBS (default 4) of them at once; the reports follow in a fixed order.
#
# Needs xvfb-run and xauth (xvfb, xauth), xwd (x11-apps), xwininfo (x11-utils), xdotool, wmctrl
# and openbox (scripts/deps.sh installs them); without xvfb-run it is skipped.
#
# Usage: win/tests/vis_resize_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when every step shows what it must; otherwise 1 with the findings.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
name=vis_resize_xvfb_check
. "$root/scripts/xvfb-needs.sh"
xvfb_needtools xwininfo xdotool wmctrl openbox
pic=$build/tests/vis_xvfbpic
bin=$build/bin
xvfb_needbuilt "lyt, dgr, routix, cam, artscope, partmap, vuxshell, fremdin, cfgbake, opk and vis_xvfbpic" \
  "$bin/lyt" "$bin/dgr" "$bin/routix" "$bin/cam" "$bin/artscope" "$bin/partmap" \
  "$bin/vuxshell" "$bin/fremdin" "$bin/cfgbake" "$bin/opk" "$bin/lyt.dat" "$pic"
xvfb_workdir
shots=$build/xvfb
base=$work/base
mkdir -p "$shots" "$base"
export ASAN_OPTIONS=detect_leaks=0

xvfb_demoboard "$base"
# A square of four lines drawn with D-code 10 and one flash, for artscope.
printf '%s\n' 'G54D10*' 'X0Y0D02*' 'X2000Y0D01*' 'X2000Y2000D01*' 'X0Y2000D01*' 'X0Y0D01*' \
  'X1000Y1000D03*' 'M02*' >"$base/data.gbr"

# The menu-bar style's setup, and the start programs that run a command with a prompt.
sed 's/WINMENUMODE (SIDEMENU);/WINMENUMODE (PULLDOWN);/' "$root/demo/setup/cfgbake.def" \
  >"$base/pull.def"
printf '%s\n' 'void main()' '{' '  vux_callmenu(301);' '}' >"$base/movepart.opk"
# dgr's new plan "plan" of plan.ddb on an A4 sheet (class, file, name and sheet queued for "Neues
# Element"), alone and then with a new graphic line.
newplan="  vux_storemenuiact(1, 0, 1); vux_storetextiact(1, \"plan.ddb\");
  vux_storetextiact(1, \"plan\"); vux_storemenuiact(1, 9, 1); vux_callmenu(203);"
printf '%s\n' 'void main()' '{' "$newplan" '}' >"$base/newplan.opk"
printf '%s\n' 'void main()' '{' "$newplan" '  vux_callmenu(500);' '}' >"$base/newline.opk"
if ! (cd "$base" && VUX_CFGBAKE="$base/pull.dat" "$bin/cfgbake" pull.def &&
  for p in movepart newplan newline; do "$bin/opk" $p.opk -cp $p -ulp "$base/prog.vdb" || exit 1; done) \
  >"$work/setup.log" 2>&1; then
  echo "$name: the menu-bar setup or the start programs could not be made:"
  cat "$work/setup.log"
  exit 1
fi

# The jobs, "SCREEN PROGRAM" (the longest first): each on a server of its own, in a folder of its
# own with its own copies of the files, VIS_RESIZE_JOBS (default 4) at a time. They mostly wait for
# the programs to draw, so that they overlap well even on two processors. The jobs' reports
# follow in this order.
menuprogs=${VIS_RESIZE_MENUPROGS:-lyt dgr cam artscope routix}
sizeprogs=${VIS_RESIZE_PROGS:-lyt dgr routix cam artscope partmap vuxshell}
: >"$work/jobs"
for screen in ${VIS_RESIZE_SCREENS:-1024x768 1280x1024 pulldown}; do
  case $screen in
  pulldown) echo "pulldown -" >>"$work/jobs" ;;
  1280x1024) for p in $sizeprogs; do echo "$screen $p" >>"$work/jobs"; done ;;
  *) for p in $menuprogs; do echo "$screen $p" >>"$work/jobs"; done ;;
  esac
done
njobs=$(wc -l <"$work/jobs")

# job N: runs the job on line N of the jobs; its report in job-N.log, its exit code in job-N.rc.
job() {
  set -- "$1" $(sed -n "${1}p" "$work/jobs")
  dir=$work/job-$1
  mkdir -p "$dir/fb"
  cp -R "$base/." "$dir/"
  size=$2
  [ "$2" = pulldown ] && size=1280x1024
  jrc=0
  VIS_RESIZE_PROGS=$3 VIS_RESIZE_MENUPROGS=$3 XVFB_FBDIR="$dir/fb" "$root/scripts/xvfb-run.sh" \
    "-screen 0 ${size}x24 -dpi 100 -nolisten tcp -fbdir $dir/fb" \
    sh "$here/vis_resize_steps.sh" "$2" "$bin" "$pic" "$dir" "$shots" >"$work/job-$1.log" 2>&1 ||
    jrc=1
  echo $jrc >"$work/job-$1.rc"
}

# lane: takes the next job nobody took (mkdir is the claim) until none is left.
lane() {
  n=1
  while [ $n -le $njobs ]; do
    if mkdir "$work/claim-$n" 2>/dev/null; then
      job $n
    fi
    n=$((n + 1))
  done
}

lanes=${VIS_RESIZE_JOBS:-4}
pids=
l=0
while [ $l -lt "$lanes" ]; do
  lane &
  pids="$pids $!"
  l=$((l + 1))
done
wait $pids || true

rc=0
n=1
while [ $n -le $njobs ]; do
  cat "$work/job-$n.log" 2>/dev/null || true
  [ "$(cat "$work/job-$n.rc" 2>/dev/null)" = 0 ] || rc=1
  n=$((n + 1))
done
if [ $rc -eq 0 ]; then
  echo "$name: every program kept its drawing and its menus through every size, and the last" \
    "entry of each of its side menus was picked by mouse and by key (pictures in $shots)"
  rm -rf "$work"
else
  echo "$name: FAILED (pictures in $shots, logs in $work)"
fi
exit $rc
