# The steps of the real-window checks under Xvfb, sourced by the checks' scripts.
#
# xvfb_wait PID NAME WHAT LOG COMMAND [ARGUMENT...]: runs COMMAND (in this shell, so that a
# function may set variables) every 0.1 s until it succeeds; returns 0 then. Returns 1 with a
# message when the process PID (the program NAME, its output in LOG) ended first, or when 60 s
# passed (PID is ended). WHAT names the awaited thing: "NAME did not show WHAT within 60 s".
xvfb_wait() {
  xw_pid=$1 xw_name=$2 xw_what=$3 xw_log=$4
  shift 4
  xw_n=0
  until "$@"; do
    if ! kill -0 "$xw_pid" 2>/dev/null; then
      echo "$xw_name ended before it showed $xw_what:"
      cat "$xw_log"
      return 1
    fi
    xw_n=$((xw_n + 1))
    if [ $xw_n -gt 600 ]; then
      echo "$xw_name did not show $xw_what within 60 s"
      kill "$xw_pid"
      return 1
    fi
    sleep 0.1
  done
}

# xvfb_serverup NAME: waits until the X server of DISPLAY takes a connection (xwininfo, x11-utils),
# at most 60 s; returns 1 with a message naming the check NAME otherwise. xvfb-run may hand over
# before its new server takes connections: under load a program started at once ended with "could
# not connect to display".
xvfb_serverup() {
  xu_n=0
  until xwininfo -root >/dev/null 2>&1; do
    xu_n=$((xu_n + 1))
    if [ $xu_n -gt 600 ]; then
      echo "$1: the X server $DISPLAY took no connection within 60 s"
      return 1
    fi
    sleep 0.1
  done
}

# xvfb_dump OUT.xwd: the X screen as the server shows it, written as an XWD file: a copy of the
# frame buffer that Xvfb keeps in the file Xvfb_screen0 of its -fbdir directory XVFB_FBDIR (with
# the pointer, which Xvfb draws into it at the screen's centre). xwd -root is no such picture:
# it reads the screen window by window when the windows have colormaps of their own (Qt's
# have), and a window that lies wholly over another one came out as the lower window's pixels
# (a dialog inside the main window as a black rectangle over the black view) while the server
# showed the dialog. Returns 1 when the frame buffer file is missing.
xvfb_dump() {
  if [ ! -f "${XVFB_FBDIR:-}/Xvfb_screen0" ]; then
    echo "no frame buffer in '${XVFB_FBDIR:-}' (Xvfb without -fbdir?)"
    return 1
  fi
  cp "$XVFB_FBDIR/Xvfb_screen0" "$1"
}

# xvfb_looks PIC SCREEN.xwd OUT.png WHAT X Y W H: dumps the screen to SCREEN.xwd, keeps the
# rectangle of W x H pixels at X, Y (a box or dialog WHAT) as OUT.png and requires it to lie
# inside the screen and show its content: at least 500 pixels that differ from its background
# colour (a black or empty rectangle fails). PIC is the picture tool vis_xvfbpic. Prints the
# finding; returns 1 when the rectangle shows nothing.
xvfb_looks() {
  xl_pic=$1 xl_screen=$2 xl_out=$3 xl_what=$4 xl_x=$5 xl_y=$6 xl_w=$7 xl_h=$8
  xvfb_dump "$xl_screen" || return 1
  "$xl_pic" crop "$xl_screen" "$xl_x" "$xl_y" "$xl_w" "$xl_h" "$xl_out" >/dev/null || true
  if xl_found=$("$xl_pic" shows "$xl_screen" "$xl_x" "$xl_y" "$xl_w" "$xl_h" 500); then
    echo "$xl_what ($xl_w x $xl_h at $xl_x, $xl_y): $xl_found"
  else
    echo "$xl_what ($xl_w x $xl_h at $xl_x, $xl_y) does not fit the screen or shows nothing:" \
      "$xl_found"
    return 1
  fi
}

# xvfb_showeach PID NAME WORK PIC SHOTS LABEL KIND...: the hand-over of a test driver NAME (process
# PID) that shows its boxes or dialogs one after another: for each KIND it waits for WORK/ready
# ("kind x y w h" of the window shown; the driver's output in WORK/run.log), requires that kind,
# checks the window's content with xvfb_looks (as "LABEL kind", picture SHOTS/PREFIXkind.png with
# the prefix XVFB_SHOTPREFIX, default none) and lets the driver go on (WORK/next). Returns 1 when a
# window showed nothing, or at once when the driver ended, hung or showed another kind.
xvfb_showeach() {
  xs_pid=$1 xs_name=$2 xs_work=$3 xs_pic=$4 xs_shots=$5 xs_label=$6
  shift 6
  xs_rc=0
  for xs_want in "$@"; do
    xvfb_wait "$xs_pid" "$xs_name" "$xs_label$xs_want" "$xs_work/run.log" \
      test -f "$xs_work/ready" || return 1
    read -r xs_kind xs_x xs_y xs_w xs_h <"$xs_work/ready"
    if [ "$xs_kind" != "$xs_want" ]; then
      echo "$xs_name showed $xs_kind where $xs_label$xs_want was expected"
      kill "$xs_pid"
      return 1
    fi
    xvfb_looks "$xs_pic" "$xs_work/screen.xwd" "$xs_shots/${XVFB_SHOTPREFIX:-}$xs_kind.png" \
      "$xs_label$xs_kind" "$xs_x" "$xs_y" "$xs_w" "$xs_h" || xs_rc=1
    rm -f "$xs_work/ready"
    touch "$xs_work/next"
  done
  return $xs_rc
}
