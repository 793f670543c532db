// The fixture plan of the pick tests: a symbol "res" (body 10 x 4 mm, pins "1" and "2" at the
// ends of its long axis, a name text "$" above it) placed as R1; a small label L1 on top of R1's
// body; a connection from R1's pin 2 and a bus with two bus taps (tap labels with a pin "#" and
// a line); graphic polygons of each type; a plain and a comment text; an unnamed marker. All
// coordinates in millimetres through mm(); the pick tolerance of the tests is 1 mm.
#pragma once

#include <cstring>

#include "sch_testutil.h"
#include "schv_fx.h"
#include "sed_colors.h"
#include "sed_con.h"
#include "sed_pick.h"
#include "sed_pickmsg.h"
#include "sed_st.h"
#include "vis_iact.h"

namespace dgrtest {

constexpr double MM = 37.795275590551185;
inline double mm(double v) { return v * MM; }
inline float mmf(double v) { return static_cast<float>(v * MM); }

// A square polygon of half size h mm about (x, y), counter-clockwise.
inline std::vector<GeoPoint> square(double x, double y, double h) {
  return {{mmf(x - h), mmf(y - h), 0},
          {mmf(x + h), mmf(y - h), 0},
          {mmf(x + h), mmf(y + h), 0},
          {mmf(x - h), mmf(y + h), 0}};
}

struct PickOut {
  int r = 0;
  SedNode *node = nullptr;
  double x = 0, y = 0, angle = 0, size = 0;
  int mode = 0, tflags = 0, tap = -1, seg = -1, net = 0;
  const char *pin = nullptr, *pinmac = nullptr, *text = nullptr;
};

class PickPlan : public schvtest::SchvTest {
 protected:
  void SetUp() override {
    SchvTest::SetUp();
    sed_elem.cls = SED_CLASS_PLAN;
    sed_elem.hdr = SedHeader{0, 0, mm(400), mm(400), 0, 0, 1, "", 0};
    sed_streset();
    sed_pickreset();
    sed_pickmsgreset();
    sed_colordefaults();
    sed_setcolor(8, 7);
    pin_ = schvtest::pinmacro(2);
    // The symbol.
    res_ = sch::macro(SED_CLASS_SYMBOL, "res");
    box(res_, -5, -2, 5, 2);
    int body = sch::poly(SED_POLY_LINE, {{mmf(-5), mmf(-2), 0},
                                         {mmf(5), mmf(-2), 0},
                                         {mmf(5), mmf(2), 0},
                                         {mmf(-5), mmf(2), 0},
                                         {mmf(-5), mmf(-2), 0}});
    int name = sch::text("$", mm(-5), mm(2.5));
    pin1_ = sch::named("1", pin_, mm(-5), 0);
    pin2_ = sch::named("2", pin_, mm(5), 0);
    sch::chain(res_, {body, pin1_, pin2_, name});
    sed_obj(res_)->refcount++;
    // The small label.
    lab_ = sch::macro(SED_CLASS_LABEL, "lab");
    box(lab_, -0.5, -0.5, 0.5, 0.5);
    sch::chain(lab_, {sch::named("#", pin_)});
    sed_obj(lab_)->refcount++;
    r1_ = sch::node(sch::named("R1", res_, mm(100), mm(100)));
    l1_ = sch::node(sch::named("L1", lab_, mm(101), mm(100)));
    // Connections (connection units of 0.1 mm).
    SedNode *out = nullptr;
    EXPECT_EQ(sed_addconseg(1050, 1000, 1200, 1000, -1, 0, &out, nullptr), 0);
    EXPECT_EQ(sed_addconseg(900, 1500, 1300, 1500, -1, 1, &out, nullptr), 0);
    bus_ = out;
    // Two bus taps 2 mm apart, each a tap label with a pin and a short line.
    tapmac_ = sch::macro(SED_CLASS_LABEL, "tap");
    box(tapmac_, -0.5, -0.5, 0.5, 0.5);
    sch::chain(tapmac_,
               {sch::named("#", pin_), sch::poly(SED_POLY_LINE, {{0, 0, 0}, {0, mmf(3), 0}})});
    sed_obj(tapmac_)->refcount++;
    tap1_ = sch::bustap("D0", 1000, 0, tapmac_);
    tap2_ = sch::bustap("D1", 1020, 0, tapmac_);
    sed_obj(tap1_)->next = tap2_;
    sed_obj(bus_->object)->first = tap1_;
    // Polygons.
    area_ = sch::node(sch::poly(SED_POLY_AREA, square(205, 205, 5)));
    gline_ =
        sch::node(sch::poly(SED_POLY_LINE, {{mmf(220), mmf(200), 0}, {mmf(230), mmf(200), 0}}));
    dots_ =
        sch::node(sch::poly(SED_POLY_DOTLINE, {{mmf(220), mmf(210), 0}, {mmf(230), mmf(210), 0}}));
    contact_ = sch::node(sch::poly(SED_POLY_CONTACT, square(242.5, 242.5, 2.5)));
    select_ = sch::node(sch::poly(SED_POLY_SELECT, square(252.5, 252.5, 2.5)));
    // Texts: "hello" from (200, 250), a comment "note" from (200, 260).
    hello_ = sch::node(sch::text("hello", mm(200), mm(250)));
    int c = sch::text("note", mm(200), mm(260));
    static_cast<SedText *>(sed_objrec(c, SED_OBJ_TEXT))->mode = 1;
    note_ = sch::node(c);
    // An unnamed marker.
    jct_ = sch::macro(SED_CLASS_MARKER, "jct");
    box(jct_, -0.5, -0.5, 0.5, 0.5);
    sed_obj(jct_)->refcount++;
    mark_ = sch::node(sch::place(jct_, mm(300), mm(300)));
    for (SedNode *n = sed_fig.head; n; n = n->next) n->boxok = 0;
  }
  void TearDown() override {
    sed_pickreset();
    vis_clriactqueue();
    SchvTest::TearDown();
  }
  static void box(int mac, double x1, double y1, double x2, double y2) {
    auto *m = static_cast<SedMacro *>(sed_objrec(mac, SED_OBJ_MACRO));
    m->x1 = mmf(x1), m->y1 = mmf(y1), m->x2 = mmf(x2), m->y2 = mmf(y2);
    m->boxok = 1;
  }
  // sed_pickat at (x, y) mm with the tolerance tol mm.
  static PickOut pick(int type, double x, double y, int listmode = 1, int filter = -1,
                      double tol = 1) {
    PickOut o;
    o.r =
        sed_pickat(mm(x), mm(y), type, listmode, filter, mm(tol), &o.node, &o.x, &o.y, &o.angle,
                   &o.mode, &o.size, &o.tflags, &o.tap, &o.seg, &o.net, &o.pin, &o.pinmac, &o.text);
    return o;
  }
  // Queues typed keys for the chooser.
  static void keys(const std::vector<int> &ks) {
    for (int k : ks) ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, k, 0), 0);
  }

  int pin1_ = -1, pin2_ = -1;
  int pin_ = -1, res_ = -1, lab_ = -1, tapmac_ = -1, tap1_ = -1, tap2_ = -1, jct_ = -1;
  SedNode *r1_ = nullptr, *l1_ = nullptr, *bus_ = nullptr, *area_ = nullptr, *gline_ = nullptr;
  SedNode *dots_ = nullptr, *contact_ = nullptr, *select_ = nullptr, *hello_ = nullptr;
  SedNode *note_ = nullptr, *mark_ = nullptr;
};

}  // namespace dgrtest
