// Area commands end to end (see lyt_edite2efx.h): programs tests/ul/e2e_area*.opk and
// e2e_fill.opk draw, move, copy, reshape, expand, delete and fill polygons with queued answers;
// every step is undone and redone and the snapshots compared token by token. The polygons of
// the snapshots are read back here on the area board (millimetres, two signal layers):
//   outline (0,0)-(100,100);
//   copper rectangle (10,10)-(30,10)-(30,20)-(10,20) on layer 0;
//   keepout triangle (40,10)-(50,10)-(45,20) on layer 1;
//   documentary line (60,10)-(70,10)-(70,20) on documentary layer 1024;
//   fill area of n1 (40,40)-(70,70) on layer 0 with "fill_prio" 9 (counts as 5), then one of n2
//   (60,60)-(90,90) on layer 0 without a priority.
// Nets n1 (1), n2 (2) and the generated "@3" (3): u1's pin 1 on n1, pin 2 on "@3".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "geo_edge.h"
#include "geo_poly.h"
#include "lyt_edite2efx.h"

namespace {

using ldmfix::Pt;
using ldmtok::Toks;
using lyte2e::kUnitsPerMm;
using lyte2e::Step;

double u(double mm) { return mm * kUnitsPerMm; }

std::vector<Pt> mm(const std::vector<std::pair<double, double>> &pts) {
  std::vector<Pt> out;
  for (const auto &p : pts) out.push_back({0, u(p.first), u(p.second)});
  return out;
}

// A polygon of a snapshot: kind, layer, net number, mirror visibility bits, rules and points
// in millimetres.
struct Poly {
  int kind = 0, layer = 0, net = -1, vis = 0;
  std::string part, pin;     // "fill_part", "fill_pin"
  int prio = -1, done = -1;  // "fill_prio", "fill_done"; -1 unset
  int chained = 0;           // entries chained to a hatch area (its lines)
  std::vector<std::pair<double, double>> pts;
  std::vector<GeoPoint> raw;  // the points as stored (internal units, corners and arc centres)
};

// "K<kind> L<layer> N<net> [V<vis>] x,y ..." with coordinates to 0.01 mm.
std::string text(const Poly &p) {
  std::string s =
      "K" + std::to_string(p.kind) + " L" + std::to_string(p.layer) + " N" + std::to_string(p.net);
  if (p.vis) s += " V" + std::to_string(p.vis);
  char b[64];
  for (const auto &q : p.pts) {
    std::snprintf(b, sizeof b, " %g,%g", std::round(q.first * 100) / 100 + 0.0,
                  std::round(q.second * 100) / 100 + 0.0);
    s += b;
  }
  return s;
}

class AreaE2e : public lyte2e::EditE2e {
 protected:
  void SetUp() override {
    EditE2e::SetUp();
    if (HasFatalFailure()) return;
    const std::string f = dir.file("fixture.ddb");
    Toks body;
    body.add(ldmfix::layers(2));
    body.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("standard"));
    body.add(ldmfix::poly(16, -2, 3, "", mm({{0, 0}, {100, 0}, {100, 100}, {0, 100}})));
    body.add(ldmfix::viadef(1, "via1"));
    body.add(ldmfix::part(true, "u1", u(20), u(80), 0, 0, 0, "dip14"));
    body.add(ldmfix::poly(16, 0, 1, "", mm({{10, 10}, {30, 10}, {30, 20}, {10, 20}})));
    body.add(ldmfix::poly(16, 1, 2, "", mm({{40, 10}, {50, 10}, {45, 20}})));
    body.add(ldmfix::poly(16, 1024, 5, "", mm({{60, 10}, {70, 10}, {70, 20}})));
    body.add(ldmfix::poly(16, 0, 7, "n1", mm({{40, 40}, {70, 40}, {70, 70}, {40, 70}})));
    body.add(ldmfix::rules({{"pcb_rules", "fill_prio", {{20, 9}}}}, {}));
    body.add(ldmfix::poly(16, 0, 7, "n2", mm({{60, 60}, {90, 60}, {90, 90}, {60, 90}})));
    ASSERT_EQ(ldmfix::write(f, 100, "board", ldmls::layout(body, 0, 0)), 0);
    ASSERT_EQ(ldmfix::write(f, 150, "board", ldmfix::end()), 0);
    const std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}, {"@3", 3}};
    const std::vector<ldmfix::FPart> parts = {
        {"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 3}}}};
    ASSERT_EQ(ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts, nullptr)), 0);
    // dip14 as the library has it, with a documentary area (-1,-1)-(1,1).
    Toks dip = ldmfix::header(-500, -500, 500, 500);
    dip.add(ldmfix::part(true, "1", -300, 0, 0, 0, 0, "via1", false, 102));
    dip.add(ldmfix::part(true, "2", 300, 0, 0, 0, 0, "via1", false, 102));
    dip.add(ldmfix::text("$name", 0, 300, 0, 1.0, 1024 + 2, 0x20));
    dip.add(ldmfix::poly(16, 1024, 6, "", mm({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})));
    ASSERT_EQ(ldmfix::write(f, 101, "dip14", dip.add(ldmfix::end())), 0);
  }

  // The polygons of snapshot n of class cls in item list order.
  std::vector<Poly> polys(int n, int cls = 100) {
    std::vector<Poly> out;
    const std::string copy = dir.file("polys.ddb");
    std::filesystem::copy_file(dir.file("fixture.ddb"), copy,
                               std::filesystem::copy_options::overwrite_existing);
    const std::string name = "s" + std::to_string(n);
    EXPECT_EQ(ldm_ruleinit(), 0);  // the items' rules are read with the element
    EXPECT_GE(ldm_loadelem(copy.c_str(), cls, name.c_str(), nullptr, 0, 0, 0), 0) << name;
    for (LdmNode *k = ldm_tab.livehead; k; k = k->next) {
      const LdmEntry *e = ldm_entry(k->POOL);
      if (!e || !e->data || e->TYP != LDM_ITEM_POLY) continue;
      const auto *r = static_cast<const LdmPoly *>(e->data);
      Poly p;
      p.kind = r->TYP, p.layer = r->LAYER, p.net = r->TREE, p.vis = r->MVIS & 0x13;
      if (r->TYP == LDM_POLY_HATCH)
        for (int l = e->REF; l >= 0 && ldm_entry(l); l = ldm_entry(l)->NXT) ++p.chained;
      for (int i = 0; i < r->PN; ++i)
        p.pts.push_back({r->P[i].x / kUnitsPerMm, r->P[i].y / kUnitsPerMm});
      p.raw.assign(r->P, r->P + r->PN);
      if (k->RULEOBJID >= 0) {
        const char *s = ldm_rulestr(LDM_ROBJ_ITEM, k->RULEOBJID, "fill_part");
        p.part = s ? s : "";
        s = ldm_rulestr(LDM_ROBJ_ITEM, k->RULEOBJID, "fill_pin");
        p.pin = s ? s : "";
        p.prio = ldm_ruleint(LDM_ROBJ_ITEM, k->RULEOBJID, "fill_prio", 0, 1000);
        p.done = ldm_ruleint(LDM_ROBJ_ITEM, k->RULEOBJID, "fill_done", 0, 1);
      }
      out.push_back(p);
    }
    ldm_unload();
    std::remove(copy.c_str());
    return out;
  }
  // The texts of the polygons of snapshot n, sorted.
  std::vector<std::string> texts(int n, int cls = 100) {
    std::vector<std::string> v;
    for (const Poly &p : polys(n, cls)) v.push_back(text(p));
    std::sort(v.begin(), v.end());
    return v;
  }
  // What step s changed: the polygon texts only before it and only after it.
  struct Change {
    std::vector<std::string> gone, added;
  };
  Change change(const Step &s, int cls = 100) {
    const std::vector<std::string> b = texts(s.before, cls), a = texts(s.after, cls);
    Change c;
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(c.gone));
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(c.added));
    return c;
  }
  // The line "<label>: ..." of the output without its label, or "".
  std::string line(const std::string &label) const {
    const std::string head = label + ": ";
    std::istringstream in(out);
    std::string l, found;
    while (std::getline(in, l))
      if (l.compare(0, head.size(), head) == 0) found = l.substr(head.size());
    return found;
  }
  // The snapshots of a step run once (e2e_once: "<label>: <rc> once snapshots <b> <a>"): the
  // tokens of class cls before and after it equal.
  void unchanged(const std::string &label, int cls = 100) {
    SCOPED_TRACE(label);
    int rc = -9, b = -1, a = -1;
    ASSERT_EQ(std::sscanf(line(label).c_str(), "%d once snapshots %d %d", &rc, &b, &a), 3) << out;
    ASSERT_GE(b, 0);
    ASSERT_GE(a, 0);
    EXPECT_EQ(tokens(cls, a), tokens(cls, b));
  }
};

// The added texts of a case, sorted.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Each area command on its default layer, two polygons per command ("Fertig &+ Neu", then
// "&Fertig") in two undo steps named after the command (the power and fill areas with their
// net); an invalid area kept as a documentary line or dropped; "&Zurueck" first making
// nothing; four polygons in four steps; the outline kept on "no" and replaced on "yes"; the
// connection rules of a fill area only on a generated net name.
TEST_F(AreaE2e, NewAreas) {
  const std::vector<Step> v = run("e2e_area");
  ASSERT_EQ(v.size(), 11u) << out << log;
  struct Case {
    const char *label;
    int kind, layer, net;
    double x, y;  // first rectangle (x, y)-(x + 8, y + 3), the second 10 mm to the right
    const char *undo;
  } cases[] = {
      {"copper", 1, 0, -1, 2, 30, "Neue Kupferflaeche"},
      {"power n1", 4, 1, 1, 22, 30, "Potentialflaeche 'n1'"},
      // No net: a copper area, the undo step without a net name.
      {"power none", 1, 1, -1, 42, 30, "Potentialflaeche"},
      {"keepout", 2, 1, -1, 62, 30, "Neue Sperrflaeche"},
      // An open line: the four points as given.
      {"docline", 5, 1024, -1, 2, 35, "Dokumentarlinie"},
      {"docarea", 6, 1024, -1, 22, 35, "Dokumentarflaeche"},
      {"fill n2", 7, 0, 2, 42, 35, "Neuer Fuellbereich 'n2'"},
      {"fill @3", 7, 0, 3, 62, 35, "Neuer Fuellbereich '@3'"},
  };
  size_t k = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(v[k].label, c.label);
    const Change ch = change(v[k++]);
    EXPECT_TRUE(ch.gone.empty());
    std::vector<std::string> want;
    for (double dx : {0.0, 10.0}) {
      Poly p;
      p.kind = c.kind, p.layer = c.layer, p.net = c.net;
      p.pts = {{c.x + dx, c.y}, {c.x + dx + 8, c.y}, {c.x + dx + 8, c.y + 3}, {c.x + dx, c.y + 3}};
      want.push_back(text(p));
    }
    EXPECT_EQ(ch.added, sorted(want));
    // The first polygon's step, named when the second one began.
    EXPECT_EQ(line(std::string(c.label) + " undo 1"), c.undo);
    EXPECT_EQ(line(std::string(c.label) + " left"), "0");
  }
  // "fill_part" and "fill_pin": u1's pin 2 on "@3"; none on n1 and n2.
  int generated = 0;
  for (const Poly &p : polys(v[7].after)) {
    if (p.kind != 7) continue;
    EXPECT_EQ(p.part + "/" + p.pin, p.net == 3 ? "u1/2" : "/") << p.net;
    generated += p.net == 3;
  }
  EXPECT_EQ(generated, 2);
  // The self-crossing area as a closed documentary line; dropped; nothing after "&Zurueck".
  ASSERT_EQ(v[8].label, "crossing kept");
  const Change crossing = change(v[8]);
  EXPECT_TRUE(crossing.gone.empty());
  EXPECT_EQ(crossing.added, std::vector<std::string>{"K5 L1025 N-1 2,50 10,58 10,50 2,58 2,50"});
  for (const char *l : {"crossing kept", "crossing dropped", "back first"}) {
    EXPECT_EQ(line(std::string(l) + " left"), "0") << l;
    if (l != std::string("crossing kept")) unchanged(l);
  }
  // Four areas: undone together in four steps; the first three named by the loop.
  ASSERT_EQ(v[9].label, "four");
  const Change four = change(v[9]);
  EXPECT_EQ(four.added.size(), 4u);
  EXPECT_TRUE(four.gone.empty());
  for (const char *n : {"four undo 1", "four undo 2", "four undo 3"})
    EXPECT_EQ(line(n), "Neue Kupferflaeche") << n;
  EXPECT_EQ(line("four left"), "0");
  // The outline: "no" changes nothing, "yes" replaces it.
  unchanged("outline kept");
  EXPECT_EQ(line("outline kept left"), "0");
  ASSERT_EQ(v[10].label, "outline");
  const Change outline = change(v[10]);
  EXPECT_EQ(outline.gone, std::vector<std::string>{"K3 L-2 N-1 0,0 100,0 100,100 0,100"});
  EXPECT_EQ(outline.added, std::vector<std::string>{"K3 L-2 N-1 1,1 99,1 99,99 1,99"});
  EXPECT_EQ(polys(v[10].after).front().kind, 3);  // at the head of the item list
}

// Move and copy at a corner (the outline's copy a closed documentary line, its move still the
// outline), corner insertion, move and deletion (a triangle goes whole, a three-point line
// keeps two points), a segment moved perpendicular to itself only, a rectangular bump, the
// expansion and its impossible form, deletion; the visibility command refused in a layout.
TEST_F(AreaE2e, EditingCommands) {
  const std::vector<Step> v = run("e2e_areaedit");
  const std::string rect = "K1 L0 N-1 10,10 30,10 30,20 10,20", tri = "K2 L1 N-1 40,10 50,10 45,20";
  struct Case {
    const char *label;
    std::vector<std::string> gone, added;
  } cases[] = {
      {"move", {rect}, {"K1 L0 N-1 12,50 32,50 32,60 12,60"}},
      {"copy", {}, {"K1 L0 N-1 15,15 35,15 35,25 15,25"}},
      {"outline copy", {}, {"K5 L1025 N-1 1,2 101,2 101,102 1,102 1,2"}},
      {"outline move",
       {"K3 L-2 N-1 0,0 100,0 100,100 0,100"},
       {"K3 L-2 N-1 1,2 101,2 101,102 1,102"}},
      {"corner insert", {rect}, {"K1 L0 N-1 10,10 20,5 30,10 30,20 10,20"}},
      {"corner move", {rect}, {"K1 L0 N-1 10,10 30,10 35,25 10,20"}},
      {"corner delete triangle", {tri}, {}},
      {"corner delete line", {"K5 L1024 N-1 60,10 70,10 70,20"}, {"K5 L1024 N-1 60,10 70,20"}},
      // The pointer at (35, 40): 5 mm across the side, 20 mm along it.
      {"segment move", {rect}, {"K1 L0 N-1 10,10 35,10 35,20 10,20"}},
      {"segment insert", {rect}, {"K1 L0 N-1 10,10 30,10 30,20 25,20 25,25 15,25 15,20 10,20"}},
      // The whole triangle moves; its sides slide along their lines.
      {"segment with neighbours", {tri}, {"K2 L1 N-1 40,5 50,5 45,15"}},
      {"segment neighbours adapted", {tri}, {"K2 L1 N-1 37.5,5 52.5,5 45,20"}},
      {"expand", {rect}, {"K1 L0 N-1 31,9 31,21 9,21 9,9"}},
      {"expand impossible", {}, {}},
      {"delete", {rect}, {}},
  };
  ASSERT_EQ(v.size(), std::size(cases)) << out << log;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case &c = cases[k];
    SCOPED_TRACE(c.label);
    ASSERT_EQ(v[k].label, c.label);
    EXPECT_EQ(v[k].rc, 0);
    const Change ch = change(v[k]);
    EXPECT_EQ(ch.gone, c.gone);
    EXPECT_EQ(ch.added, c.added);
    EXPECT_EQ(line(std::string(c.label) + " left"), "0");
  }
  EXPECT_NE(out.find("\nround: 0\n"), std::string::npos);  // no "Ecken abrunden"
  // Refused before its pick: the click stays queued, the layout unchanged.
  unchanged("visibility in a layout");
  EXPECT_EQ(line("visibility in a layout left"), "1");
}

// Mirror visibility in a part: "Fest ge&spiegelt sichtbar" stores 18, "&Nicht gespiegelt
// sichtbar" 1; each undone and redone.
TEST_F(AreaE2e, MirrorVisibilityInAPart) {
  const std::vector<Step> v = run("e2e_areavis", {101});
  ASSERT_EQ(v.size(), 2u) << out << log;
  const std::string area = " -1,-1 1,-1 1,1 -1,1";
  struct Case {
    const char *label, *gone, *added;
  } cases[] = {{"fixed mirrored", "K6 L1024 N-1", "K6 L1024 N-1 V18"},
               {"not mirrored", "K6 L1024 N-1 V18", "K6 L1024 N-1 V1"}};
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(cases[k].label);
    ASSERT_EQ(v[k].label, cases[k].label);
    const Change ch = change(v[k], 101);
    EXPECT_EQ(ch.gone, std::vector<std::string>{cases[k].gone + area});
    EXPECT_EQ(ch.added, std::vector<std::string>{cases[k].added + area});
  }
  EXPECT_NE(out.find("\nleft: 0\n"), std::string::npos);
}

// In a padstack the power area lies on a power layer (the question's first one, 768) and is a
// split power plane without a net.
TEST_F(AreaE2e, PowerAreaInAPadstack) {
  const std::vector<Step> v = run("e2e_areapstk", {102});
  ASSERT_EQ(v.size(), 1u) << out << log;
  const Change ch = change(v[0], 102);
  EXPECT_TRUE(ch.gone.empty());
  EXPECT_EQ(ch.added, std::vector<std::string>{"K9 L768 N-1 -1,-1 1,-1 1,1 -1,1"});
  EXPECT_EQ(line("power area left"), "0");
}

// The copper that a fill generated: power areas (kind 4) of net n.
std::vector<Poly> copper(const std::vector<Poly> &all, int net) {
  std::vector<Poly> v;
  for (const Poly &p : all)
    if (p.kind == 4 && p.net == net) v.push_back(p);
  return v;
}

// The fill menus through the real driver, each step undone and redone to the saved elements
// exactly (the runner's token comparison). "A&uffuellen alle": n1's area (priority 9, in the
// pass of 5) is filled before n2's (none), which the backward walk of the item list would take
// first, so the overlap (60,60)-(70,70) is n1's copper and n2's stays out of it; both areas are
// marked filled. "Entfernen einzeln" on n2's area takes its copper only. "Schraffur einzeln" on
// the copper rectangle replaces it by a hatch area, on n2's area it adds one (the kind stores no
// net); "Neuer &Fuellbereich" from the menu makes a fill area of n1.
TEST_F(AreaE2e, FillMenus) {
  const std::vector<Step> v = run("e2e_fill");
  ASSERT_EQ(v.size(), 5u) << out << log;
  for (const Step &s : v) {
    EXPECT_EQ(s.rc, 0) << s.label;
    EXPECT_EQ(line(s.label + " left"), "0") << s.label;
  }
  constexpr double kTol = 0.01;
  ASSERT_EQ(v[0].label, "fill all");
  const std::vector<Poly> filled = polys(v[0].after);
  const std::vector<Poly> n1 = copper(filled, 1), n2 = copper(filled, 2);
  ASSERT_EQ(n1.size(), 1u);
  ASSERT_FALSE(n2.empty());
  // n1's copper fills its area up to its corners' cut (0.1 mm), the overlap included.
  double lo = 1e9, hi = -1e9;
  for (const auto &q : n1[0].pts) {
    EXPECT_GE(std::min(q.first, q.second), 40 - kTol);
    EXPECT_LE(std::max(q.first, q.second), 70 + kTol);
    lo = std::min({lo, q.first, q.second}), hi = std::max({hi, q.first, q.second});
  }
  EXPECT_NEAR(lo, 40, kTol);
  EXPECT_NEAR(hi, 70, kTol);
  // n2's copper inside its area, outside the overlap's inner part.
  for (const Poly &p : n2)
    for (const auto &q : p.pts) {
      SCOPED_TRACE(text(p));
      EXPECT_GE(std::min(q.first, q.second), 60 - kTol);
      EXPECT_LE(std::max(q.first, q.second), 90 + kTol);
      EXPECT_TRUE(q.first >= 69 || q.second >= 69) << q.first << "," << q.second;
    }
  for (const Poly &p : filled) {
    if (p.kind != 7) continue;
    EXPECT_EQ(p.done, 1) << text(p);
    EXPECT_EQ(p.prio, p.net == 1 ? 9 : -1) << text(p);
  }
  // Removal: n2's copper goes, its area is no longer filled; n1's stays.
  ASSERT_EQ(v[1].label, "remove one");
  const std::vector<Poly> removed = polys(v[1].after);
  EXPECT_TRUE(copper(removed, 2).empty());
  EXPECT_EQ(copper(removed, 1).size(), 1u);
  for (const Poly &p : removed)
    if (p.kind == 7) {
      EXPECT_EQ(p.done == 1, p.net == 1) << text(p);
    }
  // Hatching: the copper rectangle becomes a hatch area with the same outline.
  ASSERT_EQ(v[2].label, "hatch one");
  const Change hatch = change(v[2]);
  EXPECT_EQ(hatch.gone, std::vector<std::string>{"K1 L0 N-1 10,10 30,10 30,20 10,20"});
  EXPECT_EQ(hatch.added, std::vector<std::string>{"K8 L0 N-1 10,10 30,10 30,20 10,20"});
  for (const Poly &p : polys(v[2].after))
    if (p.kind == 8) {
      EXPECT_GT(p.chained, 5);
    }
  ASSERT_EQ(v[3].label, "hatch fill area");
  // Hatching n2's area (its copper removed): the fill command's hatch form adds a hatch area of
  // its outline with the lines; the fill area stays and is marked filled.
  const Change hatched = change(v[3]);
  EXPECT_TRUE(hatched.gone.empty());
  EXPECT_EQ(hatched.added, std::vector<std::string>{"K8 L0 N-1 60,60 90,60 90,90 60,90"});
  for (const Poly &p : polys(v[3].after)) {
    if (p.kind == 8 && std::lround(p.pts[0].first) == 60) {
      EXPECT_GT(p.chained, 5);
    }
    if (p.kind == 7 && p.net == 2) {
      EXPECT_EQ(p.done, 1);
    }
  }
  ASSERT_EQ(v[4].label, "new fill area");
  const Change area = change(v[4]);
  EXPECT_TRUE(area.gone.empty());
  EXPECT_EQ(area.added, std::vector<std::string>{"K7 L0 N1 5,50 15,50 15,60 5,60"});
}

// "A&uffuellen alle" as above: n2's copper keeps the isolation distance of 0.3 mm from n1's
// copper (the square (40,40)-(70,70) whose corners are quarter arcs of radius S + 0.01), its
// outlines measured with their arcs; no corner of n2's copper lies nearer to that square. Near
// (70,70) n2's copper goes round n1's corner arc on a concave arc of the same centre
// (69.9,69.9): that point is an arc centre of both outlines, no copper corner.
TEST_F(AreaE2e, FillKeepsTheIsolationFromEarlierCopper) {
  const std::vector<Step> v = run("e2e_fill");
  ASSERT_FALSE(v.empty()) << out << log;
  constexpr double kIsol = 0.3, kTol = 0.01;
  const std::vector<Poly> filled = polys(v[0].after);
  const std::vector<Poly> n1 = copper(filled, 1), n2 = copper(filled, 2);
  ASSERT_EQ(n1.size(), 1u);
  ASSERT_FALSE(n2.empty());
  int around = 0;
  for (const Poly &p : n2) {
    SCOPED_TRACE(text(p));
    GeoWork w;
    double d = -1;
    ASSERT_EQ(geo_polypolydist(&w, p.raw.data(), int(p.raw.size()), n1[0].raw.data(),
                               int(n1[0].raw.size()), &d),
              0);
    geo_freeedges(&w);
    geo_clearpoly(&w.list);
    EXPECT_GE(d / kUnitsPerMm, kIsol - kTol);
    for (size_t i = 0; i < p.pts.size(); ++i) {
      const auto &q = p.pts[i];
      if (q.first >= 70 + kIsol - kTol || q.second >= 70 + kIsol - kTol) continue;
      EXPECT_NE(p.raw[i].type, GEO_PT_CORNER) << q.first << "," << q.second;
      around += std::hypot(q.first - 69.9, q.second - 69.9) < kTol;
    }
  }
  EXPECT_EQ(around, 1);
}

}  // namespace
