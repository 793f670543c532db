// Drawing of placed items, continued: pin swap marks, checked area outlines of edit width mode
// 4, dashed documentary lines, documentary padstack polygons left out by rule, the net of a via
// named by rule, the line of a moved text, and the reset of the display state.
#include <cmath>
#include <cstring>

#include "ldm_box.h"
#include "ldm_rule.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_view.h"
#include "lyv_board.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_textwin.h"

namespace {

using namespace ldmitem;
using lyvtest::LyvTest;

class Draw2 : public LyvTest {
 protected:
  void TearDown() override {
    led_msgreset();  // the built-in texts for the next test, also after a failed one
    LyvTest::TearDown();
  }
};

// Centre and fill of the swap marks (circles) and the letters drawn beside them.
struct Mark {
  double x, y;
  int filled;
};

std::vector<Mark> marks(const std::vector<VisRecord> &r) {
  std::vector<Mark> out;
  for (const VisRecord &x : r) {
    if (x.op == "drawcircle" || x.op == "fillcircle") {
      EXPECT_EQ(x.args[4], lyvtest::kWork);
      EXPECT_EQ(x.args[5], 3);  // complement mode
      out.push_back({x.args[2], x.args[3], x.op == "fillcircle"});
    }
  }
  return out;
}

class PinSwap : public Draw2 {
 protected:
  void SetUp() override {
    Draw2::SetUp();
    // Two parts of one swap class; pins 1..6 of each at x = 100 * pin.
    std::vector<ldmfix::FPin> pins;
    for (int k = 1; k <= 6; ++k) pins.push_back({std::to_string(k), -1});
    ASSERT_EQ(netlist(path("n.ddb"), {},
                      {{"U1", "dip", 0, -1, {}, {}, pins}, {"U2", "dip", 0, -1, {}, {}, pins}}),
              0);
    int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
    int part = macro(DDB_CLASS_LAYOUTPART, "dip");
    chain(part, {ref("1", 100, 0, 0, 0, 0, ps), ref("2", 200, 0, 0, 0, 0, ps),
                 ref("3", 300, 0, 0, 0, 0, ps), ref("4", 400, 0, 0, 0, 0, ps),
                 ref("5", 500, 0, 0, 0, 0, ps), ref("6", 600, 0, 0, 0, 0, ps)});
    u1_ = place(ref("U1", 1000, 1000, 0, 0, 0, part));
    u2_ = place(ref("U2", 1000, 2000, 0, 0, 0, part));
    // Gate fields: GATE, GEQUC, GEQUP, GGRPC, GPNUM.
    const int16_t g1[6][5] = {{0, 0, 0, -1, 0}, {0, 0, 0, -1, 1}, {1, 0, 0, -1, 0},
                              {2, 0, -1, 3, 0}, {1, 1, 0, -1, 0}, {0, 0, 1, -1, 1}};
    const int16_t g2[6][5] = {{0, 0, 0, -1, 0},  {0, 0, 0, 2, 0},  {0, 0, 0, -1, -1},
                              {-1, 0, 0, -1, 0}, {0, 0, 0, -1, 0}, {0, 0, 0, -1, 0}};
    setgates("U1", g1);
    setgates("U2", g2);
    // The parts were bound to their (then empty) macro when the netlist was read.
    ASSERT_EQ(ldm_bindpartpins(ldm_findpart("U1")), 0);
    ASSERT_EQ(ldm_bindpartpins(ldm_findpart("U2")), 0);
    led_st().pinswap = 1;
  }
  static void setgates(const char *part, const int16_t g[6][5]) {
    int p = ldm_findpart(part);
    ASSERT_GE(p, 0);
    for (int k = 0; k < 6; ++k) {
      int i = ldm_findpartpin(p, std::to_string(k + 1).c_str());
      ASSERT_GE(i, 0);
      LdmPin &pin = ldm_net.parts[p].pins[i];
      pin.GATE = g[k][0], pin.GEQUC = g[k][1], pin.GEQUP = g[k][2], pin.GGRPC = g[k][3];
      pin.GPNUM = g[k][4];
    }
  }
  // Picks pin `pin` of part `part` as the first pin of the swap command.
  static void pick(const char *part, const char *pin) {
    int p = ldm_findpart(part);
    led_st().swappart = p;
    led_st().swappin = ldm_findpartpin(p, pin);
  }
  LdmNode *u1_ = nullptr, *u2_ = nullptr;
};

TEST_F(PinSwap, DisplayOneMarksEverySwappablePin) {
  auto r = rec([&] { led_drawnode(u2_, 2); });
  // U2 pin 4 has no gate; the others are swappable.
  std::vector<Mark> m = marks(r);
  ASSERT_EQ(m.size(), 5u);
  for (const Mark &k : m) {
    EXPECT_EQ(k.filled, 0);
    EXPECT_EQ(k.y, 2000);
    EXPECT_NE(k.x, 1400);
  }
  // The circle has a radius of 0.3 mm.
  EXPECT_NEAR(only(r, "drawcircle")[0].args[0] - only(r, "drawcircle")[0].args[2],
              11.338582677165356, 1e-9);
  // A part outside every swap class, or the work area layer hidden: no marks.
  ldm_net.parts[ldm_findpart("U2")].PEQUC = -1;
  EXPECT_TRUE(marks(rec([&] { led_drawnode(u2_, 2); })).empty());
  led_setlaycolor(LDM_LAYER_WORK, ~lyvtest::kWork);
  EXPECT_TRUE(marks(rec([&] { led_drawnode(u1_, 2); })).empty());
}

TEST_F(PinSwap, DisplayTwoMarksRelativeToThePickedPin) {
  led_st().pinswap = 2;
  pick("U1", "1");
  // Picked pin U1.1: a filled square. U1.2: same gate, other gate pin: "P" filled. U1.3: other
  // gate: "G". U1.4: no equivalent pin: nothing. U1.5: other gate class: nothing. U1.6: same
  // gate, other equivalence: filled circle without letter.
  auto r1 = rec([&] { led_drawnode(u1_, 2); });
  auto sq = only(r1, "fillrect");
  ASSERT_EQ(sq.size(), 1u);
  const double h = 11.338582677165356;
  EXPECT_EQ(sq[0].args, (std::vector<double>{1100 - h, 1000 - h, 1100 + h, 1000 + h,
                                             double(lyvtest::kWork), 3}));
  std::vector<Mark> m = marks(r1);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].x, 1200);
  EXPECT_EQ(m[0].filled, 1);
  EXPECT_EQ(m[1].x, 1300);
  EXPECT_EQ(m[1].filled, 0);
  EXPECT_EQ(m[2].x, 1600);
  EXPECT_EQ(m[2].filled, 1);
  auto letters = only(r1, "drawline");
  ASSERT_EQ(letters.size(), 2u);  // "P" and "G", one stroke each
  // 0.2 mm left of and 0.3 mm below the pin.
  EXPECT_NEAR(letters[0].args[0], 1200 - 7.559055118110237, 1e-3);
  EXPECT_NEAR(letters[0].args[1], 1000 - h, 1e-3);
  // In the other part: U2.1 (same gate number, other part) "G"; U2.2 one gate class negative:
  // nothing; U2.3 no gate pin number: nothing; U2.4 no gate: nothing; U2.5, U2.6 "G".
  m = marks(rec([&] { led_drawnode(u2_, 2); }));
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].x, 1100);
  EXPECT_EQ(m[1].x, 1500);
  EXPECT_EQ(m[2].x, 1600);
  // Picked U1.4 (gate class 3): U2.2 (gate class 2) is an alternative "A".
  pick("U1", "4");
  auto r2 = rec([&] { led_drawnode(u2_, 2); });
  m = marks(r2);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].x, 1200);
  EXPECT_EQ(m[0].filled, 0);
  EXPECT_EQ(count(r2, "drawline"), 1);
  // The letters are message slots.
  std::vector<LaMsgEntry> t = led_msgslots();
  for (LaMsgEntry &e : t)
    if (e.text && std::strcmp(e.key, "DSPSWAPALT") == 0) std::snprintf(e.text, LA_TEXTSIZE, "AB");
  EXPECT_EQ(count(rec([&] { led_drawnode(u2_, 2); }), "drawline"), 2);
  led_msgreset();
}

TEST_F(Draw2, EditWidthModeFourChecksTheAreaOutlines) {
  ldm_elem.drcdefaults[0] = ldm_elem.drcdefaults[1] = ldm_elem.drcdefaults[2] = 20;
  // A padstack with two pads and a third far from the trace.
  std::vector<P> sq = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
  auto at = [&](double dx, double dy) {
    std::vector<P> p = sq;
    for (P &q : p) q.x += dx, q.y += dy;
    return ldmitem::poly(LDM_POLY_COPPER, 1, p);
  };
  int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  chain(ps, {at(0, 0), at(200, 0), at(2000, 0)});
  LdmNode *v = place(via(1000, 1000, 0, 0, 0, ps));
  LdmNode *t = place(line(1, 10, {{800, 1070}, {1400, 1070}}));
  ASSERT_EQ(ldm_nodebox(t), 0);
  led_st().clearancedisp = 1;
  auto outlines = [&] {
    std::vector<Poly> out;
    for (const VisRecord &x : only(rec([&] { EXPECT_EQ(led_drawnode(v, 2), 0); }), "drawpoly")) {
      Poly p = poly(x);
      if (p.x1 - p.x0 > 101) out.push_back(p);  // the outlines, larger than the pads
    }
    return out;
  };
  // Below mode 4 the outlines are drawn plain in the pads' colour.
  ldm_elem.editwide = 3;
  std::vector<Poly> o = outlines();
  ASSERT_EQ(o.size(), 3u);
  for (const Poly &p : o) {
    EXPECT_EQ(p.colour, lyvtest::kSig1);
    EXPECT_EQ(p.mode, 0);
  }
  // Mode 4: the violating ones in white, the first plain, the later ones dashed.
  ldm_elem.editwide = 4;
  o = outlines();
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].colour, 15);
  EXPECT_EQ(o[0].mode, 0);
  EXPECT_EQ(o[1].colour, 15);
  EXPECT_EQ(o[1].mode, 4);
  EXPECT_EQ(o[2].colour, lyvtest::kSig1);
  EXPECT_EQ(o[2].mode, 0);
  EXPECT_NEAR(o[0].x1 - o[0].x0, 140, 0.5);  // offset by the distance
  // The next node starts counting again; the temporary areas are gone.
  EXPECT_EQ(outlines()[0].mode, 0);
  int live = 0;
  for (int i = 0; i < ldm_entrycount(); ++i)
    if (ldm_entry(i) && ldm_entry(i)->TYP == LDM_ITEM_POLY) ++live;
  EXPECT_EQ(live, 3);
}

TEST_F(Draw2, DocumentaryLinesDashedWithTheirWidth) {
  int e = ldmitem::poly(LDM_POLY_DOCLINE, 1024 + 16, {{0, 1000}, {1000, 1000}, {1000, 2000}});
  auto *pl = static_cast<LdmPoly *>(ldm_entry(e)->data);
  pl->WIDTH = 20;
  pl->DASHLEN = 100;
  pl->DASHSPC = 0.25;
  LdmNode *n = place(e);
  struct Case {
    int dash;
    double limit;
    int minpolys, maxpolys;
    int mode;
  };
  const Case cases[] = {
      {0, 0, 2, 2, 1},     // solid: one outline per segment
      {1, 0, 8, 24, 1},    // dashes of 100 with gaps: several per edge, each an outline
      {1, 1000, 1, 1, 6},  // too thin on screen: one dashed open line
      {0, 1000, 1, 1, 2},  // solid and thin: one open line
  };
  for (const Case &c : cases) {
    pl->MVIS = static_cast<char>(c.dash << 2);
    led_st().widthlimit = c.limit;
    auto r = rec([&] { EXPECT_EQ(led_drawnode(n, 2), 0); });
    auto polys = only(r, "drawpoly");
    EXPECT_GE(int(polys.size()), c.minpolys) << c.dash << " " << c.limit;
    EXPECT_LE(int(polys.size()), c.maxpolys) << c.dash << " " << c.limit;
    for (const VisRecord &x : polys) EXPECT_EQ(poly(x).mode, c.mode);
    if (c.dash && c.limit > 0) {
      auto dash = only(r, "setdash");
      ASSERT_EQ(dash.size(), 1u);
      EXPECT_EQ(dash[0].args, (std::vector<double>{100, 0.25}));
    }
  }
  // Dash settings that cannot be dashed (from a file) leave the line solid.
  pl->MVIS = 1 << 2;
  pl->DASHLEN = 0;
  led_st().widthlimit = 0;
  auto solid = only(rec([&] { EXPECT_EQ(led_drawnode(n, 2), 0); }), "drawpoly");
  EXPECT_EQ(solid.size(), 2u);
  pl->DASHLEN = 100;
  pl->DASHSPC = 0.7f;
  EXPECT_EQ(only(rec([&] { EXPECT_EQ(led_drawnode(n, 2), 0); }), "drawpoly").size(), 2u);
  // Width 0 with the plot pen width display: the standard line width.
  pl->WIDTH = 0;
  pl->MVIS = 0;
  led_st().widthlimit = 0;
  led_st().penwidth = 1;
  led_st().stdlinewidth = 30;
  auto polys = only(rec([&] { led_drawnode(n, 2); }), "drawpoly");
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_NEAR(poly(polys[0]).y1 - poly(polys[0]).y0, 30, 0.01);
}

TEST_F(Draw2, DocumentaryPadstackPolygonsLeftOutByRule) {
  led_st().penwidth = 1;
  int doc = ldmitem::poly(LDM_POLY_DOCAREA, 1024 + 16, {{-40, -40}, {40, -40}, {40, 40}});
  int pad = ldmitem::poly(LDM_POLY_COPPER, 1, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
  int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  chain(ps, {pad, doc});
  LdmNode *v = place(via(1000, 1000, 0, 0, 0, ps));
  int part = macro(DDB_CLASS_LAYOUTPART, "p2");
  chain(part, {ref("1", 0, 0, 0, 0, 0, ps), ref("2", 500, 0, 0, 0, 0, ps)});
  LdmNode *u = place(ref("U1", 2000, 2000, 0, 0, 0, part));
  auto docs = [](LdmNode *n) {
    std::vector<double> xs;
    for (const VisRecord &x : only(rec([&] { led_drawnode(n, 2); }), "drawpoly"))
      if (poly(x).colour == 6) xs.push_back(poly(x).x0);
    return xs;
  };
  EXPECT_EQ(docs(v), (std::vector<double>{960}));
  ASSERT_EQ(ldm_setruleint(LDM_ROBJ_ITEM, 0, v, "pstk_ddflag0", 1, 0), 0);
  ASSERT_GE(v->RULEOBJID, 0);
  EXPECT_TRUE(docs(v).empty());
  led_st().penwidth = 0;  // only with the plot pen width display
  EXPECT_EQ(docs(v), (std::vector<double>{960}));
  led_st().penwidth = 1;
  // In a part the padstacks count from 0 in scan order.
  EXPECT_EQ(docs(u), (std::vector<double>{1960, 2460}));
  ASSERT_EQ(ldm_setruleint(LDM_ROBJ_ITEM, 0, u, "pstk_ddflag1", 1, 0), 0);
  EXPECT_EQ(docs(u), (std::vector<double>{1960}));
  ASSERT_EQ(ldm_setruleint(LDM_ROBJ_ITEM, 0, u, "pstk_ddflag1", 2, 0), 0);
  EXPECT_EQ(docs(u), (std::vector<double>{1960, 2460}));
}

TEST_F(Draw2, ViaWithoutNetTakesTheNetOfItsFillRule) {
  ASSERT_EQ(netlist(path("n.ddb"), {{"gnd", 4}, {"vcc", 9}}, {}), 0);
  int pad = ldmitem::poly(LDM_POLY_COPPER, 1, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
  int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  chain(ps, {pad});
  LdmNode *v = place(via(1000, 1000, 0, 0, 0, ps));
  v->TREE = -1;
  ASSERT_EQ(led_addhighl(3, 9, 0), 0);
  auto colour = [&] {
    auto polys = only(rec([&] { led_drawnode(v, 2); }), "drawpoly");
    EXPECT_EQ(polys.size(), 1u);
    return polys.empty() ? -1 : poly(polys[0]).colour;
  };
  EXPECT_EQ(colour(), lyvtest::kSig1);
  ASSERT_EQ(ldm_setrulestr(LDM_ROBJ_ITEM, 0, v, "viafillnet", "vcc", ""), 0);
  EXPECT_EQ(colour(), 3);
  // The highlight redraw finds the via through the same rule.
  led_highl().items[0].state = 1;
  auto polys = only(rec([] { led_redrawhighl(); }), "drawpoly");
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(poly(polys[0]).colour, 3);
  // A rule naming no net of the netlist: no net, the via does not qualify.
  ASSERT_EQ(ldm_setrulestr(LDM_ROBJ_ITEM, 0, v, "viafillnet", "nowhere", ""), 0);
  EXPECT_EQ(colour(), lyvtest::kSig1);
  led_highl().items[0].state = 2;
  EXPECT_TRUE(only(rec([] { led_redrawhighl(); }), "drawpoly").empty());
}

TEST_F(Draw2, HighlightRedrawFindsAnAreaByItsConnectivity) {
  ASSERT_EQ(netlist(path("n.ddb"), {{"gnd", 4}}, {}), 0);
  LdmNode *a = place(ldmitem::poly(LDM_POLY_COPPER, 1, {{0, 0}, {100, 0}, {100, 100}}));
  a->TREE = -1;
  int tree = ldm_newtree();
  ASSERT_GE(tree, 0);
  ldm_net.treemap[tree] = 4;
  a->LEVN = 1;
  a->levinline = tree;
  a->levlist = &a->levinline;
  ASSERT_EQ(led_addhighl(0, 4, 1), 0);
  led_highl().items[0].state = 2;
  auto polys = only(rec([] { led_redrawhighl(); }), "drawpoly");
  ASSERT_EQ(polys.size(), 2u);  // paint, then draw
  EXPECT_EQ(poly(polys[0]).rop, 0);
  EXPECT_EQ(poly(polys[1]).rop, 2);
  // Without a net of its level the area does not qualify.
  ldm_net.treemap[tree] = -2;
  led_highl().items[0].state = 2;
  EXPECT_TRUE(only(rec([] { led_redrawhighl(); }), "drawpoly").empty());
  a->LEVN = LDM_UNSET;
  a->levlist = nullptr;
}

TEST_F(Draw2, MovedTextGetsALineFromItsOwnPlace) {
  int lay = 1024 + 16;
  int name = text("$", 50, 20, 0, 1, lay, 1);
  int part = macro(DDB_CLASS_LAYOUTPART, "p1");
  chain(part, {name});
  LdmNode *u = place(ref("U1", 1000, 1000, 0, 0, 0, part, {reftext(2, "$", lay, 400, 300)}));
  auto lines = only(rec([&] { led_drawnode(u, 2); }), "drawline");
  ASSERT_EQ(lines.size(), 3u);  // the line, then one stroke of each character of "U1"
  EXPECT_EQ(lines[0].args, (std::vector<double>{1050, 1020, 1400, 1300, 6, 2}));
  // Not moved (a plain reference text record): no line.
  LdmNode *w = place(ref("U2", 2000, 1000, 0, 0, 0, part, {reftext(1, "$", lay, 400, 300)}));
  for (const VisRecord &l : only(rec([&] { led_drawnode(w, 2); }), "drawline"))
    EXPECT_NE(l.args[2] - l.args[0], 350);
}

TEST_F(Draw2, StateResetClearsColoursHighlightsAndTheDrawContext) {
  led_setlaycolor(1, 5);
  led_setlaypattern(1, 3 + 16 * 2);
  ASSERT_EQ(led_addhighl(0, 4, 1), 0);
  led_dc.mode = 3;
  led_dc.companion = 1;
  led_statereset();
  EXPECT_EQ(led_getlaycolor(1), 0);
  EXPECT_EQ(led_getlaypattern(1), 1);
  EXPECT_EQ(led_getlaypattern(-7), 0);
  EXPECT_EQ(led_highl().count, 0);
  EXPECT_EQ(led_colors().dispchanged, 0);
  EXPECT_EQ(led_colors().tabchanged, 0);
  EXPECT_EQ(led_dc.mode, 2);
  EXPECT_EQ(led_dc.companion, 0);
}

TEST_F(Draw2, DisplayTextsAreMessageSlots) {
  struct Row {
    const char *key, *text;
  };
  const Row rows[] = {
      {"DSPLAYALL", "Alle Lagen"},
      {"DSPLAYINNER", "Innenlagen"},
      {"DSPLAYOUTLINE", "Umrandung"},
      {"DSPLAYPOWER", "Power %d"},
      {"DSPLAYDOC", "D. %d/%d"},
      {"DSPLAYDOCBOTH", "D. %d/B"},
      {"DSPLAYNAMED", "%s Seite %d"},
      {"DSPLAYNAMEDB", "%s Beide Seiten"},
      {"DSPLAYSIGNAL", "Lage %d"},
      {"DSPLAYDOCL", "Dokumentarlage %d Seite %d"},
      {"DSPLAYDOCLB", "Dokumentarlage %d Beide Seiten"},
      {"DSPPOLYL09", "Split Power Plane"},
      {"DSPPOLYS08", "Hatch"},
      {"DSPPOLYLUNK", "Unbekannter Flaechentyp"},
      {"DSPZOOM", "Zoom : %4.2f"},
      {"DSPERRCOUNT", "Fehler : %d"},
      {"DSPFILE", "Datei: %s %s: %s"},
      {"DSPFILECUT", "Datei: ...%s %s: %s"},
      {"DSPMIRRORX", "Loetseitenansicht &X-Achse"},
      {"DSPMIRRORY", "Loetseitenansicht &Y-Achse"},
      {"DSPERRMIL", "%smil"},
      {"DSPERRMM", "%smm"},
      {"DSPUNDO", "&Undo"},
      {"DSPUNDONAMED", "&Undo %s"},
      {"DSPREDO", "&Redo"},
      {"DSPREDONAMED", "&Redo %s"},
  };
  std::vector<LaMsgEntry> t = led_msgslots();
  auto slot = [&](const char *key) -> char * {
    for (LaMsgEntry &e : t)
      if (e.text && std::strcmp(e.key, key) == 0) return e.text;
    return nullptr;
  };
  for (const Row &r : rows) {
    ASSERT_NE(slot(r.key), nullptr) << r.key;
    EXPECT_STREQ(slot(r.key), r.text) << r.key;
  }
  // Replaced texts reach the names, the status texts and the label.
  std::snprintf(slot("DSPLAYSIGNAL"), LA_TEXTSIZE, "Layer %%d");
  std::snprintf(slot("DSPPOLYS01"), LA_TEXTSIZE, "Copper");
  std::snprintf(slot("DSPZOOM"), LA_TEXTSIZE, "Zoom %%.1f");
  std::snprintf(slot("DSPMIRRORX"), LA_TEXTSIZE, "&Bottom");
  EXPECT_STREQ(led_layername(0), "Layer 1");
  EXPECT_STREQ(led_polytypename(1, 1), "Copper");
  EXPECT_EQ(led_zoomtext(2), "Zoom 2.0");
  vis_view.mirror = 1;
  EXPECT_EQ(count(rec([] { led_drawmirrorlabel(); }), "drawline"), 6);  // "Bottom"
  std::snprintf(slot("DSPUNDONAMED"), LA_TEXTSIZE, "Undo: %%s");
  LedUndoStep &u = led_st().undo;
  u.names[1] = "Move";
  u.current = 1;
  std::string undo, redo;
  int undoon, redoon;
  led_undomenutexts(&undo, &undoon, &redo, &redoon);
  EXPECT_EQ(undo, "Undo: Move");
  EXPECT_EQ(redo, "&Redo");
  led_msgreset();
  EXPECT_STREQ(led_layername(0), "Lage 1");
}

TEST_F(Draw2, DrillMarksOnAPowerLayer) {
  ASSERT_EQ(netlist(path("n.ddb"), {{"gnd", 4}, {"vcc", 9}}, {}), 0);
  ldm_elem.state.pownet[0] = ldm_findnet("gnd");
  led_setlaycolor(LDM_LAYER_POWER, 11);
  led_setlaycolor(-12, 0);  // the drill itself stays invisible
  LedState &s = led_st();
  s.power.heatmin = 10, s.power.heattol = 8, s.power.isomin = 6, s.power.isotol = 4;
  s.thermalwidth = 4;
  s.minwide = 1e9;  // thin thermal arcs
  int d = drill(0, 0, 40);
  auto *dr = static_cast<LdmDrill *>(ldm_entry(d)->data);
  int ps = macro(DDB_CLASS_LAYOUTPADSTACK, "ps");
  chain(ps, {d});
  LdmNode *ongnd = place(via(1000, 1000, 0, 0, 0, ps, 4));
  LdmNode *onvcc = place(via(2000, 1000, 0, 0, 0, ps, 9));
  struct Case {
    const char *name;
    LdmNode *node;
    int pen, htmask, powmask;
    std::string op;
    int count;
    double radius;  // of the circle, or the half size of the cross
  };
  const Case cases[] = {
      {"own net: thermal", ongnd, 1, 0, 0, "drawarc", 4, 0},
      {"own net without pen width: circle", ongnd, 0, 0, 0, "drawcircle", 1, 40},
      {"own net in the heat-trap mask: cross", ongnd, 1, 1, 0, "drawline", 2,
       40 * 0.707106781186547},
      {"other net: isolation", onvcc, 1, 0, 0, "fillcircle", 1, 40 + 2 + 6},
      {"other net without pen width", onvcc, 0, 0, 0, "fillcircle", 1, 40},
      {"layer in the power mask: nothing", ongnd, 1, 0, 1, "drawarc", 0, 0},
  };
  for (const Case &c : cases) {
    s.penwidth = c.pen;
    dr->htmask = c.htmask;
    dr->powmask = c.powmask;
    auto r = only(rec([&] { EXPECT_EQ(led_drawnode(c.node, 2), 0); }), c.op);
    ASSERT_EQ(int(r.size()), c.count) << c.name;
    if (c.count == 0) continue;
    const auto &a = r[0].args;
    double cx = c.node == ongnd ? 1000 : 2000;
    if (c.op == "drawline") {
      EXPECT_NEAR(a[2] - cx, c.radius, 1e-3) << c.name;
      EXPECT_EQ(a[4], 11) << c.name;
    } else if (c.op == "drawarc") {
      // Radius: half the heat-trap tolerance + its minimum distance + the drill radius.
      EXPECT_NEAR(std::hypot(a[0] - cx, a[1] - 1000), 4 + 10 + 40, 1e-3) << c.name;
      EXPECT_EQ(a[7], 11) << c.name;
    } else {
      EXPECT_NEAR(a[0] - cx, c.radius, 1e-3) << c.name;
      EXPECT_EQ(a[4], 11) << c.name;
    }
  }
}

TEST_F(Draw2, StartScreenOnlyAtTheFirstRedrawWithoutElement) {
  LedState &s = led_st();
  s.elemclass = -1;
  vis_textwinend();
  vis_textwinbufend();
  vis_pop.areadirty = 1;
  auto r = rec([] { EXPECT_EQ(led_redraw(), 0); });
  EXPECT_EQ(count(r, "clearscreen"), 0);
  EXPECT_EQ(vis_svc.textwin, 1);  // the start screen is in the text window
  EXPECT_EQ(vis_pop.areadirty, 0);
  EXPECT_EQ(s.firstredraw, 1);
  vis_textwinbufend();
  // Later redraws clear the work area; without an element no boundary, origin or grid, but the
  // solder-side label of a mirrored view.
  s.gridx = s.gridy = s.bgridx = s.bgridy = 400;
  vis_view.mirror = 2;
  r = rec([] { EXPECT_EQ(led_redraw(), 0); });
  EXPECT_EQ(count(r, "clearscreen"), 1);
  EXPECT_EQ(count(r, "drawrect"), 0);
  EXPECT_EQ(count(r, "drawgrid"), 0);
  EXPECT_EQ(count(r, "drawline"), 24);  // "Loetseitenansicht Y-Achse" less its blank
}

TEST_F(Draw2, ErrorMarkerTextsAndLetters) {
  auto error = [](int kind) {
    auto *e = static_cast<DrcError *>(ldm_allocrec(1, sizeof(DrcError), sizeof(DrcFigure)));
    e->RLX = 100, e->RLY = 200, e->RUX = 400, e->RUY = 500;
    e->CHKDIST = 90;
    e->ERRDIST = 3.7795f;  // 0.1 mm
    e->kind = kind;
    e->LAYER = 1;
    return ldm_newentry(e, LDM_ITEM_DRCERR);
  };
  struct Case {
    const char *name;
    int kind, mirror, unit;
    int strokes;
    double x, y;  // start of the first stroke
  };
  const Case cases[] = {
      {"distance in mm above the box", DRC_ERR_DIST, 0, 0, 5, 100, 500},  // "0.1mm"
      {"distance in mil", DRC_ERR_DIST, 0, 1, 8, 100, 500},               // "3.937mil"
      {"distance below the box in a solder-side view", DRC_ERR_DIST, 1, 0, 5, 100, 200 - 50},
      {"duplicate segment letter centred", DRC_ERR_DUPSEG, 0, 0, 1, 250 - 30, 350 - 45},
  };
  led_st().disttextheight = 50.0 / 96;  // a text 50 units high
  for (const Case &c : cases) {
    vis_view.mirror = c.mirror;
    led_st().unit = c.unit;
    int e = error(c.kind);
    auto lines = only(rec([&] { led_drawdrcerror(e, 3); }), "drawline");
    ASSERT_EQ(int(lines.size()), c.strokes) << c.name;
    EXPECT_NEAR(lines[0].args[0], c.x, 1e-3) << c.name;
    EXPECT_NEAR(lines[0].args[1], c.y, 1e-3) << c.name;
    EXPECT_EQ(lines[0].args[4], lyvtest::kErr) << c.name;
    EXPECT_EQ(lines[0].args[5], 3) << c.name;  // in the marker's draw mode
  }
  // Without a text height only the box.
  vis_view.mirror = 0;
  led_st().disttextheight = 0;
  int e = error(DRC_ERR_DIST);
  auto r = rec([&] { led_drawdrcerror(e, 2); });
  EXPECT_EQ(count(r, "drawline"), 0);
  EXPECT_EQ(count(r, "drawrect"), 1);
}

}  // namespace
