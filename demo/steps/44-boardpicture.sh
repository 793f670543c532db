#!/usr/bin/env bash
# Demo step: the board as the layout editor draws it, layout "routed" of route/board.ddb (the
# route step). Under Xvfb (xvfb-run, xwd, xwininfo and the window checks' picture tool
# vis_xvfbpic) lyt runs in a real window of an 800 x 800 screen, as a user starts it; once its
# client area shows the pads (colour FFFF00 of the table "standard") it is cut out of the screen
# dump into board-layout.png. Without Xvfb the offscreen test driver lyt_harness writes its
# smaller frame. The picture must not be blank. With a desktop (DISPLAY or WAYLAND_DISPLAY set,
# VUX_DEMO_HEADLESS unset) lyt then shows the routed board in a window until it is ended.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need lyt
[ -f route/board.ddb ] || missing "no route/board.ddb from the route step, no picture"
pic="$BIN/../tests/vis_xvfbpic"
rm -f board-layout.png
how=""
if command -v xvfb-run >/dev/null && command -v xwd >/dev/null && command -v xwininfo >/dev/null &&
  [ -x "$pic" ]; then
  workdir xvfb route/board.ddb
  chmod 700 xvfb
  (
    cd xvfb
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$PWD" VUXTMP="$PWD" VUX_WINLIB="$PWD/vuxwin.dat"
    export XDG_DATA_HOME="$PWD/user" XDG_DATA_DIRS="$PWD/common"
    unset WAYLAND_DISPLAY VUX_LYTLIB VUX_FONTLIB VUX_CFGBAKE VUX_PROGDIR
    "$DEMO/../scripts/xvfb-run.sh" "-screen 0 800x800x24 -dpi 100 -nolisten tcp" bash -c '
      bin=$1 pic=$2
      "$bin/lyt" "*runlyt*" "$bin/" board.ddb routed >lyt.log 2>&1 &
      pid=$!
      rc=1
      for n in $(seq 60); do
        sleep 0.5
        kill -0 $pid 2>/dev/null || { echo "lyt ended before it showed the board"; cat lyt.log; break; }
        # The main window: the largest window of the class "lyt".
        geo=$(xwininfo -root -tree | awk "/\\(\"lyt\" \"lyt\"\\)/ {print \$(NF-1)}" |
          awk -Fx "{split(\$2, a, \"+\"); print \$1 * a[1], \$1, a[1], a[2], a[3]}" | sort -n | tail -n 1)
        [ -n "$geo" ] || continue
        set -- $geo
        xwd -root -silent -out screen.xwd
        if "$pic" colours screen.xwd $4 $5 $2 $3 50 FFFF00; then
          "$pic" crop screen.xwd $4 $5 $2 $3 ../board-layout.png && rc=0
          break
        fi
      done
      kill $pid 2>/dev/null || true
      wait $pid 2>/dev/null || true
      exit $rc
    ' picture "$BIN" "$pic"
  ) || fail "lyt did not show the routed board under Xvfb (xvfb/lyt.log)"
  how="lyt's window under Xvfb"
elif [ -x "$BIN/lyt_harness" ]; then
  QT_QPA_PLATFORM=offscreen "$BIN/lyt_harness" frame board-layout.png "$BIN/" route/board.ddb \
    routed || fail "lyt_harness could not draw the routed board"
  how="lyt's offscreen frame (lyt_harness)"
else
  missing "neither Xvfb nor lyt_harness: the board is not drawn"
fi
check_png board-layout.png
rm -rf xvfb
if desktop; then
  tell "lyt: opening layout 'routed' of route/board.ddb (end lyt to go on)"
  "$BIN/lyt" "*runlyt*" "$BIN/" route/board.ddb routed
fi
said "layout 'routed' drawn by the layout editor into board-layout.png ($how)"
