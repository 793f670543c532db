// Test support of the design rule check runs: small boards built in memory (padstacks, parts,
// vias, traces, areas) with connectivity levels set by hand, recording marker and progress
// callbacks, and the error list read back as plain records.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "drc.h"
#include "drc_int.h"
#include "ldm_box.h"
#include "ldm_items.h"
#include "ldm_scan.h"
#include "ldm_testutil.h"
#include "utl_mem.h"

namespace drcfx {

using namespace ldmitem;

inline constexpr double MM = 37.79527559055118;    // internal units per millimetre
inline constexpr double D03 = 11.338582677165356;  // 0.3 mm

// What the marker callback saw: (entry, mode) pairs.
inline std::vector<std::pair<int, int>> marks;
inline void marker(int entry, int mode) { marks.push_back({entry, mode}); }

// Progress callback that answers abortat's call with 1 (never when negative).
inline int abortat = -1, progcalls = 0;
inline int progress(int, int, int, LdmNode *) { return progcalls++ == abortat ? 1 : 0; }

// A record of the error list, copied.
struct Rec {
  int kind, layer, flags, hidden;
  double box[4], chk, err;
  LdmNode *fig1, *fig2;
  int net1, net2;
  std::string id;
};

class DrcBoard : public LdmTest {
 public:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    for (double &d : ldm_elem.drcdefaults) d = D03;
    ldm_elem.drcdist6 = 0;
    drc_resetlist();
    drc_resetsettings();
    drc_setconflictlist(0);
    drc_st.plain = 0;
    marks.clear();
    abortat = -1, progcalls = 0;
  }
  // An empty layout again between the cases of a table: the element reset, default distances
  // set to dist (internal units; 0 leaves them unset).
  static void fresh(double dist = D03) {
    ldmfix::resetall();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ldm_elem.cls = 100;
    if (dist != 0)
      for (double &d : ldm_elem.drcdefaults) d = dist;
  }
  void TearDown() override {
    drc_freeerrlist();
    ldm_scanreset();
    drc_st = DrcState();
    LdmTest::TearDown();
  }

  static int level(int net) { return newlevel(net); }
  // Places entry with the given levels; boxes are computed by boxes().
  static LdmNode *put(int entry, const std::vector<int> &levels = {}) {
    LdmNode *n = place(entry);
    setlevels(n, levels);
    return n;
  }
  // Macro boxes and the raster boxes of every live node.
  static void boxes() {
    ASSERT_EQ(ldm_macroboxes(), 0);
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ASSERT_EQ(ldm_nodebox(n), 0);
  }

  // A square pad padstack "name" on layer with half size s (copper, kind 1).
  static int padstack(const char *name, double s, int layer = -1) {
    int ps = macro(102, name);
    chain(ps, {poly(1, layer, {{-s, -s}, {s, -s}, {s, s}, {-s, s}})});
    return ps;
  }
  // A trace from (x1, y1) to (x2, y2) of width w on layer.
  static int trace(int layer, double w, double x1, double y1, double x2, double y2) {
    return line(layer, w, {{x1, y1}, {x2, y2}});
  }
  static int square(int kind, int layer, double x, double y, double s, int subtyp = 0) {
    int p = poly(kind, layer, {{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}});
    static_cast<LdmPoly *>(ldm_entry(p)->data)->SUBTYP = static_cast<char>(subtyp);
    return p;
  }

  static std::vector<Rec> records() {
    std::vector<Rec> out;
    for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
      const DrcError *r = drc_errrecord(e);
      Rec x{r->kind & 0xffff,
            r->LAYER,
            r->flags,
            r->hidden,
            {r->RLX, r->RLY, r->RUX, r->RUY},
            r->CHKDIST,
            r->ERRDIST,
            r->fig[0].node,
            r->fig[1].node,
            r->fig[0].net,
            r->fig[1].net,
            ""};
      char id[DRC_IDMAX + 1];
      drc_errorid(r, id);
      x.id = id;
      out.push_back(x);
    }
    return out;
  }
  static int count(int kind) {
    int n = 0;
    for (const Rec &r : records()) n += r.kind == kind;
    return n;
  }
  // Whether some record of kind names both nodes (either order).
  static bool names(int kind, const LdmNode *a, const LdmNode *b) {
    for (const Rec &r : records())
      if (r.kind == kind && ((r.fig1 == a && r.fig2 == b) || (r.fig1 == b && r.fig2 == a)))
        return true;
    return false;
  }
};

}  // namespace drcfx
