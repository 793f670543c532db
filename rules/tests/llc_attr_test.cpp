// Part attribute access on the part list element (class 850): get, walk, set, remove, and the
// failures (missing file never created, missing element, unknown record kind, bad arguments).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "llc_testutil.h"

using namespace llctest;
using rultest::I;
using rultest::S;
using rultest::writeTokens;

namespace {

class LlcAttr : public ::testing::Test {
 protected:
  TempDir dir;
  std::string lib = dir.file("plan.ddb");
  void SetUp() override {
    ASSERT_TRUE(writeTokens(
        lib, 850, "pl1", {I(1),   S("Head"), I(2),    S("$plan"), S("pv"), I(3),   S("u1"), S("$a"),
                          S("1"), I(3),      S("u1"), S("$b"),    S("2"),  I(4),   I(7),    S("x"),
                          S("y"), S("z"),    I(3),    S("u2"),    S("$a"), S("3"), I(0)}));
  }
  // Result and value of a get; attr receives the name in the "!" modes.
  std::pair<int, std::string> get(const char *part, char *attr, const char *elem = "PL1 x") {
    char e[201], value[201];
    std::strcpy(e, elem);
    int rc = llc_getpattrib(lib.c_str(), e, part, attr, value);
    return {rc, value};
  }
  int set(const char *part, const char *attr, const char *value) {
    char e[201] = "pl1";
    return llc_setpattrib(lib.c_str(), e, part, attr, value);
  }
  std::string tokens() { return readTokens(lib, 850, "pl1"); }
};

TEST_F(LlcAttr, GetByNameHeaderAndPlan) {
  char a[41] = "$b";
  EXPECT_EQ(get("U1", a), std::make_pair(1, std::string("2")));
  char empty[41] = "";
  EXPECT_EQ(get("u1", empty), std::make_pair(1, std::string("Head")));
  EXPECT_EQ(get(nullptr, nullptr), std::make_pair(1, std::string("Head")));
  char plan[41] = "$plan";
  EXPECT_EQ(get("", plan), std::make_pair(1, std::string("pv")));
  EXPECT_EQ(get("u2", plan), std::make_pair(0, std::string("")));
  char b[41] = "$b";
  EXPECT_EQ(get("u2", b), std::make_pair(0, std::string("")));
}

TEST_F(LlcAttr, WalkVisitsEveryAttributeOfThePartOnce) {
  char a[41] = "!";
  EXPECT_EQ(get("u1", a), std::make_pair(1, std::string("1")));
  EXPECT_STREQ(a, "$a");
  std::string next = "!" + std::string(a);
  std::strcpy(a, next.c_str());
  EXPECT_EQ(get("u1", a), std::make_pair(1, std::string("2")));
  EXPECT_STREQ(a, "$b");
  std::strcpy(a, "!$b");
  EXPECT_EQ(get("u1", a).first, 0);
}

TEST_F(LlcAttr, SetReplacesRemovesAndAppends) {
  ASSERT_EQ(set("u1", "$a", "9"), 0);
  EXPECT_EQ(tokens(),
            "1 'Head' 2 '$plan' 'pv' 3 'u1' '$b' '2' 4 7 'x' 'y' 'z' 3 'u2' '$a' '3' "
            "3 'u1' '$a' '9' 0");
  // without a part: the attribute of every part goes, one plan attribute is added
  ASSERT_EQ(set(nullptr, "$a", "5"), 0);
  EXPECT_EQ(tokens(), "1 'Head' 2 '$plan' 'pv' 3 'u1' '$b' '2' 4 7 'x' 'y' 'z' 2 '$a' '5' 0");
  ASSERT_EQ(set("u1", "$b", "\001"), 0);
  EXPECT_EQ(tokens(), "1 'Head' 2 '$plan' 'pv' 4 7 'x' 'y' 'z' 2 '$a' '5' 0");
}

TEST_F(LlcAttr, Failures) {
  std::string before = readFile(lib);
  EXPECT_EQ(set("u1", "", "1"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(set("u1", "$a", std::string(201, 'v').c_str()), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_EQ(readFile(lib), before);
  char a[41] = "$a";
  EXPECT_EQ(get("u1", a, "other").first, -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  std::string missing = dir.file("none.ddb");
  char e[201] = "pl1", value[201];
  EXPECT_EQ(llc_getpattrib(missing.c_str(), e, "u1", a, value), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOFILE);
  EXPECT_EQ(llc_setpattrib(missing.c_str(), e, "u1", "$a", "1"), -1);
  EXPECT_FALSE(std::filesystem::exists(missing));
  ASSERT_TRUE(writeTokens(lib, 850, "pl1", {I(3), S("u1"), S("$a"), S("1"), I(9), I(0)}));
  EXPECT_EQ(get("u1", a).first, 1);  // found before the damage
  char b[41] = "$b";
  EXPECT_EQ(get("u1", b).first, -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
}

}  // namespace

// Entries named as drawn ("R1", pins "A"), as the schematic editor writes them, are read and
// set under that name when the file has no entry of the lower-case name; that one comes first.
TEST_F(LlcAttr, EntriesNamedAsDrawnAreFoundWhenNoLowerCaseOneExists) {
  ASSERT_TRUE(writeTokens(lib, 850, "R1",
                          {I(1), S("top"), I(2), S("$val"), S("10k"), I(3), S("A"), S("$pv"),
                           S("p"), I(2), S("$llname"), S("res"), I(0)}));
  char val[41] = "$val", pv[41] = "$pv", walk[41] = "!$val";
  EXPECT_EQ(get("", val, "R1"), std::make_pair(1, std::string("10k")));
  EXPECT_EQ(get("A", pv, "R1"), std::make_pair(1, std::string("p")));
  EXPECT_EQ(get("a", pv, "R1"), std::make_pair(0, std::string("")));  // the pin as drawn only
  EXPECT_EQ(get("", walk, "r1").first, -1);  // a lower-case name finds none
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_EQ(get("", walk, "R1"), std::make_pair(1, std::string("res")));
  EXPECT_STREQ(walk, "$llname");
  char e[201] = "R1";
  ASSERT_EQ(llc_setpattrib(lib.c_str(), e, "A", "$pv", "q"), 0);
  EXPECT_STREQ(e, "r1");
  EXPECT_EQ(readTokens(lib, 850, "R1"),
            "1 'top' 2 '$val' '10k' 2 '$llname' 'res' 3 'a' '$pv' 'q' 0");
  EXPECT_EQ(readTokens(lib, 850, "r1"), "missing");  // no second entry
  EXPECT_EQ(get("A", pv, "R1"), std::make_pair(1, std::string("q")));
  // an entry of the lower-case name is the one found
  ASSERT_TRUE(writeTokens(lib, 850, "r1", {I(1), S("low"), I(2), S("$val"), S("1"), I(0)}));
  EXPECT_EQ(get("", val, "R1"), std::make_pair(1, std::string("1")));
}
