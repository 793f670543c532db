// Connectivity of a plan: segments of one line, T and corner joins, crossings, contact areas
// and end flags, connection mode 1 and "pin_drc", labels, generated names and bus scopes, net
// tags, and rebuilds after edits equal to a full rebuild.
#include <algorithm>
#include <map>
#include <set>

#include "sch_testutil.h"
#include "sed_net.h"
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
  auto full = [&] {
    auto incremental = partition();
    std::vector<std::vector<std::string>> names;
    for (const auto &p : points()) names.push_back(namesof(p.second));
    for (SedNode *n = sed_fig.master; n; n = n->mnext) sed_nodenetsclear(n);
    sed_netclear();
    EXPECT_EQ(build(), 1);
    EXPECT_EQ(partition(), incremental);
    std::vector<std::vector<std::string>> again;
    for (const auto &p : points()) again.push_back(namesof(p.second));
    for (size_t k = 0; k < names.size(); k++)
      if (names[k].empty() || names[k][0][0] != '@') {
        EXPECT_EQ(again[k], names[k]);
      }
  };
  full();
  commit();
  seg(40, 0, 40, 30);  // a branch at R2's pin 1
  ASSERT_EQ(build(), 1);
  full();
  commit();
  sed_nodedelete(r1);  // R1 goes: its nets split
  ASSERT_EQ(build(), 1);
  full();
  commit();
  sed_undostep();
  ASSERT_EQ(build(), 1);
  full();
  sed_redostep();
  ASSERT_EQ(build(), 1);
  full();
}

}  // namespace
