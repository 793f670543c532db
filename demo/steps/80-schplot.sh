#!/usr/bin/env bash
# Demo step: plots the demo blinker's schematic plan "blinker" (blinker-sch.ddb, made by the
# schematic step) with dgr headless and the demo program dgrplot (demo/ul/dgrplot.opk, compiled
# with opk into dgrplot.vdb of the work directory) to plan.ps and plan.hpgl; ghostscript renders
# plan.png from the PostScript and hp2xx plan-hpgl.png from the HP-GL, pictures to look at.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need dgr opk
[ -f blinker-sch.ddb ] || fail "blinker-sch.ddb missing (the schematic step makes it)"
rm -f plan.ps plan.hpgl plan.png plan-hpgl.png
run_ul dgr "*rundgr*" blinker-sch.ddb blinker "$DEMO/ul/dgrplot.opk"
for f in plan.ps plan.hpgl; do
  [ -s "$f" ] || fail "$f was not written"
done
echo "plot: plan 'blinker' written to plan.ps and plan.hpgl"
if command -v gs >/dev/null; then
  # The plot keeps the plan's origin at the page origin: its bounding box on a large page with
  # the origin in the middle gives the page that shows all of it.
  box=$(gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=bbox -dDEVICEWIDTHPOINTS=20000 \
    -dDEVICEHEIGHTPOINTS=20000 -dFIXEDMEDIA -c "<</BeginPage{10000 10000 translate}>> setpagedevice" \
    -f plan.ps 2>&1 | awk '/^%%BoundingBox/ {print $2 - 10010, $3 - 10010, $4 - $2 + 20, $5 - $3 + 20}')
  read -r x0 y0 w h <<<"$box"
  gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=png16m -r150 -dDEVICEWIDTHPOINTS="$w" \
    -dDEVICEHEIGHTPOINTS="$h" -dFIXEDMEDIA -sOutputFile=plan.png \
    -c "<</BeginPage{$((-x0)) $((-y0)) translate}>> setpagedevice" -f plan.ps
  echo "plot: ghostscript rendered plan.ps into $PWD/plan.png"
fi
if command -v hp2xx >/dev/null; then
  hp2xx -q -m png -f plan-hpgl.png plan.hpgl
  echo "plot: hp2xx rendered plan.hpgl into $PWD/plan-hpgl.png"
fi
shopt -s nullglob
pictures=(plan.png plan-hpgl.png)
pictures=($(ls "${pictures[@]}" 2>/dev/null || true))
[ ${#pictures[@]} -eq 0 ] || check_png "${pictures[@]}"
said "plan 'blinker' plotted by dgr to plan.ps and plan.hpgl; rendered: ${pictures[*]:-none (ghostscript, hp2xx missing)}"
