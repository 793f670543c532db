// Undo and redo keep the logical netlist: changes of connections (a group move with its cut wire
// routed anew, a group delete, a program's moves and deletion of symbols), each undone and redone
// through the end-to-end runner (dgr_runfx.h), which compares every saved netlist with the one a
// fresh load of the same plan computes. The nets of the steps are checked here: whether the wire
// joins the two symbols before and after each.
#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;

TEST_F(RunE2e, UndoAndRedoKeepTheNetlistOfConnectionChanges) {
  // A wire from R1's pin 2 (12, 10 mm) to R2's pin 1 (40, 10 mm).
  fixture(
      "  header 0 0 2000 1000\n  wire 120 100 400 100\n"
      "  part R1 res 100 100\n  part R2 res 400 100\n");
  std::vector<dgrrun::Step> v = run("dgr_run_undonet");
  ASSERT_EQ(v.size(), 7u) << out;
  // R1's pin 2 on a net with a pin of the other symbol (a group move gives R2 a new name)
  const std::string joined = "net -: r1.2 r";
  struct Case {
    const char *label;
    bool before, after;  // whether the wire joins the symbols
  } cases[] = {
      {"select", true, true},
      {"move", true, true},
      {"delete", true, false},
      {"restore", false, true},
      {"program move off", true, false},
      {"program move back", false, true},
      {"program delete", true, false},
  };
  for (size_t k = 0; k < v.size(); k++) {
    const dgrrun::Step &s = v[k];
    SCOPED_TRACE(s.label);
    ASSERT_EQ(s.label, cases[k].label);
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(netlist(s.before).find(joined) != std::string::npos, cases[k].before)
        << netlist(s.before);
    EXPECT_EQ(netlist(s.after).find(joined) != std::string::npos, cases[k].after)
        << netlist(s.after);
  }
  EXPECT_NE(out.find("queue 0\n"), std::string::npos) << out;
}

// A plan loaded by a program has nothing to undo or redo: 9003 and 9004 right after the load
// step through levels that hold the plan as loaded and leave its changed flag unset.
TEST_F(RunE2e, UndoRightAfterAPlanLoadChangesNothing) {
  fixture("  header 0 0 1000 1000\n  part R1 res 100 100\n",
          "plan plan2\n  header 0 0 1000 1000\n  part R2 res 100 100\n  wire 120 100 400 100\n"
          "end\n");
  std::vector<dgrrun::Step> v = run("dgr_run_loadundo");
  ASSERT_EQ(v.size(), 1u) << out;
  EXPECT_NE(out.find("load 0 changed 0\nundo 0 changed 0\nredo 0 changed 0\n"), std::string::npos)
      << out;
  const std::string l = listing(v[0].after);
  EXPECT_NE(l.find("named R2 res "), std::string::npos) << l;
  EXPECT_NE(l.find("line 0@100 [120,400]\n"), std::string::npos) << l;
}

}  // namespace
