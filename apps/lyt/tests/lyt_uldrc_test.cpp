// The layout editor's User Language design rule queries, called with fabricated argument cells
// on an in-memory layout (one trace of net n1 on layer 0 from (0, 0) to (2000, 0), width 10,
// default distances 0.3 mm) and a design file holding padstack "via1" (a pad of radius 20 on
// layer 0): polygons, paths and vias that exist only for the call, the modes, the refusals,
// and hidden error identifiers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drc.h"
#include "drc_hidden.h"
#include "geo_point.h"
#include "ldm_box.h"
#include "ldm_items.h"
#include "ldm_loadsave.h"
#include "ldm_table.h"
#include "lyt_shellfx.h"
#include "lyt_ulfn.h"
#include "ul_call.h"
#include "ule.h"

namespace {

using ldmitem::newlevel;
using ldmitem::place;

constexpr double M = ULI_TOMETRES;
constexpr double kD03 = 11.338582677165356;  // 0.3 mm

class UlDrc : public lyttest::ShellTest {
 protected:
  UlCall c;
  LdmNode *trace = nullptr;
  int own = 0, other = 0;  // levels of nets n1 and n2
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {{"n1", 1}, {"n2", 2}}, {}), 0);
    for (double &d : ldm_elem.drcdefaults) d = kD03;
    drc_resetsettings();
    drc_resetlist();
    own = newlevel(1), other = newlevel(2);
    trace = place(ldmitem::line(0, 10, {{0, 0}, {2000, 0}}));
    ldmitem::setlevels(trace, {own});
    ASSERT_EQ(ldm_macroboxes(), 0);
    ASSERT_EQ(ldm_nodebox(trace), 0);
    ASSERT_EQ(ldmls::writelibrary(path("lib.ddb")), 0);
    led_st().file = path("lib.ddb");
    ule_reset();
    uli_init(0x40, nullptr);
    lyt_ulinstall();
  }
  void TearDown() override {
    c.clear();
    ule_reset();
    uli_reset();
    drc_freeerrlist();
    drc_freehidden();
    led_st().pickpreset = nullptr;
    ShellTest::TearDown();
  }
  // The internal point list of the program (internal units).
  static void points(const std::vector<ldmitem::P> &pts) {
    GeoPointList *l = ule_points();
    geo_clearpoly(l);
    for (const auto &p : pts) ASSERT_EQ(geo_addpoint(l, p.x, p.y, p.type), 0);
  }
  // Entries holding data: a query leaves none behind.
  static int used() {
    int n = 0;
    for (int i = 0; i < ldm_entrycount(); i++) n += ldm_entry(i)->data != nullptr;
    return n;
  }
  static UliCell L(int level) {
    UliCell x = UlCall::I(level);
    x.type = ULI_IDX;
    return x;
  }
  int drcpoly(int layer, int kind, const char *net, int level, int mode) {
    return c.ri("lyt_drcpoly",
                {UlCall::I(layer), UlCall::I(kind), UlCall::S(net), L(level), UlCall::I(mode)});
  }
  int drcpath(int layer, double width, int level, int mode) {
    return c.ri("lyt_drcpath", {UlCall::I(layer), UlCall::D(width), L(level), UlCall::I(mode)});
  }
  int drcvia(const char *name, double x, double y, int level, int mode) {
    return c.ri("lyt_drcvia",
                {UlCall::S(name), UlCall::D(x), UlCall::D(y), L(level), UlCall::I(mode)});
  }
};

// A square of side 200 whose lower edge lies 5 units above the trace's centre line.
const std::vector<ldmitem::P> kNear = {{500, 5}, {700, 5}, {700, 205}, {500, 205}};
const std::vector<ldmitem::P> kFar = {{500, 900}, {700, 900}, {700, 1100}, {500, 1100}};

TEST_F(UlDrc, PolygonsAreCheckedWithTheirNetAndLevel) {
  const int before = used();
  const struct {
    const std::vector<ldmitem::P> *pts;
    const char *net;
    int mode, expected;
  } cases[] = {
      {&kNear, "n2", 2, 1},   // no level: the trace conflicts
      {&kNear, "n1", 1, 0},   // mode 1: the same net does not count
      {&kNear, "n2", 1, 1},   // mode 1: another net does
      {&kFar, "n2", 2, 0},    // far away
      {&kNear, "n2", 6, 1},   // bit 2: touching only, and the square touches the trace
      {&kNear, "zz", 2, -1},  // unknown net
      {&kNear, "", 2, -1},    // no net
      {&kNear, "n2", 8, -1},  // mode outside 0..7
      {&kNear, "n2", -1, -1},
  };
  for (const auto &k : cases) {
    points(*k.pts);
    const int level = std::string(k.net) == "n1" ? own : other;
    EXPECT_EQ(drcpoly(0, 1, k.net, level, k.mode), k.expected) << k.net << " mode " << k.mode;
    EXPECT_EQ(used(), before) << "the temporary entry is released";
  }
  EXPECT_EQ(ule_points()->count, 4) << "the program's point list stays as it was";
}

TEST_F(UlDrc, PointListsThatDoNotCloseAreRefused) {
  const struct {
    std::vector<ldmitem::P> pts;
    const char *what;
  } cases[] = {
      {{}, "empty"},
      {{{500, 5}}, "one point"},
      {{{0, 0}, {200, 200}, {200, 0}, {0, 200}}, "self-crossing"},
  };
  for (const auto &k : cases) {
    points(k.pts);
    EXPECT_EQ(drcpoly(0, 1, "n2", other, 2), -1) << k.what;
  }
}

TEST_F(UlDrc, PathsAreCheckedOnSignalLayersOfLayoutsAndParts) {
  points({{500, 20}, {900, 20}});  // 20 units above the trace: closer than 0.3 mm
  const int before = used();
  const struct {
    int layer;
    double width;
    int level, mode, expected;
  } cases[] = {
      {0, 10 * M, other, 0, 1},     {0, 10 * M, own, 0, 0},  // its own level never conflicts
      {0, 10 * M, own, 2, 1},                                // no level
      {2, 10 * M, other, 0, 0},                              // another layer
      {-1, 10 * M, other, 0, -1},                            // all layers: not a signal layer
      {1024, 10 * M, other, 0, -1}, {0, 0, other, 0, -1},    //
      {0, -1, other, 0, -1},        {0, 10 * M, other, 9, -1},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(drcpath(k.layer, k.width, k.level, k.mode), k.expected)
        << k.layer << " mode " << k.mode;
    EXPECT_EQ(used(), before);
  }
  EXPECT_GE(drcpath(-5, 10 * M, other, 0), 0) << "the top layer code is accepted";
  EXPECT_EQ(drcpath(0, 1e300, other, 0), -1) << "a width no record can hold";
  points({{500, 20}});
  EXPECT_EQ(drcpath(0, 10 * M, other, 0), -1) << "one point";
  points({{500, 20}, {900, 20}});
  led_st().elemclass = 102;
  EXPECT_EQ(drcpath(0, 10 * M, other, 0), -1) << "padstacks refused";
}

TEST_F(UlDrc, ModeThreeIgnoresThePickElement) {
  points({{500, 20}, {900, 20}});
  EXPECT_EQ(drcpath(0, 10 * M, other, 3), 1);
  led_st().pickpreset = trace;
  EXPECT_EQ(drcpath(0, 10 * M, other, 3), 0) << "the pick element is ignored";
  EXPECT_EQ(drcpath(0, 10 * M, other, 2), 1) << "only in mode 3";
  points(kNear);
  EXPECT_EQ(drcpoly(0, 1, "n2", other, 3), 0);
}

TEST_F(UlDrc, ViasLoadTheirPadstackAndReleaseIt) {
  const int before = used();
  EXPECT_EQ(drcvia("via1", 1000 * M, 20 * M, other, 2), 1);
  EXPECT_EQ(drcvia("via1", 1000 * M, 3000 * M, other, 2), 0);
  EXPECT_EQ(used(), before) << "the via and the padstack loaded for it are released";
  EXPECT_EQ(drcvia("nosuch", 1000 * M, 20 * M, other, 2), -2) << "unknown padstack";
  EXPECT_EQ(drcvia("", 1000 * M, 20 * M, other, 2), -1);
  EXPECT_EQ(drcvia("via1", std::nan(""), 20 * M, other, 2), -1) << "NaN never reaches a record";
  EXPECT_EQ(drcvia("via1", 1000 * M, -1e300, other, 2), -1);
  EXPECT_EQ(used(), before);
  EXPECT_EQ(drcvia("via1", 1000 * M, 20 * M, other, 8), -1);
  led_st().elemclass = 103;
  EXPECT_EQ(drcvia("via1", 1000 * M, 20 * M, other, 2), -1) << "pads refused";
}

TEST_F(UlDrc, ErrorIdentifiersAreHiddenAndShown) {
  const std::string id200(200, 'a'), id201(201, 'a');
  const struct {
    std::string id;
    int hide, result;
    bool hidden;
  } cases[] = {
      {"e1", 1, 0, true},    {"e1", 0, 0, false}, {id200, 5, 0, true},
      {id201, 1, -1, false}, {"", 1, -1, false},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(c.ri("zz0051_lyt_drcerrorhide", {UlCall::S(k.id.c_str()), UlCall::I(k.hide)}),
              k.result)
        << k.id.size();
    EXPECT_EQ(drc_findhidden(k.id.c_str()) >= 0, k.hidden) << k.id.size();
  }
}

}  // namespace
