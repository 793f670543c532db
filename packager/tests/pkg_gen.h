// Generated designs for the packager's benchmark: a deterministic seed and size give a library
// (definitions compiled from source, part macros) and a design of plans with gates packed into
// named parts, resistors and capacitors with automatic names, named, "@" and bus-member nets.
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

// generate: lib and design (created anew) with about parts layout parts; 0 or -1.
inline int generate(const std::string &design, const std::string &lib, unsigned seed, int parts) {
  const char *defs =
      "defmake\n"
      "part 7400 : dil14 {\n  pin (a, b, y);\n"
      "  xlat (a, b, y) to (1, 2, 3) or (4, 5, 6) or (9, 10, 8) or (12, 13, 11);\n"
      "  net vcc : (14);\n  net gnd : (7);\n}\n"
      "part res : default r0805 {\n  pin (1, 2);\n  newattr \"$value\" = \"10k\";\n}\n"
      "part cap : c0603 {\n  pin (1, 2);\n  netattr routwidth \"0.3mm\" : (1);\n}\n"
      "end.\n";
  ddb_filedelete(lib.c_str());
  ddb_filedelete(design.c_str());
  if (llc_compile(lib.c_str(), nullptr, defs, nullptr) == -1) return -1;
  DdbHandle h = ddb_open(lib.c_str(), 1);
  if (h < 0) return -1;
  macro(h, "dil14", 14);
  macro(h, "r0805", 2);
  macro(h, "c0603", 2);
  if (ddb_close(h) != 0) return -1;
  std::mt19937 rng(seed);
  h = ddb_open(design.c_str(), 1);
  if (h < 0) return -1;
  const int perplan = 200, netsperplan = 120;
  int made = 0, gate = 0;
  for (int plan = 0; made < parts; ++plan) {
    std::string pname = "p" + std::to_string(plan);
    struct Sym {
      std::string name, macro, rp;
      std::vector<std::pair<std::string, int>> pins;
    };
    std::vector<Sym> syms;
    for (int k = 0; k < perplan && made < parts; ++k) {
      Sym s;
      int kind = int(rng() % 3);
      auto local = [&] { return int(rng() % netsperplan); };
      if (kind == 0) {
        // Four gates to a part.
        for (int g = 0; g < 4; ++g) {
          Sym t;
          t.name = "g" + std::to_string(gate++);
          t.macro = "7400";
          t.rp = "u" + std::to_string(made);
          t.pins = {{"a", local()}, {"b", local()}, {"y", local()}};
          syms.push_back(t);
        }
      } else {
        s.name = (kind == 1 ? "r" : "c") + std::to_string(made);
        s.macro = kind == 1 ? "res" : "cap";
        s.pins = {{"1", local()}, {"2", local()}};
        syms.push_back(s);
      }
      ++made;
    }
    ddb_elemcreate(h, DDB_CLASS_LOGNETLIST, pname.c_str(), 1);
    ddb_writeint(h, 3);
    for (int n = 0; n < netsperplan; ++n) {
      // Named nets shared by all plans, local "@" nets and bus members.
      std::string name = n % 3 == 0   ? "@" + std::to_string(n)
                         : n % 3 == 1 ? "sig" + std::to_string(n)
                                      : "bus" + std::to_string(n % 7) + "." + std::to_string(n);
      ddb_writeint(h, 1);
      ddb_writestr(h, name.c_str(), 40);
      ddb_writeint(h, n);
      ddb_writeint(h, 0);
    }
    for (const Sym &s : syms) {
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
    if (ddb_elemclose(h) != 0) return ddb_close(h), -1;
    for (const Sym &s : syms) {
      ddb_elemcreate(h, DDB_CLASS_DGRPARTLIST, s.name.c_str(), 1);
      ddb_writeint(h, 1);
      ddb_writestr(h, pname.c_str(), 40);
      if (!s.rp.empty()) {
        ddb_writeint(h, 2);
        ddb_writestr(h, "$rpname", 40);
        ddb_writestr(h, s.rp.c_str(), 200);
      }
      ddb_writeint(h, 0);
      if (ddb_elemclose(h) != 0) return ddb_close(h), -1;
    }
  }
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
