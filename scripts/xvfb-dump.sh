#!/bin/sh
# The X screen as the server shows it, written as an XWD file: a copy of the frame buffer that
# Xvfb keeps in the file Xvfb_screen0 of its -fbdir directory (with the pointer, which Xvfb
# draws into it at the screen's centre). xwd -root is no such picture: it reads the screen
# window by window when the windows have colormaps of their own (Qt's have), and a window that
# lies wholly over another one came out as the lower window's pixels (a dialog inside the main
# window as a black rectangle over the black view) while the server showed the dialog.
#
# Usage: XVFB_FBDIR=DIR scripts/xvfb-dump.sh OUT.xwd      (Xvfb started with -fbdir DIR)
# Exit 0 with OUT.xwd written; 1 when the frame buffer file is missing.
set -eu
if [ ! -f "${XVFB_FBDIR:?}/Xvfb_screen0" ]; then
  echo "xvfb-dump: no frame buffer in $XVFB_FBDIR (Xvfb without -fbdir?)"
  exit 1
fi
cp "$XVFB_FBDIR/Xvfb_screen0" "$1"
