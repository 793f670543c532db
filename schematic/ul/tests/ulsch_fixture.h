// The fixture design of the schematic User Language tests (the console host ulsch and the fuzz
// targets).
#pragma once

#include <vector>

#include "rul_rules.h"
#include "sch_design.h"

namespace ulschfix {

// The fixture: the model's design and logical netlists in name order: a top block "blk", a
// sub-block "blk", a netlist of another format word, then a sub-block "late" behind it.
inline int write(const char *file) {
  using schfix::Toks;
  std::vector<schfix::Elem> e = schdesign::design();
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
  if (schfix::write(file, e) != 0) return 1;
  // Compiled rules for the rule functions.
  for (const char *src : {"rule r1 { subject dgr_rules { myval := 7; } }",
                          "rule r2 { subject dgr_rules { wid := 2.5; } }",
                          "rule r3 { subject dgr_rules { pair := (3, 4.5), (5, 6.5); "
                          "name := \"n3\"; } }"})
    if (rul_compile(file, nullptr, src, "", nullptr) != 0) return 1;
  return 0;
}

}  // namespace ulschfix
