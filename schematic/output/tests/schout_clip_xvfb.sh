#!/bin/sh
# Check of the clipboard output in a real window: dgr under Xvfb (xcb platform) loads the demo
# plan (schv_demoplan) and runs the compiled program schout_clip_copy (build/tests/schout_e2e/
# prog.vdb), which copies the plan to the clipboard as a 300 x 200 bitmap; xclip, another
# process, then reads the clipboard as image/png and the PNG header must give 300 x 200.
# Needs xvfb-run and xauth (xvfb, xauth) and xclip; without xvfb-run or xclip it is skipped.
#
# Usage: schematic/output/tests/schout_clip_xvfb.sh [build directory]     (default: build)
# Exit 0 when the image arrived with its size; otherwise 1 with the work directory.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
name=schout_clip_xvfb
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xclip >/dev/null 2>&1; then
  echo "skipped: xvfb-run or xclip missing"
  exit 0
fi
build=$(cd "$build" && pwd)
for p in "$build/bin/dgr" "$build/bin/schv_demoplan" "$build/tests/schout_e2e/prog.vdb"; do
  if [ ! -e "$p" ]; then
    echo "$name: $p missing (build the targets dgr, schv_demoplan and schout_e2e_progs)"
    exit 1
  fi
done
work=$(mktemp -d)
chmod 700 "$work"
unset WAYLAND_DISPLAY
export ASAN_OPTIONS=detect_leaks=0
"$build/bin/schv_demoplan" "$work/demo.ddb"
cp "$build/tests/schout_e2e/prog.vdb" "$work/prog.vdb"
[ -f "$build/bin/lyt.fnt" ] && export VUX_FONTLIB="$build/bin/lyt.fnt"
export VUX_OPKLIB="$work/prog.vdb" VUX_OPKNEW="$work/opknew.vdb" VUX_WINLIB="$work/vuxwin.dat"
export VUX_LANG="$work/.no-language.vdb" VUXTMP="$work" XDG_DATA_HOME="$work/.xdg"
export VUX_PCOLLIB="$work/vuxp.col"

# Inside the X server: dgr copies and stays; xclip reads while dgr still owns the clipboard.
cat >"$work/run.sh" <<'RUN'
#!/bin/sh
set -u
cd "$1"
QT_QPA_PLATFORM=xcb "$2/bin/dgr" "*rundgr*" "$2/bin/" demo.ddb top OPK:schout_clip_copy \
  >dgr.log 2>&1 &
pid=$!
i=0
while [ ! -s schout_clip.out ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
rc=1
if [ -s schout_clip.out ]; then
  xclip -selection clipboard -t TARGETS -o >targets.txt 2>&1 || true
  xclip -selection clipboard -t image/png -o >clip.png 2>xclip.log && rc=0
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
exit $rc
RUN
chmod +x "$work/run.sh"
rc=0
"$root/scripts/xvfb-run.sh" "-screen 0 800x600x24" "$work/run.sh" "$work" "$build" || rc=$?

# The PNG header: signature, then the IHDR chunk with width and height (big-endian, bytes 16..23).
size=""
if [ $rc -eq 0 ] && [ -s "$work/clip.png" ]; then
  size=$(od -An -tu1 -j16 -N8 "$work/clip.png" |
    awk '{ printf "%d x %d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
fi
if [ "$size" = "300 x 200" ] && grep -q "^copied 0" "$work/schout_clip.out"; then
  echo "$name: xclip read an image/png of 300 x 200 pixels from dgr's clipboard"
  rm -rf "$work"
  exit 0
fi
echo "$name: FAILED (image size '${size}', work directory $work)"
cat "$work/schout_clip.out" "$work/targets.txt" "$work/xclip.log" 2>/dev/null || true
exit 1
