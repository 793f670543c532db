// Test support of the schematic data model: a small design written by the fixture builder, every
// record form of a plan with the library elements it places. Shared by the file tests and the
// fuzz targets of the element reader, the load and the part list entries.
#pragma once

#include <string>
#include <vector>

#include "sch_fixture.h"
#include "sed_types.h"

namespace schdesign {

using schfix::Toks;
using namespace schfix;

constexpr double U = SED_CONUNIT;

// The library elements every fixture design holds: a pin marker with its contact area, a
// resistor, a net attribute label, a bus tap label and the font "standard".
inline std::vector<Elem> library() {
  const double c = 2 * U;
  return {
      {802, "pin",
       Toks()
           .add(header(-c, -c, c, c))
           .add(rules())
           .add(poly(4, {{0, -c, -c}, {0, c, -c}, {0, c, c}, {0, -c, c}}))
           .i(0)},
      {801, "res",
       Toks()
           .add(header(-10, -10, 20 * U + 10, 10))
           .add(rules())
           .add(macromode(0))
           .add(namepat("R?"))
           .add(named("1", 0, 0, 0, 802, "pin"))
           .add(named("2", 20 * U, 0, 0, 802, "pin"))
           .add(text("$", 10, 10))
           .add(text("$val", 10, -10))
           .add(poly(0, {{0, 0, 0}, {0, 20 * U, 0}}))
           .i(0)},
      {803, "lab",
       Toks()
           .add(header(-c, -c, c, c))
           .add(rules())
           .add(macromode(2))
           .add(named("#", 0, 0, 0, 802, "pin"))
           .add(text("$", 0, 10))
           .i(0)},
      {803, "tap",
       Toks()
           .add(header(-c, -c, c, 6 * U))
           .add(rules())
           .add(macromode(2))
           .add(named("#", 0, 5 * U, 0, 802, "pin"))
           .i(0)},
      {400, "standard", font({{}, {{0, 0}, {0, 40}}})},
  };
}

inline Assign assign(const std::string &pred, const Toks &items) {
  return {"dgr_rules", pred, items};
}

// The plan "top": every record form.
inline Elem topplan() {
  Toks t;
  t.add(header(0, 0, 2000, 1000))
      .add(rules({assign("sym_start", Toks().i(20).i(3))}))
      .add(fontrec("standard"))
      .add(block("blk", 0));
  t.add(textpos(0, "", 5, 6)).add(textpos(1, "$val", 7, 8, 1.5707963, 2, 1));
  t.add(named("R1", 10 * U, 10 * U, 0, 801, "res"));
  t.add(rules(
      {assign("lbl", Toks().i(22).s("node")), assign("num", Toks().i(21).f(2.5).i(20).i(7))}));
  t.add(named("R2", 10 * U, 30 * U, 3.14159265, 801, "res", 1, 0, 0x40));
  t.add(markerref(0, "pin"));
  t.add(poly(1, {{0, 0, 0}, {1, 50, 0}, {0, 100, 0}, {0, 100, 100}}, 3));
  t.add(poly(5, {{0, 0, 200}, {0, 100, 200}, {0, 100, 300}}));
  t.add(poly(4, {{0, 300, 300}, {0, 320, 300}, {0, 320, 320}, {0, 300, 320}}));
  t.add(text("mode", 500, 500, 0.5, 2, 0xfe, 1, 7));
  t.add(text("fixed", 600, 500, 0, 1, 0x21, 0, 0, 0x40));
  t.add(conline(0, 10, {{10, 30}, {30, 50}}));  // R1's pins and a segment on
  t.add(conline(1, 50, {{10, 30}}));
  t.add(conline(0, 60, {{0, 40}, {40, 80, 0, rules({assign("glued", Toks().i(20).i(0))})}}, true));
  t.add(bustap("D0", 0, 20, 0, "tap")).add(bustap("D1", 3.14159265, 40, 0, "tap", 1));
  t.add(conline(0, 100, {{0, 60, 1}}));
  t.add(place(1000, 900, 1.5707963, 801, "res"));
  t.add(named("VCC", 10 * U, 10 * U, 0, 803, "lab"));
  return {800, "top", t.i(0)};
}

inline std::vector<Elem> design() {
  std::vector<Elem> e = library();
  e.push_back(topplan());
  e.push_back({8992, "top", comment("Top sheet")});
  e.push_back({1401, "dgr", Toks().add(rules({assign("conmode", Toks().i(20).i(0))})).i(0)});
  e.push_back({850, "R1",
               partlist("top", {{"$val", "10k"}, {"note", "x"}},
                        {{"1", "$pv", "p"}, {"2", "plain", "q"}})});
  return e;
}

// The plan "top" of buses nested through their taps: bus line k (y = 10 k) carries tap "Tk+1" at
// x = 10, whose label pin starts a bus segment up to line k + 1; line 0 is the global bus "L0". A
// member name has as many levels as buses above it.
inline Elem nestedtaps(int taps) {
  Toks t;
  t.add(header(0, 0, 2000, 2000)).add(rules()).add(fontrec("standard")).add(block("", 1));
  std::vector<SegRec> up;
  for (int k = 0; k <= taps; k++) {
    if (k < taps) t.add(bustap("T" + std::to_string(k + 1), 0, 10, k > 0 ? 1 : 0, "tap"));
    if (k == 0)
      t.add(conline(0, 0, {{0, 40, 1}}));
    else
      t.add(conline(0, 10 * k, {{0, 10, 1}, {10, 40, 1}}));
    if (k < taps) up.push_back({10 * k + 5, 10 * k + 10, 1});
  }
  t.add(conline(1, 10, up)).add(named("L0", 40 * U, 0, 0, 803, "lab"));
  return {800, "top", t.i(0)};
}

// An element of the class without figures: a plan with its font and block record, a symbol, marker
// or label with its header and rules alone.
inline Toks emptyelem(int cls) {
  Toks t;
  t.add(header(-100, -100, 100, 100)).add(rules());
  if (cls == 800) t.add(fontrec("standard")).add(block("", 1));
  return t.i(0);
}

}  // namespace schdesign
