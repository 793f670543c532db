// Layers, the layer setup and the parameter sets.
#include <cstdlib>
#include <fstream>

#include "ldm_testutil.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

// The tests drive the layer functions and the parameter sets through the global model, which each
// test resets before it starts. Layer tests set up a layer record or a setup, then query matches,
// texts or the mapped fields. Parameter tests write a set as tokens, load it through a descriptor
// table into fixture variables, and check the variables, the stored tokens or the error record.
class LayerTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
  }
};

TEST_F(LayerTest, LayerRecordsSetTheInnerLayers) {
  struct Case {
    int v, a;
    int T, B, L;
    std::vector<int> inner;
  };
  // In each case the inner layers are those strictly between B and L: B 1 and L 4 leave 2 and 3,
  // while B 0 and L 1 leave none. The negative inputs are complements: ~2 is -3, and -101 is ~100.
  for (const Case &c : {Case{4, 0, 4, 0, 4, {1, 2, 3}}, Case{100, 2, 1, 1, 4, {2, 3}},
                        Case{~2, 0, 2, 0, 2, {1}}, Case{-101, 0, 1, 0, 1, {}}}) {
    SCOPED_TRACE(c.v);
    ldm_layerrecord(c.v, c.a);
    EXPECT_EQ(ldm_elem.state.T, c.T);
    EXPECT_EQ(ldm_elem.state.B, c.B);
    EXPECT_EQ(ldm_elem.state.L, c.L);
    std::vector<int> inner;
    // The set is gathered by asking the matcher about every signal layer, so the record and the
    // matching are checked together.
    for (int x = 0; x < LDM_LAYER_SIGNALS; x++)
      if (ldm_layermatch(x, LDM_LAYER_INNER)) inner.push_back(x);
    EXPECT_EQ(inner, c.inner);
  }
}

TEST_F(LayerTest, LayerMatch) {
  ldm_layerrecord(4, 0);  // inner layers 1, 2, 3
  struct Case {
    int x, y;
    int match;
  };
  // The order of the arguments matters: -1 on the left does not cover 768 on the right side's
  // behalf, so 768 on -1 fails while -1 on 768 matches. Equal codes are no guarantee either: 3 on
  // 3 matches, but 768 on 768 and 1024 on 1024 do not.
  for (const Case &c :
       {Case{-6, 0, 0}, Case{-6, 2, 1}, Case{2, -6, 1}, Case{-1, 5, 1}, Case{5, -1, 1},
        Case{768, -1, 0}, Case{-1, 768, 1}, Case{3, 3, 1}, Case{3, 4, 0}, Case{1024, 1024, 0},
        Case{768, 768, 0}, Case{-6, -6, 1}, Case{-6, 768, 0}}) {
    EXPECT_EQ(ldm_layermatch(c.x, c.y), c.match) << c.x << " on " << c.y;
  }
  // The lists probe the edges of the accepted ranges: 99 passes and 100 fails, 779 passes and 780
  // fails.
  for (int code : {0, 99, -1, -6, 768, 779}) EXPECT_TRUE(ldm_layerok(code)) << code;
  for (int code : {100, -2, -5, 780, 1024}) EXPECT_FALSE(ldm_layerok(code)) << code;
}

TEST_F(LayerTest, LayerTexts) {
  // The expected names are those of the reset setup, so an earlier setup must not show through.
  ldm_resetsetup();
  struct Case {
    int code;
    const char *text;
  };
  // A documentary code is 1024 + 16 * index + side, where side 0 prints as 1, side 1 as 2 and side
  // 2 as both. Numbers in texts count from 1, so index 20 reads "D. 21" and 769 reads "Power 2".
  for (const Case &c : {Case{0, "1"}, Case{-1, "Alle Lagen"}, Case{769, "Power 2"},
                        Case{1024 + 16 * 2 + 1, "&Bohrplan Seite 2"},
                        Case{1024 + 16 * 0 + 2, "Bestueckungs&plan Beide Seiten"},
                        Case{1024 + 16 * 20 + 0, "D. 21/1"}, Case{1024 + 16 * 20 + 2, "D. 21/B"},
                        Case{-13, "Bohrung 'A'"}, Case{-5, "Lage n (Bes&ts.)"}}) {
    char buf[80];
    ldm_layertext(c.code, buf, sizeof buf);
    EXPECT_STREQ(buf, c.text) << c.code;
  }
}

TEST_F(LayerTest, LaySetupRecordIsMappedIntoTheModel) {
  CfbLaySetup s;
  // Fields not set below keep these defaults.
  cfb_laydefaults(&s);
  std::snprintf(s.doc[0].name, sizeof s.doc[0].name, "Doku");
  // The same -1 ends up differently: as a side it becomes LDM_UNSET, as a mode it becomes 0.
  s.doc[0].side = -1;
  s.doc[0].mode = -1;
  s.doc[1].side = 1;
  s.doc[1].mode = 2;
  s.sigmenucount = 2;
  std::snprintf(s.sigmenu[0].text, sizeof s.sigmenu[0].text, "Oben");
  // Layer 1 is what gives this entry its "%" prefix in the model; the second entry keeps its
  // default layer and gets none.
  s.sigmenu[0].layer = 1;
  std::snprintf(s.sigmenu[1].text, sizeof s.sigmenu[1].text, "Unten");
  // Becomes a documentary layer code for both sides: 1024 + 16 * 7 + 2 = 1138.
  s.plotmark = 7;
  s.grpdisplay = -1;
  s.undo = 50;
  ASSERT_EQ(ldmfix::writelaysetup(path("setup.dat"), s), 0);
  ldm_resetsetup();
  ASSERT_EQ(ldm_readlaysetup(path("setup.dat").c_str()), 0);
  EXPECT_STREQ(ldm_setup.doc[0].name, "Doku");
  EXPECT_EQ(ldm_setup.doc[0].side, LDM_UNSET);
  EXPECT_EQ(ldm_setup.doc[0].mode, 0);
  EXPECT_EQ(ldm_setup.doc[1].side, 1);
  EXPECT_EQ(ldm_setup.doc[1].mode, 2);
  EXPECT_EQ(ldm_setup.nsig, 2);
  EXPECT_STREQ(ldm_setup.sig[0].name, "%Oben");
  EXPECT_STREQ(ldm_setup.sig[1].name, "Unten");
  EXPECT_EQ(ldm_setup.furthercode, 1024 + 16 * 7 + 2);
  EXPECT_EQ(ldm_setup.drawfilter, LDM_UNSET);
  EXPECT_EQ(ldm_setup.undodepth, 50);
  EXPECT_EQ(ldm_readlaysetup(path("missing.dat").c_str()), -1);
}

TEST_F(LayerTest, DocumentaryOrderFromASetupCompiledByCfgbake) {
  // Layer numbers here start at 1 and model indices at 0, so "Vier" is index 3 and "Sechs" index
  // 5. Number 5 is not defined, which is why index 4 comes after 5 in the expected order.
  std::ofstream(path("setup.def")) << "SETUP\n"
                                      "LAYDOCLAYER 1 (\"Eins\", NONE, PHYSICAL);\n"
                                      "LAYDOCLAYER 2 (\"Zwei\", BOTH, PHYSICAL);\n"
                                      "LAYDOCLAYER 3 (\"Drei\", BOTH, PHYSICAL);\n"
                                      "LAYDOCLAYER 4 (\"Vier\", BOTH, LOGICAL, 1);\n"
                                      "LAYDOCLAYER 6 (\"Sechs\", BOTH, LOGICAL);\nEND.\n";
  TstRun baked =
      tst_runprogram(dir_, "cfgbake", {"setup.def"}, {"VUX_CFGBAKE=" + path("cfgbake.dat")});
  ASSERT_EQ(baked.code, 0) << baked.out;
  // The variable has to name the new file before the paths are reset and the setup is loaded.
  setenv("VUX_CFGBAKE", path("cfgbake.dat").c_str(), 1);
  utl_pathreset();
  ASSERT_EQ(ldm_loadsetup(), 0) << ddb_error.code;
  std::vector<int> order(ldm_setup.order, ldm_setup.order + 8);
  // slot 0 shows layer 3; the named layers follow in index order, then the rest
  EXPECT_EQ(order, (std::vector<int>{3, 0, 1, 2, 5, 4, 6, 7}));
  EXPECT_EQ(ldm_setup.order[99], 99);
  EXPECT_STREQ(ldm_setup.doc[3].name, "Vier");
  // The environment belongs to the whole process, so later tests would otherwise still see this
  // file.
  unsetenv("VUX_CFGBAKE");
}

class ParamTest : public LayerTest {
 protected:
  int i_ = 0;
  int32_t l_ = 0;
  double d_ = 0;
  // Room for the 40 characters the descriptor allows, plus the terminator.
  char s_[41] = "";
  // The rows point into this fixture object, so a load writes straight into its members and a
  // store reads them. The LDM_PAR_END row closes the table.
  std::vector<LdmParamDesc> table() {
    return {{&i_, LDM_PAR_INT, 3001, 0, 0},
            {&l_, LDM_PAR_LONG, 3002, 0, 0},
            {&d_, LDM_PAR_DOUBLE, 3003, 0, 0},
            {s_, LDM_PAR_STRING, 3004, 40, 0},
            {nullptr, LDM_PAR_END, 0, 0, 0}};
  }
};

TEST_F(ParamTest, UnknownIdsAreReadWithoutErrorAndKeptWhenWrittenAgain) {
  // Each row is type, id and value. Id 3002 is stored with type 0 but described as a long, whose
  // type is 1, so l_ stays 0.
  ldmtok::Toks t = ldmfix::paramset({{0, 3001, 7},
                                     {0, 9999, 5},
                                     {4, 9998, 0, "keep me"},
                                     {3, 3003, 2.5},
                                     {0, 3002, 1} /* type differs: skipped */,
                                     {4, 3004, 0, "text"}});
  ASSERT_EQ(ldmfix::write(path("p.ddb"), 402, "board", t), 0);
  auto tab = table();
  ASSERT_EQ(ldm_loadclassparams(path("p.ddb").c_str(), 100, "board", tab.data()), 0);
  EXPECT_EQ(i_, 7);
  EXPECT_EQ(l_, 0);
  EXPECT_EQ(d_, 2.5);
  EXPECT_STREQ(s_, "text");
  // Changed after the load, so the store must take the variable's value and not the 7 still in the
  // file.
  i_ = 8;
  ASSERT_EQ(ldm_storeparams(path("p.ddb").c_str(), "board", tab.data()), 0);
  std::string d = ldmfix::dump(ldmfix::readtokens(path("p.ddb"), 402, "board"));
  // Described parameters come first in table order, then the unknown records in file order. 3002
  // appears once, with the descriptor's type; its mismatched record is not carried over. Strings
  // are preceded by their length, and -1 ends the set.
  EXPECT_EQ(d,
            "i 0\ni 3001\ni 8\ni 1\ni 3002\ni 0\ni 3\ni 3003\nf 2.5\ni 4\ni 3004\ni 4\ns text\n"
            "i 0\ni 9999\ni 5\ni 4\ni 9998\ni 7\ns keep me\ni -1\n");
}

TEST_F(ParamTest, MissingSetsAndNamesAreNoError) {
  // Creates the file without any set of class 402, so the loads find a database but no parameters.
  ASSERT_EQ(ldmfix::write(path("p.ddb"), 100, "x", ldmfix::end()), 0);
  auto tab = table();
  EXPECT_EQ(ldm_loadparams(path("p.ddb").c_str(), "", tab.data()), 0);
  EXPECT_EQ(ldm_loadclassparams(path("p.ddb").c_str(), 102, "x", tab.data()), 0);
  EXPECT_STREQ(ldm_classword(101, "x"), "[part]");
  EXPECT_STREQ(ldm_classword(103, "x"), "[pad]");
}

TEST_F(ParamTest, StringLongerThanTheDescriptorAllowsIsErrorEight) {
  ldmtok::Toks t = ldmfix::paramset({{4, 3004, 0, std::string(50, 'x')}});
  // Class 103 reads its parameters from the shared set "[pad]" and not from one named "x"; the
  // error must name that set.
  ASSERT_EQ(ldmfix::write(path("p.ddb"), 402, "[pad]", t), 0);
  auto tab = table();
  EXPECT_EQ(ldm_loadclassparams(path("p.ddb").c_str(), 103, "x", tab.data()), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
  EXPECT_EQ(ddb_error.elemclass, 402);
  EXPECT_STREQ(ddb_error.elemname, "[pad]");
  // A record type that is not known fails as well, even though this set has its end mark.
  ASSERT_EQ(ldmfix::write(path("p.ddb"), 402, "[pad]", ldmtok::Toks().i(7).i(1).i(0).i(-1)), 0);
  EXPECT_EQ(ldm_loadclassparams(path("p.ddb").c_str(), 103, "x", tab.data()), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
}

// A set whose records end before its end mark is damaged: its load and a store onto it (which
// keeps the records it does not know) fail with error 8 naming the set, and the store leaves the
// file as it was.
TEST_F(ParamTest, SetEndingBeforeItsEndMarkIsErrorEight) {
  struct Case {
    const char *what;
    ldmtok::Toks toks;
  } cases[] = {
      {"no record at all", ldmtok::Toks()},
      {"a type without its id", ldmtok::Toks().i(0)},
      {"a known record without its value", ldmtok::Toks().i(0).i(3001)},
      {"an unknown record without its value", ldmtok::Toks().i(0).i(9999)},
      {"a whole record, then nothing", ldmtok::Toks().i(0).i(3001).b().i(7).e()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ldmfix::write(path("p.ddb"), 402, "board", c.toks), 0);
    auto tab = table();
    EXPECT_EQ(ldm_loadparams(path("p.ddb").c_str(), "board", tab.data()), -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
    EXPECT_EQ(ddb_error.elemclass, 402);
    EXPECT_STREQ(ddb_error.elemname, "board");
    // Taken after the failed load, so the comparison below covers the store alone.
    std::string before = tst_readfile(path("p.ddb"));
    EXPECT_EQ(ldm_storeparams(path("p.ddb").c_str(), "board", tab.data()), -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
    EXPECT_STREQ(ddb_error.elemname, "board");
    // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
    EXPECT_TRUE(tst_readfile(path("p.ddb")) == before);
  }
}

}  // namespace
