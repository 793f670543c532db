// The index hooks called directly on the fixture layout: the cases a compiled program
// cannot reach (types outside the table or not served, members outside a type), the presets of
// bad indexes, conversions of child indexes, and the figure node lookup of deleted items.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "rul_rules.h"
#include "tst_files.h"
#include "ul_tables.h"
#include "uli_host.h"
#include "ull.h"
#include "ullay_fixture.h"

namespace {

class UllayHooks : public ::testing::Test {
 protected:
  TstDir dir{"ullayhooks"};
  UliCell cell;

  void SetUp() override {
    setenv("VUXTMP", dir.path().c_str(), 1);
    ASSERT_EQ(ullfix::writeboard(dir.file("fixture.ddb")), 0);
    ldm_resetsetup();
    ldm_ruleinit();
    ASSERT_GE(ldm_loadelem(dir.file("fixture.ddb").c_str(), 100, "board", nullptr, 0, 0, 0), 0);
    ASSERT_EQ(ullfix::prepare(), 0);
    uli_init(0x40, nullptr);
    ull_reset();
    ull_install();
    uli_celltemplate(&cell);
    cell.ptr = nullptr;
    cell.slab = -1;
    cell.type = ULI_VOID;
  }
  void TearDown() override {
    uli_setint(&cell, 0);
    uli_reset();
    ull_reset();
    ldm_unload();
    rul_term();
  }
  int next(int type, int idx) {
    int out = 7;
    EXPECT_EQ(uli_idxhooks.getidx(type, idx, &out), 0);
    return out;
  }
  int child(int ptype, int pidx, int type, int idx) {
    int out = 7;
    EXPECT_EQ(uli_idxhooks.getidxof(ptype, pidx, type, idx, &out), 0);
    return out;
  }
  int count(int type) {
    int n = 0;
    for (int i = next(type, -1); i >= 0 && n < 1000; i = next(type, i)) n++;
    return n;
  }
  // A member as text: "void" when the hook left the cell alone, else "i:", "d:", "s:", "x:".
  std::string member(int type, int idx, int m) {
    uli_setint(&cell, 0);
    cell.type = ULI_VOID;
    EXPECT_EQ(uli_idxhooks.loadiv(type, idx, m, &cell), 0);
    return text();
  }
  // The same member as the plain value of loadivval ("cell" when it answers that it reads
  // the member only into a cell).
  std::string memberval(int type, int idx, int m) {
    UliIdxVal v;
    v.type = ULI_VOID;
    const int rc = uli_idxhooks.loadivval(type, idx, m, &v);
    EXPECT_GE(rc, 0);
    if (rc == 1) return "cell";
    char buf[300];
    switch (v.type) {
      case ULI_VOID: return "void";
      case ULI_INT: return "i:" + std::to_string(v.i);
      case ULI_DBL: snprintf(buf, sizeof buf, "d:%.6f", v.d); return buf;
      case ULI_STR: return std::string("s:") + (v.s ? v.s : "");
      case ULI_IDX: return "x:" + std::to_string(v.i);
      default: return "?";
    }
  }
  std::string text() {
    char buf[300];
    switch (cell.type) {
      case ULI_VOID: return "void";
      case ULI_INT: return "i:" + std::to_string(cell.ival);
      case ULI_DBL: snprintf(buf, sizeof buf, "d:%.6f", cell.real); return buf;
      case ULI_STR: return std::string("s:") + uli_cellstr(&cell);
      case ULI_IDX: return "x:" + std::to_string(cell.ival);
      default: return "?";
    }
  }
};

TEST_F(UllayHooks, TypesOutsideTheTableOrNotServedHaveNoIndexes) {
  const struct {
    int type, expected;
  } cases[] = {
      {-1, 0},  {78, 0}, {1000, 0},  // outside the table
      {3, 0},   {19, 0}, {45, 0},    // index types of other programs
      {63, 0},                       // L_POINT without a parent
      {66, 12},                      // L_POWLAYER: always 12
      {57, 14},                      // L_FIGURE: the placed items
  };
  for (const auto &c : cases) EXPECT_EQ(count(c.type), c.expected) << c.type;
  EXPECT_EQ(next(78, 5), -1);
  EXPECT_EQ(child(78, 0, 54, -1), -1);
  EXPECT_EQ(child(51, 0, 78, -1), -1);
}

TEST_F(UllayHooks, MembersOutsideATypeLeaveTheCellAndBadIndexesReadThePreset) {
  const struct {
    int type, idx, member;
    const char *expected;
  } cases[] = {
      {57, 11, -1, "void"},                           // member outside the type
      {57, 11, 26, "void"},       {3, 0, 0, "void"},  // type not served
      {78, 0, 0, "void"},                             // type outside the table
      {57, 11, 10, "s:ic1"},                          // NAME of a part
      {57, 11, 6, "i:-16384"},                        // LAYER of a part
      {57, 11, 19, "d:0.000000"},                     // SIZE of a part
      {57, 19, 11, "x:-1"},                           // NREF of a path
      {57, 5000, 10, "s:"},                           // string member of an index outside the table
      {57, -3, 13, "x:-1"},                           // POOL of a negative index
      {54, -1, 10, "s:"},                             // L_CPIN below the pins
      {54, 6, 10, "s:"},                              // at the total pin count
      {54, 5, 10, "s:3"},                             // the last pin
      {54, 5, 1, "x:-1"},                             // CNET of an unconnected pin
      {54, 5, 13, "i:-1"},                            // TREE of an unconnected pin
      {62, 19, 5, "s:"},                              // L_NREF of a path entry
      {65, 9999, 14, "i:0"},                          // L_POOL outside the table
      {66, 12, 1, "i:0"},                             // L_POWLAYER 12
      {66, 11, 1, "i:779"},       {63, 0, 1, "d:0.000000"},  // L_POINT read without a parent
      {0, 0, 0, "i:0"},                                      // VUXPARAM without a parameter table
  };
  for (const auto &c : cases)
    EXPECT_EQ(member(c.type, c.idx, c.member), c.expected)
        << c.type << " " << c.idx << " " << c.member;
}

// The plain value of every member of every type, at valid indexes, indexes outside the tables
// and entries of other item types, is the cell's value; only the runtime's own variables
// (L_GLOBALVAR) and a text made up for the read (L_DRCERROR's identifier) go through the cell.
// Doubles compare bit for bit.
TEST_F(UllayHooks, PlainMemberValuesAreTheCellValues) {
  ASSERT_NE(uli_idxhooks.loadivval, nullptr);
  int compared = 0, bycell = 0;
  for (int type = -1; type <= OPK_NIDXTYPE; type++) {
    const int nm = type >= 0 && type < OPK_NIDXTYPE ? opk_idxtypes[type].nmembers : 2;
    for (int idx = -2; idx < 40; idx++)
      for (int m = -1; m <= nm; m++) {
        const std::string want = member(type, idx, m);
        const double real = cell.real;
        const std::string got = memberval(type, idx, m);
        if (got == "cell") {  // the runtime's variables, design rule error identifiers
          EXPECT_TRUE(type == ULL_GLOBALVAR || type == ULL_DRCERROR)
              << type << " " << idx << " " << m;
          bycell++;
          continue;
        }
        EXPECT_EQ(got, want) << type << " " << idx << " " << m;
        if (cell.type == ULI_DBL) {
          UliIdxVal v;
          uli_idxhooks.loadivval(type, idx, m, &v);
          EXPECT_EQ(std::memcmp(&v.d, &real, sizeof real), 0) << type << " " << idx << " " << m;
        }
        compared += want != "void";
      }
  }
  EXPECT_GT(compared, 1000);
  EXPECT_GT(bycell, 0);                       // L_GLOBALVAR's members
  EXPECT_EQ(memberval(57, 11, 10), "s:ic1");  // NAME of a part: the layout's own text
}

TEST_F(UllayHooks, ChildIndexesConvertToGlobalPinNumbers) {
  const struct {
    int ptype, pidx, idx, expected;
  } cases[] = {
      {51, 1, 0, 2},   // net sig, ordinal 0: ic1 pin 3
      {51, 1, 1, 3},   // ordinal 1: ic2 pin 1
      {51, 1, 2, 2},   // no such ordinal: unchanged
      {53, 1, 2, 5},   // part ic2, position 2
      {53, 2, 0, 0},   // part outside the table: unchanged
      {51, -1, 1, 1},  // net outside the table: unchanged
      {50, 0, 4, 4},   // another parent: unchanged
  };
  for (const auto &c : cases) {
    int out = -7;
    EXPECT_EQ(uli_idxhooks.castoiv(c.ptype, c.pidx, 54, c.idx, &out), 0);
    EXPECT_EQ(out, c.expected) << c.ptype << " " << c.pidx << " " << c.idx;
  }
  int out = -7;
  uli_idxhooks.castoiv(51, 1, 50, 9, &out);
  EXPECT_EQ(out, 9);  // other child types stay as they are
}

TEST_F(UllayHooks, RepeatedPlanNamesAreVisitedOncePerOccurrence) {
  // ic1 names alt1, alt2, alt1: three children, then the end, also when another part's loop
  // runs in between.
  int a = child(53, 0, 49, -1);
  int b = child(53, 0, 49, a);
  EXPECT_EQ(child(53, 1, 49, -1), -1);  // ic2 has no plans
  int c = child(53, 0, 49, b);
  EXPECT_EQ(a, c);
  EXPECT_NE(a, b);
  EXPECT_EQ(child(53, 0, 49, c), -1);
  // A value that the list does not name ends the loop; a restart begins at the first.
  EXPECT_EQ(child(53, 0, 49, 99), -1);
  EXPECT_EQ(child(53, 0, 49, -1), a);
}

TEST_F(UllayHooks, FigureNodesOfDeletedItemsAreNone) {
  LdmNode *n = nullptr;
  ASSERT_TRUE(ldm_findnamedref("ic2", &n));
  int idx = n->POOL;
  EXPECT_EQ(uli_figurenode(idx), n);
  ASSERT_EQ(ldm_buildfigcache(), 0);
  ldm_undotrim();
  ldm_delnode(n);
  EXPECT_EQ(uli_figurenode(idx), nullptr);  // the figure cache still names it
  EXPECT_EQ(member(57, idx, 5), "i:0");     // INSAGE: node member, preset
  EXPECT_EQ(member(57, idx, 10), "s:ic2");  // NAME: entry member
  EXPECT_EQ(uli_figurenode(-1), nullptr);
  EXPECT_EQ(uli_figurenode(ldm_entrycount()), nullptr);
}

TEST_F(UllayHooks, TheIterationCursorSurvivesAReloadOfTheElement) {
  int first = next(57, -1);
  ASSERT_GE(first, 0);
  ldm_unload();
  ASSERT_GE(ldm_loadelem(dir.file("fixture.ddb").c_str(), 100, "board", nullptr, 0, 0, 0), 0);
  // The cursor of the first element is not used: the step walks the new list.
  EXPECT_EQ(member(57, first, 13), "x:" + std::to_string(first));
  EXPECT_GE(next(57, first), 0);
}

}  // namespace
