// Generated designs for the packager's tests and benchmark: a deterministic seed and size give a
// library (definitions compiled from source, part macros) and a design of plans (see generate).
#pragma once

#include <random>
#include <string>
#include <vector>

#include "ddb.h"
#include "llc_lib.h"
#include "netconv.h"

namespace pkggen {

inline void macro(DdbHandle h, const std::string &name, int pins) {
  ddb_elemcreate(h, DDB_CLASS_LAYOUTPART, name.c_str(), 1);
  for (int i = 0; i < 6; i++) ddb_writedbl(h, 0);
  for (int p = 1; p <= pins; ++p) {
    ddb_writeint(h, 3);
    ddb_writestr(h, std::to_string(p).c_str(), 40);
    for (int i = 0; i < 3; i++) ddb_writedbl(h, 0);
    ddb_writeref(h, DDB_CLASS_LAYOUTPADSTACK, "ps");
  }
  ddb_writeint(h, 0);
  ddb_elemclose(h);
}

// A symbol of a generated plan: name, definition, pins (name, local net number) and the
// attributes of its part list.
struct GenSym {
  std::string name, macro;
  std::vector<std::pair<std::string, int>> pins;
  std::vector<std::pair<std::string, std::string>> attrs;
};

// A logical netlist (format 3, a block header when block is not empty) with its nets (name,
// local number) and symbols, and the part list of each symbol. 0 or -1.
inline int writeplan(DdbHandle h, const std::string &plan, const std::string &block, int kind,
                     const std::vector<std::pair<std::string, int>> &nets,
                     const std::vector<GenSym> &syms) {
  ddb_elemcreate(h, DDB_CLASS_LOGNETLIST, plan.c_str(), 1);
  ddb_writeint(h, 3);
  if (!block.empty()) {
    ddb_writeint(h, 4);
    ddb_writestr(h, block.c_str(), 40);
    ddb_writeint(h, kind);
  }
  for (const auto &[name, local] : nets) {
    ddb_writeint(h, 1);
    ddb_writestr(h, name.c_str(), 40);
    ddb_writeint(h, local);
    ddb_writeint(h, 0);
  }
  for (const GenSym &s : syms) {
    ddb_writeint(h, 2);
    ddb_writestr(h, s.name.c_str(), 40);
    ddb_writestr(h, s.macro.c_str(), 40);
    ddb_writeint(h, int(s.pins.size()));
    ddb_writeint(h, 0);
    for (const auto &[pin, local] : s.pins) {
      ddb_writestr(h, pin.c_str(), 40);
      ddb_writeint(h, local);
      ddb_writeint(h, 0);
    }
  }
  ddb_writeint(h, 0);
  if (ddb_elemclose(h) != 0) return -1;
  for (const GenSym &s : syms) {
    ddb_elemcreate(h, DDB_CLASS_DGRPARTLIST, s.name.c_str(), 1);
    ddb_writeint(h, 1);
    ddb_writestr(h, plan.c_str(), 40);
    for (const auto &[name, value] : s.attrs) {
      ddb_writeint(h, 2);
      ddb_writestr(h, name.c_str(), 40);
      ddb_writestr(h, value.c_str(), 200);
    }
    ddb_writeint(h, 0);
    if (ddb_elemclose(h) != 0) return -1;
  }
  return 0;
}

// The test point definition's name ("tp", a run's test point parameter).
inline const char *kTestPoint = "tp";

// generate: lib and design (created anew) with about parts layout parts: plans of gates packed
// four to a named part (xlat, supply nets), resistors (pin swap) and capacitors (a width) with
// automatic parts, pairs of two-gate parts with an internal net, virtual inverter pairs built of
// two inverter gates (architecture), variants of a resistor on one part ("$vgrp", "$noplc"),
// calls of a numbered block in the first plan (a resistor between its ports, one instance per
// call) and one call of a single block; named nets shared by all plans, local "@" nets and bus
// members. 0 or -1.
inline int generate(const std::string &design, const std::string &lib, unsigned seed, int parts) {
  const char *defs =
      "defmake\n"
      "part 7400 : dil14 {\n  pin (a, b, y);\n"
      "  xlat (a, b, y) to (1, 2, 3) or (4, 5, 6) or (9, 10, 8) or (12, 13, 11);\n"
      "  net vcc : (14);\n  net gnd : (7);\n}\n"
      "part res : default r0805 {\n  pin (1, 2);\n  swap (1, 2);\n"
      "  newattr \"$value\" = \"10k\";\n}\n"
      "part cap : c0603 {\n  pin (1, 2);\n  netattr routwidth \"0.3mm\" : (1);\n}\n"
      "part pair : so8 {\n  pin (a, b);\n  xlat (a, b) to (1, 2) or (3, 4);\n"
      "  net internal : (5, 6);\n  net gnd : (7);\n}\n"
      "part 7404 : dil14 {\n  pin (a, y);\n"
      "  xlat ((a, 1, 3, 5, 9, 11, 13), (y, 2, 4, 6, 8, 10, 12));\n"
      "  net vcc : (14);\n  net gnd : (7);\n}\n"
      "part inv2 : virtual {\n  pin (i, o);\n  architecture {\n"
      "    part 7404 (a : i, y : net mid);\n    part 7404 (a : net mid, y : o);\n  }\n}\n"
      "part filt : virtual {\n  pin (i, o);\n  call filt;\n}\n"
      "part once : virtual {\n  pin (i);\n  call once;\n}\n"
      "part resv : r0805 {\n  pin (1, 2);\n}\n"
      "part tp : tp1 {\n  pin (1);\n}\n"
      "end.\n";
  ddb_filedelete(lib.c_str());
  ddb_filedelete(design.c_str());
  if (llc_compile(lib.c_str(), nullptr, defs, nullptr) == -1) return -1;
  DdbHandle h = ddb_open(lib.c_str(), 1);
  if (h < 0) return -1;
  macro(h, "dil14", 14);
  macro(h, "r0805", 2);
  macro(h, "c0603", 2);
  macro(h, "so8", 8);
  macro(h, "tp1", 1);
  if (ddb_close(h) != 0) return -1;
  std::mt19937 rng(seed);
  h = ddb_open(design.c_str(), 1);
  if (h < 0) return -1;
  const int perplan = 200, netsperplan = 120;
  const std::string v1 = "$noplc\00301\003", v2 = "$noplc\00302\003";
  int made = 0, gate = 0;
  for (int plan = 0; made < parts; ++plan) {
    std::string pname = "p" + std::to_string(plan);
    std::vector<GenSym> syms;
    if (plan == 0) syms.push_back({"s0", "once", {{"i", 1}}, {}});
    for (int k = 0; k < perplan && made < parts; ++k) {
      int kind = int(rng() % 8);
      // Block calls in the first plan only: each instance is a sheet of its own, with a fixed
      // cost that would hide how the packaging grows with the parts.
      if (kind == 5 && plan > 0) kind = 1;
      auto local = [&] { return int(rng() % netsperplan); };
      std::string n = std::to_string(made);
      if (kind == 0) {
        // Four gates to a part.
        for (int g = 0; g < 4; ++g)
          syms.push_back({"g" + std::to_string(gate++),
                          "7400",
                          {{"a", local()}, {"b", local()}, {"y", local()}},
                          {{"$rpname", "u" + n}}});
      } else if (kind == 1 || kind == 2) {
        syms.push_back({(kind == 1 ? "r" : "c") + n,
                        kind == 1 ? "res" : "cap",
                        {{"1", local()}, {"2", local()}},
                        {}});
      } else if (kind == 3) {
        // Both gates of a pair part.
        for (int g = 0; g < 2; ++g)
          syms.push_back({"w" + n + "_" + std::to_string(g),
                          "pair",
                          {{"a", local()}, {"b", local()}},
                          {{"$rpname", "w" + n}}});
      } else if (kind == 4) {
        syms.push_back({"v" + n, "inv2", {{"i", local()}, {"o", local()}}, {}});
      } else if (kind == 5) {
        syms.push_back({"f" + n, "filt", {{"i", local()}, {"o", local()}}, {}});
      } else {
        // Two variants of a resistor on one part (a definition of their own: a variant leaves
        // its pins free for the automatic choice).
        int a = local(), b = local();
        syms.push_back({"q" + n + "a",
                        "resv",
                        {{"1", a}, {"2", b}},
                        {{"$vgrp", "q" + n}, {v1, ""}, {"$tol", "1%"}}});
        syms.push_back({"q" + n + "b",
                        "resv",
                        {{"1", a}, {"2", b}},
                        {{"$vgrp", "q" + n}, {v2, ""}, {"$tol", "1%"}}});
      }
      ++made;
    }
    std::vector<std::pair<std::string, int>> nets;
    for (int n = 0; n < netsperplan; ++n) {
      // Named nets shared by all plans, local "@" nets and bus members.
      nets.push_back({n % 3 == 0   ? "@" + std::to_string(n)
                      : n % 3 == 1 ? "sig" + std::to_string(n)
                                   : "bus" + std::to_string(n % 7) + "." + std::to_string(n),
                      n});
    }
    if (writeplan(h, pname, "", 0, nets, syms) != 0) return ddb_close(h), -1;
  }
  // The numbered block: a resistor between the ports; the single block: a capacitor from its
  // port to a net of its own.
  const std::vector<GenSym> fsyms = {{"r", "res", {{"1", 1}, {"2", 2}}, {}}};
  const std::vector<GenSym> osyms = {{"k", "cap", {{"1", 1}, {"2", 2}}, {}}};
  if (writeplan(h, "fplan", "filt", 0, {{"?i", 1}, {"?o", 2}}, fsyms) != 0 ||
      writeplan(h, "oplan", "once", 2, {{"?i", 1}, {"@1", 2}}, osyms) != 0)
    return ddb_close(h), -1;
  return ddb_close(h);
}

// layoutedits: what a layout editor saves after editing the packaged layout of a generated
// design: every tenth part renamed (its name followed by "n"), the first two pins of every fifth
// part swapped (their keys, nets and attributes exchanged), the netlist written again with the
// backannotation request of layout. 0 or -1.
inline int layoutedits(const std::string &design, const std::string &layout) {
  DdbHandle h = ddb_open(design.c_str(), 1);
  if (h < 0) return -1;
  NcvNetlist nl;
  int r = ncv_readnetlist(h, layout.c_str(), &nl);
  for (size_t i = 0; r == 0 && i < nl.parts.size(); ++i) {
    NcvPart &p = nl.parts[i];
    if (i % 10 == 0) p.name += "n";
    if (i % 5 == 0 && p.pins.size() >= 2) {
      NcvPin &a = p.pins[0], &b = p.pins[1];
      std::swap(a.net, b.net);
      std::swap(a.ints2, b.ints2);
      std::swap(a.attrs, b.attrs);
    }
  }
  if (r == 0) r = ncv_writenetlist(h, layout.c_str(), nl);
  if (r == 0 && (ddb_elemcreate(h, DDB_CLASS_BAREQUEST, layout.c_str(), 1) != 0 ||
                 ddb_writeint(h, 0) != 0 || ddb_elemclose(h) != 0))
    r = -1;
  return ddb_close(h) == 0 ? r : -1;
}

}  // namespace pkggen
