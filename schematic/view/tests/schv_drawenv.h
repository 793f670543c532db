// Fixture of the schematic drawing tests: the offscreen window of the window library's tests,
// the fixture design of the data model's tests (every record form of a plan) loaded, a test
// palette in which every colour entry has its own code, the view fitted to the plan, and
// helpers over the recorded drawing calls.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "led_state.h"
#include "sch_design.h"
#include "sch_testutil.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_net.h"
#include "sed_state.h"
#include "vis_record.h"
#include "vis_testenv.h"
#include "vis_view.h"

namespace schv {

constexpr double U = SED_CONUNIT;

// Test palette: entry -> code. The highlight is bit 3, OR-ed into the others.
constexpr int kDoc = 1;
constexpr int kConn = 2;
constexpr int kSymbol = 3;
constexpr int kMarker = 4;
constexpr int kBound = 5;
constexpr int kContact = 6;
constexpr int kWork = 7;
constexpr int kOrigin = 9;
constexpr int kHighl = 8;
constexpr int kComment = 12;
constexpr int kTagSym = 13;
constexpr int kTagLink = 14;
constexpr int kInvis = 15;

inline void testpalette() {
  const int codes[SED_NCOLORS] = {kDoc,    kConn,    kSymbol,  kMarker, kBound, 1,
                                  1,       kContact, kWork,    kOrigin, kHighl, kComment,
                                  kTagSym, kTagLink, kComment, kInvis};
  for (int e = 0; e < SED_NCOLORS; ++e) sed_setcolor(e, codes[e]);
}

inline std::vector<VisRecord> recs(const std::string &op) {
  std::vector<VisRecord> out;
  for (const VisRecord &r : vis_records())
    if (r.op == op) out.push_back(r);
  return out;
}

inline bool near(double a, double b) { return std::fabs(a - b) < 0.5; }

// Lines (clipped or not) of the colour, optionally only those on the horizontal y.
inline int lines(int colour, double y = NAN) {
  int n = 0;
  for (const char *op : {"drawline", "drawlineu"})
    for (const VisRecord &r : recs(op))
      if (r.args[4] == colour && (std::isnan(y) || (near(r.args[1], y) && near(r.args[3], y)))) ++n;
  return n;
}

// Polygons (clipped or not) of the colour, optionally of the figure mode.
inline int polys(int colour, int mode = -1) {
  int n = 0;
  for (const char *op : {"drawpoly", "drawpolyu"})
    for (const VisRecord &r : recs(op))
      if (r.args[1] == colour && (mode < 0 || r.args[0] == mode)) ++n;
  return n;
}

inline int rects(int colour) {
  int n = 0;
  for (const VisRecord &r : recs("drawrect"))
    if (r.args[5] == colour) ++n;
  return n;
}

// The node showing the named placement.
inline SedNode *namednode(const char *name) {
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
    if (p && std::string(p->name) == name) return n;
  }
  return nullptr;
}

// The first node whose object is of the kind.
inline SedNode *kindnode(int kind, int skip = 0) {
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (sed_obj(n->object)->kind == kind && skip-- == 0) return n;
  return nullptr;
}

class DrawTest : public sch::DesignTest {
 protected:
  void SetUp() override {
    sch::DesignTest::SetUp();
    vistest::openwindow();
    vistest::goldendir() = "schematic/view/tests/golden";
    vis_drawframescene(0);
    vis_view.mirror = 0;
    led_setpumpinterval(0);
    sed_statereset();
    sed_shellops().runevent = [](int) { return 0; };
    sed_colordefaults();
    testpalette();
    ASSERT_EQ(schfix::write(file(), schdesign::design()), 0);
    ASSERT_EQ(sed_readelem(file().c_str(), 800, "top", 0, 0, 0, 0, 0, 0), 0) << ddb_error.code;
    fit(1);
  }
  void TearDown() override {
    vis_recordstop();
    sch::DesignTest::TearDown();
  }
  // The view centred on the plan's boundary, 0.1 pixels per unit at true size (96 pixels per
  // inch); factor 1 shows the boundary whole.
  void fit(double factor) {
    const SedHeader &h = sed_elem.hdr;
    vis_view.truex = vis_view.truey = 0.1;
    double ppu = 0.9 * std::min(vis_view.vieww / (h.x2 - h.x1), vis_view.viewh / (h.y2 - h.y1));
    vis_setwslimits(h.x1, h.y1, h.x2, h.y2);
    vis_setscale(factor * ppu / 0.1);
    vis_setscrollbars((h.x1 + h.x2) / 2, (h.y1 + h.y2) / 2);
    sed_borderinview();
  }
  // A full redraw, recorded.
  void redraw() {
    vis_recordstart();
    sed_redraw();
    vis_recordstop();
  }
};

}  // namespace schv
