// Packager parameters: parameter sets (class 903) written tag by tag and read back, the setup
// element "packsetup" and the set "default" of the setup's library.
#include <string>
#include <vector>

#include "ncv_dump.h"
#include "pkg_fixture.h"

namespace {

using namespace pkgtest;

PkgSettings settings(const char *lib, const char *alt, const char *layout, const char *prefix,
                     const char *tpdef, std::vector<int> modes) {
  PkgSettings s{};
  utl_copypath(s.library, lib);
  utl_copypath(s.altlib, alt);
  utl_copyname(s.layout, layout);
  utl_copyname(s.tpprefix, prefix);
  utl_copyname(s.tpdef, tpdef);
  s.tpmode = modes[0], s.blocknum = modes[1], s.unnamed = modes[2];
  s.update = modes[3], s.cleanup = modes[4], s.report = modes[5];
  return s;
}

std::string values(const PkgSettings &s) {
  return std::string(s.library) + "|" + s.altlib + "|" + s.layout + "|" + s.tpprefix + "|" +
         s.tpdef + "|" + std::to_string(s.tpmode) + std::to_string(s.blocknum) +
         std::to_string(s.unnamed) + std::to_string(s.update) + std::to_string(s.cleanup) +
         std::to_string(s.report);
}

class Param : public PkgTest {};

TEST_F(Param, SetsRoundTripTagByTag) {
  struct Case {
    const char *name;
    PkgSettings in;
    int flags;
    const char *tags;  // the element's tokens, one a line
    const char *back;  // values read back with the same flags into zeroed settings
  };
  const Case cases[] = {
      {"a design's packpar, all modes 0", settings("lib", "", "board", "", "", {0, 0, 0, 0, 0, 0}),
       PKG_PAR_LAYOUT, "I 1\nS \"lib\"\nI 2\nS \"board\"\nI 7\nI 0\nI 0\n", "lib||board|||000000"},
      {"global set, all modes 0", settings("lib", "", "board", "", "", {1, 0, 0, 0, 0, 0}),
       PKG_PAR_GLOBAL, "I 1\nS \"lib\"\nI 7\nI 0\nI 0\n", "lib|||||000000"},
      {"everything", settings("lib", "alt", "x", "tp_", "tpd", {1, 1, 2, 1, 1, 3}),
       PKG_PAR_GLOBAL | PKG_PAR_LAYOUT,
       "I 1\nS \"lib\"\nI 2\nS \"x\"\nI 3\nS \"alt\"\nI 4\nS \"tp_\"\nI 5\nS \"tpd\"\nI 6\nI 1\n"
       "I 7\nI 1\nI 8\nI 2\nI 9\nI 1\nI 11\nI 1\nI 10\nI 3\nI 0\n",
       "lib|alt|x|tp_|tpd|112113"},
      {"modes without the global flag", settings("", "", "", "tp_", "", {1, 1, 1, 1, 1, 3}), 0,
       "I 1\nS \"\"\nI 4\nS \"tp_\"\nI 7\nI 1\nI 8\nI 1\nI 0\n", "|||tp_||011000"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string f = file("p.ddb");
    ASSERT_EQ(pkg_writeparams("p", "set", &c.in, c.flags), 0);
    EXPECT_EQ(ncvtest::dumpfile(f, {DDB_CLASS_PACKPARAM}), std::string("= 903 set\n") + c.tags);
    PkgSettings back{};
    ASSERT_EQ(pkg_readparams(f.c_str(), "set", &back, c.flags), 0);
    EXPECT_EQ(values(back), c.back);
    unlink(f.c_str());
  }
}

TEST_F(Param, ReadingKeepsWhatTheSetDoesNotCarry) {
  // The defaults first; the global modes and the layout name only with their flags.
  pkgpar.def = settings("dlib", "dalt", "", "dp", "dd", {1, 1, 1, 1, 1, 1});
  PkgSettings s = settings("x", "x", "keep", "x", "x", {7, 7, 7, 7, 7, 7});
  EXPECT_EQ(pkg_readparams("", nullptr, &s, 0), 0);  // no file name: the defaults
  EXPECT_EQ(values(s), "dlib|dalt|keep|dp|dd|111777");
  s = settings("x", "x", "keep", "x", "x", {7, 7, 7, 7, 7, 7});
  EXPECT_EQ(pkg_readparams("missing", nullptr, &s, PKG_PAR_LAYOUT | PKG_PAR_GLOBAL), 0);
  EXPECT_EQ(values(s), "dlib|dalt||dp|dd|111111");
  // A design without "packpar" keeps the defaults; a missing named set is an error.
  ASSERT_TRUE(put(file("d.ddb"), DDB_CLASS_LAYOUTPLAN, "x", [](DdbHandle h) { ints(h, {0}); }));
  EXPECT_EQ(pkg_readparams("d", nullptr, &s, 0), 0);
  EXPECT_EQ(pkg_readparams("d", "nope", &s, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  // The update mode of a design's set never comes back from it.
  PkgSettings w = settings("lib", "", "board", "", "", {0, 0, 0, 1, 1, 1});
  ASSERT_EQ(pkg_writeparams("d.ddb", nullptr, &w, PKG_PAR_LAYOUT), 0);
  s.update = 0;
  EXPECT_EQ(pkg_readparams("d.ddb", nullptr, &s, PKG_PAR_LAYOUT), 0);
  EXPECT_EQ(values(s), "lib|dalt|board|dp|dd|101011");  // absent tags: the defaults
}

TEST_F(Param, LongTestPointNamesAndBadTags) {
  std::string f = file("l.ddb");
  ASSERT_TRUE(put(f, DDB_CLASS_PACKPARAM, "long", [](DdbHandle h) {
    ints(h, {4}), str(h, std::string(200, 'p'));
    ints(h, {5}), str(h, std::string(120, 'd'));
    ints(h, {0});
  }));
  ASSERT_TRUE(put(f, DDB_CLASS_PACKPARAM, "badtag", [](DdbHandle h) { ints(h, {12, 1, 0}); }));
  ASSERT_TRUE(put(f, DDB_CLASS_PACKPARAM, "badtype", [](DdbHandle h) { ints(h, {1, 1, 0}); }));
  PkgSettings s{};
  ASSERT_EQ(pkg_readparams(f.c_str(), "long", &s, 0), 0);
  EXPECT_EQ(std::string(s.tpprefix), std::string(40, 'p'));
  EXPECT_EQ(std::string(s.tpdef), std::string(40, 'd'));
  EXPECT_EQ(pkg_readparams(f.c_str(), "badtag", &s, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
  EXPECT_EQ(ddb_error.elemclass, DDB_CLASS_PACKPARAM);
  EXPECT_STREQ(ddb_error.elemname, "badtag");
  EXPECT_EQ(pkg_readparams(f.c_str(), "badtype", &s, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
  // A file that cannot be opened fails; no file name writes nothing.
  PkgSettings w = settings("lib", "", std::string(40, 'l').c_str(), "", "", {0, 0, 0, 0, 0, 0});
  ASSERT_EQ(pkg_writeparams(f.c_str(), "long", &w, PKG_PAR_LAYOUT), 0);
  std::string before = ncvtest::dumpfile(f, {DDB_CLASS_PACKPARAM});
  EXPECT_EQ(pkg_writeparams(file("no/such/folder/p").c_str(), "s", &w, 0), -1);
  EXPECT_EQ(pkg_writeparams("", "s", &w, 0), 0);  // no file name: nothing written
  EXPECT_EQ(ncvtest::dumpfile(f, {DDB_CLASS_PACKPARAM}), before);
}

TEST_F(Param, SetupAndTheDefaultSet) {
  // Without a setup file the values stay empty.
  pkgpar.cur = settings("x", "", "", "", "", {0, 1, 1, 1, 1, 1});
  EXPECT_EQ(pkg_readsetup(), -1);
  EXPECT_EQ(values(pkgpar.cur), "x|||||000000");
  EXPECT_STREQ(pkgpar.setuplib, "");
  CfbPackSetup s;
  cfb_packdefaults(&s);
  utl_copypath(s.library, file("stdlib").c_str());
  utl_copyname(s.element, "*");
  ASSERT_EQ(cfb_storepack(file("cfgbake.dat").c_str(), &s), 0);
  PkgSettings def = settings("deflib", "defalt", "", "tp", "tpdef", {1, 0, 2, 1, 0, 2});
  ASSERT_EQ(pkg_writeparams(file("stdlib").c_str(), "default", &def, PKG_PAR_GLOBAL), 0);
  EXPECT_EQ(pkg_readsetup(), 0);
  EXPECT_EQ(std::string(pkgpar.setuplib), file("stdlib"));
  EXPECT_STREQ(pkgpar.setuplayout, "*");
  EXPECT_EQ(values(pkgpar.def), "deflib|defalt||tp|tpdef|102102");
  EXPECT_EQ(values(pkgpar.cur), values(pkgpar.def));
}

}  // namespace
