// The backannotation's round trip: a fixture design (two resistors, a 7400 with two gate symbols)
// is packaged; the layout model loads the layout with the packaged netlist, renames two parts and
// swaps the 7400's two gates through its netlist change records and saves (layout netlist and
// request as the layout editor writes them); the backannotation carries that back (part lists,
// assignment list, markers, listing and log against goldens); a second run renames nothing; a
// packager run afterwards keeps the names and the swapped pins.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ldm_conn.h"
#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_fx_postcmd.h"
#include "ldm_items.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_netchange.h"
#include "ldm_table.h"
#include "ncv_dump.h"
#include "netconv.h"
#include "pkg_design.h"
#include "sed_backanno.h"
#include "tst_files.h"

namespace {

using namespace pkgtest;

class Trip : public PkgTest {
 protected:
  void SetUp() override {
    PkgTest::SetUp();
    ldm_setundodepth(LDM_DEFDEPTH);
    ldmfix::resetall();
    ldm_resetsetup();
    d_ = file("board.ddb");
    l_ = file("lib.ddb");
  }
  void TearDown() override {
    ldmfix::resetall();
    PkgTest::TearDown();
  }

  // The fixture design packaged for layout "board".
  void package() {
    defs(l_, std::string(kGates) + "part res : r0805 {\n  pin (1, 2);\n}\n");
    for (const std::string &f : {l_, d_}) {
      macro(f, "r0805", {"1", "2"});
      macro(f, "dil14", kDil14);
    }
    plan(d_, "top", {net("vin", 1), net("mid", 2), net("out", 3), net("gnd", 4)},
         {{"r1", "res", {{"1", 1}, {"2", 2}}, {{"value", "1k"}}},
          {"r2", "res", {{"1", 3}, {"2", 4}}, {{"$rbname", "r2"}}},
          {"ic1a", "7400", {{"a", 2}, {"b", 2}, {"y", 3}}},
          {"ic1b", "7400", {{"a", 3}, {"b", 1}, {"y", 4}}}});
    ASSERT_EQ(packagerun(), 0) << textlines();
  }
  int packagerun() {
    pkg_hostreset();
    pkg_runreset();
    pkg_tabreset();
    return pkg_run(d_.c_str(), l_.c_str(), "", "board", "", "", 0);
  }

  // The layout "board" with the packaged parts placed, loaded into the layout model.
  void loadlayout() {
    ldmfix::Toks t = ldmfix::header(0, 0, 20000, 20000);
    t.add(ldmfix::layers(2)).add(ldmfix::drcdefaults(0));
    // Parts in name order, as the layout keeps them.
    t.add(ldmfix::part(true, "ic1a", 6000, 1000, 0, 0, 0, "dil14"));
    t.add(ldmfix::part(true, "r1", 1000, 1000, 0, 0, 0, "r0805"));
    t.add(ldmfix::part(true, "r2", 3000, 1000, 0, 0, 0, "r0805"));
    t.add(ldmfix::end());
    ASSERT_EQ(ldmfix::write(d_, DDB_CLASS_LAYOUTPLAN, "board", t), 0);
    ASSERT_EQ(ldmfix::write(d_, DDB_CLASS_LAYOUTTRACES, "board", ldmfix::end()), 0);
    ASSERT_EQ(ldmfix::write(d_, DDB_CLASS_LAYOUTDRCPARAM, "board", ldmfix::drcparams(1, {})), 0);
    int r = ldm_loadelem(d_.c_str(), DDB_CLASS_LAYOUTPLAN, "board", nullptr, 0, 0, 0);
    ASSERT_GE(r, 0) << ddb_error.code << " " << ddb_error.elemname;
    ASSERT_EQ(ldm_net.nparts, 3);
  }

  // Renames the netlist part from to `to` through a new placement and a change record.
  static void rename(const char *from, const char *to) {
    ldmfix::begincmd();
    LdmNode *old = nullptr;
    ASSERT_EQ(ldm_findnamedref(from, &old), 1);
    const auto *ref = static_cast<const LdmRef *>(ldm_entry(old->POOL)->data);
    int entry = ldmitem::ref(to, ref->X + 100, ref->Y, 0, 0, 0, ldm_entry(old->POOL)->REF);
    ldmitem::place(entry);
    ASSERT_EQ(led_addrenamerec(ldm_findpart(from), old->POOL, entry), 0);
    ldm_delnode(old);
    ASSERT_GE(ldmfix::postcmd(), 0);
  }
  // The pin index of pin name in netlist part part.
  static int pinindex(int part, const char *name) {
    const LdmPart &p = ldm_net.parts[part];
    for (int i = 0; i < p.PINN; ++i)
      if (std::string(p.pins[i].NAME) == name) return i;
    return -1;
  }
  // The gates on pins (1, 2, 3) and (4, 5, 6) of part exchanged.
  static void gateswap(const char *part) {
    ldmfix::begincmd();
    int u = ldm_findpart(part);
    ASSERT_GE(u, 0);
    for (auto [a, b] : {std::pair{"1", "4"}, {"2", "5"}, {"3", "6"}})
      ASSERT_EQ(led_addswaprec(u, pinindex(u, a), u, pinindex(u, b)), 0);
    ASSERT_GE(ldmfix::postcmd(), 0);
  }

  int backanno() {
    pkg_hostreset();
    // The design by its name in the current folder: the log names it so.
    char design[PKG_PATHLEN + 1] = "board", layout[PKG_NAMELEN + 1] = "board";
    return sed_backannorun(design, layout);
  }
  std::string elems(std::vector<int> classes) { return ncvtest::dumpfile(d_, classes); }

  std::string d_, l_;
};

// The nets of a layout netlist as sets of "part.pin" (nets of two or more pins).
std::set<std::set<std::string>> pinsets(const std::string &file, const char *name) {
  NcvNetlist nl;
  DdbHandle h = ddb_open(file.c_str(), 0);
  EXPECT_EQ(ncv_readnetlist(h, name, &nl), 0);
  ddb_close(h);
  std::map<int, std::set<std::string>> bynet;
  for (const NcvPart &p : nl.parts)
    for (const NcvPin &pin : p.pins)
      if (pin.net >= 0) bynet[pin.net].insert(p.name + "." + pin.name);
  std::set<std::set<std::string>> out;
  for (auto &[n, pins] : bynet)
    if (pins.size() > 1) out.insert(pins);
  return out;
}

TEST_F(Trip, RenamesAndGateSwapGoBackIntoTheSchematicAndStay) {
  ASSERT_NO_FATAL_FAILURE(package());
  ASSERT_NO_FATAL_FAILURE(loadlayout());
  // The packager named the 7400 after its first gate.
  ASSERT_GE(ldm_findpart("ic1a"), 0);
  ASSERT_NO_FATAL_FAILURE(rename("r2", "r22"));
  ASSERT_NO_FATAL_FAILURE(rename("ic1a", "u9"));
  ASSERT_NO_FATAL_FAILURE(gateswap("u9"));
  ASSERT_EQ(ldm_getbapending(), 1);
  ASSERT_EQ(ldm_saveelem(d_.c_str(), "board", 0, 0, 0), 0);
  ldm_discard();
  const auto saved = pinsets(d_, "board");

  ASSERT_EQ(backanno(), 0) << textlines();
  tst_expectgoldentext("packager/tests/golden/backanno_trip.ass", tst_readfile(file("board.ass")));
  tst_expectgoldentext("packager/tests/golden/backanno_trip.log", tst_readfile(file("vux.log")));
  tst_expectgoldentext("packager/tests/golden/backanno_trip.txt",
                       elems({DDB_CLASS_PHYSASSIGN, DDB_CLASS_PARTMARKER, DDB_CLASS_DGRPARTLIST,
                              DDB_CLASS_BAREQUEST}));

  // Nothing left to carry back: no name changes listed.
  ASSERT_EQ(backanno(), 0) << textlines();
  std::string ass = tst_readfile(file("board.ass"));
  EXPECT_NE(ass.find("PARTNAMECHG /* Liste der Namensaenderungen */\r\n\r\nLOGPHYSASS"),
            std::string::npos)
      << ass;

  // The packager keeps the new names and the gates on their swapped pins.
  ASSERT_EQ(packagerun(), 0) << textlines();
  EXPECT_EQ(pinsets(d_, "board"), saved);
  std::string dump = elems({DDB_CLASS_PARTMARKER});
  EXPECT_EQ(dump.find("= 250 r22"), dump.rfind("= 250 r22"));
  EXPECT_NE(dump.find("= 250 r22"), std::string::npos) << dump;
  EXPECT_NE(dump.find("= 250 u9"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("= 250 r2 "), std::string::npos) << dump;
  EXPECT_EQ(dump.find("= 250 ic1a"), std::string::npos) << dump;
}

}  // namespace
