// Drawing of placed items checked on the recorded drawing calls: layer colours and visibility,
// selection and highlighted nets, the highlight focus, airlines, pick points, texts, drills,
// clearance outlines, error markers and the solder-side label.
#include <cmath>

#include "led_draw.h"
#include "lyv_board.h"
#include "utl_mem.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;

class Draw : public LyvTest {};

TEST_F(Draw, TraceColourVisibilitySelectionAndFocus) {
  // A wide trace on layer 1 is drawn as filled segment outlines in the layer colour.
  LdmNode *n = place(line(1, 40, {{100, 100}, {1000, 100}}));
  struct Case {
    const char *name;
    int visible, selected, focus;
    int polys, colour;
  };
  const Case cases[] = {
      {"plain", 1, 0, 0, 1, lyvtest::kSig1},
      {"invisible layer", 0, 0, 0, 0, 0},
      {"selected adds the highlight colour", 1, 1, 0, 1, lyvtest::kSig1 | lyvtest::kHighl},
      {"focus hides an unmarked trace", 1, 0, 1, 0, 0},
      {"focus keeps a selected trace", 1, 1, 1, 1, lyvtest::kSig1 | lyvtest::kHighl},
  };
  for (const Case &c : cases) {
    led_setlaycolor(1, c.visible ? lyvtest::kSig1 : ~lyvtest::kSig1);
    n->flags = c.selected ? LDM_NODE_GROUP : 0;
    led_st().selmask = LDM_NODE_GROUP;
    led_st().highlfocus = c.focus;
    auto r = rec([&] { EXPECT_EQ(led_drawnode(n, 2), 0); });
    auto polys = only(r, "drawpoly");
    ASSERT_EQ(int(polys.size()), c.polys) << c.name;
    if (c.polys) {
      Poly p = poly(polys[0]);
      EXPECT_EQ(p.colour, c.colour) << c.name;
      EXPECT_EQ(p.mode, 1) << c.name;
      EXPECT_EQ(p.rop, 2) << c.name;
      EXPECT_NEAR(p.y1 - p.y0, 40, 0.01) << c.name;
    }
  }
}

TEST_F(Draw, HighlightedNetUnderFocusAndItsColourForms) {
  LdmNode *n = place(line(1, 40, {{100, 100}, {1000, 100}}));
  static_cast<LdmLine *>(ldm_entry(n->POOL)->data)->TREE = 7;
  led_st().highlfocus = 1;
  struct Case {
    int colour, level;
    int want;
  };
  const Case cases[] = {
      {0, 1, lyvtest::kSig1 | lyvtest::kHighl},  // level adds the highlight colour
      {3, 0, 3},                                 // palette colour replaces
      {0x8000 | (15 << 24) | (10 << 16), 0, ((15 << 24 | 10 << 16) | 0x2000) >> 8},
  };
  for (const Case &c : cases) {
    led_clearhighl(0);
    ASSERT_EQ(led_addhighl(c.colour, 7, c.level), 0);
    auto polys = only(rec([&] { led_drawnode(n, 2); }), "drawpoly");
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(poly(polys[0]).colour, c.want);
  }
  // A pattern colour changes the style only.
  led_clearhighl(0);
  ASSERT_EQ(led_addhighl(147 << 5, 7, 0), 0);
  auto polys = only(rec([&] { led_drawnode(n, 2); }), "drawpoly");
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(poly(polys[0]).mode, 147);
  EXPECT_EQ(poly(polys[0]).colour, lyvtest::kSig1);
}

TEST_F(Draw, ShortAirlineGetsACrossAndClippingSkipsOutsideOnes) {
  int a = line(LDM_LAYER_AIRLINES, 0, {{500, 500}, {503, 505}});
  static_cast<LdmLine *>(ldm_entry(a)->data)->conmark = 1;
  auto lines = only(rec([&] { led_drawdefat(a, 2, 0, 0); }), "drawline");
  ASSERT_EQ(lines.size(), 2u);
  const double h = 25.85196850393701;
  EXPECT_EQ(lines[0].args, (std::vector<double>{500 - h, 500, 500 + h, 500, lyvtest::kAir, 2}));
  EXPECT_EQ(lines[1].args, (std::vector<double>{500, 500 - h, 500, 500 + h, lyvtest::kAir, 2}));
  // Airline colour 1: the layer of the airline.
  led_st().airlinecolor = 1;
  auto polys = only(rec([&] { led_drawdefat(a, 2, 0, 0); }), "drawpoly");
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(poly(polys[0]).colour, lyvtest::kSig1);
  EXPECT_EQ(poly(polys[0]).mode, 2);  // thin open line, never with its width
  led_st().airlinecolor = 0;
  int far = line(LDM_LAYER_AIRLINES, 0, {{90000, 90000}, {95000, 90000}});
  EXPECT_EQ(rec([&] { led_drawdefat(far, 2, 0, 0); }).size() > 2, true);
  led_st().airlineclip = 1;
  EXPECT_EQ(count(rec([&] { led_drawdefat(far, 2, 0, 0); }), "drawpoly"), 0);
}

TEST_F(Draw, PickPointsOfATraceByModeAndZoom) {
  LdmNode *n = place(line(1, 40, {{100, 100}, {1000, 100}}));
  led_st().pickpoints = 2;
  led_st().widthlimit = 100;
  // 2 x 1.5 mm at zoom 1 reaches the limit: wide pick points (arrows and a marker).
  auto r = rec([&] { led_drawnode(n, 2); });
  EXPECT_GT(count(r, "drawpoly"), 1);
  // Zoomed by 2 the pick point size halves below the limit: no pick points.
  led_st().zoom = 2;
  r = rec([&] { led_drawnode(n, 2); });
  EXPECT_EQ(count(r, "drawpoly"), 1);
  // Mode 1 stays on at every zoom; in erase mode the marks come before the trace.
  led_st().pickpoints = 1;
  r = rec([&] { led_drawnode(n, 1); });
  ASSERT_GT(r.size(), 2u);
  EXPECT_EQ(r.back().op, "pathclose");
  ASSERT_EQ(r[r.size() - 2].op, "drawpoly");
  EXPECT_EQ(poly(r[r.size() - 2]).n, 2);  // the trace (thin at this zoom) comes last
  EXPECT_EQ(r[1].args[2], 3);             // the marks before it, exclusive-or
}

TEST_F(Draw, SmallTextsAreBoxesLargeOnesStrokes) {
  int t = text("AB", 1000, 1000, 0, 1, 1, 0);
  LdmNode *n = place(t);
  // 96 units high at zoom 0.1: 9.6 units on screen, below 0.5 mm: its box.
  led_st().zoom = 0.1;
  auto r = rec([&] { led_drawnode(n, 2); });
  auto polys = only(r, "drawpoly");
  ASSERT_EQ(polys.size(), 1u);
  Poly p = poly(polys[0]);
  EXPECT_EQ(p.n, 4);
  EXPECT_EQ(p.mode, 0);
  EXPECT_NEAR(p.x0, 1000, 1);
  EXPECT_NEAR(p.y0, 1000, 1);
  EXPECT_EQ(count(r, "drawline"), 0);
  led_st().zoom = 1;
  r = rec([&] { led_drawnode(n, 2); });
  EXPECT_EQ(count(r, "drawline"), 2);  // one stroke per character
  EXPECT_EQ(count(r, "drawpoly"), 0);
}

TEST_F(Draw, DrillClassCInAPadstackShowsItsColourAndLetter) {
  led_setlaycolor(-15, lyvtest::kClassC);  // drill class C
  led_setlaypattern(-15, 0);
  int d = drill(0, 0, 40);
  static_cast<LdmDrill *>(ldm_entry(d)->data)->CLASS = 3;
  int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  chain(ps, {d});
  LdmNode *n = place(via(1500, 1500, 0, 0, 0, ps));
  auto r = rec([&] { led_drawnode(n, 2); });
  auto circles = only(r, "drawcirclemode");
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].args,
            (std::vector<double>{1540, 1500, 1500, 1500, 0, double(lyvtest::kClassC), 2}));
  EXPECT_EQ(count(r, "drawline"), 3);  // the cross and one stroke of "C"
  // Too small on screen: no circle, no letter.
  led_st().zoom = 0.05;
  r = rec([&] { led_drawnode(n, 2); });
  EXPECT_EQ(count(r, "drawcirclemode"), 0);
  EXPECT_EQ(count(r, "drawline"), 2);
  // Drill layers invisible: drills are not even scanned.
  led_setlaycolor(-15, ~lyvtest::kClassC);
  EXPECT_EQ(count(rec([&] { led_drawnode(n, 2); }), "drawline"), 0);
}

TEST_F(Draw, ClearanceOutlinesOfTracesByDisplayValue) {
  ldm_elem.drcdefaults[0] = 10;
  ldm_elem.drcdefaults[1] = 20;
  LdmNode *n = place(line(1, 40, {{100, 100}, {1000, 100}}));
  struct Case {
    int value;
    int outlines;
    double width;
    int mode;
  };
  const Case cases[] = {
      {0, 0, 0, 0},    {1, 1, 60, 0},     {2, 1, 80, 0}, {3, 1, 60, 147},
      {4, 1, 80, 147}, {1 + 8, 1, 60, 0}, {5, 0, 0, 0},
  };
  for (const Case &c : cases) {
    led_st().clearancedisp = c.value;
    auto polys = only(rec([&] { led_drawnode(n, 2); }), "drawpoly");
    ASSERT_EQ(int(polys.size()), 1 + c.outlines) << c.value;
    if (c.outlines) {
      Poly p = poly(polys[1]);
      EXPECT_NEAR(p.y1 - p.y0, c.width, 0.01) << c.value;
      EXPECT_EQ(p.mode, c.mode) << c.value;
    }
  }
}

TEST_F(Draw, EveryErrorMarkerKind) {
  auto error = [](int kind, double errdist) {
    auto *e = static_cast<DrcError *>(ldm_allocrec(1, sizeof(DrcError), sizeof(DrcFigure)));
    e->RLX = 100, e->RLY = 200, e->RUX = 300, e->RUY = 400;
    e->CHKDIST = 96;
    e->ERRDIST = static_cast<float>(errdist);
    e->kind = kind;
    e->LAYER = 1;
    return ldm_newentry(e, LDM_ITEM_DRCERR);
  };
  struct Case {
    int kind;
    double errdist;
    std::vector<std::string> ops;
  };
  const Case cases[] = {
      {DRC_ERR_DOCDIST, 0, {"setdash", "drawrect"}},
      {DRC_ERR_HEIGHT, 0, {"drawrect", "drawline", "drawline"}},
      {4, 0, {"drawrect"}},
      {DRC_ERR_PARTSIDE, 0, {"drawrect"}},
      {DRC_ERR_FILLNOTE, 0, {"drawrect", "drawline", "drawline", "drawline"}},
      {DRC_ERR_PARTTYPE, 0, {"setdash", "drawrect"}},
      {DRC_ERR_DUPSEG, 0, {"drawline", "drawrect"}},
      {DRC_ERR_DIST, 0, {"drawrect"}},
      {DRC_ERR_DIST,
       3.7795,
       {"drawline", "drawline", "drawline", "drawline", "drawline", "drawrect"}},  // "0.1mm"
  };
  led_st().disttextheight = 50.0 / 96;  // a text 50 units high
  for (const Case &c : cases) {
    int e = error(c.kind, c.errdist);
    auto r = rec([&] { led_drawdrcerror(e, 2); });
    std::vector<std::string> ops;
    for (const VisRecord &x : r) ops.push_back(x.op);
    EXPECT_EQ(ops, c.ops) << c.kind;
    auto rects = only(r, "drawrect");
    ASSERT_EQ(rects.size(), 1u);
    int style = c.kind == DRC_ERR_DOCDIST    ? 4
                : c.kind == DRC_ERR_PARTSIDE ? 387
                : c.kind == DRC_ERR_PARTTYPE ? 8
                                             : 0;
    EXPECT_EQ(rects[0].args[4], style) << c.kind;
    EXPECT_EQ(rects[0].args[5], lyvtest::kErr) << c.kind;
    if (c.kind == DRC_ERR_PARTTYPE) {
      EXPECT_EQ(rects[0].args[0], 80) << "grown by a tenth of the width";
    }
  }
  // Error display 1: the error's layer with the highlight colour.
  led_st().errordisp = 1;
  int e = error(4, 0);
  auto rects = only(rec([&] { led_drawdrcerror(e, 2); }), "drawrect");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].args[5], lyvtest::kSig1 | lyvtest::kHighl);
  // A hidden error is drawn only while hidden errors are shown.
  static_cast<DrcError *>(ldm_entry(e)->data)->hidden = 1;
  EXPECT_TRUE(rec([&] { led_drawdrcerror(e, 2); }).empty());
  led_st().showhidden = 1;
  EXPECT_FALSE(rec([&] { led_drawdrcerror(e, 2); }).empty());
}

TEST_F(Draw, SolderSideLabelCentredAtTheBottomInView1) {
  EXPECT_TRUE(rec([] { led_drawmirrorlabel(); }).empty());
  vis_view.mirror = 1;
  auto lines = only(rec([] { led_drawmirrorlabel(); }), "drawline");
  // "Loetseitenansicht X-Achse": one stroke per character but the blank.
  ASSERT_EQ(lines.size(), 24u);
  double xmin = 1e30, xmax = -1e30, ymin = 1e30;
  for (const VisRecord &l : lines) {
    EXPECT_EQ(l.args[4], 15);
    EXPECT_EQ(l.args[5], 0);
    xmin = std::min(xmin, l.args[0]), xmax = std::max(xmax, l.args[2]);
    ymin = std::min(ymin, l.args[1]);
  }
  double centre = (vis_view.xmin + vis_view.xmax) / 2;
  EXPECT_LT(std::fabs((xmin + xmax) / 2 - centre), (vis_view.xmax - vis_view.xmin) * 0.05);
  EXPECT_LT(ymin - vis_view.ymin, (vis_view.ymax - vis_view.ymin) * 0.1);
}

TEST_F(Draw, DrawingInModeThreeTwiceRestoresTheFrame) {
  LdmNode *n = place(line(1, 40, {{1000, 1000}, {3000, 2500}}));
  place(line(2, 20, {{500, 3000}, {3500, 500}}));
  vis_clearscreen();
  for (LdmNode *m = ldm_tab.livehead; m; m = m->next) led_drawnode(m, 2);
  std::vector<uint32_t> before = vistest::frame();
  led_drawnode(n, 3);
  EXPECT_NE(vistest::frame(), before);
  led_drawnode(n, 3);
  EXPECT_EQ(vistest::frame(), before);
}

}  // namespace
