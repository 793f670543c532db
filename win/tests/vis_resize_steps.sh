#!/bin/sh
# The steps of win/tests/vis_resize_xvfb_check.sh on one screen, run inside xvfb-run (Xvfb with
# -fbdir XVFB_FBDIR): openbox as the window manager, then the programs one after the other.
#   vis_resize_steps.sh SCREEN BIN PIC WORK SHOTS
# SCREEN 1280x1024: the size steps of every program; 1024x768: the opening inside the screen and
# the paged view menus. Exit 0 when every step showed what it must, else 1.
set -u
screen=$1 bin=$2 pic=$3 work=$4 shots=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/xvfb-steps.sh"
xvfb_serverup vis_resize_xvfb_check || exit 1
# The window manager with its own data folders (its themes), started before the programs' own.
openbox >"$work/openbox.log" 2>&1 &
wm=$!
sleep 1
cd "$work"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" VUXTMP="$work"
export VUX_WINLIB="$work/vuxwin.dat" XDG_DATA_HOME="$work/user" XDG_DATA_DIRS="$work/common"
unset WAYLAND_DISPLAY VUX_LYTLIB VUX_FONTLIB VUX_CFGBAKE VUX_PROGDIR
sw=${screen%x*} sh=${screen#*x}
[ "$screen" = pulldown ] && sw=1280 sh=1024
rc=0

say() { echo "$screen $prog: $*"; }

# client: x y w h of the main window's client area (the largest visible window of the class).
client() {
  best=0 geo=
  for id in $(xdotool search --onlyvisible --class "^$prog\$" 2>/dev/null); do
    g=$(xwininfo -id "$id" 2>/dev/null |
      awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
           /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
    set -- $g
    [ $# -eq 4 ] || continue
    if [ $(($3 * $4)) -gt $best ]; then
      best=$(($3 * $4)) geo="$g" win=$id
    fi
  done
  [ -n "$geo" ]
}

# shot NAME: the client area after the window settled, kept as resize-PROG-NAME.png; sets sig
# (the side menu's text pixel counts, line by line) and the geometry x y w h.
shot() {
  sleep 1.5
  client || { say "no window at $1"; return 1; }
  set -- "$1" $geo
  x=$2 y=$3 w=$4 h=$5
  xvfb_dump "$work/screen.xwd" || return 1
  "$pic" crop "$work/screen.xwd" "$x" "$y" "$w" "$h" "$shots/resize-$prog-$1.png" >/dev/null 2>&1
  side=$("$pic" sidetext "$work/screen.xwd" "$x" "$y" "$w" "$h") || {
    say "$1 ($w x $h): no side menu text: $side"
    return 1
  }
  sig=$(echo "$side" | sed 's/^[^:]*://; s/ [0-9]*-[0-9]*:/ /g')
}

# drawing STEP: the work area (left of the side list) shows the program's drawing.
drawing() {
  set -- $side
  left=$1
  case $prog in
  lyt | routix | cam) found=$("$pic" colours "$work/screen.xwd" "$x" "$y" "$left" "$h" 50 FFFF00) ;;
  *) found=$("$pic" shows "$work/screen.xwd" "$x" "$y" "$left" "$h" 200) ;;
  esac || {
    say "$1: the work area does not show the drawing: $found"
    return 1
  }
}

start() {
  "$@" >"$work/$prog.log" 2>&1 &
  pid=$!
  xvfb_wait $pid "$prog" "its window" "$work/$prog.log" client || return 1
  sleep 2
  xdotool windowactivate --sync "$win" 2>/dev/null || true
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# The pointer over the work area's top left, where the side list's pointer mark then stays on
# the first row of the main menu.
park() { xdotool mousemove $((x + 30)) $((y + 30)); }

sizes() {
  rm -f "$work/vuxwin.dat"
  start "$@" || return 1
  shot start || { stop; return 1; }
  park
  shot start || { stop; return 1; }
  want=$sig ok=0
  [ "$prog" = partmap ] || [ "$prog" = vuxshell ] || drawing start || ok=1
  for step in shrink grow maximize restore; do
    case $step in
    shrink) xdotool windowsize "$win" 900 700 ;;
    grow) xdotool windowsize "$win" 1180 900 ;;
    maximize) wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz ;;
    restore) wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz ;;
    esac
    shot $step || { ok=1; continue; }
    park
    shot $step || { ok=1; continue; }
    if [ "$sig" != "$want" ]; then
      say "$step ($w x $h): side menu lines$sig, at the start$want"
      ok=1
    fi
    [ "$prog" = partmap ] || [ "$prog" = vuxshell ] || drawing $step || ok=1
    [ $ok -eq 0 ] && say "$step ($w x $h): drawing and all $(echo $sig | wc -w) menu lines shown"
  done
  stop
  return $ok
}

# line K: the K-th text line of the side list (K from 1; -1 the last, -2 the one before), as the
# screen point px, py of its middle, its rows top and bottom and the rows between it and the line
# above it (gap; 0 for the first).
line() {
  k=$1
  set -- $side
  l=$1 r=$2
  shift 3
  n=$#
  [ "$k" -lt 0 ] && k=$((n + 1 + k))
  eval "t=\${$k}"
  top=${t%%-*} bottom=${t#*-} bottom=${bottom%%:*}
  px=$((x + (l + r) / 2)) py=$((y + (top + bottom) / 2))
  gap=0
  if [ "$k" -gt 1 ]; then
    eval "u=\${$((k - 1))}"
    ub=${u#*-}
    gap=$((top - ${ub%%:*} - 1))
  fi
}

# The row height of the side list: the smallest distance between the tops of two text lines.
rowheight() {
  rowh=$(echo "$side" | tr ' ' '\n' | sed -n 's/^\([0-9]*\)-.*/\1/p' |
    awk 'NR > 1 && (m == 0 || $1 - p < m) {m = $1 - p} {p = $1} END {print m}')
}

# The view menu shows its last page: its last line is the page row at the bottom of the side list
# (the list pages) and the entries above it end with empty rows before it.
paged() { line -1; [ $((h - bottom)) -le $((2 * rowh)) ]; }
lastpage() { line -1; [ "$gap" -gt $((rowh / 2)) ]; }

# The view menu: its last entry picked by mouse and by key.
viewmenu() {
  rm -f "$work/vuxwin.dat"
  start "$@" || return 1
  park
  shot open || { stop; return 1; }
  ok=0
  if [ $((x + w)) -gt "$sw" ] || [ $((y + h)) -gt "$sh" ] || [ "$x" -lt 0 ] || [ "$y" -lt 0 ]; then
    say "the window ($w x $h at $x, $y) does not lie inside the $screen screen"
    ok=1
  fi
  rowheight
  before=$sig
  for how in mouse key; do
    xdotool mousemove $((x + w / 4)) $((y + h / 2)) click 2
    park
    shot menu-$how || { ok=1; continue; }
    first=$sig turned=0
    if paged; then
      while ! lastpage && [ $turned -lt 6 ]; do
        if [ $how = mouse ]; then
          line -1
          xdotool mousemove "$px" "$py" click 1
          park
        else
          xdotool key Next
        fi
        turned=$((turned + 1))
        shot menu-$how-page$turned || break
        [ "$sig" = "$first" ] && { say "the view menu's pages run round without a last one"; break; }
      done
      lastpage || { ok=1; xdotool key Escape; continue; }
      line -2
    else
      line -1
    fi
    if [ $how = mouse ]; then
      xdotool mousemove "$px" "$py"
      shot menu-$how-last
      xdotool click 1
    else
      xdotool key End
      shot menu-$how-last
      xdotool key shift+Return
    fi
    cp "$work/screen.xwd" "$work/last.xwd"
    lastsig=$sig
    set -- $side
    left=$1
    park
    shot menu-$how-picked || { ok=1; continue; }
    # The last entry leaves the view as it was ("Abbruch", "Keine Aenderung"): the menu's texts,
    # the message line and the work area unchanged (but for the pointer), the program back at its
    # command, where the middle button opens the view menu again.
    strip=$((h - 24))
    changed=
    [ "$sig" = "$lastsig" ] || changed="the side menu (lines$sig, before$lastsig)"
    "$pic" same "$work/screen.xwd" "$x" $((y + strip)) "$left" 24 "$work/last.xwd" >/dev/null ||
      changed="$changed the message line"
    "$pic" same "$work/screen.xwd" $((x + w / 2)) "$y" $((left - w / 2)) "$strip" \
      "$work/last.xwd" >/dev/null || changed="$changed the work area"
    if [ -n "$changed" ]; then
      say "the last entry picked by $how changed $changed"
      ok=1
    else
      say "the view menu's last entry picked by $how on page $((turned + 1))"
    fi
  done
  stop
  return $ok
}

# The menu-bar style: a command's prompt on the message line. The program's start program runs
# the command (lyt: "Bauteil bewegen", dgr: "Neue Verbindung"), which waits for a pick with its
# prompt shown; the message line (the strip above the client's bottom edge) must show text in
# the style's message colour (black on the panel's white).
prompt() {
  rm -f "$work/vuxwin.dat"
  VUX_CFGBAKE="$work/pull.dat" VUX_OPKLIB="$work/prog.vdb"
  export VUX_CFGBAKE VUX_OPKLIB
  start "$@" || return 1
  sleep 2
  client
  set -- $geo
  x=$1 y=$2 w=$3 h=$4
  xvfb_dump "$work/screen.xwd" || return 1
  "$pic" crop "$work/screen.xwd" "$x" "$y" "$w" "$h" "$shots/resize-$prog-pulldown.png" >/dev/null
  if found=$("$pic" colours "$work/screen.xwd" "$x" $((y + h - 22)) $((w / 2)) 20 40 000000); then
    say "the menu-bar style shows the prompt on the message line ($found)"
  else
    say "the menu-bar style's message line shows no prompt: $found"
    stop
    return 1
  fi
  stop
  unset VUX_CFGBAKE VUX_OPKLIB
}

if [ "$screen" = pulldown ]; then
  for prog in lyt dgr; do
    case $prog in
    lyt) prompt "$bin/lyt" "*runlyt*" "$bin/" board.ddb board OPK:movepart ;;
    dgr) prompt "$bin/dgr" "*rundgr*" "$bin/" plan.ddb newcon OPK ;;
    esac || rc=1
  done
else
  # Each program as a user starts it: with the demo board, artscope with a Gerber file.
  run=sizes progs=${VIS_RESIZE_PROGS:-lyt dgr routix cam artscope partmap vuxshell}
  [ "$screen" = 1280x1024 ] || run=viewmenu progs=${VIS_RESIZE_MENUPROGS:-lyt dgr routix cam artscope}
  for prog in $progs; do
    case $prog in
    lyt) $run "$bin/lyt" "*runlyt*" "$bin/" board.ddb board ;;
    dgr) $run "$bin/dgr" "*rundgr*" "$bin/" ;;
    routix) $run "$bin/routix" "*runcr*" "$bin/" board.ddb board ;;
    cam) $run "$bin/cam" "*runcam*" "$bin/" board.ddb board ;;
    artscope) $run "$bin/artscope" "*rungb*" "$bin/" data.gbr GERBER ;;
    partmap) $run "$bin/partmap" "*runpack*" "$bin/" board.ddb board ;;
    vuxshell) $run "$bin/vuxshell" "*runsh*" "$bin/" ;;
    esac || rc=1
  done
fi
kill $wm 2>/dev/null || true
exit $rc
