// Element files: fixture elements of every record form loaded and saved twice (the second save
// token-identical to the first), damaged elements, merges with their transforms, new elements,
// saves of groups, and the part lists and logical netlists written with a plan.
#include <cmath>
#include <fstream>
#include <sstream>

#include "ldm_table.h"
#include "ldm_text.h"
#include "sch_fixture.h"
#include "sch_testutil.h"
#include "sed_attr.h"
#include "sed_elemio.h"
#include "sed_file.h"
#include "sed_net.h"
#include "sed_partlist.h"

using namespace schfix;

namespace {

constexpr double U = SED_CONUNIT;

using Items = Toks;

// The library elements every fixture design holds: a pin marker with its contact area, a
// resistor, a net attribute label, a bus tap label and the font "standard".
std::vector<Elem> library() {
  const double c = 2 * U;
  return {
      {802, "pin",
       Toks()
           .add(header(-c, -c, c, c))
           .add(rules())
           .add(poly(4, {{0, -c, -c}, {0, c, -c}, {0, c, c}, {0, -c, c}}))
           .i(0)},
      {801, "res",
       Toks()
           .add(header(-10, -10, 20 * U + 10, 10))
           .add(rules())
           .add(macromode(0))
           .add(namepat("R?"))
           .add(named("1", 0, 0, 0, 802, "pin"))
           .add(named("2", 20 * U, 0, 0, 802, "pin"))
           .add(text("$", 10, 10))
           .add(text("$val", 10, -10))
           .add(poly(0, {{0, 0, 0}, {0, 20 * U, 0}}))
           .i(0)},
      {803, "lab",
       Toks()
           .add(header(-c, -c, c, c))
           .add(rules())
           .add(macromode(2))
           .add(named("#", 0, 0, 0, 802, "pin"))
           .add(text("$", 0, 10))
           .i(0)},
      {803, "tap",
       Toks()
           .add(header(-c, -c, c, 6 * U))
           .add(rules())
           .add(macromode(2))
           .add(named("#", 0, 5 * U, 0, 802, "pin"))
           .i(0)},
      {400, "standard", font({{}, {{0, 0}, {0, 40}}})},
  };
}

Assign assign(const std::string &pred, const Toks &items) { return {"dgr_rules", pred, items}; }

// The plan "top": every record form.
Elem topplan() {
  Toks t;
  t.add(header(0, 0, 2000, 1000))
      .add(rules({assign("sym_start", Toks().i(20).i(3))}))
      .add(fontrec("standard"))
      .add(block("blk", 0));
  t.add(textpos(0, "", 5, 6)).add(textpos(1, "$val", 7, 8, 1.5707963, 2, 1));
  t.add(named("R1", 10 * U, 10 * U, 0, 801, "res"));
  t.add(rules(
      {assign("lbl", Toks().i(22).s("node")), assign("num", Toks().i(21).f(2.5).i(20).i(7))}));
  t.add(named("R2", 10 * U, 30 * U, 3.14159265, 801, "res", 1, 0, 0x40));
  t.add(markerref(0, "pin"));
  t.add(poly(1, {{0, 0, 0}, {1, 50, 0}, {0, 100, 0}, {0, 100, 100}}, 3));
  t.add(poly(5, {{0, 0, 200}, {0, 100, 200}, {0, 100, 300}}));
  t.add(poly(4, {{0, 300, 300}, {0, 320, 300}, {0, 320, 320}, {0, 300, 320}}));
  t.add(text("mode", 500, 500, 0.5, 2, 0xfe, 1, 7));
  t.add(text("fixed", 600, 500, 0, 1, 0x21, 0, 0, 0x40));
  t.add(conline(0, 10, {{10, 30}, {30, 50}}));  // R1's pins and a segment on
  t.add(conline(1, 50, {{10, 30}}));
  t.add(conline(0, 60, {{0, 40}, {40, 80, 0, rules({assign("glued", Toks().i(20).i(0))})}}, true));
  t.add(bustap("D0", 0, 20, 0, "tap")).add(bustap("D1", 3.14159265, 40, 0, "tap", 1));
  t.add(conline(0, 100, {{0, 60, 1}}));
  t.add(place(1000, 900, 1.5707963, 801, "res"));
  t.add(named("VCC", 10 * U, 10 * U, 0, 803, "lab"));
  return {800, "top", t.i(0)};
}

std::vector<Elem> design() {
  std::vector<Elem> e = library();
  e.push_back(topplan());
  e.push_back({8992, "top", comment("Top sheet")});
  e.push_back({1401, "dgr", Toks().add(rules({assign("conmode", Toks().i(20).i(0))})).i(0)});
  e.push_back({850, "R1",
               partlist("top", {{"$val", "10k"}, {"note", "x"}},
                        {{"1", "$pv", "p"}, {"2", "plain", "q"}})});
  return e;
}

class FileTest : public sch::SchTest {
 protected:
  void SetUp() override {
    SchTest::SetUp();
    ldm_resetdata();
    sed_clearelem();
  }
  void TearDown() override {
    sed_closeelem();
    ldm_resetdata();
    SchTest::TearDown();
  }
  std::string file() const { return path("d.ddb"); }
  // The elements a plan save writes.
  std::string saved(const std::string &f, const std::string &plan) {
    std::string out;
    for (int cls : {800, 8992, 901}) out += "== " + std::to_string(cls) + "\n" + dump(f, cls, plan);
    out += "== dgr\n" + dump(f, 1401, "dgr");
    DdbHandle h = ddb_open(f.c_str(), 0);
    for (int rc = ddb_elemfirst(h, 850); rc == 0; rc = ddb_elemnext(h)) {
      std::string name = ddb_elemname(h);
      ddb_elemclose(h);
      out += "== 850 " + name + "\n" + dump(f, 850, name);
    }
    ddb_close(h);
    return out;
  }
};

TEST_F(FileTest, EveryRecordFormLoadsAndTheSecondSaveEqualsTheFirst) {
  ASSERT_EQ(write(file(), design()), 0);
  ASSERT_EQ(sed_readelem(file().c_str(), 800, "top", 0, 0, 0, 0, 0, 0), 0)
      << ddb_error.code << " " << ddb_error.elemname;
  EXPECT_STREQ(sed_elem.comment, "Top sheet");
  EXPECT_STREQ(sed_elem.hdr.blockname, "blk");
  EXPECT_EQ(sed_elem.hdr.blockkind, 0);
  EXPECT_EQ(sed_elem.modified, 0);
  ASSERT_EQ(sed_writeelem(file().c_str(), "top", 0, 0, 0), 0) << ddb_error.code;
  std::string first = saved(file(), "top");
  ASSERT_EQ(sed_readelem(file().c_str(), 800, "top", 0, 0, 0, 0, 0, 0), 0) << ddb_error.code;
  ASSERT_EQ(sed_writeelem(file().c_str(), "top", 0, 0, 0), 0) << ddb_error.code;
  EXPECT_EQ(saved(file(), "top"), first);
  const char *root = std::getenv("VUX_SOURCE_DIR");
  std::string golden = std::string(root ? root : ".") + "/schematic/model/tests/golden/top.txt";
  if (std::getenv("VUX_UPDATE_GOLDEN")) std::ofstream(golden) << first;
  std::ifstream in(golden);
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(first, want.str()) << "golden " << golden;
}

// A plan of the library with the given figure records.
Elem plan(const std::string &name, const Toks &figures, bool end = true) {
  Toks t;
  t.add(header(0, 0, 1000, 1000)).add(rules()).add(fontrec("standard")).add(block("", 1));
  t.add(figures);
  if (end) t.i(0);
  return {800, name, t};
}

TEST_F(FileTest, DamagedElementsFailWithTheirErrorAndNothingStaysOpen) {
  struct Case {
    const char *what;
    Toks figures;
    bool end;
    int error;
  } cases[] = {
      {"unknown record code", Toks().i(99), true, DDB_ERR_DAMAGED},
      {"polygon without points", Toks().i(16).i(0).i(0).i(1), true, DDB_ERR_DAMAGED},
      {"text position before a text", textpos(0, "", 1, 1).add(text("x", 0, 0)), true,
       DDB_ERR_DAMAGED},
      {"bus tap before the end", bustap("D", 0, 1, 0, "tap"), true, DDB_ERR_DAMAGED},
      {"negative second rule count", Toks().i(31).i(-1).s("dgr_rules").s("p").i(5).i(-2), true,
       DDB_ERR_DAMAGED},
      {"unknown inline item", Toks().i(31).i(-1).s("dgr_rules").s("p").i(23).i(1).i(5).i(0), true,
       DDB_ERR_DAMAGED},
      {"line without segments", Toks().i(18).i(0).i(5).i(0), true, DDB_ERR_DAMAGED},
      {"unsorted segments", conline(0, 5, {{20, 30}, {0, 10}}), true, DDB_ERR_DAMAGED},
      {"overlapping segments", conline(0, 5, {{0, 20}, {10, 30}}), true, DDB_ERR_DAMAGED},
      {"empty segment", conline(0, 5, {{5, 5}}), true, DDB_ERR_DAMAGED},
      {"segment out of range", conline(0, 5, {{0, 40000}}), true, DDB_ERR_DAMAGED},
      {"line out of range", conline(1, -33000, {{0, 10}}), true, DDB_ERR_DAMAGED},
      {"orientation 2", Toks().i(18).i(1).i(5).i(2).i(0).i(10).i(0), true, DDB_ERR_DAMAGED},
      {"rule slot 7", Toks().i(18).i(-1).i(5).i(0).i(0).i(10).i(0).i(7), true, DDB_ERR_DAMAGED},
      {"no end record", text("x", 0, 0), false, DDB_ERR_EOD},
      {"a string too long", Toks().i(20).s(std::string(41, 'p')), true, DDB_ERR_DAMAGED},
  };
  for (const Case &c : cases) {
    (void)ddb_filedelete(file().c_str());
    std::vector<Elem> e = library();
    e.push_back(plan("bad", c.figures, c.end));
    ASSERT_EQ(write(file(), e), 0) << c.what;
    ddb_error.code = 0;
    EXPECT_EQ(sed_readelem(file().c_str(), 800, "bad", 0, 0, 0, 0, 0, 0), -1) << c.what;
    EXPECT_EQ(ddb_error.code, c.error) << c.what;
    EXPECT_EQ(sed_elem.cls, -1) << c.what;  // cleared
    for (int h = 0; h < DDB_MAXFILES; h++) EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_NOFILE) << c.what;
  }
  // a comment with an unknown integer
  std::vector<Elem> e = library();
  e.push_back(plan("p", Toks()));
  e.push_back({8992, "p", Toks().i(2).i(0)});
  ASSERT_EQ(write(file(), e), 0);
  EXPECT_EQ(sed_readelem(file().c_str(), 800, "p", 0, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(sed_readelem(file().c_str(), 800, "none", 0, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
}

TEST_F(FileTest, TheFirstReadNormalisesOldAndInvalidRecords) {
  std::vector<Elem> e = library();
  Toks figs;
  // an old named placement: no tag pin type, a float follows the name
  figs.i(3).s("R9").f(0).f(0).f(0).i(0).i(0).i(0).r(801, "res");
  figs.add(poly(0, {{0, 12.5, 13.5}}));                                     // one point: dropped
  figs.add(poly(1, {{0, 0, 0}, {0, 0, 100}, {0, 100, 100}, {0, 100, 0}}));  // clockwise: turned
  figs.add(textpos(0, "", 1, 1, 0, 1, 0, 0x40)).add(named("R8", 0, 0, 0, 801, "res", 0, 0, 0x40));
  e.push_back(plan("p", figs));
  ASSERT_EQ(write(file(), e), 0);
  ASSERT_EQ(sed_readelem(file().c_str(), 800, "p", 0, 0, 0, 0, 0, 0), 0) << ddb_error.code;
  EXPECT_EQ(sed_dropped.count, 1);
  EXPECT_EQ(sed_dropped.x, 12.5);
  EXPECT_EQ(sed_dropped.y, 13.5);
  EXPECT_EQ(sed_dropped.cls, 800);
  EXPECT_STREQ(sed_dropped.name, "p");
  ASSERT_EQ(sed_writeelem(file().c_str(), "p", 0, 0, 0), 0);
  std::string d = dump(file(), 800, "p");
  EXPECT_NE(d.find("I 67\nS R8\n"), std::string::npos);      // the fixed placement and its text
  EXPECT_NE(d.find("I 69\nI 0\n"), std::string::npos);       // position both with bit 0x40
  EXPECT_NE(d.find("I 3\nS R9\nI 0\n"), std::string::npos);  // the tag pin type written
  // the area turned counter-clockwise: (0, 0), (100, 0), (100, 100), (0, 100) in some rotation
  size_t at = d.find("I 16\nI 4\nI 0\nI 1\n");
  ASSERT_NE(at, std::string::npos);
  std::istringstream pts(d.substr(at + 16));
  double area = 0, px[4], py[4];
  for (int k = 0; k < 4; k++) {
    std::string tag, bits;
    int arc = 0;
    pts >> tag >> arc >> tag >> bits >> px[k] >> tag >> bits >> py[k];
    ASSERT_EQ(arc, 0);
  }
  for (int k = 0; k < 4; k++) area += px[k] * py[(k + 1) % 4] - px[(k + 1) % 4] * py[k];
  EXPECT_EQ(area, 2 * 100 * 100);                       // twice the signed area: counter-clockwise
  EXPECT_EQ(d.find("I 16\nI 1\n"), std::string::npos);  // the single point is gone
}

}  // namespace
