// Splitting at pins: a symbol placed on a connection line cuts out the piece between pairs of
// its pins ("conmode" 0 and 1, a fixed line refused), and a connection drawn across symbols
// leaves out their insides by split mode, an odd count of pins only breaking the line.
#include <string>
#include <utility>
#include <vector>

#include "schv_fx.h"
#include "sed_lists.h"
#include "sed_net.h"
#include "sed_split.h"

using namespace schvtest;

namespace {

constexpr double U = SED_CONUNIT;
using Spans = std::vector<std::pair<int, int>>;

class Split : public SchvTest {
 protected:
  void SetUp() override {
    SchvTest::SetUp();
    sed_elem.cls = SED_CLASS_PLAN;
    pin_ = pinmacro();
    res_ = sch::macro(SED_CLASS_SYMBOL, "res");  // pins at -10 and +10
    sch::chain(res_, {sch::named("1", pin_, -10 * U, 0), sch::named("2", pin_, 10 * U, 0)});
    tri_ = sch::macro(SED_CLASS_SYMBOL, "tri");  // pins at -10, 0 and +10
    sch::chain(tri_, {sch::named("1", pin_, -10 * U, 0), sch::named("2", pin_, 0, 0),
                      sch::named("3", pin_, 10 * U, 0)});
    for (int m : {res_, tri_}) sed_obj(m)->refcount++;
  }
  void TearDown() override {
    sed_netclear();
    SchvTest::TearDown();
  }
  static SedNode *place(int mac, int x, int y) {
    SedNode *n = sch::node(sch::named(mac == 0 ? "X" : "U1", mac, x * U, y * U));
    boxes();
    return n;
  }
  static void boxes() {
    sed_elem.netrebuild = 1;
    ASSERT_GE(sed_netbuild(nullptr), 0);
  }
  static void seg(int x1, int x2, int flags = 0) {
    SedNode *out = nullptr;
    ASSERT_EQ(sed_addconseg(x1, 0, x2, 0, -1, 0, &out, nullptr), 0);
    if (flags) {
      auto *l = static_cast<SedConLine *>(sed_obj(out->object)->data);
      for (int i = 0; i < l->count; i++) l->segs[i].flags |= static_cast<unsigned char>(flags);
    }
    boxes();
  }
  // The spans of the horizontal line y = 0.
  static Spans spans() {
    Spans out;
    SedNode *n = sed_conlinefind(0, 0);
    auto *l = n ? static_cast<SedConLine *>(sed_obj(n->object)->data) : nullptr;
    for (int i = 0; l && i < l->count; i++) out.emplace_back(l->segs[i].start, l->segs[i].end);
    return out;
  }
  int pin_ = -1, res_ = -1, tri_ = -1;
};

TEST_F(Split, SymbolPlacedOnALine) {
  struct Case {
    const char *what;
    bool three;
    int conmode, from, to;
    Spans want;
  };
  const Case cases[] = {
      {"resistor: the piece between its pins goes", false, 0, 0, 200, {{0, 90}, {110, 200}}},
      {"three pins on the line: unchanged", true, 0, 0, 200, {{0, 200}}},
      {"conmode 0: pins at the ends do not count", false, 0, 90, 110, {{90, 110}}},
      {"conmode 1: pins at the ends count", false, 1, 90, 110, {}},
      {"another conmode: no pins", false, 5, 0, 200, {{0, 200}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(sed_undoinit(), 0);
    sed_netclear();
    sed_elem.conmode = c.conmode;
    seg(c.from, c.to);
    SedNode *n = place(c.three ? tri_ : res_, 100, 0);
    EXPECT_EQ(sed_splitunderplace(n), 0);
    EXPECT_EQ(spans(), c.want);
  }
}

TEST_F(Split, FixedLineIsRefusedUnchanged) {
  seg(0, 200, SED_SEG_GLUED);
  SedNode *n = place(res_, 100, 0);
  EXPECT_EQ(sed_splitunderplace(n), 0);
  EXPECT_EQ(msgline(), "Element ist verankert!");
  EXPECT_EQ(spans(), (Spans{{0, 200}}));
}

TEST_F(Split, ConnectionAddedAcrossSymbols) {
  struct Case {
    const char *what;
    bool three;
    int mode;
    Spans want;
  };
  const Case cases[] = {
      {"split mode 1 across a resistor", false, 1, {{0, 90}, {110, 200}}},
      {"split mode 0: one piece", false, 0, {{0, 200}}},
      {"split mode 1 across three pins: one piece", true, 1, {{0, 200}}},
      {"split mode 2 across a resistor", false, 2, {{0, 90}, {110, 200}}},
      // Three pins: the pieces (lower, p1), (p2, p3), (p3, upper); the last pin only breaks the
      // line, and the store joins the two pieces meeting there, as nothing else meets them.
      {"split mode 2, odd count", true, 2, {{0, 90}, {100, 200}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(sed_undoinit(), 0);
    sed_netclear();
    place(c.three ? tri_ : res_, 100, 0);
    sed_editopts().consplit = c.mode;
    EXPECT_EQ(sed_conaddsplit(200, 0, 0, 0, 0), 0);
    EXPECT_EQ(spans(), c.want);
    EXPECT_EQ(sed_intlistcount(), 0);
  }
}

}  // namespace
