// The placement engines driven by queued interactions on the pick fixture plan: turns, mirror,
// popups by kind, the boundary question, the cancel that takes the command back, and bus taps
// clamped into their run.
#include <cmath>
#include <string>
#include <vector>

#include "dgr_placefx.h"
#include "sed_abort.h"
#include "sed_placeeng.h"
#include "sed_st.h"
#include "utl_text.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"

using namespace dgrtest;

namespace {

void click(double x, double y) { placeclick(x, y); }
void text(const char *t) { placetext(t); }
void entry(int e) { placeentry(e); }

class PlaceEng : public PlaceInput {
 protected:
  void SetUp() override {
    PlaceInput::SetUp();
    startinput({104, 110, 122, 123, 124, 132});
    led_st().dynlimits = 0;
    sed_st().boundmode = 1;
    sed_cmdbegin();
  }
  void TearDown() override {
    EXPECT_EQ(vis_iactcount(), 0);
    PlaceInput::TearDown();
  }
  SedPlaceReq request(const char *name = "R9") {
    SedPlaceReq r;
    r.macro = res_;
    r.named = 1;
    utl_copyname(r.name, name);
    r.prompt = "Symbol platzieren!";
    return r;
  }
  static const SedNamedPlace *rec(SedNode *n) {
    return n ? static_cast<const SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE))
             : nullptr;
  }
};

TEST_F(PlaceEng, TurnsAndMirror) {
  // Left four times: back at 0 with "Winkel 0 Grad." before the prompt.
  for (int i = 0; i < 4; ++i) entry(SED_PLC_LEFT);
  click(mm(50), mm(60));
  SedPlaceReq r = request();
  SedNode *n = sed_placesymbol(&r);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(rec(n)->angle, 0.0f);
  EXPECT_EQ(rec(n)->x, float(mm(50)));
  EXPECT_EQ(rec(n)->y, float(mm(60)));
  EXPECT_EQ(std::string(vis_msgline.text), "Winkel 0 Grad. / Symbol platzieren!");
  EXPECT_STREQ(rec(n)->name, "R9");
  // Right once from 0 gives 270 degrees; mirror on, then done by the entry.
  entry(SED_PLC_RIGHT);
  entry(SED_PLC_MIRRON);
  entry(SED_PLC_DONE);
  SedPlaceReq r2 = request("R10");
  n = sed_placesymbol(&r2);
  ASSERT_NE(n, nullptr);
  EXPECT_FLOAT_EQ(rec(n)->angle, float(3 * M_PI / 2));
  EXPECT_EQ(rec(n)->mirror & 1, 1);
  // 100 degrees turns to the nearest quarter, 90.
  SedPlaceReq r3 = request("R11");
  r3.angle = 100 * M_PI / 180;
  click(mm(70), mm(60));
  n = sed_placesymbol(&r3);
  ASSERT_NE(n, nullptr);
  EXPECT_FLOAT_EQ(rec(n)->angle, float(100 * M_PI / 180));  // the request's angle is kept
  entry(SED_PLC_LEFT);
  click(mm(80), mm(60));
  SedPlaceReq r4 = request("R12");
  r4.angle = 100 * M_PI / 180;
  n = sed_placesymbol(&r4);
  ASSERT_NE(n, nullptr);
  EXPECT_FLOAT_EQ(rec(n)->angle, float(M_PI));  // quarter 1, turned left once
}

TEST_F(PlaceEng, PopupsByKind) {
  // Plan: 122 with signal routing off (9) and on (10), cancel at 11.
  sed_ipar(SED_IP_ROUTING) = 1;
  entry(9);
  click(mm(50), mm(60));
  SedPlaceReq r = request();
  r.plan = 1;
  ASSERT_NE(sed_placesymbol(&r), nullptr);
  EXPECT_EQ(r.routing, 0);
  EXPECT_EQ(sed_ipar(SED_IP_ROUTING), 3);
  entry(10);
  click(mm(60), mm(60));
  SedPlaceReq r2 = request("R10");
  r2.plan = 1;
  ASSERT_NE(sed_placesymbol(&r2), nullptr);
  EXPECT_EQ(r2.routing, 1);
  // Plain popup 104: entry 9 cancels.
  const std::string before = [] {
    std::string s;
    for (SedNode *n = sed_fig.head; n; n = n->next) s += std::to_string(n->object) + " ";
    return s;
  }();
  entry(9);
  SedPlaceReq r3 = request("R11");
  sed_st().cancelled = 0;
  EXPECT_EQ(sed_placesymbol(&r3), nullptr);
  EXPECT_EQ(sed_st().cancelled, 1);
  // Popup 132: 10 cancels; popup 123 (a named pin in a tag symbol): 9 the tag pin function.
  entry(10);
  SedPlaceReq r4 = request("R12");
  r4.macrochange = 1;
  EXPECT_EQ(sed_placesymbol(&r4), nullptr);
  sed_elem.cls = SED_CLASS_SYMBOL;
  sed_elem.hdr.macromode = 1;
  entry(9);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 4, 0, 0x10), 0);
  click(mm(90), mm(60));
  SedPlaceReq r5 = request("P1");
  SedNode *n = sed_placesymbol(&r5);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(rec(n)->tagtype, 4);
  EXPECT_EQ(r5.tagfn, 4);
  sed_elem.cls = SED_CLASS_PLAN;
  sed_elem.hdr.macromode = 0;
}

// The popup's own cancel (9000: Escape while the popup is open) takes the command back as the
// cancel entry does: the symbol placed before in the same step goes, the changed flag returns,
// the queue is emptied.
TEST_F(PlaceEng, PopupCancelTakesTheCommandBack) {
  for (int startmod : {0, 1}) {
    SCOPED_TRACE(startmod);
    sed_elem.modified = startmod;
    sed_cmdbegin();
    std::string before;
    for (SedNode *n = sed_fig.head; n; n = n->next) before += std::to_string(n->object) + " ";
    click(mm(50), mm(60));
    SedPlaceReq r = request();
    ASSERT_NE(sed_placesymbol(&r), nullptr);
    sed_elem.modified = 1;
    placeclick(0, 0, 0x20);
    lyvtest::play({lyvtest::key(27)});
    sed_st().cancelled = 0;
    SedPlaceReq r2 = request("R10");
    EXPECT_EQ(sed_placesymbol(&r2), nullptr);
    EXPECT_EQ(sed_st().cancelled, 1);
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_EQ(sed_elem.modified, startmod);
    std::string after;
    for (SedNode *n = sed_fig.head; n; n = n->next) after += std::to_string(n->object) + " ";
    EXPECT_EQ(after, before);
  }
}

TEST_F(PlaceEng, BoundaryQuestion) {
  sed_st().boundmode = 0;
  // The box reaches beyond the boundary (x 400 mm): "no" keeps placing, the next click inside
  // is taken.
  click(mm(398), mm(60));
  text("N");
  click(mm(50), mm(60));
  SedPlaceReq r = request();
  SedNode *n = sed_placesymbol(&r);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(rec(n)->x, float(mm(50)));
  EXPECT_EQ(sed_st().boundmode, 0);
  // "yes" switches to dynamic limits for good.
  click(mm(398), mm(60));
  text("J");
  SedPlaceReq r2 = request("R10");
  n = sed_placesymbol(&r2);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(rec(n)->x, float(mm(398)));
  EXPECT_EQ(sed_st().boundmode, 1);
  EXPECT_EQ(led_st().dynlimits, 1);
}

TEST_F(PlaceEng, BusTapClampedIntoItsRun) {
  auto *line = static_cast<SedConLine *>(sed_objrec(bus_->object, SED_OBJ_CONLINE));
  ASSERT_NE(line, nullptr);
  int start, end, first, last;
  sed_busspan(line, 0, &start, &end, &first, &last);
  EXPECT_EQ(start, 900);
  EXPECT_EQ(end, 1300);
  int macro = tapmac_, pos = 5000, lib = 0;
  // A given position: no interaction, clamped to the run's end.
  int tap = sed_placebustap("D7", &macro, line, 0, 1, &pos, &lib);
  ASSERT_GE(tap, 0);
  EXPECT_EQ(pos, 1300);
  const auto *t = static_cast<const SedBusTap *>(sed_objrec(tap, SED_OBJ_BUSTAP));
  EXPECT_STREQ(t->name, "D7");
  EXPECT_EQ(t->pos, 1300);
  EXPECT_FLOAT_EQ(t->angle, float(M_PI / 2));
  // A click before the start is clamped to it.
  click(mm(20), mm(150));
  pos = 0;
  tap = sed_placebustap("D8", &macro, line, 0, 0, &pos, &lib);
  ASSERT_GE(tap, 0);
  EXPECT_EQ(pos, 900);
  // Mirror by the popup, then a click inside.
  entry(2);
  click(mm(100), mm(150));
  tap = sed_placebustap("D9", &macro, line, 0, 0, &pos, &lib);
  ASSERT_GE(tap, 0);
  EXPECT_EQ(pos, 1000);
  EXPECT_EQ(sed_bustapmirror(), 1);
  EXPECT_FLOAT_EQ(static_cast<const SedBusTap *>(sed_objrec(tap, SED_OBJ_BUSTAP))->angle,
                  float(M_PI + M_PI / 2));
  sed_bustapmirror() = 0;
  // Cancel: -1.
  entry(4);
  EXPECT_EQ(sed_placebustap("DA", &macro, line, 0, 0, &pos, &lib), -1);
}

TEST(BusSpan, AGapEndsTheRun) {
  alignas(SedConLine) unsigned char buf[sizeof(SedConLine) + 3 * sizeof(SedConSeg)] = {};
  auto *l = reinterpret_cast<SedConLine *>(buf);
  l->count = 4;
  const int se[4][2] = {{0, 10}, {10, 20}, {25, 30}, {30, 40}};
  for (int i = 0; i < 4; ++i) l->segs[i].start = se[i][0], l->segs[i].end = se[i][1];
  int s, e, f, t;
  sed_busspan(l, 1, &s, &e, &f, &t);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 20);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(t, 1);
  sed_busspan(l, 3, &s, &e, &f, &t);
  EXPECT_EQ(s, 25);
  EXPECT_EQ(e, 40);
  EXPECT_EQ(f, 2);
  EXPECT_EQ(t, 3);
}

}  // namespace
