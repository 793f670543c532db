// The fixture design of the schematic User Language tests (the console host ulsch and the fuzz
// targets).
#pragma once

#include <vector>

#include "ddb.h"
#include "netconv.h"
#include "rul_rules.h"
#include "sch_design.h"

namespace ulschfix {

// The fixture: the model's design and logical netlists in name order: global nets of another
// plan, a top block "blk", a sub-block "blk", a netlist of another format word, then a
// sub-block "late" behind it.
inline int write(const char *file) {
  using schfix::Toks;
  std::vector<schfix::Elem> e = schdesign::design();
  // global nets of another plan (ahead of the netlist of another format word, which ends the
  // reading of the net reference table): a plain net, a bus and its signals
  e.push_back({901, "a0",
               Toks()
                   .i(3)
                   .i(1)
                   .s("n")
                   .i(1)
                   .i(0)
                   .i(1)
                   .s("D")
                   .i(2)
                   .i(0)
                   .i(1)
                   .s("D.10")
                   .i(3)
                   .i(0)
                   .i(1)
                   .s("D.1")
                   .i(4)
                   .i(0)
                   .i(0)});
  e.push_back({901, "a1", Toks().i(3).i(4).s("blk").i(1).i(0)});
  e.push_back({901, "a2", Toks().i(3).i(4).s("blk").i(0).i(0)});
  e.push_back({901, "a3", Toks().i(2).i(4).s("late").i(0).i(0)});
  e.push_back({901, "a4", Toks().i(3).i(4).s("late").i(2).i(0)});
  e.push_back({901, "a5", Toks().i(3).i(1).s("n").i(1).i(0).i(0)});
  // A tag symbol with two tag pins, placed as "TG1" on the plan "tags" with tag data on the
  // second pin.
  using namespace schdesign;
  e.push_back({801, "tagsym",
               Toks()
                   .add(header(-10, -10, 10, 10))
                   .add(rules())
                   .add(macromode(1))
                   .add(named("T1", 0, 0, 0, 802, "pin", 0, 2))
                   .add(named("P", 0, 0, 0, 802, "pin"))
                   .add(named("T2", 0, 0, 0, 802, "pin", 0, 3))
                   .i(0)});
  e.push_back({800, "tags",
               Toks()
                   .add(header(0, 0, 2000, 1000))
                   .add(rules())
                   .add(fontrec("standard"))
                   .add(block("", 1))
                   .add(named("TG1", 100, 100, 0, 801, "tagsym"))
                   .i(0)});
  e.push_back({850, "TG1", schfix::partlist("tags", {}, {}, {{3, "T2", "R1", "val"}})});
  // Layout netlists (class 200): "board" in the tagged form with pins not sorted by name, a
  // repeated net number, a net without pins, unknown tags and every sub-record; "old" in the
  // older form; damaged ones (an unknown record kind, a second list of alternative packages, a
  // stream ending inside a part).
  auto attr = [](int tag, const char *n, const char *v) { return Toks().i(tag).b().s(n).s(v).e(); };
  auto one = [](int tag, int v) { return Toks().i(tag).b().i(v).e(); };
  auto netrec = [&](const char *n, int number, const Toks &subs) {
    return Toks().i(1).s(n).i(number).add(subs).i(0);
  };
  Toks u2pins = Toks()
                    .s("3")
                    .i(2)
                    .add(attr(4, "pa", "x"))
                    .add(attr(4, "pa", "y"))
                    .i(0)
                    .s("1")
                    .i(-1)
                    .i(0)
                    .s("2")
                    .i(1)
                    .i(9)
                    .b()
                    .i(5)
                    .e()
                    .i(0);
  Toks board = Toks()
                   .i(3)
                   .i(6)
                   .i(1)
                   .s("board")
                   .add(netrec("VCC", 1, Toks().add(one(1, 2)).i(2).b().f(37.79527559055118).e()))
                   .add(netrec("GND", 2,
                               Toks()
                                   .add(attr(4, "class", "pwr"))
                                   .add(attr(4, "class", "gnd"))
                                   .i(9)
                                   .b()
                                   .i(1)
                                   .i(2)
                                   .e()))
                   .add(netrec("Z", 3, Toks()))
                   .add(netrec("A", 1, Toks()))
                   .i(2)
                   .s("U2")
                   .s("dip8")
                   .i(3)
                   .add(one(1, 7))
                   .add(one(2, 4))
                   .add(attr(3, "$val", "lm358"))
                   .i(4)
                   .b()
                   .i(2)
                   .s("so8")
                   .s("sso8")
                   .e()
                   .i(9)
                   .b()
                   .s("skip")
                   .e()
                   .i(0)
                   .add(u2pins)
                   .i(2)
                   .s("R1")
                   .s("res")
                   .i(2)
                   .i(0)
                   .s("1")
                   .i(1)
                   .i(1)
                   .b()
                   .f(75.59055118110236)
                   .e()
                   .i(2)
                   .b()
                   .i(1)
                   .i(2)
                   .i(3)
                   .i(4)
                   .i(5)
                   .e()
                   .i(3)
                   .b()
                   .i(0)
                   .i(0)
                   .e()
                   .i(0)
                   .s("2")
                   .i(2)
                   .i(0)
                   .i(0);
  e.push_back({200, "board", board});
  e.push_back({200, "old",
               Toks()
                   .i(1)
                   .s("N1")
                   .i(5)
                   .i(1)
                   .s("N2")
                   .i(-2)
                   .i(6)
                   .i(3)
                   .f(75.59055118110236)
                   .i(2)
                   .s("P1")
                   .s("pkg")
                   .i(2)
                   .s("b")
                   .i(5)
                   .s("a")
                   .i(-2)
                   .i(6)
                   .f(37.79527559055118)
                   .i(0)});
  e.push_back(
      {200, "badkind", Toks().i(3).i(6).i(1).s("badkind").add(netrec("X", 1, Toks())).i(7).i(0)});
  e.push_back({200, "twoalts",
               Toks()
                   .i(3)
                   .i(6)
                   .i(1)
                   .s("twoalts")
                   .i(2)
                   .s("U1")
                   .s("p")
                   .i(0)
                   .i(4)
                   .b()
                   .i(1)
                   .s("a")
                   .e()
                   .i(4)
                   .b()
                   .i(1)
                   .s("b")
                   .e()
                   .i(0)
                   .i(0)});
  e.push_back(
      {200, "short", Toks().i(3).i(6).i(1).s("short").i(2).s("U1").s("p").i(2).i(0).s("1")});
  if (schfix::write(file, e) != 0) return 1;
  // A netlist written by the converters' writer.
  NcvNetlist nl;
  nl.mode = NCV_MODE_LAYOUT;
  nl.layout = "conv";
  nl.nets.push_back({"S1", 4, 1, 0.0, 0, {{"k", "v"}}, {}});
  NcvPart part;
  part.name = "Q1";
  part.macro = "sot23";
  part.has1 = 1, part.int1 = 3;
  part.alts = {"sot323"};
  NcvPin pin;
  pin.name = "B";
  pin.net = 4;
  pin.hasswap = 1;
  pin.ints5[0] = 9, pin.ints5[4] = 8;
  part.pins.push_back(pin);
  nl.parts.push_back(part);
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) return 1;
  const int wrote = ncv_writenetlist(h, "conv", nl);
  if (ddb_close(h) != 0 || wrote != 0) return 1;
  // Compiled rules for the rule functions.
  for (const char *src : {"rule r1 { subject dgr_rules { myval := 7; } }",
                          "rule r2 { subject dgr_rules { wid := 2.5; } }",
                          "rule r3 { subject dgr_rules { pair := (3, 4.5), (5, 6.5); "
                          "name := \"n3\"; } }"})
    if (rul_compile(file, nullptr, src, "", nullptr) != 0) return 1;
  return 0;
}

}  // namespace ulschfix
