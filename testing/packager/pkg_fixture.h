// Test support of the packager: design files written token by token (logical netlists, part
// lists, previous assignment lists and layout netlists, backannotation requests, lock and
// setup files), a run's tables filled by hand in place of the packaging, and the fixture that
// gives each test a fresh folder as current directory with the recording host.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "cfb_setup.h"
#include "ddb.h"
#include "ncv_dump.h"
#include "pkg_host.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "pkg_tab.h"
#include "pkg_text.h"
#include "sql.h"
#include "tst_files.h"
#include "utl_path.h"
#include "utl_text.h"

namespace pkgtest {

// ---- Tokens --------------------------------------------------------------------------------

inline void ints(DdbHandle h, std::initializer_list<int> v) {
  for (int i : v) ddb_writeint(h, i);
}
inline void str(DdbHandle h, const std::string &s) { ddb_writestr(h, s.c_str(), 200); }

// Writes one element with the token writer fn into file (created when missing); true when it
// was stored.
inline bool put(const std::string &file, int cls, const std::string &name,
                const std::function<void(DdbHandle)> &fn) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  bool ok = ddb_elemcreate(h, cls, name.c_str(), 1) == 0;
  if (ok) fn(h);
  ok = ok && ddb_elemclose(h) == 0;
  return ddb_close(h) == 0 && ok;
}

// An element of the old format: class, name, no references, then the content bytes (integers
// of 7 or 14 bits, strings without prefix).
inline void putold(const std::string &f, int cls, const std::string &name,
                   const std::vector<std::vector<unsigned char>> &content) {
  DdbHandle h = ddb_open(f.c_str(), 1);
  ASSERT_GE(h, 0);
  std::vector<unsigned char> raw = {static_cast<unsigned char>(0x80 | (cls >> 8)),
                                    static_cast<unsigned char>(cls & 0xFF)};
  raw.insert(raw.end(), name.begin(), name.end());
  raw.push_back(0);
  raw.push_back(0x7F);  // -1: no references
  for (const auto &c : content) raw.insert(raw.end(), c.begin(), c.end());
  ASSERT_EQ(ddb_datacreate(h), 0);
  ASSERT_EQ(ddb_dataputbuf(h, raw.data(), raw.size()), 0);
  int addr = ddb_dataclose(h);
  ASSERT_EQ(ddb_dirclass(h, cls), 0);
  ASSERT_EQ(ddb_dirinsert(h, name.c_str(), addr), 0);
  ASSERT_EQ(ddb_close(h), 0);
}
inline std::vector<unsigned char> oldint(int v) { return {static_cast<unsigned char>(v & 0x7F)}; }
inline std::vector<unsigned char> oldstr(const std::string &s) {
  std::vector<unsigned char> b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// ---- Logical netlists and part lists --------------------------------------------------------

struct Attr {
  std::string name, value;
};
struct LPin {
  std::string name;
  int local;
  std::vector<Attr> attrs = {};
};
// A record of a logical netlist: a net (kind 1), a symbol (2) or a symbol without macro (5).
struct LRec {
  int kind;
  std::string name, macro;  // net or symbol name; symbol macro
  int local = 0;            // net: local number
  std::vector<Attr> attrs;  // symbol attributes
  std::vector<LPin> pins;
};
inline LRec net(const std::string &name, int local) { return {1, name, "", local, {}, {}}; }
inline LRec sym(const std::string &name, const std::string &macro, std::vector<LPin> pins = {},
                std::vector<Attr> attrs = {}) {
  return {2, name, macro, 0, std::move(attrs), std::move(pins)};
}
inline LRec nomacro(const std::string &name) { return {5, name, "", 0, {}, {}}; }

// lognet: the logical netlist of plan: format 3, a block header when kind is not -1, the
// records, 0.
inline bool lognet(const std::string &file, const std::string &plan, const std::vector<LRec> &recs,
                   int kind = -1, const std::string &block = "") {
  return put(file, DDB_CLASS_LOGNETLIST, plan, [&](DdbHandle h) {
    ints(h, {3});
    if (kind != -1) {
      ints(h, {4});
      str(h, block);
      ints(h, {kind});
    }
    for (const LRec &r : recs) {
      ints(h, {r.kind});
      str(h, r.name);
      if (r.kind == 1) ints(h, {r.local, 0});
      if (r.kind != 2) continue;
      str(h, r.macro);
      ints(h, {int(r.pins.size())});
      for (const Attr &a : r.attrs) ints(h, {3}), str(h, a.name), str(h, a.value);
      ints(h, {0});
      for (const LPin &p : r.pins) {
        str(h, p.name);
        ints(h, {p.local});
        for (const Attr &a : p.attrs) ints(h, {4}), str(h, a.name), str(h, a.value);
        ints(h, {0});
      }
    }
    ints(h, {0});
  });
}

// A record of a part list: kind 1 plan (a), 2 attribute (a, b), 3 pin attribute (a pin, b
// name, c value), 4 tag link (type; a, b, c).
struct PRec {
  int kind;
  std::string a, b = "", c = "";
  int type = 0;
};
inline bool partlist(const std::string &file, const std::string &symbol,
                     const std::vector<PRec> &recs) {
  return put(file, DDB_CLASS_DGRPARTLIST, symbol, [&](DdbHandle h) {
    for (const PRec &r : recs) {
      ints(h, {r.kind});
      if (r.kind == 4) ints(h, {r.type});
      str(h, r.a);
      if (r.kind >= 2) str(h, r.b);
      if (r.kind >= 3) str(h, r.c);
    }
    ints(h, {0});
  });
}

// ---- The run's tables by hand -------------------------------------------------------------

struct TPin {
  std::string name;
  int net = -1;
  std::vector<Attr> attrs = {};
  double width = 0;
  std::vector<int> swap = {};  // S1..S5 when given
};
inline PkgPin pin(const TPin &t) {
  PkgPin p;
  p.name = t.name;
  p.net = t.net;
  p.rwidth = t.width;
  for (const Attr &a : t.attrs) p.attrs.push_back({a.name, a.value, 0});
  for (size_t i = 0; i < t.swap.size() && i < 5; ++i) p.swap[i] = t.swap[i];
  return p;
}
// addpart: a part at the end of the part table (the test keeps the table order), or in the
// place of the placeholder of that name the previous assignment list left; its index.
inline int addpart(const std::string &name, const std::string &macro, std::vector<TPin> pins,
                   std::vector<Attr> attrs = {}, int defid = 0) {
  int at = pkg_findpart(0, name);
  PkgPart p;
  p.name = name;
  p.macro = macro;
  p.defid = defid;
  p.state = 1;
  for (const TPin &t : pins) p.pins.push_back(pin(t));
  for (const Attr &a : attrs) p.attrs.push_back({a.name, a.value, 0});
  if (at >= 0) {
    pkgtab.parts[size_t(at)] = std::move(p);
    return at;
  }
  pkgtab.parts.push_back(std::move(p));
  return int(pkgtab.parts.size()) - 1;
}
inline int adddef(const std::string &name) {
  PkgDef d;
  d.name = name;
  pkgtab.defs.push_back(d);
  return int(pkgtab.defs.size()) - 1;
}
// addnet: a net at its sorted place; its index.
inline int addnet(const std::string &name, int number, int pincount,
                  std::vector<PkgNetAttr> attrs = {}, int priority = 0, double mindist = 0) {
  if (pkg_findnet(name) >= 0) return -1;
  PkgNet n;
  n.name = name;
  n.number = number;
  n.pincount = pincount;
  n.attrs = std::move(attrs);
  n.priority = priority;
  n.mindist = mindist;
  pkgtab.nets.insert(pkgtab.nets.begin() + pkgtab.lastpos, n);
  return pkgtab.lastpos;
}
// addsymbol: a symbol at its sorted place; pins: logical pin name and physical pin index.
inline void addsymbol(const std::string &name, int part, int def,
                      std::vector<std::pair<std::string, int>> pins, int sheetkind = 1,
                      int synth = 0) {
  PkgSymbol s;
  s.name = name;
  s.part = part;
  s.def = def;
  s.sheetkind = sheetkind;
  s.synth = synth;
  for (auto &[n, phys] : pins) s.pins.push_back({phys, 0, n});
  if (pkg_findsymbol(name) >= 0) return;
  pkgtab.symbols.insert(pkgtab.symbols.begin() + pkgtab.lastpos, s);
}

// ---- Fixture -------------------------------------------------------------------------------

// A fresh folder as current directory (the run log goes there), the recording host, the
// packager's state reset, the setup file pointed at the folder.
class PkgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ddb_reset();
    sqe_reset();
    ASSERT_FALSE(dir_.path().empty());
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldcwd_ = cwd;
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    setenv("VUXTMP", dir_.path().c_str(), 1);
    setenv("VUX_CFGBAKE", file("cfgbake.dat").c_str(), 1);
    utl_pathreset();
    pkg_hostreset();
    pkg_runreset();
    pkg_paramreset();
    pkg_tabreset();
    pkg_textreset();
  }
  void TearDown() override {
    pkg_runreset();
    pkg_hostreset();
    ddb_reset();
    sqe_reset();
    utl_pathreset();
    unsetenv("VUX_CFGBAKE");
    if (!oldcwd_.empty()) {
      EXPECT_EQ(chdir(oldcwd_.c_str()), 0);
    }
  }
  std::string file(const std::string &name) const { return dir_.file(name); }
  // The text lines the recording host got ("text " cut off), LF-joined.
  static std::string textlines() {
    std::string s;
    for (const std::string &l : pkg_hostlog)
      if (l.compare(0, 5, "text ") == 0) s += l.substr(5) + "\n";
    return s;
  }
  TstDir dir_{"pkgtest."};
  std::string oldcwd_;
};

}  // namespace pkgtest
