// Test support of the packager: the tables and the design file of the format cases, shared by
// the format goldens, the agreement of the two netlist readers and the write-phase faults.
#pragma once

#include <string>

#include "pkg_fixture.h"

namespace pkgtest {

// The tables of the format cases: a placeholder never claimed, a resistor, a gate part with two
// alternatives, swap data, a thin and a wide pin and a pin on "n.c.", a part the optimisation
// removed, a virtual part of a logical definition (a net only through it) and one of a plain
// virtual definition; nets joined under another name and a generated one.
inline void formattables() {
  int d7400 = adddef("7400"), dres = adddef("res"), dvirt = adddef("vdef");
  int p9 = addpart("p9", "", {}, {}, -1);
  pkgtab.parts[size_t(p9)].state = 2, pkgtab.parts[size_t(p9)].excluded = 1;
  int r1 = addpart("r1", "r0805", {{"1", 1}, {"2", 5}}, {{"$llname", "res"}, {"value", "1k"}}, 1);
  pkgtab.parts[size_t(r1)].alts = {"r0805"};  // one alternative: no alternatives written
  int u1 = addpart("u1", "dip14",
                   {{"1", 0, {{"$llname", "a"}, {"$net", "clk"}}, 12.5, {0, 1, 1, 0, -1}},
                    {"2", -1, {{"$llname", "b"}}},
                    {"3", 2, {}, 0.005},
                    {"7", 3, {{"$llname", "nc"}}}},
                   {{"$llname", "7400"}, {"$pagename", "plan1"}}, 0);
  pkgtab.parts[size_t(u1)].alts = {"dip14", "so14"};
  int u2 = addpart("u2", "so8", {{"1", -1}}, {}, 2);
  pkgtab.parts[size_t(u2)].excluded = 1;
  int v1 = addpart("v1", "", {{"a", 4}, {"b", 2}}, {{"$llname", "vdef"}}, 3);
  pkgtab.parts[size_t(v1)].isvirtual = pkgtab.parts[size_t(v1)].logical = 1;
  int v2 = addpart("v2", "", {{"a", 4}}, {}, 4);
  pkgtab.parts[size_t(v2)].isvirtual = 1;
  addnet("@1", 5, 1);
  addnet("@9", 1, 0);
  addnet("clk", 0, 1, {{"ic1a", "$clk", "$nettype", "sig"}, {"", "", "$orgname", "clk"}}, 2, 30.5);
  addnet("gnd", 1, 1);
  addnet("n.c.", 3, 1);
  addnet("net3", 2, 2);
  addnet("sig", 4, 1, {{"v1", "x", "$drcblk", "1"}});
  addnet("vss", 1, 0, {{"r1", "$gnd", "$nettype", "pwr"}});
  addsymbol("[p1]ic1b", u1, d7400, {{"d", -1}}, 0);
  addsymbol("ic1a", u1, d7400, {{"a", 0}, {"b", 1}, {"c", 2}, {"nc", 3}});
  addsymbol("nodef", r1, -1, {});
  addsymbol("r1", r1, dres, {{"1", 0}, {"2", 1}}, 2);
  addsymbol("tp_x", r1, dres, {{"1", 0}}, 1, 1);
  addsymbol("v1", v1, dvirt, {{"a", 0}, {"b", 1}});
  addsymbol("v2s", v2, dvirt, {{"a", 0}});
  for (const char *s : {"ic1a", "ic1b", "nodef", "r1", "v1", "v2s"}) {
    pkg_findsymdata(s);
    PkgSymData d;
    d.name = s;
    pkgtab.symdata.insert(pkgtab.symdata.begin() + pkgtab.lastpos, d);
  }
  for (const char *d : {"7400", "res", "vdef"}) pkg_addused(d);
}

// The design file the writers change: old part lists, definitions, markers, requests and a
// connectivity cache.
inline void formatdesign(const std::string &f) {
  partlist(f, "ic1a",
           {{1, "plan1"},
            {2, "$", "old"},
            {2, "$rpname", "u1"},
            {2, "$spname", "x"},
            {2, "$ulname", "old"},
            {3, "a", "$", "9"},
            {3, "a", "$net", "old"},
            {3, "b", "$llname", "b"},
            {3, "c", "keep", "1"},
            {3, "c", "keep", "1"},
            {4, "x", "y", "z", 1},
            {1, "plan2"},
            {2, "value", "10k"},
            {3, "d", "$net", "kept"}});
  partlist(f, "r1", {{2, "value", "1k"}, {2, "value", "1k"}});
  partlist(f, "v1", {{1, "plan1"}, {2, "$", "v"}, {2, "keep", "v"}});
  partlist(f, "nodef", {});
  partlist(f, "v2s", {{1, "plan1"}});
  partlist(f, "stale", {{1, "plan0"}});
  partlist(f, "[p1]ic1b", {{1, "blk"}});
  for (const char *d : {"7400", "res", "unused"})
    put(f, DDB_CLASS_LOGICLIB, d, [](DdbHandle h) { ints(h, {1, 0}); });
  for (const char *m : {"old", "r1"})
    put(f, DDB_CLASS_PARTMARKER, m, [](DdbHandle h) { ints(h, {0}); });
  for (const char *r : {"board", "other"})
    put(f, DDB_CLASS_BAREQUEST, r, [](DdbHandle h) { ints(h, {1}); });
  put(f, DDB_CLASS_LAYOUTCONN, "board", [](DdbHandle h) { ints(h, {-1000}); });
}

}  // namespace pkgtest
