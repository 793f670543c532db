// The polygon input, polygon move and the text engines driven by queued interactions on the pick
// fixture plan: arcs and the full circle, withdraw, parameters 16, 35 and 37, the invalid outline
// question, symmetric completion, backward input, the contact area's class, popup 148's polygon
// pick; the move's refusals and warning; text turns, styles, sizes and limits, the new text's
// proposal and the text move's warnings.
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dgr_placefx.h"
#include "plq_textwin.h"
#include "sed_abort.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_pick.h"
#include "sed_pickcmd.h"
#include "sed_polyedit.h"
#include "sed_polyinput.h"
#include "sed_polymove.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_textcmd.h"
#include "vis_getcmd.h"
#include "vis_msgline.h"
#include "vis_record.h"
#include "vis_svc.h"

using namespace dgrtest;

namespace {

void click(double x, double y) { placeclick(mm(x), mm(y)); }
void entry(int e) { placeentry(e); }
void text(const char *t) { placetext(t); }

std::string points(SedNode *n) {
  auto *p = n ? static_cast<const SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY)) : nullptr;
  if (!p) return "none";
  std::ostringstream o;
  o << int(p->type) << ":";
  for (int i = 0; i < p->count; i++)
    o << " " << std::lround(p->points[i].x / mm(1)) << "," << std::lround(p->points[i].y / mm(1))
      << (p->points[i].type ? "/" + std::to_string(p->points[i].type) : "");
  return o.str();
}

class PolyInput : public PlaceInput {
 protected:
  void SetUp() override {
    PlaceInput::SetUp();
    startinput({101, 102, 103, 128, 147, 148});
    led_st().dynlimits = 1;
    sed_cmdbegin();
  }
  void TearDown() override {
    EXPECT_EQ(vis_iactcount(), 0);
    sed_ipar(35) = sed_ipar(37) = 0;
    PlaceInput::TearDown();
  }
};

TEST_F(PolyInput, NewPolygons) {
  struct Case {
    const char *what;
    int type, p35, p37;
    std::function<void()> queue;
    const char *want;
  } cases[] = {
      {"two points and an arc: the full circle", SED_POLY_LINE, 0, 0,
       [] {
         click(10, 10);
         entry(5);
         click(20, 10);
         entry(0);
       },
       "0: 10,10 20,10/1 30,10 20,10/1 10,10"},
      {"back first: nothing", SED_POLY_LINE, 0, 0, [] { entry(1); }, "none"},
      {"an arc without a start point is not announced", SED_POLY_LINE, 0, 0,
       [] {
         entry(5);
         click(10, 10);
         click(20, 10);
         entry(0);
       },
       "0: 10,10 20,10"},
      {"a point after an arc centre lands on the circle", SED_POLY_LINE, 0, 0,
       [] {
         click(10, 10);
         entry(6);
         click(20, 10);
         click(20, 30);
         entry(0);
       },
       "0: 10,10 20,10/2 20,20"},
      {"parameter 35 ends after the point", SED_POLY_LINE, 1, 0, [] { click(10, 10); }, "none"},
      {"parameter 37 ends at a second click", SED_POLY_LINE, 0, 1,
       [] {
         click(10, 10);
         click(20, 10);
         click(20, 10);
       },
       "0: 10,10 20,10"},
      {"symmetric X/Y of three points", SED_POLY_LINE, 0, 0,
       [] {
         click(10, 10);
         click(20, 20);
         click(30, 10);
         entry(11);
         click(0, 0);
       },
       "0: 10,10 20,20 30,10 30,-10 20,-20 10,-10 -10,-10 -20,-20 -30,-10 -30,10 -20,20 -10,10"},
      {"symmetric X of three points", SED_POLY_LINE, 0, 0,
       [] {
         click(10, 10);
         click(20, 20);
         click(30, 10);
         entry(9);
         click(0, 0);
       },
       "0: 10,10 20,20 30,10 30,-10 20,-20 10,-10"},
      {"symmetric Y of three points", SED_POLY_LINE, 0, 0,
       [] {
         click(10, 10);
         click(20, 20);
         click(30, 10);
         entry(10);
         click(0, 0);
       },
       "0: 10,10 20,20 30,10 -30,10 -20,20 -10,10"},
      {"three points turned", SED_POLY_LINE, 0, 0,
       [] {
         click(10, 10);
         click(20, 20);
         click(30, 10);
         entry(12);
         click(0, 0);
       },
       "0: 10,10 20,20 30,10 -10,10 -20,20 -10,30 -10,-10 -20,-20 -30,-10 10,-10 20,-20 10,-30"},
      {"a bow tie answered J becomes a line", SED_POLY_AREA, 0, 0,
       [] {
         click(0, 0);
         click(10, 10);
         click(10, 0);
         click(0, 10);
         entry(0);
         text("J");
       },
       "0: 0,0 10,10 10,0 0,10"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    sed_ipar(35) = c.p35, sed_ipar(37) = c.p37;
    c.queue();
    int repeat = -1;
    SedNode *n = sed_polyinput(c.type, nullptr, 0, 0, 0, &repeat);
    EXPECT_EQ(points(n), c.want);
    EXPECT_EQ(repeat, 0);
    EXPECT_EQ(vis_iactcount(), 0);
    vis_clriactqueue();
  }
  // "Bogen &links" without a start point is refused with its message.
  schvtest::boxes().clear();
  entry(5);
  entry(1);
  EXPECT_EQ(sed_polyinput(SED_POLY_LINE, nullptr, 0, 0, 0, nullptr), nullptr);
  std::string shown;
  for (const std::string &b : schvtest::boxes()) shown += b;
  EXPECT_NE(shown.find("Kreisbogen Startpunkt fehlt!"), std::string::npos) << shown;
}

TEST_F(PolyInput, InvalidOutlineRefused) {
  const int nodes = [] {
    int k = 0;
    for (SedNode *n = sed_fig.head; n; n = n->next) ++k;
    return k;
  }();
  for (auto p : {std::pair(0, 0), std::pair(10, 10), std::pair(10, 0), std::pair(0, 10)})
    click(p.first, p.second);
  entry(0);
  text("N");
  EXPECT_EQ(sed_polyinput(SED_POLY_AREA, nullptr, 0, 0, 0, nullptr), nullptr);
  EXPECT_STREQ(vis_msgline.text, "Das definierte Polygon ist ungueltig!");
  int k = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) ++k;
  EXPECT_EQ(k, nodes);
}

// A contact area is drawn only in a marker; elsewhere the command is refused before any input.
TEST_F(PolyInput, ContactAreaOnlyInMarker) {
  struct Case {
    int cls, rc;
    const char *want;
  } cases[] = {
      {SED_CLASS_PLAN, -1, "none"},
      {SED_CLASS_MARKER, 0, "4: 330,330 340,330 340,340"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cls);
    sed_elem.cls = c.cls;
    click(330, 330);
    click(340, 330);
    click(340, 340);
    entry(0);
    EXPECT_EQ(sed_newpoly(SED_POLY_CONTACT), c.rc);
    SedNode *made = nullptr;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *p = static_cast<const SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY));
          p && p->points[0].x == mmf(330))
        made = n;
    EXPECT_EQ(points(made), c.want);
    vis_clriactqueue();
  }
}

// Corner edits: the corner entered anew, a corner inserted at the start (backward input, the
// arc senses swapped).
TEST_F(PolyInput, CornerEdits) {
  const std::vector<GeoPoint> line = {
      {float(mm(0)), 0, 0}, {float(mm(10)), 0, 0}, {float(mm(20)), 0, 0}};
  click(10, 5);
  entry(0);
  SedNode *n = sed_polyinput(SED_POLY_LINE, line.data(), 3, 1, 1, nullptr);
  EXPECT_EQ(points(n), "0: 0,0 10,5 20,0");
  // Backward from the start: "Bogen &links" gives a clockwise centre.
  entry(5);
  click(-10, 0);
  click(-20, 0);
  entry(0);
  n = sed_polyinput(SED_POLY_LINE, line.data(), 3, 2, 0, nullptr);
  EXPECT_EQ(points(n), "0: -20,0 -10,0/2 0,0 10,0 20,0");
  // A corner inserted into the first segment, then "%Ri&chtung": the next point goes in on the
  // other side of the point entered last.
  click(5, 5);
  entry(7);
  click(3, 8);
  entry(0);
  n = sed_polyinput(SED_POLY_LINE, line.data(), 3, 0, 0, nullptr);
  EXPECT_EQ(points(n), "0: 0,0 3,8 5,5 10,0 20,0");
}

// The band of the running input as "kind first>second colours dir": the first leg's point,
// the second point (in mm), the colour entries (-1 none) and the direction the display shows.
std::string bandnow() {
  const SedInputRec &b = sed_inputst().band;
  std::ostringstream o;
  o << b.mode << " " << std::lround(b.sx / mm(1)) << "," << std::lround(b.sy / mm(1)) << ">"
    << std::lround(b.bx / mm(1)) << "," << std::lround(b.by / mm(1)) << " "
    << (b.cola == SED_NOCOLOR ? -1 : b.cola) << "/" << (b.colb == SED_NOCOLOR ? -1 : b.colb)
    << " dir " << sed_shellops().polydir() << " side " << sed_inputst().corner;
  return o.str();
}

// A script step while the input waits: the band noted, then a click at (x, y) mm (e < 0) or
// popup entry e queued for the next read.
std::function<void()> noted(std::vector<std::string> *log, int e, double x = 0, double y = 0) {
  return [=] {
    log->push_back(bandnow());
    if (e < 0)
      click(x, y);
    else
      entry(e);
  };
}

// The band of a corner inserted into the square area (200..210 mm) after its first corner:
// two legs to the neighbours in the contact area's colour (entry 7), the first from the one
// nearer the pointer; "W&inkelrichtung" swaps them; "%Ri&chtung" reverses the direction the
// display shows, and with pick side mode 3 the side follows the direction. An arc announced
// shows its circle from the last point, an arc centre the arc about it.
TEST_F(PolyInput, NeighbourBand) {
  const std::vector<GeoPoint> sq = square(205, 205, 5);
  struct Case {
    const char *what;
    int mode22;
    std::vector<int> entries;  // popup entries chosen in turn, the last ending the input
    std::vector<std::string> want;
  } cases[] = {
      {"nearer neighbour first, swapped",
       0,
       {8, 7, 14},
       {"-1 210,200>200,200 7/7 dir 0 side 1", "-1 200,200>210,200 7/7 dir 0 side 0",
        "-1 200,210>200,200 7/7 dir 1 side 0"}},
      {"side by the direction",
       3,
       {7, 14},
       {"-1 200,200>210,200 7/7 dir 0 side 0", "-1 200,200>200,210 7/7 dir 1 side 1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    sed_ipar(22) = c.mode22;
    vis_pointer.x = mm(209), vis_pointer.y = mm(201);
    std::vector<std::string> log;
    std::vector<std::function<void()>> steps;
    for (int e : c.entries) steps.push_back(noted(&log, e));
    lyvtest::play(steps);
    EXPECT_EQ(sed_polyinput(SED_POLY_CONTACT, sq.data(), 4, 0, 0, nullptr), nullptr);
    EXPECT_EQ(log, c.want);
    EXPECT_EQ(sed_shellops().polydir(), 0);
  }
  sed_ipar(22) = 0;
  // A new line: no band before the first point, one leg after it, the announced arc's circle,
  // the arc about its centre.
  std::vector<std::string> log;
  lyvtest::play({noted(&log, -1, 10, 10), noted(&log, 5), noted(&log, -1, 20, 10),
                 noted(&log, -1, 30, 10), noted(&log, 14)});
  EXPECT_EQ(sed_polyinput(SED_POLY_LINE, nullptr, 0, 0, 0, nullptr), nullptr);
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0].substr(0, 4), "-11 ");
  EXPECT_EQ(log[1], "-1 10,10>10,10 0/-1 dir 0 side 0");
  EXPECT_EQ(log[2], "-3 10,10>10,10 0/-1 dir 0 side 0");
  EXPECT_EQ(log[3], "-4 10,10>20,10 0/-1 dir 0 side 0");
}

// The input's preview nodes (polygon type 16) in the figure list, as points() gives them.
std::string previews() {
  std::string s;
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (auto *p = static_cast<const SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY));
        p && p->type == SED_POLY_PREVIEW)
      s += (s.empty() ? "" : " | ") + points(n);
  return s.empty() ? "none" : s;
}

// While the input runs its points stand in the figure list as one preview polygon (type 16):
// the segment after the point before the input position is left open for the band, an open
// line's closing segment too (type byte 16); none is left afterwards.
TEST_F(PolyInput, InputPreview) {
  const std::vector<GeoPoint> sq = square(205, 205, 5);
  std::vector<std::string> seen;
  auto note = [&](std::function<void()> then) {
    return [&seen, then] {
      seen.push_back(previews());
      then();
    };
  };
  lyvtest::play({note([] { click(10, 10); }), note([] { click(20, 10); }), note([] { entry(5); }),
                 note([] { click(30, 10); }), note([] { entry(0); })});
  SedNode *n = sed_polyinput(SED_POLY_LINE, nullptr, 0, 0, 0, nullptr);
  EXPECT_EQ(points(n), "0: 10,10 20,10 30,10/1");
  EXPECT_EQ(seen, (std::vector<std::string>{"none", "16: 10,10/16", "16: 10,10 20,10/16",
                                            "16: 10,10 20,10/16", "16: 10,10 20,10/16 30,10/1"}));
  seen.clear();
  lyvtest::play({note([] { entry(14); })});
  EXPECT_EQ(sed_polyinput(SED_POLY_AREA, sq.data(), 4, 0, 0, nullptr), nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"16: 200,200/16 210,200 210,210 200,210"}));
  EXPECT_EQ(previews(), "none");
}

// A preview polygon is drawn as its outline left open after each point of type byte 16: the
// pieces between the marks as open lines ("x,y ..." in mm per piece).
TEST_F(PolyInput, PreviewDrawnOpenAtMarks) {
  const int keep = sed_getcolor(SED_COLOR_DOC);
  sed_setcolor(SED_COLOR_DOC, 5);
  struct Case {
    const char *what;
    std::vector<GeoPoint> pts;
    std::vector<std::string> want;
  } cases[] = {
      {"square open after its first corner",
       {{mmf(300), mmf(100), 16},
        {mmf(310), mmf(100), 0},
        {mmf(310), mmf(110), 0},
        {mmf(300), mmf(110), 0}},
       {"310,100 310,110 300,110 300,100"}},
      {"open line with an insertion gap",
       {{mmf(300), mmf(100), 0},
        {mmf(310), mmf(100), 16},
        {mmf(320), mmf(100), 0},
        {mmf(330), mmf(100), 16}},
       {"300,100 310,100", "320,100 330,100"}},
      {"a cut arc is left out",
       {{mmf(300), mmf(100), 16},
        {mmf(305), mmf(100), GEO_PT_CCW},
        {mmf(310), mmf(100), 0},
        {mmf(310), mmf(110), 16}},
       {"310,100 310,110"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SedNode *n = sed_storepoly(c.pts.data(), int(c.pts.size()), SED_POLY_PREVIEW, 0);
    ASSERT_NE(n, nullptr);
    vis_recordstart();
    sed_drawnode(n, 2);
    vis_recordstop();
    std::vector<std::string> pieces;
    for (const VisRecord &r : vis_records()) {
      if (r.op != "drawpoly" && r.op != "drawpolyu") continue;
      EXPECT_EQ(r.args[0], 2);  // an open line
      std::string p;
      for (int i = 0; i < int(r.args[3]); ++i)
        p += (i ? " " : "") + std::to_string(std::lround(r.args[4 + 3 * i] / mm(1))) + "," +
             std::to_string(std::lround(r.args[5 + 3 * i] / mm(1)));
      pieces.push_back(p);
    }
    EXPECT_EQ(pieces, c.want);
    sed_noderetire(n);
  }
  sed_setcolor(SED_COLOR_DOC, keep);
}

// The band of a segment move as "kind start>end prev next arcs colour" (mm).
std::string segbandnow() {
  const SedInputRec &b = sed_inputst().band;
  auto pt = [](double x, double y) {
    return std::to_string(std::lround(x / mm(1))) + "," + std::to_string(std::lround(y / mm(1)));
  };
  return std::to_string(b.mode) + " " + pt(b.sx, b.sy) + ">" + pt(b.bx, b.by) + " " +
         pt(b.px, b.py) + " " + pt(b.nx, b.ny) + " " + std::to_string(b.arc1) + "/" +
         std::to_string(b.arc2) + " " + pt(b.pcx, b.pcy) + " " + std::to_string(b.cola);
}

// The segment move's band: the segment with its neighbour edges (an arc edge with its centre
// and sense; an open line's end without an edge); the insertion's band is the step. Meanwhile
// the polygon stands as a preview (type 16, the insertion's step in it, an open line without its
// closing segment) in place of its node.
TEST_F(PolyInput, SegmentMoveBand) {
  const std::vector<GeoPoint> arcarea = {{mmf(300), mmf(100), 0},
                                         {mmf(310), mmf(100), 0},
                                         {mmf(310), mmf(110), 0},
                                         {mmf(305), mmf(110), GEO_PT_CCW},
                                         {mmf(300), mmf(110), 0}};
  SedNode *arcnode = sed_storepoly(arcarea.data(), 5, SED_POLY_CONTACT, 0);
  ASSERT_NE(arcnode, nullptr);
  struct Case {
    const char *what;
    SedNode *node;
    int seg, insert;
    const char *want, *preview;
  } cases[] = {
      {"closed square", area_, 0, 0, "-6 200,200>210,200 200,210 210,210 0/0 200,210 0",
       "16: 200,200 210,200 210,210 200,210"},
      {"arc edge before", arcnode, 4, 0, "-6 300,110>300,100 310,110 310,100 1/0 305,110 7",
       "16: 300,100 310,100 310,110 305,110/1 300,110"},
      {"open line", gline_, 0, 0, "-6 220,200>230,200 220,200 230,200 0/0 220,200 0",
       "16: 220,200 230,200/16"},
      {"insertion", area_, 0, 1, "-7 205,200>207,200 0,0 0,0 0/0 0,0 0",
       "16: 200,200 205,200 205,200 207,200 207,200 210,200 210,210 200,210"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string seen, preview;
    bool live = true;
    lyvtest::play({[&] {
      seen = segbandnow();
      preview = previews();
      live = false;
      for (SedNode *n = sed_fig.head; n; n = n->next) live = live || n == c.node;
      entry(c.insert ? 5 : 8);  // "%&Abbruch"
    }});
    EXPECT_EQ(sed_polysegmove(c.node, c.seg, c.insert, 0.5, 0.7), -1);
    EXPECT_EQ(seen, c.want);
    EXPECT_EQ(sed_inputst().band.mode, SED_RB_NONE11);
    // Meanwhile the polygon stood as the preview in place of its node; the cancel brings the
    // node back.
    EXPECT_EQ(preview, c.preview);
    EXPECT_FALSE(live);
    EXPECT_EQ(previews(), "none");
    bool back = false;
    for (SedNode *n = sed_fig.head; n; n = n->next) back = back || n == c.node;
    EXPECT_TRUE(back);
  }
}

// A line whose ends coincide, its first segment moved down by 3: parameter 16 keeps it closed
// (1, or 2 answered J) or leaves its end behind a connecting segment (0, or 2 answered N).
TEST_F(PolyInput, SegmentMoveOnClosedLine) {
  const std::vector<GeoPoint> ring = {{mmf(300), mmf(150), 0},
                                      {mmf(310), mmf(150), 0},
                                      {mmf(310), mmf(160), 0},
                                      {mmf(300), mmf(160), 0},
                                      {mmf(300), mmf(150), 0}};
  const char *closed = "0: 300,147 310,147 310,160 300,160 300,147";
  const char *open = "0: 300,150 300,147 310,147 310,160 300,160 300,150";
  struct Case {
    int p16;
    const char *answer, *want;
  } cases[] = {{0, nullptr, open}, {1, nullptr, closed}, {2, "J", closed}, {2, "N", open}};
  sed_ipar(29) = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.p16) + (c.answer ? c.answer : ""));
    sed_ipar(16) = c.p16;
    SedNode *line = sed_storepoly(ring.data(), 5, SED_POLY_LINE, 0);
    ASSERT_NE(line, nullptr);
    if (c.answer) text(c.answer);
    click(305, 147);
    EXPECT_EQ(sed_polysegmove(line, 0, 0, 0, 0), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    SedNode *made = nullptr;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *p = static_cast<const SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY));
          p && p->type == SED_POLY_LINE && p->points[1].y < mmf(150))
        made = n;
    EXPECT_EQ(points(made), c.want);
    if (made) sed_noderetire(made);
  }
  sed_ipar(16) = 0;
}

// The neighbour mode entries of popup 147 set parameter 29's mode and keep its bit value 4.
TEST_F(PolyInput, SegmentMoveModeKeepsEndBit) {
  struct Case {
    int before, entry, after;
  } cases[] = {{4, 6, 5}, {5, 7, 6}, {6, 5, 4}, {1, 7, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    sed_ipar(29) = c.before;
    entry(c.entry);
    entry(8);  // "%&Abbruch"
    EXPECT_EQ(sed_polysegmove(area_, 0, 0, 0, 0), -1);
    EXPECT_EQ(sed_ipar(29), c.after);
  }
  sed_ipar(29) = 0;
}

// With the input option bit value 8 the polygon move and the text move start their input with
// the pointer on the picked corner or text; without it where the pick was.
TEST_F(PolyInput, PointerOnPickedElement) {
  struct Case {
    const char *what;
    int opts;
    std::function<int()> run;
    double pickx, picky, wantx, wanty;
  } cases[] = {
      {"polygon", 8, [] { return sed_polymove(0); }, 201, 201, 200, 200},
      {"polygon without", 0, [] { return sed_polymove(0); }, 201, 201, 201, 201},
      {"text", 8, [] { return sed_movetext(0); }, 201, 250.5, 200, 250},
      {"text without", 0, [] { return sed_movetext(0); }, 201, 250.5, 201, 250.5},
  };
  const int keep = vis_cmdloop.inputopts;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_cmdloop.inputopts = c.opts;
    click(c.pickx, c.picky);
    double x = 0, y = 0;
    lyvtest::play({[&] {
      x = vis_pointer.x, y = vis_pointer.y;
      click(150, 150 + 10 * (&c - cases));
    }});
    EXPECT_EQ(c.run(), 0);
    EXPECT_NEAR(x, mm(c.wantx), 1e-3);
    EXPECT_NEAR(y, mm(c.wanty), 1e-3);
    vis_clriactqueue();
  }
  vis_cmdloop.inputopts = keep;
}

// An edited end of a line whose ends coincide: parameter 16 keeps it open (0), closed (1) or
// asks (2, answered J or N).
TEST_F(PolyInput, ClosedLineEndEdit) {
  const std::vector<GeoPoint> line = {
      {0, 0, 0}, {float(mm(10)), 0, 0}, {float(mm(10)), float(mm(10)), 0}, {0, 0, 0}};
  const char *open = "0: -5,-5 10,0 10,10 0,0";
  const char *closed = "0: -5,-5 10,0 10,10 -5,-5";
  struct Case {
    int p16;
    const char *answer, *want;
  } cases[] = {{0, nullptr, open}, {1, nullptr, closed}, {2, "J", closed}, {2, "N", open}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.p16) + (c.answer ? c.answer : ""));
    sed_ipar(16) = c.p16;
    if (c.answer) text(c.answer);
    click(-5, -5);
    entry(0);
    EXPECT_EQ(points(sed_polyinput(SED_POLY_LINE, line.data(), 4, 0, 1, nullptr)), c.want);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  sed_ipar(16) = 0;
}

TEST_F(PolyInput, TextPlacement) {
  SedTextReq r;
  r.text = "abc";
  r.size = 1;
  // Right from 0: 270 degrees; right-aligned after centred in width.
  entry(5);
  entry(16);
  entry(18);
  click(50, 50);
  SedNode *n = sed_placetext(r);
  ASSERT_NE(n, nullptr);
  auto *t = static_cast<const SedText *>(sed_objrec(n->object, SED_OBJ_TEXT));
  EXPECT_FLOAT_EQ(t->angle, float(3 * M_PI / 2));
  EXPECT_EQ(t->mode, SED_TS_RIGHT);
  EXPECT_FLOAT_EQ(t->x, float(mm(50)));
  // Size 0: refused for a plain text, then a negative size; the text is placed by a click.
  entry(7);
  text("0");
  entry(7);
  text("-1");
  click(60, 50);
  n = sed_placetext(r);
  ASSERT_NE(n, nullptr);
  t = static_cast<const SedText *>(sed_objrec(n->object, SED_OBJ_TEXT));
  EXPECT_FLOAT_EQ(t->size, 1.0f);
  EXPECT_FLOAT_EQ(t->x, float(mm(60)));
  // A "$" text of size 0 is placed at once at its start.
  r.text = "$val";
  r.x = mm(5), r.y = mm(6);
  entry(7);
  text("0");
  n = sed_placetext(r);
  ASSERT_NE(n, nullptr);
  t = static_cast<const SedText *>(sed_objrec(n->object, SED_OBJ_TEXT));
  EXPECT_EQ(t->size, 0.0f);
  EXPECT_FLOAT_EQ(t->x, float(mm(5)));
}

// A turn in the text popup is shown before the prompt: right from 0 gives "Winkel 270 Grad.".
TEST_F(PolyInput, TextTurnShown) {
  SedTextReq r;
  r.text = "abc";
  std::string shown;
  lyvtest::play({[] { entry(5); },
                 [&] {
                   shown = vis_msgline.text;
                   click(55, 50);
                 }});
  SedNode *n = sed_placetext(r);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(shown, "Winkel 270 Grad. / Standardtext 'abc' 2.54mm platzieren!");
  sed_noderetire(n);
}

// With fixed element limits (400 x 400 mm) a size from the text popup reaching the width or
// height is refused unless it shrinks the text; dynamic limits take any.
TEST_F(PolyInput, TextSizeFixedLimits) {
  struct Case {
    const char *what;
    int dyn;
    double from;  // size in mm before
    const char *entered;
    double want;  // size in mm after
  } cases[] = {
      {"within", 0, 2.54, "5.08", 5.08},
      {"beyond", 0, 2.54, "500", 2.54},
      {"shrinking, still beyond", 0, 508, "457.2", 457.2},
      {"dynamic limits", 1, 2.54, "500", 500},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    led_st().dynlimits = c.dyn;
    SedTextReq r;
    r.text = "abc";
    r.size = c.from / 2.54;
    entry(7);
    text(c.entered);
    click(50, 50);
    if (c.want > 400 && !c.dyn) text("J");  // placed beyond the limits: dynamic limits
    SedNode *n = sed_placetext(r);
    ASSERT_NE(n, nullptr);
    EXPECT_NEAR(static_cast<const SedText *>(sed_objrec(n->object, SED_OBJ_TEXT))->size * 2.54,
                c.want, 1e-3);
    EXPECT_EQ(vis_iactcount(), 0);
    sed_noderetire(n);
  }
}

// Command 600's proposal in the text dialog, accepted as it stands: the last text counted on
// when it holds a digit or is one character, else kept; with parameter 25 the clipboard text
// instead, without the dialog.
TEST_F(PolyInput, NewTextProposal) {
  struct Case {
    const char *last, *clip, *want;
  } cases[] = {
      {"R9", nullptr, "R10"},
      {"x", nullptr, "y"},
      {"Name", nullptr, "Name"},
      {"R9", "from clipboard", "from clipboard"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.last + std::string(c.clip ? " clip" : ""));
    sed_spar(4) = c.last;
    sed_ipar(25) = c.clip ? 1 : 0;
    sed_dpar(6) = 1;
    if (c.clip) {
      ASSERT_EQ(vis_setclipboard(c.clip), 0);
    }
    std::vector<std::function<void()>> okay(20, [] {
      if (plq_editopened()) plq_editpress(PLQ_EDIT_OK);
    });
    lyvtest::play(okay);
    click(70, 70);
    ASSERT_EQ(sed_newtext(), 0);
    SedNode *placed = nullptr;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *r = static_cast<const SedText *>(sed_objrec(n->object, SED_OBJ_TEXT));
          r && r->x == float(mm(70)))
        placed = n;
    ASSERT_NE(placed, nullptr);
    EXPECT_STREQ(static_cast<const SedText *>(sed_objrec(placed->object, SED_OBJ_TEXT))->text,
                 c.want);
    EXPECT_EQ(sed_ipar(25), 0);
    sed_noderetire(placed);
  }
}

// Command 600 names its undo step "Neuer &Text" with the text only when no interaction was
// queued: a "$" text of size 0 from the clipboard places without any input.
TEST_F(PolyInput, NewTextUndoName) {
  for (bool queued : {false, true}) {
    SCOPED_TRACE(queued ? "queued" : "not queued");
    sed_setundoname("");
    ASSERT_EQ(vis_setclipboard("$val"), 0);
    sed_ipar(25) = 1;
    sed_dpar(6) = queued ? 1 : 0;
    if (queued) click(80, 80);
    ASSERT_EQ(sed_newtext(), 0);
    EXPECT_STREQ(sed_undopending(), queued ? "" : "Neuer Text '$val'");
  }
  sed_dpar(6) = 1;
}

// Commands 601 and 602 name their undo steps with the text when no interaction was queued at
// their start (the pick and the position come from the pointer script).
TEST_F(PolyInput, MoveTextUndoNames) {
  struct Case {
    int move;
    double fromx, tox;
    const char *want;
  } cases[] = {{1, 200, 150, "Text bewegen 'hello'"}, {0, 150, 170, "Text kopieren 'hello'"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.want);
    sed_setundoname("");
    lyvtest::play({[&] { click(c.fromx + 1, 250.5); }, [&] { click(c.tox, 250); }});
    ASSERT_EQ(sed_movetext(c.move), 0);
    EXPECT_STREQ(sed_undopending(), c.want);
  }
}

// A text of a multi-line text warns on a move and a copy, one of a dimension only on a copy;
// both go on. The rules go with the text: the second and third steps take a text of both.
TEST_F(PolyInput, MoveTextWarnings) {
  const char *multi = "WARNUNG: Text 'hello' ist Bestandteil eines Mehrzeilentextes!";
  const char *dim = "WARNUNG: Text 'hello' ist Bestandteil einer Bemassung!";
  struct Case {
    const char *param;
    int move;
    const char *box, *nobox;  // a warning shown, one not shown
  } cases[] = {
      {"mtextid", 1, multi, dim},
      {"measureid", 0, dim, ""},
      {"measureid", 1, multi, dim},
  };
  // The "hello" texts at (x, y) mm.
  auto count = [](double x, double y) {
    int k = 0;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *t = static_cast<const SedText *>(sed_objrec(n->object, SED_OBJ_TEXT)))
        k += std::string(t->text) == "hello" && t->x == mmf(x) && t->y == mmf(y);
    return k;
  };
  double x = 200, y = 250;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.param) + (c.move ? " move" : " copy"));
    SedNode *src = nullptr;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *t = static_cast<const SedText *>(sed_objrec(n->object, SED_OBJ_TEXT));
          t && t->x == mmf(x) && t->y == mmf(y))
        src = n;
    ASSERT_NE(src, nullptr);
    ASSERT_EQ(sed_setrulestr(SED_ROBJ_FIG, src->rule, src, c.param, "A", ""), 0);
    ASSERT_STREQ(sed_rulestr(SED_ROBJ_FIG, src->rule, c.param), "A");
    schvtest::boxes().clear();
    const double tx = 150, ty = 150 + 10 * (&c - cases);
    click(x + 1, y + 0.5);
    click(tx, ty);
    ASSERT_EQ(sed_movetext(c.move), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    std::string shown;
    for (const std::string &b : schvtest::boxes()) shown += b;
    EXPECT_NE(shown.find(c.box), std::string::npos) << shown;
    if (*c.nobox) {
      EXPECT_EQ(shown.find(c.nobox), std::string::npos) << shown;
    }
    EXPECT_EQ(count(tx, ty), 1);
    EXPECT_EQ(count(x, y), c.move ? 0 : 1);
    x = tx, y = ty;
  }
}

// Polygon move and copy held at a corner: a graphic of a dimension warns and is copied; an
// anchored polygon is not moved; the boundary area is not copied.
TEST_F(PolyInput, PolygonMoveChecks) {
  struct Case {
    const char *what;
    int move;
    std::function<void()> prepare;
    int rc;
    const char *shown;  // message box or message line
    const char *want;   // the polygon at (100, 300), "none" when none
  } cases[] = {
      {"dimension graphic copied", 0,
       [this] {
         ASSERT_EQ(sed_setrulestr(SED_ROBJ_FIG, area_->rule, area_, "measureid", "A", ""), 0);
       },
       0, "WARNUNG: Diese Grafik ist Bestandteil einer Bemassung!",
       "1: 100,300 110,300 110,310 100,310"},
      {"anchored", 1, [this] { area_->flags |= SED_NODE_GLUED; }, -1, "Element ist verankert!",
       "none"},
      {"boundary copied", 0,
       [this] {
         static_cast<SedPoly *>(sed_objrec(area_->object, SED_OBJ_POLY))->type = SED_POLY_HEAD;
       },
       -1, "Es darf nur eine Umrandung geben!", "none"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    schvtest::boxes().clear();
    click(200, 200);
    click(100, 300);
    EXPECT_EQ(sed_polymove(c.move), c.rc);
    std::string shown = vis_msgline.text;
    for (const std::string &b : schvtest::boxes()) shown += b;
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    SedNode *at = nullptr;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *p = static_cast<const SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY));
          p && p->points[0].x == mmf(100) && p->points[0].y == mmf(300))
        at = n;
    EXPECT_EQ(points(at), c.want);
    if (at && c.rc == 0) {  // the copy carries the rules
      const char *m = sed_rulestr(SED_ROBJ_FIG, at->rule, "measureid");
      EXPECT_STREQ(m ? m : "", "A");
    }
    if (at) sed_noderetire(at);
    vis_clriactqueue();
  }
}

// Popup 148's polygon pick takes over the points of the polygon nearest to the click on its
// outline: at a corner, on a straight segment, on an arc; a miss takes nothing.
TEST_F(PolyInput, SelectionTakesPickedPolygon) {
  const std::vector<GeoPoint> half = {
      {mmf(310), mmf(150), 0}, {mmf(315), mmf(150), GEO_PT_CCW}, {mmf(320), mmf(150), 0}};
  ASSERT_NE(sed_storepoly(half.data(), 3, SED_POLY_AREA, 0), nullptr);
  const char *halfpts = "17: 310,150 315,150/1 320,150";
  struct Case {
    const char *what;
    double x, y;
    const char *want;
  } cases[] = {
      {"a corner", 310, 150, halfpts},
      {"on the arc", 315, 145, halfpts},
      {"a straight segment", 205, 200, "17: 200,200 210,200 210,210 200,210"},
      {"a miss", 330, 330, "none"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    entry(7);
    click(c.x, c.y);
    entry(0);  // ends the input when the pick took nothing
    SedNode *n = sed_polyinput(SED_POLY_SELECT, nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(points(n), c.want);
    vis_clriactqueue();
    if (n) sed_noderetire(n);
  }
}

}  // namespace
