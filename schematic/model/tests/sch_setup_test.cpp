// The setup file, the class parameter sets and the reset of the loaded element's state.
#include "sch_fixture.h"
#include "sch_testutil.h"
#include "sed_setup.h"

using namespace sch;

namespace {

// The tests change process-wide state: sed_setup, sed_fig and the environment variable naming the
// setup file. TearDown puts these back so that the order of tests does not matter.
class SetupTest : public SchTest {
 protected:
  // The variable names a file of this test, so it is removed before the base class cleans up.
  void TearDown() override {
    unsetenv("VUX_CFGBAKE");
    sed_setupdefaults();
    SchTest::TearDown();
  }
  // Values that differ from every default.
  static void dirty() {
    std::strcpy(sed_setup.library, "old");
    std::strcpy(sed_setup.layelement, "old");
    sed_fig.levels = 77;
  }
  // The argument what names the case in a failure message, since the helper is called from a loop.
  static void expectdefaults(const char *what) {
    EXPECT_STREQ(sed_setup.library, "") << what;
    EXPECT_STREQ(sed_setup.laylibrary, "") << what;
    EXPECT_STREQ(sed_setup.layelement, "") << what;
    EXPECT_EQ(sed_fig.levels, SED_DEFLEVELS) << what;
  }
};

// The values come from two elements of one file: libraries and undo levels from the dgr setup, the
// layout element from the pack setup. The pack setup's own library is filled with "ignored" to
// show that it does not replace the other.
TEST_F(SetupTest, TheSetupFileGivesLibrariesLayoutElementAndUndoLevels) {
  CfbDgrSetup dgr;
  CfbPackSetup pack;
  cfb_dgrdefaults(&dgr);
  cfb_packdefaults(&pack);
  std::strcpy(dgr.library, "/lib/sch.ddb");
  std::strcpy(dgr.laylibrary, "/lib/lay.ddb");
  dgr.undo = 35;
  std::strcpy(pack.library, "ignored");
  std::strcpy(pack.element, "board");
  ASSERT_EQ(schfix::setup(path("cfgbake.dat"), &dgr, &pack), 0);
  setenv("VUX_CFGBAKE", path("cfgbake.dat").c_str(), 1);
  // The variable is set first and the path state reset after it, so that the lookup in
  // sed_setupload starts from the new value.
  utl_pathreset();
  dirty();
  ASSERT_EQ(sed_setupload(), 0);
  EXPECT_STREQ(sed_setup.library, "/lib/sch.ddb");
  EXPECT_STREQ(sed_setup.laylibrary, "/lib/lay.ddb");
  EXPECT_STREQ(sed_setup.layelement, "board");
  EXPECT_EQ(sed_fig.levels, 35);
}

// A setup that can be read only in part must not be taken over in part. Each case fails with -1
// and has to end with the defaults, even for values that were readable.
TEST_F(SetupTest, AnIncompleteOrMissingSetupLeavesTheDefaults) {
  CfbDgrSetup dgr;
  CfbPackSetup pack;
  cfb_dgrdefaults(&dgr);
  cfb_packdefaults(&pack);
  std::strcpy(dgr.library, "lib");
  dgr.undo = 50;
  std::strcpy(pack.element, "board");
  struct Case {
    // writedgr and writepack choose which regular elements go into the file; rawdgr supplies a
    // hand-made token list in place of the regular dgrsetup.
    const char *what;
    bool writedgr, writepack;
    ldmtok::Toks rawdgr;  // written as "dgrsetup" when not empty
  } cases[] = {
      {"no packsetup", true, false, {}},
      {"no dgrsetup", false, true, {}},
      {"unknown tag", false, true, ldmtok::Toks().i(7).s("lib").i(99).i(1).i(0)},
      {"no end record", false, true, ldmtok::Toks().i(17).i(30)},
  };
  int k = 0;
  for (const Case &c : cases) {
    // Each case has a file of its own, setup0.dat to setup3.dat, so no element of an earlier case
    // is found.
    std::string file = path("setup" + std::to_string(k++) + ".dat");
    ASSERT_EQ(schfix::setup(file, c.writedgr ? &dgr : nullptr, c.writepack ? &pack : nullptr), 0);
    if (!c.rawdgr.v.empty()) {
      ASSERT_EQ(schfix::write(file, {{DDB_CLASS_SETUP, "dgrsetup", c.rawdgr}}), 0);
    }
    // Starting from other values tells a real reset to the defaults apart from a read that leaves
    // everything untouched.
    dirty();
    EXPECT_EQ(sed_readsetup(file.c_str()), -1) << c.what;
    expectdefaults(c.what);
  }
  setenv("VUX_CFGBAKE", path("nothere.dat").c_str(), 1);
  utl_pathreset();
  dirty();
  ddb_error.code = 0;
  EXPECT_EQ(sed_setupload(), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOMEM);
  expectdefaults("no file");
}

// A parameter record: type, id, value block.
ldmtok::Toks intrec(int id, int v) { return ldmtok::Toks().i(0).i(id).b().i(v).e(); }
// The block holds the length ahead of the text, so "keep" is written as 4, 9, then 4 and "keep" in
// the block.
ldmtok::Toks strrec(int id, const std::string &s) {
  return ldmtok::Toks().i(4).i(id).b().i(static_cast<int>(s.size())).s(s).e();
}

// Checks how an element class selects its section, first by reading and then by writing. The class
// numbers 800, 801 and 803 lead to "[plan]", "[symbol]" and "[label]".
TEST_F(SetupTest, ClassParameterSetsBySection) {
  using ldmtok::Toks;
  const std::string file = sed_elem.file;
  ASSERT_EQ(schfix::write(file, {{DDB_CLASS_PARAMSETUP, "[plan]", Toks().add(intrec(1, 5)).i(-1)},
                                 {DDB_CLASS_PARAMSETUP, "[symbol]",
                                  Toks().add(intrec(1, 7)).add(strrec(9, "keep")).i(-1)},
                                 {DDB_CLASS_PARAMSETUP, "[label]",
                                  Toks().add(strrec(4, std::string(20, 'x'))).i(-1)}}),
            0);
  int v = -1;
  double d = -1;
  char s[11] = "";
  // Each entry gives the variable, its type and the parameter id; the string entry also gives the
  // longest text, 10, which with the terminator fills s[11]. The LDM_PAR_END entry closes the
  // table.
  LdmParamDesc table[] = {{&v, LDM_PAR_INT, 1, 0, 0},
                          {&d, LDM_PAR_DOUBLE, 2, 0, 0},
                          {s, LDM_PAR_STRING, 4, 10, 0},
                          {nullptr, LDM_PAR_END, 0, 0, 0}};
  // 802 and 900 have no section in the file: the read succeeds and v keeps its -1. 803 fails
  // because its text of 20 characters exceeds the 10 allowed.
  const std::pair<int, int> reads[] = {{800, 5}, {801, 7}, {802, -1}, {803, -1}, {900, -1}};
  for (const auto &r : reads) {
    v = -1;
    ddb_error.code = 0;
    int rc = sed_readclassparams(file.c_str(), r.first, "ignored", table);
    EXPECT_EQ(v, r.second) << r.first;
    if (r.first == 803) {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
      // The error has to name the section rather than the "ignored" passed in, so that a message
      // points to the right place in the file.
      EXPECT_STREQ(ddb_error.elemname, "[label]");
      EXPECT_EQ(ddb_error.elemclass, DDB_CLASS_PARAMSETUP);
      EXPECT_NE(std::string(ddb_error.filename).find("d.ddb"), std::string::npos);
    } else {
      EXPECT_EQ(rc, 0) << r.first;
    }
  }

  // sed_classparams takes class and file from sed_elem, so the class set here decides that
  // "[symbol]" is rewritten.
  sed_elem.cls = SED_CLASS_SYMBOL;
  v = 11, d = 2.5;
  std::strcpy(s, "new");
  ASSERT_EQ(sed_classparams(table), 0);
  DdbHandle h = ddb_open(file.c_str(), 0);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemopen(h, DDB_CLASS_PARAMSETUP, "[symbol]"), 0);
  std::vector<std::string> tokens;
  // Reads the section back as a flat list of texts until no token is left, so that order and
  // content can be compared in one go.
  for (int type; (type = ddb_peektype(h)) >= 0;) {
    if (type == DDB_TYPE_INT) {
      int i = 0;
      if (ddb_readint(h, &i) != 0) break;
      tokens.push_back(std::to_string(i));
    } else if (type == DDB_TYPE_FLOAT) {
      double f = 0;
      ddb_readdbl(h, &f);
      tokens.push_back(std::to_string(f));
    } else {
      char buf[64];
      ddb_readstr(h, buf, 63);
      tokens.push_back(buf);
    }
  }
  ddb_elemclose(h);
  ddb_close(h);
  // The records of the table come first: 7 became 11, and ids 2 and 4 were added. Id 9 is not in
  // the table, yet its record is kept behind them, and -1 closes the list.
  EXPECT_EQ(tokens, (std::vector<std::string>{"0", "1", "11", "3", "2", "2.500000", "4", "4", "3",
                                              "new", "4", "9", "4", "keep", "-1"}));
  // Class -1 means no element is loaded, so there is no section to use.
  sed_elem.cls = -1;
  EXPECT_EQ(sed_classparams(table), -1);
}

// Fields are first given values other than those expected after the reset, so a field the reset
// forgets is noticed.
TEST_F(SetupTest, ElementStateResetGivesTheStateWithoutAnElement) {
  SedElem &e = sed_elem;
  e.cls = SED_CLASS_PLAN;
  std::strcpy(e.name, "p");
  std::strcpy(e.comment, "c");
  std::strcpy(e.pagespec, "p");
  e.modified = e.changed = 1;
  e.hdr = SedHeader{1, 2, 3, 4, 5, 6, 0, "blk", 2};
  e.variant = 3;
  std::strcpy(e.varplotkey, "varplotdis_3");
  e.hiddenclasses = 5;
  e.conmode = e.pindrc = e.busfill = 1;
  e.bustapmode = 6;
  e.symstart = e.symstartul = 12;
  e.netareasize = 1;
  e.year = 2020;
  e.undopos = 3;
  sed_elemstatereset();
  EXPECT_EQ(e.cls, -1);
  EXPECT_STREQ(e.name, "");
  EXPECT_STREQ(e.file, "");
  EXPECT_STREQ(e.comment, "");
  EXPECT_STREQ(e.pagespec, "");
  EXPECT_EQ(e.modified, 0);
  EXPECT_EQ(e.changed, 0);
  EXPECT_EQ(std::vector<double>({e.hdr.x1, e.hdr.y1, e.hdr.x2, e.hdr.y2, e.hdr.ox, e.hdr.oy}),
            std::vector<double>(6, 0.0));
  EXPECT_EQ(e.hdr.blockkind, 1);
  EXPECT_STREQ(e.hdr.blockname, "");
  EXPECT_EQ(e.hdr.macromode, 0);
  EXPECT_EQ(e.variant, 0);
  EXPECT_STREQ(e.varplotkey, "varplotdis_0");
  EXPECT_EQ(e.hiddenclasses, 0);
  EXPECT_EQ(e.conmode + e.pindrc + e.busfill, 0);
  EXPECT_EQ(e.bustapmode, 3);
  EXPECT_EQ(e.symstart, -1);
  EXPECT_EQ(e.symstartul, -1);
  // This is the length 0.004 times about 37795.27559, the same value an out-of-range
  // netarea_namesize falls back to.
  EXPECT_DOUBLE_EQ(e.netareasize, 151.18110236220474);
  EXPECT_EQ(e.year, 0);
  // The position follows the current undo count instead of being set to a fixed number.
  EXPECT_EQ(e.undopos, sed_fig.n);
  EXPECT_NE(e.levels, nullptr);  // the level copies stay
}

}  // namespace
