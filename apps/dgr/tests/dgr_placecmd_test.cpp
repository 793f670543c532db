// The placement commands 300 and 303 on a loaded plan: automatic names past part list entries
// and part name markers, the part list entry of the new name, "inival" attributes, the "_plc"
// event, the undo step name; the attribute program's command string.
#include <cstring>
#include <string>

#include "ddb.h"
#include "ddb_freename.h"
#include "ddb_hooks.h"
#include "dgr_basefx.h"
#include "dgr_placefx.h"
#include "ldm_rule.h"
#include "led_state.h"
#include "rul_rules.h"
#include "sed_attr.h"
#include "sed_autoname.h"
#include "sed_cmd.h"
#include "sed_con.h"
#include "sed_junction.h"
#include "sed_load.h"
#include "sed_partlist.h"
#include "sed_placecmd.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "utl_text.h"
#include "vis_iact.h"
#include "vis_msgline.h"
#include "vis_pointer.h"

using namespace dgrbase;
using dgrtest::writepartnames;

namespace {

void text(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }
void click(double x, double y) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10), 0);
}

constexpr const char *kPlan = "plan p1\n  header 0 0 500 500\n  part n0002 res 100 100\nend\n";

class PlaceCmd : public BaseTest {
 protected:
  std::string file;
  void SetUp() override {
    BaseTest::SetUp();
    file = design(kPlan);
    writepartnames(file, "p1");
    ASSERT_EQ(sed_loadelem(file.c_str(), 800, "p1"), 0);
    ASSERT_EQ(sed_undoalloc(), 0);
    for (int i = 0; sed_elem.levels && i <= sed_fig.n; ++i) sed_elem.levels[i] = sed_elem.hdr;
    sed_elem.symstart = 1;
    ddb_freenamereset();
    sed_st().boundmode = 1;
    led_st().dynlimits = 1;
    sed_ipar(SED_IP_LASTKIND) = -1;
  }
  void TearDown() override {
    vis_clriactqueue();
    BaseTest::TearDown();
  }
  static std::string placed() {
    std::string s;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE)))
        s += std::string(p->name) + " ";
    return s;
  }
};

TEST_F(PlaceCmd, NewSymbolWithAutomaticName) {
  text("res");  // the library part prompt
  click(2000, 2000);
  ASSERT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
  EXPECT_EQ(placed(), "n0002 n0004 ");
  EXPECT_EQ(sed_spar(SED_SP_LASTMACRO), "res");
  EXPECT_EQ(sed_spar(SED_SP_LASTNAME), "n0004");
  EXPECT_EQ(sed_ipar(SED_IP_LASTKIND), 0);
  // Answers were queued when it started: the step stays unnamed.
  EXPECT_STREQ(sed_undopending(), "");
  // The part list entry of the new name, on this plan.
  DdbHandle h = ddb_open(file.c_str(), 0);
  char plan[SED_NAMELEN + 1] = "";
  EXPECT_EQ(sed_readpartplan(h, "n0004", plan), 1);
  EXPECT_STREQ(plan, "p1");
  ddb_close(h);
  // "_plc" ran.
  bool plc = false;
  for (const std::string &c : calls()) plc = plc || c == "event " + std::to_string(0x400a);
  EXPECT_TRUE(plc);
  // 303 repeats it with the next free name.
  click(3000, 2000);
  ASSERT_EQ(sed_nextplacement(), 0) << vis_msgline.text;
  EXPECT_EQ(placed(), "n0002 n0004 n0005 ");
}

TEST_F(PlaceCmd, NextPlacementBeforeAny) {
  vis_msgline.text[0] = 0;
  EXPECT_EQ(sed_nextplacement(), -1);
  EXPECT_STREQ(vis_msgline.text, "Aktueller Symbol/Labelname noch nicht gesetzt!");
}

TEST_F(PlaceCmd, NamedSymbolAlreadyPlacedAsksToReplace) {
  sed_ipar(SED_IP_ASKNAME) = 1;
  // "N" keeps the old one.
  text("n0002");
  text("N");
  EXPECT_EQ(sed_newsymbol(0), -1);
  EXPECT_STREQ(vis_msgline.text, "Das alte Symbol 'n0002' bleibt bestehen!");
  EXPECT_EQ(placed(), "n0002 ");
  // "#" alone is no name.
  text("#");
  EXPECT_EQ(sed_newsymbol(0), -1);
  EXPECT_STREQ(vis_msgline.text, "Ungueltiger Name!");
  // "J" replaces it.
  text("n0002");
  text("J");
  text("res");
  click(4000, 2000);
  ASSERT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
  EXPECT_EQ(placed(), "n0002 ");
  SedNode *n = nullptr;
  ASSERT_EQ(sed_findsymbol("n0002", &n), 1);
  EXPECT_FLOAT_EQ(static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE))->x,
                  4000.0f);
}

TEST_F(PlaceCmd, FailedMacroCopyTakesThePlacementBack) {
  const std::string lib =
      design("symbol cap\n  header -2 -2 12 2\n  pin 1 0 0\n  pin 2 10 0\nend\n", "lib.ddb");
  utl_copypath(sed_st().libfile, lib.c_str());
  // Its logical definition (class 900).
  DdbHandle lh = ddb_open(lib.c_str(), 1);
  ASSERT_GE(lh, 0);
  ASSERT_EQ(ddb_elemcreate(lh, DDB_CLASS_LOGICLIB, "cap", 0), 0);
  ASSERT_EQ(ddb_writeint(lh, 1), 0);
  ASSERT_EQ(ddb_elemclose(lh), 0);
  ASSERT_EQ(ddb_close(lh), 0);
  const std::string before = placed();
  const int modified = sed_elem.modified;
  text("cap");
  click(2000, 2000);
  ddb_setfaults(0, 1);  // the first write of the file layer fails: the macro copy
  EXPECT_EQ(sed_newsymbol(0), -1);
  ddb_setfaults(0, 0);
  EXPECT_EQ(placed(), before);
  EXPECT_EQ(sed_elem.modified, modified);
  EXPECT_EQ(sed_st().cancelled, 1);
  // Neither the macro nor a part list entry reached the design file.
  DdbHandle h = ddb_open(file.c_str(), 0);
  ASSERT_GE(h, 0);
  EXPECT_NE(ddb_elemopen(h, SED_CLASS_SYMBOL, "cap"), 0);
  EXPECT_NE(ddb_elemopen(h, DDB_CLASS_LOGICLIB, "cap"), 0);
  char plan[SED_NAMELEN + 1] = "";
  EXPECT_EQ(sed_readpartplan(h, "n0004", plan), 0);
  ddb_close(h);
  // Without the fault the same placement copies the macro and its part list entry.
  text("cap");
  click(2000, 2000);
  ASSERT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
  h = ddb_open(file.c_str(), 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(ddb_elemopen(h, SED_CLASS_SYMBOL, "cap"), 0);
  ddb_elemclose(h);
  EXPECT_EQ(ddb_elemopen(h, DDB_CLASS_LOGICLIB, "cap"), 0);  // its definition came along
  ddb_elemclose(h);
  EXPECT_EQ(sed_readpartplan(h, "n0004", plan), 1);
  ddb_close(h);
}

TEST(AttrSetCommand, QuotesStayInsideTheText) {
  char out[SED_TEXTLEN * 2];
  sed_attrsetcmd(out, sizeof out, "$val");
  EXPECT_STREQ(out, "attrset:'?last':'$val'");
  sed_attrsetcmd(out, sizeof out, "$a':#9003");
  EXPECT_STREQ(out, "attrset:'?last':'$a\\':#9003'");
  char small[10];
  EXPECT_EQ(sed_attrsetcmd(small, sizeof small, "$val"), 9u);
  EXPECT_STREQ(small, "attrset:'");
}

}  // namespace

namespace {

// A library file that does not exist holds no macro: the design file's macros still load, and
// one of neither file is "not found" (its callers name the library), not a file error.
TEST_F(PlaceCmd, MissingLibraryFileHoldsNoMacro) {
  utl_copypath(sed_st().libfile, (file + "-nolib.ddb").c_str());
  int lib = 1;
  EXPECT_EQ(sed_macroload(SED_CLASS_LABEL, "clk", &lib), -2);
  EXPECT_EQ(lib, 0);
  EXPECT_GE(sed_macroload(SED_CLASS_SYMBOL, "res", &lib), 0);
  EXPECT_EQ(lib, 0);
}

TEST_F(PlaceCmd, LabelsAndPortsAndTheirRepetition) {
  utl_copyname(sed_st().labelmacro, "lab");
  utl_copyname(sed_st().portmacro, "lab");
  EXPECT_EQ(sed_nextplacement(), -1);
  // 301: the net name, the standard label macro.
  text("clk");
  click(1000, 1000);
  ASSERT_EQ(sed_newlabel(0, 0), 0) << vis_msgline.text;
  EXPECT_EQ(sed_ipar(SED_IP_LASTKIND), 1);
  EXPECT_EQ(sed_spar(SED_SP_LASTLABEL), "clk");
  EXPECT_EQ(sed_ipar(SED_IP_NETJOIN), 1);
  // 303 repeats the label.
  click(1100, 1000);
  ASSERT_EQ(sed_nextplacement(), 0);
  // 302 on a base-block plan: the box, and the port "?" plus the net name is placed all the same.
  schvtest::boxes().clear();
  text("data");
  click(1200, 1000);
  ASSERT_EQ(sed_newlabel(1, 0), 0) << vis_msgline.text;
  ASSERT_EQ(schvtest::boxes().size(), 1u);
  EXPECT_NE(schvtest::boxes()[0].find("Modulport auf Topebene!"), std::string::npos);
  EXPECT_EQ(sed_ipar(SED_IP_LASTKIND), 2);
  click(1300, 1000);
  ASSERT_EQ(sed_nextplacement(), 0);
  EXPECT_EQ(placed(), "?data ?data clk clk n0002 ");
}

TEST_F(PlaceCmd, PinsInASymbolFollowTheLastPin) {
  // A symbol element: pins named after the last pin name, placed where the last one was.
  ASSERT_EQ(sed_loadelem(file.c_str(), 801, "res"), 0);
  for (int i = 0; sed_elem.levels && i <= sed_fig.n; ++i) sed_elem.levels[i] = sed_elem.hdr;
  utl_copyname(sed_st().pinmacro, "pin");
  sed_ipar(SED_IP_ASKNAME) = 1;
  text("a1");
  click(500, 600);
  ASSERT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
  click(700, 600);
  ASSERT_EQ(sed_nextplacement(), 0) << vis_msgline.text;
  EXPECT_EQ(placed(), "1 2 a1 a2 ");
  EXPECT_EQ(sed_spar(SED_SP_LASTNAME), "a2");
}

}  // namespace

namespace {

// A symbol whose attribute texts carry "inival" rules.
constexpr const char *kIniPlan =
    "symbol ini\n  header -2 -2 22 2\n  pin 1 0 0\n  text \"$rpname\" 0 2\n  text \"$rbname\" 0 4\n"
    "  text \"$val\" 0 6\n  text \"$part\" 0 8\n  text \"$noplc\" 0 10\nend\n"
    "plan p1\n  header 0 0 500 500\nend\n";

class Inival : public PlaceCmd {
 protected:
  void SetUp() override {
    PlaceCmd::SetUp();
    const std::string f = design(kIniPlan, "ini.ddb");
    const char *src =
        "rule iv_self { subject dgr_rules { inival := \"$\"; } }\n"
        "rule iv_num { subject dgr_rules { inival := \"$n\"; } }\n"
        "rule iv_inc { subject dgr_rules { inival := \"++\"; } }\n"
        "rule iv_ask { subject dgr_rules { inival := \"?abc?\"; } }\n"
        "rule iv_on { subject dgr_rules { inival := \"1\"; } }\n"
        "rule vmax { subject dgr_rules { variant_max := 2; } }\n";
    ASSERT_EQ(rul_compile(f.c_str(), nullptr, src, "", nullptr), 0);
    ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
    for (int i = 0; sed_elem.levels && i <= sed_fig.n; ++i) sed_elem.levels[i] = sed_elem.hdr;
    file = f;
  }
};

TEST_F(Inival, AttributesOfANewSymbol) {
  // The macro loaded ahead (and held) so that its texts can carry their rules.
  int lib = 0;
  const int macro = sed_macroload(SED_CLASS_SYMBOL, "ini", &lib);
  ASSERT_GE(macro, 0);
  sed_obj(macro)->refcount++;
  const struct {
    const char *text, *rule;
  } rules[] = {{"$rpname", "iv_self"},
               {"$rbname", "iv_num"},
               {"$val", "iv_inc"},
               {"$part", "iv_ask"},
               {"$noplc", "iv_on"}};
  for (int i = sed_obj(macro)->next; i >= 0; i = sed_obj(i)->next) {
    const auto *t = static_cast<const SedText *>(sed_objrec(i, SED_OBJ_TEXT));
    for (const auto &r : rules) {
      if (!t || std::strcmp(t->text, r.text) != 0) continue;
      const char *names[1] = {r.rule};
      int slot = -1;
      ASSERT_EQ(rul_attach(SED_ROBJ_MACRO, i, names, 1, nullptr, &slot), 0);
    }
  }
  const char *vmax[1] = {"vmax"};
  int slot = -1;
  ASSERT_EQ(rul_attach(SED_ROBJ_ELEM, 0, vmax, 1, nullptr, &slot), 0);
  ASSERT_EQ(ldm_loadrules(file.c_str(), 1), 0);
  sed_ipar(SED_IP_ASKNAME) = 1;
  sed_ipar(33) = 3;
  text("r12x");
  text("ini");
  click(2000, 2000);
  ASSERT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
  SedNode *n = nullptr;
  ASSERT_EQ(sed_findsymbol("r12x", &n), 1);
  auto attr = [&](const char *name) {
    const char *v = nullptr;
    return sed_getattr(n->object, name, &v) == 0 && v ? std::string(v) : std::string("-");
  };
  EXPECT_EQ(attr("$rpname"), "r12x");  // "$": the name
  EXPECT_EQ(attr("$rbname"), "r12");   // "$n": cut after the last digit
  EXPECT_EQ(attr("$val"), "1");        // "++"
  EXPECT_EQ(attr("$part"), "abc");     // "?abc?" loses its marks (and runs the attribute program)
  EXPECT_EQ(attr("$noplc"), "1");
  // "$noplc" with bit 2 of parameter 33: every variant up to "variant_max" hidden in plots.
  for (int v = 0; v <= 2; ++v) {
    const std::string key = "varplotdis_" + std::to_string(v);
    EXPECT_EQ(sed_ruleint(SED_ROBJ_FIG, n->rule, key.c_str(), 0, 1), 1) << key;
  }
  EXPECT_EQ(sed_ruleint(SED_ROBJ_FIG, n->rule, "varplotdis_3", 0, 1), -1);
}

}  // namespace

namespace {

std::string g_other;  // the design file whose plan "p2" the event program loads
int loadother(int code) {
  if (code == 0x400a) sed_loadelem(g_other.c_str(), 800, "p2");
  return 0;
}

TEST_F(PlaceCmd, PlacedProgramLoadingAnotherPlanEndsTheCommand) {
  g_other = design(
      "plan p1\n  header 0 0 500 500\nend\nplan p2\n  header 0 0 500 500\n"
      "  part q1 res 100 100\nend\n",
      "two.ddb");
  ASSERT_EQ(sed_loadelem(g_other.c_str(), 800, "p1"), 0);
  for (int i = 0; sed_elem.levels && i <= sed_fig.n; ++i) sed_elem.levels[i] = sed_elem.hdr;
  sed_shellops().runevent = loadother;
  sed_ipar(SED_IP_SYMSPLIT) = 2;
  text("res");
  click(2000, 2000);
  EXPECT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
  sed_shellops().runevent = recordevent;
  EXPECT_STREQ(sed_elem.name, "p2");
  EXPECT_EQ(placed(), "q1 ");
  EXPECT_EQ(sed_elem.modified, 0);
  EXPECT_STREQ(sed_undopending(), "");
}

}  // namespace

namespace {

TEST_F(PlaceCmd, NameOnAnotherPlanAsks) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(sed_newpartinfo(h, "x1", "p7"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  sed_ipar(SED_IP_ASKNAME) = 1;
  text("x1");
  text("N");
  EXPECT_EQ(sed_newsymbol(0), -1);
  EXPECT_EQ(placed(), "n0002 ");
  text("x1");
  text("J");
  text("res");
  click(2000, 2000);
  ASSERT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
  EXPECT_EQ(placed(), "n0002 x1 ");
}

TEST_F(PlaceCmd, AnchoredOldSymbolIsRefused) {
  SedNode *old = nullptr;
  ASSERT_EQ(sed_findsymbol("n0002", &old), 1);
  old->flags |= SED_NODE_GLUED;
  sed_ipar(SED_IP_ASKNAME) = 1;
  text("n0002");
  text("J");
  EXPECT_EQ(sed_newsymbol(0), -1);
  EXPECT_STREQ(vis_msgline.text, "Element ist verankert!");
  EXPECT_EQ(sed_nodevisible(old), 1);
}

}  // namespace

namespace {

TEST_F(PlaceCmd, SplitModeOneCutsUnderTwoPinSymbolsOnly) {
  const std::string f = design(
      "symbol tri\n  header -2 -2 42 2\n  pin 1 0 0\n  pin 2 20 0\n  pin 3 40 0\nend\n"
      "plan p1\n  header 0 0 500 500\n  wire 0 100 500 100\n  wire 0 300 500 300\nend\n",
      "split.ddb");
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
  for (int i = 0; sed_elem.levels && i <= sed_fig.n; ++i) sed_elem.levels[i] = sed_elem.hdr;
  sed_ipar(SED_IP_SYMSPLIT) = 1;
  text("res");
  click(100 * SED_CONUNIT, 100 * SED_CONUNIT);  // pins at 100 and 120 on the wire
  ASSERT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
  EXPECT_EQ(sed_conatpoint(110, 100, 1, nullptr, nullptr), 0);
  EXPECT_EQ(sed_conatpoint(50, 100, 1, nullptr, nullptr), 1);
  text("tri");
  click(100 * SED_CONUNIT, 300 * SED_CONUNIT);  // three pins: not split
  ASSERT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
  EXPECT_EQ(sed_conatpoint(110, 300, 1, nullptr, nullptr), 1);
  // A program's suppression of the follow-ups (common integer parameter 22): no split.
  sed_st().suppress = 1;
  text("res");
  click(300 * SED_CONUNIT, 100 * SED_CONUNIT);
  ASSERT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
  EXPECT_EQ(sed_conatpoint(310, 100, 1, nullptr, nullptr), 1);
  sed_st().suppress = 0;
}

}  // namespace

namespace {

TEST_F(PlaceCmd, PinOfALabelIsAlwaysHashAndAsksToReplace) {
  ASSERT_EQ(sed_loadelem(file.c_str(), 803, "lab"), 0);
  for (int i = 0; sed_elem.levels && i <= sed_fig.n; ++i) sed_elem.levels[i] = sed_elem.hdr;
  utl_copyname(sed_st().pinmacro, "pin");
  text("N");
  EXPECT_EQ(sed_newsymbol(0), -1);
  EXPECT_STREQ(vis_msgline.text, "Das alte Symbol '#' bleibt bestehen!");
  text("J");
  click(300, 300);
  ASSERT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
  EXPECT_EQ(placed(), "# ");
  SedNode *n = nullptr;
  ASSERT_EQ(sed_findsymbol("#", &n), 1);
  EXPECT_FLOAT_EQ(static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE))->x,
                  300.0f);
}

}  // namespace

namespace {

// Pin 1 of "res" asks for an automatic connection (pin flag 8 of its placement in the macro).
// Placed where nothing touches it, the new-connection command starts at the pin once, after the
// placement's step was closed; placed on a connection's end it starts nothing, the step closed
// all the same; without the command built, "Nicht implementiert!".
TEST_F(PlaceCmd, AutomaticConnectionsFromAskingPins) {
  SedNode *old = nullptr;
  ASSERT_EQ(sed_findsymbol("n0002", &old), 1);
  auto *pin1 =
      static_cast<SedNamedPlace *>(sed_objrec(sed_placepin(old->object, "1"), SED_OBJ_NAMEDPLACE));
  ASSERT_NE(pin1, nullptr);
  pin1->pinflags |= 8;
  static std::vector<std::pair<double, double>> s_starts;
  s_starts.clear();
  sed_edops().newconnection = [](int, int, double x, double y) {
    s_starts.emplace_back(x, y);
    return 0;
  };
  // A connection ending at (3000, 2000) (connection units 794, 529).
  SedNode *out = nullptr;
  ASSERT_EQ(sed_addconseg(700, 529, 794, 529, -1, 0, &out, nullptr), 0);
  sed_elem.netrebuild = 1;
  ASSERT_EQ(sed_netbuild(nullptr), 1);
  struct Case {
    double x, y;
    size_t starts;
  } cases[] = {{2000, 2000, 1}, {3000, 2000, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    s_starts.clear();
    sed_undocommit();
    text("res");
    click(c.x, c.y);
    ASSERT_EQ(sed_newsymbol(0), 0) << vis_msgline.text;
    EXPECT_EQ(sed_undocommit(), 0) << "the placement's step was closed, nothing pending";
    ASSERT_EQ(s_starts.size(), c.starts);
    if (c.starts) {
      EXPECT_NEAR(s_starts[0].first, c.x, 1e-3);
      EXPECT_NEAR(s_starts[0].second, c.y, 1e-3);
    }
  }
  sed_edops().newconnection = nullptr;
  text("res");
  click(4000, 2000);
  ASSERT_EQ(sed_newsymbol(0), 0);
  EXPECT_STREQ(vis_msgline.text, "Nicht implementiert!");
}

}  // namespace
