#!/bin/sh
# The questions of the window programs answered by their letter keys in real windows under Xvfb
# (xcb platform, 1024 x 768): each program runs a start program (compiled by opk) on a design
# (the demo board converted by fremdin for lyt and routix, the demo plan of schv_demoplan for
# dgr) that changes the element's comment through the editor and closes it (9005), so that the
# editor asks whether to save it; xdotool presses the answer's letter in the question box
# (scripts/xvfb-question.sh) and the program writes what happened: lyt and dgr are answered
# with j, n and a ("Ja" saves and closes, "Nein" closes, "Abbrechen" keeps the element), routix
# with n. The pictures of each box and of the screen after its answer stay in <build>/xvfb
# (letters-PROGRAM-KEY-question.png, letters-PROGRAM-KEY-KEY.png).
# Needs xvfb-run, xauth, xwd and xdotool; without xvfb-run it is skipped.
#
# Usage: win/tests/vis_letters_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when every letter gave its answer; otherwise 1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
name=vis_letters_xvfb_check
. "$root/scripts/xvfb-needs.sh"
pic=$build/tests/vis_xvfbpic
xvfb_needbuilt "lyt, dgr, routix, opk, fremdin, schv_demoplan and vis_xvfbpic" "$build/bin/lyt" \
  "$build/bin/dgr" "$build/bin/routix" "$build/bin/opk" "$build/bin/fremdin" \
  "$build/bin/schv_demoplan" "$pic"
xvfb_needtools xdotool
xvfb_workdir
shots=$build/xvfb
mkdir -p "$shots"
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 VUXTMP="$work"
export XDG_DATA_HOME="$work/user" XDG_DATA_DIRS="$work/common"
unset WAYLAND_DISPLAY VUX_CFGBAKE
[ -f "$build/bin/lyt.fnt" ] && export VUX_FONTLIB="$build/bin/lyt.fnt"

xvfb_demoboard "$work"
"$build/bin/schv_demoplan" "$work/plan.ddb" >"$work/demoplan.log" 2>&1
cat >"$work/qclose.opk" <<'PROG'
// The element changed through the editor (its comment where the editor takes one, else its
// modified flag), then closed: the editor asks whether to save it. What the answer did into
// answer.out: the close's result, the class loaded afterwards and the comment in the file.
void main()
{
  string file = vux_planfname(), name = vux_planename(), c = "";
  int cls = vux_planddbclass();
  int r, fd;
  if (vux_setstrpar(0, "Frage") != 0) vux_setintpar(21, 1);
  r = vux_callmenu(9005);
  ddbgetelemcomment(file, cls, name, c);
  fd = fopen("answer.out", 1);
  fprintf(fd, "close %d class %d comment '%s'\n", r, vux_planddbclass(), c);
  fclose(fd);
}
PROG
if ! (cd "$work" && "$build/bin/opk" qclose.opk -cp qclose -ulp "$work/prog.vdb") \
  >"$work/opk.log" 2>&1; then
  echo "$name: opk could not compile qclose:"
  cat "$work/opk.log"
  exit 1
fi

rc=0
# ask PROGRAM TOKEN FILE ELEMENT KEY WANT: one run, its answer compared with WANT.
ask() {
  prog=$1 token=$2 file=$3 elem=$4 key=$5 want=$6
  d=$work/$prog-$key
  mkdir -p "$d/fb"
  cp "$work/$file" "$d/$file"
  cp "$work/$file" "$d/before.ddb"
  if (cd "$d" && XDG_RUNTIME_DIR="$d" XVFB_FBDIR="$d/fb" VUX_WINLIB="$d/vuxwin.dat" \
    VUX_OPKLIB="$work/prog.vdb" VUX_OPKNEW="$d/opknew.vdb" "$root/scripts/xvfb-run.sh" \
    "-screen 0 1024x768x24 -dpi 96 -nolisten tcp -fbdir $d/fb" \
    "$root/scripts/xvfb-question.sh" "$prog" "$prog" "$pic" "$shots" "letters-$prog-$key" "$d" \
    answer.out "$key" "$build/bin/$prog" "$token" "$build/bin/" "$file" "$elem" OPK:qclose) \
    >"$d/check.log" 2>&1; then
    got="$(cat "$d/answer.out"), file $(cmp -s "$d/$file" "$d/before.ddb" && echo kept || echo written)"
    if [ "$got" = "$want" ]; then
      echo "$name: $prog, key $key: $got"
      return 0
    fi
    echo "$name: $prog, key $key: '$got' where '$want' was due"
  else
    echo "$name: $prog, key $key: FAILED:"
    cat "$d/check.log"
  fi
  rc=1
}
# lyt stores the connectivity it generates at the load: its file is written whatever the answer.
ask lyt "*runlyt*" board.ddb board j "close 0 class -1 comment 'Frage', file written"
ask lyt "*runlyt*" board.ddb board n "close 0 class -1 comment '', file written"
ask lyt "*runlyt*" board.ddb board a "close 0 class 100 comment '', file written"
ask dgr "*rundgr*" plan.ddb top j "close 0 class -1 comment 'Top sheet', file written"
ask dgr "*rundgr*" plan.ddb top n "close 0 class -1 comment 'Top sheet', file kept"
ask dgr "*rundgr*" plan.ddb top a "close 0 class 800 comment 'Top sheet', file kept"
ask routix "*runcr*" board.ddb board n "close 0 class -1 comment '', file written"
if [ $rc -eq 0 ]; then
  echo "$name: every question took its letter (pictures in $shots)"
  rm -rf "$work"
else
  echo "$name: FAILED (pictures in $shots, logs in $work)"
fi
exit $rc
