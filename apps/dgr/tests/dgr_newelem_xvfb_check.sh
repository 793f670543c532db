#!/bin/sh
# Check of "Neues Element" (203) in real windows: the dialog tests of the new element command
# (dgr_newelem_test: a symbol, a label and a marker made through their size dialogs; the size
# dialogs of dgr_prompt_test; the bus tap command's name dialog of dgr_bustapcmd_test) run on the
# X server of Xvfb (xcb platform) instead of the offscreen
# platform, their scripts filling, clicking and confirming each dialog window as a user does, and
# must pass there as they pass headless. Then dgr itself, started by a program that chooses the
# class, file and name of a new element, shows the size dialog of a symbol ("Symbolgroesse"), a
# label ("Labelgroesse") and a marker ("Elementgroesse"), each of which must show its content;
# and dgr's main window with a new symbol that a program made by 203 and drew into with the store
# functions. The pictures stay in <build>/xvfb/dgr_newelem_*.png.
# Needs xvfb-run and xauth (xvfb, xauth), xwd (x11-apps) and xwininfo (x11-utils); without
# xvfb-run it is skipped.
#
# Usage: apps/dgr/tests/dgr_newelem_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when every test passed and every window showed its content; otherwise 1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
name=dgr_newelem_xvfb_check
. "$root/scripts/xvfb-needs.sh"
xvfb_needbuilt "dgr_newelem_test, dgr_prompt_test, dgr_bustapcmd_test, dgr, opk and vis_xvfbpic" \
  "$build/tests/dgr_newelem_test" "$build/tests/dgr_prompt_test" \
  "$build/tests/dgr_bustapcmd_test" "$build/bin/dgr" \
  "$build/bin/opk" "$build/tests/vis_xvfbpic"
xvfb_needtools xwininfo
xvfb_workdir
shots=$build/xvfb
mkdir -p "$shots"
unset WAYLAND_DISPLAY
export ASAN_OPTIONS=detect_leaks=0 VUX_SOURCE_DIR="$root" VUX_BIN_DIR="$build/bin"
[ -f "$build/bin/lyt.fnt" ] && export VUX_FONTLIB="$build/bin/lyt.fnt"
rc=0

# The dialog tests in real windows.
for t in "dgr_newelem_test" "dgr_prompt_test --gtest_filter=Prompt.*Size*" \
  "dgr_bustapcmd_test --gtest_filter=TapNames.*"; do
  set -- $t
  if QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" "$root/scripts/xvfb-run.sh" \
    "-screen 0 1024x800x24 -dpi 100 -nolisten tcp" "$build/tests/$@" >"$work/$1.log" 2>&1; then
    echo "$name: $t passed in real windows"
  else
    echo "$name: $t failed in real windows:"
    tail -40 "$work/$1.log"
    rc=1
  fi
done

# dgr itself. Each start program queues the element class entry, the file and the name, so that
# 203 asks the size in its dialog; "led" makes a pin marker and the symbol by queued answers (the
# size prompts) and draws them.
real=$work/real
mkdir -p "$real/fb"
for p in sym:1 lab:2 mark:3; do
  printf '%s\n' 'void main()' '{' "  vux_storemenuiact(1, ${p#*:}, 1);" \
    '  vux_storetextiact(1, "new.ddb");' "  vux_storetextiact(1, \"n${p%%:*}\");" \
    '  vux_callmenu(203);' '}' >"$real/${p%%:*}.opk"
done
cat >"$real/led.opk" <<'PROG'
void pt(double x, double y)
{
  vux_storepoint(x / 1000.0, y / 1000.0, 0);
}

void main()
{
  string name;
  // The pin marker: 2 x 2 mm from the length prompts, a contact area about its origin.
  vux_storemenuiact(1, 3, 1);
  vux_storetextiact(1, "new.ddb");
  vux_storetextiact(1, "pin");
  vux_storetextiact(1, "2");
  vux_storetextiact(1, "2");
  vux_callmenu(203);
  vux_clearpoints();
  pt(-1, -1);
  pt(1, -1);
  pt(1, 1);
  pt(-1, 1);
  dgr_storepoly(4);
  vux_clearpoints();
  vux_callmenu(201);
  // The symbol of the preset "Diskret" (15 x 10 mm): pins, leads, body, bar and name text.
  vux_storemenuiact(1, 1, 1);
  vux_storetextiact(1, "new.ddb");
  vux_storetextiact(1, "led");
  vux_storetextiact(1, "d");
  vux_callmenu(203);
  name = "a";
  dgr_storepart(name, "pin", 0.0, 0.005, 0, 0);
  name = "c";
  dgr_storepart(name, "pin", 0.015, 0.005, 0, 0);
  vux_clearpoints();
  pt(0, 5);
  pt(5, 5);
  dgr_storepoly(0);
  vux_clearpoints();
  pt(10, 5);
  pt(15, 5);
  dgr_storepoly(0);
  vux_clearpoints();
  pt(5, 2);
  pt(5, 8);
  pt(10, 5);
  pt(5, 2);
  dgr_storepoly(1);
  vux_clearpoints();
  pt(10, 2);
  pt(10, 8);
  dgr_storepoly(0);
  vux_clearpoints();
  dgr_storetext("LED", 0.001, 0.0085, 0, 0.0012, 0, 0);
  vux_callmenu(201);
  vux_callmenu(101);
}
PROG
for p in sym lab mark led; do
  if ! (cd "$real" && "$build/bin/opk" "$p.opk" -cp "$p" -ulp "$real/prog.vdb") \
    >>"$real/opk.log" 2>&1; then
    echo "$name: opk could not compile $p:"
    cat "$real/opk.log"
    exit 1
  fi
done
if QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$real" XVFB_FBDIR="$real/fb" \
  VUX_WINLIB="$real/vuxwin.dat" VUX_OPKLIB="$real/prog.vdb" "$root/scripts/xvfb-run.sh" \
  "-screen 0 1024x768x24 -nolisten tcp -fbdir $real/fb" sh -c '
  root=$1 pic=$2 work=$3 shots=$4 bin=$5
  shift 5
  cd "$work"
  rc=0
  while [ $# -ge 2 ]; do
    rm -f "$work/vuxwin.dat"
    "$root/scripts/xvfb-dialog.sh" dgr "$2" "$pic" "$shots/dgr_newelem_$1.png" "$work" \
      "$bin/dgr" "*rundgr*" "$bin/" new.ddb "$1" OPK || rc=1
    shift 2
  done
  # The program "led" makes its marker and symbol and saves them; dgr stays with the symbol
  # loaded, zoomed to all. Its main window is the one of the class "dgr".
  . "$root/scripts/xvfb-steps.sh"
  VUX_MSGECHO=1 "$bin/dgr" "*rundgr*" "$bin/" new.ddb led OPK >"$work/led.log" 2>&1 &
  pid=$!
  mainwin() {
    geo=$(xwininfo -root -tree | sed -n "s/^ *0x[0-9a-f]* \"dgr\": (\"dgr\" \"dgr\") *\([0-9]*\)x\([0-9]*\)[-+][-0-9]*[-+][-0-9]* *+\([-0-9]*\)+\([-0-9]*\).*/\3 \4 \1 \2/p")
    [ -n "$geo" ] && grep -q "gespeichert" "$work/led.log"
  }
  if xvfb_wait $pid dgr "the saved symbol" "$work/led.log" mainwin; then
    sleep 1
    set -- $geo
    xvfb_looks "$pic" "$work/screen.xwd" "$shots/dgr_newelem_led.png" "dgr: the new symbol" \
      "$1" "$2" "$3" "$4" || rc=1
    kill $pid
    wait $pid 2>/dev/null || true
  else
    rc=1
  fi
  exit $rc
' check "$root" "$build/tests/vis_xvfbpic" "$real" "$shots" "$build/bin" \
  sym Symbolgroesse lab Labelgroesse mark Elementgroesse; then
  echo "$name: dgr itself shows the size dialogs with their content and the new symbol in its" \
    "main window (pictures in $shots)"
else
  echo "$name: FAILED size dialogs or the new symbol of dgr itself (pictures in $shots, logs in" \
    "$real)"
  rc=1
fi
[ $rc -eq 0 ] && rm -rf "$work"
exit $rc
