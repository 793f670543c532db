// The design-wide name tables built from fixture design files: buses and their signals in
// natural order, what is left out, the ends of the scan, lists that overflow, sheet titles, the
// files closed on every path; and the seeds of the fuzz target.
#include <fstream>

#include "sch_fixture.h"
#include "sch_testutil.h"
#include "sed_names.h"

using namespace sch;
using schfix::Elem;

namespace {

// Each test writes a small design file at sed_elem.file, loads the name or sheet tables from it
// and compares them as text. The tables are global, so TearDown frees them before the base
// fixture's own teardown.
class NameTabTest : public SchTest {
 protected:
  void TearDown() override {
    sed_freenetrefs();
    sed_freesheets();
    SchTest::TearDown();
  }
  // The assertion ends only this helper: after a failed write the calling test runs on, and the
  // printed ddb_error.code tells the cause.
  void write(const std::vector<Elem> &elems) {
    ASSERT_EQ(schfix::write(sed_elem.file, elems), 0) << ddb_error.code;
  }
  static Elem plan(const std::string &name) {
    return {DDB_CLASS_DGRPLAN, name, ldmtok::Toks().i(0)};
  }
  // The comment carries its plan's name under the summed class, and that shared name ties a title
  // to its plan.
  static Elem comment(const std::string &plan, const std::string &text) {
    return {DDB_CLASS_DGRPLAN + DDB_CLASS_COMMENT, plan, schfix::comment(text)};
  }
  // Format 3 is the one the loader reads on through; a test passes another to stop the scan.
  static Elem netlist(const std::string &plan, const std::vector<schfix::Net> &nets, int format = 3,
                      int blockkind = 1) {
    return {DDB_CLASS_LOGNETLIST, plan, schfix::lognet(nets, {}, format, blockkind, "blk")};
  }
  // The table as "kind name plans / sheets" lines, in table order.
  static std::vector<std::string> table() {
    // A row such as "1 D p1,p3 / Power supply,p3" reads: kind 1 (a bus), the plans that use it,
    // then their sheet titles in the same order. Kind 0 is a plain signal, kind 2 a signal of a
    // bus.
    std::vector<std::string> out;
    for (int i = 0; i < sed_netrefcount(); i++) {
      const SedNetRef *r = sed_netref(i);
      out.push_back(std::to_string(r->kind) + " " + r->name + " " + r->plans + " / " + r->sheets);
    }
    return out;
  }
  static void closed() {
    for (int h = 0; h < DDB_MAXFILES; h++) EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_NOFILE) << h;
  }
};

TEST_F(NameTabTest, BusesAndSignalsInNaturalOrderFromTheOtherPlans) {
  // This makes "main" the plan being edited, so its signal OWN must stay out of the table. Its
  // netlist stands before p3's, which shows that skipping it doesn't end the scan.
  std::strcpy(sed_elem.name, "main");
  write({netlist("p1", {{"D", 1}, {"D.1", 2}, {"@10000", 3}, {"/glob", 4}}),
         netlist("p2", {{"D.10", 1}, {"D.2", 2}, {"?port", 3}, {"&loc", 4}, {"/&x", 5}}, 3, 0),
         netlist("main", {{"OWN", 1}}), netlist("p3", {{"D", 7}, {"DA", 1}, {"DA.x", 2}}),
         comment("p1", "Power supply"), plan("p1"), plan("p2"), plan("p3"), plan("main")});
  ASSERT_EQ(sed_loadnametables(), 0);
  EXPECT_EQ(table(),
            (std::vector<std::string>{"0 /glob p1 / Power supply", "1 D p1,p3 / Power supply,p3",
                                      "2 D.1 p1 / Power supply", "2 D.2 p2 / p2", "2 D.10 p2 / p2",
                                      "1 DA p3 / p3", "2 DA.x p3 / p3"}));
  // The lookup must agree with the natural order, where D.2 stands before D.10; a plain byte
  // comparison would put them the other way round.
  for (const char *name : {"/glob", "D", "D.1", "D.2", "D.10", "DA", "DA.x"}) {
    int i = sed_findnetref(name);
    ASSERT_GE(i, 0) << name;
    EXPECT_STREQ(sed_netref(i)->name, name);
  }
  for (const char *name : {"OWN", "@10000", "?port", "&loc", "/&x", "D.3", ""})
    EXPECT_EQ(sed_findnetref(name), -1) << name;
  closed();
}

TEST_F(NameTabTest, TheScanEndsAtAnotherFormatAndAtAnEndMarkerOtherThanZero) {
  // Plan b's format 2 stops the scan, so C1 is missing although c has format 3 again.
  write({netlist("a", {{"A1", 1}}), netlist("b", {{"B1", 1}}, 2), netlist("c", {{"C1", 1}})});
  ASSERT_EQ(sed_loadnametables(), 0);
  EXPECT_EQ(table(), (std::vector<std::string>{"0 A1 a / a"}));
  closed();

  ASSERT_EQ(ddb_filedelete(sed_elem.file), 0);
  // The third value of N2 is its end marker, here 5. N2 itself is still listed, but N3 and the
  // whole of plan b are not.
  write({netlist("a", {{"N1", 1}, {"N2", 2, 5}, {"N3", 3}}), netlist("b", {{"M", 1}})});
  // Cleared first, so that the damage code checked below can only come from this load, which
  // itself still returns 0.
  ddb_error.code = 0;
  ASSERT_EQ(sed_loadnametables(), 0);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(table(), (std::vector<std::string>{"0 N1 a / a", "0 N2 a / a"}));
  closed();

  // a name longer than 40 bytes ends the build silently
  ASSERT_EQ(ddb_filedelete(sed_elem.file), 0);
  // The name of 41 bytes is one over the limit: K, read before it, stays, and plan b is not
  // reached.
  write({netlist("a", {{"K", 1}, {std::string(41, 'x'), 2}}), netlist("b", {{"L", 1}})});
  ASSERT_EQ(sed_loadnametables(), 0);
  EXPECT_EQ(table(), (std::vector<std::string>{"0 K a / a"}));
  closed();

  // A missing file also loads with 0, and leaves both tables empty instead of keeping K from the
  // load before.
  std::strcpy(sed_elem.file, path("missing.ddb").c_str());
  ASSERT_EQ(sed_loadnametables(), 0);
  EXPECT_EQ(sed_netrefcount(), 0);
  EXPECT_EQ(sed_sheetcount(), 0);
  closed();
}

TEST_F(NameTabTest, ListsOfTwelvePlansEndInDotsAtTwoHundredBytes) {
  std::vector<Elem> elems;
  std::vector<std::string> plans, titles;
  for (int k = 0; k < 12; k++) {
    char name[41], title[80];
    std::snprintf(name, sizeof name, "plan_with_a_long_name_%08d", k);
    std::snprintf(title, sizeof title, "The sheet of the clock generator, part %02d", k);
    plans.push_back(name);
    titles.push_back(title);
    // One signal on all twelve plans gives a single row, whose plan and title lists both overflow.
    elems.push_back(netlist(name, {{"CLK", 1}}));
    elems.push_back(comment(name, title));
  }
  write(elems);
  ASSERT_EQ(sed_loadnametables(), 0);
  ASSERT_EQ(sed_netrefcount(), 1);
  // whole names while they fit into 198 bytes, then the next cut at 197 bytes and "..."
  auto expect = [](const std::vector<std::string> &names) {
    // Plan names have 30 bytes: six with commas make 185, and a seventh would pass 198, so a comma
    // and 11 bytes of it follow before the dots. Titles have 41 bytes: four make 167, then a comma
    // and 29 bytes. The names must overflow the list, since the loop has no check on k.
    std::string list = names[0];
    size_t k = 1;
    while (list.size() + names[k].size() <= 198) list += "," + names[k++];
    list = (list + "," + names[k]).substr(0, 197) + "...";
    return list;
  };
  const SedNetRef *r = sed_netref(0);
  EXPECT_EQ(std::strlen(r->plans), 200u);
  EXPECT_EQ(std::string(r->plans), expect(plans));
  EXPECT_EQ(std::string(r->sheets), expect(titles));
  EXPECT_EQ(std::string(r->sheets).substr(197), "...");
}

TEST_F(NameTabTest, SheetTitlesComeFromCommentsElseThePlanName) {
  // Plans are given out of order and c's comment comes after its plan, yet the table is sorted and
  // the comment's title wins. Plan d has no plan element; its comment element alone makes the row.
  write({plan("b"),
         plan("a"),
         plan("c"),
         comment("c", "Inputs"),
         comment("a", ""),
         {DDB_CLASS_DGRPLAN + DDB_CLASS_COMMENT, "d", ldmtok::Toks().i(0)}});
  ASSERT_EQ(sed_loadsheets(), 0);
  ASSERT_EQ(sed_sheetcount(), 4);
  const char *want[4][2] = {{"a", ""}, {"b", "b"}, {"c", "Inputs"}, {"d", ""}};
  for (int i = 0; i < 4; i++) {
    EXPECT_STREQ(sed_sheet(i)->plan, want[i][0]);
    EXPECT_STREQ(sed_sheet(i)->title, want[i][1]);
  }
  EXPECT_STREQ(sed_sheettitle("c"), "Inputs");
  // An unknown plan gets its own name back as title, so callers need no separate check.
  EXPECT_STREQ(sed_sheettitle("zz"), "zz");
  EXPECT_EQ(sed_addsheet("other", "b"), 0);
  EXPECT_STREQ(sed_sheettitle("b"), "b");
  EXPECT_EQ(sed_findsheet("e"), -1);
  closed();
}

// The fuzz target's seeds are the encodings of fixture netlists and comments, behind the byte
// that chooses where they go. VUX_UPDATE_GOLDEN=1 writes them.
TEST(NameTabSeeds, AreTheEncodedFixtureElements) {
  const std::pair<const char *, schfix::Toks> seeds[] = {
      {"netlist", schfix::lognet({{"D", 1}, {"D.3", 2}, {"VCC", 3, 0}})},
      {"blocknet", schfix::lognet({{"/X", 1}, {"Q", 2}}, {}, 3, 2, "sub")},
      {"badend", schfix::lognet({{"A", 1, 7}, {"B", 2}})},
      {"comment", schfix::comment("A title")},
  };
  // Runs parallel to seeds, entry by entry: 1 sends a netlist, 2 a comment. A new seed needs its
  // choice at the same position.
  const int choice[] = {1, 1, 1, 2};
  for (size_t k = 0; k < std::size(seeds); k++) {
    std::vector<uint8_t> stored;
    std::vector<uint8_t> bytes =
        schfix::seed("sch_nametab_fuzz", seeds[k].first, choice[k], seeds[k].second, &stored);
    EXPECT_EQ(stored, bytes) << seeds[k].first;
  }
}

}  // namespace
