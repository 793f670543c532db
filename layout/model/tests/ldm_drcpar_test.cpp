// The design rule parameter table and its element (class 160).
#include "ldm_drcpar.h"

#include "ldm_testutil.h"

namespace {

using ldmfix::DrcParam;

// The tests put values into the design rule parameter table by defaults, binding, slots or an
// element read, and check them through bound variables, table lookups and the raw tokens of a
// saved element. Both helpers work on one database file per test, so a save and a later load meet
// in it. They carry the error code across the close, because the assertions look at it only after
// the helper has returned.
class DrcParTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    file = path("d.ddb");
  }
  // Reads element (160, name) of file into the table. 0 or -1.
  int load(const char *name) {
    DdbHandle h = ddb_open(file.c_str(), 0);
    if (h < 0) return -1;
    int rc = ldm_loaddrcparams(h, name);
    int code = ddb_error.code;
    ddb_close(h);
    ddb_error.code = code;
    return rc;
  }
  int save(const char *name) {
    DdbHandle h = ddb_open(file.c_str(), 1);
    if (h < 0) return -1;
    int rc = ldm_savedrcparams(h, name);
    int code = ddb_error.code;
    ddb_close(h);
    ddb_error.code = code;
    return rc;
  }
  std::string file;
};

TEST_F(DrcParTest, RoundTripKeepsKeyOrderAndWritesBoundVariables) {
  ASSERT_EQ(ldm_drcparinit(), 0);
  ldm_drcdefaults();
  double *dist[4];
  for (int i = 0; i < 4; i++) dist[i] = ldm_drcdistance(i);
  EXPECT_EQ(dist[0], &ldm_elem.drcdefaults[0]);  // the distances of the rule defaults record
  EXPECT_DOUBLE_EQ(*dist[0], LDM_DRCDEFDIST);
  EXPECT_DOUBLE_EQ(*dist[3], 0);
  int bound = 17;
  ASSERT_EQ(ldm_drcparbind(-3, 5, 100, -1, LDM_DRCPAR_INT, &bound), 0);
  // Unlike the bound key above, this slot has no variable behind it: type and value are set in the
  // record itself.
  LdmDrcPar *r = ldm_drcparslot(6, 1, -1, -5);
  ASSERT_NE(r, nullptr);
  r->type = LDM_DRCPAR_DOUBLE, r->dval = 2.5;
  *dist[1] = 20;
  ASSERT_EQ(save("board"), 0);
  // Only the default needs the cast; 20 and 2.5 are exact as floats.
  const double def = static_cast<float>(LDM_DRCDEFDIST);  // as the float token holds it
  // Rows ascend by key, not by creation: -3 comes first although it was bound after the standard
  // parameters, and -5 precedes 0 in the fourth key part.
  ldmfix::Toks want = ldmfix::drcparams(1, {{{-3, 5, 100, -1}, 1, 17},
                                            {{0, 1, -1, 0}, 2, def},
                                            {{1, 1, -1, 0}, 2, 20},
                                            {{2, 1, -1, 0}, 2, def},
                                            {{6, 1, -1, -5}, 2, 2.5},
                                            {{6, 1, -1, 0}, 2, 0}});
  EXPECT_EQ(ldmfix::dump(ldmfix::readtokens(file, 160, "board")), ldmfix::dump(want));
  // Read back into bound variables (records in any order, a repeated key keeps the last value).
  ASSERT_EQ(ldmfix::write(file, 160, "other",
                          ldmfix::drcparams(3, {{{1, 1, -1, 0}, 2, 30},
                                                {{-3, 5, 100, -1}, 1, 4},
                                                {{9, 9, 9, 9}, 1, 8},
                                                {{1, 1, -1, 0}, 2, 31}})),
            0);
  ASSERT_EQ(load("other"), 0);
  EXPECT_DOUBLE_EQ(*dist[1], 31);
  EXPECT_EQ(bound, 4);
  EXPECT_EQ(ldm_drcparheader(), 3);
  int i = ldm_drcparfind(9, 9, 9, 9);
  ASSERT_GE(i, 0);
  EXPECT_EQ(ldm_drcparat(i)->ival, 8);
  // The load adds to the table: the six records saved above stay, and 9,9,9,9 is the seventh.
  EXPECT_EQ(ldm_drcparcount(), 7);
  // The + 1 makes this "not descending", since both records with keys 6, 1 give 6001.
  for (int k = 1; k < ldm_drcparcount(); k++)
    EXPECT_LT(ldm_drcparat(k - 1)->k1 * 1000 + ldm_drcparat(k - 1)->k2,
              ldm_drcparat(k)->k1 * 1000 + ldm_drcparat(k)->k2 + 1);
  ldm_drcdefaults();
  EXPECT_DOUBLE_EQ(*dist[1], LDM_DRCDEFDIST);
  ldm_drcparclear();
  EXPECT_EQ(ldm_drcparcount(), 0);
  EXPECT_EQ(ldm_drcparheader(), 1);
}

TEST_F(DrcParTest, DamagedElementsAreRefused) {
  struct Case {
    const char *name;
    // In the record rows a 1 is followed by four key parts, the type, the value and a closing 0.
    ldmfix::Toks toks;
    int code;
  } cases[] = {
      {"type3", ldmfix::Toks().i(1).i(0).i(0).i(0).i(0).i(3).i(5).i(0), DDB_ERR_FORMAT},
      {"kind7", ldmfix::Toks().i(2).i(1).i(7).i(0), DDB_ERR_DAMAGED},
      {"key128", ldmfix::Toks().i(1).i(128).i(0).i(0).i(0).i(1).i(5).i(0), DDB_ERR_FORMAT},
      {"keyminus129", ldmfix::Toks().i(1).i(0).i(-129).i(0).i(0).i(1).i(5).i(0), DDB_ERR_FORMAT},
      {"typechange", ldmfix::Toks().i(1).i(0).i(1).i(-1).i(0).i(1).i(5).i(0), DDB_ERR_FORMAT},
      {"floatforint", ldmfix::Toks().i(1).i(4).i(0).i(0).i(0).i(1).f(5).i(0), DDB_ERR_FORMAT},
  };
  for (const Case &c : cases) {
    // Starting afresh gives "typechange" the standard double at 0, 1, -1, 0 to collide with, and
    // drops whatever the previous case left.
    ldm_drcparclear();
    ASSERT_EQ(ldm_drcparinit(), 0);
    ASSERT_EQ(ldmfix::write(file, 160, c.name, c.toks), 0);
    EXPECT_EQ(load(c.name), -1) << c.name;
    EXPECT_EQ(ddb_error.code, c.code) << c.name;
  }
  EXPECT_EQ(load("missing"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  // Keys outside the byte range and records without a type are refused.
  EXPECT_EQ(ldm_drcparslot(128, 0, 0, 0), nullptr);
  EXPECT_EQ(ldm_drcparbind(0, -129, 0, 0, 1, nullptr), -1);
  // Both ends of the range, -128 and 127, are accepted. The slot is left without a type, which
  // makes the save below fail.
  ASSERT_NE(ldm_drcparslot(-128, 127, 0, 0), nullptr);
  EXPECT_EQ(save("board"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
  EXPECT_TRUE(ldmfix::readtokens(file, 160, "board").v.empty());
}

}  // namespace
