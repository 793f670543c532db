// The part, name, swap, text, drill and part set commands end to end: lyt runs programs of
// tests/ul/e2e_parts*.opk on a parts board written over the runner's fixture (see
// lyt_edite2efx.h), every changing step checked for undo and redo, the results read back from
// the snapshots.
//
// The parts board (millimetres; workspace 0..132 x 0..105): definitions "quad" (pins 1..4 at
// x = -6, -2, 2, 6 on y = 0, pins 1..3 on padstack via1, pin 4 on mv1, the name text "$" at
// (0, 8), the attribute text "$val" at (0, -8), box +-13), "quadb", "abc1", "abd2" (the same with
// all pins on via1), padstacks "via1" (a copper pad), "mv1" (a pad; its pins may move: rule
// "pin_move") and "doc1" (a documentary line only). Placed: u1 quad at
// (40, 30), u2 quad at (80, 50) turned 90 degrees and mirrored, u3 quad at (100, 30), u4 quad
// at (100, 80), the text "T" at (10, 90) and a drill hole. Netlist (nets n1 .. n8): a1 (abc1,
// pins 1 and 2 of one gate, swappable), a2 (abd2, "$blkname" pwr), a3 (quad, "$blkrname"
// "u1,u2", alternative package quadb), a4 (quad, alternative package quadb), u1 (quad, pins 1
// and 2 swappable, "$val" 10k), u2 (quad, "$val" 1k), u3 (quad, "$rpname" r1), u4 (abc1: its
// placement's package is out of date).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_copy.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "lyt_edite2efx.h"

namespace {

using ldmfix::FPart;
using ldmfix::FPin;
using ldmtok::Toks;
using lyte2e::EditE2e;
using lyte2e::Step;

constexpr double U = lyte2e::kUnitsPerMm;  // internal units per millimetre
constexpr double kPi = 3.141592653589793;
constexpr int kDoc = 1024 + 16;  // documentary layer 1, side 0

// Part definition with four pins, the fourth on padstack `pin4`, the others on via1.
Toks quad(const std::string &pin4 = "via1") {
  Toks t = ldmfix::header(-13 * U, -13 * U, 13 * U, 13 * U);
  const double xs[] = {-6, -2, 2, 6};
  for (int k = 0; k < 4; ++k)
    t.add(ldmfix::part(true, std::to_string(k + 1), xs[k] * U, 0, 0, 0, 0, k == 3 ? pin4 : "via1",
                       false, 102));
  t.add(ldmfix::text("$", 0, 8 * U, 0, 1.0, kDoc, 0x22));
  return t.add(ldmfix::text("$val", 0, -8 * U, 0, 1.0, kDoc, 0x22)).add(ldmfix::end());
}

// A pin with GATE, GEQUC, GEQUP, GGRPC and GPNUM.
FPin gpin(const char *name, int net, int gpnum) { return {name, net, 0, {0, 5, 1, -1, gpnum}}; }

class Parts : public EditE2e {
 protected:
  void SetUp() override {
    EditE2e::SetUp();
    if (HasFatalFailure()) return;
    const std::string f = dir.file("fixture.ddb");
    for (const char *name : {"quad", "quadb", "abc1", "abd2"})
      ASSERT_EQ(ldmfix::write(f, 101, name, quad(std::string(name) == "quad" ? "mv1" : "via1")), 0);
    Toks mv = ldmfix::header(-2 * U, -2 * U, 2 * U, 2 * U);
    mv.add(ldmfix::rules({{"pcb_rules", "pin_move", {ldmfix::Val(20, 1)}}}, {}));
    mv.add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "pad1", false, 103)).add(ldmfix::end());
    ASSERT_EQ(ldmfix::write(f, 102, "mv1", mv), 0);
    Toks doc = ldmfix::header(-2 * U, -2 * U, 2 * U, 2 * U);
    doc.add(ldmfix::line(17, kDoc, 2.0, -1, {{0, -U, 0}, {0, U, 0}})).add(ldmfix::end());
    ASSERT_EQ(ldmfix::write(f, 102, "doc1", doc), 0);
    Toks body;
    body.add(ldmfix::layers(2)).add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("standard"));
    body.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 4000)));
    body.add(ldmfix::viadef(1, "via1"));
    body.add(ldmfix::part(true, "u1", 40 * U, 30 * U, 0, 0, 0, "quad"));
    body.add(ldmfix::part(false, "u2", 80 * U, 50 * U, kPi / 2, 0, 1, "quad"));
    body.add(ldmfix::part(true, "u3", 100 * U, 30 * U, 0, 0, 0, "quad"));
    body.add(ldmfix::part(true, "u4", 100 * U, 80 * U, 0, 0, 0, "quad"));
    body.add(ldmfix::text("T", 10 * U, 90 * U, 0, 1.0, 1024, 0x20));
    body.add(ldmfix::drill(120 * U, 100 * U, 10, 0));
    ASSERT_EQ(ldmfix::write(f, 100, "board", ldmls::layout(body)), 0);
    std::vector<ldmfix::FNet> nets;
    for (int n = 1; n <= 8; ++n) nets.push_back({"n" + std::to_string(n), n});
    const std::vector<FPin> plain = {{"1", 7}, {"2", 8}};
    const std::vector<FPin> swappable = {gpin("1", 1, 0), gpin("2", 2, 1)};
    const std::vector<FPart> parts = {
        {"a1", "abc1", 1, -1, {}, {}, {gpin("1", 3, 0), gpin("2", 4, 1)}},
        {"a2", "abd2", 1, -1, {}, {{"$blkname", "pwr"}}, {gpin("1", 7, 0), gpin("2", 8, 1)}},
        {"a3", "quad", -1, -1, {"quad", "quadb"}, {{"$blkrname", "u1,u2"}}, plain},
        {"a4", "quad", -1, -1, {"quad", "quadb"}, {}, plain},
        {"u1", "quad", 1, -1, {}, {{"$val", "10k"}}, swappable},
        {"u2", "quad", -1, -1, {}, {{"$val", "1k"}}, {{"1", 5}, {"2", 6}}},
        {"u3", "quad", -1, -1, {}, {{"$rpname", "r1"}}, plain},
        {"u4", "abc1", -1, -1, {}, {}, plain},
    };
    ASSERT_EQ(ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts, nullptr)), 0);
    ASSERT_EQ(
        ldmfix::write(dir.file("lyt.fnt"), 400, "other", ldmfix::fontelem(ldmfix::samplefont())),
        0);
  }

  // The first line of the program output that starts with tag ("" when none).
  std::string line(const std::string &tag) {
    const size_t at = out.rfind(tag, 0) == 0 ? 0 : out.find("\n" + tag);
    if (at == std::string::npos) return "";
    const size_t from = at == 0 ? 0 : at + 1;
    return out.substr(from, out.find('\n', from) - from);
  }
  // The part `name` as the items line "<tag>: |..." shows it: "x,y a<angle> m<mirror> <package>"
  // ("" when it is not placed).
  std::string part(const std::string &tag, const std::string &name) {
    const size_t at = out.find(tag + ": |");
    if (at == std::string::npos) return "missing " + tag;
    const std::string items = out.substr(at, out.find('\n', at) - at) + " |";
    const size_t p = items.find("|3 " + name + " ");
    if (p == std::string::npos) return "";
    const std::string f =
        items.substr(p + 4 + name.size(), items.find(" |", p) - p - 4 - name.size());
    // "<x>,<y> L<layer> a<angle> m<mirror> g<group> f<fixed> <package>"
    char xy[64], a[32], m[32], pkg[64] = "";
    if (std::sscanf(f.c_str(), "%63s %*s %31s %31s %*s %*s %63s", xy, a, m, pkg) < 3) return f;
    return std::string(xy) + " " + a + " " + m + " " + pkg;
  }
  // The result of a step run once ("<label>: <rc> once snapshots <b> <a>"); the snapshots
  // before and after compared class by class must be equal when unchanged is set, else differ;
  // *after (when given) takes the snapshot number after the command.
  int once(const std::string &label, bool unchanged, const std::vector<int> &classes = {100, 200},
           int *after = nullptr) {
    SCOPED_TRACE(label);
    const size_t at = out.find(label + ": ");
    int rc = -9, b = -1, a = -1;
    if (at == std::string::npos || std::sscanf(out.c_str() + at + label.size() + 2,
                                               "%d once snapshots %d %d", &rc, &b, &a) != 3) {
      ADD_FAILURE() << "no step " << label << ": " << out;
      return rc;
    }
    if (after) *after = a;
    for (int cls : classes) {
      if (unchanged)
        EXPECT_EQ(tokens(cls, a), tokens(cls, b)) << cls;
      else
        EXPECT_NE(tokens(cls, a), tokens(cls, b)) << cls;
    }
    return rc;
  }
  // What snapshot n holds besides positions: per placed part its moved-text entries, newest
  // first, as "<kind>:<layer>:<name>@<x>,<y>" (millimetres in the definition's coordinates),
  // and per netlist part the nets of its pins as "<n>,<n>,...".
  struct Snap {
    std::map<std::string, std::vector<std::string>> chains;
    std::map<std::string, std::string> nets;
    std::vector<std::string> texts;  // "<string>@<x>,<y> s<size> L<layer>"
  };
  Snap snap(int n) {
    Snap s;
    const std::string copy = dir.file("read.ddb");
    std::filesystem::copy_file(dir.file("fixture.ddb"), copy,
                               std::filesystem::copy_options::overwrite_existing);
    const std::string name = "s" + std::to_string(n);
    EXPECT_GE(ldm_loadelem(copy.c_str(), 100, name.c_str(), nullptr, 0, 0, 0), 0) << name;
    for (LdmNode *k = ldm_tab.livehead; k; k = k->next) {
      const LdmEntry *e = ldm_entry(k->POOL);
      if (e && e->TYP == LDM_ITEM_TEXT && e->data) {
        const auto *t = static_cast<const LdmText *>(e->data);
        char buf[LDM_TEXTLEN + 64];
        std::snprintf(buf, sizeof buf, "%s@%.1f,%.1f s%g L%d", t->STR, t->X / U, t->Y / U,
                      double(t->SIZE), t->LAYER);
        s.texts.push_back(buf);
      }
      if (!e || e->TYP != LDM_ITEM_NREF || !e->data) continue;
      std::vector<std::string> &c = s.chains[static_cast<const LdmRef *>(e->data)->NAME];
      for (const LdmEntry *t = ldm_entry(e->REF); t && t->TYP == LDM_ITEM_REFTEXT;
           t = ldm_entry(t->NXT)) {
        const auto *r = static_cast<const LdmRefText *>(t->data);
        char buf[128];
        std::snprintf(buf, sizeof buf, "%d:%d:%s@%.2f,%.2f", r->MODE, r->LAYER, r->STR, r->X / U,
                      r->Y / U);
        c.push_back(buf);
      }
    }
    for (int i = 0; i < ldm_net.nparts; ++i) {
      std::string &t = s.nets[ldm_net.parts[i].NAME];
      for (int k = 0; k < ldm_net.parts[i].PINN; ++k)
        t += (k ? "," : "") + std::to_string(ldm_net.parts[i].pins[k].TREE);
    }
    ldm_unload();
    std::remove(copy.c_str());
    return s;
  }
  // 1 when the design file holds a backannotation request saved with snapshot n.
  bool barequest(int n) {
    return !ldmfix::dump(ldmfix::readtokens(dir.file("fixture.ddb"), 202, "s" + std::to_string(n)))
                .empty();
  }
  // The step of a label.
  static const Step *find(const std::vector<Step> &v, const std::string &label) {
    for (const Step &s : v)
      if (s.label == label) return &s;
    ADD_FAILURE() << "no step " << label;
    return nullptr;
  }
};

// Placements take the pose chosen in the loop; each step with undo and redo.
TEST_F(Parts, PlaceAndDelete) {
  std::vector<Step> v = run("e2e_partsplace");
  ASSERT_EQ(v.size(), 10u) << out;
  EXPECT_EQ(line("queue"), "queue 0") << out;
  for (const Step &s : v) EXPECT_EQ(s.rc, 0) << s.label;
  struct Want {
    const char *tag, *name, *pose;
  } want[] = {
      // 30 degrees turned left four times: 0; 0 turned right: 270.
      {"left four times", "a1", "20.000,20.000 a0.0000 m0 abc1"},
      {"right once", "a2", "20.000,50.000 a4.7124 m0 abd2"},
      // Asked once outside, "N": the next point places it.
      {"outside the workspace", "a3", "20.000,80.000 a0.0000 m0 quad"},
      {"existing kept", "u1", "40.000,30.000 a0.0000 m0 quad"},
      {"existing replaced", "u1", "60.000,90.000 a0.0000 m0 quad"},
      {"delete", "a1", ""},
      // The standard angle "90 Grad links".
      {"at the standard angle", "a1", "30.000,20.000 a1.5708 m0 abc1"},
      // u4's placement package differs from its netlist part's.
      {"update delete", "u4", ""},
      {"update delete", "u3", "100.000,30.000 a0.0000 m0 quad"},
      // The angle typed: 30 degrees.
      {"a4", "a4", "100.000,40.000 a0.5236 m0 quad"},
      {"u4 again", "u4", "100.000,80.000 a1.5708 m0 abc1"},
  };
  for (const Want &w : want) EXPECT_EQ(part(w.tag, w.name), w.pose) << w.tag << " " << w.name;
  EXPECT_NE(line("via: |").find("|4  10.000,100.000 "), std::string::npos) << out;
  // Refused, answered "N" or only a setting changed: the layout stays.
  EXPECT_EQ(once("standard angle", true), 0);
  EXPECT_EQ(once("airlines", true), 0);
  EXPECT_EQ(once("existing kept", true), 0);
  EXPECT_EQ(once("all placed", true), 0);
}

// Renames, swaps and moves; each changing step with undo and redo.
TEST_F(Parts, NamesSwapsAndMoves) {
  std::vector<Step> v = run("e2e_partsnames");
  ASSERT_EQ(v.size(), 8u) << out;
  EXPECT_EQ(line("queue"), "queue 0") << out;
  for (const Step &s : v) EXPECT_EQ(s.rc, 0) << s.label;
  // Refused: "$rpname" fixes u3's name, u4 is a netlist name; a pin whose padstack lacks the
  // move flag. Its own name: nothing to do.
  EXPECT_EQ(once("rpname", true), 0);
  EXPECT_EQ(once("netlist name taken", true), 0);
  EXPECT_EQ(once("own name", true), 0);
  EXPECT_EQ(once("pin without flag", true), 0);
  // Into the netlist: the netlist part is renamed, a backannotation request is saved.
  if (const Step *s = find(v, "into the netlist")) {
    EXPECT_EQ(snap(s->before).nets.count("v2"), 0u);
    EXPECT_EQ(snap(s->after).nets.count("u2"), 0u);
    EXPECT_EQ(snap(s->after).nets["v2"], "5,6");
    EXPECT_FALSE(barequest(s->before));
    EXPECT_TRUE(barequest(s->after));
    EXPECT_EQ(snap(s->undone).nets.count("u2"), 1u);
  }
  if (const Step *s = find(v, "pin swap")) {
    EXPECT_EQ(snap(s->before).nets["u1"], "1,2");
    EXPECT_EQ(snap(s->after).nets["u1"], "2,1");
  }
  // The name of the turned, mirrored part back where it was drawn: its first relative position.
  struct Want {
    const char *label, *part;
    std::vector<std::string> chain;
  } want[] = {
      {"name away", "v2", {"0:-16384:@10.00,10.00"}},
      {"name back", "v2", {"0:-16384:@0.00,8.00"}},
      {"attribute once", "u1", {"1:1040:$val@5.00,-10.00"}},
      // Moved twice: one entry.
      {"attribute twice", "u1", {"1:1040:$val@10.00,-12.00"}},
      {"pin with flag", "u1", {"1:-1:4@6.00,6.00", "1:1040:$val@10.00,-12.00"}},
  };
  for (const Want &w : want) {
    SCOPED_TRACE(w.label);
    if (const Step *s = find(v, w.label)) {
      EXPECT_EQ(snap(s->after).chains[w.part], w.chain);
    }
  }
  // A plain rename keeps the netlist.
  if (const Step *s = find(v, "rename")) {
    EXPECT_EQ(snap(s->after).chains.count("u1"), 0u);
    EXPECT_EQ(snap(s->after).chains["r9"], want[4].chain);
    EXPECT_EQ(tokens(200, s->after), tokens(200, s->before));
  }
}

// The placement loop's package exchange and pin swaps, each accepted one with undo and redo.
TEST_F(Parts, PackageAndPinSwapInThePlacement) {
  std::vector<Step> v = run("e2e_partsloop");
  ASSERT_EQ(v.size(), 3u) << out;
  EXPECT_EQ(line("queue"), "queue 0") << out;
  for (const Step &s : v) EXPECT_EQ(s.rc, 0) << s.label;
  // Accepted: placed with the other package, the change recorded for the schematic.
  EXPECT_EQ(part("end", "a4"), "60.000,60.000 a0.0000 m0 quadb");
  if (const Step *s = find(v, "package")) {
    EXPECT_FALSE(barequest(s->before));
    EXPECT_TRUE(barequest(s->after));
  }
  // Cancelled after the choice, and cancelled after two swaps: nothing stays.
  EXPECT_EQ(once("package cancelled", true, {100, 150, 200}), 0);
  EXPECT_EQ(once("swaps cancelled", true, {100, 150, 200}), 0);
  EXPECT_EQ(part("end", "a3"), "");
  // Twice swaps back; once swaps, each swap its own undo step before the placement's.
  if (const Step *s = find(v, "swapped twice")) {
    EXPECT_EQ(snap(s->after).nets["a2"], "7,8");
    EXPECT_NE(tokens(100, s->after), tokens(100, s->before));
  }
  if (const Step *s = find(v, "swapped once")) {
    EXPECT_EQ(snap(s->before).nets["a1"], "3,4");
    EXPECT_EQ(snap(s->after).nets["a1"], "4,3");
  }
  EXPECT_EQ(part("end", "a2"), "20.000,50.000 a0.0000 m0 abd2");
  EXPECT_EQ(part("end", "a1"), "20.000,20.000 a0.0000 m0 abc1");
}

TEST_F(Parts, Texts) {
  std::vector<Step> v = run("e2e_partstext");
  ASSERT_EQ(v.size(), 6u) << out;
  EXPECT_EQ(line("queue"), "queue 0") << out;
  for (const Step &s : v) EXPECT_EQ(s.rc, 0) << s.label;
  struct Want {
    const char *label, *text;  // the text the step adds ("" none)
    const char *gone;          // the text it removes ("" none)
  } want[] = {
      {"new text", "hello@50.0,70.0 s1 L0", ""},
      // Two points 10 mm apart.
      {"measured", " 10.0mm@50.0,75.0 s1 L0", ""},
      // Size 0 for a "$" text places it at once at its start, the origin.
      {"dollar size 0", "$x@0.0,0.0 s0 L0", ""},
      // Another text keeps its size.
      {"size 0 refused", "abc@50.0,80.0 s1 L0", ""},
      {"change", "U@10.0,90.0 s1 L1024", "T@10.0,90.0 s1 L1024"},
      {"delete", "", "U@10.0,90.0 s1 L1024"},
  };
  for (const Want &w : want) {
    SCOPED_TRACE(w.label);
    const Step *s = find(v, w.label);
    if (!s) continue;
    std::vector<std::string> before = snap(s->before).texts, after = snap(s->after).texts;
    for (const std::string &t : after) {
      auto at = std::find(before.begin(), before.end(), t);
      if (at != before.end())
        before.erase(at);
      else
        EXPECT_EQ(t, w.text);
    }
    EXPECT_EQ(before, w.gone[0] ? std::vector<std::string>{w.gone} : std::vector<std::string>{});
  }
  // An aborted text leaves nothing; the font is a setting of the layout, not an undo step.
  EXPECT_EQ(once("aborted", true, {100, 150}), 0);
  int font = -1;
  EXPECT_EQ(once("font", false, {100}, &font), 0);
  EXPECT_NE(tokens(100, font).find("s other\n"), std::string::npos);
}

// Drill holes in padstacks: the class answers, the diameter, the keepout question only without
// signal items; each step with undo and redo.
TEST_F(Parts, DrillHoles) {
  std::vector<Step> v = run("e2e_partsdrill", {102});
  ASSERT_EQ(v.size(), 4u) << out;
  EXPECT_EQ(line("queue"), "queue 0") << out;
  EXPECT_EQ(line("load via1"), "load via1: 0");
  EXPECT_EQ(line("load doc1"), "load doc1: 0");
  for (const Step &s : v) EXPECT_EQ(s.rc, 0) << s.label;
  // Class "b" is 2; "%" afterwards is refused and leaves it.
  EXPECT_NE(line("set: |").find("|6  1.000,1.000 L2 "), std::string::npos) << out;
  const std::string r25 = "f 37.7952766\nf 9.44881916\ni 2\n",
                    r15 = "f 37.7952766\nf 5.6692915\ni 2\n";
  if (const Step *s = find(v, "set")) {
    EXPECT_NE(tokens(102, s->after).find(r25), std::string::npos);
    // A padstack with a copper pad: no keepout question, no area.
    EXPECT_EQ(tokens(102, s->after).find("i 16\n"), std::string::npos);
  }
  if (const Step *s = find(v, "change")) {
    EXPECT_NE(tokens(102, s->before).find(r25), std::string::npos);
    EXPECT_NE(tokens(102, s->after).find(r15), std::string::npos);
  }
  if (const Step *s = find(v, "delete")) {
    EXPECT_NE(tokens(102, s->before).find(r15), std::string::npos);
    EXPECT_EQ(tokens(102, s->after).find("f 37.7952766\n"), std::string::npos);
  }
  // Documentary items only: asked, "J" gives a keepout circle of the hole on all layers.
  EXPECT_NE(line("keepout: |")
                .find("|1  0.250,0.000 L-1 a0.0000 m0 g0 f0 0.250,0.000 0.000,0.000 "
                      "-0.250,0.000 0.000,0.000"),
            std::string::npos)
      << out;
}

// Part sets chosen on the text screen decide what the matrix places, column by column.
TEST_F(Parts, PartSetsAndMatrix) {
  std::vector<Step> v = run("e2e_partsset");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_EQ(line("queue"), "queue 0") << out;
  for (const Step &s : v) EXPECT_EQ(s.rc, 0) << s.label;
  // The marks are no part of the saved layout; the lists change nothing.
  for (const char *label : {"blocks", "lists", "macros"}) EXPECT_EQ(once(label, true), 0);
  const lyte2e::Placed start = {
      {"u1", "40,30"}, {"u2", "80,50"}, {"u3", "100,30"}, {"u4", "100,80"}};
  // Block "-": parts without "$blkname" (not a2); reference "u2" in "u1,u2" deselected a3; of
  // the rest a1 and a4 are unplaced.
  lyte2e::Placed blocks = start;
  blocks["a1"] = "20,20", blocks["a4"] = "20,40";
  EXPECT_EQ(placed(v[0].before), start);
  EXPECT_EQ(placed(v[0].after), blocks);
  // Macro "AB*": abc1 and abd2 in any case; of them only a2 is unplaced.
  lyte2e::Placed macros = blocks;
  macros["a2"] = "70,20";
  EXPECT_EQ(placed(v[1].after), macros);
}

// The part commands in a part definition and a padstack, each step with undo and redo.
TEST_F(Parts, InDefinitions) {
  std::vector<Step> v = run("e2e_partsdef", {101});
  EXPECT_EQ(v.size(), 5u) << out;
  EXPECT_EQ(line("queue"), "queue 0") << out;
  EXPECT_EQ(line("load quad"), "load quad: 0");
  for (const Step &s : v) EXPECT_EQ(s.rc, 0) << s.label;
  // "next" names the pin after the last one and takes its padstack.
  EXPECT_EQ(part("next pin", "5"), "0.000,5.000 a0.0000 m0 via1");
  EXPECT_EQ(part("next pin", "6"), "4.000,5.000 a0.0000 m0 via1");
  EXPECT_EQ(part("end", "5"), "");
  EXPECT_EQ(part("end", "6"), "");
  EXPECT_EQ(part("end", "7"), "4.000,5.000 a0.0000 m0 via1");
  EXPECT_NE(line("end: |").find("|4  0.000,-5.000 "), std::string::npos) << out;
  // A pad in a padstack: turned, moved by the crosshair, deleted.
  v = run("e2e_partspad", {102});
  EXPECT_EQ(v.size(), 2u) << out;
  EXPECT_EQ(line("queue"), "queue 0") << out;
  for (const Step &s : v) EXPECT_EQ(s.rc, 0) << s.label;
  EXPECT_NE(line("pad: |").find("|4  1.000,1.000 L0 a1.5708 m0 "), std::string::npos) << out;
  EXPECT_EQ(line("end: |").find("|4 "), std::string::npos) << out;
}

// The placement event program runs after each placement with command id 101.
TEST_F(Parts, PlacementEventProgram) {
  // Installed under the event's name in this run's program database.
  ASSERT_EQ(installprog("lyt_plc", "e2e_partsplc"), 0);
  std::vector<Step> v = run("e2e_partsplcrun");
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_EQ(line("queue"), "queue 0") << out;
  EXPECT_EQ(placed(v[1].after), (lyte2e::Placed{{"a1", "20,20"},
                                                {"a3", "20,50"},
                                                {"u1", "40,30"},
                                                {"u2", "80,50"},
                                                {"u3", "100,30"},
                                                {"u4", "100,80"}}));
  // Once per placement, not for undo and redo.
  EXPECT_EQ(tst_readfile(dir.file("e2e_partsplc.log")), "plc 101\nplc 101\n");
}

}  // namespace
