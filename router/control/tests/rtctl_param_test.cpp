// Router settings elements: the layout's settings (class 301), control/strategy sets (class 302)
// and batch programs (class 303), round trips and damaged elements, and the text form from which
// the build makes trkparam.dat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_drcpar.h"
#include "ldm_fixture.h"
#include "rte_api.h"
#include "rte_param.h"
#include "tst_files.h"
#include "utl_path.h"

namespace {

using ldmtok::Toks;

// The settings, the batch table, the engine's parameters and ddb_error outlive a single test, so
// each test starts from a full reset and from paths in a scratch directory. Tests write elements
// token by token or through the savers, and check what the readers leave in the shared tables.
class RtctlParam : public ::testing::Test {
 protected:
  TstDir dir{"rtctl"};
  std::string file = dir.path() + "/board.ddb";
  std::string trk = dir.path() + "/trkparam.dat";
  std::string alt = dir.path() + "/alt/trkparam.dat";

  void SetUp() override {
    ddb_reset();
    rte_paramreset();
    rte_initparams();
    // rte_initparams sets the main path from its own lookup, so the scratch paths must be assigned
    // after it or they would be overwritten.
    rte_trkmain() = trk;
    rte_trkalt() = alt;
    // No class is noted yet, so a class found here later comes from a call of the test.
    ddb_error.elemclass = -1;
  }
  // TearDown runs before the fixture's members are destroyed, so the database is reset while dir
  // still exists.
  void TearDown() override { ddb_reset(); }

  int write301(const Toks &t) { return ldmfix::write(file, DDB_CLASS_ROUTERPARAM, "board", t); }
  std::string dump301() {
    return ldmfix::dump(ldmfix::readtokens(file, DDB_CLASS_ROUTERPARAM, "board"));
  }
  // Lengths are stored in single precision, so a value read back equals the double of the nearest
  // float. Expected values without an exact binary form, such as 13.7, need the same rounding
  // before an exact comparison.
  static float single(double v) { return float(v); }
};

// The pairs of the layer table as (router layer, layout layer, direction).
std::vector<std::vector<int>> pairs() {
  const RteLayerMap &m = rte_lp().layers;
  std::vector<std::vector<int>> out;
  for (int r = 0; r < m.count; ++r) {
    int l = m.llayer[r];
    // A router layer without a layout layer holds -1, which must not be used as an index into dir.
    out.push_back({r, l, l >= 0 ? m.dir[l] : -1});
  }
  return out;
}

TEST_F(RtctlParam, StartValuesAndGridTable) {
  const RteLayoutParams &p = rte_lp();
  EXPECT_EQ(p.gridcode, 1);
  EXPECT_EQ(p.gridvalue, 24);
  EXPECT_EQ(p.maxsupplen, 192);
  EXPECT_EQ(pairs(), (std::vector<std::vector<int>>{{0, 0, 1}, {1, 1, 2}}));
  // This is the direction of router layer 1 as the engine holds it, so the start layers have
  // reached the engine and not only the table.
  EXPECT_EQ(r_setlayat(1, -1), 2);
  const double grids[] = {48, 24, 19.2, 16, 12, 9.6, 24, 16, 12, 9.6};
  // Grid values are in 1/960 inch. Code 3 gives 16, and 16/960 is the 1/60 inch that its name
  // shows below.
  for (int code = 0; code < 10; ++code) EXPECT_EQ(rte_gridvalue(code, 7), grids[code]) << code;
  // A code outside 0..9 has no grid of its own, so the second argument comes back unchanged.
  EXPECT_EQ(rte_gridvalue(-1, 7), 7);
  EXPECT_EQ(rte_gridvalue(-2, 7), 7);
  EXPECT_EQ(rte_gridvalue(10, 7), 7);
  EXPECT_STREQ(rte_gridname(3), "1/&60 Zoll (0.4233 mm) Standard");
  EXPECT_STREQ(rte_gridname(-2), "Anderes Raster mit &Versatz");
  for (auto &s : rte_batch()) EXPECT_EQ(s.type, -1);
}

TEST_F(RtctlParam, SaveWritesTheRecordsInOrder) {
  RteLayoutParams &p = rte_lp();
  p.gridcode = 0;
  p.gridvalue = 5;  // not stored for a code 0..9
  rte_deflayers(4);
  ASSERT_EQ(rte_saveparams(file.c_str(), "board"), 0);
  // The dump has one token a line. Each record is a tag followed by its values: tag 1 holds grid
  // code 0, clearance 11 and width 12. Tag 3 holds pairs of layout layer and direction up to a -1,
  // and the last 0 ends the element.
  EXPECT_EQ(dump301(),
            "i 1\ni 0\nf 11\nf 12\n"
            "i 2\ni 0\n"
            "i 3\ni 0\ni 1\ni 1\ni 2\ni 2\ni 1\ni 3\ni 2\ni -1\n"
            "i 4\ni 20\ni 0\ni 0\n"
            "i 5\ni 1\ni 6\ni 0\n"
            "i 7\nf 0\nf 192\nf 96\nf 40\ni 3\n"
            "i 0\n");
  // p refers to the shared settings, so this wipes them. Otherwise values left over from the save
  // could pass for values read.
  p = RteLayoutParams();
  ASSERT_EQ(rte_readparams(file.c_str(), "board"), 0);
  EXPECT_EQ(rte_lp().gridcode, 0);
  EXPECT_EQ(rte_lp().gridvalue, 48);  // the code's grid
  EXPECT_EQ(rte_lp().layers.count, 4);
}

TEST_F(RtctlParam, OtherGridAndFloatsRoundTrip) {
  RteLayoutParams &p = rte_lp();
  p.gridcode = -2;
  p.gridvalue = 13.7;
  p.stdclear = 11.3;
  p.stdwidth = 9.1;
  p.viagrid = 2;
  p.maxvias = 5;
  p.ongrid = 2;
  p.pincorner = 1;
  p.halfgrid = 2;
  p.gridmode = 4;
  p.pinviadist = 3.3;
  p.maxsupplen = 100.1;
  p.maxfanout = 50.5;
  p.borderdist = 20.2;
  p.pinentry = 1;
  // This has to be a copy: p is a reference, and the settings behind it are wiped before the
  // comparison.
  RteLayoutParams want = p;
  ASSERT_EQ(rte_saveparams(file.c_str(), "board"), 0);
  p = RteLayoutParams();
  ASSERT_EQ(rte_readparams(file.c_str(), "board"), 0);
  EXPECT_EQ(p.gridcode, -2);
  EXPECT_EQ(p.gridvalue, single(13.7));
  EXPECT_EQ(p.stdclear, single(11.3));  // the nearest single-precision value
  // 11.3 has no exact single-precision form, so the inequality shows that the value really went
  // through a float.
  EXPECT_NE(p.stdclear, 11.3);
  EXPECT_EQ(p.stdwidth, single(9.1));
  EXPECT_EQ(p.pinviadist, single(3.3));
  EXPECT_EQ(p.maxsupplen, single(100.1));
  EXPECT_EQ(p.maxfanout, single(50.5));
  EXPECT_EQ(p.borderdist, single(20.2));
  EXPECT_EQ((std::vector<int>{p.viagrid, p.maxvias, p.ongrid, p.pincorner, p.halfgrid, p.gridmode,
                              p.pinentry}),
            (std::vector<int>{want.viagrid, want.maxvias, want.ongrid, want.pincorner,
                              want.halfgrid, want.gridmode, want.pinentry}));
}

TEST_F(RtctlParam, ReloadRenumbersRouterLayersByLayoutLayer) {
  RteLayerMap &m = rte_lp().layers;
  m.rlayer.fill(-1);
  m.dir.fill(-1);
  m.llayer.fill(-1);
  // The two tables are inverses of each other and must be set together. Router layer 0 is given
  // layout layer 5 and router layer 1 layout layer 2, the reverse of the layout's order.
  m.rlayer[5] = 0, m.dir[5] = 3, m.llayer[0] = 5;
  m.rlayer[2] = 1, m.dir[2] = 1, m.llayer[1] = 2;
  m.count = 2;
  ASSERT_EQ(rte_saveparams(file.c_str(), "board"), 0);
  // A different table of six layers is put in place, so that anything the read fails to replace
  // would show up.
  rte_deflayers(6);
  ASSERT_EQ(rte_readparams(file.c_str(), "board"), 0);
  // The stored list has no router layer numbers. After the reload layout layer 2 with direction 1
  // is router layer 0, and layout layer 5 with direction 3 is router layer 1.
  EXPECT_EQ(pairs(), (std::vector<std::vector<int>>{{0, 2, 1}, {1, 5, 3}}));
  // Layout layer 3 belonged to the six-layer table. The read replaces the whole map and does not
  // merge into it.
  EXPECT_EQ(m.rlayer[3], -1);
  EXPECT_EQ(r_setlayat(1, -1), 3);
}

TEST_F(RtctlParam, LayerListCases) {
  // Builds a layer record of n pairs with layout layers from 10 upwards and directions 1 and 2 in
  // turn, closed by -1. The caller appends the records that follow and the end record.
  auto list = [](int n) {
    Toks t;
    t.i(3);
    for (int k = 0; k < n; ++k) t.i(k + 10).i(k % 2 ? 2 : 1);
    return t.i(-1);
  };
  // Seventeen pairs: the first sixteen become router layers, the rest is read over, and the
  // records after the list are still read.
  ASSERT_EQ(write301(list(17).i(5).i(2).i(0)), 0);
  ASSERT_EQ(rte_readparams(file.c_str(), "board"), 0);
  EXPECT_EQ(rte_lp().layers.count, 16);
  // Pair k holds layout layer k + 10, so the sixteenth pair is layer 25, and layer 26 of the
  // seventeenth stays without a router layer.
  EXPECT_EQ(rte_lp().layers.llayer[15], 25);
  EXPECT_EQ(rte_lp().layers.rlayer[26], -1);
  EXPECT_EQ(rte_lp().halfgrid, 2);
  // A list whose first value is negative: no router layer.
  ASSERT_EQ(write301(list(0).i(0)), 0);
  ASSERT_EQ(rte_readparams(file.c_str(), "board"), 0);
  // An empty list clears the map; the sixteen layers of the read before do not survive.
  EXPECT_EQ(rte_lp().layers.count, 0);
  EXPECT_EQ(rte_lp().layers.rlayer[10], -1);
}

TEST_F(RtctlParam, MissingAndEndlessElements) {
  // 7 differs from the start value 20, so a read that fell back to the start values would be
  // noticed.
  rte_lp().maxvias = 7;
  // No design file at all is a failure; a file without the element keeps the settings.
  EXPECT_EQ(rte_readparams(file.c_str(), "board"), -1);
  ASSERT_EQ(ldmfix::write(file, DDB_CLASS_ROUTERPARAM, "other", Toks().i(2).i(1).i(0)), 0);
  EXPECT_EQ(rte_readparams(file.c_str(), "board"), 0);
  EXPECT_EQ(rte_lp().maxvias, 7);
  // The end of the data counts as the end record.
  ASSERT_EQ(write301(Toks().i(4).i(9).i(1).i(1)), 0);
  // This holds only between records. Data that ends inside a record gives DDB_ERR_EOD, as the
  // truncated cases of the next test show.
  EXPECT_EQ(rte_readparams(file.c_str(), "board"), 0);
  EXPECT_EQ(rte_lp().maxvias, 9);
}

TEST_F(RtctlParam, DamagedElementsAreRefused) {
  // code is the expected ddb_error.code and cls the expected element class; a cls of -2 leaves the
  // class unchecked.
  struct Case {
    const char *what;
    Toks toks;
    int code, cls;
  } cases[] = {
      {"tag above 7", Toks().i(2).i(1).i(8).i(0), DDB_ERR_FORMAT, DDB_CLASS_ROUTERPARAM},
      {"negative tag", Toks().i(-1), DDB_ERR_FORMAT, DDB_CLASS_ROUTERPARAM},
      {"layout layer 100", Toks().i(3).i(0).i(1).i(100).i(1).i(-1).i(0), DDB_ERR_FORMAT,
       DDB_CLASS_ROUTERPARAM},
      {"huge layout layer", Toks().i(3).i(2147483647).i(1).i(-1).i(0), DDB_ERR_FORMAT,
       DDB_CLASS_ROUTERPARAM},
      {"direction the router refuses", Toks().i(3).i(0).i(64).i(-1).i(0), DDB_ERR_FORMAT,
       DDB_CLASS_ROUTERPARAM},
      {"float for the grid code", Toks().i(1).f(1).f(2).f(3), DDB_ERR_FORMAT, -2},
      {"truncated record", Toks().i(7).f(1).f(2), DDB_ERR_EOD, -2},
      {"truncated layer list", Toks().i(3).i(1).i(1), DDB_ERR_EOD, -2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(write301(c.toks), 0);
    // Cleared after the write, so that a class noted for an earlier case cannot satisfy this one.
    ddb_error.elemclass = -1;
    EXPECT_EQ(rte_readparams(file.c_str(), "board"), -1);
    EXPECT_EQ(ddb_error.code, c.code);
    if (c.cls != -2) {
      EXPECT_EQ(ddb_error.elemclass, c.cls);
    }
    if (c.code == DDB_ERR_FORMAT) {
      EXPECT_STREQ(ddb_error.elemname, "board");
    }
    // Even a refused element must leave the layer count within the table, because other code loops
    // up to it.
    EXPECT_LE(rte_lp().layers.count, RTE_ROUTERLAYERS);
    // The file was closed: it can be written again.
    EXPECT_EQ(write301(Toks().i(0)), 0);
  }
  // What was read before the damage stays.
  ASSERT_EQ(write301(Toks().i(2).i(2).i(9)), 0);
  // Tag 2 is stored as soon as it is read, then tag 9 fails the call. Nothing is rolled back, so
  // after a -1 the settings can be a mix of old and new values.
  EXPECT_EQ(rte_readparams(file.c_str(), "board"), -1);
  EXPECT_EQ(rte_lp().viagrid, 2);
}

TEST_F(RtctlParam, ApplyHandsTheSettingsToTheEngine) {
  RteLayoutParams &p = rte_lp();
  p.viagrid = 1, p.maxvias = 4, p.ongrid = 2, p.pincorner = 1, p.pinentry = 2, p.halfgrid = 2;
  p.gridmode = 3, p.gridvalue = 19.2, p.pinviadist = 9.6, p.maxsupplen = 96, p.maxfanout = 48;
  p.borderdist = 4.8;
  ASSERT_EQ(rte_applyparams(), 0);
  // Each pair is an engine parameter and the value expected in it. Passing -1 to r_setpar asks for
  // the current value without setting one.
  const int want[][2] = {{12, 1}, {2, 4}, {23, 2}, {24, 1}, {30, 1}, {54, 2}, {31, 2}, {36, 3}};
  for (const auto &w : want) EXPECT_EQ(r_setpar(w[0], -1), w[1]) << w[0];
  // The engine takes inches while the settings are in 1/960 inch: the grid of 19.2 becomes
  // 19.2/960 = 0.02 in distance 4, and borderdist 4.8 becomes 0.005 in distance 0.
  const double dists[][2] = {{4, 0.02}, {8, 0.01}, {3, 0.1}, {7, 0.05}, {0, 0.005}};
  for (const auto &d : dists) {
    double inch = -1;
    ASSERT_EQ(rte_getdist(int(d[0]), &inch), 0);
    EXPECT_NEAR(inch, d[1], 1e-12) << d[0];
  }
  // ongrid also decides parameter 24, which was 1 with ongrid 2 and is 0 with ongrid 0.
  p.ongrid = 0;
  ASSERT_EQ(rte_applyparams(), 0);
  EXPECT_EQ(r_setpar(24, -1), 0);
  // The first refused value stops the hand-over with the engine's error.
  p.maxvias = -7;
  p.pinentry = 1;
  EXPECT_EQ(rte_applyparams(), -1);
  int kind = 0;
  rte_lasterror(&kind, nullptr);
  EXPECT_EQ(kind, RTE_ERR_ARG);
  // Parameter 54 still has the 2 of the first hand-over. A 1 here would mean that pinentry was
  // passed on after maxvias had been refused.
  EXPECT_EQ(r_setpar(54, -1), 2);  // not reached
}

// ---- Control/strategy sets ----------------------------------------------------------------

TEST_F(RtctlParam, ControlSetRoundTrip) {
  // Negative values are questions to the engine: -1 asks for the current value, -2 for the
  // minimum, -3 for the maximum and -4 for the default. The inner call fetches the minimum and the
  // outer one sets it.
  ASSERT_EQ(r_setpar(5, r_setpar(5, -2)), 0);
  ASSERT_EQ(r_setpar(57, r_setpar(57, -3)), 0);
  ASSERT_EQ(r_setdist(6, 0.125), 0);
  ASSERT_EQ(rte_writectrlset(file.c_str(), "mine"), 0);
  Toks t = ldmfix::readtokens(file, DDB_CLASS_ROUTERCONTROL, "mine");
  // A set is 42 parameter records and 4 distance records of three tokens each (tag, index, value)
  // and one end token: 126 + 12 + 1 = 139.
  ASSERT_EQ(t.v.size(), 42u * 3 + 4u * 3 + 1u);
  EXPECT_EQ(t.v[3 * 4 + 1].i, 5);  // fifth member is parameter 5
  // The distances start at token 126; the fourth record starts at 135, so its index is token 136
  // and its value token 137.
  EXPECT_EQ(t.v[42 * 3 + 3 * 3 + 1].i, 6);
  EXPECT_EQ(t.v[42 * 3 + 3 * 3 + 2].d, 0.125);
  int min5 = r_setpar(5, -2), max57 = r_setpar(57, -3);
  // Without the reset the engine would still hold the saved values, and a read that did nothing
  // would pass.
  rte_paramreset();
  ASSERT_EQ(rte_readctrlset(file.c_str(), "mine"), 0);
  EXPECT_EQ(r_setpar(5, -1), min5);
  EXPECT_EQ(r_setpar(57, -1), max57);
  double inch = 0;
  rte_getdist(6, &inch);
  EXPECT_EQ(inch, 0.125);
  // A missing set is a failure the caller may ignore.
  EXPECT_EQ(rte_readctrlset(file.c_str(), "none"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
}

TEST_F(RtctlParam, StandardInAParameterFileResetsOnlyTheMembers) {
  ASSERT_EQ(r_setpar(5, r_setpar(5, -2)), 0);
  ASSERT_EQ(r_setpar(2, 3), 0);  // not a member
  ASSERT_EQ(r_setdist(1, 0.5), 0);
  ASSERT_EQ(r_setdist(3, 0.5), 0);  // not a member
  for (const std::string &f : {trk, alt}) {
    SCOPED_TRACE(f);
    // The first round puts parameter 5 back to its default, so it has to be moved away again for
    // the second.
    ASSERT_EQ(r_setpar(5, r_setpar(5, -2)), 0);
    ASSERT_EQ(rte_readctrlset(f.c_str(), "standard"), 0);  // no file is read
    EXPECT_EQ(r_setpar(5, -1), r_setpar(5, -4));
    EXPECT_EQ(r_setpar(2, -1), 3);
    double d1 = 0, d3 = 0, def1 = 0;
    rte_getdist(1, &d1);
    rte_getdist(3, &d3);
    // Index -2 asks for the default of distance 1, the value d1 must have returned to.
    rte_getdist(-2, &def1);
    EXPECT_EQ(d1, def1);
    EXPECT_EQ(d3, 0.5);
  }
  // A set "standard" in another file is read like any other.
  ASSERT_EQ(ldmfix::write(file, DDB_CLASS_ROUTERCONTROL, "standard", Toks().i(1).i(5).i(1).i(0)),
            0);
  // The name alone does not select the defaults; the path must also be one of the two parameter
  // files. Here the stored record is read and sets parameter 5 to 1.
  ASSERT_EQ(rte_readctrlset(file.c_str(), "standard"), 0);
  EXPECT_EQ(r_setpar(5, -1), 1);
}

TEST_F(RtctlParam, ControlSetRecords) {
  // max0 + 1 is the smallest value above the range, and parameter 0 must keep its default when it
  // is refused.
  int def0 = r_setpar(0, -4), max0 = r_setpar(0, -3);
  // A refused value keeps the engine's error and reading goes on.
  ASSERT_EQ(ldmfix::write(file, DDB_CLASS_ROUTERCONTROL, "s",
                          Toks().i(1).i(0).i(max0 + 1).i(1).i(1).i(1).i(2).i(99).f(1).i(0)),
            0);
  ASSERT_EQ(rte_readctrlset(file.c_str(), "s"), 0);
  EXPECT_EQ(r_setpar(0, -1), def0);
  EXPECT_EQ(r_setpar(1, -1), 1);
  int kind = 0;
  // The read returned 0 although parameter 0 and distance 99 were refused, so the engine's last
  // error is where the refusal shows.
  rte_lasterror(&kind, nullptr);
  EXPECT_EQ(kind, RTE_ERR_ARG);
  EXPECT_EQ(rte_lasterror(nullptr, nullptr), 0);  // nothing pending outside a job
  // An unknown tag gives DDB_ERR_DAMAGED here, while the layout settings reader reports
  // DDB_ERR_FORMAT for it. A token of the wrong type is DDB_ERR_FORMAT in both.
  struct Case {
    const char *what;
    Toks toks;
    int code;
  } cases[] = {
      {"tag 3", Toks().i(1).i(1).i(2).i(3).i(0), DDB_ERR_DAMAGED},
      {"negative tag", Toks().i(-1), DDB_ERR_DAMAGED},
      {"float value", Toks().i(1).i(1).f(2), DDB_ERR_FORMAT},
      {"cut off", Toks().i(2).i(1), DDB_ERR_EOD},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ldmfix::write(file, DDB_CLASS_ROUTERCONTROL, "s", c.toks), 0);
    EXPECT_EQ(rte_readctrlset(file.c_str(), "s"), -1);
    EXPECT_EQ(ddb_error.code, c.code);
  }
  // The 2 comes from the first case, whose parameter record is complete before tag 3. The other
  // cases fail before they have a value to set.
  EXPECT_EQ(r_setpar(1, -1), 2);  // read before the damage
}

// ---- Batch programs -------------------------------------------------------------------------

TEST_F(RtctlParam, BatchRoundTripCompactsEmptySteps) {
  auto &b = rte_batch();
  const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int k = 0; k < 12; ++k) {
    // The steps go into slots 2 to 13, leaving empty slots before and after them. Empty slots are
    // not written, so after reading the program starts at slot 0.
    RteBatchStep &s = b[k + 2];
    s.type = types[k];
    s.arg1 = 10 + k;  // written only where the type has arguments
    s.arg2 = 20 + k;
    // Every step gets a name, but only types 7 and 11 write one; the dump below shows which types
    // carry numbers, a name or nothing.
    std::snprintf(s.name, sizeof s.name, "n%d", k);
  }
  ASSERT_EQ(rte_writebatch("prog"), 0);
  EXPECT_EQ(ldmfix::dump(ldmfix::readtokens(trk, DDB_CLASS_ROUTERBATCH, "prog")),
            "i 0\ni 1\ni 2\ni 12\ni 22\ni 3\ni 13\ni 4\ni 5\ni 6\ni 16\ni 7\ns n7\ni 8\ni 9\ni 19\n"
            "i 10\ni 20\ni 11\ns n11\ni -1\n");
  b.fill(RteBatchStep());
  // A leftover step in the last slot shows whether the read clears the slots behind the twelve
  // steps it fills.
  b[15].type = 1;
  ASSERT_EQ(rte_readbatch("prog"), 0);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(b[k].type, types[k]) << k;
  EXPECT_EQ(b[2].arg1, 12);
  EXPECT_EQ(b[2].arg2, 22);
  EXPECT_EQ(b[6].arg1, 16);
  // Type 6 has one argument, so the 26 set above was never written and the slot reads back as 0.
  EXPECT_EQ(b[6].arg2, 0);
  EXPECT_EQ(b[0].arg1, 0);
  EXPECT_STREQ(b[7].name, "n7");
  EXPECT_STREQ(b[6].name, "");
  EXPECT_EQ(b[8].type, 8);
  for (int k = 12; k < 16; ++k) EXPECT_EQ(b[k].type, -1) << k;
}

TEST_F(RtctlParam, BatchOfSixteenStepsAndDamagedPrograms) {
  auto &b = rte_batch();
  // Type 5 has no arguments, so each step is a single token: sixteen steps and the end record make
  // the 17 tokens checked below.
  for (auto &s : b) s.type = 5;
  ASSERT_EQ(rte_writebatch("full"), 0);
  Toks t = ldmfix::readtokens(trk, DDB_CLASS_ROUTERBATCH, "full");
  ASSERT_EQ(t.v.size(), 17u);
  EXPECT_EQ(t.v[16].i, -1);  // the end record right after the sixteenth step
  b.fill(RteBatchStep());
  ASSERT_EQ(rte_readbatch("full"), 0);
  EXPECT_EQ(b[15].type, 5);
  Toks seventeen;
  for (int k = 0; k < 17; ++k) seventeen.i(4);
  struct Case {
    const char *what;
    Toks toks;
    int code, kept;  // steps read before the failure
  } cases[] = {
      {"seventeenth step", seventeen.i(-1), DDB_ERR_DAMAGED, 16},
      {"tag 12", Toks().i(1).i(12).i(-1), DDB_ERR_DAMAGED, 1},
      {"tag -2", Toks().i(-2), DDB_ERR_DAMAGED, 0},
      {"name too long", Toks().i(1).i(7).s(std::string(41, 'x')).i(-1), DDB_ERR_DAMAGED, 1},
      {"no end record", Toks().i(1).i(6).i(2), DDB_ERR_EOD, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ldmfix::write(trk, DDB_CLASS_ROUTERBATCH, "bad", c.toks), 0);
    b.fill(RteBatchStep());
    EXPECT_EQ(rte_readbatch("bad"), -1);
    EXPECT_EQ(ddb_error.code, c.code);
    int used = 0;
    // A step counts only once it is complete. The overlong name leaves just the step before it,
    // while the program without an end record keeps both its steps.
    for (auto &s : b) used += s.type >= 0;
    EXPECT_EQ(used, c.kept);
  }
}

TEST_F(RtctlParam, BatchFileChoice) {
  // Both files hold a program p, with type 0 in the main file and type 1 in the alternative one,
  // so the type read tells which file was used.
  ASSERT_EQ(ldmfix::write(trk, DDB_CLASS_ROUTERBATCH, "p", Toks().i(0).i(-1)), 0);
  ASSERT_EQ(tst_writefile(alt, ""), 0);
  ASSERT_EQ(ldmfix::write(alt, DDB_CLASS_ROUTERBATCH, "p", Toks().i(1).i(-1)), 0);
  // A leading ! takes the alternative file and a leading ? the main one, whatever the preference
  // says. A plain name follows utl_prefaltconf.
  struct Case {
    const char *name;
    int prefalt, type;
  } cases[] = {{"!p", 0, 1}, {"?p", 1, 0}, {"p", 1, 1}, {"p", 0, 0}};
  // The preference is a global that other tests share, so its value is put back at the end.
  int keep = utl_prefaltconf;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.prefalt));
    utl_prefaltconf = c.prefalt;
    ASSERT_EQ(rte_readbatch(c.name), 0);
    EXPECT_EQ(rte_batch()[0].type, c.type);
  }
  utl_prefaltconf = keep;
}

// ---- Text form ------------------------------------------------------------------------------

TEST_F(RtctlParam, TextFormCompilesSetsAndPrograms) {
  std::string err;
  // A set or batch line opens a block to which the par, dist or step lines after it belong; a
  // comment may also follow a statement on its line.
  const char *text =
      "# comment\n"
      "set fast   # a set\n"
      "par 5 1\n"
      "dist 6 0.25\n"
      "batch demo\n"
      "step e\nstep i 3 4\nstep o 2\nstep l fast\nstep vis power\nstep spread 1\n";
  ASSERT_EQ(rte_paramtext(text, trk.c_str(), &err), 0) << err;
  EXPECT_EQ(r_setpar(5, -1), r_setpar(5, -4));  // the engine is left at its defaults
  // The compiled set exists only in the file until it is read, so the 1 expected next has made the
  // whole way through it.
  ASSERT_EQ(rte_readctrlset(trk.c_str(), "fast"), 0);
  EXPECT_EQ(r_setpar(5, -1), 1);
  double inch = 0;
  rte_getdist(6, &inch);
  EXPECT_EQ(inch, 0.25);
  ASSERT_EQ(rte_readbatch("demo"), 0);
  auto &b = rte_batch();
  // The step words give types e 0, i 2, o 6, l 7, vis 11 and spread 9, with numbers following in
  // arg1 and arg2. Slot 6, behind the sixth step, stays empty.
  EXPECT_EQ((std::vector<int>{b[0].type, b[1].type, b[1].arg1, b[1].arg2, b[2].type, b[2].arg1,
                              b[3].type, b[4].type, b[5].type, b[5].arg1, b[6].type}),
            (std::vector<int>{0, 2, 3, 4, 6, 2, 7, 11, 9, 1, -1}));
  EXPECT_STREQ(b[3].name, "fast");
  EXPECT_STREQ(b[4].name, "power");
}

TEST_F(RtctlParam, TextFormErrors) {
  std::string many = "batch b\n";
  for (int k = 0; k < 17; ++k) many += "step v\n";
  struct Case {
    std::string text, err;
  } cases[] = {
      {"par 5 1\n", "line 1: par outside a set"},
      {"set standard\n", "line 1: the set standard is the router's defaults"},
      {"set a\npar 2 1\n", "line 2: not a parameter of a set"},
      {"set a\npar 5 99999\n", "line 2: value out of range"},
      {"set a\npar 5 x\n", "line 2: par INDEX VALUE expected"},
      {"set a\ndist 3 0.1\n", "line 2: not a distance of a set"},
      {"set a\ndist 1 -1\n", "line 2: distance out of range"},
      {"set a\ndist 1 nan\n", "line 2: dist INDEX INCH expected"},
      {"batch b\nstep q\n", "line 2: unknown step"},
      {"batch b\nstep i 1\n", "line 2: wrong number of arguments"},
      {"batch b\nstep l " + std::string(41, 'n') + "\n", "line 2: name too long"},
      {"set " + std::string(41, 'n') + "\n", "line 1: name too long"},
      {"set\n", "line 1: a name expected"},
      {"frobnicate\n", "line 1: unknown statement"},
      {many, "line 18: more than 16 steps"},
      {"clearance 11\n", "line 1: a length outside layout settings"},
      {"layout l\nclearance 0\n", "line 2: length out of range"},
      {"layout l\nwidth x\n", "line 2: a length in 1/960 inch expected"},
      {"layout l\nwidth 12 13\n", "line 2: a length in 1/960 inch expected"},
      {"layout\n", "line 1: a name expected"},
      {"# only a comment\n", "line 1: no set, batch program or layout settings in it"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::string err;
    EXPECT_EQ(rte_paramtext(c.text.c_str(), trk.c_str(), &err), -1);
    EXPECT_EQ(err, c.err);
  }
}

// Layout settings in the text form: a class 301 element of the start values with the lengths
// given; rte_initparams takes the element "standard" of the main router parameter file over the
// start values (a layout without settings of its own routes with it), and keeps the start values
// where the file holds none.
TEST_F(RtctlParam, ShippedLayoutSettingsOverTheStartValues) {
  std::string err;
  ASSERT_EQ(rte_paramtext("layout standard\nclearance 11.4\nwidth 10\nbatch b\nstep v\n",
                          trk.c_str(), &err),
            0)
      << err;
  // The compiler writes the 11.4 to the file only; the settings in memory keep the start value
  // until rte_initparams runs.
  EXPECT_EQ(rte_lp().stdclear, 11);  // the editor's settings are left as they were
  ASSERT_EQ(setenv("VUX_TRKLIB", trk.c_str(), 1), 0);
  // The variable is set first and the cache dropped next, both before rte_initparams; a cached
  // path would hide the new setting.
  utl_pathreset();  // the lookup's cache
  rte_initparams();
  EXPECT_EQ(rte_trkmain(), trk);
  const RteLayoutParams &p = rte_lp();
  EXPECT_EQ(p.stdclear, single(11.4));
  EXPECT_EQ(p.stdwidth, 10);
  EXPECT_EQ(p.gridcode, 1);
  EXPECT_EQ(p.maxsupplen, 192);
  EXPECT_EQ(pairs(), (std::vector<std::vector<int>>{{0, 0, 1}, {1, 1, 2}}));
  // A parameter file without the element: the start values.
  ASSERT_EQ(std::remove(trk.c_str()), 0);
  ASSERT_EQ(rte_paramtext("batch b\nstep v\n", trk.c_str(), &err), 0) << err;
  rte_initparams();
  // The 11.4 of the first call does not linger: rte_initparams sets the start values anew before
  // it looks for the element.
  EXPECT_EQ(rte_lp().stdclear, 11);
  EXPECT_EQ(rte_lp().stdwidth, 12);
  // The environment and the cache outlive this test, and the path points into its scratch
  // directory, so both are undone.
  unsetenv("VUX_TRKLIB");
  utl_pathreset();
}

TEST_F(RtctlParam, BuiltParameterFileHoldsTheDemoProgram) {
  const char *bin = std::getenv("VUX_BIN_DIR");
  // The test needs the build's output directory from the environment; stopping here keeps a null
  // pointer out of the std::string below.
  ASSERT_NE(bin, nullptr);
  rte_trkmain() = std::string(bin) + "/trkparam.dat";
  rte_trkalt() = "";
  ASSERT_EQ(rte_readbatch("demo"), 0);
  EXPECT_EQ(rte_batch()[0].type, 0);
  EXPECT_EQ(rte_batch()[1].type, 1);
  EXPECT_EQ(rte_batch()[2].type, 6);
  EXPECT_EQ(rte_batch()[2].arg1, 2);
  EXPECT_EQ(rte_batch()[3].type, -1);
  // The shipped layout settings keep the layout's default check distance.
  ASSERT_EQ(rte_readparams(rte_trkmain().c_str(), RTE_SHIPPEDPARAMS), 0);
  // The bound is one-sided: the shipped clearance may grow but not fall below the default check
  // distance, while the width is fixed at 12.
  EXPECT_GE(rte_lp().stdclear, LDM_DRCDEFDIST);
  EXPECT_EQ(rte_lp().stdwidth, 12);
}

}  // namespace
