#!/bin/sh
# The window programs in a real window under Xvfb with a window manager (openbox), as a user
# sizes them:
#
# 1. On a 1280 x 1024 screen each of lyt, dgr, routix, cam, artscope, partmap and vuxshell
#    starts, then its main window is shrunk to 900 x 700, grown to 1180 x 900, maximized and
#    restored. After each step the client area is cut out of the screen (kept as
#    <build>/xvfb/resize-<program>-<step>.png) and must show the program's drawing (the
#    programs that draw one: enough pixels of its colours in the work area) and every text line
#    of its side menu as at the start: the same lines, each with the same count of text pixels
#    (vis_xvfbpic sidetext), so that a blank or half-drawn menu fails.
# 2. On a 1024 x 768 screen the window opens inside the screen, and the view menu of lyt, dgr,
#    routix, cam and artscope (middle button in the work area), whose entries do not all fit
#    beside the work area there, pages: its last entry is picked by mouse (the page row, then
#    the entry) and by key (Page Down, End, Shift+Return); each time the menu must close again
#    (the view and the menu's texts as before). Pictures resize-<program>-menu*.png.
# 3. In the menu-bar style (a setup with WINMENUMODE (PULLDOWN)) lyt and dgr run a command
#    whose prompt waits on the message line, which must show it (resize-<program>-pulldown.png).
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
build=$(cd "$build" && pwd)
pic=$build/tests/vis_xvfbpic
bin=$build/bin
xvfb_needbuilt "lyt, dgr, routix, cam, artscope, partmap, vuxshell, fremdin, cfgbake, opk and vis_xvfbpic" \
  "$bin/lyt" "$bin/dgr" "$bin/routix" "$bin/cam" "$bin/artscope" "$bin/partmap" \
  "$bin/vuxshell" "$bin/fremdin" "$bin/cfgbake" "$bin/opk" "$bin/lyt.dat" "$pic"
work=$(mktemp -d)
chmod 700 "$work"
shots=$build/xvfb
mkdir -p "$shots" "$work/fb"
export ASAN_OPTIONS=detect_leaks=0

xvfb_demoboard "$work"
# A square of four lines drawn with D-code 10 and one flash, for artscope.
printf '%s\n' 'G54D10*' 'X0Y0D02*' 'X2000Y0D01*' 'X2000Y2000D01*' 'X0Y2000D01*' 'X0Y0D01*' \
  'X1000Y1000D03*' 'M02*' >"$work/data.gbr"

# The menu-bar style's setup, and the start programs that run a command with a prompt.
sed 's/WINMENUMODE (SIDEMENU);/WINMENUMODE (PULLDOWN);/' "$root/demo/setup/cfgbake.def" \
  >"$work/pull.def"
printf '%s\n' 'void main()' '{' '  vux_callmenu(301);' '}' >"$work/movepart.opk"
printf '%s\n' 'void main()' '{' '  vux_callmenu(400);' '}' >"$work/newcon.opk"
if ! (cd "$work" && VUX_CFGBAKE="$work/pull.dat" "$bin/cfgbake" pull.def &&
  "$bin/opk" movepart.opk -cp movepart -ulp "$work/prog.vdb" &&
  "$bin/opk" newcon.opk -cp newcon -ulp "$work/prog.vdb") >"$work/setup.log" 2>&1; then
  echo "$name: the menu-bar setup or the start programs could not be made:"
  cat "$work/setup.log"
  exit 1
fi

rc=0
for screen in ${VIS_RESIZE_SCREENS:-1280x1024 1024x768 pulldown}; do
  size=$screen
  [ "$screen" = pulldown ] && size=1280x1024
  XVFB_FBDIR="$work/fb" "$root/scripts/xvfb-run.sh" \
    "-screen 0 ${size}x24 -dpi 100 -nolisten tcp -fbdir $work/fb" \
    sh "$here/vis_resize_steps.sh" "$screen" "$bin" "$pic" "$work" "$shots" || rc=1
done
if [ $rc -eq 0 ]; then
  echo "$name: every program kept its drawing and its menus through every size, and its" \
    "view menu's last entry was reached by mouse and by key (pictures in $shots)"
  rm -rf "$work"
else
  echo "$name: FAILED (pictures in $shots, logs in $work)"
fi
exit $rc
