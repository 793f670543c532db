// dgr's numbered parameters as its User Language functions see them, in process: the next text
// of the text placement (string 6) and the next free symbol name (string 10) through the naming
// rule that the placement lends, and the setter rules next to the values that the commands read.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "../../../ul/common/ul_tables.h"
#include "dgr_basefx.h"
#include "sed_libcfg.h"
#include "sed_plot.h"
#include "sed_st.h"
#include "sed_ul.h"
#include "ul_fuzzcall.h"
#include "ule.h"
#include "ulsch.h"

using namespace dgrbase;

namespace {

class UlPar : public BaseTest {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    sed_libconfig();
    sed_plotdefaults();
    sed_ulhooks() = SedUlHooks{};
  }
  void TearDown() override {
    sed_ulhooks() = SedUlHooks{};
    BaseTest::TearDown();
  }
};

std::string g_asked;  // the text the stub successor was asked for

// A successor that counts the last digit run up, as the automatic naming does for "R9".
int stubnext(char *out, const char *last, int symbolmode) {
  g_asked = last;
  if (symbolmode != 0) return -1;
  std::string t = last;
  const size_t e = t.find_last_of("0123456789");
  if (e == std::string::npos) {  // a last letter a..y steps to the next one
    if (t.empty() || t.back() < 'a' || t.back() > 'y') return -1;
    t.back()++;
  } else {
    size_t s = e;
    while (s > 0 && t[s - 1] >= '0' && t[s - 1] <= '9') --s;
    t = t.substr(0, s) + std::to_string(std::stoi(t.substr(s, e - s + 1)) + 1) + t.substr(e + 1);
  }
  std::strcpy(out, t.c_str());
  return 0;
}

TEST_F(UlPar, NextTextAdvancesOnlyTextsTheRuleNames) {
  sed_ulhooks().nextname = stubnext;
  struct Case {
    const char *text, *next;
    bool asked;  // the naming rule was asked
  } cases[] = {
      {"R9", "R10", true},   {"1.5", "1.5", false}, {"2,5", "2,5", false}, {"C3a", "C4a", true},
      {"$", "$", false},     {"a", "b", true},      {"abc", "abc", false}, {"z", "z", true},
      {"x7.", "x7.", false}, {"", "", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    sed_spar(SED_SP_TEXT) = c.text;
    g_asked = "-";
    std::string v;
    ASSERT_EQ(sed_ulgetstr(6, "", &v), 0);
    EXPECT_EQ(v, c.next);
    EXPECT_EQ(g_asked != "-", c.asked);
  }
  // Without the naming rule the text stays as it is.
  sed_ulhooks().nextname = nullptr;
  sed_spar(SED_SP_TEXT) = "R9";
  std::string v;
  ASSERT_EQ(sed_ulgetstr(6, "", &v), 0);
  EXPECT_EQ(v, "R9");
}

TEST_F(UlPar, NextFreeSymbolNameOfTheArgumentsPattern) {
  std::string v = "kept";
  EXPECT_EQ(sed_ulgetstr(10, "r??", &v), -1) << "no naming lent";
  sed_ulhooks().freesymname = [](char *out, const char *pattern) {
    if (std::strcmp(pattern, "full?") == 0) return -1;
    std::strcpy(out, (std::string(pattern).substr(0, 1) + "01").c_str());
    return 0;
  };
  EXPECT_EQ(sed_ulgetstr(10, "", &v), -1);
  EXPECT_EQ(sed_ulgetstr(10, "full?", &v), -1);
  EXPECT_EQ(v, "kept");
  ASSERT_EQ(sed_ulgetstr(10, "r??", &v), 0);
  EXPECT_EQ(v, "r01");
}

// The setters store into the values that the commands and the plot outputs read.
TEST_F(UlPar, SettersReachTheEditorsValues) {
  ASSERT_EQ(sed_ulsetint(1, 6), 0);
  EXPECT_EQ(sed_ipar(SED_IP_ROUTING) & 3, 2) << "signal routing";
  EXPECT_EQ(sed_ipar(SED_IP_ROUTING) / 4, 1) << "router mode";
  ASSERT_EQ(sed_ulsetint(14, 1), 0);
  int v = -1;
  ASSERT_EQ(sed_ulgetint(6, &v), 0);
  EXPECT_EQ(v, 1) << "6 and 14 are one value";
  EXPECT_EQ(sed_plotparam().gencolor, 1);
  ASSERT_EQ(sed_ulsetint(15, 2), 0);
  EXPECT_EQ(sed_plotparam().hpglfill, 2);
  // Integer 31 keeps every bit that the text commands set; a program stores 0 or 1.
  sed_ipar(31) = 0x41;
  ASSERT_EQ(sed_ulgetint(31, &v), 0);
  EXPECT_EQ(v, 0x41);
  ASSERT_EQ(sed_ulsetint(31, 0x40), 0);
  EXPECT_EQ(sed_ipar(31), 1);
  // Lengths: metres in, internal units stored; the pen width is the plot's.
  ASSERT_EQ(sed_ulsetdbl(2, 0.001), 0);
  EXPECT_NEAR(sed_plotparam().penwidth, 37.795275590551185, 1e-9);
  ASSERT_EQ(sed_ulsetdbl(6, 0.00254), 0);
  EXPECT_NEAR(sed_dpar(SED_DP_TEXTSIZE), 1.0, 1e-12);
  // Values that are no numbers, or huge, never reach a setting.
  for (double bad : {std::nan(""), 1e300, -1e300, HUGE_VAL}) {
    SCOPED_TRACE(bad);
    for (int n = 0; n < SED_NDBLPAR; n++) EXPECT_EQ(sed_ulsetdbl(n, bad), -1) << n;
  }
  EXPECT_NEAR(sed_dpar(SED_DP_TEXTSIZE), 1.0, 1e-12);
}

// After dgr's installation (the editor functions, dgr's own and the schematic queries) every
// dgr_ and cap_ slot has its handler and every slot of another module keeps the not-available
// handler: a call of one answers error 10, a call of a dgr function none.
TEST_F(UlPar, InstalledIntoDgrsSlots) {
  constexpr int kDgrBit = 0x80;
  ASSERT_EQ(uli_init(kDgrBit, nullptr), 0);
  ule_install();
  sed_ulinstall();
  ulsch_install();
  const int other = opk_findsysfunc("lyt_asklayer"), own = opk_findsysfunc("dgr_getintpar");
  ASSERT_GE(other, 0);
  ASSERT_GE(own, 0);
  const UliHandler notavail = uli_gethandler(other);
  const UliHandler keep = uli_sethandler(own, nullptr);
  const UliHandler notimpl = uli_gethandler(own);
  uli_sethandler(own, keep);
  for (int k = 0; k < OPK_NSYSFUNC; k++) {
    const std::string name = opk_sysfuncs[k].name;
    SCOPED_TRACE(name);
    if (!(opk_sysfuncs[k].callermask & kDgrBit)) {
      EXPECT_EQ(uli_gethandler(k), notavail);
    } else if (name.rfind("dgr_", 0) == 0 || name.rfind("cap_", 0) == 0 ||
               name.find("_dgr_") != std::string::npos) {
      EXPECT_NE(uli_gethandler(k), notimpl);
      EXPECT_NE(uli_gethandler(k), notavail);
    }
  }
  for (const auto &[fn, error] : {std::pair{"dgr_getintpar", 0}, {"lyt_asklayer", 10}}) {
    SCOPED_TRACE(fn);
    uli_err.code = 0;
    UliTestProg p;
    UliCell n, v;
    uli_celltemplate(&n);
    uli_celltemplate(&v);
    n.ival = 8;
    ulfuzz::call(p, fn, {n, v});
    uli_stackfree(p);
    EXPECT_EQ(uli_err.code, error);
  }
  uli_reset();
}

}  // namespace
