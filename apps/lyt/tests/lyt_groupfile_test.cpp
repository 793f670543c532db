// Group files and the group clipboard: the empty group, replacing a group element with the old
// one in the backup file, library elements carried into another file, the round trip through a
// file into an empty layout, a quarter turn about the insertion point, fresh identifiers of a
// two-line text under a pinned clock, paste into another element class, cut, the results of the
// merge with their messages, the failed library copy, the event program with the save target
// names, undo and redo; the clipboard exchange ended on every path.
#include "lyt_groupfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_filesfx.h"
#include "lyt_groupsel.h"
#include "lyt_groupxf.h"
#include "plt_clipboard.h"
#include "tst_clip.h"
#include "tst_run.h"
#include "ule.h"
#include "utl_clip.h"
#include "utl_dirscan.h"

namespace {

using ldmtok::Toks;

// The desktop clipboard in memory (tst_clip.h).
TstClip &g_clip = tst_clip();

// The pinned local time: 14.12.2026 10:20:30.
void pinnedclock(int *s, int *mi, int *h, int *d, int *mo, int *y) {
  *s = 30, *mi = 20, *h = 10, *d = 14, *mo = 12, *y = 2026;
}
constexpr char kStamp[] = "20261214102030";

// What the event program saw: event code, nesting depth and current command id.
std::vector<std::string> g_events;
int recevent(int type, int code, const char *) {
  g_events.push_back(std::to_string(type) + " " + std::to_string(code) + "@" +
                     std::to_string(led_st().cmdlevel) +
                     " cmdid=" + std::to_string(led_st().cmdid));
  return 0;
}

const LdmEntry *entryof(const LdmNode *n) { return ldm_entry(n->POOL); }
bool isoutline(const LdmNode *n) {
  const LdmEntry *e = entryof(n);
  return e && e->TYP == LDM_ITEM_POLY &&
         static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_OUTLINE;
}
int typeof_(const LdmNode *n) {
  const LdmEntry *e = entryof(n);
  return e ? e->TYP : -1;
}

class GroupFile : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    g_clip = TstClip{};
    g_events.clear();
    plt_clipregister(tst_clipops());
    clipfile_ = path("clip.dat");
    setenv("VUX_CLIPB", clipfile_.c_str(), 1);
    for (int id : {706, 707, 9042, 9043}) {
      wired.push_back(id);
      saved.push_back(lyt_sethandler(id, nullptr));
    }
    lyt_groupfilewire();
    lyt_loop().mainmenucmd = 1;  // clipboard origin: the element origin
    ldm_setclock(pinnedclock);
    led_shellops().runulprog = recevent;
  }
  void TearDown() override {
    utl_clipclose();
    plt_clipregister(nullptr);
    utl_dirclose();
    unsetenv("VUX_CLIPB");
    ldm_setclock(nullptr);
    FilesTest::TearDown();
  }

  // The fixture board with a second line of its text: "T" (100, 100) and "T2" (100, 50).
  int writeboard2(const std::string &f, const std::string &name,
                  const Toks &netlist = ldmls::netlist()) {
    if (ldmls::writelibrary(f) != 0) return -1;
    Toks body = ldmls::layoutbody("std");
    body.add(ldmfix::text("T2", 100, 50, 0, 1.0, 1024, 0x20));
    if (ldmfix::write(f, 100, name, ldmls::layout(body)) != 0) return -1;
    if (ldmfix::write(f, 150, name, ldmls::traces()) != 0) return -1;
    if (ldmfix::write(f, 160, name, ldmfix::drcparams(1, {})) != 0) return -1;
    return ldmfix::write(f, 200, name, netlist);
  }
  // Loads the fixture board and puts every item but the board outline into the group.
  void loadandselect(const Toks &netlist = ldmls::netlist(), int loaded = 0) {
    ASSERT_EQ(writeboard2(file_, "board", netlist), 0);
    ASSERT_EQ(loadboard(), loaded);
    select([](const LdmNode *n) { return !isoutline(n); });
    g_events.clear();
  }
  static int select(const std::function<bool(const LdmNode *)> &pred) {
    int k = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      if (pred(n)) {
        n->flags |= LDM_NODE_GROUP;
        ++k;
      } else {
        n->flags &= ~LDM_NODE_GROUP;
      }
    }
    return k;
  }
  static int live() {
    int k = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ++k;
    return k;
  }
  static std::vector<LdmNode *> members(int type) {
    std::vector<LdmNode *> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if ((n->flags & LDM_NODE_GROUP) && typeof_(n) == type) out.push_back(n);
    return out;
  }
  static std::string tokens(const std::string &f, int cls, const std::string &name) {
    return ldmfix::dump(ldmfix::readtokens(f, cls, name));
  }
  // The placement's result: target point and rotation (radians).
  static void placement(double tx, double ty, double angle) {
    led_xformreset();
    LedGroupXf &xf = led_groupxf();
    xf.tx = tx, xf.ty = ty;
    led_setrotation(angle);
  }
  // The merge as the load command runs it after the placement, in its own undo step (the
  // post-command update of the command before asked for a new level).
  static int merge(const std::string &f, const std::string &name) {
    return incommand(706, [&] {
      ldm_tab.newlevel = 1;
      led_storependingname(ldm_tab.newlevel);
      led_undocommit();
      return led_groupmerge(f.c_str(), name.c_str(), 0);
    });
  }
  // Saves the group into file f as element name with the origin at (x, y) (command 707).
  void savefile(const std::string &f, const std::string &name, double x, double y,
                const char *reply = nullptr) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10), 0);
    answer(f.c_str());
    answer(name.c_str());
    if (reply) answer(reply);
    EXPECT_EQ(led_dispatch(707, 0), 0);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  bool clipbalanced() const { return g_clip.opens == g_clip.closes; }
  std::string clipfile_;
};

// An empty group writes nothing and opens no clipboard; the box only outside quiet mode.
TEST_F(GroupFile, EmptyGroupWritesNothing) {
  ASSERT_EQ(writeboard2(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  select([](const LdmNode *) { return false; });
  struct Case {
    int id, quiet;
    std::vector<std::string> boxes;
  } cases[] = {
      {707, 0, {"Gruppe enthaelt keine Elemente!"}},
      {9043, 0, {"Gruppe enthaelt keine Elemente!"}},
      {9042, 1, {}},
      {707, 1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id * 10 + c.quiet);
    lyttest::boxes().clear();
    led_st().ul22 = c.quiet;
    const int before = live();
    EXPECT_EQ(led_dispatch(c.id, 0), 0);
    EXPECT_EQ(lyttest::boxes(), c.boxes);
    EXPECT_EQ(live(), before);
    EXPECT_EQ(g_clip.opens, 0);
    EXPECT_FALSE(ldmls::exists(clipfile_, 100, "group"));
  }
  led_st().ul22 = 0;
}

// Saved into another file and loaded at an offset into an empty layout of a third file: the
// same items, token by token, as the source group moved by that offset; the library came along.
TEST_F(GroupFile, RoundTripThroughAnotherFile) {
  loadandselect();
  select([](const LdmNode *n) { return !isoutline(n) && typeof_(n) != LDM_ITEM_VIADEF; });
  const std::string other = path("other.ddb");
  savefile(other, "g", 0, 0);
  EXPECT_EQ(vis_msgline.text, "Gruppe 'g' in Datei '" + other + "' gespeichert.");
  // The reference: the source group moved by (700, 300), saved about that point.
  placement(700, 300, 0);
  ASSERT_EQ(incommand(703, [] { return led_grouptransform(1, LDM_NODE_GROUP, nullptr); }), 0);
  ASSERT_EQ(ldm_saveelem(other.c_str(), "ref", 1, 700, 300), 0);
  // An empty layout with the source's layer setup and font in a file without library.
  const std::string third = path("third.ddb");
  Toks body;
  body.add(ldmfix::layers(2)).add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
  body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
  body.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 8000)));
  ASSERT_EQ(ldmfix::write(third, 100, "e", ldmls::layout(body)), 0);
  ASSERT_EQ(ldmfix::write(third, 150, "e", ldmfix::end()), 0);
  ASSERT_EQ(ldmfix::write(third, 160, "e", ldmfix::drcparams(1, {})), 0);
  ASSERT_EQ(incommand(200, [&] { return led_cmdload(1, third.c_str(), "e", 100); }), 0)
      << vis_msgline.text;
  ASSERT_FALSE(ldmls::exists(third, 101, "dip14"));
  placement(700, 300, 0);
  ASSERT_EQ(merge(other, "g"), 0);
  EXPECT_EQ(vis_msgline.text, "Gruppe 'g' aus Datei '" + other + "' geladen.");
  for (auto [cls, name] : {std::pair{101, "dip14"}, {102, "via1"}, {103, "pad1"}})
    EXPECT_TRUE(ldmls::exists(third, cls, name)) << name;
  ASSERT_EQ(ldm_saveelem(third.c_str(), "again", 1, 700, 300), 0);
  for (int cls : {100, 150})
    EXPECT_EQ(tokens(third, cls, "again"), tokens(other, cls, "ref")) << cls;
  EXPECT_EQ(ldmls::check(third), "");
}

// A replaced group element goes into the target's backup file; "n" keeps it.
TEST_F(GroupFile, ReplaceKeepsOldElementInBackup) {
  loadandselect();
  const std::string other = path("other.ddb");
  savefile(other, "g", 0, 0);
  const std::string first = tokens(other, 100, "g");
  select([](const LdmNode *n) { return typeof_(n) == LDM_ITEM_TEXT; });
  savefile(other, "g", 0, 0, "n");
  EXPECT_EQ(tokens(other, 100, "g"), first);
  EXPECT_FALSE(ldmls::exists(path("other.bak"), 100, "g"));
  savefile(other, "g", 0, 0, "j");
  EXPECT_NE(tokens(other, 100, "g"), first);
  EXPECT_EQ(tokens(path("other.bak"), 100, "g"), first);
  EXPECT_EQ(ldmls::check(path("other.bak")), "");
}

// The library elements that a group saved into another file uses, as dumpel lists that file.
TEST_F(GroupFile, SavedGroupCarriesLibraryElements) {
  ASSERT_TRUE(tst_needprogram("dumpel"));
  loadandselect();
  savefile(path("lib.ddb"), "g", 0, 0);
  TstRun r = tst_runprogram(vistest::tmpdir(), "dumpel", {path("lib.ddb")});
  ASSERT_EQ(r.code, 0) << r.out;
  for (const char *entry :
       {"Layout Plan :\n> g (", "Layout Bauteil :\n> dip14 (", "Layout Padstack :\n> via1 (",
        "Layout Pad :\n> pad1 (", "Layout Bahnen :\n> g ("})
    EXPECT_NE(r.out.find(entry), std::string::npos) << entry << "\n" << r.out;
}

// A quarter turn left turns the loaded items about the insertion point.
TEST_F(GroupFile, QuarterTurnAboutInsertionPoint) {
  loadandselect();
  ASSERT_EQ(led_dispatch(9043, 0), 0);
  EXPECT_TRUE(clipbalanced());
  placement(2000, 1000, M_PI / 2);
  ASSERT_EQ(merge(clipfile_, "group"), 0);
  // Part u1 at (1000, 1000) from the origin (0, 0): turned to (-1000, 1000) about the target.
  std::vector<LdmNode *> parts = members(LDM_ITEM_NREF);
  ASSERT_EQ(parts.size(), 1u);
  const auto *ref = static_cast<const LdmRef *>(entryof(parts[0])->data);
  EXPECT_NEAR(ref->X, 1000, 1e-3);
  EXPECT_NEAR(ref->Y, 2000, 1e-3);
  EXPECT_NEAR(ref->ANGLE, M_PI / 2, 1e-6);
  std::vector<LdmNode *> drills = members(LDM_ITEM_DRILL);
  ASSERT_EQ(drills.size(), 1u);
  const auto *d = static_cast<const LdmDrill *>(entryof(drills[0])->data);
  EXPECT_NEAR(d->X, -1000, 1e-3);  // (3000, 3000) -> (2000 - 3000, 1000 + 3000)
  EXPECT_NEAR(d->Y, 4000, 1e-3);
}

// Two lines of one text loaded: both share "<stamp>_0", the source lines keep their id.
TEST_F(GroupFile, TwoLineTextSharesFreshId) {
  loadandselect();
  std::vector<LdmNode *> texts = members(LDM_ITEM_TEXT);
  ASSERT_EQ(texts.size(), 2u);
  for (LdmNode *t : texts)
    ASSERT_EQ(ldm_setrulestr(LDM_ROBJ_ITEM, t->RULEOBJID, t, "mtextid", "src", ""), 0);
  ASSERT_EQ(led_dispatch(9043, 0), 0);
  placement(500, 0, 0);
  ASSERT_EQ(merge(clipfile_, "group"), 0);
  std::vector<LdmNode *> loaded = members(LDM_ITEM_TEXT);
  ASSERT_EQ(loaded.size(), 2u);
  const std::string id0 = std::string(kStamp) + "_0";
  for (LdmNode *t : loaded) {
    const char *v = ldm_rulestr(LDM_ROBJ_ITEM, t->RULEOBJID, "mtextid");
    EXPECT_STREQ(v ? v : "", id0.c_str());
  }
  for (LdmNode *t : texts) {
    const char *v = ldm_rulestr(LDM_ROBJ_ITEM, t->RULEOBJID, "mtextid");
    EXPECT_STREQ(v ? v : "", "src");
  }
  EXPECT_STREQ(led_groupstamp(), "");
}

// A group copied from a layout finds no data when pasted into a part; the exchange is ended.
TEST_F(GroupFile, PasteIntoOtherClassFindsNoData) {
  loadandselect();
  ASSERT_EQ(led_dispatch(9043, 0), 0);
  ASSERT_TRUE(ldmls::exists(clipfile_, 100, "group"));
  const int r = incommand(200, [&] { return led_cmdload(1, file_.c_str(), "dip14", 101); });
  ASSERT_TRUE(r == 0 || r == 1) << r;  // 1: a missing font reported
  ASSERT_EQ(led_st().elemclass, 101);
  const int before = live();
  EXPECT_EQ(led_dispatch(9044, 0), 0);
  EXPECT_STREQ(vis_msgline.text, "Keine passenden Daten in der Zwischenablage verfuegbar!");
  EXPECT_EQ(live(), before);
  EXPECT_GE(g_clip.opens, 2);
  EXPECT_TRUE(clipbalanced());
}

// Cut: the group goes into the clipboard, then its members are deleted; undo brings them back
// as members.
TEST_F(GroupFile, CutIsCopyThenDelete) {
  loadandselect();
  lyt_fileswire();
  led_shellops().aftercmd = led_aftercmd;
  ASSERT_EQ(led_aftercmd(), 0);
  select(
      [](const LdmNode *n) { return typeof_(n) == LDM_ITEM_TEXT || typeof_(n) == LDM_ITEM_DRILL; });
  const int before = live();
  ASSERT_EQ(led_dispatch(9042, 0), 0);
  EXPECT_TRUE(ldmls::exists(clipfile_, 100, "group"));
  EXPECT_TRUE(ldmls::exists(clipfile_, 150, "group"));
  EXPECT_TRUE(lyttest::inhistory("Gruppe 'group' in Datei '" + clipfile_ + "' gespeichert."));
  EXPECT_TRUE(clipbalanced());
  EXPECT_EQ(live(), before - 3);
  EXPECT_EQ(lyt_groupcount(), 0);
  ASSERT_EQ(led_dispatch(9003, 0), 0);
  EXPECT_EQ(live(), before);
  EXPECT_EQ(lyt_groupcount(), 3);
  ASSERT_EQ(led_dispatch(9004, 0), 0);
  EXPECT_EQ(live(), before - 3);
}

// The merge results and their messages; other failures keep the layout as it was. A loaded
// part whose netlist part lists its package as alternative takes the netlist part along.
TEST_F(GroupFile, MergeResultsAndMessages) {
  using ldmfix::FPart;
  const std::vector<FPart> parts = {
      {"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}},
      {"u2", "dip14", -1, -1, {"alt14"}, {}, {{"1", 1}, {"2", 2}}},
      {"u3", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}},
  };
  loadandselect(ldmfix::netlist(true, {{"n1", 1}, {"n2", 2}}, parts));
  const std::string src = path("src.ddb");
  ASSERT_EQ(ldmls::writelibrary(src), 0);
  Toks alt = ldmfix::header(-500, -500, 500, 500);
  alt.add(ldmfix::part(true, "1", -300, 0, 0, 0, 0, "via1", false, 102));
  alt.add(ldmfix::part(true, "2", 300, 0, 0, 0, 0, "via1", false, 102)).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(src, 101, "alt14", alt), 0);
  auto group = [&](const char *name, const Toks &body) {
    Toks t = ldmfix::header(0, 0, 1000, 1000);
    if (ldmfix::write(src, 100, name, t.add(body).add(ldmfix::end())) != 0) return -1;
    return ldmfix::write(src, 150, name, ldmfix::end());
  };
  const Toks text = ldmfix::text("X", 10, 10, 0, 1.0, 1024, 0x20);
  ASSERT_EQ(group("plain", text), 0);
  ASSERT_EQ(group("parts", ldmfix::part(true, "q1", 10, 10, 0, 0, 0, "nosuch")), 0);
  Toks pkgs = ldmfix::part(true, "u2", 10, 10, 0, 0, 0, "alt14");
  ASSERT_EQ(group("pkgs", pkgs.add(ldmfix::part(true, "u3", 900, 10, 0, 0, 0, "alt14"))), 0);
  // A damaged element: a good text, then a text record cut short.
  Toks bad = ldmfix::header(0, 0, 1000, 1000);
  ASSERT_EQ(ldmfix::write(src, 100, "bad", bad.add(text).i(18).s("Y").f(1)), 0);
  ASSERT_EQ(ldmfix::write(src, 150, "bad", ldmfix::end()), 0);
  struct Case {
    const char *name;
    int rc;
    std::string msg;
    bool merged;
  } cases[] = {
      {"plain", 0, "Gruppe 'plain' aus Datei '" + src + "' geladen.", true},
      {"pkgs", 0, "Gruppe 'pkgs' aus Datei '" + src + "' geladen.", true},
      {"parts", 0, "Einzelne Teile fehlen im Bild (sind nicht ladbar)!", true},
      {"bad", -1, "", false},
      {"missing", -1, "", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_msgreset();
    const int before = live();
    placement(0, 0, 0);
    EXPECT_EQ(merge(src, c.name), c.rc);
    if (!c.msg.empty()) {
      EXPECT_EQ(vis_msgline.text, c.msg);
    }
    if (!c.merged) {
      EXPECT_NE(std::string(vis_msgline.text), "");
    }
    EXPECT_EQ(live() > before, c.merged);
  }
  // u2 moved to its alternative package with a package record; u3 has no alternatives.
  auto package = [](const char *part) {
    const int pi = ldm_findpart(part);
    const LdmEntry *e = pi >= 0 ? ldm_entry(ldm_net.parts[pi].MACRO) : nullptr;
    return e ? std::string(static_cast<const LdmMacro *>(e->data)->NAME) : std::string();
  };
  EXPECT_EQ(package("u2"), "alt14");
  EXPECT_EQ(package("u3"), "dip14");
  int records = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) records += typeof_(n) == LDM_ITEM_NETCHANGE;
  EXPECT_EQ(records, 1);
  EXPECT_TRUE(ldmls::exists(file_, 101, "alt14"));
  // A netlist part whose pins do not match its package: the merge reports the missing pins.
  ldm_discard();
  std::vector<FPart> badpins = parts;
  badpins[2].pins[1].name = "7";
  loadandselect(ldmfix::netlist(true, {{"n1", 1}, {"n2", 2}}, badpins), LDM_LOAD_NOPINS);
  vis_msgreset();
  const int before = live();
  EXPECT_EQ(merge(src, "plain"), 0);
  EXPECT_STREQ(vis_msgline.text, "Einige angeschlossene Pins fehlen!");
  EXPECT_GT(live(), before);
}

// A failed copy of the library elements aborts the step: nothing of the group stays.
TEST_F(GroupFile, FailedLibraryCopyAbortsStep) {
  loadandselect();
  const std::string other = path("other.ddb");
  savefile(other, "g", 0, 0);
  const int before = live();
  led_st().file = path("nodir/d.ddb");  // the design file cannot be opened for writing
  placement(100, 100, 0);
  EXPECT_EQ(merge(other, "g"), -1);
  EXPECT_EQ(live(), before);
  EXPECT_NE(std::string(vis_msgline.text), "");
  EXPECT_TRUE(g_events.empty());
}

// After a load: the event program one level lower as command 101; the save target names as
// the User Language reads them.
TEST_F(GroupFile, EventProgramAndSaveTarget) {
  loadandselect();
  lyt_registerhost();
  led_shellops().runulprog = recevent;
  ASSERT_EQ(led_dispatch(9043, 0), 0);
  placement(0, 0, 0);
  ASSERT_EQ(merge(clipfile_, "group"), 0);
  EXPECT_EQ(g_events, std::vector<std::string>{"1 16397@0 cmdid=101"});
  ASSERT_TRUE(ule_host.savefile && ule_host.savename);
  EXPECT_EQ(ule_host.savefile(), clipfile_);
  EXPECT_STREQ(ule_host.savename(), "group");
}

// Paste (9044) and load from a file (706) place the group where the pointer finishes the
// placement: the clipboard's origin is the element origin, a file group's its own origin.
TEST_F(GroupFile, PasteAndLoadAtPlacedPoint) {
  loadandselect();
  select([](const LdmNode *n) { return typeof_(n) == LDM_ITEM_DRILL; });
  ASSERT_EQ(led_dispatch(9043, 0), 0);
  savefile(path("other.ddb"), "g", 1000, 1000);
  struct Case {
    int id;
    std::vector<std::string> answers;
    double x, y;    // placed point
    double dx, dy;  // the drill's expected place
  } cases[] = {
      {9044, {}, 500, 200, 3500, 3200},
      {706, {path("other.ddb"), "g"}, 1500, 1000, 3500, 3000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    for (const std::string &a : c.answers) answer(a.c_str());
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, c.x, c.y, nullptr, 0, 0, 0x10), 0);
    EXPECT_EQ(led_dispatch(c.id, 0), 0);
    EXPECT_EQ(vis_iactcount(), 0);
    std::vector<LdmNode *> drills = members(LDM_ITEM_DRILL);
    ASSERT_EQ(drills.size(), 1u);
    const auto *d = static_cast<const LdmDrill *>(entryof(drills[0])->data);
    EXPECT_NEAR(d->X, c.dx, 1e-3);
    EXPECT_NEAR(d->Y, c.dy, 1e-3);
    EXPECT_TRUE(clipbalanced());
  }
}

// Undo takes the loaded items back and gives the old group its flags again; redo brings the
// loaded items again as the group. The post-command update counts the steps.
TEST_F(GroupFile, UndoRedoOfLoad) {
  loadandselect();
  lyt_fileswire();
  led_shellops().aftercmd = led_aftercmd;
  ASSERT_EQ(led_aftercmd(), 0);
  select([](const LdmNode *n) { return typeof_(n) == LDM_ITEM_TEXT; });
  ASSERT_EQ(led_dispatch(9043, 0), 0);
  const int before = live();
  std::vector<LdmNode *> oldgroup = members(LDM_ITEM_TEXT);
  ASSERT_EQ(oldgroup.size(), 2u);
  placement(3000, 0, 0);
  ASSERT_EQ(merge(clipfile_, "group"), 0);
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(live(), before + 2);
  for (LdmNode *n : oldgroup) EXPECT_FALSE(n->flags & LDM_NODE_GROUP);
  EXPECT_EQ(lyt_groupcount(), 2);
  ASSERT_EQ(led_dispatch(9003, 0), 0);
  EXPECT_EQ(live(), before);
  ASSERT_EQ(led_dispatch(9004, 0), 0);
  EXPECT_EQ(live(), before + 2);
  EXPECT_EQ(lyt_groupcount(), 2);
  for (LdmNode *n : members(LDM_ITEM_TEXT)) {
    const auto *t = static_cast<const LdmText *>(entryof(n)->data);
    EXPECT_GE(t->X, 3000);
  }
}

}  // namespace
