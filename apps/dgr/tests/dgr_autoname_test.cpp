// Automatic names of the placement commands: successors of names, free part names, part list
// entries, the sorted name list and the attribute name test.
#include <climits>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ddb_freename.h"
#include "dgr_basefx.h"
#include "dgr_placefx.h"
#include "sed_autoname.h"
#include "sed_load.h"
#include "sed_partlist.h"
#include "vis_msgline.h"

using namespace dgrbase;
using dgrtest::writepartnames;

namespace {

// A plan with the symbols a1 and a2 placed; part list entries n0001, n0002 (another plan) and a
// part name marker n0003.
constexpr const char *kPlan =
    "plan p1\n  header 0 0 500 500\n"
    "  part a1 res 100 100\n  part a2 res 200 100\nend\n";

class Names : public BaseTest {
 protected:
  std::string file;
  void load() {
    file = design(kPlan);
    writepartnames(file, "p9");
    ASSERT_EQ(sed_loadelem(file.c_str(), 800, "p1"), 0);
  }
  void TearDown() override {
    sed_namelistclear();
    BaseTest::TearDown();
  }
};

std::string next(const char *last, int symbolmode) {
  char out[SED_TEXTLEN + 1] = "unchanged";
  vis_msgline.text[0] = 0;
  if (sed_nextname(out, last, symbolmode) != 0) {
    EXPECT_STREQ(out, "unchanged");
    // The message line holds its first bytes of a long name.
    const std::string want = std::string("Es ist kein weiterer Name mehr frei ('") + last + "')!";
    EXPECT_EQ(want.rfind(vis_msgline.text, 0), 0u) << vis_msgline.text;
    EXPECT_GT(std::strlen(vis_msgline.text), 40u);
    return "-";
  }
  EXPECT_LE(std::strlen(out), size_t(symbolmode ? SED_NAMELEN : SED_TEXTLEN));
  return out;
}

TEST_F(Names, Successors) {
  load();
  const std::string b29(29, 'b'), b30(30, 'b'), b189(189, 'b'), b190(190, 'b');
  const std::string pad39 = std::string(37, 'x') + "09", pad40 = std::string(38, 'x') + "99";
  struct Case {
    std::string last;
    int symbolmode;
    std::string want;
  } cases[] = {
      {"r9", 0, "r10"},
      {"r09", 0, "r10"},
      {"r099", 0, "r100"},
      {"c3a", 0, "c4a"},
      {"pina", 0, "pinb"},
      {"z", 0, "-"},
      {"Z", 0, "-"},
      {"a-", 0, "-"},
      {"", 0, "-"},
      {"a1", 1, "a3"},  // a2 is placed
      {"a1", 0, "a2"},  // only symbol mode looks at the plan
      {"a0", 1, "a3"},  // a1 and a2 placed
      {b29.substr(0, 28) + "1", 1, b29.substr(0, 28) + "2"},
      {b30.substr(0, 29) + "1", 1, "-"},  // 30 bytes without a leading zero
      {b30.substr(0, 29) + "1", 0, b30.substr(0, 29) + "2"},
      {b189 + "1", 0, "-"},
      {b189.substr(0, 188) + "1", 0, b189.substr(0, 188) + "2"},
      {b190.substr(0, 187) + "001", 0, b190.substr(0, 187) + "002"},  // padded, 190 bytes
      {"x2147483646", 1, "x2147483647"},
      {"x2147483647", 1, "-"},            // the largest int
      {"x99999999999999999999", 0, "-"},  // a longer run counts as the largest int
      {pad39, 1, std::string(37, 'x') + "10"},
      {pad40, 1, "-"},  // the successor would hold 41 bytes
      {std::string(41, 'b'), 1, "-"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(next(c.last.c_str(), c.symbolmode), c.want) << c.last << " " << c.symbolmode;
}

TEST_F(Names, FreeSymbolNameSkipsPartListAndMarkers) {
  load();
  sed_elem.symstart = 1;  // the start number of automatic naming (rule "sym_start")
  char out[SED_NAMELEN + 1] = "";
  ASSERT_EQ(sed_freesymname(out, "n????"), 0);
  EXPECT_STREQ(out, "n0004");
  // Registering a name writes its entry once; the next free name passes it.
  ASSERT_EQ(sed_regsymname("n0004"), 0);
  ASSERT_EQ(sed_regsymname("n0004"), 0);
  char plan[SED_NAMELEN + 1] = "";
  DdbHandle h = ddb_open(file.c_str(), 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(sed_readpartplan(h, "n0004", plan), 1);
  EXPECT_STREQ(plan, "p1");
  EXPECT_EQ(sed_readpartplan(h, "n0002", plan), 1);
  EXPECT_STREQ(plan, "p9");  // an existing entry is kept
  ddb_close(h);
  ddb_freenamereset();
  ASSERT_EQ(sed_freesymname(out, "n????"), 0);
  EXPECT_STREQ(out, "n0005");
  // A one-digit pattern whose names are all taken.
  h = ddb_open(file.c_str(), 1);
  for (int i = 0; i <= 9; ++i)
    ASSERT_EQ(sed_newpartinfo(h, ("q" + std::to_string(i)).c_str(), "p1"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  ddb_freenamereset();
  vis_msgline.text[0] = 0;
  std::strcpy(out, "kept");
  EXPECT_EQ(sed_freesymname(out, "q?"), -1);
  EXPECT_STREQ(out, "kept");
  EXPECT_EQ(std::string(vis_msgline.text).rfind("Es ist kein weiterer Name mehr frei ('", 0), 0u)
      << vis_msgline.text;
}

// a1 and a2 are placed on the plan without part list entries (a file written without them): a
// new name passes them, counted from a start number or after the highest entry.
TEST_F(Names, FreeSymbolNameSkipsPlacedSymbols) {
  load();
  for (int start : {1, -1}) {
    SCOPED_TRACE(start);
    sed_elem.symstart = start;
    ddb_freenamereset();
    char out[SED_NAMELEN + 1] = "";
    ASSERT_EQ(sed_freesymname(out, "a?"), 0) << vis_msgline.text;
    EXPECT_STREQ(out, "a3");
  }
}

TEST_F(Names, SortedListInNaturalOrderWithoutDuplicates) {
  // 120 names inserted out of order, each twice: past the growth step of 50.
  for (int round = 0; round < 2; ++round)
    for (int i = 119; i >= 0; i -= 2) {
      ASSERT_EQ(sed_namelistadd(("D" + std::to_string(i)).c_str()), 0);
      ASSERT_EQ(sed_namelistadd(("D" + std::to_string(i - 1)).c_str()), 0);
    }
  ASSERT_EQ(sed_namelistadd("D01"), 0);
  ASSERT_EQ(sed_namelistcount(), 121);
  EXPECT_STREQ(sed_namelistat(0), "D0");
  EXPECT_STREQ(sed_namelistat(1), "D1");
  EXPECT_STREQ(sed_namelistat(2), "D2");
  EXPECT_STREQ(sed_namelistat(9), "D9");
  EXPECT_STREQ(sed_namelistat(10), "D01");  // a longer run is larger: 9 < 01 < 10
  EXPECT_STREQ(sed_namelistat(11), "D10");
  EXPECT_STREQ(sed_namelistat(120), "D119");
  EXPECT_EQ(sed_namelistat(121), nullptr);
  sed_namelistclear();
  EXPECT_EQ(sed_namelistcount(), 0);
}

TEST_F(Names, ElementNameList) {
  load();
  ASSERT_EQ(sed_elemnamelist(850, file.c_str()), 0);
  ASSERT_EQ(sed_namelistcount(), 2);
  EXPECT_STREQ(sed_namelistat(0), "n0001");
  EXPECT_STREQ(sed_namelistat(1), "n0002");
  // A missing file leaves the list empty without a message.
  vis_msgline.text[0] = 0;
  EXPECT_EQ(sed_elemnamelist(850, path("none.ddb").c_str()), 0);
  EXPECT_EQ(sed_namelistcount(), 0);
  EXPECT_STREQ(vis_msgline.text, "");
}

TEST(AttrNames, Table) {
  struct Case {
    const char *text;
    int want;
  } cases[] = {
      {"$val", 1},        {"$?val", 0},    {"$", 0},         {"$$", 0},         {"$llname", 0},
      {"$ulname", 0},     {"$blkname", 0}, {"$blkrname", 0}, {"$pltdatede", 0}, {"$Pltdatede", 0},
      {"$PLTdatede", 1},  {"$pltfoo", 1},  {"$plttime1", 1}, {"$plttime", 0},   {"$pltvuxbuild", 0},
      {"$Pltfbsname", 0}, {"val", 0},      {"", 0},          {"$plt", 1},       {"$llname2", 1},
  };
  for (const Case &c : cases) EXPECT_EQ(sed_isattrname(c.text), c.want) << c.text;
  EXPECT_EQ(sed_isattrname(nullptr), 0);
}

}  // namespace
