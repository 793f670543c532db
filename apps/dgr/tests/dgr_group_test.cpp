// Group selection: connection runs (straight continuation, a T of two segments, the middle of a
// crossing segment, a pin contact, a ring walked once), the area test inside and crossing by
// kind, the report lines, and command 702 with queued popups and clicks.
#include <string>
#include <vector>

#include "dgr_placefx.h"
#include "sed_con.h"
#include "sed_edit.h"
#include "sed_group.h"
#include "sed_st.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

using namespace dgrtest;

namespace {

struct Seg {
  int x1, y1, x2, y2;
};

class Group : public PlaceInput {
 protected:
  void SetUp() override {
    PlaceInput::SetUp();
    startinput({113, 114, 134});
    sed_st().picktol = mm(1);
    led_st().zoom = 1;
  }
  // The segment containing (x, y) on the line of orient: node and index (ASSERTed by callers).
  static SedNode *segat(int x, int y, int orient, int *seg) {
    SedNode *n = nullptr;
    return sed_consegat(x, y, orient, &n, seg) ? n : nullptr;
  }
  static bool marked(int x, int y, int orient) {
    int k = -1;
    SedNode *n = segat(x, y, orient, &k);
    auto *l = n ? static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE)) : nullptr;
    return l && (l->segs[k].flags & SED_SEG_GROUP);
  }
  static void menu(int e) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0);
  }
};

TEST_F(Group, ConnectionRuns) {
  // Each case in its own square (connection units) so that no line is shared; the run starts at
  // the vertical segment A from (b, b) to (b, b + 50).
  const struct {
    const char *what;
    std::vector<Seg> segs;  // offsets from (b, b), A first
    int pinstart;           // 1: B's end at the corner is a pin contact
    int want;               // segments the run changes
  } cases[] = {
      {"corners", {{0, 0, 0, 50}, {0, 50, 50, 50}, {50, 50, 50, 100}}, 0, 2},
      {"straight on", {{0, 0, 0, 50}, {0, 50, 50, 50}, {0, 50, 0, 100}}, 0, 0},
      {"two across", {{0, 0, 0, 50}, {0, 50, 50, 50}, {-50, 50, 0, 50}}, 0, 0},
      {"crossing", {{0, 0, 0, 50}, {-50, 50, 50, 50}}, 0, 0},
      {"pin", {{0, 0, 0, 50}, {0, 50, 50, 50}, {50, 50, 50, 100}}, 1, 0},
      {"ring", {{0, 0, 0, 50}, {0, 50, 50, 50}, {50, 50, 50, 0}, {0, 0, 50, 0}}, 0, 3},
  };
  int b = 2600;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    b += 200;
    SedNode *out = nullptr;
    for (const Seg &s : c.segs)
      ASSERT_EQ(sed_addconseg(b + s.x1, b + s.y1, b + s.x2, b + s.y2, -1, 0, &out, nullptr), 0);
    if (c.pinstart) {
      int k = -1;
      SedNode *n = segat(b + 25, b + 50, 0, &k);
      ASSERT_NE(n, nullptr);
      static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE))->segs[k].sflags |=
          SED_PT_PIN;
    }
    int k = -1, track = -1;
    SedNode *a = segat(b, b + 25, 1, &k);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(sed_grprun(a, k, 1, 1, &track), c.want);
    EXPECT_EQ(sed_grpsize(), c.want);
    EXPECT_EQ(track, c.want ? 2 : -1);
    EXPECT_FALSE(marked(b, b + 25, 1));  // the run leaves the picked segment itself alone
    if (c.want) {
      EXPECT_TRUE(marked(b + 25, b + 50, 0));
    }
    if (std::string(c.what) == "ring") {
      // Toggled, the ring is walked once more: every mark goes, nothing is toggled twice.
      track = -1;
      EXPECT_EQ(sed_grprun(a, k, 1, 2, &track), 3);
      EXPECT_EQ(track, 0);
      EXPECT_EQ(sed_grpsize(), 0);
    }
    sed_grpclear();
  }
}

TEST_F(Group, AreaInsideAndCrossing) {
  // R1 at (100, 100) with its body 95..105 x 98..102; L1 at (101, 100); the connection from
  // (105, 100) to (120, 100); the line from (220, 200) to (230, 200).
  const struct {
    const char *what;
    int kind;
    double cx, cy, h;
    int crossing, want;
  } cases[] = {
      {"placement point inside", SED_GK_ALL, 100, 100, 0.5, 0, 1},
      {"body touched only", SED_GK_ALL, 106, 100, 1, 0, 0},
      {"body touched, crossing", SED_GK_ALL, 106, 100, 1, 1, 2},  // R1 and the segment
      {"symbols only, crossing", SED_GK_SYMBOL, 106, 100, 1, 1, 1},
      {"one corner out", SED_GK_GRAPHIC, 220, 200, 2, 0, 0},
      {"one corner out, crossing", SED_GK_GRAPHIC, 220, 200, 2, 1, 1},
      {"whole line", SED_GK_GRAPHIC, 225, 200, 6, 0, 1},
      {"segment ends inside", SED_GK_CON, 112, 100, 8, 0, 1},
      {"one segment end", SED_GK_CON, 105, 100, 1, 0, 0},
      {"one segment end, crossing", SED_GK_CON, 105, 100, 1, 1, 1},
      {"text position", SED_GK_TEXT, 200, 250, 1, 0, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<GeoPoint> area = square(c.cx, c.cy, c.h);
    SedNode *last = nullptr;
    int seg = -2;
    EXPECT_EQ(sed_grparea(area.data(), 4, c.kind, 1, c.crossing, &last, &seg), c.want);
    EXPECT_EQ(sed_grpsize(), c.want);
    EXPECT_EQ(last != nullptr, c.want > 0);
    // Removing with the same area takes back what it set.
    EXPECT_EQ(sed_grparea(area.data(), 4, c.kind, 0, c.crossing, &last, &seg), c.want);
    EXPECT_EQ(sed_grpsize(), 0);
  }
  // Toggling three of which one was marked: three changes, two left marked.
  r1_->flags |= SED_NODE_GROUP;
  const std::vector<GeoPoint> wide = square(100, 100, 2);  // R1, L1 and nothing else
  SedNode *last = nullptr;
  int seg = -1;
  hello_->flags |= SED_NODE_GROUP;
  EXPECT_EQ(sed_grparea(wide.data(), 4, SED_GK_ALL, 2, 0, &last, &seg), 2);
  sed_grpreport(last, seg, 2, 2);
  EXPECT_STREQ(vis_msgline.text, "2 Elemente bearbeitet. Jetzt 2 in Gruppe.");
}

TEST_F(Group, ReportLines) {
  auto *bus = static_cast<SedConLine *>(sed_objrec(bus_->object, SED_OBJ_CONLINE));
  const struct {
    SedNode *node;
    int seg, mark;
    const char *want;
  } cases[] = {
      {r1_, -1, 1, "'R1'/'res' hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {r1_, -1, 0, "'R1'/'res' deselektiert. Jetzt 0 Elemente in Gruppe."},
      {gline_, -1, 1, "Grafiklinie hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {hello_, -1, 1, "Standardtext 'hello' hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {note_, -1, 0, "Kommentartext 'note' deselektiert. Jetzt 0 Elemente in Gruppe."},
      {bus_, 0, 1, "Verbindung hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {mark_, -1, 1, "1 Elemente hinzuselektiert. Jetzt 1 in Gruppe."},  // no named placement
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.want);
    sed_grpclear();
    if (c.seg >= 0) {
      if (c.mark) bus->segs[c.seg].flags |= SED_SEG_GROUP;
    } else if (c.mark) {
      c.node->flags |= SED_NODE_GROUP;
    }
    sed_grpreport(c.node, c.seg, 2, 1);
    EXPECT_STREQ(vis_msgline.text, c.want);
  }
  sed_grpclear();
  r1_->flags |= SED_NODE_GROUP;
  sed_grpreport(nullptr, -1, 1, 3);
  EXPECT_STREQ(vis_msgline.text, "3 Elemente hinzuselektiert. Jetzt 1 in Gruppe.");
  sed_grpreport(nullptr, -1, 0, 3);
  EXPECT_STREQ(vis_msgline.text, "3 Elemente deselektiert. Jetzt 1 in Gruppe.");
}

TEST_F(Group, SinglePicksReportByTheChangesMade) {
  // Popup 114 entry, popup 134 entry (0 set, 1 remove, 2 toggle), clicks (mm), then a click on
  // nothing ends the picks.
  const struct {
    const char *what;
    int kind, modeentry;
    std::vector<std::pair<double, double>> clicks;
    int premark;  // R1 marked before
    const char *want;
  } cases[] = {
      {"one symbol",
       0,
       0,
       {{97, 100}},
       0,
       "'R1'/'res' hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {"toggle both ways",
       0,
       2,
       {{97, 100}, {101, 100}},
       1,
       "2 Elemente bearbeitet. Jetzt 1 in Gruppe."},
      {"toggle, all set",
       0,
       2,
       {{97, 100}, {101, 100}},
       0,
       "2 Elemente hinzuselektiert. Jetzt 2 in Gruppe."},
      {"remove", 0, 1, {{97, 100}}, 1, "'R1'/'res' deselektiert. Jetzt 0 Elemente in Gruppe."},
      {"a text",
       3,
       0,
       {{201, 250.5}},
       0,
       "Standardtext 'hello' hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
      {"a connection",
       1,
       0,
       {{110, 100}},
       0,
       "Verbindung hinzuselektiert. Jetzt 1 Elemente in Gruppe."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    sed_grpclear();
    if (c.premark) r1_->flags |= SED_NODE_GROUP;
    menu(c.kind);
    menu(c.modeentry);
    for (const auto &p : c.clicks) placeclick(mm(p.first), mm(p.second));
    placeclick(mm(50), mm(50));
    EXPECT_EQ(sed_grpsingle(), 0);
    EXPECT_STREQ(vis_msgline.text, c.want);
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

TEST_F(Group, SinglePickPromptsByKindAndMode) {
  const char *const want[4][3] = {
      {"Symbol(e) in die Gruppe selektieren!", "Symbol(e) aus der Gruppe deselektieren!",
       "Symbol(e) selektieren/deselektieren!"},
      {"Verbindung(en) in die Gruppe selektieren!", "Verbindung(en) aus der Gruppe deselektieren!",
       "Verbindung(en) selektieren/deselektieren!"},
      {"Polygon(e) in die Gruppe selektieren!", "Polygon(e) aus der Gruppe deselektieren!",
       "Polygon(e) selektieren/deselektieren!"},
      {"Text(e) in die Gruppe selektieren!", "Text(e) aus der Gruppe deselektieren!",
       "Text(e) selektieren/deselektieren!"},
  };
  for (int kind = 0; kind <= SED_GK_ALL; ++kind) {
    for (int entry = 0; entry < 3; ++entry) {  // popup 134: set, remove, toggle
      SCOPED_TRACE(kind * 10 + entry);
      menu(kind);
      menu(entry);
      // While the pick waits: the prompt read, then a click on nothing ends the picks.
      std::string shown;
      lyvtest::play({[&] {
        shown = vis_msgline.text;
        placeclick(mm(50), mm(50));
      }});
      EXPECT_EQ(sed_grpsingle(), 0);
      EXPECT_EQ(shown, want[kind == SED_GK_ALL ? 1 : kind][entry]);
    }
  }
}

TEST_F(Group, SinglePickOfARingMarksItOnce) {
  SedNode *out = nullptr;
  const Seg ring[] = {{3000, 3000, 3000, 3100},
                      {3000, 3100, 3100, 3100},
                      {3100, 3100, 3100, 3000},
                      {3000, 3000, 3100, 3000}};
  for (const Seg &s : ring)
    ASSERT_EQ(sed_addconseg(s.x1, s.y1, s.x2, s.y2, -1, 0, &out, nullptr), 0);
  menu(SED_GK_ALL);  // connection runs
  menu(0);
  placeclick(mm(300), mm(305));
  placeclick(mm(50), mm(50));
  EXPECT_EQ(sed_grpsingle(), 0);
  EXPECT_STREQ(vis_msgline.text, "4 Elemente hinzuselektiert. Jetzt 4 in Gruppe.");
  // On a symbol element the connections are refused.
  sed_elem.cls = SED_CLASS_SYMBOL;
  menu(SED_GK_CON);
  EXPECT_EQ(sed_grpsingle(), -1);
  EXPECT_EQ(vis_iactcount(), 0);
}

// Areas handed to command 701 by a stand-in of the polygon input: each with its repeat and
// crossing answers.
struct Area {
  double cx, cy, h;
  int repeat, crossing;
};
std::vector<Area> &areas() {
  static std::vector<Area> a;
  return a;
}
std::vector<int> &firsts() {
  static std::vector<int> f;
  return f;
}
int areainput(int first, std::vector<GeoPoint> *pts, int *repeat, int *crossing) {
  firsts().push_back(first * 10 + led_st().dynlimits);
  if (areas().empty()) return -1;
  const Area a = areas().front();
  areas().erase(areas().begin());
  *pts = square(a.cx, a.cy, a.h);
  *repeat = a.repeat;
  if (a.crossing) *crossing = 1;
  return 0;
}

TEST_F(Group, AreaCommandReportsTheLastArea) {
  const SedGrpAreaInput polyinput = sed_grpareainput();
  sed_grpareainput() = areainput;
  sed_elem.modified = 0;
  led_st().dynlimits = 0;
  // "%A&lles", set: R1 by its placement point, then "Fertig &+ Neu" and a crossing area over the
  // line from (220, 200): the report counts the last area, "Jetzt" the whole group.
  areas() = {{100, 100, 0.5, 1, 0}, {220, 200, 2, 0, 1}};
  firsts().clear();
  menu(4);
  menu(0);
  EXPECT_EQ(sed_grppoly(), 0);
  EXPECT_STREQ(vis_msgline.text, "Grafiklinie hinzuselektiert. Jetzt 2 Elemente in Gruppe.");
  EXPECT_EQ(sed_elem.modified, 0);  // marks only
  // The first area with dynamic boundaries on, the next with the parameter's own value.
  EXPECT_EQ(firsts(), (std::vector<int>{11, 0}));
  EXPECT_EQ(led_st().dynlimits, 0);
  // Toggling three of which one is marked: the toggle line.
  areas() = {{100, 100, 2, 0, 0}};
  hello_->flags |= SED_NODE_GROUP;
  menu(4);
  menu(2);
  EXPECT_EQ(sed_grppoly(), 0);
  EXPECT_STREQ(vis_msgline.text, "2 Elemente bearbeitet. Jetzt 3 in Gruppe.");
  // No area: no report.
  menu(4);
  menu(0);
  EXPECT_EQ(sed_grppoly(), 0);
  EXPECT_EQ(std::string(vis_msgline.text).find("Jetzt"), std::string::npos);
  EXPECT_EQ(vis_iactcount(), 0);
  sed_grpareainput() = polyinput;
}

TEST_F(Group, AreaFromThePolygonInput) {
  // A square right of R1's placement point over the right end of its body and the start of the
  // connection from its pin 2, entered point by point and finished from popup 102: inside
  // takes nothing, crossing (popup 148 entry 8 before the first point) takes R1 and the segment.
  // The area's polygon does not stay.
  startinput({102, 113, 114, 134, 148});
  const struct {
    int crossing;
    const char *report;
  } cases[] = {
      {0, "0 Elemente hinzuselektiert. Jetzt 0 in Gruppe."},
      {1, "2 Elemente hinzuselektiert. Jetzt 2 in Gruppe."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.crossing);
    sed_grpclear();
    menu(4);  // "%A&lles"
    menu(0);  // "&Selektieren"
    if (c.crossing) {
      placeclick(0, 0, 0x20);
      menu(8);  // "&Kreuzend selektieren"
    }
    for (const auto &p : {std::pair{102, 98}, {106, 98}, {106, 102}, {102, 102}})
      placeclick(mm(p.first), mm(p.second));
    placeclick(0, 0, 0x20);
    menu(0);  // "&Fertig"
    EXPECT_EQ(sed_grppoly(), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    EXPECT_STREQ(vis_msgline.text, c.report);
    EXPECT_EQ((r1_->flags & SED_NODE_GROUP) != 0, c.crossing == 1);
    EXPECT_EQ(marked(1100, 1000, 0), c.crossing == 1);
    int areas = 0;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *g = static_cast<SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY)))
        areas += g->type == SED_POLY_SELECT;
    EXPECT_EQ(areas, 1);  // the fixture's own
  }
}

TEST_F(Group, AntennaOptimisationOfAMove) {
  // The cut point at R1's pin (1050, 1000) with the stub to (1200, 1000), moved by (dx, dy).
  const struct {
    int dx, dy, par17;
    const char *line;  // segments left on y = 1000
    SedConPt want;     // x, y, dx, dy, state, value
  } cases[] = {
      {100, 0, 0, "1150..1200 ", {1050, 1000, 0, 0, 2, -1}},
      {200, 0, 0, "", {1200, 1000, -150, 0, 1, -1}},
      {150, 0, 0, "", {1050, 1000, 0, 0, 2, -1}},
      {-100, 0, 0, "950..1200 ", {1050, 1000, 0, 0, 2, -1}},
      {0, 100, 0, "1050..1200 ", {1050, 1000, 0, 0, 0, -1}},    // across the stub
      {100, 100, 0, "1050..1200 ", {1050, 1000, 0, 0, 0, -1}},  // diagonal, switched off
      {100, 100, 1, "", {1200, 1000, -150, 0, 1, -1}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + " " + std::to_string(c.par17));
    TearDown();
    SetUp();
    sed_ipar(17) = c.par17;
    sed_conptfree();
    ASSERT_EQ(sed_conptadd(1000, 1050, -1), 0);
    EXPECT_EQ(sed_antennaopt(c.dx, c.dy), 0);
    std::string line;
    if (SedNode *n = sed_conlinefind(0, 1000)) {
      auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
      for (int k = 0; k < l->count; ++k)
        line += std::to_string(l->segs[k].start) + ".." + std::to_string(l->segs[k].end) + " ";
    }
    EXPECT_EQ(line, c.line);
    const SedConPt &e = sed_conpts().pts[0];
    EXPECT_EQ(e.x, c.want.x);
    EXPECT_EQ(e.y, c.want.y);
    EXPECT_EQ(e.dx, c.want.dx);
    EXPECT_EQ(e.dy, c.want.dy);
    EXPECT_EQ(e.state, c.want.state);
    sed_conptfree();
  }
}

}  // namespace
