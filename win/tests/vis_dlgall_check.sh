#!/bin/sh
# The layout check over the programs' dialogs: runs each test program named after the folder of
# the test programs (TESTDIR) with VUX_DLGCHECK set, so that the dialog engine checks every
# dialog it shows, on every page (vis_dlgcheckshown: controls inside the dialog and the dialog on
# a 1024 x 768 screen, none over another, every text and button whole). Each fault becomes one
# line "TEST: dialog 'TITLE': FAULT" (geometry left out). Fails, listing them, when a fault is
# not among the known ones of KNOWN (lines of that form; "#" starts a comment), or when a test
# program is missing; known faults that no longer occur are listed as mended. The test programs'
# own results are theirs.
# Every dialog the programs define is shown by one of them: each place in the sources under
# SRCDIR that asks for a dialog (a call of vis_dialask or vis_dlgcheckwindow outside the tests)
# must be among the sites the engine records with the dialogs shown; the check fails, listing the
# places no test program reaches.
#   vis_dlgall_check.sh TESTDIR KNOWN SRCDIR TEST...
set -u
dir=$1 known=$2 src=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/dlgcheck.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# The offscreen screen the programs run on is the one checked against: 1024 x 768 at 96 dpi (a
# resizable dialog too large for it is made smaller by the dialog engine, as on a user's screen).
cat >"$work/screen.json" <<'EOF'
{"screens": [{"name": "check", "x": 0, "y": 0, "width": 1024, "height": 768,
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
EOF
QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json"
export QT_QPA_PLATFORM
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
  # "dialog 'TITLE' site FILE:LINE[ picture N]:[ sound]", then the faults indented.
  awk -v t="$t" -v sites="$work/sites" '/^dialog / { d = $0; sub(/:( sound)?$/, "", d)
      sub(/ picture [0-9]+$/, "", d); s = d; sub(/.* site /, "", s); print s >>sites
      sub(/ site [^ ]*$/, "", d); next }
    /^  / { f = substr($0, 3); sub(/ \(.*\)$/, "", f); print t ": " d ": " f }' \
    "$work/$t.faults" | sort -u >>"$work/all"
done
# The places that ask for a dialog, "PATH:LINE" relative to SRCDIR (definitions and comments
# left out), and those of them no dialog shown was recorded at (a recorded file is named as it
# was compiled: absolute, or relative to the build folder).
(cd "$src" && grep -rn --include='*.cpp' -E '(vis_dialask|vis_dlgcheckwindow)\(' \
  --exclude-dir=tests --exclude-dir=build --exclude-dir='build-*' --exclude-dir=.git . |
  grep -v -E '^[^:]*:[0-9]+:[[:space:]]*(//|int vis_dialask|void vis_dlgcheckwindow)' |
  sed -E 's|^\./||; s|^([^:]*:[0-9]+):.*|\1|') | sort -u >"$work/defined"
touch "$work/sites"
sed -E 's|^(\.\./)+||; s|^\./||' "$work/sites" | sort -u >"$work/reached"
awk 'NR == FNR { r[$0] = 1; next }
  { hit = ($0 in r); if (!hit) for (k in r) if (substr(k, length(k) - length($0)) == "/" $0) { hit = 1; break }
    if (!hit) print }' "$work/reached" "$work/defined" >"$work/unreached"
echo "$(wc -l <"$work/defined") places ask for a dialog, $(($(wc -l <"$work/defined") - $(wc -l <"$work/unreached"))) of them shown"
if [ -s "$work/unreached" ]; then
  echo "dialogs that no test program shows (the places asking for them):"
  cat "$work/unreached"
  rc=1
fi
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
