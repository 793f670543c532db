// Test support of the packager: fixture designs as the schematic leaves them (logical netlists
// with their part lists) and their libraries (definitions compiled from source, part macros and
// part infos written through the file layer).
#pragma once

#include <string>
#include <vector>

#include "llc_lib.h"
#include "pkg_fixture.h"

namespace pkgtest {

// A part macro (class 101) with its pins in the order given.
inline void macro(const std::string &file, const std::string &name,
                  const std::vector<std::string> &pins) {
  ASSERT_TRUE(put(file, DDB_CLASS_LAYOUTPART, name, [&](DdbHandle h) {
    for (int i = 0; i < 6; i++) ddb_writedbl(h, 0);
    for (const std::string &p : pins) {
      ints(h, {3});
      ddb_writestr(h, p.c_str(), 40);
      for (int i = 0; i < 3; i++) ddb_writedbl(h, 0);
      ddb_writeref(h, DDB_CLASS_LAYOUTPADSTACK, "ps");
    }
    ints(h, {0});
  }));
}

// A part info (class 902): record 1 per pin, 0.
inline void partinfo(const std::string &file, const std::string &name,
                     const std::vector<std::string> &pins) {
  ASSERT_TRUE(put(file, DDB_CLASS_PARTINFO, name, [&](DdbHandle h) {
    for (const std::string &p : pins) ints(h, {1}), str(h, p);
    ints(h, {0});
  }));
}

inline std::string g_compiled;
inline void collect(const char *text) { g_compiled += text; }

// Definitions compiled from source into file.
inline void defs(const std::string &file, const std::string &source) {
  g_compiled.clear();
  int r = llc_compile(file.c_str(), nullptr, ("defmake\n" + source + "\nend.\n").c_str(), collect);
  ASSERT_NE(r, -1) << g_compiled;
}

// A symbol on plan: its netlist record and its part list with the plan, the attributes and the
// pin attributes (as the schematic writes both).
struct Sym {
  std::string name, macro;
  std::vector<LPin> pins;
  std::vector<Attr> attrs = {};
};

// A plan: its nets and symbols, the block header (kind -1: none).
inline void plan(const std::string &file, const std::string &name, const std::vector<LRec> &nets,
                 const std::vector<Sym> &syms, int kind = -1, const std::string &block = "") {
  std::vector<LRec> recs = nets;
  for (const Sym &s : syms) {
    recs.push_back(sym(s.name, s.macro, s.pins));
    std::vector<PRec> list = {{1, name}};
    for (const Attr &a : s.attrs) list.push_back({2, a.name, a.value});
    for (const LPin &p : s.pins)
      for (const Attr &a : p.attrs) list.push_back({3, p.name, a.name, a.value});
    ASSERT_TRUE(partlist(file, s.name, list));
  }
  ASSERT_TRUE(lognet(file, name, recs, kind, block));
}

// A quad nand: four gates of pins a, b, y on the pins of package dil14.
inline const char kGates[] =
    "part 7400 : dil14 {\n"
    "  comment = \"quad nand\";\n"
    "  pin (a, b, y);\n"
    "  xlat (a, b, y) to (1, 2, 3) or (4, 5, 6) or (9, 10, 8) or (12, 13, 11);\n"
    "  net vcc : (14);\n"
    "  net gnd : (7);\n"
    "}\n";
inline const std::vector<std::string> kDil14 = {"1", "2", "3",  "4",  "5",  "6",  "7",
                                                "8", "9", "10", "11", "12", "13", "14"};

}  // namespace pkgtest
