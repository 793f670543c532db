// Test support of loading and saving: a small layout with its library in one design file, a
// font, and helpers that look at what a load or save left behind.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_check.h"
#include "ddb_hooks.h"
#include "ldm_conn.h"
#include "ldm_elem.h"
#include "ldm_testutil.h"
#include "ldm_text.h"
#include "utl_mem.h"

namespace ldmls {

using ldmfix::Pt;
using ldmtok::Toks;

inline std::vector<Pt> square(double x, double y, double d) {
  return {{0, x, y}, {0, x + d, y}, {0, x + d, y + d}, {0, x, y + d}};
}

// Records of the layout "L" (without header and end): an outline, a via definition, part u1
// (dip14), a copper area, a text and a drill hole; fontname goes into the font record.
inline Toks layoutbody(const std::string &fontname = "standard",
                       const std::string &macro = "dip14") {
  Toks t;
  t.add(ldmfix::layers(2));
  t.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
  t.add(ldmfix::drcdefaults(0)).add(ldmfix::font(fontname));
  t.add(ldmfix::poly(16, -2, 3, "", square(0, 0, 4000)));
  t.add(ldmfix::viadef(1, "via1"));
  t.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, macro));
  t.add(ldmfix::poly(16, 0, 1, "", square(1500, 1500, 200)));
  t.add(ldmfix::text("T", 100, 100, 0, 1.0, 1024, 0x20));
  t.add(ldmfix::drill(3000, 3000, 10, 0));
  return t;
}

inline Toks layout(const Toks &body, double mnx = 0, double mny = 0) {
  Toks t = ldmfix::header(0, 0, 5000, 4000, mnx, mny);
  return t.add(body).add(ldmfix::end());
}

// Traces: a via at (2000, 2000) and a path from it to (2500, 2000).
inline Toks traces() {
  Toks t = ldmfix::via(true, 2000, 2000, 0, 0, 0, "via1", false, true, -1);
  t.add(ldmfix::line(17, 0, 10, -1, {{0, 2000, 2000}, {0, 2500, 2000}}));
  return t.add(ldmfix::end());
}

// Netlist: nets n1, n2; part u1 (package dip14) with pins 1 and 2 (pinname for the second).
inline Toks netlist(const std::string &pin2 = "2", bool ba = false) {
  std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
  std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {pin2, 2}}}};
  std::pair<int, std::string> id{42, "stamp"};
  return ldmfix::netlist(true, nets, parts, ba ? &id : nullptr);
}

// The library: part dip14 (pins 1 and 2, padstack via1), padstack via1 (pad pad1 and a drill
// hole), pad pad1 (a copper circle on layer 0 and a path on layer 1).
inline int writelibrary(const std::string &file) {
  Toks dip = ldmfix::header(-500, -500, 500, 500);
  dip.add(ldmfix::part(true, "1", -300, 0, 0, 0, 0, "via1", false, 102));
  dip.add(ldmfix::part(true, "2", 300, 0, 0, 0, 0, "via1", false, 102));
  dip.add(ldmfix::text("$name", 0, 300, 0, 1.0, 1024 + 2, 0x20)).add(ldmfix::end());
  Toks via = ldmfix::header(-50, -50, 50, 50);
  via.add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "pad1", false, 103));
  via.add(ldmfix::drill(0, 0, 10, 1)).add(ldmfix::end());
  Toks pad = ldmfix::header(-20, -20, 20, 20);
  pad.add(ldmfix::poly(16, 0, 1, "", {{0, 20, 0}, {1, 0, 0}, {0, -20, 0}, {1, 0, 0}}));
  pad.add(ldmfix::line(17, 1, 2.0, -1, {{0, -20, 0}, {0, 20, 0}})).add(ldmfix::end());
  if (ldmfix::write(file, 101, "dip14", dip) != 0) return -1;
  if (ldmfix::write(file, 102, "via1", via) != 0) return -1;
  return ldmfix::write(file, 103, "pad1", pad);
}

// Everything a load of layout `name` needs, written into file.
inline int writedesign(const std::string &file, const Toks &layouttoks,
                       const std::string &name = "L", const Toks &net = netlist()) {
  if (writelibrary(file) != 0) return -1;
  if (ldmfix::write(file, 100, name, layouttoks) != 0) return -1;
  if (ldmfix::write(file, 150, name, traces()) != 0) return -1;
  if (ldmfix::write(file, 160, name, ldmfix::drcparams(1, {})) != 0) return -1;
  return ldmfix::write(file, 200, name, net);
}

// 1 when no design file is open.
inline bool allclosed() {
  for (int h = 0; h < DDB_MAXFILES; h++)
    if (ddb_elemstate(h) != DDB_ELEM_NOFILE) return false;
  return true;
}

// 1 when element (cls, name) is in file.
inline bool exists(const std::string &file, int cls, const std::string &name) {
  DdbError keep = ddb_error;
  int rc = ldm_elemexists(file.c_str(), cls, name.c_str());
  ddb_error = keep;
  return rc == 1;
}

inline std::string check(const std::string &file) {
  char report[2000] = "";
  int n = ddb_check(file.c_str(), 0, report, sizeof report);
  return n == 0 ? "" : std::string(report) + " (" + std::to_string(n) + ")";
}

// The connection point counts and trees of the live nodes, as one list (power: the power
// layer trees first; counts: the counts before each node's trees).
inline std::vector<int> trees(bool power = true, bool counts = true) {
  std::vector<int> out;
  if (power) out.assign(ldm_net.powtree, ldm_net.powtree + LDM_POWERLAYERS);
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (counts) out.push_back(n->LEVN);
    const int *p = n->LEVN == 1 ? &n->levinline : n->levlist;
    for (int k = 0; k < n->LEVN; k++) out.push_back(p[k]);
  }
  return out;
}

// Gives every live node `points` connection points with trees counting up modulo ntrees, and
// the power layers trees 0 and 1 by turns: a connectivity that the cache accepts, whatever the
// connectivity update computed.
inline void fakeconn(int points = 1, int ntrees = 3) {
  int k = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (n->LEVN > 1) utl_free(n->levlist);
    n->LEVN = points;
    n->levlist = points == 1 ? &n->levinline : nullptr;
    if (points > 1) n->levlist = static_cast<int *>(utl_malloc(sizeof(int) * points));
    int *p = points == 1 ? &n->levinline : n->levlist;
    for (int j = 0; j < points; j++) p[j] = k++ % ntrees;
  }
  for (int i = 0; i < LDM_POWERLAYERS; i++) ldm_net.powtree[i] = i % 2;
  ldm_net.ntrees = 0;
  for (int i = 0; i < ntrees; i++) ldm_newtree();
}

// The test fixture: the font "standard" in the font file, the design file d.ddb.
class LoadSaveTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    // Durability is not under test: no forced writes to disk.
    ddb_setsync(0);
    setenv("VUX_FONTLIB", path("lyt.fnt").c_str(), 1);
    ASSERT_EQ(
        ldmfix::write(path("lyt.fnt"), 400, "standard", ldmfix::fontelem(ldmfix::samplefont())), 0);
    file_ = path("d.ddb");
  }
  void TearDown() override {
    ldm_discard();
    ddb_setsync(1);
    unsetenv("VUX_FONTLIB");
    LdmTest::TearDown();
  }
  int loadL(LdmProgress progress = nullptr) {
    return ldm_loadelem(file_.c_str(), 100, "L", progress, 0, 0, 0);
  }
  std::string file_;
};

}  // namespace ldmls
