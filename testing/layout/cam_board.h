// The fixture board of the manufacturing data tests (internal units of 1/960 inch), written
// into a design file: layout "board" with two copper layers, a board outline, parts turned and
// mirrored with round, square, rectangular, odd and one-sided pads, vias, drill diameters 25, 28
// and 40, traces and copper areas with arcs, a copper text (font "standard" of the samples), a
// fill area with its copper and a hatch area with its parts; and the demo board. Used by the
// tests of camout and of the way back from its files into a layout.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ldm_fixture.h"
#include "tst_run.h"

namespace camboard {

using ldmfix::Pt;
using ldmfix::Toks;

inline std::vector<Pt> rect(double x0, double y0, double x1, double y1) {
  return {{0, x0, y0}, {0, x1, y0}, {0, x1, y1}, {0, x0, y1}};
}

// A pad: one copper polygon on layer `layer` (-1 all signal layers).
inline Toks pad(int layer, const std::vector<Pt> &pts) {
  Toks t = ldmfix::header(-60, -60, 60, 60);
  t.add(ldmfix::poly(16, layer, 1, "", pts));
  return t.add(ldmfix::end());
}

// A padstack of one pad and, for a radius above 0, a drill hole of class 0.
inline Toks padstack(const std::string &padname, double drillradius) {
  Toks t = ldmfix::header(-60, -60, 60, 60);
  t.add(Toks().i(5).f(0).f(0).f(0).i(0).i(0).r(103, padname));
  if (drillradius > 0) t.add(ldmfix::drill(0, 0, drillradius, 0));
  return t.add(ldmfix::end());
}

// Package "pk": pins 1 round (drill diameter 25), 2 square (28, within 0.1 mm of 25), 3
// rectangular without a hole, 4 odd (40), 5 a rectangle on layer 1 only.
inline Toks package() {
  Toks t = ldmfix::header(-300, -300, 300, 300);
  t.add(ldmfix::part(true, "1", -150, 0, 0, 0, 0, "ps_rnd", false, 102));
  t.add(ldmfix::part(true, "2", 0, 0, 0, 0, 0, "ps_sq", false, 102));
  t.add(ldmfix::part(true, "3", 150, 0, 0, 0, 0, "ps_rect", false, 102));
  t.add(ldmfix::part(true, "4", 0, 150, 0, 0, 0, "ps_odd", false, 102));
  t.add(ldmfix::part(true, "5", 0, -150, 0, 0, 0, "ps_smd", false, 102));
  return t.add(ldmfix::end());
}

inline Toks layout() {
  Toks t = ldmfix::header(0, 0, 4800, 3840);
  t.add(ldmfix::layers(100, 0));  // two signal layers
  t.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
  t.add(ldmfix::font("standard"));
  t.add(ldmfix::viadef(1, "ps_rnd"));
  t.add(ldmfix::poly(16, -2, 3, "", rect(0, 0, 4000, 3000)));
  t.add(ldmfix::part(false, "u1", 1000, 1000, 0, 0, 0, "pk"));
  t.add(ldmfix::part(false, "u2", 2500, 1000, 1.5707963267948966, 0, 0, "pk"));
  t.add(ldmfix::part(false, "u3", 1000, 2200, 0, 0, 1, "pk"));
  // A copper text "AB" on layer 1 (cell height 288 units), stroked 12 units wide.
  t.add(ldmfix::text("AB", 1700, 2650, 0, 3, 0, 0x20));
  t.add(ldmfix::rules({{"pcb_rules", "plotwidth", {{21, 0, 12 / 37795.27559055118}}}}, {}));
  // A fill area on layer 1 (its outline is no copper) with the copper polygon a fill made.
  t.add(ldmfix::poly(16, 0, 7, "gnd", rect(3500, 2000, 3900, 2900)));
  t.add(ldmfix::poly(16, 0, 1, "", rect(3550, 2050, 3850, 2850)));
  // A hatch area on layer 2 owning a copper polygon and a path (placed from its first point).
  t.add(ldmfix::poly(23, 1, 1, "", rect(20, 20, 100, 280)));
  t.add(ldmfix::line(21, 1, 20, -1, {{0, 200, 50}, {0, 380, 250}}));
  t.add(ldmfix::poly(16, 1, 8, "", rect(200, 2600, 600, 2900)));
  // Copper areas with an arc: counterclockwise on layer 1, clockwise on layer 2.
  t.add(ldmfix::poly(
      16, 0, 1, "",
      {{0, 2800, 2000}, {0, 3400, 2000}, {1, 3400, 2300}, {0, 3400, 2600}, {0, 2800, 2600}}));
  t.add(ldmfix::poly(
      16, 1, 1, "",
      {{0, 2000, 2000}, {0, 2000, 2600}, {2, 2200, 2600}, {0, 2400, 2600}, {0, 2400, 2000}}));
  return t.add(ldmfix::end());
}

// Traces: two vias, a path with an arc on layer 1 and a straight one on layer 2; then extra.
inline Toks traces(const Toks &extra = Toks()) {
  Toks t = ldmfix::via(true, 3000, 600, 0, 0, 0, "ps_rnd", false, true, -1);
  t.add(ldmfix::via(false, 3500, 1200, 0, 0, 0, "ps_rnd", false, true, -1));
  t.add(ldmfix::line(17, 0, 10, -1,
                     {{0, 1000, 600}, {0, 2000, 600}, {1, 2000, 800}, {0, 2200, 800}}));
  t.add(ldmfix::line(17, 1, 20, -1, {{0, 1000, 1800}, {0, 3000, 1800}}));
  return t.add(extra).add(ldmfix::end());
}

inline int writeboard(const std::string &file) {
  const struct {
    int cls;
    const char *name;
    Toks toks;
  } elems[] = {
      {103, "rnd", pad(-1, {{0, 30, 0}, {1, 0, 0}, {0, -30, 0}, {1, 0, 0}})},
      {103, "sq", pad(-1, rect(-30, -30, 30, 30))},
      {103, "rect", pad(-1, rect(-40, -20, 40, 20))},
      // An octagon-like pad with an arc on one side: a region.
      {103, "odd",
       pad(-1, {{0, -40, -20},
                {0, -20, -40},
                {0, 20, -40},
                {0, 40, -20},
                {0, 40, 20},
                {1, 0, 20},
                {0, -40, 20}})},
      {103, "smd", pad(0, rect(-25, -15, 25, 15))},
      {102, "ps_rnd", padstack("rnd", 12.5)},
      {102, "ps_sq", padstack("sq", 14)},
      {102, "ps_rect", padstack("rect", 0)},
      {102, "ps_odd", padstack("odd", 20)},
      {102, "ps_smd", padstack("smd", 0)},
      {101, "pk", package()},
      {400, "standard", ldmfix::fontelem(ldmfix::samplefont())},
      {100, "board", layout()},
      {150, "board", traces()},
  };
  for (const auto &e : elems)
    if (ldmfix::write(file, e.cls, e.name, e.toks) != 0) return -1;
  return 0;
}

// The demo board as the demo converts it: demo/board.cdi (from VUX_SOURCE_DIR) read by fremdin
// into board.ddb of folder dir. fremdin's result; code -1 when fremdin is not built.
inline TstRun demoboard(const std::string &dir) {
  if (!tst_needprogram("fremdin")) return TstRun{"fremdin is not built", -1, "", 0};
  const char *src = std::getenv("VUX_SOURCE_DIR");
  std::filesystem::copy_file(std::string(src ? src : ".") + "/demo/board.cdi", dir + "/board.cdi");
  return tst_runprogram(dir, "fremdin", {"board"});
}

}  // namespace camboard
