// The shared lists (named net highlights, joined net pairs, integers), the name pattern check and
// the pin tests at a point.
#include <string>
#include <vector>

#include "sch_testutil.h"
#include "sed_lists.h"
#include "sed_net.h"
#include "sed_pintest.h"

using namespace sch;

namespace {

constexpr double U = SED_CONUNIT;

std::string hlstate() {
  std::string out;
  for (int i = 0; i < sed_hlnetcount(); i++) {
    const SedHlNet *e = sed_hlnetat(i);
    out += std::string(e->name) + ":" + std::to_string(e->marka) + "/" + std::to_string(e->markb) +
           " ";
  }
  return out;
}

TEST(SchLists, HighlightMarksLiveWhileOneIsSet) {
  struct Step {
    const char *name;
    int add, a, b;
    const char *after;
  };
  const Step steps[] = {
      {"vcc", 1, 1, 0, "vcc:1/0 "},
      {"gnd", 1, 0, 5, "gnd:0/5 vcc:1/0 "},
      {"vcc", 1, 0, 7, "gnd:0/5 vcc:1/7 "},  // existing: mark b given
      {"gnd", 1, 3, 0, "gnd:3/5 vcc:1/7 "},  // existing: mark a
      {"vcc", 0, 0, 7, "gnd:3/5 vcc:1/0 "},  // clear b while a is set
      {"vcc", 0, 0, 7, "gnd:3/5 vcc:1/0 "},  // again: mark a still set, the entry stays
      {"vcc", 0, 0, 0, "gnd:3/5 "},          // clear a while b is clear: the entry goes
      {"nothere", 0, 1, 0, "gnd:3/5 "},      // a missing name changes nothing
      {"gnd", 0, 0, 0, "gnd:0/5 "},          // clear a while b is set
      {"gnd", 0, 0, 5, ""},                  // clear b while a is clear: the entry goes
  };
  sed_hlnetfree();
  for (const Step &s : steps) {
    ASSERT_EQ(sed_hlnetset(s.name, s.add, s.a, s.b), 0);
    EXPECT_EQ(hlstate(), s.after) << s.name << " " << s.add << " " << s.a << " " << s.b;
  }
  // Many names stay sorted in byte order and are found again.
  for (int i = 99; i >= 0; i--)
    ASSERT_EQ(sed_hlnetset(("n" + std::to_string(i)).c_str(), 1, 1, 0), 0);
  ASSERT_EQ(sed_hlnetcount(), 100);
  for (int i = 1; i < 100; i++)
    EXPECT_LT(std::string(sed_hlnetat(i - 1)->name), std::string(sed_hlnetat(i)->name));
  EXPECT_NE(sed_hlnetfind("n57"), nullptr);
  EXPECT_EQ(sed_hlnetfind("n100"), nullptr);
  sed_hlnetfree();
  EXPECT_EQ(sed_hlnetcount(), 0);
}

TEST(SchLists, IntegersAscendingWithoutDuplicates) {
  sed_intlistfree();
  for (int v : {30, -5, 12, 30, 0, 12, 99, -5}) ASSERT_EQ(sed_intlistadd(v), 0);
  ASSERT_EQ(sed_intlistcount(), 5);
  EXPECT_EQ(std::vector<int>(sed_intlist(), sed_intlist() + 5),
            (std::vector<int>{-5, 0, 12, 30, 99}));
  sed_intlistfree();
  EXPECT_EQ(sed_intlistcount(), 0);
}

TEST(SchLists, NamePatterns) {
  struct Case {
    const char *in, *out;
    int len;
  };
  const Case cases[] = {
      {"R??X second", "r??x", 4},
      {"   ic*", "ic*", 3},
      {"*", "*", 1},
      {"r?1?", "", 0},     // two runs of question marks
      {"r*?", "", 0},      // a question mark after the asterisk
      {"r?*", "", 0},      // an asterisk after a question mark
      {"a**", "", 0},      // two asterisks
      {"plain", "", 0},    // no placeholder
      {"c$?", "", 0},      // dollar
      {"c?\x01", "", 0},   // control character
      {"c? x\ty", "", 0},  // control character in the rest
      {"", "", 0},
  };
  for (const Case &c : cases) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s", c.in);
    EXPECT_EQ(sed_checknamepat(buf), c.len) << c.in;
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

class PairTest : public SchTest {
 protected:
  void SetUp() override {
    SchTest::SetUp();
    sed_freenetpairs();
    sed_msgmask = 0;
    pin_ = macro(SED_CLASS_MARKER, "pin");
    chain(pin_, {area(2)});
    lab_ = macro(SED_CLASS_LABEL, "lab");
    chain(lab_, {named("#", pin_)});
    for (int m : {pin_, lab_}) sed_obj(m)->refcount++;
  }
  void TearDown() override {
    sed_freenetpairs();
    sed_netclear();
    sed_msgmask = 0;
    SchTest::TearDown();
  }
  // A contact area of half size h connection units about the origin.
  static int area(double h) {
    float e = float(h * U);
    return poly(SED_POLY_CONTACT, {{-e, -e, 0}, {e, -e, 0}, {e, e, 0}, {-e, e, 0}});
  }
  void label(const char *name, int x, int y) { node(named(name, lab_, x * U, y * U)); }
  static void seg(int x1, int y1, int x2, int y2) {
    SedNode *out = nullptr;
    ASSERT_EQ(sed_addconseg(x1, y1, x2, y2, -1, 0, &out, nullptr), 0);
  }
  static void build() {
    sed_elem.netrebuild = 1;
    ASSERT_GE(sed_netbuild(nullptr), 0);
  }
  static std::vector<std::string> pairs() {
    std::vector<std::string> out;
    for (int i = 0; i < sed_netpaircount(); i++)
      out.push_back(std::string(sed_netpairat(i)->first) + "+" + sed_netpairat(i)->second);
    return out;
  }
  int pin_ = -1, lab_ = -1;
};

TEST_F(PairTest, PairsAreKeptSmallerNameFirstAndFoundInEitherOrder) {
  ASSERT_EQ(sed_netpairadd("b", "a"), 0);
  ASSERT_EQ(sed_netpairadd("a", "b"), 0);
  ASSERT_EQ(sed_netpairadd("c", "a"), 0);
  ASSERT_EQ(sed_netpairadd("a", "aa"), 0);
  EXPECT_EQ(pairs(), (std::vector<std::string>{"a+aa", "a+b", "a+c"}));
  EXPECT_EQ(sed_netpairknown("B", "A"), 0);  // names compare byte for byte
  EXPECT_EQ(sed_netpairknown("b", "a"), 1);
  EXPECT_EQ(sed_netpairknown("a", "b"), 1);
  EXPECT_EQ(sed_netpairknown("b", "c"), 0);
  sed_netpairdel(1);
  EXPECT_EQ(pairs(), (std::vector<std::string>{"a+aa", "a+c"}));
  sed_netpairdel(7);
  sed_netpairdel(0);
  sed_netpairdel(0);
  EXPECT_EQ(sed_netpaircount(), 0);
}

TEST_F(PairTest, CollectedFromNamesSharingANet) {
  // Labels "vcc" and "supply" on one line, "gnd" alone on another, "x", "y" and "w" on a third
  // net of two lines; a net without label has a generated name.
  seg(0, 0, 100, 0);
  label("vcc", 0, 0);
  label("supply", 100, 0);
  seg(0, 50, 100, 50);
  label("gnd", 0, 50);
  seg(0, 90, 100, 90);
  label("y", 0, 90);
  label("x", 100, 90);
  seg(100, 90, 100, 150);
  label("w", 100, 150);
  seg(0, 200, 100, 200);  // unnamed: a generated name
  build();
  ASSERT_EQ(sed_netpaircollect(), 0);
  EXPECT_EQ(pairs(), (std::vector<std::string>{"supply+vcc", "w+x", "w+y", "x+y"}));
  EXPECT_EQ(sed_netpairknown("vcc", "supply"), 1);
  sed_freenetpairs();
  sed_msgmask = SED_MSGMASK_NOJOINWARN;  // the join warning is off: nothing collected
  ASSERT_EQ(sed_netpaircollect(), 0);
  EXPECT_EQ(sed_netpaircount(), 0);
}

// Pin tests: a resistor with pins at -10 and +10 connection units, contact areas of 2 units.
class PinTestAt : public PairTest {
 protected:
  void SetUp() override {
    PairTest::SetUp();
    res_ = macro(SED_CLASS_SYMBOL, "res");
    chain(res_, {named("1", pin_, -10 * U, 0), named("2", pin_, 10 * U, 0)});
    sed_obj(res_)->refcount++;
  }
  int res_ = -1;
};

TEST_F(PinTestAt, PointsThatConnect) {
  node(named("R1", res_, 500 * U, 0));
  seg(0, 100, 200, 100);  // a single segment
  seg(0, 300, 100, 300);  // a corner
  seg(100, 300, 100, 400);
  build();
  struct Case {
    const char *what;
    double x, y;
    int want;
  };
  const Case cases[] = {
      {"free end of a single segment", 0, 100, 0}, {"other free end", 200, 100, 0},
      {"middle of a segment", 77, 100, 1},         {"corner where two segments meet", 100, 300, 1},
      {"in a pin's contact area", 491, 1, 1},      {"on the contact area's edge", 492, 2, 1},
      {"beside the contact area", 487, 0, 0},      {"nothing there", 300, 300, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(sed_pointconnects(c.x * U, c.y * U), c.want) << c.what;
  // Without the rule "auto_bus_con" no contact area takes a bus.
  EXPECT_EQ(sed_pointonbus(490 * U, 0), 0);
  ASSERT_EQ(sed_setruleint(SED_ROBJ_MACRO, pin_, nullptr, "auto_bus_con", 1, 0), 0);
  EXPECT_EQ(sed_pointonbus(490 * U, 0), 1);
  EXPECT_EQ(sed_pointonbus(510 * U, 1 * U), 1);
  EXPECT_EQ(sed_pointonbus(500 * U, 0), 0);
}

}  // namespace
