#!/bin/sh
# The steps of win/tests/vis_resize_xvfb_check.sh on one screen, run inside xvfb-run (Xvfb with
# -fbdir XVFB_FBDIR): openbox as the window manager, then the programs one after the other.
#   vis_resize_steps.sh SCREEN BIN PIC WORK SHOTS
# SCREEN 1280x1024: the size steps of every program; 1024x768: the opening inside the screen and
# the last entry of every side menu picked; pulldown: the menu-bar style's prompts. Exit 0 when
# every step showed what it must, else 1.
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

# shot NAME: the client area once the window settled, kept as resize-PROG-NAME.png; sets sig
# (the side menu's text pixel counts, line by line) and the geometry x y w h. After at least
# $settle seconds (default 0.5) the screen is dumped every 0.3 s until two successive dumps show
# the same client area at the same place, with side menu text: a program slowed down by load
# draws late, not wrongly. After 10 s without that it fails, naming the kept picture; the whole
# screen is kept beside it (resize-PROG-NAME-screen.png), a black client told from a lost window.
shot() {
  sleep "${settle:-0.5}"
  shotstart=$(date +%s) before= side=
  while :; do
    if client; then
      xvfb_dump "$work/screen.xwd" || return 1
      if [ "$before" = "$geo" ] && side=$("$pic" sidetext "$work/screen.xwd" $geo) &&
        "$pic" same "$work/screen.xwd" $geo "$work/before.xwd" >/dev/null 2>&1; then
        break
      fi
      cp "$work/screen.xwd" "$work/before.xwd"
      before=$geo
    fi
    if [ $(($(date +%s) - shotstart)) -ge 10 ]; then
      [ -n "$before" ] || { say "no window at $1"; return 1; }
      set -- "$1" $before
      "$pic" crop "$work/screen.xwd" "$2" "$3" "$4" "$5" "$shots/resize-$prog-$1.png" >/dev/null 2>&1
      "$pic" crop "$work/screen.xwd" 0 0 "$sw" "$sh" "$shots/resize-$prog-$1-screen.png" \
        >/dev/null 2>&1
      side=$("$pic" sidetext "$work/screen.xwd" $before) &&
        side="the picture did not settle within 10 s" || side="no side menu text: $side"
      say "$1 ($4 x $5): $side (picture resize-$prog-$1.png, screen resize-$prog-$1-screen.png)"
      return 1
    fi
    sleep 0.3
  done
  shotn=$(($(date +%s) - shotstart))
  [ $shotn -lt 3 ] || say "$1: the picture settled only after $shotn s"
  set -- "$1" $geo
  x=$2 y=$3 w=$4 h=$5
  "$pic" crop "$work/screen.xwd" "$x" "$y" "$w" "$h" "$shots/resize-$prog-$1.png" >/dev/null 2>&1
  sig=$(echo "$side" | sed 's/^[^:]*://; s/ [0-9]*-[0-9]*:/ /g')
}

# drawing STEP: the work area (left of the side list) shows the program's drawing.
# partmap's work area is its text window: its report (black on white, the rows at the top) must
# show with the same text pixels as at the start (right of the parked pointer).
drawing() {
  step=$1
  set -- $side
  left=$1
  case $prog in
  lyt | routix | cam) found=$("$pic" colours "$work/screen.xwd" "$x" "$y" "$left" "$h" 50 FFFF00) ;;
  partmap)
    found=$("$pic" colours "$work/screen.xwd" $((x + 60)) $((y + 4)) 400 240 200 000000 FFFFFF)
    text=${found%%,*}
    [ "$step" = start ] && starttext=$text
    [ "$found" != "${found#*000000}" ] && [ "$text" = "$starttext" ] || {
      say "$step: the text window does not show the report as at the start ($text, then $starttext)"
      return 1
    }
    ;;
  *) found=$("$pic" shows "$work/screen.xwd" "$x" "$y" "$left" "$h" 200) ;;
  esac || {
    say "$step: the work area does not show the drawing: $found"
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

# launch: the program $prog as a user starts it: with the demo board, artscope with a Gerber
# file, dgr with its start screen (the size steps) or with a new plan (the menus: the start
# program newplan).
launch() {
  case $prog in
  lyt) start "$bin/lyt" "*runlyt*" "$bin/" board.ddb board ;;
  dgr)
    if [ "$run" = menus ]; then
      rm -f "$work/plan.ddb"
      export VUX_OPKLIB="$work/prog.vdb"
      start "$bin/dgr" "*rundgr*" "$bin/" plan.ddb newplan OPK
      unset VUX_OPKLIB
    else
      start "$bin/dgr" "*rundgr*" "$bin/"
    fi
    ;;
  routix) start "$bin/routix" "*runcr*" "$bin/" board.ddb board ;;
  cam) start "$bin/cam" "*runcam*" "$bin/" board.ddb board ;;
  artscope) start "$bin/artscope" "*rungb*" "$bin/" data.gbr GERBER ;;
  partmap) start "$bin/partmap" "*runpack*" "$bin/" board.ddb board ;;
  vuxshell) start "$bin/vuxshell" "*runsh*" "$bin/" ;;
  esac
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
  launch || return 1
  shot start || { stop; return 1; }
  if [ "$prog" = partmap ]; then
    # "Start" writes the packager's report into the text window.
    xdotool key Home
    sleep 0.3
    xdotool key shift+Return
    sleep 2
  fi
  park
  shot start || { stop; return 1; }
  want=$sig ok=0
  [ "$prog" = vuxshell ] || drawing start || ok=1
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
    # Restore brings back the size the window had before it was maximized.
    [ $step = grow ] && normal="$w x $h"
    if [ $step = restore ] && [ "$w x $h" != "$normal" ]; then
      say "restore: the window has $w x $h, before the maximize $normal"
      ok=1
    fi
    [ "$prog" = vuxshell ] || drawing $step || ok=1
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

# lastpick HOW NAME: the list menu shown below the main menu (a selection menu or the view
# menu) turned to its last page (mouse: a click on its page row; key: Page Down), then its last
# entry picked (mouse: a click on it; key: End, Shift+Return). The pictures are kept as
# resize-PROG-NAME*.png; turned is the count of pages turned, last.xwd and lastsig the screen and
# the side list before the pick. Returns 1 when no last page came.
lastpick() {
  how=$1 name=$2
  shot $name || return 1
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
      shot $name-page$turned || break
      [ "$sig" = "$first" ] && { say "the pages of $name run round without a last one"; break; }
    done
    lastpage || { say "$name shows no last page"; xdotool key Escape; return 1; }
    line -2
  else
    line -1
  fi
  if [ $how = mouse ]; then
    xdotool mousemove "$px" "$py"
    shot $name-last
    xdotool click 1
  else
    xdotool key End
    shot $name-last
    xdotool key shift+Return
  fi
  cp "$work/screen.xwd" "$work/last.xwd"
  lastsig=$sig
}

# echoed TEXT: within 5 s the program names the pick TEXT (its line "Befehl: TEXT", VUX_MSGECHO)
# after the first $seen lines of its output.
echoed() {
  n=0
  until tail -n +$((seen + 1)) "$work/$prog.log" | grep -qxF "Befehl: $1"; do
    n=$((n + 1))
    [ $n -gt 50 ] && return 1
    sleep 0.1
  done
}

# The last entry of each selection menu of the main menu: the program, the main menu's row
# (from 1) and the pick as the program names it (dgr on a new plan, the others on the demo board).
cat >"$work/lastentries" <<'TABLE'
lyt 2 Bilddarstellung -> Mincon-Clipping
lyt 3 Dateiverwaltung -> Elementkommentar
lyt 4 Bauteile -> Bewegen Pin
lyt 5 Leiterbahnen -> Segmentbuendel bewegen
lyt 6 Flaechen -> Segment einfuegen
lyt 7 Texte, Bohrungen -> Bohrung aendern
lyt 8 Gruppen -> Elementfang
lyt 9 Parameter -> Flaechenspiegelung
lyt 10 Diverse -> Doppelte Bahnsegmente Scan
dgr 2 Bilddarstellung -> Colorieren/Schraffieren Netz
dgr 3 Dateiverwaltung -> Elementkommentar
dgr 4 Symbole -> Bewegen Symbolpin
dgr 5 Verbindungen -> Ecke bewegen
dgr 6 Grafik -> Segment einfuegen
dgr 7 Texte -> Attribut bewegen
dgr 8 Gruppen -> Bewegtdarstellung
dgr 9 Parameter -> Name Portlabel
dgr 10 Plotausgabe -> Generic Ausgabe Skalierung
dgr 11 Diverse -> Backannotation
routix 2 Bilddarstellung -> Mincon-Farbe
routix 3 Preplacement -> Konturoffset
routix 4 Autorouter -> Kompletter Initiallauf
routix 5 Interaktion -> Platzieren/routen
routix 6 Optionen -> Erweiterter DRC
routix 7 Steuerung -> Versorgungslagen Vias
routix 8 Strategie -> Via-Bearbeitung
routix 9 Parameter -> Erweiterter DRC
routix 10 Diverse -> Speichern Param.
cam 1 Bilddarstellung -> Mincon-Farbe
cam 2 Kontrollplot -> Monochrome Bitmap Ausgabe
cam 3 Gerber Fotoplot -> Plot Gerber
cam 4 Bohr+Bestueckdaten -> Bestueckdaten Ausgabe
cam 5 Plotparameter -> V-WF-Basiswinkel
cam 6 Diverse -> Speichern Param.
artscope 1 Bilddarstellung -> Breitendarstellung
artscope 2 Dateiverwaltung -> Blendendatei laden
artscope 3 Parameter -> Dokumentarlagenmodus
artscope 4 Diverse -> Bohrungen sortieren
TABLE

# menus START...: on the small screen the window lies inside the screen; the view menu's last
# entry is picked by mouse and by key and leaves the view as it was ("Abbruch", "Keine
# Aenderung"); then each selection menu of the main menu is opened and its last entry picked, by
# mouse and by key, each pick named by the program. The picked command runs (on the check's
# own copies of the files) and is left with Esc; a program that it ended starts again.
menus() {
  rm -f "$work/vuxwin.dat"
  export VUX_MSGECHO=1
  launch || return 1
  park
  shot open || { stop; return 1; }
  ok=0
  if [ $((x + w)) -gt "$sw" ] || [ $((y + h)) -gt "$sh" ] || [ "$x" -lt 0 ] || [ "$y" -lt 0 ]; then
    say "the window ($w x $h at $x, $y) does not lie inside the $screen screen"
    ok=1
  fi
  rowheight
  for how in mouse key; do
    xdotool mousemove $((x + w / 4)) $((y + h / 2)) click 2
    park
    lastpick $how menu-$how || { ok=1; continue; }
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
  # The first row of the main menu and the rows' pitch: Home puts the row mark on that row and
  # the pointer in its middle, Down on the next row.
  xdotool key Home
  sleep 0.5
  eval "$(xdotool getmouselocation --shell)"
  mainx=$X mainy=$Y
  xdotool key Down
  sleep 0.5
  eval "$(xdotool getmouselocation --shell)"
  pitch=$((Y - mainy))
  settle=0.7
  grep "^$prog " "$work/lastentries" >"$work/want"
  while read -r p mainrow want; do
    for how in mouse key; do
      seen=$(wc -l <"$work/$prog.log")
      if [ $how = mouse ]; then
        xdotool mousemove "$mainx" $((mainy + (mainrow - 1) * pitch)) click 1
        park
      else
        xdotool key Home
        i=1
        while [ $i -lt "$mainrow" ]; do
          sleep 0.1
          xdotool key Down
          i=$((i + 1))
        done
        sleep 0.1
        xdotool key shift+Return
      fi
      if ! echoed "${want%% -> *}"; then
        say "row $mainrow of the main menu picked by $how opened no selection menu"
        ok=1
        continue
      fi
      seen=$(wc -l <"$work/$prog.log")
      if ! lastpick $how sel$mainrow-$how; then
        ok=1
      elif echoed "$want"; then
        say "$want picked by $how after $turned page turns"
      else
        say "the last entry of row $mainrow picked by $how is not $want:" \
          "$(tail -n +$((seen + 1)) "$work/$prog.log" | grep '^Befehl' | tr '\n' ' ')"
        ok=1
      fi
      # Whatever the command asks or waits for is cancelled.
      sleep 0.5
      xdotool key Escape
      sleep 0.5
      xdotool key Escape
      sleep 0.5
      if ! kill -0 "$pid" 2>/dev/null; then
        say "$want ended the program; it starts again"
        launch || { ok=1; break 2; }
      fi
    done
  done <"$work/want"
  unset settle VUX_MSGECHO
  stop
  return $ok
}

# The menu-bar style: a command's prompt on the message line. The program's start program runs
# the command (lyt: "Bauteil bewegen"; dgr: a new graphic line on a new plan), which waits for a
# pick with its prompt shown: the program's newest message (VUX_MSGECHO) must be the prompt
# TEXT, and the message line (the strip above the client's bottom edge) must show it in the
# style's prompt colours, black text on the panel's white (an error message is drawn white on
# black).
#   prompt TEXT START...
prompt() {
  text=$1
  shift
  rm -f "$work/vuxwin.dat" "$work/plan.ddb"
  VUX_CFGBAKE="$work/pull.dat" VUX_OPKLIB="$work/prog.vdb" VUX_MSGECHO=1
  export VUX_CFGBAKE VUX_OPKLIB VUX_MSGECHO
  start "$@" || return 1
  sleep 2
  client
  set -- $geo
  x=$1 y=$2 w=$3 h=$4
  xvfb_dump "$work/screen.xwd" || return 1
  "$pic" crop "$work/screen.xwd" "$x" "$y" "$w" "$h" "$shots/resize-$prog-pulldown.png" >/dev/null
  last=$(grep '^Meldung: ' "$work/$prog.log" | tail -1)
  ok=0
  if [ "$last" != "Meldung: $text" ]; then
    say "the menu-bar style's newest message is not the prompt \"$text\": $last"
    ok=1
  elif found=$("$pic" colours "$work/screen.xwd" "$x" $((y + h - 22)) $((w / 2)) 20 40 000000) &&
    found=$("$pic" colours "$work/screen.xwd" "$x" $((y + h - 22)) $((w / 2)) 20 \
      $((w * 5)) FFFFFF); then
    say "the menu-bar style shows the prompt \"$text\" on the message line"
  else
    say "the menu-bar style's message line does not show the prompt in black on white: $found"
    ok=1
  fi
  stop
  unset VUX_CFGBAKE VUX_OPKLIB VUX_MSGECHO
  return $ok
}

if [ "$screen" = pulldown ]; then
  for prog in lyt dgr; do
    case $prog in
    lyt) prompt "Zu bewegendes Bauteil selektieren!" \
      "$bin/lyt" "*runlyt*" "$bin/" board.ddb board OPK:movepart ;;
    dgr) prompt "Grafiklinie. Polygonpunkt(e) setzen!" "$bin/dgr" "*rundgr*" "$bin/" plan.ddb newline OPK ;;
    esac || rc=1
  done
else
  run=sizes progs=${VIS_RESIZE_PROGS:-lyt dgr routix cam artscope partmap vuxshell}
  [ "$screen" = 1280x1024 ] || run=menus progs=${VIS_RESIZE_MENUPROGS:-lyt dgr routix cam artscope}
  for prog in $progs; do
    $run || rc=1
  done
fi
kill $wm 2>/dev/null || true
exit $rc
