#!/usr/bin/env bash
# Demo step: plots the demo blinker's schematic plan "blinker" (blinker-sch.ddb, made by the
# schematic step) with dgr headless and the demo program dgrplot (demo/ul/dgrplot.opk, compiled
# with opk into dgrplot.vdb of the work directory: scale 1, pen 0.25 mm) to plan.ps and
# plan.hpgl; ghostscript renders plan.png from the PostScript on its A4 page (the plot must lie
# on it) and hp2xx plan-hpgl.png from the HP-GL, pictures to look at.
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
  # The plot keeps the plan's origin at the page origin at its true size: the plan's A4 sheet
  # (landscape, 842 x 595 points) is the page. Its bounding box, taken on a large page with the
  # origin in the middle, must lie on that page.
  box=$(gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=bbox -dDEVICEWIDTHPOINTS=20000 \
    -dDEVICEHEIGHTPOINTS=20000 -dFIXEDMEDIA -c "<</BeginPage{10000 10000 translate}>> setpagedevice" \
    -f plan.ps 2>&1 | awk '/^%%BoundingBox/ {print $2 - 10000, $3 - 10000, $4 - 10000, $5 - 10000}')
  read -r x0 y0 x1 y1 <<<"$box"
  echo "plot: plan.ps bounding box $x0 $y0 $x1 $y1 (points)"
  [ "$x0" -ge 0 ] && [ "$y0" -ge 0 ] && [ "$x1" -le 842 ] && [ "$y1" -le 595 ] ||
    fail "the plot of plan.ps ($x0 $y0 $x1 $y1) does not lie on its A4 page (0 0 842 595)"
  gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=png16m -r150 -dDEVICEWIDTHPOINTS=842 \
    -dDEVICEHEIGHTPOINTS=595 -dFIXEDMEDIA -sOutputFile=plan.png -f plan.ps
  echo "plot: ghostscript rendered plan.ps on its A4 page into $PWD/plan.png"
fi
if command -v hp2xx >/dev/null; then
  # 150 dots per inch on the frame's 277 x 190 mm, as the PostScript picture.
  hp2xx -q -m png -d 150 -w 277 -h 190 -f plan-hpgl.png plan.hpgl
  echo "plot: hp2xx rendered plan.hpgl into $PWD/plan-hpgl.png"
fi
shopt -s nullglob
pictures=(plan.png plan-hpgl.png)
pictures=($(ls "${pictures[@]}" 2>/dev/null || true))
[ ${#pictures[@]} -eq 0 ] || check_png "${pictures[@]}"
for p in "${pictures[@]}"; do
  check_boxes "$p"
done
# A plotter's pen: no line of the PostScript plot wider than 0.35 mm (1378 of its 1/100000 inch).
wide=$(awk '$2 == "setlinewidth" && $1 > 1378 {print $1}' plan.ps | head -n 1)
[ -z "$wide" ] || fail "plan.ps draws lines $wide/100000 inch wide (more than 0.35 mm)"
said "plan 'blinker' plotted by dgr to plan.ps and plan.hpgl (0.25 mm pen, A4); rendered: ${pictures[*]:-none (ghostscript, hp2xx missing)}, each symbol's box holding drawn pixels"
