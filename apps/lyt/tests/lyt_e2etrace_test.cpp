// Trace commands end to end (see lyt_edite2efx.h): programs ul/e2e_trace.opk (standard via vt)
// and ul/e2e_tracenovia.opk (no standard via) on a trace board in millimetres:
//   part u1 (package dip: pins 1 and 2 ten millimetres left and right of its origin, padstack
//   vt) at (20, 80): pin 1 (10, 80) net n1, pin 2 (30, 80) net n2; vt a through pad pt (copper
//   circle of radius 1 on layers 0 and 1); padstack vb a pad on layer 0 only.
//   n1: (10,80)-(10,70)-(40,70) on layer 0.
//   n2: (30,80)-(50,80)-(50,60) on layer 0, a via at (50,60), (50,60)-(70,60) on layer 1.
//   net 3: (50,10)-(60,10) layer 0, via (60,10), (60,10)-(70,10) layer 1, via (70,10),
//       (70,10)-(80,10)-(80,20) layer 0.
//   net 4: the three-point trace (10,30)-(30,30)-(30,50); net 5: the two-point (50,40)-(70,40).
//   net 6: (10,10)-(30,10) anchored and (30,10)-(30,20); net 7: (40,20)-(40,25) fixed.
//   net 8: fifty traces of 1 mm from (40,90) to (90,90).
// Traces are 0.26 mm wide (10 internal units). The highlight colours chosen on the palette are
// read in this process (no program function reads them): command 412 dispatched here.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ldm_table.h"
#include "led_color.h"
#include "led_colpanel.h"
#include "lyt_edite2efx.h"
#include "lyt_filesfx.h"
#include "lyt_trace.h"
#include "lyt_tracecmd.h"
#include "vis_view.h"

namespace {

using ldmfix::Pt;
using ldmfix::Toks;
using lyte2e::kUnitsPerMm;
using lyte2e::Step;
using Items = std::vector<std::string>;

constexpr double kWidth = 10;  // internal units
constexpr int kNet8 = 50;      // traces of net 8: the default question threshold of net delete

double u(double mm) { return mm * kUnitsPerMm; }

std::vector<Pt> mm(const std::vector<std::pair<double, double>> &pts) {
  std::vector<Pt> out;
  for (const auto &p : pts) out.push_back({0, u(p.first), u(p.second)});
  return out;
}

Toks circle(int layer, double r) {
  return ldmfix::poly(16, layer, 1, "", {{0, r, 0}, {1, 0, 0}, {0, -r, 0}, {1, 0, 0}});
}

class TraceE2e : public lyte2e::EditE2e {
 protected:
  // The trace board over the fixture's file; stdvia: vt is a standard via (else a via
  // definition of another kind).
  void board(bool stdvia) {
    const std::string f = dir.file("fixture.ddb");
    Toks pt = ldmfix::header(-u(1), -u(1), u(1), u(1));
    for (int layer : {0, 1}) pt.add(circle(layer, u(1)));
    Toks pb = ldmfix::header(-u(1), -u(1), u(1), u(1));
    pb.add(circle(0, u(0.5)));
    Toks vt = ldmfix::header(-u(1), -u(1), u(1), u(1));
    vt.add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "pt", false, 103));
    vt.add(ldmfix::drill(0, 0, 10, 1));
    Toks vb = ldmfix::header(-u(1), -u(1), u(1), u(1));
    vb.add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "pb", false, 103));
    Toks dip = ldmfix::header(-u(12), -u(3), u(12), u(3));
    dip.add(ldmfix::part(true, "1", -u(10), 0, 0, 0, 0, "vt", false, 102));
    dip.add(ldmfix::part(true, "2", u(10), 0, 0, 0, 0, "vt", false, 102));
    ASSERT_EQ(ldmfix::write(f, 103, "pt", pt.add(ldmfix::end())), 0);
    ASSERT_EQ(ldmfix::write(f, 103, "pb", pb.add(ldmfix::end())), 0);
    ASSERT_EQ(ldmfix::write(f, 102, "vt", vt.add(ldmfix::end())), 0);
    ASSERT_EQ(ldmfix::write(f, 102, "vb", vb.add(ldmfix::end())), 0);
    ASSERT_EQ(ldmfix::write(f, 101, "dip", dip.add(ldmfix::end())), 0);
    Toks body;
    body.add(ldmfix::layers(2));
    body.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("standard"));
    body.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, u(100))));
    body.add(ldmfix::viadef(stdvia ? 0 : 1, "vt"));
    body.add(ldmfix::part(true, "u1", u(20), u(80), 0, 0, 0, "dip"));
    ASSERT_EQ(ldmfix::write(f, 100, "board", ldmls::layout(body)), 0);
    auto line = [](int layer, int tree, const std::vector<std::pair<double, double>> &pts,
                   bool fixed = false) {
      return ldmfix::line(fixed ? 17 | 0x40 : 17, layer, kWidth, tree, mm(pts));
    };
    auto via = [](double x, double y, int tree) {
      return ldmfix::via(true, u(x), u(y), 0, 0, 0, "vt", false, true, tree);
    };
    Toks tr = via(50, 60, 2);
    tr.add(via(60, 10, 3)).add(via(70, 10, 3));
    tr.add(line(0, 1, {{10, 80}, {10, 70}, {40, 70}}));
    tr.add(line(0, 2, {{30, 80}, {50, 80}, {50, 60}}));
    tr.add(line(1, 2, {{50, 60}, {70, 60}}));
    tr.add(line(0, 3, {{50, 10}, {60, 10}}));
    tr.add(line(1, 3, {{60, 10}, {70, 10}}));
    tr.add(line(0, 3, {{70, 10}, {80, 10}, {80, 20}}));
    tr.add(line(0, 4, {{10, 30}, {30, 30}, {30, 50}}));
    tr.add(line(0, 5, {{50, 40}, {70, 40}}));
    tr.add(line(0, 6, {{10, 10}, {30, 10}}));
    tr.add(ldmfix::rules({{"pcb_rules", "glued", {{20, 1}}}}, {}));
    tr.add(line(0, 6, {{30, 10}, {30, 20}}));
    tr.add(line(0, 7, {{40, 20}, {40, 25}}, true));
    for (int i = 0; i < kNet8; ++i) tr.add(line(0, 8, {{40 + i, 90}, {41 + i, 90}}));
    ASSERT_EQ(ldmfix::write(f, 150, "board", tr.add(ldmfix::end())), 0);
    const std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    const std::vector<ldmfix::FPart> parts = {{"u1", "dip", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}}};
    ASSERT_EQ(ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts, nullptr)), 0);
  }

  // The traces and vias of snapshot n, sorted: "T<layer> w<width> x,y ..." and "V x,y" in
  // millimetres (two decimals), " F" when fixed; parts as
  // "P<name> x,y m<mirror>".
  Items items(int n) {
    Items out;
    // The snapshots are read from a copy of the file, made once after the program ran.
    const std::string copy = dir.file("items.ddb");
    if (!std::filesystem::exists(copy)) std::filesystem::copy_file(dir.file("fixture.ddb"), copy);
    const std::string name = "s" + std::to_string(n);
    EXPECT_GE(ldm_loadelem(copy.c_str(), 100, name.c_str(), nullptr, 0, 0, 0), 0) << name;
    auto num = [](double v) {
      char b[32];
      std::snprintf(b, sizeof b, "%g", std::round(v / kUnitsPerMm * 100) / 100 + 0.0);
      return std::string(b);
    };
    for (LdmNode *k = ldm_tab.livehead; k; k = k->next) {
      const LdmEntry *e = ldm_entry(k->POOL);
      if (!e || !e->data) continue;
      std::string s;
      if (e->TYP == LDM_ITEM_LINE) {
        const auto *l = static_cast<const LdmLine *>(e->data);
        s = "T" + std::to_string(l->LAYER) + " w" + num(l->WIDTH);
        for (int i = 0; i < l->PN; ++i) s += " " + num(l->P[i].x) + "," + num(l->P[i].y);
      } else if (e->TYP == LDM_ITEM_UREF) {
        const auto *v = static_cast<const LdmVia *>(e->data);
        s = "V " + num(v->X) + "," + num(v->Y);
      } else if (e->TYP == LDM_ITEM_NREF) {
        const auto *r = static_cast<const LdmRef *>(e->data);
        s = std::string("P") + r->NAME + " " + num(r->X) + "," + num(r->Y) + " m" +
            std::to_string(int(r->MIRROR));
      } else {
        continue;
      }
      if (k->flags & LDM_NODE_FIXED) s += " F";
      out.push_back(s);
    }
    ldm_unload();
    std::sort(out.begin(), out.end());
    return out;
  }
  // The lines "<label> left <n>" of the output: label -> n.
  std::map<std::string, int> leftover() {
    std::map<std::string, int> m;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      const size_t at = line.rfind(" left ");
      if (at != std::string::npos) m[line.substr(0, at)] = std::atoi(line.c_str() + at + 6);
    }
    return m;
  }
};

// The traces of net 8.
Items net8() {
  Items v;
  for (int i = 0; i < kNet8; ++i)
    v.push_back("T0 w0.26 " + std::to_string(40 + i) + ",90 " + std::to_string(41 + i) + ",90");
  return v;
}

// The board as written, sorted as items() lists it.
Items written() {
  Items b = {"Pu1 20,80 m0",
             "T0 w0.26 10,10 30,10",
             "T0 w0.26 10,30 30,30 30,50",
             "T0 w0.26 10,80 10,70 40,70",
             "T0 w0.26 30,10 30,20",
             "T0 w0.26 30,80 50,80 50,60",
             "T0 w0.26 40,20 40,25 F",
             "T0 w0.26 50,10 60,10",
             "T0 w0.26 50,40 70,40",
             "T0 w0.26 70,10 80,10 80,20",
             "T1 w0.26 50,60 70,60",
             "T1 w0.26 60,10 70,10",
             "V 50,60",
             "V 60,10",
             "V 70,10"};
  for (const std::string &t : net8()) b.push_back(t);
  std::sort(b.begin(), b.end());
  return b;
}

// What a step changed: the items only after it (added) and only before it (removed).
struct Change {
  Items added, removed;
  bool operator==(const Change &o) const { return added == o.added && removed == o.removed; }
};
void PrintTo(const Change &c, std::ostream *os) {
  for (const std::string &x : c.added) *os << "\n  + " << x;
  for (const std::string &x : c.removed) *os << "\n  - " << x;
}
Change change(const Items &before, const Items &after) {
  Change c;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(c.added));
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(c.removed));
  return c;
}
Change sorted(Change c) {
  std::sort(c.added.begin(), c.added.end());
  std::sort(c.removed.begin(), c.removed.end());
  return c;
}

const char kC[] = "T0 w0.26 10,30 30,30 30,50";  // net 4, three points
const char kD[] = "T0 w0.26 50,40 70,40";        // net 5, two points

TEST_F(TraceE2e, EveryCommandWithUndoAndRedo) {
  board(true);
  std::vector<Step> v = run("e2e_trace");
  const Items runB = {"T0 w0.26 50,10 60,10", "T0 w0.26 70,10 80,10 80,20", "T1 w0.26 60,10 70,10",
                      "V 60,10", "V 70,10"};
  const Items n2 = {"T0 w0.26 30,80 50,80 50,60", "T1 w0.26 50,60 70,60", "V 50,60"};
  const struct {
    const char *label;
    Change change;
  } want[] = {
      // The automatic bend of a pointer position: the 45-degree leg first (integer parameter
      // 5 at 0).
      {"new trace with a bend", {{"T0 w0.3 60,50 70,60 90,60"}, {}}},
      {"new fixed trace", {{"T0 w0.3 60,55 90,55 F"}, {}}},
      {"narrow standard width", {}},
      {"new trace 0.4", {{"T0 w0.4 60,50 90,50"}, {}}},
      {"corner insert", {{"T0 w0.26 10,30 20,25 30,30 30,50"}, {kC}}},
      {"corner move", {{"T0 w0.26 10,30 35,30 30,50"}, {kC}}},
      // Repeated: a second corner, of the other trace, in a second undo step.
      {"corner move again", {{"T0 w0.26 10,30 35,30 30,50", "T0 w0.26 50,40 70,45"}, {kC, kD}}},
      {"corner delete of three", {{"T0 w0.26 10,30 30,50"}, {kC}}},
      {"corner delete of two", {{}, {kD}}},
      // On the segment's line: the four new points are simplified away.
      {"segment insert offset 0", {}},
      {"segment insert bump", {{"T0 w0.26 10,30 15,30 15,35 25,35 25,30 30,30 30,50"}, {kC}}},
      // The open first point stays and joins the moved segment.
      {"segment move", {{"T0 w0.26 10,30 10,35 30,35 30,50"}, {kC}}},
      // The repeat applies the last move's offset (5 up) to another segment.
      {"segment move repeated", {{"T0 w0.26 50,40 50,45 70,45 70,40"}, {kD}}},
      {"segment bundle move", {{"T0 w0.26 10,30 10,35 30,35 30,50"}, {kC}}},
      // The half at the picked end moves out to the pointer.
      {"segment split", {{"T0 w0.26 10,30 25,30 25,35 30,35 30,50"}, {kC}}},
      {"segment delete", {{"T0 w0.26 30,30 30,50"}, {kC}}},
      {"trace delete through two vias", {{}, runB}},
      {"net delete below the threshold", {{}, n2}},
      {"net delete at the threshold", {{}, net8()}},
      {"net delete refused", {}},
      {"net delete with an anchored trace", {{}, {"T0 w0.26 30,10 30,20"}}},
      {"width by net", {{"T0 w0.5 30,10 30,20"}, {"T0 w0.26 30,10 30,20"}}},
      {"width by trace",
       {{"T0 w0.5 50,10 60,10", "T0 w0.5 70,10 80,10 80,20", "T1 w0.5 60,10 70,10"},
        {"T0 w0.26 50,10 60,10", "T0 w0.26 70,10 80,10 80,20", "T1 w0.26 60,10 70,10"}}},
      {"fix trace", {{std::string(kC) + " F"}, {kC}}},
      {"fix net", {{"T0 w0.26 30,80 50,80 50,60 F", "T1 w0.26 50,60 70,60 F", "V 50,60 F"}, n2}},
      {"release trace", {{"T0 w0.26 40,20 40,25"}, {"T0 w0.26 40,20 40,25 F"}}},
      {"highlight", {}},
      {"define via add", {}},
      {"define via remove", {}},
      // Mode 2 along x: the vertical leg follows up to the horizontal segment, which stretches;
      // the trace whose first segment runs along x only stretches it.
      {"part move along x",
       {{"Pu1 25,80 m0", "T0 w0.26 15,80 15,70 40,70", "T0 w0.26 35,80 50,80 50,60"},
        {"Pu1 20,80 m0", "T0 w0.26 10,80 10,70 40,70", "T0 w0.26 30,80 50,80 50,60"}}},
      {"part move mirrored", {{"Pu1 25,80 m1"}, {"Pu1 20,80 m0"}}},
      {"via move", {{"V 60,15"}, {"V 60,10"}}},
  };
  ASSERT_EQ(v.size(), std::size(want)) << out;
  const Items start = written();
  const std::map<std::string, int> left = leftover();
  for (size_t k = 0; k < v.size(); ++k) {
    SCOPED_TRACE(want[k].label);
    const Step &s = v[k];
    ASSERT_EQ(s.label, want[k].label);
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(left.count(s.label) ? left.at(s.label) : -1, 0) << "queued answers left";
    const Items before = items(s.before);
    EXPECT_EQ(before, start);
    EXPECT_EQ(change(before, items(s.after)), sorted(want[k].change));
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
  // The standard via list (class 100): vb added in name order (before vt), then vt removed.
  const std::string vt = "i 4\ni 0\nr 102 vt\n", vb = "i 4\ni 0\nr 102 vb\n";
  for (const Step &s : v) {
    if (s.label == "define via add") {
      const std::string t = tokens(100, s.after);
      EXPECT_EQ(tokens(100, s.before).find(vb), std::string::npos);
      EXPECT_NE(t.find(vb + vt), std::string::npos) << t;
    }
    if (s.label == "define via remove") {
      EXPECT_NE(tokens(100, s.before).find(vt), std::string::npos);
      EXPECT_EQ(tokens(100, s.after).find(vt), std::string::npos);
    }
  }
}

// Without a standard via, every command that collects a run and stores it again leaves the
// layout as it was (the edit is aborted), and nothing is left to undo.
TEST_F(TraceE2e, WithoutStandardViaTheLayoutStaysAsItWas) {
  board(false);
  std::vector<Step> v = run("e2e_tracenovia");
  const char *labels[] = {"segment insert",      "segment move",  "segment move repeated",
                          "segment bundle move", "segment split", "segment delete",
                          "fix trace",           "release trace", "width by trace"};
  ASSERT_EQ(v.size(), std::size(labels)) << out;
  const std::map<std::string, int> left = leftover();
  for (size_t k = 0; k < v.size(); ++k) {
    SCOPED_TRACE(labels[k]);
    EXPECT_EQ(v[k].label, labels[k]);
    EXPECT_EQ(v[k].rc, 0);
    EXPECT_EQ(left.count(v[k].label) ? left.at(v[k].label) : -1, 0) << "queued answers left";
    EXPECT_EQ(tokens(150, v[k].after), tokens(150, v[k].before));
    EXPECT_EQ(items(v[k].after), written());
  }
}

// ---- Highlight colours chosen on the palette --------------------------------------------------

// The highlight command in colour mode (412, popup entry 1) dispatched in this process on the
// fixture board: a click on the palette drawn over the work area, then on the fixture trace; the
// net's highlight colour is read back. The palette's cells are found by their hits.
class Palette : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // The fixture board with its trace (2000, 2000)-(2500, 2000) in net n2.
    ASSERT_NO_FATAL_FAILURE(loadwith([](const std::string &f) {
      ldmfix::Toks t = ldmfix::line(17, 0, 10, 2, {{0, 2000, 2000}, {0, 2500, 2000}});
      if (writeboard(f, "board") != 0 || ldmfix::write(f, 150, "board", t.add(ldmfix::end())) != 0)
        return -1;
      return lyttest::storewithnets(f, "board");  // the trace touches no pin
    }));
    lyt_tracecmdwire();
    led_st().picklayer = 0;
    led_setlaycolor(0, 3);
    led_setlaycolor(1, 4);
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (lyt_nodeline(n)) net_ = n->TREE;
    ASSERT_GE(net_, 0);
  }
  // The colour code that a click at fractions (fx, fy) of the view gives the net.
  int pick(double fx, double fy) {
    const VisView &v = vis_view;
    popup(1);  // "&Colorieren/Schraffieren Netze"
    mouse(v.xmin + fx * (v.xmax - v.xmin), v.ymin + fy * (v.ymax - v.ymin));
    mouse(2250, 2000);
    mouse(0, 0, 0x20);
    run(412);
    int colour = -1, level = 0;
    if (led_findhighl(net_, &level, &colour, 0) < 0 || level <= 0) return -1;
    return colour;
  }
  int net_ = -1;
};

// The cells of one kind of the palette: their hit boxes in view fractions, by hit value.
struct Cells {
  double x0 = 2, y0 = 2, x1 = -1, y1 = -1;  // bounding box of the kind's hits
};

TEST_F(Palette, ColourPatternAndDirectCodes) {
  if (vis_view.mirror) GTEST_SKIP() << "mirrored view";
  std::map<int, Cells> box;  // by kind
  for (double fy = 0.0005; fy < 1; fy += 0.001)
    for (double fx = 0.0005; fx < 1; fx += 0.001) {
      const LedPaletteHit h = led_palettehit(fx, fy);
      if (h.kind == LED_PAL_NONE || h.kind == LED_PAL_PASS) continue;
      Cells &c = box[h.kind];
      c.x0 = std::min(c.x0, fx), c.y0 = std::min(c.y0, fy);
      c.x1 = std::max(c.x1, fx), c.y1 = std::max(c.y1, fy);
    }
  ASSERT_EQ(box.size(), 3u);
  // The centre of cell (col, row) of a field of cols x rows cells, rows counted from the bottom.
  auto centre = [&](int kind, int cols, int rows, int col, int row) {
    const Cells &c = box[kind];
    return std::pair<double, double>{c.x0 + (col + 0.5) * (c.x1 - c.x0) / cols,
                                     c.y0 + (row + 0.5) * (c.y1 - c.y0) / rows};
  };
  // Palette colours, two rows of 8: column c gives c in one row and c + 8 in the other.
  for (int col : {0, 3, 7}) {
    SCOPED_TRACE(col);
    std::set<int> got;
    for (int row : {0, 1}) {
      const auto [fx, fy] = centre(LED_PAL_COLOUR, 8, 2, col, row);
      got.insert(pick(fx, fy));
    }
    EXPECT_EQ(got, (std::set<int>{col, col + 8}));
  }
  // Patterns, a row of 35 counted from the left: 16, 48, 144, then 512 i - 1424; the cells are
  // told apart by their hits, ordered from the left; a click left of the row gives the first
  // code, right of it the last.
  std::map<int, Cells> cells;  // by hit value
  const double py = (box[LED_PAL_PATTERN].y0 + box[LED_PAL_PATTERN].y1) / 2;
  for (double fx = 0.0005; fx < 1; fx += 0.0005) {
    const LedPaletteHit h = led_palettehit(fx, py);
    if (h.kind != LED_PAL_PATTERN) continue;
    Cells &c = cells[h.value];
    c.x0 = std::min(c.x0, fx), c.x1 = std::max(c.x1, fx);
  }
  std::vector<Cells> row;
  for (const auto &c : cells) row.push_back(c.second);
  std::sort(row.begin(), row.end(), [](const Cells &l, const Cells &r) { return l.x0 < r.x0; });
  ASSERT_EQ(row.size(), 35u);
  for (int i : {0, 1, 2, 3, 17, 34}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pick((row[size_t(i)].x0 + row[size_t(i)].x1) / 2, py), i == 0   ? 16
                                                                     : i == 1 ? 48
                                                                     : i == 2 ? 144
                                                                              : 512 * i - 1424);
  }
  EXPECT_EQ(pick(0.0005, py), 16);
  EXPECT_EQ(pick(0.9995, py), 15984);
  // Direct colours, 32 x 16: column a (plus 32 in the upper half) and row r of its half give
  // (16 (a mod 8) + r + 256 ((a div 8) mod 8)) 131072 + 17924096.
  for (int col : {0, 9, 31}) {
    for (int half : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "column " << col << " half " << half);
      const int a = col + 32 * half;
      std::set<int> got, want;
      for (int r = 0; r < 8; ++r) {
        const auto [fx, fy] = centre(LED_PAL_DIRECT, 32, 16, col, 8 * half + r);
        got.insert(pick(fx, fy));
        want.insert((16 * (a % 8) + r + 256 * ((a / 8) % 8)) * 131072 + 17924096);
      }
      EXPECT_EQ(got, want);
    }
  }
}

}  // namespace
