#!/bin/sh
# The layout check over the programs' dialogs: runs each test program named after the folder of
# the test programs (TESTDIR) with VUX_DLGCHECK set, so that the dialog engine checks every
# dialog it shows, on every page (vis_dlgcheckshown: controls inside the dialog and the dialog on
# a 1024 x 768 screen, none over another, every text and button whole). Each fault becomes one
# line "TEST: dialog 'TITLE': FAULT" (geometry left out). Fails, listing them, when a fault is
# not among the known ones of KNOWN (lines of that form; "#" starts a comment), or when a test
# program is missing; known faults that no longer occur are listed as mended. The test programs'
# own results are theirs.
#   vis_dlgall_check.sh TESTDIR KNOWN TEST...
set -u
dir=$1 known=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/dlgcheck.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
rc=0
: >"$work/all"
for t in "$@"; do
  if [ ! -x "$dir/$t" ]; then
    echo "test program $dir/$t is missing"
    rc=1
    continue
  fi
  (cd "$work" && VUX_DLGCHECK="$work/$t.faults" "$dir/$t" >"$work/$t.log" 2>&1) || true
  if [ ! -s "$work/$t.faults" ]; then
    echo "$t: no dialog shown"
    continue
  fi
  echo "$t: $(grep -c '^dialog ' "$work/$t.faults") dialogs shown"
  awk -v t="$t" '/^dialog / { d = $0; sub(/:( sound)?$/, "", d); next }
    /^  / { f = substr($0, 3); sub(/ \(.*\)$/, "", f); print t ": " d ": " f }' \
    "$work/$t.faults" | sort -u >>"$work/all"
done
sort -u "$work/all" -o "$work/all"
grep -v '^#' "$known" | grep -v '^$' | sort -u >"$work/known"
comm -23 "$work/all" "$work/known" >"$work/new"
if [ -s "$work/new" ]; then
  echo "dialog layout faults:"
  cat "$work/new"
  rc=1
fi
# Known faults of the test programs run here that did not occur.
for t in "$@"; do grep "^$t: " "$work/known"; done | sort -u >"$work/knownrun"
comm -13 "$work/all" "$work/knownrun" >"$work/mended"
if [ -s "$work/mended" ]; then
  echo "known faults that no longer occur (to be taken out of $known):"
  cat "$work/mended"
fi
[ $rc -eq 0 ] && echo "every dialog shown is sound or a known fault ($(wc -l <"$work/known") known)"
exit $rc
