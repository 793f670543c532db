// The layout editor's own User Language functions run end to end: lyt runs compiled programs
// (tests/ul/e2e_ulfn*.opk) on the runner's fixture board (lyt_edite2efx.h). What a program reads
// goes to its output file and is compared with the expected file tests/golden/<program>.txt;
// layout changes are read back from the saved snapshots and compared token by token, and the
// runner checks that undo and redo of each step restore the saved layout exactly.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drc_hidden.h"
#include "ldm_elem.h"
#include "ldm_table.h"
#include "lyt_edite2efx.h"

namespace {

using lyte2e::EditE2e;
using lyte2e::Step;

class UlFnE2e : public EditE2e {
 protected:
  // The lines of the program's output that are not step lines (those the runner checks).
  std::string results() const {
    std::string v;
    size_t at = 0;
    while (at < out.size()) {
      size_t nl = out.find('\n', at);
      if (nl == std::string::npos) nl = out.size();
      const std::string line = out.substr(at, nl - at);
      if (line.find(" snapshots ") == std::string::npos) v += line + "\n";
      at = nl + 1;
    }
    return v;
  }
  // Loads snapshot n of the layout into this process; false when it cannot be read.
  bool loadsnapshot(int n) {
    const std::string copy = dir.file("read.ddb");
    std::filesystem::copy_file(dir.file("fixture.ddb"), copy,
                               std::filesystem::copy_options::overwrite_existing);
    const std::string name = "s" + std::to_string(n);
    return ldm_loadelem(copy.c_str(), 100, name.c_str(), nullptr, 0, 0, 0) >= 0;
  }
  void unloadsnapshot() {
    ldm_unload();
    std::remove(dir.file("read.ddb").c_str());
  }
  // The layer stack of snapshot n: "top start limit".
  std::string stack(int n) {
    if (!loadsnapshot(n)) return "unreadable";
    const LdmState &s = ldm_elem.state;
    const std::string v =
        std::to_string(s.T) + " " + std::to_string(s.B) + " " + std::to_string(s.L);
    unloadsnapshot();
    return v;
  }
};

// Integer, double and string parameters and the mode functions as a program sees them:
// replacements of out-of-range values, refusals of read-only and unknown numbers, the colour
// number stored as value x 16 + 3 read back as the value, the engine numbers set and read
// through the placer and the router (each checks its own range), the next free part name. The
// layer stack values of lyt_setplantoplay reach the saved layout; 198 is refused and changes
// nothing; undo restores the first stack.
TEST_F(UlFnE2e, ProgramsReadAndSetParametersAndModes) {
  const std::vector<Step> s = run("e2e_ulfnpar");
  ASSERT_EQ(s.size(), 1u) << out;
  tst_expectgoldentext("apps/lyt/tests/golden/e2e_ulfnpar.txt", results());
  const struct {
    int value, result;
    const char *stack;  // top, start of the inner range, limit after the call
  } cases[] = {{0, 0, "0 0 0"},    {198, -1, "0 0 0"}, {100, 0, "1 0 1"},
               {197, 0, "1 1 99"}, {99, 0, "99 0 99"}, {101, 0, "1 1 3"}};
  const std::string first = stack(s[0].before);
  EXPECT_EQ(first, "2 0 2");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    char head[64];
    std::snprintf(head, sizeof head, "setplantoplay %d = %d snapshot ", c.value, c.result);
    const size_t at = out.find(head);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(stack(std::atoi(out.c_str() + at + std::strlen(head))), c.stack);
  }
  EXPECT_EQ(stack(s[0].undone), first);
  EXPECT_EQ(stack(s[0].redone), "1 1 3");
}

// Picking at queued points (kinds, the preferred layer in pick mode 2, kind 7 refused without
// reading a point), layers, parts and nets asked from queued answers, group selection by every
// criterion in modes 0, 1 and 2 (refusals of bad criteria and values), net highlight and the
// highlighted-only display. None of these changes the layout: the snapshots before and after
// the hidden identifier differ only by it.
TEST_F(UlFnE2e, ProgramsPickAskSelectAndHighlight) {
  run("e2e_ulfnask");
  tst_expectgoldentext("apps/lyt/tests/golden/e2e_ulfnask.txt", results());
}

// A hidden error identifier is saved with the layout and read back from it, and is gone from the
// saved layout once shown again; 201 bytes and an empty identifier are refused.
TEST_F(UlFnE2e, HiddenIdentifiersReachTheSavedLayout) {
  run("e2e_ulfnask");
  auto snapshot = [&](const char *head) {
    const size_t at = out.find(head);
    EXPECT_NE(at, std::string::npos) << out;
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::strlen(head));
  };
  const int before = snapshot("before the identifiers snapshot "),
            hidden = snapshot("drcerrorhide 1 = 0 snapshot "),
            shown = snapshot("drcerrorhide 0 = 0 snapshot ");
  EXPECT_NE(out.find("drcerrorhide 201 bytes = -1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("drcerrorhide empty = -1\n"), std::string::npos) << out;
  // The hidden identifiers the reader took from snapshot n.
  auto ids = [&](int n) {
    std::vector<std::string> v;
    if (!loadsnapshot(n)) return v;
    for (int i = 0; i < drc_hidden.count; i++) v.push_back(drc_hidden.ids[i]->text);
    unloadsnapshot();
    return v;
  };
  EXPECT_EQ(ids(hidden), std::vector<std::string>{"e2e hidden id"});
  EXPECT_EQ(ids(shown), std::vector<std::string>{});
  EXPECT_EQ(ids(before), std::vector<std::string>{});
  EXPECT_EQ(tokens(100, shown), tokens(100, before));
}

// Test points from a program: grid mode 0 places a test point part at a free grid position near
// each pin of u1 (read back from the saved layout), a pattern with another conversion than "%d"
// is refused, list mode makes its two files (a pad of a netlist pin listed by its pin's net);
// undo takes every placed test point back.
TEST_F(UlFnE2e, ProgramsGenerateTestPoints) {
  ldmtok::Toks tp = ldmfix::header(-10, -10, 10, 10);
  ASSERT_EQ(ldmfix::write(dir.file("fixture.ddb"), 101, "tp", tp.add(ldmfix::end())), 0);
  // The fixture's traces and one from pin 1 of u1 (at (700, 1000)) on layer 0.
  ldmtok::Toks t = ldmfix::via(true, 2000, 2000, 0, 0, 0, "via1", false, true, -1);
  t.add(ldmfix::line(17, 0, 10, -1, {{0, 2000, 2000}, {0, 2500, 2000}}));
  t.add(ldmfix::line(17, 0, 10, -1, {{0, 700, 1000}, {0, 700, 1500}}));
  ASSERT_EQ(ldmfix::write(dir.file("fixture.ddb"), 150, "board", t.add(ldmfix::end())), 0);
  const std::vector<Step> s = run("e2e_ulfntp");
  ASSERT_EQ(s.size(), 1u) << out;
  tst_expectgoldentext("apps/lyt/tests/golden/e2e_ulfntp.txt", results());
  // Pin 1 of u1 at (700, 1000) and pin 2 at (1300, 1000) units take the grid positions (7, 10)
  // and (14, 10) of the 96-unit grid: (17.78, 25.4) and (35.56, 25.4) mm.
  lyte2e::Placed want = placed(s[0].before);
  EXPECT_EQ(want.count("tp1") + want.count("tp2"), 0u);
  want["tp1"] = "18,25";
  want["tp2"] = "36,25";
  // List mode: the trace from pin 1 (on n1 after the loop pass) ends in pin 1's drilled circle
  // of radius 20 units, listed for the bottom side with a test point part on it.
  want["t1_1"] = "19,26";
  EXPECT_EQ(placed(s[0].after), want);
  EXPECT_EQ(placed(s[0].undone), placed(s[0].before));
  EXPECT_EQ(tst_readfile(dir.file("tpbottom.txt")), "0.7292 1.0417 C 0.0208 0.0208\n");
  EXPECT_TRUE(std::filesystem::exists(dir.file("tpside.txt")));
  EXPECT_EQ(tst_readfile(dir.file("tpside.txt")), "");
}

// A key pressed during a group move (queued between its two points) runs the key's program,
// which reads the running point input and group placement; the move then ends at the queued
// target point, with undo and redo of both steps checked by the runner.
TEST_F(UlFnE2e, KeyProgramReadsInputAndGroupDataDuringAMove) {
  ASSERT_EQ(installprog("lyt_k", "e2e_ulfnkey"), 0);
  std::vector<Step> v = run("e2e_ulfnkeyrun");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_EQ(v[1].label, "move");
  EXPECT_EQ(v[1].rc, 0);
  EXPECT_NE(out.find("queue 0"), std::string::npos) << out;  // every answer taken
  // The move ran: the layout after it differs from before it.
  EXPECT_NE(tokens(100, v[1].after) + tokens(150, v[1].after),
            tokens(100, v[1].before) + tokens(150, v[1].before));
  // Once, while the move waited for its target point: its start point and the group's centre.
  EXPECT_EQ(tst_readfile(dir.file("e2e_ulfnkey.log")),
            "input 0 at 50,50\ngroup 0 at 50,50 angle 0.0 scale 1.0\n");
}

}  // namespace
