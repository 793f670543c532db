// Connectivity of a plan: segments of one line, T and corner joins, crossings, contact areas
// and end flags, connection mode 1 and "pin_drc", labels, generated names and bus scopes, net
// tags, and rebuilds after edits equal to a full rebuild, random edits of generated plans, and the
// flooding's grid index against its plain path.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

#include "sch_gen.h"
#include "sch_testutil.h"
#include "sed_conint.h"
#include "sed_net.h"
#include "sed_netint.h"
#include "sed_rule.h"
#include "sed_tag.h"

using namespace sch;

namespace {

constexpr double U = SED_CONUNIT;

class NetTest : public SchTest {
 protected:
  void SetUp() override {
    SchTest::SetUp();
    // a pin marker with a contact area of 2 connection units around its origin
    pin_ = macro(SED_CLASS_MARKER, "pin");
    chain(pin_, {poly(SED_POLY_CONTACT, {{float(-2 * U), float(-2 * U), 0},
                                         {float(2 * U), float(-2 * U), 0},
                                         {float(2 * U), float(2 * U), 0},
                                         {float(-2 * U), float(2 * U), 0}})});
    // a resistor with pins 1 at (0, 0) and 2 at (20, 0) connection units
    res_ = macro(SED_CLASS_SYMBOL, "res");
    chain(res_, {named("1", pin_), named("2", pin_, 20 * U, 0)});
    // a label with its pin "#"
    lab_ = macro(SED_CLASS_LABEL, "lab");
    chain(lab_, {named("#", pin_)});
    // held as a loaded library would hold them, so that no collection frees them unplaced
    for (int m : {pin_, res_, lab_}) sed_obj(m)->refcount++;
  }
  void TearDown() override {
    sed_netclear();
    SchTest::TearDown();
  }
  SedNode *resistor(const char *name, int x, int y) {
    return node(named(name, res_, x * U, y * U));
  }
  SedNode *label(const char *name, int x, int y) { return node(named(name, lab_, x * U, y * U)); }
  SedNode *seg(int x1, int y1, int x2, int y2, int bus = 0) {
    SedNode *out = nullptr;
    EXPECT_EQ(sed_addconseg(x1, y1, x2, y2, -1, bus, &out, nullptr), 0);
    return out;
  }
  static int build() {
    sed_elem.netrebuild = 1;
    return sed_netbuild(nullptr);
  }
  int pin_ = -1, res_ = -1, lab_ = -1;
};

// The connection points of the live nodes: (node index in the live chain, point) -> net.
std::map<std::pair<int, int>, int> points() {
  std::map<std::pair<int, int>, int> out;
  int k = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next, k++) {
    int *nets = sed_nodenets(n);
    for (int p = 0; nets && p < n->netcount; p++) out[{k, p}] = nets[p];
  }
  return out;
}

// The partition of the points into nets, each net as the set of its points.
std::set<std::set<std::pair<int, int>>> partition() {
  std::map<int, std::set<std::pair<int, int>>> nets;
  for (const auto &p : points()) nets[p.second].insert(p.first);
  std::set<std::set<std::pair<int, int>>> out;
  for (const auto &n : nets) out.insert(n.second);
  return out;
}

// The names of a net: "name" or "scope:name".
std::vector<std::string> namesof(int net) {
  std::vector<std::string> out;
  const SedNet *n = sed_netrec(net);
  for (int k = 0; n && k < n->nnames; k++) {
    const SedNetName *e = sed_netname(n->names[k]);
    out.push_back(e->scope < 0 ? std::string(e->name) : std::to_string(e->scope) + ":" + e->name);
  }
  return out;
}

int netat(SedNode *n, int point) { return sed_nodenets(n)[point]; }

int fullbuild(int plain) {
  for (SedNode *n = sed_fig.master; n; n = n->mnext) sed_nodenetsclear(n);
  sed_netclear();
  sed_netfloodplain = plain;
  sed_elem.netrebuild = 1;
  int rc = sed_netbuild(nullptr);
  sed_netfloodplain = 0;
  return rc;
}

// The partition of the points by net number.
std::set<std::set<std::pair<int, int>>> numberpartition() {
  std::map<int, std::set<std::pair<int, int>>> nets;
  for (const auto &p : points()) nets[sed_netrec(p.second)->number].insert(p.first);
  std::set<std::set<std::pair<int, int>>> out;
  for (const auto &n : nets) out.insert(n.second);
  return out;
}

// The names of every point's net, in point order.
std::vector<std::vector<std::string>> pointnames() {
  std::vector<std::vector<std::string>> out;
  for (const auto &p : points()) out.push_back(namesof(p.second));
  return out;
}

// The line index finds what the plain search of the live chain finds: every live line by its
// key, and nothing beside it.
void expectlineindex() {
  std::vector<std::pair<int, int>> keys;
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (const SedConLine *l = sed_lineof(n))
      for (int d : {0, 1}) keys.push_back({l->orient, l->fixed + d});
  for (const auto &[orient, fixed] : keys) {
    SedNode *indexed = sed_conlinefind(orient, fixed);
    sed_conlineplain = 1;
    SedNode *plain = sed_conlinefind(orient, fixed);
    sed_conlineplain = 0;
    EXPECT_EQ(indexed, plain) << orient << " " << fixed;
  }
}

// The overlap test of candidate segments finds through the line index what it finds through the
// plain walk of the live chain: for every live line a candidate along it and one across it from
// below to above, without own nets and with the net of its first segment as own.
void expectoverlapindex() {
  std::vector<std::array<int, 5>> cands;  // x1, y1, x2, y2, own net
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    const SedConLine *l = sed_lineof(n);
    if (!l || l->count == 0) continue;
    const int a = l->segs[0].start - 1, b = l->segs[l->count - 1].end + 1, f = l->fixed;
    const int c = l->segs[0].start, net = sed_segnet(n, 0);
    for (int own : {-1, net}) {
      if (l->orient)
        cands.push_back({f, a, f, b, own}), cands.push_back({f - 40, c, f + 40, c, own});
      else
        cands.push_back({a, f, b, f, own}), cands.push_back({c, f - 40, c, f + 40, own});
    }
  }
  for (const auto &k : cands) {
    double cost[2] = {1000, 1000};
    int count[2];
    for (int plain : {0, 1}) {
      sed_conlineplain = plain;
      count[plain] = sed_conoverlap(k[0], k[1], k[2], k[3], k[4], -1, &cost[plain]);
    }
    sed_conlineplain = 0;
    EXPECT_EQ(count[0], count[1]) << k[0] << " " << k[1] << " " << k[2] << " " << k[3];
    EXPECT_EQ(cost[0], cost[1]) << k[0] << " " << k[1] << " " << k[2] << " " << k[3];
  }
}

// After a rebuild: the nets equal a full rebuild's through the flooding's grid index (the
// partition of the points, and every name but generated ones), and a full rebuild through its
// plain path equals that one exactly (net indices and names).
void expectfull() {
  expectlineindex();
  expectoverlapindex();
  auto incremental = partition();
  auto bynumber = numberpartition();
  auto names = pointnames();
  ASSERT_EQ(fullbuild(0), 1);
  EXPECT_EQ(partition(), incremental);
  EXPECT_EQ(numberpartition(), bynumber);
  auto again = pointnames();
  ASSERT_EQ(again.size(), names.size());
  for (size_t k = 0; k < names.size(); k++)
    if (names[k].empty() || names[k][0][0] != '@') {
      EXPECT_EQ(again[k], names[k]);
    }
  auto byindex = points();
  ASSERT_EQ(fullbuild(1), 1);
  EXPECT_EQ(points(), byindex);
  EXPECT_EQ(pointnames(), again);
}

// The pins of the generated plan's live parts and the tag pins of its tag symbols are
// partitioned by net number as intended (a tag pin by the number its tag reaches); a tag pin
// meant to reach no net reaches none.
void expectintended(const GenPlan &g) {
  std::map<int, std::set<int>> got, want;
  for (const GenPart &p : g.parts) {
    if (!p.node) continue;
    ASSERT_TRUE(sed_nodevisible(p.node)) << p.name;
    ASSERT_EQ(p.node->netcount, p.pins) << p.name;
    const int *nets = sed_nodenets(p.node);
    for (int j = 0; j < p.pins; j++) {
      got[sed_netrec(nets[j])->number].insert(p.first + j);
      want[g.want[p.first + j]].insert(p.first + j);
    }
  }
  const int tagkeys = static_cast<int>(g.want.size());
  for (size_t t = 0; t < g.tags.size(); t++) {
    for (int k = 0; k < 3; k++) {
      int number = -2;
      ASSERT_EQ(sed_tagnet(g.tags[t].tags[k], &number), 0);
      const int intended = g.tagwant(g.tags[t], k);
      if (intended < 0) {
        EXPECT_EQ(number, -1) << g.tags[t].name << " pin " << k;
        continue;
      }
      const int key = tagkeys + 3 * static_cast<int>(t) + k;
      got[number].insert(key);
      want[intended].insert(key);
    }
  }
  std::set<std::set<int>> a, b;
  for (const auto &e : got) a.insert(e.second);
  for (const auto &e : want) b.insert(e.second);
  EXPECT_EQ(a, b);
}

TEST_F(NetTest, SegmentsJoinEndToEndAndAtTAndCornerButNotWhereTheyCross) {
  SedNode *a = seg(0, 0, 10, 0);
  seg(10, 0, 20, 0);                // one line: the two halves merge into one segment
  SedNode *par = seg(0, 5, 20, 5);  // a parallel line
  seg(30, 0, 30, 10);               // corner at (30, 10) with the next one
  SedNode *corner = seg(30, 10, 40, 10);
  seg(45, 0, 55, 0);
  SedNode *t = seg(50, 0, 50, 10);  // T: ends in the middle of the horizontal one, which splits
  SedNode *cross1 = seg(60, -5, 60, 5);  // a crossing
  SedNode *cross2 = seg(55, 2, 65, 2);
  ASSERT_EQ(build(), 1);
  (void)a;
  EXPECT_NE(netat(sed_conlinefind(0, 0), 0), netat(par, 0));
  EXPECT_EQ(netat(sed_conlinefind(1, 30), 0), netat(corner, 0));
  SedNode *base = sed_conlinefind(0, 0);  // y = 0: [0, 20], then [45, 50], [50, 55]
  auto *l = static_cast<SedConLine *>(sed_obj(base->object)->data);
  ASSERT_EQ(l->count, 3);
  EXPECT_EQ(netat(base, 1), netat(t, 0));
  EXPECT_EQ(netat(base, 2), netat(t, 0));
  EXPECT_EQ(l->segs[1].eflags & SED_PT_SEG, SED_PT_SEG);  // the T point: a junction
  EXPECT_NE(netat(cross1, 0), netat(cross2, 0));
  EXPECT_EQ(sed_netcount(), 6);
  // every net got a generated name, its number the name's
  for (int i = 0; i < sed_netcount(); i++) {
    std::vector<std::string> names = namesof(i);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0][0], '@');
    EXPECT_EQ(sed_netrec(i)->number + 10000, std::atoi(names[0].c_str() + 1));
    EXPECT_EQ(sed_netfirstnum(i), sed_netrec(i)->number);
  }
}

TEST_F(NetTest, SegmentEndsInContactAreasJoinThePinsWithTheirEndFlags) {
  SedNode *r = resistor("R1", 0, 0);
  SedNode *in = seg(-10, 0, 1, 0);        // ends inside pin 1's area
  SedNode *by = seg(18, -5, 18, 5);       // crosses pin 2's area without ending there
  SedNode *open = seg(100, 30, 110, 30);  // free at both ends
  ASSERT_EQ(build(), 1);
  EXPECT_EQ(netat(r, 0), netat(in, 0));
  EXPECT_NE(netat(r, 1), netat(by, 0));
  auto *l = static_cast<SedConLine *>(sed_obj(in->object)->data);
  EXPECT_EQ(l->segs[0].eflags, SED_PT_PIN | SED_PT_SYMPIN);
  EXPECT_EQ(l->segs[0].sflags, 0);
  // a segment open at one end and on a symbol pin at the other is an open end only with pin_drc
  EXPECT_EQ(sed_netrec(netat(in, 0))->openend, 0);
  EXPECT_EQ(sed_netrec(netat(open, 0))->openend, 1);
  sed_elem.pindrc = 1;
  ASSERT_EQ(build(), 1);
  EXPECT_EQ(sed_netrec(netat(in, 0))->openend, 1);
}

TEST_F(NetTest, LabelsNameNetsAndJoinTheirNumbers) {
  SedNode *a = seg(0, 0, 10, 0), *b = seg(0, 20, 10, 20), *c = seg(0, 40, 10, 40);
  ASSERT_EQ(build(), 1);
  int before = sed_netrec(netat(c, 0))->number;
  label("VCC", 0, 0);
  label("VCC", 10, 20);
  ASSERT_EQ(build(), 1);
  EXPECT_EQ(namesof(netat(a, 0)), (std::vector<std::string>{"VCC"}));  // the generated one went
  EXPECT_EQ(namesof(netat(b, 0)), (std::vector<std::string>{"VCC"}));
  EXPECT_EQ(sed_netrec(netat(a, 0))->number, sed_netrec(netat(b, 0))->number);
  EXPECT_NE(netat(a, 0), netat(b, 0));                 // two nets, one number
  EXPECT_EQ(sed_netrec(netat(c, 0))->number, before);  // an untouched net keeps its name
  EXPECT_EQ(sed_findnetname("@10000", -1) >= 0 || sed_findnetname("@10001", -1) >= 0 ||
                sed_findnetname("@10002", -1) >= 0,
            true);
  // two labels on one net: the second name takes the first one's number
  label("GND", 10, 40);
  label("AGND", 0, 40);
  ASSERT_EQ(build(), 1);
  std::vector<std::string> names = namesof(netat(c, 0));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(sed_netname(sed_findnetname("GND", -1))->number,
            sed_netname(sed_findnetname("AGND", -1))->number);
  // the table is sorted by scope, then name
  std::vector<std::string> order;
  for (int k = 0; k < sed_netnamecount(); k++) order.push_back(sed_netnameat(k)->name);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST_F(NetTest, ABusTapLabelNamesAMemberNetInTheBusScope) {
  int tap = macro(SED_CLASS_LABEL, "tap");
  chain(tap, {named("#", pin_, 0, 5 * U)});  // the tap label's pin 5 units above the bus
  SedNode *bus = seg(0, 0, 40, 0, 1);
  auto *l = static_cast<SedConLine *>(sed_obj(bus->object)->data);
  (void)l;
  sed_obj(bus->object)->first = bustap("D0", 10, 0, tap);
  SedNode *member = seg(10, 5, 10, 20);
  label("D", 40, 0);
  ASSERT_EQ(build(), 1);
  bus = sed_conlinefind(0, 0);
  int busnet = netat(bus, 0);
  EXPECT_EQ(sed_netrec(busnet)->bus, 1);
  EXPECT_EQ(namesof(busnet), (std::vector<std::string>{"D"}));
  int busno = sed_netrec(busnet)->number;
  std::vector<std::string> names = namesof(netat(member, 0));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0][0], '@');
  EXPECT_EQ(names[1], std::to_string(busno) + ":D0");
  const SedNetName *d0 = sed_netname(sed_findnetname("D0", busno));
  EXPECT_EQ(d0->parent, busno);
  EXPECT_EQ(d0->global, 0);
  EXPECT_EQ(d0->number, sed_netrec(netat(member, 0))->number);
}

// Two member nets joined by taps of one name keep their generated names under one number; a
// net drawn later gets a generated name of its own, never one of theirs.
TEST_F(NetTest, ANewNetNeverTakesOverAGeneratedNameOfJoinedNets) {
  int tap = macro(SED_CLASS_LABEL, "tap");
  chain(tap, {named("#", pin_, 0, 5 * U)});
  SedNode *bus = seg(0, 0, 40, 0, 1);
  int t0 = bustap("D0", 10, 0, tap), t1 = bustap("D0", 30, 0, tap);
  sed_obj(bus->object)->first = t0;
  sed_obj(t0)->next = t1;
  SedNode *m1 = seg(10, 5, 10, 20), *m2 = seg(30, 5, 30, 20);
  ASSERT_EQ(build(), 1);
  const int joined = sed_netrec(netat(m1, 0))->number;
  ASSERT_EQ(sed_netrec(netat(m2, 0))->number, joined);
  for (int k = 0; k < 3; k++) {  // each later net a number and generated name of its own
    SedNode *free = seg(100, 10 * k, 110, 10 * k);
    ASSERT_EQ(build(), 1);
    EXPECT_NE(sed_netrec(netat(free, 0))->number, joined) << k;
    EXPECT_EQ(sed_netrec(netat(m1, 0))->number, sed_netrec(netat(m2, 0))->number);
    std::vector<std::string> names = namesof(netat(free, 0));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "@" + std::to_string(10000 + sed_netrec(netat(free, 0))->number));
    expectfull();
  }
}

TEST_F(NetTest, NetTagsResolveToTheNearestPointOfTheirNet) {
  SedNode *a = seg(0, 0, 10, 0);
  SedNode *b = seg(100, 50, 100, 60);
  label("CLK", 0, 0);
  label("CLK", 100, 60);
  int tagsym = macro(SED_CLASS_SYMBOL, "tag");
  int tp = named("n", pin_);
  static_cast<SedNamedPlace *>(sed_obj(tp)->data)->tagtype = SED_TAG_NET;
  chain(tagsym, {tp});
  int tag = sed_tagnew(tp, SED_TAG_NET, "CLK", "", nullptr);
  SedNode *t = node(named("T1", tagsym, 90 * U, 40 * U, 0, 0, {tag}));
  static_cast<SedTag *>(sed_obj(tag)->data)->owner = t;
  ASSERT_EQ(build(), 1);
  ASSERT_EQ(sed_tagresolve(tag, 90 * U, 40 * U), 0);
  auto *rec = static_cast<SedTag *>(sed_obj(tag)->data);
  EXPECT_EQ(rec->target, b);
  EXPECT_NEAR(rec->x, 100 * U, 1e-3);
  EXPECT_NEAR(rec->y, 50 * U, 1e-3);
  int number = -1;
  ASSERT_EQ(sed_tagnet(tag, &number), 0);
  EXPECT_EQ(number, sed_netrec(netat(a, 0))->number);
}

TEST_F(NetTest, RebuildsAfterEditsEqualAFullRebuild) {
  SedNode *r1 = resistor("R1", 0, 0);
  resistor("R2", 40, 0);
  seg(20, 0, 40, 0);
  seg(-20, 0, 0, 0);
  label("IN", -20, 0);
  ASSERT_EQ(build(), 1);
  expectfull();
  commit();
  seg(40, 0, 40, 30);  // a branch at R2's pin 1
  ASSERT_EQ(build(), 1);
  expectfull();
  commit();
  sed_nodedelete(r1);  // R1 goes: its nets split
  ASSERT_EQ(build(), 1);
  expectfull();
  commit();
  sed_undostep();
  ASSERT_EQ(build(), 1);
  expectfull();
  sed_redostep();
  ASSERT_EQ(build(), 1);
  expectfull();
}

TEST_F(NetTest, NamedNetsThatMetTakeApartNumbersWhenTheyPartAgain) {
  SedNode *a = seg(0, 0, 10, 0), *b = seg(0, 20, 10, 20);
  label("VCC", 0, 0);
  label("P5", 0, 20);
  ASSERT_EQ(build(), 1);
  commit();
  seg(10, 0, 10, 20);
  ASSERT_EQ(build(), 1);
  const int joined = sed_netname(sed_findnetname("VCC", -1))->number;
  EXPECT_EQ(sed_netname(sed_findnetname("P5", -1))->number, joined);
  for (int undo : {1, 0}) {  // parted by an undo, then by deleting the joining segment
    SCOPED_TRACE(undo ? "undo" : "delete");
    if (undo) {
      sed_undostep();
    } else {
      commit();
      SedNode *v = seg(10, 0, 10, 20);
      ASSERT_EQ(build(), 1);
      commit();
      ASSERT_EQ(sed_delconseg(v, 0, 0, 0, nullptr), 0);
    }
    ASSERT_EQ(build(), 1);
    a = sed_conlinefind(0, 0);
    b = sed_conlinefind(0, 20);
    int na = sed_netrec(netat(a, 0))->number, nb = sed_netrec(netat(b, 0))->number;
    EXPECT_NE(netat(a, 0), netat(b, 0));
    EXPECT_NE(na, nb);
    EXPECT_TRUE(na == joined || nb == joined);  // one of them keeps the number
    EXPECT_EQ(sed_netname(sed_findnetname("VCC", -1))->number, na);
    EXPECT_EQ(sed_netname(sed_findnetname("P5", -1))->number, nb);
    expectfull();
  }
}

// Generated plans: the nets of a first build are the intended ones, and a full rebuild through
// the grid index equals the plain path's exactly, in both connection modes.
TEST_F(NetTest, GeneratedPlansGetTheirIntendedNetsThroughIndexAndPlainPath) {
  GenPlan g = sch_generate(7, 100);
  ASSERT_EQ(build(), 1);
  expectintended(g);
  expectfull();
  sed_elem.conmode = 1;
  ASSERT_EQ(fullbuild(0), 1);
  expectintended(g);
  expectfull();
}

// A plan generated in blocks (rows of blocks across the connection grid, each block with its
// own nets, labels, buses and tag symbols) gets its intended nets, and blocks stay apart (the
// plain path's comparison is left to the smaller plans: it is quadratic).
TEST_F(NetTest, PlansGeneratedInBlocksGetTheirIntendedNets) {
  GenPlan g = sch_generate(11, 1200, 100);
  ASSERT_EQ(build(), 1);
  expectintended(g);
  std::set<double> rows;
  for (const GenPart &p : g.parts) {
    EXPECT_GE(p.x, -32000);
    EXPECT_LE(p.x + 10 * p.pins, 32000);
    rows.insert(static_cast<SedNamedPlace *>(sed_obj(p.node->object)->data)->y);
  }
  EXPECT_GT(rows.size(), 1u);
  EXPECT_GE(g.lowy, -32000);
  // laid as the editor lays them: one live line per orientation and fixed coordinate, every bus
  // tap on a bus segment of its line holding its position
  std::set<std::pair<int, int>> keys;
  int taps = 0;
  for (SedNode *n : live()) {
    auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
    if (!l) continue;
    EXPECT_TRUE(keys.insert({l->orient, l->fixed}).second) << l->orient << " " << l->fixed;
    for (int t = sed_obj(n->object)->first; t >= 0; t = sed_obj(t)->next) {
      auto *b = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP));
      ASSERT_NE(b, nullptr);
      ASSERT_TRUE(b->seg >= 0 && b->seg < l->count);
      EXPECT_TRUE(l->segs[b->seg].bus && l->segs[b->seg].start <= b->pos &&
                  b->pos <= l->segs[b->seg].end);
      ++taps;
    }
  }
  EXPECT_GT(taps, 0);
}

// Net tags resolved through the lines listed by net number (as the netlist writer resolves them)
// find the same line and point as through the chain, from near and far points.
TEST_F(NetTest, NetTagsResolveThroughTheListedLinesAsThroughTheChain) {
  GenPlan g = sch_generate(5, 200);
  ASSERT_EQ(build(), 1);
  int resolved = 0;
  for (const GenTag &t : g.tags) {
    auto *rec = static_cast<SedTag *>(sed_obj(t.tags[1])->data);
    for (GeoPoint at : {GeoPoint{0, 0, 0}, GeoPoint{-1e6, -1e6, 0}, GeoPoint{5e6, 1e5, 0}}) {
      std::vector<std::tuple<SedNode *, double, double>> got;
      for (int cached : {0, 1}) {
        sed_nettagcache(cached);
        sed_tagdetach(t.tags[1]);
        rec->x = rec->y = -1;
        ASSERT_EQ(sed_nettagresolve(t.tags[1], at.x, at.y), 0);
        got.emplace_back(rec->target, rec->x, rec->y);
      }
      sed_nettagcache(0);
      EXPECT_EQ(got[0], got[1]) << t.name;
      resolved += rec->target != nullptr;
    }
  }
  EXPECT_GT(resolved, 0);
}

// The nets count as current for the connection mode of the last completed rebuild until the live
// chain changes (a node added, an undo step) or a rebuild is asked for (also by a change of the
// connection rule).
TEST_F(NetTest, NetsAreCurrentUntilTheChainChangesOrARebuildIsAsked) {
  sch_generate(3, 20);
  ASSERT_EQ(build(), 1);
  EXPECT_EQ(sed_netcurrent(0), 1);
  EXPECT_EQ(sed_netcurrent(1), 0);
  const std::vector<std::pair<const char *, void (*)()>> changes = {
      {"segment", [] { sed_addconseg(-500, -500, -500, -480, -1, 0, nullptr, nullptr); }},
      {"undo", [] { sed_undostep(); }},
      {"asked", [] { sed_elem.netrebuild = 1; }},
      {"connection rule", [] { sed_setruleint(0, 0, nullptr, "conmode", 1, 0); }},
  };
  for (const auto &[what, change] : changes) {
    SCOPED_TRACE(what);
    commit();
    ASSERT_EQ(build(), 1);
    ASSERT_EQ(sed_netcurrent(0), 1);
    change();
    EXPECT_EQ(sed_netcurrent(0), 0);
    EXPECT_EQ(sed_netbuild(nullptr), 1);
    EXPECT_EQ(sed_netcurrent(sed_elem.conmode), 1);
  }
  EXPECT_EQ(sed_elem.conmode, 1);
  EXPECT_EQ(sed_netcurrent(0), 0);
}

class GenNetTest : public NetTest, public ::testing::WithParamInterface<unsigned> {};

// Random edits on a generated plan (tracks joined, symbols moved off their pins and deleted,
// undo, redo, "conmode" switched): after each the rebuilt nets equal a full rebuild's and the
// generator's, and the line index answers as the plain search.
TEST_P(GenNetTest, RandomEditsKeepTheNetsOfAFullRebuildAndOfTheGenerator) {
  GenPlan g = sch_generate(GetParam(), 25);
  ASSERT_EQ(build(), 1);
  expectintended(g);
  std::vector<GenPlan> hist{g};
  size_t cur = 0;
  int moves = 0;
  std::mt19937 rng(GetParam() * 7919u);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto livepart = [&]() {
    std::vector<int> alive;
    for (size_t p = 0; p < g.parts.size(); p++)
      if (g.parts[p].node) alive.push_back(static_cast<int>(p));
    return alive.empty() ? -1 : alive[pick(0, static_cast<int>(alive.size()) - 1)];
  };
  for (int step = 0; step < 40; step++) {
    int op = pick(0, 5);
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + " step " + std::to_string(step) + " op " +
                 std::to_string(op));
    if (op <= 2) {
      commit();
      int p = livepart();
      if (op == 0 && g.tracks.size() >= 2) {
        int a = pick(0, static_cast<int>(g.tracks.size()) - 1);
        int b = pick(0, static_cast<int>(g.tracks.size()) - 2);
        genjointracks(g, a, b >= a ? b + 1 : b);
      } else if (op == 1 && p >= 0) {
        GenPart &part = g.parts[p];
        sed_nodedelete(part.node);
        part.node = node(named(part.name.c_str(), part.macro, part.x * U, (30 + 20 * moves++) * U));
        g.detach(p, false);
      } else if (op == 2 && p >= 0) {
        sed_nodedelete(g.parts[p].node);
        g.parts[p].node = nullptr;
        g.detach(p, true);
      } else {
        continue;
      }
      hist.resize(cur + 1);
      hist.push_back(g);
      cur++;
    } else if (op == 3 && cur > 0 && sed_fig.cur > 0) {  // within the undo levels
      sed_undostep();
      g = hist[--cur];
    } else if (op == 4 && cur + 1 < hist.size() && sed_fig.cur < sed_fig.n) {
      sed_redostep();
      g = hist[++cur];
    } else if (op == 5) {
      sed_elem.conmode ^= 1;
      for (SedNode *n = sed_fig.master; n; n = n->mnext) sed_nodenetsclear(n);
    } else {
      continue;
    }
    ASSERT_EQ(build(), 1);
    expectintended(g);
    expectfull();
    if (HasFatalFailure()) return;
  }
}

// The end flags of every live line's segments, in chain order.
std::vector<std::array<int, 2>> endflags() {
  std::vector<std::array<int, 2>> out;
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (const SedConLine *l = sed_lineof(n))
      for (int k = 0; k < l->count; k++) out.push_back({l->segs[k].sflags, l->segs[k].eflags});
  return out;
}

// Random edits on a plan generated in blocks (rows of blocks share their vertical lines, blocks
// of a row their horizontal ones): segments added and deleted, tracks joined, symbols moved and
// deleted, undo and redo, each followed by a partition limited to the change log, in runs of
// partitions; at random steps the partition and the segments' end flags equal those of a complete
// rebuild from nothing by the walk of the chains. A failing seed prints itself.
TEST_P(GenNetTest, PartitionsLimitedToTheChangeLogEqualACompleteRebuild) {
  GenPlan g = sch_generate(GetParam(), 240, 24);
  ASSERT_EQ(build(), 1);
  commit();
  std::mt19937 rng(GetParam() * 104729u);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // a random live line and one of its segments
  auto randomline = [&](int *seg) -> SedNode * {
    std::vector<SedNode *> lines;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (sed_lineof(n) && sed_lineof(n)->count > 0) lines.push_back(n);
    SedNode *n = lines[static_cast<size_t>(pick(0, static_cast<int>(lines.size()) - 1))];
    *seg = pick(0, sed_lineof(n)->count - 1);
    return n;
  };
  const long runs = sed_netlocalruns;
  int local = 0, compared = 0, moves = 0;
  int undoable = 0, redoable = 0;  // the test's own undo steps
  for (int step = 0; step < 60; step++) {
    const int op = pick(0, 6);
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + " step " + std::to_string(step) + " op " +
                 std::to_string(op));
    if (op <= 4) {
      commit();  // each edit in an undo step of its own
      ++undoable, redoable = 0;
    }
    if (op == 0 && g.tracks.size() >= 2) {
      int a = pick(0, static_cast<int>(g.tracks.size()) - 1);
      int b = pick(0, static_cast<int>(g.tracks.size()) - 2);
      genjointracks(g, a, b >= a ? b + 1 : b);
    } else if (op == 1 || op == 2) {
      GenPart &part = g.parts[static_cast<size_t>(pick(0, static_cast<int>(g.parts.size()) - 1))];
      if (!part.node || !sed_nodevisible(part.node)) continue;
      sed_nodedelete(part.node);
      part.node = op == 2 ? nullptr
                          : node(named(part.name.c_str(), part.macro, (part.x + 10) * U,
                                       (10 + 5 * (moves++ % 7)) * U));
    } else if (op == 3) {
      int k = 0;
      SedNode *n = randomline(&k);
      ASSERT_GE(sed_delconseg(n, k, 1, 0, nullptr), 0);
    } else if (op == 4) {
      // a segment from a random segment's end, across or along its line
      int k = 0, e[4];
      SedNode *n = randomline(&k);
      ASSERT_EQ(sed_consegends(n, k, &e[0], &e[1], &e[2], &e[3]), 0);
      const int len = 5 * pick(-4, 4), x = e[2], y = e[3];
      seg(x, y, pick(0, 1) ? x + len : x, pick(0, 1) ? y : y + len);
    } else if (op == 5 && undoable > 0 && sed_fig.cur > 0) {
      sed_undostep();
      --undoable, ++redoable;
    } else if (op == 6 && redoable > 0 && sed_fig.cur < sed_fig.n) {
      sed_redostep();
      ++undoable, --redoable;
    } else {
      continue;
    }
    // every fifth partition walks the chains (the plain path) instead of taking the change log;
    // both are compared with a complete rebuild below
    const long before = sed_netlocalruns;
    sed_netlocalplain = step % 5 == 4;
    const int prc = sed_netpartition();
    sed_netlocalplain = 0;
    ASSERT_GE(prc, 0);
    local += sed_netlocalruns > before;
    if (pick(0, 3) != 0) continue;
    const auto part = partition();
    const auto flags = endflags();
    sed_netclear();
    ASSERT_EQ(build(), 1);
    EXPECT_EQ(partition(), part);
    EXPECT_EQ(endflags(), flags);
    ++compared;
    if (HasFailure()) return;
  }
  EXPECT_GT(local, 20);
  EXPECT_GT(compared, 5);
  EXPECT_EQ(sed_netlocalruns - runs, local);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GenNetTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
