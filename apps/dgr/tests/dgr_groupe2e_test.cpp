// The group commands end to end (dgr_runfx.h): selection, move, copy, delete, a group file saved
// and loaded back turned and mirrored, the clipboard and an empty group; each step undone and
// redone (the plan token for token, the logical netlist by its parts and nets), the plans after
// the steps in golden/run_group.txt; the anchored question of a move.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "dgr_runfx.h"
#include "rul_rules.h"
#include "sed_partlist.h"
#include "sed_rule.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

// R1 with a wire from its pin 2 (12, 10 mm) to (20, 10 mm) that the group does not hold, and R2.
constexpr const char *kPlan =
    "  header 0 0 2000 1000\n"
    "  part R1 res 100 100\n"
    "  part R2 res 400 100\n"
    "  wire 120 100 200 100\n";

TEST_F(RunE2e, GroupCommands) {
  fixture(kPlan);
  std::vector<Step> v = golden("dgr_run_group", "run_group.txt");
  ASSERT_EQ(v.size(), 11u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    EXPECT_EQ(s.rc, 0);
    const bool same = s.label == "select" || s.label == "select again" || s.label == "save" ||
                      s.label == "clipboard copy" || s.label == "clear" || s.label == "empty move";
    EXPECT_EQ(listing(s.after) == listing(s.before), same);
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
  // The load and the paste each report the renamed symbol.
  const std::string report =
      "Info: 1 Symbol(e) wegen Namenskonflikt entsprechend Symbolnamensmuster umbenannt. (OK)";
  EXPECT_EQ(boxes(), std::vector<std::string>(2, report)) << log;
  // "_grpl" ran after the load and after the paste, as command 101.
  EXPECT_EQ(tst_readfile(dir.file("events.out")), "grpl 101\ngrpl 101\n");
  // The move keeps R1's name; the design file's part list names plan1 for it (the snapshots of
  // the runner, stored elsewhere, claim no part).
  EXPECT_NE(listing(v[1].after).find("named R1 res 377.953,188.976 "), std::string::npos);
  DdbHandle h = ddb_open(dir.file("fixture.ddb").c_str(), 0);
  ASSERT_GE(h, 0);
  char plan[SED_NAMELEN + 1] = "";
  EXPECT_EQ(sed_readpartplan(h, "R1", plan), 1);
  EXPECT_STREQ(plan, "plan1");
  ddb_close(h);
  // The group file holds the saved group and what it refers to.
  EXPECT_NE(schfix::dump(dir.file("grp.ddb"), 800, "g"), "no file");
  EXPECT_NE(schfix::dump(dir.file("grp.ddb"), 801, "res"), "no file");
  // No temporary file of the moves and copies stays.
  EXPECT_EQ(tempfiles(), std::vector<std::string>{});
}

// R1 (anchored by the program) and R2, no connections.
constexpr const char *kAnchoredPlan =
    "  header 0 0 2000 1000\n"
    "  part R1 res 100 100\n"
    "  part R2 res 400 100\n";

TEST_F(RunE2e, GroupMoveAnchoredQuestion) {
  fixture(kAnchoredPlan);
  // The rule that anchors R1 (the program attaches it first).
  ASSERT_EQ(rul_compile(dir.file("fixture.ddb").c_str(), nullptr,
                        "rule glue { subject dgr_rules { glued := 1; } }", "", nullptr),
            0);
  std::vector<Step> v = golden("dgr_run_groupanch", "run_groupanch.txt");
  const struct {
    const char *label, *want;  // the plan after the step, without its header
  } cases[] = {
      {"select",
       "named R1 res 377.953,377.953 a0.0000 m0\nnamed R2 res 1511.81,377.953 a0.0000 m0\n"},
      {"cancel",
       "named R1 res 377.953,377.953 a0.0000 m0\nnamed R2 res 1511.81,377.953 a0.0000 m0\n"},
      {"deselect",
       "named R1 res 377.953,377.953 a0.0000 m0\nnamed R2 res 1511.81,1133.86 a0.0000 m0\n"},
      {"select anchored",
       "named R1 res 377.953,377.953 a0.0000 m0\nnamed R2 res 1511.81,1133.86 a0.0000 m0\n"},
      {"keep",
       "named R1 res 377.953,1889.76 a0.0000 m0\nnamed R2 res 1511.81,2645.67 a0.0000 m0\n"},
      {"delete", "named R1 res 377.953,1889.76 a0.0000 m0\n"},
  };
  ASSERT_EQ(v.size(), std::size(cases)) << out;
  for (size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(v[i].label, cases[i].label);
    EXPECT_EQ(v[i].rc, 0);
    const std::string l = listing(v[i].after);
    EXPECT_EQ(l.substr(l.find('\n') + 1), cases[i].want);
  }
  EXPECT_NE(out.find("glue 0\n"), std::string::npos) << out;
  for (const char *label : {"cancel", "deselect", "keep"})
    EXPECT_NE(out.find(std::string(label) + " left: 0\n"), std::string::npos) << out;
}

// Without signal routing a move marks its cut connection open: a dotted line from the cut point
// (12, 10) mm to the moved pin (12, 5) mm; the wire stays.
TEST_F(RunE2e, GroupMoveWithoutRoutingMarksOpenConnections) {
  fixture(kPlan);
  std::vector<Step> v = run("dgr_run_groupopen");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_NE(out.find("move left: 0\n"), std::string::npos) << out;
  const std::string l = listing(v[1].after);
  EXPECT_NE(l.find("named R1 res 377.953,188.976 "), std::string::npos) << l;
  EXPECT_NE(l.find("line 0@100 [120,200]\n"), std::string::npos) << l;  // the wire as it was
  EXPECT_NE(l.find("poly 5 453.543,377.953 453.543,188.976\n"), std::string::npos) << l;
  EXPECT_TRUE(showed("1 Verbindungen nicht nachgezogen (siehe Punktlinien)!")) << log;
}

// Neither routes nor markers: the wire stays as it was, nothing marks it, one undo step (run()
// undoes once).
TEST_F(RunE2e, GroupMoveWithoutRoutingOrMarkersIsOneStep) {
  fixture(kPlan);
  std::vector<Step> v = run("dgr_run_groupplain");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_NE(out.find("move left: 0\n"), std::string::npos) << out;
  const std::string l = listing(v[1].after);
  EXPECT_NE(l.find("named R1 res 377.953,188.976 "), std::string::npos) << l;
  EXPECT_NE(l.find("line 0@100 [120,200]\n"), std::string::npos) << l;
  EXPECT_EQ(l.find("poly "), std::string::npos) << l;
  EXPECT_EQ(l.find("line 1@"), std::string::npos) << l;
}

// Group files: the questions of a save over a saved group and their answers, the old group in
// the backup file, the rename report of a load (none under parameter 7 bit 8), the cut.
TEST_F(RunE2e, GroupFileQuestionsReportsAndCut) {
  fixture(kPlan);
  std::vector<Step> v = run("dgr_run_groupfile");
  ASSERT_EQ(v.size(), 6u) << out;
  for (const char *l : {"save", "replace", "quiet load", "load"})
    EXPECT_NE(out.find(std::string(l) + " left: 0\n"), std::string::npos) << l << out;
  const std::vector<std::string> want = {
      "Namens-/Attributkonflikte mit 'oth.ddb' (z.B. 'R1'). Ersetzen ? (Ja)",
      "Gruppe 'g1' in Datei 'oth.ddb' ersetzen ? (Ja)",
      "Info: 1 Symbol(e) wegen Namenskonflikt entsprechend Symbolnamensmuster umbenannt. (OK)"};
  EXPECT_EQ(boxes(), want) << log;
  EXPECT_NE(schfix::dump(dir.file("oth.bak"), 800, "g1"), "no file");
  // Both loads placed a renamed R1; the cut took the second one away again.
  const std::string quiet = listing(v[3].after), loaded = listing(v[4].after),
                    cut = listing(v[5].after);
  EXPECT_NE(quiet.find("named R3 res 2267.72,1889.76 "), std::string::npos) << quiet;
  EXPECT_NE(loaded.find("named R4 res 2267.72,3023.62 "), std::string::npos) << loaded;
  EXPECT_EQ(cut.find("named R4 "), std::string::npos) << cut;
  EXPECT_NE(cut.find("named R3 "), std::string::npos) << cut;
}

// A move along a vertical bus cut at R1's pin 1 where a tap sits: with "bustap_mode" 1 (a rule
// of the plan) the tap slides 10 mm down with R1 and nothing is routed.
TEST_F(RunE2e, GroupMoveSlidesABusTap) {
  fixture(
      "  header 0 0 1000 1000\n  rules tapslide\n  part R1 res 500 400\n"
      "  bus 500 0 500 800\n");
  ASSERT_EQ(rul_compile(dir.file("fixture.ddb").c_str(), nullptr,
                        "rule tapslide { subject dgr_rules { bustap_mode := 1; } }", "", nullptr),
            0);
  std::vector<Step> v = run("dgr_run_groupslide");
  ASSERT_EQ(v.size(), 3u) << out;
  for (const char *l : {"tap", "move"})
    EXPECT_NE(out.find(std::string(l) + " left: 0\n"), std::string::npos) << l << out;
  const std::string tap = listing(v[0].after), moved = listing(v[2].after);
  EXPECT_NE(tap.find(" tap d0@400"), std::string::npos) << tap;
  EXPECT_NE(moved.find("named R1 res 1889.76,1133.86 "), std::string::npos) << moved;
  EXPECT_NE(moved.find("line 1@500 [0,800 bus] tap d0@300\n"), std::string::npos) << moved;
  EXPECT_EQ(moved.find("line 0@"), std::string::npos) << moved;  // nothing routed
}

// The copy's texts get new ids under one copy stamp: the two sharing "A" share "<stamp>_0",
// the one of "B" gets "<stamp>_1"; the originals keep theirs.
TEST_F(RunE2e, GroupCopyGivesTextsNewIds) {
  fixture("  header 0 0 1000 1000\n  text aa 200 200\n  text bb 200 400\n  text cc 200 600\n");
  // The ids as rules of the plan's texts.
  const std::string f = dir.file("fixture.ddb");
  ASSERT_EQ(sed_readelem(f.c_str(), 800, "plan1", 0, 0, 0, 0, 0, 0), 0);
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (auto *t = static_cast<SedText *>(sed_objrec(n->object, SED_OBJ_TEXT))) {
      ASSERT_EQ(sed_setrulestr(SED_ROBJ_FIG, n->rule, n, "mtextid",
                               std::strcmp(t->text, "cc") == 0 ? "B" : "A", ""),
                0);
    }
  ASSERT_EQ(sed_writeelem(f.c_str(), "plan1", 0, 0, 0), 0);
  sed_closeelem();
  std::vector<Step> v = run("dgr_run_groupstamp");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_NE(out.find("select left: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("copy left: 0\n"), std::string::npos) << out;
  EXPECT_TRUE(showed("3 Elemente hinzuselektiert. Jetzt 3 in Gruppe.")) << log;
  // The ids by text and place ("<text>@<x mm>=<id>").
  ASSERT_GE(sed_readelem(dir.file("check.ddb").c_str(), 800,
                         ("s" + std::to_string(v[1].after)).c_str(), 0, 0, 0, 0, 0, 0),
            0);
  std::map<std::string, std::string> ids;
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (auto *t = static_cast<SedText *>(sed_objrec(n->object, SED_OBJ_TEXT))) {
      const char *id = sed_rulestr(SED_ROBJ_FIG, n->rule, "mtextid");
      ids[std::string(t->text) + "@" +
          std::to_string(std::lround(t->x * 0.2645833333333333 / 10))] = id ? id : "-";
    }
  sed_closeelem();
  ASSERT_EQ(ids.size(), 6u);
  EXPECT_EQ(ids["aa@20"], "A");
  EXPECT_EQ(ids["bb@20"], "A");
  EXPECT_EQ(ids["cc@20"], "B");
  const std::string stamp = ids["aa@60"].substr(0, ids["aa@60"].size() - 2);
  EXPECT_EQ(stamp.size(), 14u) << ids["aa@60"];
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
  EXPECT_EQ(ids["aa@60"], stamp + "_0");
  EXPECT_EQ(ids["bb@60"], stamp + "_0");
  EXPECT_EQ(ids["cc@60"], stamp + "_1");
}

// The macro change: the group's symbol R1 becomes a "cap", R2 outside the group stays a "res".
TEST_F(RunE2e, GroupMacroChange) {
  fixture(kPlan, "symbol cap\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\nend\n");
  std::vector<Step> v = run("dgr_run_groupmacro");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_NE(out.find("macro left: 0\n"), std::string::npos) << out;
  EXPECT_EQ(v[1].rc, 0);
  const std::string l = listing(v[1].after);
  EXPECT_NE(l.find("named R1 cap 377.953,377.953 "), std::string::npos) << l;
  EXPECT_NE(l.find("named R2 res 1511.81,377.953 "), std::string::npos) << l;
}

// R1's part list entry names another plan: the move reads it back under the next free name, R3
// (R2 is placed); the entry of the new name is the plan's; the cut wire is routed to R3's pin.
TEST_F(RunE2e, GroupMoveRenamesAPartOfAnotherPlan) {
  fixture(kPlan);
  DdbHandle h = ddb_open(dir.file("fixture.ddb").c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(sed_newpartinfo(h, "R1", "p7"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  std::vector<Step> v = run("dgr_run_groupconflict");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_NE(out.find("move left: 0\n"), std::string::npos) << out;
  const std::string l = listing(v[1].after);
  EXPECT_EQ(l.find("named R1 "), std::string::npos) << l;
  EXPECT_NE(l.find("named R3 res 377.953,188.976 "), std::string::npos) << l;
  EXPECT_NE(l.find("line 1@120 [50,100]\n"), std::string::npos) << l;
  EXPECT_TRUE(showed("1 Symbol(e) wegen Namenskonflikt entsprechend Symbolnamensmuster umbenannt."))
      << log;
  h = ddb_open(dir.file("fixture.ddb").c_str(), 0);
  ASSERT_GE(h, 0);
  char plan[SED_NAMELEN + 1] = "";
  EXPECT_EQ(sed_readpartplan(h, "R3", plan), 1);
  EXPECT_STREQ(plan, "plan1");
  ddb_close(h);
}

// A group saved over the loaded plan itself: the file's plan holds the group after the replace
// question, the old plan the backup; the loaded plan is marked changed (all of it is to be saved
// again).
TEST_F(RunE2e, GroupSavedOverTheLoadedPlanMarksItChanged) {
  fixture(kPlan);
  std::vector<Step> v = run("dgr_run_groupself");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_NE(out.find("changed before 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("changed 1\nsave self left: 0\n"), std::string::npos) << out;
  const std::string saved = schfix::dump(dir.file("fixture.ddb"), 800, "plan1");
  EXPECT_NE(saved.find("S R1"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("S R2"), std::string::npos) << saved;
  EXPECT_NE(schfix::dump(dir.file("fixture.bak"), 800, "plan1").find("S R2"), std::string::npos);
  EXPECT_EQ(listing(v[1].after), listing(v[1].before));
  EXPECT_EQ(boxes(),
            std::vector<std::string>{"Gruppe 'plan1' in Datei 'fixture.ddb' ersetzen ? (Ja)"})
      << log;
  EXPECT_TRUE(showed("Gruppe 'plan1' in Datei 'fixture.ddb' gespeichert.")) << log;
}

// Group loads, "g1" of a plain symbol, then "g2" with a symbol whose macro the group file lacks:
// the second reads with result 2, shows its message instead of the load report and goes on; what
// was read is placed.
TEST_F(RunE2e, GroupLoadAfterAPartialRead) {
  fixture(kPlan);
  std::vector<schfix::Elem> grp;
  std::string err;
  ASSERT_EQ(sch_readfixdesc(std::string(dgrrun::kLibrary) +
                                "plan g1\n  header 0 0 500 500\n  part Q1 res 100 100\nend\n"
                                "plan g2\n  header 0 0 500 500\n  part Q2 res 100 100\n"
                                "  part Q3 ghost 300 100\nend\n",
                            &grp, &err),
            0)
      << err;
  ASSERT_EQ(schfix::write(dir.file("grp.ddb"), grp), 0);
  std::vector<Step> v = run("dgr_run_groupresult");
  ASSERT_EQ(v.size(), 2u) << out;
  for (const char *l : {"g1", "g2"})
    EXPECT_NE(out.find(std::string(l) + " left: 0\n"), std::string::npos) << l << out;
  // The message after each load's point prompt (and the prompt's clearing).
  std::vector<std::string> after;
  const std::vector<std::string> m = messages();
  for (size_t k = 0; k + 2 < m.size(); ++k)
    if (m[k] == "Position fuer die Gruppe setzen!") after.push_back(m[k + 2]);
  EXPECT_EQ(after, (std::vector<std::string>{"Gruppe 'g1' aus Datei 'grp.ddb' geladen.",
                                             "Einzelne Teile fehlen im Bild (sind nicht ladbar)!"}))
      << log;
  const std::string one = listing(v[0].after), two = listing(v[1].after);
  EXPECT_NE(one.find("named Q1 res "), std::string::npos) << one;
  EXPECT_NE(two.find("named Q2 res "), std::string::npos) << two;
}

// A group of plan1 (a text and a wire) taken to plan2 through a group file and through the
// clipboard, both from the same origin and set down at the same point: the same items, token for
// token; the clipboard's plan group pasted into a symbol element is refused with its box.
TEST_F(RunE2e, GroupToAnotherPlanThroughFileAndClipboard) {
  fixture("  header 0 0 2000 1000\n  text hello 200 200\n  wire 0 400 600 400\n",
          "plan plan2\n  header 0 0 2000 1000\nend\n");
  std::vector<Step> v = run("dgr_run_grouptransfer");
  ASSERT_EQ(v.size(), 6u) << out;
  for (const char *l :
       {"load 0\n", "undo 0\n", "clipboard left: 0\n", "load symbol 0\n", "symbol paste left: 0\n"})
    EXPECT_NE(out.find(l), std::string::npos) << l << out;
  const Step &file = v[4], &clip = v[5];
  ASSERT_EQ(file.label, "file");
  ASSERT_EQ(clip.label, "clipboard");
  EXPECT_EQ(tokens(800, file.before), tokens(800, clip.before));
  EXPECT_EQ(tokens(800, file.after), tokens(800, clip.after));
  const std::string l = listing(clip.after);
  EXPECT_NE(l.find("text 'hello' "), std::string::npos) << l;
  EXPECT_NE(l.find("line 0@"), std::string::npos) << l;
  EXPECT_EQ(boxes(),
            std::vector<std::string>{
                "Fataler Fehler: Keine passenden Daten in der Zwischenablage verfuegbar! (OK)"})
      << log;
  EXPECT_TRUE(showed("Keine passenden Daten in der Zwischenablage verfuegbar!")) << log;
}

// The macros of snapshot n's labels and bus taps: "<name>=<macro>" in figure-list order.
std::string labelmacros(const std::string &file, int n) {
  if (sed_readelem(file.c_str(), 800, ("s" + std::to_string(n)).c_str(), 0, 0, 0, 0, 0, 0) < 0)
    return "no plan";
  const auto macroname = [](int i) {
    const auto *m = static_cast<const SedMacro *>(sed_objrec(i, SED_OBJ_MACRO));
    return std::string(m ? m->name : "-");
  };
  std::string s;
  for (SedNode *k = sed_fig.head; k; k = k->next) {
    if (const auto *p = static_cast<SedNamedPlace *>(sed_objrec(k->object, SED_OBJ_NAMEDPLACE))) {
      s += std::string(p->name) + "=" + macroname(sed_objmacro(k->object)) + " ";
      continue;
    }
    for (int t = sed_obj(k->object)->first; t >= 0; t = sed_obj(t)->next)
      if (const auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP)))
        s += std::string(tap->name) + "=" + macroname(sed_obj(t)->first) + " ";
  }
  sed_closeelem();
  return s;
}

// The macro change of labels and bus tap labels: a marked label takes the new label macro, one
// named like its macro keeps it; with the bus tap labels chosen, of a bus's taps only the one on
// the marked segment takes the new macro, and a marked label takes it too (the choice of the
// label class means every label). Taps are listed newest first.
TEST_F(RunE2e, GroupMacroChangeOfLabelsAndBusTaps) {
  fixture(
      "  header 0 0 1000 1000\n  label L1 lab 100 100\n  label lab lab 300 100\n"
      "  bus 0 600 400 600\n  bus 500 600 1000 600\n",
      "label lab2\n  mode 2\n  pin \"#\" 0 0\nend\nlabel tap2\n  mode 2\n  pin \"#\" 20 0\nend\n");
  std::vector<Step> v = run("dgr_run_groupmacrolab");
  ASSERT_EQ(v.size(), 6u) << out;
  for (const char *l : {"taps", "select", "label macro", "tap macro"})
    EXPECT_NE(out.find(std::string(l) + " left: 0\n"), std::string::npos) << l << out;
  const std::string f = dir.file("check.ddb");
  const struct {
    size_t step;
    const char *want;
  } cases[] = {
      {3, "L1=lab lab=lab tb=bustap ta=bustap "},
      {4, "L1=lab2 lab=lab tb=bustap ta=bustap "},
      {5, "L1=tap2 lab=lab tb=bustap ta=tap2 "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(v[c.step].label);
    EXPECT_EQ(labelmacros(f, v[c.step].after), c.want);
  }
}

// A move and a copy cancelled while the group is set down leave the plan as it was, with the
// reconnection's route of the move never made, and no temporary file of theirs behind.
TEST_F(RunE2e, CancelledMoveAndCopyLeaveNoTemporaryFile) {
  fixture(kPlan);
  std::vector<Step> v = run("dgr_run_groupcancel");
  ASSERT_EQ(v.size(), 3u) << out;
  for (const Step &s : v) {
    SCOPED_TRACE(s.label);
    EXPECT_TRUE(s.once);
    EXPECT_EQ(tokens(800, s.after), tokens(800, s.before));
  }
  for (const char *l : {"move cancelled", "copy cancelled"})
    EXPECT_NE(out.find(std::string(l) + " left: 0\n"), std::string::npos) << l << out;
  EXPECT_EQ(tempfiles(), std::vector<std::string>{});
}

}  // namespace
