// Fixture of the editing commands' end-to-end tests: lyt runs as a child on a fixture file
// written by the model's fixture builder (layout "board": u1 placed at (1000, 1000) internal
// units, a1 .. a5 of the netlist selected and not placed, the fixture traces; library dip14,
// via1, pad1; workspace 0..5000 x 0..4000) the program tests/ul/NAME.opk, whose steps
// (tests/ul/e2e_edit.inc) run a command with queued answers, then undo and redo, and save a
// snapshot of the layout before and after each. run() compares the snapshots token by token:
// after undo as before, after redo as after, for the layout (100), its traces (150), its
// netlist (200) and its rule parameters (160); positions are read back with the model's reader.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_copy.h"
#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_loadsave.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_steps.h"

namespace lyte2e {

constexpr double kUnitsPerMm = 37.795275590551185;

// One step of a program's output: label, results and snapshot numbers.
using Step = TstStep;

// The steps with undo and redo (e2e_step, e2e_stepn) of a program's output.
inline std::vector<Step> steps(const std::string &out) {
  std::vector<Step> v;
  for (const Step &s : tst_steps(out))
    if (!s.once) v.push_back(s);
  return v;
}

class EditE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tst_needprogram("lyt"));
    const std::string f = dir.file("fixture.ddb");
    ASSERT_EQ(ldmls::writelibrary(f), 0);
    ASSERT_EQ(ldmfix::write(f, 100, "board", ldmls::layout(ldmls::layoutbody("standard"))), 0);
    ASSERT_EQ(ldmfix::write(f, 150, "board", ldmls::traces()), 0);
    ASSERT_EQ(ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})), 0);
    ASSERT_EQ(ldmfix::write(f, 200, "board", netlist()), 0);
    ASSERT_EQ(
        ldmfix::write(dir.file("lyt.fnt"), 400, "standard", ldmfix::fontelem(ldmfix::samplefont())),
        0);
    std::filesystem::copy_file(LYT_E2E_PROGDB, dir.file("prog.vdb"));
    // The reader of this process (positions) finds the font.
    setenv("VUX_FONTLIB", dir.file("lyt.fnt").c_str(), 1);
  }
  void TearDown() override { unsetenv("VUX_FONTLIB"); }

  // The netlist of "board": a1 .. a5 and u1 of package dip14, pins "1" on n1 and "2" on n2; u1
  // may take the alternative package alt (none when empty).
  static ldmtok::Toks netlist(const std::string &alt = "") {
    const std::vector<ldmfix::FPin> pins = {{"1", 1}, {"2", 2}};
    std::vector<ldmfix::FPart> parts;
    for (const char *n : {"a1", "a2", "a3", "a4", "a5"})
      parts.push_back({n, "dip14", -1, -1, {}, {}, pins});
    std::vector<std::string> plans;
    if (!alt.empty()) plans.push_back(alt);
    parts.push_back({"u1", "dip14", -1, -1, plans, {}, pins});
    const std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    return ldmfix::netlist(true, nets, parts, nullptr);
  }

  // Runs program prog on "board"; its steps, each checked for undo and redo.
  // classes: the element classes compared (a padstack program compares 102).
  std::vector<Step> run(const std::string &prog,
                        const std::vector<int> &classes = {100, 150, 200, 160}) {
    tstchild::Child c =
        tstchild::runlyt(dir.path(), "fixture.ddb", "board", "OPK_QUIT:" + prog, "fixture.ddb");
    EXPECT_EQ(c.code, 0) << c.out;
    out = tst_readfile(dir.file(prog + ".out"));
    std::vector<Step> v = steps(out);
    for (const Step &s : v) {
      SCOPED_TRACE(s.label);
      EXPECT_EQ(s.undo, 0);
      EXPECT_EQ(s.redo, 0);
      if (s.before < 0 || s.after < 0 || s.undone < 0 || s.redone < 0) {
        ADD_FAILURE() << "a snapshot was not saved: " << out;
        continue;
      }
      for (int cls : classes) {
        SCOPED_TRACE(cls);
        EXPECT_EQ(tokens(cls, s.undone), tokens(cls, s.before));
        EXPECT_EQ(tokens(cls, s.redone), tokens(cls, s.after));
      }
    }
    return v;
  }
  // The tokens of snapshot n of class cls, one per line; the snapshot's own name as "<self>".
  std::string tokens(int cls, int n) {
    const std::string name = "s" + std::to_string(n);
    std::string t = ldmfix::dump(ldmfix::readtokens(dir.file("fixture.ddb"), cls, name));
    EXPECT_FALSE(t.empty()) << cls << " " << name;
    std::string self = "s " + name + "\n";
    for (size_t at = t.find(self); at != std::string::npos; at = t.find(self, at))
      t.replace(at, self.size(), "s <self>\n");
    return t;
  }
  // Snapshot n loaded into this process's model from a copy of the fixture file: f(node) for
  // every placed node in list order, then the snapshot unloaded and the copy removed.
  template <class F>
  void eachplaced(int n, F f) {
    const std::string copy = dir.file("read.ddb");
    std::filesystem::copy_file(dir.file("fixture.ddb"), copy,
                               std::filesystem::copy_options::overwrite_existing);
    const std::string name = "s" + std::to_string(n);
    EXPECT_GE(ldm_loadelem(copy.c_str(), 100, name.c_str(), nullptr, 0, 0, 0), 0) << name;
    for (LdmNode *k = ldm_tab.livehead; k; k = k->next) f(k);
    ldm_unload();
    std::remove(copy.c_str());
  }
  // The placed parts of snapshot n: name -> "x,y" in whole millimetres.
  std::map<std::string, std::string> placed(int n) {
    std::map<std::string, std::string> m;
    eachplaced(n, [&](LdmNode *k) {
      const LdmEntry *e = ldm_entry(k->POOL);
      if (!e || e->TYP != LDM_ITEM_NREF || !e->data) return;
      const auto *r = static_cast<const LdmRef *>(e->data);
      m[r->NAME] = std::to_string(int(std::lround(r->X / kUnitsPerMm))) + "," +
                   std::to_string(int(std::lround(r->Y / kUnitsPerMm)));
    });
    return m;
  }

  // Installs program prog of the build's program database under the name event in this run's
  // program database (an event or key program that lyt then runs). 0, or -1.
  int installprog(const char *event, const char *prog) {
    const DdbHandle from = ddb_open(LYT_E2E_PROGDB, 0);
    if (from < 0) return -1;
    const DdbHandle to = ddb_open(dir.file("prog.vdb").c_str(), 1);
    int r = to < 0 ? -1 : ddb_elemcopyas(to, from, 1200, event, prog, 1);
    if (to >= 0 && ddb_close(to) != 0) r = -1;
    ddb_close(from);
    return r;
  }

  TstDir dir{"lytedite2e"};
  std::string out;
};

using Placed = std::map<std::string, std::string>;

}  // namespace lyte2e
