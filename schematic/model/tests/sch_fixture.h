// Test support of the schematic data model: design files written token by token through the
// design database layer, independently of the model's own writers (never linked by vux_schem).
//
// Element contents are token lists (ldmtok::Toks of layout/model/tests/ldm_tokens.h):
//   logical netlist (class 901)  int 3, [int 4, block name, int kind], per net int 1, name, int
//                                number, int end (0), further records, int 0
//   plan comment (class 8992)    int 1, text, int 0
//   part list entry (class 850)  int 1, plan; int 2, name, value; int 3, pin, name, value;
//                                int 4, int type, three names; int 0
//   font (class 400)             int n, per character int k and k x (int x, int y); a
//                                negative x (its complement) ends a stroke after the point
//   class 200 and 201            any tokens (their dates are what the test reads)
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cfb_setup.h"
#include "ddb.h"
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

// Writes the elements (class, name, tokens) into file (created when missing). 0 or -1.
struct Elem {
  int cls;
  std::string name;
  Toks toks;
};
inline int write(const std::string &file, const std::vector<Elem> &elems) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return -1;
  int rc = 0;
  for (const Elem &e : elems)
    if (rc == 0) rc = ldmtok::writeelem(h, e.cls, e.name, e.toks);
  return ddb_close(h) == 0 ? rc : -1;
}

// A setup file with "dgrsetup" and "packsetup" as asked.
inline int setup(const std::string &file, const CfbDgrSetup *dgr, const CfbPackSetup *pack) {
  if (dgr && cfb_storedgr(file.c_str(), dgr) != 0) return -1;
  if (pack && cfb_storepack(file.c_str(), pack) != 0) return -1;
  return 0;
}

}  // namespace schfix
