// Placement commands end to end (dgr_runfx.h): each step undone and redone token for token, the
// plans after the steps in golden/run_placeauto.txt; names taken on another plan or anchored;
// a library symbol with its logical definition; split mode 1.
#include <map>

#include "dgr_runfx.h"
#include "rul_rules.h"
#include "sed_attr.h"
#include "sed_partlist.h"
#include "sed_rule.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

// A symbol without name pattern (two pins), one of three pins, the standard label macro and the
// module port label macro.
const char *kMore =
    "symbol cap\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\n  poly 0 0 0 20 0\nend\n"
    "symbol tri\n  header -2 -2 22 12\n  pin 1 0 0\n  pin 2 20 0\n  pin 3 10 10\nend\n"
    "label standard\n  mode 2\n  pin \"#\" 0 0\nend\n"
    "label port\n  mode 2\n  pin \"#\" 0 0\nend\n";

TEST_F(RunE2e, PlacementsWithAutomaticNames) {
  fixture("  header 0 0 2000 1000\n  part r1 res 100 100\n  wire 0 400 1000 400\n", kMore);
  // The part list holds n1000 and a name marker n1001: automatic names start at n1002.
  DdbHandle h = ddb_open(dir.file("fixture.ddb").c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(sed_newpartinfo(h, "n1000", "plan1"), 0);
  ASSERT_EQ(ddb_elemcreate(h, 250, "n1001", 0), 0);
  ASSERT_EQ(ddb_writeint(h, 0), 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
  std::vector<Step> v = golden("dgr_run_placeauto", "run_placeauto.txt");
  ASSERT_EQ(v.size(), 11u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    const bool refused =
        s.label == "next before any" || s.label == "hash alone" || s.label == "keep";
    EXPECT_EQ(listing(s.after) == listing(s.before), refused);
  }
  // The replace question answered N, then J; 302 and the 303 repeating it on the top plan.
  const std::string ask = "Symbol 'r1' bereits vorhanden, umsetzen ?  ",
                    port = "Fehler: Modulport auf Topebene! (OK)";
  EXPECT_EQ(boxes(), (std::vector<std::string>{ask + "(Nein)", ask + "(Ja)", port, port})) << log;
  // "_plc" ran after each of the eight placements as command 101.
  std::string plc;
  for (int i = 0; i < 8; ++i) plc += "plc 101\n";
  EXPECT_EQ(tst_readfile(dir.file("events.out")), plc);
  EXPECT_NE(out.find("hash alone left: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("keep left: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

// A name with a part list entry of another plan, and an anchored old symbol of a name placed
// again.
TEST_F(RunE2e, TakenNamesAskOrAreRefused) {
  fixture("  header 0 0 2000 1000\n  part r1 res 100 100\n");
  DdbHandle h = ddb_open(dir.file("fixture.ddb").c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(sed_newpartinfo(h, "x1", "p7"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  ASSERT_EQ(rul_compile(dir.file("fixture.ddb").c_str(), nullptr,
                        "rule glue { subject dgr_rules { glued := 1; } }", "", nullptr),
            0);
  std::vector<Step> v = run("dgr_run_placeother");
  ASSERT_EQ(v.size(), 3u) << out;
  const std::string r1 = "named r1 res 377.953,377.953 a0.0000 m0\n";
  const struct {
    const char *label;
    std::string want;  // the plan after the step, without its header
  } cases[] = {
      {"other plan kept", r1},
      {"other plan placed", r1 + "named x1 res 2267.72,755.906 a0.0000 m0\n"},
      {"anchored", r1 + "named x1 res 2267.72,755.906 a0.0000 m0\n"},
  };
  for (size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(v[i].label, cases[i].label);
    const std::string l = listing(v[i].after);
    EXPECT_EQ(l.substr(l.find('\n') + 1), cases[i].want);
    EXPECT_NE(out.find(std::string(cases[i].label) + " left: 0\n"), std::string::npos) << out;
  }
  EXPECT_NE(out.find("glue 0\n"), std::string::npos) << out;
  // The question of the other plan's name N, then J; the anchored r1's replace question J, after
  // which the anchored symbol is refused.
  const std::string other = "Symbol 'x1' bereits auf Plan 'p7' platziert, OK ?  ";
  EXPECT_EQ(boxes(), (std::vector<std::string>{other + "(Nein)", other + "(Ja)",
                                               "Symbol 'r1' bereits vorhanden, umsetzen ?  (Ja)"}))
      << log;
}

// A library symbol placed: copied into the design file with its logical definition (900), the
// part list entry written.
TEST_F(RunE2e, LibraryMacroComesWithItsDefinition) {
  fixture("  header 0 0 2000 1000\n");
  std::vector<schfix::Elem> lib;
  std::string err;
  ASSERT_EQ(sch_readfixdesc("marker pin\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n"
                            "symbol cap\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\nend\n",
                            &lib, &err),
            0)
      << err;
  schfix::Toks def;
  def.i(1).s("cap").i(0);
  lib.push_back({900, "cap", def});
  ASSERT_EQ(schfix::write(dir.file("lib.ddb"), lib), 0);
  std::vector<Step> v = run("dgr_run_placelib");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_NE(out.find("library left: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("library macro left: 0\n"), std::string::npos) << out;
  EXPECT_EQ(v[1].rc, 0);
  const std::string l = listing(v[1].after);
  EXPECT_NE(l.find("named c1 cap 2267.72,755.906"), std::string::npos) << l;
  const std::string f = dir.file("fixture.ddb");
  EXPECT_EQ(schfix::dump(f, 801, "cap"), schfix::dump(dir.file("lib.ddb"), 801, "cap"));
  EXPECT_EQ(schfix::dump(f, 900, "cap"), schfix::dump(dir.file("lib.ddb"), 900, "cap"));
  DdbHandle h = ddb_open(f.c_str(), 0);
  ASSERT_GE(h, 0);
  char plan[SED_NAMELEN + 1] = "";
  EXPECT_EQ(sed_readpartplan(h, "c1", plan), 1);
  EXPECT_STREQ(plan, "plan1");
  ddb_close(h);
}

// Split mode 1: a two-pin symbol placed on a wire cuts it between its pins, a three-pin one not.
TEST_F(RunE2e, SplitModeOneCutsUnderTwoPinSymbols) {
  fixture("  header 0 0 2000 1000\n  wire 0 400 1000 400\n", kMore);
  std::vector<Step> v = run("dgr_run_placesplit");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_NE(listing(v[0].before).find("line 0@400 [0,1000]\n"), std::string::npos);
  const struct {
    const char *label, *wire;  // the wire at y 40 mm afterwards
  } cases[] = {
      {"two pins", "line 0@400 [0,200] [220,1000]\n"},
      {"three pins", "line 0@400 [0,200] [220,1000]\n"},
  };
  for (size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(v[i].label, cases[i].label);
    EXPECT_EQ(v[i].rc, 0);
    const std::string l = listing(v[i].after);
    EXPECT_NE(l.find(cases[i].wire), std::string::npos) << l;
    EXPECT_NE(out.find(std::string(cases[i].label) + " left: 0\n"), std::string::npos) << out;
  }
}

// A symbol and a label of 10 mm square with one pin each.
const char *kBig =
    "symbol big\n  header 0 0 100 100\n  pin 1 0 0\nend\n"
    "label lbig\n  header 0 0 100 100\n  mode 2\n  pin \"#\" 0 0\nend\n";

// Pins in a symbol element: "a1" asked, the next one "a2" where the click puts it.
TEST_F(RunE2e, PinsInASymbol) {
  fixture("  header 0 0 1000 1000\n", kBig);
  snapclass(801);
  std::vector<Step> v = run("dgr_run_placepins");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_NE(out.find("load 0\n"), std::string::npos) << out;
  const std::string one = listing(v[0].after), two = listing(v[1].after);
  EXPECT_NE(one.find("named a1 pin 188.976,151.181 "), std::string::npos) << one;
  EXPECT_EQ(one.find("named a2 "), std::string::npos) << one;
  EXPECT_NE(two.find("named a2 pin 264.567,151.181 "), std::string::npos) << two;
  EXPECT_TRUE(boxes().empty()) << log;
}

// The label's pin is "#": asked to replace the old one, N keeps it, J places it anew.
TEST_F(RunE2e, HashPinOfALabel) {
  fixture("  header 0 0 1000 1000\n", kBig);
  snapclass(803);
  std::vector<Step> v = run("dgr_run_placehash");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_NE(out.find("load 0\n"), std::string::npos) << out;
  const std::string ask = "Symbol '#' bereits vorhanden, umsetzen ?  ";
  EXPECT_EQ(boxes(), (std::vector<std::string>{ask + "(Nein)", ask + "(Ja)"})) << log;
  const std::string kept = listing(v[0].after), moved = listing(v[1].after);
  EXPECT_EQ(kept, listing(v[0].before));
  EXPECT_NE(kept.find("named # pin 0,0 "), std::string::npos) << kept;
  EXPECT_NE(moved.find("named # pin 113.386,113.386 "), std::string::npos) << moved;
  EXPECT_EQ(moved.find("named # pin 0,0 "), std::string::npos) << moved;
}

// "inival" rules on the attribute texts of a placed symbol: "$" the name, "$n" the name cut
// after its last digit, "++" 1, "?abc?" abc and the attribute program "attrset" run with the
// symbol and the attribute name, "1" on "$noplc" hiding the symbol in the plots of every variant
// up to "variant_max" 2. The answers of a second placement, queued before the first, stay its
// own: the attribute program takes only its two texts. The second symbol's asked attribute
// "$a':#9003" reaches it as one text and runs nothing (no undo).
TEST_F(RunE2e, InitialAttributeValues) {
  fixture("  header 0 0 1000 1000\n  rules vmax\n",
          "symbol ini\n  header -2 -2 22 2\n  pin 1 0 0\n  text \"$rpname\" 0 2\n"
          "  text \"$rbname\" 0 4\n  text \"$val\" 0 6\n  text \"$part\" 0 8\n"
          "  text \"$noplc\" 0 10\nend\n"
          "symbol inq\n  header -2 -2 22 2\n  pin 1 0 0\n  text \"$a':#9003\" 0 2\nend\n");
  const std::string f = dir.file("fixture.ddb");
  ASSERT_EQ(rul_compile(f.c_str(), nullptr, "rule vmax { subject dgr_rules { variant_max := 2; } }",
                        "", nullptr),
            0);
  const std::map<std::string, std::string> inival = {{"$rpname", "$"}, {"$rbname", "$n"},
                                                     {"$val", "++"},   {"$part", "?abc?"},
                                                     {"$noplc", "1"},  {"$a':#9003", "?q?"}};
  for (const char *macro : {"ini", "inq"}) {
    ASSERT_EQ(sed_readelem(f.c_str(), 801, macro, 0, 0, 0, 0, 0, 0), 0);
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *t = static_cast<SedText *>(sed_objrec(n->object, SED_OBJ_TEXT))) {
        ASSERT_EQ(
            sed_setrulestr(SED_ROBJ_FIG, n->rule, n, "inival", inival.at(t->text).c_str(), ""), 0);
      }
    ASSERT_EQ(sed_writeelem(f.c_str(), macro, 0, 0, 0), 0);
    sed_closeelem();
  }
  std::vector<Step> v = run("dgr_run_placeini");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_NE(out.find("quoted left: 0\n"), std::string::npos) << out;
  // The attribute program ran during each command, before "_plc".
  EXPECT_EQ(tst_readfile(dir.file("events.out")),
            "attrset ?last $part\nplc 101\nattrset ?last $a':#9003\nplc 101\n");
  const std::string second = listing(v[1].after);
  EXPECT_NE(second.find("named r12x ini 755.906,755.906 "), std::string::npos) << second;
  EXPECT_NE(second.find("named r13x inq 1511.81,755.906 "), std::string::npos) << second;
  ASSERT_GE(sed_readelem(dir.file("check.ddb").c_str(), 800,
                         ("s" + std::to_string(v[0].after)).c_str(), 0, 0, 0, 0, 0, 0),
            0);
  SedNode *n = nullptr;
  ASSERT_EQ(sed_findsymbol("r12x", &n), 1);
  const auto attr = [&](const char *name) {
    const char *val = nullptr;
    return sed_getattr(n->object, name, &val) == 0 && val ? std::string(val) : std::string("-");
  };
  EXPECT_EQ(attr("$rpname"), "r12x");
  EXPECT_EQ(attr("$rbname"), "r12");
  EXPECT_EQ(attr("$val"), "1");
  EXPECT_EQ(attr("$part"), "abc");
  EXPECT_EQ(attr("$noplc"), "1");
  for (int k = 0; k <= 3; ++k) {
    const std::string key = "varplotdis_" + std::to_string(k);
    EXPECT_EQ(sed_ruleint(SED_ROBJ_FIG, n->rule, key.c_str(), 0, 1), k <= 2 ? 1 : -1) << key;
  }
  sed_closeelem();
}

// "_plc" loads another plan of the design file: the placement ends after the program and touches
// the plan now loaded no more; plan2 stays as its file holds it, unchanged.
TEST_F(RunE2e, EventProgramLoadingAnotherPlanEndsThePlacement) {
  fixture("  header 0 0 2000 1000\n  part r1 res 100 100\n",
          "plan plan2\n  header 0 0 1000 1000\n  part r2 res 100 100\n  wire 120 100 400 100\n"
          "end\n");
  const std::string f = dir.file("fixture.ddb"), plan2 = schfix::dump(f, 800, "plan2");
  std::vector<Step> v = run("dgr_run_placeload");
  ASSERT_EQ(v.size(), 1u) << out;
  EXPECT_TRUE(v[0].once);
  EXPECT_NE(out.find("changed 0\nplc load left: 0\n"), std::string::npos) << out;
  EXPECT_EQ(tst_readfile(dir.file("events.out")), "plc 101\nplc load 0\n");
  const std::string l = listing(v[0].after);
  EXPECT_EQ(l,
            "header 0,0 3779.53,3779.53\nnamed r2 res 377.953,377.953 a0.0000 m0\n"
            "line 0@100 [120,400]\n");
  EXPECT_EQ(schfix::dump(f, 800, "plan2"), plan2);
}

}  // namespace
