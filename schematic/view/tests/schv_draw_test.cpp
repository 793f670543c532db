// Drawing of the loaded element, on the recorded drawing calls over the fixture plan of the data
// model's tests: R1 (a resistor at 10, 10 on a segment pair), R2, an unnamed resistor whose pins
// reach nothing, a label, documentation areas, texts, connections with open ends and a bus.
#include <cstdlib>
#include <cstring>
#include <functional>

#include "rul_rules.h"
#include "schv_drawenv.h"
#include "sed_file.h"
#include "sed_tag.h"
#include "tst_run.h"
#include "vis_display.h"
#include "vis_popup.h"

namespace {

using namespace schv;

const double kSegY = 10 * U;   // the segment pair through R1's pins (net with an open end)
const double kOpenY = 60 * U;  // segments whose far end reaches nothing

// The net of the first connection line (the pair through R1's pins).
SedNet *pairnet() {
  SedNode *n = kindnode(SED_OBJ_CONLINE);
  int *nets = sed_nodenets(n);
  return nets ? sed_netrec(nets[0]) : nullptr;
}

TEST_F(DrawTest, ItemKindsTakeTheirEntries) {
  redraw();
  EXPECT_EQ(lines(kConn, kSegY), 2);  // connections
  EXPECT_EQ(rects(kConn), 1);         // the bus, as outline
  EXPECT_GE(polys(kSymbol, 2), 3);    // the resistors' graphic lines
  EXPECT_EQ(polys(kBound, 4), 2);     // boundaries of the named symbols, dashed
  EXPECT_EQ(polys(kDoc, 1), 1);       // the plan's graphic area
  EXPECT_EQ(polys(kDoc, 6), 1);       // its dotted line
  EXPECT_EQ(polys(kContact, 1), 7);   // the plan's contact area, the pins that reach nothing
  EXPECT_EQ(rects(kWork), 1);         // workspace boundary
  EXPECT_EQ(lines(kOrigin), 2);       // origin cross
  EXPECT_GT(lines(kDoc), 0);          // the texts' strokes
  EXPECT_EQ(polys(kContact | kHighl), 0);
  // Contact areas of R1's pins, which the segments reach, are not drawn in their own entry.
  for (const char *op : {"drawpoly", "drawpolyu"})
    for (const VisRecord &r : recs(op))
      if (r.args[1] == kContact) {
        EXPECT_FALSE(r.args[5] > 29 && r.args[5] < 46) << r.args[4];
      }
}

TEST_F(DrawTest, OpenEndsInBothErrorDisplays) {
  redraw();
  EXPECT_EQ(lines(kConn | kHighl, kOpenY), 2);
  EXPECT_EQ(lines(kConn, kSegY), 2);  // the ends of these segments meet something
  sed_disp().errordisplay = 1;
  redraw();
  EXPECT_EQ(lines(kConn | kHighl, kOpenY), 0);
  int dashed = 0;
  for (const VisRecord &r : recs("drawpolyu"))
    if (r.args[0] == 6 && r.args[1] == kConn && near(r.args[5], kOpenY)) ++dashed;
  EXPECT_EQ(dashed, 2);
}

TEST_F(DrawTest, NetColourCodes) {
  struct Case {
    const char *what;
    int code, highlight;
    int colour;  // of the segment pair
  } cases[] = {
      {"palette colour", 5, 0, 5},
      {"direct colour", 0x8000 | (0x123 << 16), 0, (0x123 << 8) | 0x20},
      {"highlighted net", 0, 1, kConn | kHighl},
      {"code before highlight", 4, 1, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SedNet *net = pairnet();
    ASSERT_NE(net, nullptr);
    net->color = c.code;
    net->highlight = static_cast<unsigned char>(c.highlight);
    redraw();
    EXPECT_EQ(lines(c.colour, kSegY), 2);
    // Under highlight focus a coloured net stays, the other connections go.
    sed_disp().focus = 1;
    redraw();
    sed_disp().focus = 0;
    EXPECT_EQ(lines(c.colour, kSegY), 2);
    EXPECT_EQ(lines(kConn), 0);
  }
}

// Net codes of 16 and up carry a fill style (code >> 5) for the areas on the net; an open end in
// error display 1 fills them with style 147.
TEST_F(DrawTest, NetFillStylesOfContactAreas) {
  SedNode *loose = kindnode(SED_OBJ_PLACE);  // the unnamed resistor, its pins on no segment
  ASSERT_NE(loose, nullptr);
  int *nets = sed_nodenets(loose);
  ASSERT_NE(nets, nullptr);
  auto filled = [](int style) {
    int n = 0;
    for (const char *op : {"drawpoly", "drawpolyu"})
      for (const VisRecord &r : recs(op))
        if (r.args[1] == kContact && r.args[0] == style) ++n;
    return n;
  };
  redraw();
  EXPECT_EQ(filled(1), 7);
  sed_netrec(nets[0])->color = 67 << 5;  // style 67: pattern 4
  redraw();
  EXPECT_EQ(filled(67), 1);
  EXPECT_EQ(filled(1), 6);
  sed_netrec(nets[0])->color = 0;
  sed_disp().errordisplay = 1;
  redraw();
  int before = filled(147);  // the areas on the nets that have open ends already
  sed_netrec(nets[0])->openend = 1;
  redraw();
  EXPECT_EQ(filled(147), before + 1);
}

TEST_F(DrawTest, NodeHighlightAndFocus) {
  SedNode *r1 = namednode("R1");
  ASSERT_NE(r1, nullptr);
  r1->flags |= SED_NODE_MARK1;
  vis_recordstart();
  sed_redrawmarked(SED_NODE_MARK1);
  vis_recordstop();
  EXPECT_EQ(sed_view().hlmask, SED_NODE_MARK1);
  EXPECT_EQ(polys(kSymbol | kHighl, 2), 1);
  EXPECT_EQ(polys(kBound | kHighl, 4), 1);
  EXPECT_EQ(polys(kSymbol, 2), 0);  // only the marked node
  sed_disp().focus = 1;
  redraw();
  EXPECT_EQ(polys(kSymbol | kHighl, 2), 1);
  EXPECT_EQ(polys(kSymbol, 2), 0);
  EXPECT_EQ(polys(kBound, 4), 0);
  EXPECT_EQ(lines(kConn, kSegY), 0);
  EXPECT_EQ(polys(kDoc), 0);
  sed_disp().focus = 0;
  // Taking the marks back: erased with the highlight, drawn without; the mask ends 0.
  vis_recordstart();
  sed_unmarknodes();
  vis_recordstop();
  EXPECT_EQ(sed_view().hlmask, 0);
  int erased = 0, drawn = 0;
  for (const char *op : {"drawpoly", "drawpolyu"})
    for (const VisRecord &r : recs(op)) {
      if (r.args[0] == 2 && r.args[1] == (kSymbol | kHighl) && r.args[2] == 1) ++erased;
      if (r.args[0] == 2 && r.args[1] == kSymbol && r.args[2] == 2) ++drawn;
    }
  EXPECT_EQ(erased, 1);
  EXPECT_EQ(drawn, 1);
}

TEST_F(DrawTest, ClassMasksHideTheirItems) {
  struct Case {
    const char *what;
    int SedDisplaySettings::*mask;
    int bits;  // the mask's value
    std::function<int()> count;
  };
  std::vector<Case> cases = {
      {"connections", &SedDisplaySettings::conmask, 0, [] { return lines(kConn, kSegY); }},
      {"buses", &SedDisplaySettings::busmask, 0, [] { return rects(kConn); }},
      {"symbol boundaries", &SedDisplaySettings::boundmask, 1, [] { return polys(kBound); }},
      {"texts", &SedDisplaySettings::textmask, 0, [] { return lines(kDoc); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    redraw();
    EXPECT_GT(c.count(), 0);
    sed_disp().*c.mask = c.bits;
    redraw();
    EXPECT_EQ(c.count(), 0);
    sed_disp().*c.mask = 15;
  }
  // Polygon types: graphic lines inside symbols (class bit 1) go, the plan's own areas stay.
  sed_disp().polymask[0] = 1;
  redraw();
  EXPECT_EQ(polys(kSymbol, 2), 0);
  EXPECT_EQ(polys(kDoc, 1), 1);
}

TEST_F(DrawTest, TagSymbolsAndTheirDisplay) {
  int res = sed_macroobj(SED_CLASS_SYMBOL, "res");
  ASSERT_GE(res, 0);
  static_cast<SedMacro *>(sed_objrec(res, SED_OBJ_MACRO))->mode = 1;
  redraw();
  EXPECT_EQ(polys(kSymbol, 2), 0);
  EXPECT_GE(polys(kTagSym, 2), 3);
  EXPECT_EQ(polys(kBound), 0);  // no boundary in the tag state
  // Named tag symbols are drawn whatever the view (their links may cross it).
  vis_setscale(vis_view.zoom * 4);
  vis_setscrollbars(1900, 1100);
  sed_borderinview();
  redraw();
  EXPECT_EQ(polys(kTagSym, 2), 2);  // R1 and R2; the unnamed placement is skipped by its box
  fit(1);
  sed_disp().tagdisplay = 0;
  redraw();
  EXPECT_EQ(polys(kTagSym), 0);
  EXPECT_EQ(lines(kConn, kSegY), 2);
}

// A placed tag symbol whose tag pin links to R1: the link is a dashed line in entry 13 from the
// pin to R1's box centre, shown while the tag display is on; a link whose target is missing
// leaves the node flagged for redraw.
TEST_F(DrawTest, TagLinks) {
  int pin = sed_macroobj(SED_CLASS_MARKER, "pin");
  int tsym = sch::macro(SED_CLASS_SYMBOL, "tsym");
  auto *m = static_cast<SedMacro *>(sed_objrec(tsym, SED_OBJ_MACRO));
  m->mode = 1;
  m->x1 = m->y1 = -10, m->x2 = m->y2 = 10;
  int tpin = sch::named("T", pin);
  static_cast<SedNamedPlace *>(sed_objrec(tpin, SED_OBJ_NAMEDPLACE))->tagtype = SED_TAG_SYMBOL;
  sch::chain(tsym, {tpin});
  int place = sch::named("TS1", tsym, 900, 400);
  SedNode *ts = sch::node(place);
  ts->boxok = 0;
  auto link = [&](const char *target) {
    int tag = sed_tagnew(tpin, SED_TAG_SYMBOL, target, "", ts);
    ASSERT_GE(tag, 0);
    sed_obj(tag)->next = sed_obj(place)->first;
    sed_obj(place)->first = tag;
  };
  link("R1");
  auto taglines = [] {
    int n = 0;
    for (const char *op : {"drawpoly", "drawpolyu"})
      for (const VisRecord &r : recs(op))
        if (r.args[1] == kTagLink && r.args[0] == 6 && near(r.args[4], 900) && near(r.args[5], 400))
          ++n;
    return n;
  };
  redraw();
  EXPECT_EQ(taglines(), 1);
  sed_disp().tagdisplay = 0;
  redraw();
  EXPECT_EQ(taglines(), 0);
  sed_disp().tagdisplay = 15;
  sed_setcolor(SED_COLOR_TAGLINK, 0);
  redraw();
  EXPECT_EQ(taglines(), 0);
  sed_setcolor(SED_COLOR_TAGLINK, kTagLink);
  // A second tag symbol linked to a name that no symbol has keeps its redraw flag.
  int place2 = sch::named("TS2", tsym, 1000, 400);
  SedNode *ts2 = sch::node(place2);
  int tag2 = sed_tagnew(tpin, SED_TAG_SYMBOL, "NOSUCH", "", ts2);
  sed_obj(tag2)->next = sed_obj(place2)->first;
  sed_obj(place2)->first = tag2;
  ts2->flags |= SED_NODE_REDRAW;
  sed_drawnode(ts2, 2);
  EXPECT_EQ(ts2->flags & SED_NODE_REDRAW, SED_NODE_REDRAW);
  ts->flags |= SED_NODE_REDRAW;
  sed_drawnode(ts, 2);
  EXPECT_EQ(ts->flags & SED_NODE_REDRAW, 0);
}

TEST_F(DrawTest, PickMarkers) {
  sed_disp().pickdisplay = 1;
  redraw();
  int atr1 = 0;
  for (const VisRecord &r : recs("drawcircle"))
    if (r.args[4] == kOrigin && near(r.args[2], 10 * U) && near(r.args[3], 10 * U)) ++atr1;
  EXPECT_GE(atr1, 1);  // R1's origin (the label VCC sits there too)
  EXPECT_EQ(recs("fillcircle").size(), 0u);
  // Display 3: filled markers in XOR.
  sed_disp().pickdisplay = 3;
  redraw();
  EXPECT_EQ(recs("drawcircle").size(), 0u);
  ASSERT_GT(recs("fillcircle").size(), 0u);
  for (const VisRecord &r : recs("fillcircle")) EXPECT_EQ(r.args[5], 3);
  // Markers of the zoom's size: 56.69291338582678 / zoom.
  fit(2);
  redraw();
  const VisRecord m = recs("fillcircle").front();
  EXPECT_NEAR(m.args[0] - m.args[2], 56.69291338582678 / vis_view.zoom, 1e-4);
}

TEST_F(DrawTest, NodeDrawnTwiceInXorRestoresTheFrame) {
  sed_disp().pickdisplay = 3;
  sed_redraw();
  std::vector<uint32_t> before = vistest::frame();
  for (SedNode *n : {namednode("R1"), kindnode(SED_OBJ_CONLINE), kindnode(SED_OBJ_POLY)}) {
    ASSERT_NE(n, nullptr);
    sed_drawnode(n, 3);
    EXPECT_NE(vistest::frame(), before);
    sed_drawnode(n, 3);
    EXPECT_EQ(vistest::frame(), before);
  }
}

TEST_F(DrawTest, DisplayListSizeSetsTheChunks) {
  int nodes = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) ++nodes;
  struct Case {
    const char *value;  // null: unset
    size_t chunks;
  } cases[] = {
      {nullptr, 1}, {"0", 1}, {"-5", 1}, {"abc", 1}, {"1", static_cast<size_t>((nodes + 1) / 2)}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value)
      setenv("VUX_DISPLIST", c.value, 1);
    else
      unsetenv("VUX_DISPLIST");
    led_st().displist = -1;
    sed_view().displist = -1;
    redraw();
    EXPECT_EQ(recs("drawgroupbegin").size(), c.chunks);
    EXPECT_EQ(lines(kConn, kSegY), 2);
  }
  unsetenv("VUX_DISPLIST");
  // Read once: a later change of the variable is not seen.
  setenv("VUX_DISPLIST", "1", 1);
  redraw();
  EXPECT_EQ(recs("drawgroupbegin").size(), static_cast<size_t>((nodes + 1) / 2));
  unsetenv("VUX_DISPLIST");
  led_st().displist = -1;
  sed_view().displist = -1;
}

TEST_F(DrawTest, NodesOutsideTheViewAreSkippedUnlessTheirBoxIsInvalid) {
  // A view far off the plan's figures.
  vis_setscale(vis_view.zoom * 4);
  vis_setscrollbars(1900, 1100);
  sed_borderinview();
  redraw();
  EXPECT_EQ(polys(kSymbol, 2), 0);
  SedNode *r2 = namednode("R2");
  r2->boxok = 0;
  redraw();
  EXPECT_EQ(polys(kSymbol, 2), 1);
}

TEST_F(DrawTest, FrozenDrawingLeavesARedrawPending) {
  EXPECT_EQ(sed_setfreeze(1), 0);
  redraw();
  EXPECT_TRUE(vis_records().empty());
  EXPECT_EQ(sed_view().freeze, 2);
  vis_recordstart();
  sed_drawnode(namednode("R1"), 2);
  sed_redrawnets(3);
  vis_recordstop();
  EXPECT_TRUE(vis_records().empty());
  EXPECT_EQ(sed_setfreeze(0), 2);
  redraw();
  EXPECT_FALSE(vis_records().empty());
}

TEST_F(DrawTest, ZoomEventRunsBeforeTheRedraw) {
  static std::vector<int> codes;
  codes.clear();
  sed_shellops().runevent = [](int code) {
    codes.push_back(code);
    return 0;
  };
  sed_colorhookset(SED_COLOR_CONN, kConn);
  redraw();
  redraw();
  EXPECT_EQ(codes, std::vector<int>{SED_EV_ZOOM});
  // Without an element the refresh runs the event program instead of drawing.
  sed_elem.cls = -1;
  sed_refresh();
  EXPECT_EQ(codes, (std::vector<int>{SED_EV_ZOOM, SED_EV_ZOOM}));
  sed_elem.cls = SED_CLASS_PLAN;
}

TEST_F(DrawTest, NetRedrawWithAndWithoutFastMode) {
  for (int fast : {0, 1}) {
    SCOPED_TRACE(fast ? "VUX_DGRFDRAW set" : "VUX_DGRFDRAW unset");
    if (fast)
      setenv("VUX_DGRFDRAW", "1", 1);
    else
      unsetenv("VUX_DGRFDRAW");
    sed_view().fastnet = -1;
    pairnet()->redraw = 1;
    vis_recordstart();
    sed_redrawnets(3);
    vis_recordstop();
    EXPECT_EQ(lines(0, kSegY), 2);                // painted out
    EXPECT_EQ(lines(kConn, kSegY), 2);            // and drawn
    EXPECT_EQ(lines(kConn | kHighl, kOpenY), 0);  // other nets untouched
    // R1 carries the net at its pins: its graphics come back only without the fast mode.
    EXPECT_EQ(polys(kSymbol, 2) > 0, fast == 0);
    EXPECT_EQ(pairnet()->redraw, 0);
  }
  unsetenv("VUX_DGRFDRAW");
  sed_view().fastnet = -1;
}

TEST_F(DrawTest, GridThresholdsBarsAndOrigin) {
  const double kMin = 113.38582677165356;
  struct Case {
    double step;
    size_t grids;
  } cases[] = {{kMin * 0.999, 0}, {kMin, 1}, {1e-21, 0}};
  fit(1);
  vis_setscale(1);  // the steps are compared multiplied by the zoom
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    sed_disp().gridx = sed_disp().gridy = c.step;
    vis_snap.gridx = vis_snap.gridy = c.step;
    redraw();
    EXPECT_EQ(recs("drawgrid").size(), c.grids);
    EXPECT_EQ(recs("drawgridlist").size(), c.grids);
    EXPECT_EQ(rects(kWork), 1u);
  }
  // Grid drawn as lines with the input grid shown: the boundary as three-pixel bars.
  sed_disp().gridlines = 1;
  vis_snap.gridx = vis_snap.gridy = kMin;
  redraw();
  EXPECT_EQ(rects(kWork), 0);
  EXPECT_EQ(polys(kWork, 1), 4);
  // Entry 8 at 0 hides boundary and grids; entry 9 at 0 the origin.
  sed_setcolor(SED_COLOR_WORKAREA, 0);
  sed_setcolor(SED_COLOR_ORIGIN, 0);
  redraw();
  EXPECT_EQ(recs("drawgrid").size(), 0u);
  EXPECT_EQ(polys(0, 1), 0);
  EXPECT_EQ(lines(0), 0);
  vis_snap.gridx = vis_snap.gridy = 0;
}

TEST_F(DrawTest, GridCoupling) {
  struct Case {
    int state;
    double bg, in;  // grids afterwards from bg 100, input 40
    int stored;
  } cases[] = {{0, 100, 40, 0},  {1, 100, 25, 1}, {4, 100, 200, 4}, {16, 10, 40, 16},
               {64, 80, 40, 64}, {5, 100, 40, 7}, {-1, 100, 40, 7}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state);
    sed_disp().gridx = sed_disp().gridy = 100;
    vis_snap.gridx = vis_snap.gridy = 40;
    sed_disp().gridcouple = 7;
    sed_setgridmode(c.state);
    EXPECT_DOUBLE_EQ(sed_disp().gridx, c.bg);
    EXPECT_DOUBLE_EQ(vis_snap.gridy, c.in);
    EXPECT_EQ(sed_disp().gridcouple, c.stored);
  }
  vis_snap.gridx = vis_snap.gridy = 0;
}

TEST_F(DrawTest, WideLinesAndArcs) {
  vis_recordstart();
  sed_drawwideline(0, 0, 100, 0, 20, 3, 1, 2, 0);
  sed_drawwideline(0, 0, 100, 0, 20, 3, 1, 2, 1);
  sed_drawwidearc(100, 0, 0, 100, 0, 0, 0, 20, 4, 147, 2, 0);
  sed_drawwideline(0, 0, 0.001, 0, 20, 3, 1, 2, 0);  // shorter than 0.01: a disc
  vis_recordstop();
  auto clipped = recs("drawpoly"), unclipped = recs("drawpolyu");
  ASSERT_EQ(clipped.size(), 3u);
  ASSERT_EQ(unclipped.size(), 1u);
  EXPECT_EQ(clipped[0].args[3], 6);  // a stadium
  EXPECT_EQ(clipped[1].args[3], 8);  // a curved band with round caps
  EXPECT_EQ(clipped[1].args[0], 147);
  EXPECT_EQ(clipped[2].args[3], 4);
  // The outline keeps half the width on each side.
  double ymin = 1e9, ymax = -1e9;
  for (int k = 0; k < 6; ++k) {
    ymin = std::min(ymin, clipped[0].args[5 + 3 * k]);
    ymax = std::max(ymax, clipped[0].args[5 + 3 * k]);
  }
  EXPECT_NEAR(ymin, -10, 1e-3);
  EXPECT_NEAR(ymax, 10, 1e-3);
}

TEST_F(DrawTest, BoundaryInView) {
  EXPECT_EQ(sed_borderinview(), 1);
  fit(2);
  EXPECT_EQ(sed_borderinview(), 0);
  EXPECT_EQ(sed_view().borderinview, 0);
}

TEST_F(DrawTest, ItemsNotPlottedInTheVariant) {
  SedNode *r1 = namednode("R1");
  ASSERT_EQ(sed_setruleint(SED_ROBJ_FIG, r1->rule, r1, sed_elem.varplotkey, 1, 0), 0);
  redraw();
  EXPECT_EQ(polys(kInvis, 2), 1);   // R1's graphic line
  EXPECT_EQ(polys(kSymbol, 2), 2);  // the others
  EXPECT_EQ(polys(kBound, 4), 2);   // the boundary is drawn in the variant state too
  // A single segment of the pair through R1's pins, by its own rule object; its neighbour and
  // the variant's other value stay in the connection entry.
  SedConLine *pair = nullptr;
  for (int i = 0; SedNode *n = kindnode(SED_OBJ_CONLINE, i); ++i) {
    auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
    if (l && l->orient == 0 && near(l->fixed * U, kSegY)) pair = l;
  }
  ASSERT_NE(pair, nullptr);
  ASSERT_EQ(pair->count, 2);
  for (int value : {1, 0}) {
    SCOPED_TRACE(value);
    std::string text =
        ":dgr_rules:" + std::string(sed_elem.varplotkey) + "=" + std::to_string(value) + ";";
    const char *names = text.c_str();
    int slot = -1;
    ASSERT_EQ(rul_attach(SED_ROBJ_SEG, -1, &names, 1, nullptr, &slot), 0);
    pair->segs[1].rule = slot;
    redraw();
    EXPECT_EQ(lines(kInvis, kSegY), value);
    EXPECT_EQ(lines(kConn, kSegY), 2 - value);
  }
}

TEST_F(DrawTest, BusFillAndLinePlotPreview) {
  sed_elem.busfill = 1;
  redraw();
  int filled = 0;
  for (const VisRecord &r : recs("drawrect"))
    if (r.args[5] == kConn && r.args[4] == 1) ++filled;
  EXPECT_EQ(filled, 1);
  sed_elem.busfill = 0;
  // Line plot preview: the bus as four wide edges, connections and lines with the pen width.
  sed_disp().lineplot = 1;
  sed_disp().penwidth = 20;
  redraw();
  EXPECT_EQ(rects(kConn), 0);
  EXPECT_EQ(lines(kConn, kSegY), 0);
  int stadiums = 0;
  for (const char *op : {"drawpoly", "drawpolyu"})
    for (const VisRecord &r : recs(op))
      if (r.args[1] == kConn && r.args[0] == 1 && r.args[3] == 6) ++stadiums;
  EXPECT_GE(stadiums, 4 + 2);
}

// The fixture font has one glyph: the text "mode" shows its frame, the comment text "fixed"
// nothing but its box when it is small on screen.
TEST_F(DrawTest, TextColoursAndSizeLimits) {
  redraw();
  EXPECT_GT(lines(kDoc), 0);  // the frame of the text "mode", vectorised
  EXPECT_EQ(rects(kDoc) + rects(kComment), 0);
  // Zoomed out below 7.559055118110237 / 96 per unit of size, only the text boxes.
  vis_setscale(0.03);
  redraw();
  EXPECT_EQ(lines(kDoc), 0);
  EXPECT_EQ(rects(kDoc), 1);
  EXPECT_EQ(rects(kComment), 1);
  // A text of size 0.01 or less is not drawn at all.
  auto *t = static_cast<SedText *>(sed_objrec(kindnode(SED_OBJ_TEXT, 1)->object, SED_OBJ_TEXT));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->mode & 1, 1);
  t->size = 0.01f;
  redraw();
  EXPECT_EQ(rects(kComment), 0);
  EXPECT_EQ(rects(kDoc), 1);
}

// Pick points of a polygon node: direction markers (a triangle closed by a half circle) from
// every corner towards its neighbour in the editing direction, a plain marker at the corner
// without one; in display 3 a filled diamond in XOR at each edge's middle.
TEST_F(DrawTest, PolygonDirectionMarkers) {
  SedNode *dotted = kindnode(SED_OBJ_POLY, 1);  // the plan's open dotted line of three corners
  ASSERT_NE(dotted, nullptr);
  static int direction = 0;
  sed_shellops().polydir = [] { return direction; };
  auto markers = [&](int display, int dir, int *triangles, int *plain, int *diamonds) {
    sed_disp().pickdisplay = display;
    direction = dir;
    vis_recordstart();
    sed_drawnode(dotted, 2);
    vis_recordstop();
    *triangles = *plain = *diamonds = 0;
    for (const VisRecord &r : recs("drawpoly")) {
      if (r.args[1] != kOrigin) continue;
      if (r.args[3] == 4 && r.args[4 + 3 * 2 + 2] == double(GEO_PT_CW)) ++*triangles;
      if (r.args[3] == 4 && r.args[0] == 1 && r.args[2] == 3 && r.args[4 + 3 * 2 + 2] == 0)
        ++*diamonds;
    }
    *plain = static_cast<int>(recs(display == 3 ? "fillcircle" : "drawcircle").size());
  };
  struct Case {
    int display, dir, triangles, plain, diamonds;
  } cases[] = {
      {1, 0, 2, 1, 0},  // forward: the last corner plain
      {1, 1, 2, 1, 0},  // reversed: the first corner plain
      {1, 5, 3, 0, 0},  // any other direction: always to the previous, the first to the last
      {3, 0, 2, 1, 2},  // display 3: filled, with a diamond at each edge's middle
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.display) + " dir " + std::to_string(c.dir));
    int t, p, d;
    markers(c.display, c.dir, &t, &p, &d);
    EXPECT_EQ(t, c.triangles);
    EXPECT_EQ(p, c.plain);
    EXPECT_EQ(d, c.diamonds);
  }
}

// Junction points (a pin and a segment end meeting at R1's second pin) carry the junction
// marker, in the state that the junction check gives; an answer other than 0 and 1 aborts.
TEST_F(DrawTest, JunctionMarkers) {
  static int check = 0;
  static int marker = -1;
  marker = sed_macroobj(SED_CLASS_MARKER, "pin");
  ASSERT_GE(marker, 0);
  sed_shellops().junctionmacro = [] { return marker; };
  sed_shellops().junctioncheck = [](int, int) { return check; };
  auto atjunction = [](int colour) {
    int n = 0;
    for (const char *op : {"drawpoly", "drawpolyu"})
      for (const VisRecord &r : recs(op))
        if (r.args[1] == colour && near(r.args[4], 30 * U - 2 * U) && near(r.args[5], 8 * U)) ++n;
    return n;
  };
  struct Case {
    int check, jcthighlight, hlmask, colour;
  } cases[] = {{0, 0, 0, kContact},
               {1, 0, 0, kInvis},
               {0, 1, 4, kContact | kHighl},
               {0, 1, 2, kContact},
               {0, 0, 4, kContact}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.check) + " " + std::to_string(c.jcthighlight) + " " +
                 std::to_string(c.hlmask));
    check = c.check;
    sed_disp().jcthighlight = c.jcthighlight;
    sed_view().hlmask = c.hlmask;
    redraw();
    EXPECT_GT(atjunction(c.colour), 0);
  }
  sed_view().hlmask = 0;
  check = 2;
  vis_recordstart();
  EXPECT_EQ(sed_drawnode(kindnode(SED_OBJ_CONLINE), 2), -1);
  vis_recordstop();
}

// A graphic area with the rule "tag_netarea" is a net area: a dashed outline under the mask of
// net and part areas (index 6) instead of its type's.
TEST_F(DrawTest, NetAreas) {
  SedNode *area = kindnode(SED_OBJ_POLY, 0);
  ASSERT_EQ(sed_setrulestr(SED_ROBJ_FIG, area->rule, area, "tag_netarea", "N1", ""), 0);
  ASSERT_EQ(static_cast<SedPoly *>(sed_objrec(area->object, SED_OBJ_POLY))->netarea, 1);
  redraw();
  EXPECT_EQ(polys(kDoc, 4), 1);
  EXPECT_EQ(polys(kDoc, 1), 0);
  sed_disp().polymask[SED_POLY_AREA] = 0;
  redraw();
  EXPECT_EQ(polys(kDoc, 4), 1);
  sed_disp().polymask[6] = 0;
  redraw();
  EXPECT_EQ(polys(kDoc, 4), 0);
}

TEST_F(DrawTest, FlaggedNodesAreErasedAndDrawnAgain) {
  for (SedNode *n = sed_fig.head; n; n = n->next) n->flags &= ~SED_NODE_REDRAW;
  SedNode *r1 = namednode("R1");
  r1->flags |= SED_NODE_REDRAW;
  vis_recordstart();
  sed_redrawflagged();
  vis_recordstop();
  EXPECT_EQ(r1->flags & SED_NODE_REDRAW, 0);
  int erased = 0, drawn = 0;
  for (const char *op : {"drawpoly", "drawpolyu"})
    for (const VisRecord &r : recs(op)) {
      if (r.args[1] != kSymbol || r.args[0] != 2) continue;
      erased += r.args[2] == 1;
      drawn += r.args[2] == 2;
    }
  EXPECT_EQ(erased, 1);
  EXPECT_EQ(drawn, 1);
}

TEST_F(DrawTest, ServiceDefaultsAreHarmless) {
  sed_statereset();
  SedShellOps &o = sed_shellops();
  for (void *f :
       {reinterpret_cast<void *>(o.runevent), reinterpret_cast<void *>(o.netupdate),
        reinterpret_cast<void *>(o.menubar), reinterpret_cast<void *>(o.junctioncheck),
        reinterpret_cast<void *>(o.bustapcheck), reinterpret_cast<void *>(o.junctionmacro),
        reinterpret_cast<void *>(o.infotext), reinterpret_cast<void *>(o.polydir)})
    ASSERT_NE(f, nullptr);
  EXPECT_EQ(o.netupdate(), 0);
  o.menubar();
  EXPECT_EQ(o.junctioncheck(1, 2), 0);
  EXPECT_EQ(o.bustapcheck(nullptr, 0), 0);
  EXPECT_LT(o.junctionmacro(), 0);
  char text[8] = "x";
  EXPECT_EQ(o.infotext(0, 0, 1, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(o.polydir(), 0);
}

// ---- Pixel goldens through the test program ---------------------------------------------------

class Golden : public DrawTest {
 protected:
  void harness(const std::vector<std::string> &args, const std::string &golden) {
    std::string out = path(golden + ".png");
    std::vector<std::string> a = args;
    a.insert(a.begin() + 3, out);
    TstRun r = tst_runprogram(dir_, "schv_harness", a);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<uint32_t> px;
    int w, h;
    ASSERT_EQ(plq_loadpng(out.c_str(), &px, &w, &h), 0);
    vistest::expectgoldenpixels(golden, px.data(), w, h);
  }
};

TEST_F(Golden, PlanHighlightedPlanAndSymbolWithPickPoints) {
  if (!tst_needprogram("schv_harness")) return;
  harness({file(), "800", "top", "1", "g"}, "schv_plan");
  harness({file(), "800", "top", "1", "h"}, "schv_planfocus");
  harness({file(), "801", "res", "1", "p"}, "schv_symbolpick");
  TstRun r = tst_runprogram(dir_, "schv_harness", {path("none.ddb"), "800", "top", path("x.png")});
  EXPECT_EQ(r.code, 255) << r.out;
  r = tst_runprogram(dir_, "schv_harness", {file(), "800", "nosuch", path("x.png")});
  EXPECT_EQ(r.code, 255) << r.out;
  EXPECT_FALSE(std::filesystem::exists(path("x.png")));
}

}  // namespace

namespace {

using namespace schv;

// ---- Macro preview -------------------------------------------------------------------------

constexpr int kArea = 5;
constexpr double kW = 40, kH = 10;  // preview size in cells

class Preview : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    std::vector<schfix::Elem> e = schdesign::design();
    e.push_back({801, "flat",
                 schfix::Toks().add(schfix::header(0, -10, 0.005, 10)).add(schfix::rules()).i(0)});
    lib = path("lib.ddb");
    ASSERT_EQ(schfix::write(lib, e), 0);
    int pw, ph;
    vis_dialbmpalloc(kH, kW, kArea, &pw, &ph);
  }
  void TearDown() override {
    vis_dialbmpalloc(0, 0, kArea, nullptr, nullptr);
    DrawTest::TearDown();
  }
  int preview(int cls, const char *name, double w = kW, double h = kH) {
    vis_recordstart();
    int r = sed_elempreview(kArea, cls, w, h, lib.c_str(), name);
    vis_recordstop();
    return r;
  }
  static int popcount(int colour) {
    int n = 0;
    for (const VisRecord &r : recs("popdrawpoly"))
      if (r.args[1] == colour) ++n;
    return n;
  }
  std::string lib;
};

TEST_F(Preview, SymbolFitsTheAreaInTheCellsAspect) {
  sed_elem.modified = 1;
  ASSERT_EQ(preview(801, "res"), 0);
  EXPECT_EQ(sed_elem.modified, 1);
  auto all = recs("popdrawpoly");
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0].args[1], 0);      // the area cleared first
  EXPECT_EQ(popcount(kContact), 2);  // the pins' contact areas
  EXPECT_EQ(popcount(kDoc), 1);      // the symbol's own graphic line
  // Every point inside the area; a square contact area keeps its shape in the cells' aspect.
  for (size_t k = 1; k < all.size(); ++k) {
    int n = static_cast<int>(all[k].args[3]);
    for (int i = 0; i < n; ++i) {
      double x = all[k].args[4 + 3 * i], y = all[k].args[5 + 3 * i];
      EXPECT_TRUE(x >= -0.01 && x <= kW + 0.01 && y >= -0.01 && y <= kH + 0.01) << x << "," << y;
    }
  }
  double cw = 1, ch = 1;  // the cells of the preview area
  int saved = vis_pop.cur;
  vis_popsetarea(kArea);
  vis_charsize(&cw, &ch);
  vis_popsetarea(saved);
  for (const VisRecord &r : all) {
    if (r.args[1] != kContact) continue;
    double cols = std::fabs(r.args[7] - r.args[4]), rows = std::fabs(r.args[11] - r.args[8]);
    EXPECT_NEAR(cols / rows, ch / cw, 1e-3);
  }
}

TEST_F(Preview, PlanLeavesMarkerContactAreasOut) {
  ASSERT_EQ(preview(800, "top"), 0);
  EXPECT_EQ(popcount(kContact), 1);  // the plan's own contact area only
  EXPECT_GT(popcount(kConn), 0);
  EXPECT_GT(popcount(kSymbol), 0);
}

TEST_F(Preview, CasesWithoutAPreview) {
  struct Case {
    const char *what;
    int cls;
    const char *name;
    double w, h;
    int result;
  } cases[] = {
      {"empty name", 801, "", kW, kH, 0},
      {"missing element", 801, "nosuch", kW, kH, -1},
      {"degenerate extent", 801, "flat", kW, kH, -1},
      {"area narrower than 0.01", 801, "res", 0.005, kH, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(preview(c.cls, c.name, c.w, c.h), c.result);
    auto polys = recs("popdrawpoly");
    ASSERT_EQ(polys.size(), 1u);  // only the area cleared
    EXPECT_EQ(polys[0].args[0], 1);
    EXPECT_EQ(polys[0].args[1], 0);
  }
}

}  // namespace
