// Test support of the schematic data model: design files written token by token through the
// design database layer, independently of the model's own writers (never linked by vux_schem).
//
// Element contents are token lists (ldmtok::Toks of testing/base/ldm_tokens.h):
//   logical netlist (class 901)  int 3, [int 4, block name, int kind], per net int 1, name, int
//                                number, int end (0), further records, int 0
//   plan comment (class 8992)    int 1, text, int 0
//   part list entry (class 850)  int 1, plan; int 2, name, value; int 3, pin, name, value;
//                                int 4, int type, three names; int 0
//   font (class 400)             int n, per character int k and k x (int x, int y); a
//                                negative x (its complement) ends a stroke after the point
//   class 200 and 201            any tokens (their dates are what the test reads)
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cfb_setup.h"
#include "ddb.h"
#include "ddb_output.h"
#include "ldm_tokens.h"

namespace schfix {

using ldmtok::Toks;

struct Net {
  std::string name;
  int number;
  int end = 0;  // the end marker of the record
};

// A logical netlist: format, the block record when kind is not 1, the nets, then `rest` (symbol
// records) and the end.
inline Toks lognet(const std::vector<Net> &nets, const Toks &rest = {}, int format = 3,
                   int blockkind = 1, const std::string &block = "") {
  Toks t;
  t.i(format);
  if (blockkind != 1) t.i(4).s(block).i(blockkind);
  for (const Net &n : nets) t.i(1).s(n.name).i(n.number).i(n.end);
  t.add(rest);
  return t.i(0);
}

inline Toks comment(const std::string &text) { return Toks().i(1).s(text).i(0); }

struct Tag {
  int type;
  std::string pin, target, value;
};

// A part list entry: plan, part attributes, pin attributes (pin, name, value), tag records.
inline Toks partlist(const std::string &plan,
                     const std::vector<std::pair<std::string, std::string>> &attrs = {},
                     const std::vector<std::vector<std::string>> &pinattrs = {},
                     const std::vector<Tag> &tags = {}) {
  Toks t;
  t.i(1).s(plan);
  for (const auto &a : attrs) t.i(2).s(a.first).s(a.second);
  for (const auto &p : pinattrs) t.i(3).s(p[0]).s(p[1]).s(p[2]);
  for (const Tag &g : tags) t.i(4).i(g.type).s(g.pin).s(g.target).s(g.value);
  return t.i(0);
}

// One glyph: points (x, y); stroke end after a point when end is set.
struct GlyphPt {
  int x, y;
  bool end = false;
};

inline Toks font(const std::vector<std::vector<GlyphPt>> &glyphs) {
  Toks t;
  t.i(static_cast<int>(glyphs.size()));
  for (const auto &g : glyphs) {
    t.i(static_cast<int>(g.size()));
    for (const GlyphPt &p : g) t.i(p.end ? ~p.x : p.x).i(p.y);
  }
  return t;
}

// ---- Schematic element records (classes 800 to 803) ------------------------------------------

// The six header floats.
inline Toks header(double x1, double y1, double x2, double y2, double ox = 0, double oy = 0) {
  return Toks().f(x1).f(y1).f(x2).f(y2).f(ox).f(oy);
}
// A rule record: inline assignments (subject, predicate, value items: 20 int, 21 float, 22 text
// as Toks) and rule names.
struct Assign {
  std::string subject, predicate;
  Toks items;  // the value items without the closing 5
};
inline Toks rules(const std::vector<Assign> &assigns = {},
                  const std::vector<std::string> &names = {}) {
  Toks t;
  t.i(31);
  if (!assigns.empty()) {
    t.i(-static_cast<int>(assigns.size()));
    for (const Assign &a : assigns) t.s(a.subject).s(a.predicate).add(a.items).i(5);
  }
  t.i(static_cast<int>(names.size()));
  for (const std::string &n : names) t.s(n);
  return t;
}
inline Toks place(double x, double y, double angle, int cls, const std::string &macro,
                  int mirror = 0, int selmatch = 0, int selector = 0, int fixed = 0) {
  return Toks().i(2 | fixed).f(x).f(y).f(angle).i(selmatch).i(selector).i(mirror).r(cls, macro);
}
inline Toks named(const std::string &name, double x, double y, double angle, int cls,
                  const std::string &macro, int mirror = 0, int tagtype = 0, int fixed = 0) {
  return Toks().i(3 | fixed).s(name).i(tagtype).f(x).f(y).f(angle).i(0).i(0).i(mirror).r(cls,
                                                                                         macro);
}
inline Toks markerref(int role, const std::string &macro, int fixed = 0) {
  return Toks().i(4 | fixed).i(role).r(802, macro);
}
inline Toks textpos(int key, const std::string &name, double x, double y, double angle = 0,
                    double size = 1, int mirror = 0, int fixed = 0) {
  Toks t;
  t.i(5 | fixed).i(key);
  if (key == 1) t.s(name);
  return t.f(x).f(y).f(angle).f(size).i(mirror);
}
struct Pt {
  int type;
  double x, y;
};
inline Toks poly(int type, const std::vector<Pt> &pts, int subtype = 0, int fixed = 0) {
  Toks t;
  t.i(16 | fixed).i(static_cast<int>(pts.size())).i(subtype).i(type);
  for (const Pt &p : pts) t.i(p.type).f(p.x).f(p.y);
  return t;
}
inline Toks text(const std::string &s, double x, double y, double angle = 0, double size = 1,
                 int mode = 0, int mirror = 0, int reserved = 0, int fixed = 0) {
  return Toks().i(17 | fixed).s(s).f(x).f(y).f(angle).f(size).i(reserved).i(mirror | mode << 1);
}
struct SegRec {
  int lower, upper, bus = 0;
  Toks slot{};  // the rule slot when the line carries slots: empty for 0
};
inline Toks conline(int orient, int major, const std::vector<SegRec> &segs, bool slots = false,
                    int fixed = 0) {
  Toks t;
  int n = static_cast<int>(segs.size());
  t.i(18 | fixed).i(slots ? -n : n).i(major).i(orient);
  for (const SegRec &s : segs) {
    t.i(s.lower).i(s.upper).i(s.bus);
    if (!slots) continue;
    if (s.slot.v.empty())
      t.i(0);
    else
      t.add(s.slot);
  }
  return t;
}
inline Toks bustap(const std::string &name, double angle, int pos, int seg,
                   const std::string &macro, int mirror = 0, int fixed = 0) {
  return Toks().i(19 | fixed).s(name).f(angle).i(pos).i(seg).i(0).i(mirror).r(803, macro);
}
inline Toks namepat(const std::string &pattern) { return Toks().i(20).s(pattern); }
inline Toks fontrec(const std::string &name) { return Toks().i(32).s(name); }
inline Toks block(const std::string &name, int kind) { return Toks().i(33).s(name).i(kind); }
inline Toks macromode(int mode) { return Toks().i(34).i(mode); }
inline Toks groupmark() { return Toks().i(46); }

// Writes the elements (class, name, tokens) into file (created when missing) as one change: a
// failure leaves the file as it was, and a file made by the call is kept only when complete.
// 0 or -1.
struct Elem {
  int cls;
  std::string name;
  Toks toks;
};
inline int write(const std::string &file, const std::vector<Elem> &elems) {
  DdbHandle h = ddb_open(file.c_str(), DDB_OPEN_NEW);
  if (h < 0) return -1;
  int rc = 0;
  for (const Elem &e : elems)
    if (rc == 0) rc = ldmtok::writeelem(h, e.cls, e.name, e.toks);
  if (rc != 0) return ddb_giveup(h);
  return ddb_close(h) == 0 ? 0 : -1;
}

// A setup file with "dgrsetup" and "packsetup" as asked.
inline int setup(const std::string &file, const CfbDgrSetup *dgr, const CfbPackSetup *pack) {
  if (dgr && cfb_storedgr(file.c_str(), dgr) != 0) return -1;
  if (pack && cfb_storepack(file.c_str(), pack) != 0) return -1;
  return 0;
}

// A token dump of an element for comparisons: one token per line ("I v", "F <float bits>",
// "S text", "R class name", "{", "}"), its reference table first.
inline std::string dump(const std::string &file, int cls, const std::string &name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return "no file";
  std::string out;
  if (ddb_elemopen(h, cls, name.c_str()) != 0) {
    ddb_close(h);
    return "no element";
  }
  int depth = ddb_depth(h);
  for (;;) {
    int type = ddb_peektype(h);
    int d = ddb_depth(h);
    for (; depth < d; depth++) out += "{\n";
    for (; depth > d && d >= 0; depth--) out += "}\n";
    char buf[300];
    if (type == DDB_TYPE_INT) {
      int v = 0;
      if (ddb_readint(h, &v) != 0) break;
      out += "I " + std::to_string(v) + "\n";
    } else if (type == DDB_TYPE_FLOAT) {
      double v = 0;
      if (ddb_readdbl(h, &v) != 0) break;
      float f = static_cast<float>(v);
      unsigned u;
      std::memcpy(&u, &f, 4);
      std::snprintf(buf, sizeof buf, "F %08x %g\n", u, v);
      out += buf;
    } else if (type == DDB_TYPE_STRING) {
      if (ddb_readstr(h, buf, 255) != 0) break;
      out += std::string("S ") + buf + "\n";
    } else if (type == DDB_TYPE_REF) {
      int c = 0;
      char n[64];
      if (ddb_readref(h, &c, n) != 0) break;
      out += "R " + std::to_string(c) + " " + n + "\n";
    } else {
      break;
    }
  }
  ddb_elemclose(h);
  ddb_close(h);
  return out;
}

// Every element of the classes (by default those a plan save touches), as token listings.
inline std::string designstate(const std::string &f,
                               const std::vector<int> &classes = {800, 801, 802, 803, 400, 850, 901,
                                                                  1401, 8992}) {
  std::string out;
  for (int cls : classes) {
    std::vector<std::string> names;
    DdbHandle h = ddb_open(f.c_str(), 0);
    if (h < 0) return "no file";
    for (int rc = ddb_elemfirst(h, cls); rc == 0; rc = ddb_elemnext(h)) {
      names.push_back(ddb_elemname(h));
      ddb_elemclose(h);
    }
    ddb_close(h);
    for (const std::string &n : names)
      out += "== " + std::to_string(cls) + " " + n + "\n" + dump(f, cls, n);
  }
  return out;
}

// A fuzz seed: the choice byte and the encoded tokens. Returns the seed's bytes and, in *stored,
// the file tests/corpus/<target>/<name> holds (written first when VUX_UPDATE_GOLDEN is set).
inline std::vector<uint8_t> seed(const std::string &target, const std::string &name, int choice,
                                 const Toks &toks, std::vector<uint8_t> *stored) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(choice)};
  std::vector<uint8_t> enc = ldmtok::encode(toks);
  bytes.insert(bytes.end(), enc.begin(), enc.end());
  const char *root = std::getenv("VUX_SOURCE_DIR");
  std::string path =
      std::string(root ? root : ".") + "/schematic/model/tests/corpus/" + target + "/" + name;
  if (std::getenv("VUX_UPDATE_GOLDEN"))
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  std::ifstream in(path, std::ios::binary);
  stored->assign(std::istreambuf_iterator<char>(in), {});
  return bytes;
}

}  // namespace schfix
