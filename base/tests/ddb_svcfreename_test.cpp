// Free element name search: counting searches with and without the continuation memory, the
// directory search of "?" runs, both classes, and the refused patterns.
#include "ddb_freename.h"
#include "ddb_svc_fixture.h"

namespace ddbsvc {
namespace {

enum { kA = 850, kB = 800, kC = 801 };

class FreeNameTest : public DdbSvcTest {
 protected:
  void SetUp() override {
    DdbSvcTest::SetUp();
    ddb_freenamereset();
    h_ = ddb_open(path("names.ddb").c_str(), 2);
    ASSERT_GE(h_, 0);
  }
  void add(int cls, const char *name) { put(h_, cls, name, {}, "x"); }
  // The free name, or "<error code>".
  std::string free(const char *pattern, int start, int a = kA, int b = kB) {
    char out[DDB_NAMELEN + 1];
    if (ddb_freename(h_, a, b, pattern, out, start) != 0)
      return "<" + std::to_string(ddb_error.code) + ">";
    return out;
  }
  DdbHandle h_ = -1;
};

TEST_F(FreeNameTest, SingleDigitRunCountsOnWithMemory) {
  for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(free("R?", 0), std::string("R") + d);
  EXPECT_EQ(free("R?", 0), "<128>");
  EXPECT_STREQ(ddb_error.elemname, "R9");
  EXPECT_EQ(std::string(ddb_error.filename), path("names.ddb"));
}

TEST_F(FreeNameTest, WithoutMemoryTheSearchStartsAgain) {
  add(kA, "R0");
  EXPECT_EQ(free("R?", 0), "R1");
  ddb_freenamereset();
  EXPECT_EQ(free("R?", 0), "R1");
  EXPECT_EQ(free("R?", 0), "R2");
  EXPECT_EQ(free("R?", 5), "R5");  // another start: no continuation
  EXPECT_EQ(free("R?", 0), "R1");
}

TEST_F(FreeNameTest, StarCountsFromOneUntilAFileIsOpened) {
  EXPECT_EQ(free("X*", -1), "X1");
  EXPECT_EQ(free("X*", -1), "X2");
  DdbHandle other = ddb_open(path("other.ddb").c_str(), 2);
  ASSERT_GE(other, 0);
  EXPECT_EQ(free("X*", -1), "X1");
  add(kA, "X1");
  add(kB, "X2");  // present only in the second class
  add(kB, "Y1_a");
  ddb_freenamereset();
  EXPECT_EQ(free("X*", 1), "X3");
  EXPECT_EQ(free("Y*_a", 1), "Y2_a");
}

TEST_F(FreeNameTest, ContinuationRespectsTheClasses) {
  add(kA, "P1");
  EXPECT_EQ(free("P*", -1, kA, kB), "P2");
  EXPECT_EQ(free("P*", -1, kC, kB), "P1");  // free in the other classes
  EXPECT_EQ(free("P*", -1, kC, kB), "P2");
  EXPECT_EQ(free("P*", -1, kA, kB), "P2");
}

TEST_F(FreeNameTest, QuestionRunAfterTheHighestUsedNumber) {
  EXPECT_EQ(free("N???", -1), "N100");
  add(kA, "N100");
  add(kB, "N250");
  add(kA, "N7A1");
  add(kA, "N99");
  add(kA, "N2500");
  add(kA, "M999");
  EXPECT_EQ(free("N???", -1), "N251");
  EXPECT_EQ(free("N???", -1), "N251");  // no memory in this form
  add(kA, "N999");
  EXPECT_EQ(free("N???", -1), "<128>");
  EXPECT_EQ(free("N???", -1, kC, kB), "N251");
  EXPECT_EQ(free("T??x", -1), "T10x");
}

TEST_F(FreeNameTest, RefusedPatternsAndStates) {
  struct Case {
    const char *pattern;
    int start;
  } cases[] = {
      {"NOPLACE", 0},
      {"A**", -1},
      {"A*?", 5},
      {"A?B?", -1},
      {"A??????????", 0},                                // ten digits counted
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE?", 0},           // prefix of 31 bytes
      {"A*BCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", 0},      // format beyond 31 bytes
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN*", 0},  // 41 bytes
  };
  for (const Case &c : cases) EXPECT_EQ(free(c.pattern, c.start), "<7>") << c.pattern;
  add(kA, "E");
  ASSERT_EQ(ddb_elemopen(h_, kA, "E"), 0);
  EXPECT_EQ(free("E*", 1), "<7>");
  ddb_elemclose(h_);
}

TEST_F(FreeNameTest, SuccessKeepsTheEarlierErrorCode) {
  ddb_error.code = DDB_ERR_EOD;
  EXPECT_EQ(free("A%s*", 0), "A%s0");  // a per cent sign is an ordinary character
  EXPECT_EQ(ddb_error.code, DDB_ERR_EOD);
}

}  // namespace
}  // namespace ddbsvc
