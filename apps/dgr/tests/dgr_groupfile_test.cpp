// Group files and the group clipboard on a loaded plan: the empty group, saving into another file
// with its macros and logical netlist, the replace question with the old element in the ".bak"
// file, the part list conflict question, a save over the loaded plan, loads turned and mirrored
// with the rename report and "_grpl", the same items through a file and through the clipboard, a
// paste into another class, cut, and loads whose file reads fail leaving nothing half done.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "dgr_basefx.h"
#include "ldm_elem.h"
#include "ldm_text.h"
#include "plt_clipboard.h"
#include "sch_fixture.h"
#include "sed_abort.h"
#include "sed_cmd.h"
#include "sed_edit.h"
#include "sed_group.h"
#include "sed_input.h"
#include "sed_load.h"
#include "sed_partlist.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "tst_clip.h"
#include "utl_clip.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_pointer.h"

using namespace dgrbase;
using schvtest::boxes;

namespace {

constexpr double MM = 37.795275590551185;

void text(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }
void click(double x, double y, int state = 0x10) {
  ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, state), 0);
}
// A popup request of the point input followed by the entry chosen.
void entry(int e) {
  click(0, 0, 0x20);
  ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0);
}

// What the event programs saw: code, nesting depth and current command id.
std::vector<std::string> g_events;
int recevent(int code) {
  g_events.push_back(std::to_string(code) + "@" + std::to_string(led_st().cmdlevel) +
                     " cmdid=" + std::to_string(led_st().cmdid));
  return 0;
}

// Plan p1: R1 with a wire from its pin 2 and R2; plan p2: R1 elsewhere; a second symbol "cap".
constexpr const char *kPlans =
    "symbol cap\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\nend\n"
    "plan p1\n  header 0 0 1000 1000\n  part R1 res 100 100\n  part R2 res 300 100\n"
    "  wire 120 100 200 100\nend\n"
    "plan p2\n  header 0 0 1000 1000\n  part R1 res 500 500\nend\n";

class GroupFile : public BaseTest {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    menus();
    file_ = design(kPlans);
    other_ = path("other.ddb");
    clipfile_ = path("clip.dat");
    tst_clip() = TstClip{};
    plt_clipregister(tst_clipops());
    setenv("VUX_CLIPB", clipfile_.c_str(), 1);
    sed_grpwire();
    load("p1");
    g_events.clear();
    sed_shellops().runevent = recevent;
  }
  void TearDown() override {
    utl_clipclose();
    plt_clipregister(nullptr);
    unsetenv("VUX_CLIPB");
    vis_clriactqueue();
    BaseTest::TearDown();
  }
  // Stand-in popups of 20 entries for the group placement and the macro class.
  static void menus() {
    vis_menureset();
    vis_menudefbegin(0);
    vis_defmenu(51, 0);
    for (int e = 0; e < 3; ++e) vis_menuaddsep(e);
    for (int m : {101, 116, 121, 130}) {
      vis_defmenu(m, 2);
      for (int e = 0; e < 20; ++e) vis_menuaddalways(e, ("e" + std::to_string(e)).c_str());
    }
    ASSERT_EQ(vis_endmainmenu(), 0);
  }
  void load(const char *plan) {
    ASSERT_EQ(sed_loadelem(file_.c_str(), 800, plan), 0);
    ASSERT_EQ(sed_undoalloc(), 0);
    for (int i = 0; sed_elem.levels && i <= sed_fig.n; ++i) sed_elem.levels[i] = sed_elem.hdr;
    sed_st().cmdrunning = 1;  // clipboard origin: the element origin
  }
  static SedNode *symbol(const char *name) {
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE)))
        if (std::string(p->name) == name) return n;
    return nullptr;
  }
  static void mark(const char *name) {
    SedNode *n = symbol(name);
    ASSERT_NE(n, nullptr) << name;
    n->flags |= SED_NODE_GROUP;
  }
  // The named placements as "name:macro@x,y/angle degrees/mirror" (mm, rounded), list order.
  static std::string placed() {
    std::string s;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE))) {
        const auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO));
        char b[160];
        std::snprintf(b, sizeof b, "%s:%s@%ld,%ld/%ld/%d ", p->name, m ? m->name : "-",
                      std::lround(p->x / MM), std::lround(p->y / MM),
                      std::lround(p->angle * 180 / M_PI), p->mirror & 1);
        s += b;
      }
    return s;
  }
  static bool exists(const std::string &f, int cls, const char *name) {
    return ldm_elemexists(f.c_str(), cls, name) == 1;
  }
  // Saves the group with the origin at (x, y) mm into f as name (command 707); reply answers the
  // questions.
  static int save(const std::string &f, const char *name, double x, double y,
                  std::initializer_list<const char *> replies = {}) {
    click(x * MM, y * MM);
    text(f.c_str());
    text(name);
    for (const char *r : replies) text(r);
    const int rc = sed_grpsave(0);
    EXPECT_EQ(vis_iactcount(), 0);
    return rc;
  }
  // Loads element name of f (command 706) placed at (x, y) mm after the popup entries.
  static int loadgroup(const std::string &f, const char *name, double x, double y,
                       std::initializer_list<int> entries = {}) {
    text(f.c_str());
    text(name);
    for (int e : entries) entry(e);
    click(x * MM, y * MM);
    // Through the dispatcher: "_grpl" runs one level lower.
    sed_dispatch(706, 0);
    EXPECT_EQ(vis_iactcount(), 0);
    return vis_msgline.text[0] && std::strstr(vis_msgline.text, "geladen.") == nullptr ? -1 : 0;
  }
  std::string file_, other_, clipfile_;
};

TEST_F(GroupFile, EmptyGroupWritesNothing) {
  for (int quiet : {0, 1}) {
    for (int target : {0, 1, 2}) {
      SCOPED_TRACE(quiet * 10 + target);
      boxes().clear();
      sed_st().suppress = quiet;
      EXPECT_EQ(sed_grpsave(target), 0);
      EXPECT_EQ(boxes().size(), quiet ? 0u : 1u);
      if (!quiet) {
        EXPECT_EQ(boxes()[0], "Info: Gruppe enthaelt keine Elemente!");
      }
      EXPECT_EQ(tst_clip().opens, 0);
      EXPECT_FALSE(exists(clipfile_, 800, "group"));
    }
  }
  EXPECT_EQ(placed(), "R1:res@10,10/0/0 R2:res@30,10/0/0 ");
}

TEST_F(GroupFile, SaveIntoAnotherFileCarriesMacrosAndNetlist) {
  mark("R1");
  ASSERT_EQ(save(other_, "g1", 10, 10), 0) << msgline();
  EXPECT_EQ(msgline(), "Gruppe 'g1' in Datei '" + other_ + "' gespeichert.");
  EXPECT_TRUE(exists(other_, 800, "g1"));
  EXPECT_TRUE(exists(other_, 901, "g1"));   // its logical netlist
  EXPECT_TRUE(exists(other_, 801, "res"));  // the macro it refers to
  EXPECT_TRUE(exists(other_, 802, "pin"));  // and the macro's own
  EXPECT_FALSE(sed_elem.modified);
  // The group is stored relative to the origin chosen: R1 sits at the element's origin.
  sed_closeelem();
  ASSERT_EQ(sed_readelem(other_.c_str(), 800, "g1", 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(placed(), "R1:res@10,10/0/0 ");
  EXPECT_NEAR(sed_elem.hdr.ox, 10 * MM, 1e-3);
  EXPECT_NEAR(sed_elem.hdr.oy, 10 * MM, 1e-3);
}

TEST_F(GroupFile, ReplaceQuestionKeepsTheOldElementInTheBackup) {
  const std::string bak = path("other.bak");
  mark("R1");
  ASSERT_EQ(save(other_, "g1", 10, 10), 0);
  EXPECT_FALSE(exists(bak, 800, "g1"));
  const std::string first = schfix::dump(other_, 800, "g1");
  mark("R2");
  const struct {
    const char *reply;
    bool replaced;
  } cases[] = {{"N", false}, {"J", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.reply);
    boxes().clear();
    // The saved R1 has a part list entry there now: that question first.
    ASSERT_EQ(save(other_, "g1", 10, 10, {"J", c.reply}), 0);
    EXPECT_EQ(schfix::dump(other_, 800, "g1") != first, c.replaced);
    EXPECT_EQ(exists(bak, 800, "g1"), c.replaced);
  }
  EXPECT_EQ(schfix::dump(bak, 800, "g1"), first);
  EXPECT_TRUE(exists(bak, 901, "g1"));  // with its logical netlist
}

TEST_F(GroupFile, PartListConflictQuestion) {
  DdbHandle h = ddb_open(other_.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(sed_newpartinfo(h, "R1", "px"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  mark("R1");
  const struct {
    const char *reply;
    bool written;
  } cases[] = {{"N", false}, {"J", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.reply);
    ASSERT_EQ(save(other_, "g1", 10, 10, {c.reply}), 0);
    EXPECT_EQ(exists(other_, 800, "g1"), c.written);
  }
  // Into the loaded design file there is no such question.
  ASSERT_EQ(save(file_, "g2", 10, 10), 0);
  EXPECT_TRUE(exists(file_, 800, "g2"));
}

TEST_F(GroupFile, SaveOverTheLoadedPlanSetsTheChangedFlag) {
  mark("R1");
  ASSERT_EQ(save(file_, "g1", 10, 10), 0);
  EXPECT_FALSE(sed_elem.modified);  // another element of the design file
  ASSERT_EQ(save(file_, "p1", 10, 10, {"J"}), 0);
  EXPECT_TRUE(sed_elem.modified);
  EXPECT_TRUE(exists(path("d.bak"), 800, "p1"));
}

TEST_F(GroupFile, LoadTurnedAndMirroredWithRenameReport) {
  mark("R1");
  ASSERT_EQ(save(other_, "g1", 10, 10), 0);
  sed_grpclear();
  const struct {
    std::initializer_list<int> entries;
    int mask;
    const char *want;
    int reports;
  } cases[] = {
      // A quarter turn left and mirrored: R1 exists, so the loaded one is renamed.
      {{4, 8}, 0, ":res@50,60/90/1 ", 1},
      {{4, 8}, 8, ":res@50,60/90/1 ", 0},  // parameter 7 bit 8: no report
      {{9}, 0, ":res@50,60/0/0 ", 0},      // "%&Neu benennen": mode 2, renamed without report
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mask * 10 + c.reports);
    boxes().clear();
    g_events.clear();
    sed_ipar(SED_IP_MSGMASK) = c.mask;
    ASSERT_EQ(loadgroup(other_, "g1", 50, 60, c.entries), 0) << msgline();
    const std::string now = placed();
    EXPECT_EQ(now.rfind("R1:res@10,10/0/0 R2:res@30,10/0/0 n1", 0), 0u) << now;
    EXPECT_NE(now.find(c.want), std::string::npos) << now;
    EXPECT_EQ(sed_grpsize(), 1);  // the loaded symbol is the new group
    EXPECT_EQ(boxes().size(), static_cast<size_t>(c.reports));
    if (c.reports) {
      EXPECT_EQ(
          boxes()[0],
          "Info: 1 Symbol(e) wegen Namenskonflikt entsprechend Symbolnamensmuster umbenannt.");
    }
    EXPECT_EQ(g_events, std::vector<std::string>{"16397@0 cmdid=101"});
    EXPECT_EQ(sed_shell().savefile, other_);
    EXPECT_EQ(sed_shell().savename, "g1");
    ASSERT_EQ(sed_abortcmd(), 0);
    EXPECT_EQ(placed(), "R1:res@10,10/0/0 R2:res@30,10/0/0 ");
  }
}

TEST_F(GroupFile, LoadWithMissingPartsGoesOn) {
  // A group of another file placing a macro that neither file holds (read result 2): loaded with
  // its message and the command goes on: the group placed, "_grpl" run, the file remembered; the
  // missing part stays missing (nothing to copy). The font record of a group is not read by a
  // merge, so the font result 1 of a load does not arise here.
  std::vector<schfix::Elem> elems;
  std::string err;
  ASSERT_EQ(sch_readfixdesc(std::string(kLibrary) +
                                "plan gpart\n  header 0 0 100 100\n  part C1 ghost 0 0\nend\n",
                            &elems, &err),
            0)
      << err;
  ASSERT_EQ(schfix::write(other_, elems), 0);
  g_events.clear();
  vis_msgline.text[0] = 0;
  loadgroup(other_, "gpart", 50, 60);
  EXPECT_STREQ(vis_msgline.text, "Einzelne Teile fehlen im Bild (sind nicht ladbar)!");
  const std::string now = placed();
  EXPECT_NE(now.find("C1:ghost@50,60/0/0 "), std::string::npos) << now;
  EXPECT_EQ(sed_grpsize(), 1);
  EXPECT_EQ(g_events, std::vector<std::string>{"16397@0 cmdid=101"});
  EXPECT_EQ(sed_shell().savename, "gpart");
  EXPECT_FALSE(exists(file_, 801, "ghost"));
  ASSERT_EQ(sed_abortcmd(), 0);
  EXPECT_EQ(placed(), "R1:res@10,10/0/0 R2:res@30,10/0/0 ");
}

TEST_F(GroupFile, FileAndClipboardGiveTheSameItems) {
  mark("R2");                              // no name conflict in p2
  ASSERT_EQ(save(other_, "g1", 0, 0), 0);  // the element origin, as the clipboard takes it
  ASSERT_EQ(sed_grpsave(1), 0) << msgline();
  EXPECT_EQ(msgline(), "Gruppe 'group' in Datei '" + clipfile_ + "' gespeichert.");
  EXPECT_EQ(tst_clip().opens, tst_clip().closes);
  load("p2");
  ASSERT_EQ(loadgroup(other_, "g1", 20, 30), 0) << msgline();
  const std::string byfile = placed();
  ASSERT_EQ(sed_abortcmd(), 0);
  click(20 * MM, 30 * MM);
  ASSERT_EQ(sed_grpload(1), 0) << msgline();
  EXPECT_EQ(placed(), byfile);
  EXPECT_EQ(byfile, "R1:res@50,50/0/0 R2:res@50,40/0/0 ");
  EXPECT_EQ(tst_clip().opens, tst_clip().closes);
  // A symbol element finds no group of its class on the clipboard.
  ASSERT_EQ(sed_loadelem(file_.c_str(), 801, "res"), 0);
  EXPECT_EQ(sed_grpload(1), 0);
  EXPECT_EQ(msgline(), "Keine passenden Daten in der Zwischenablage verfuegbar!");
  EXPECT_EQ(tst_clip().opens, tst_clip().closes);
}

TEST_F(GroupFile, CutSavesThenDeletes) {
  mark("R2");
  ASSERT_EQ(sed_grpsave(2), 0) << msgline();
  EXPECT_TRUE(exists(clipfile_, 800, "group"));
  EXPECT_EQ(placed(), "R1:res@10,10/0/0 ");
  EXPECT_EQ(tst_clip().opens, tst_clip().closes);
}

TEST_F(GroupFile, FailedReadsLeaveNothingHalfLoaded) {
  // A group of another file whose macro "cap" the design file lacks: each read or write of the
  // file layer in turn fails; the load either ends done with the macro copied, or leaves the plan
  // as it was, never a placement referring to a missing macro.
  // The source: plan p1 of a copy of the design file with a "cap" placed as C1, saved as group.
  std::vector<schfix::Elem> elems;
  std::string err;
  ASSERT_EQ(sch_readfixdesc(std::string(kLibrary) + kPlans +
                                "plan g1\n  header 0 0 100 100\n  part C1 cap 0 0\nend\n",
                            &elems, &err),
            0)
      << err;
  ASSERT_EQ(schfix::write(other_, elems), 0);
  const std::string plain = path("plain.ddb");
  int done = 0, kept = 0;
  for (long k = 1; k < 400; ++k) {
    SCOPED_TRACE(k);
    // A design file without "cap" for every round.
    std::vector<schfix::Elem> base;
    ASSERT_EQ(sch_readfixdesc(std::string(kLibrary) + kPlans, &base, &err), 0);
    std::vector<schfix::Elem> nocap;
    for (const schfix::Elem &e : base)
      if (!(e.cls == 801 && e.name == "cap")) nocap.push_back(e);
    std::remove(plain.c_str());
    ASSERT_EQ(schfix::write(plain, nocap), 0);
    ASSERT_EQ(sed_loadelem(plain.c_str(), 800, "p1"), 0);
    ASSERT_EQ(sed_undoalloc(), 0);
    for (int i = 0; sed_elem.levels && i <= sed_fig.n; ++i) sed_elem.levels[i] = sed_elem.hdr;
    text(other_.c_str());
    text("g1");
    click(50 * MM, 50 * MM);
    ddb_setfaults(k, 0);
    sed_grpload(0);
    const long fired = ddb_faultsfired();
    ddb_setfaults(0, 0);
    vis_clriactqueue();
    const std::string now = placed();
    if (now.find("C1:cap") != std::string::npos) {
      EXPECT_TRUE(exists(plain, 801, "cap")) << now;
      ++done;
    } else {
      EXPECT_EQ(now, "R1:res@10,10/0/0 R2:res@30,10/0/0 ");
      ++kept;
    }
    if (!fired) break;
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(done, 0);
}

}  // namespace
