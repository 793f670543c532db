// Undo commit with its name ring and header snapshots, the element store behind User Language
// (refusals, read-only box, date question, event order, clipboard clean-up, parameter set),
// autosave names and the module switch.
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ldm_layer.h"
#include "plt_clipboard.h"
#include "plt_spawn.h"
#include "sch_design.h"
#include "schv_fx.h"
#include "sed_partlist.h"
#include "sed_store.h"
#include "tst_clip.h"
#include "tst_files.h"
#include "utl_clip.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_names.h"

using namespace schvtest;

namespace {

constexpr double U = SED_CONUNIT;

std::vector<std::string> g_log;

int fakeprog(int event) {
  const SedShell &s = sed_shell();
  g_log.push_back("event " + std::to_string(event) + " level " + std::to_string(s.cmdlevel) +
                  " id " + std::to_string(s.cmdid) + " " + s.savename);
  return 0;
}
int fakenet() {
  g_log.push_back("net");
  return 0;
}

bool stored(const std::string &file, int cls, const char *name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return false;
  bool found = ddb_elemopen(h, cls, name) == 0;
  ddb_close(h);
  return found;
}

class Store : public SchvTest {
 protected:
  void SetUp() override {
    SchvTest::SetUp();
    g_log.clear();
    sed_shellops().runevent = fakeprog;
    sed_shellops().netupdate = fakenet;
    int rc = sed_newelem(file().c_str(), SED_CLASS_PLAN, "p", 200 * U, 100 * U, 0);
    ASSERT_TRUE(rc == 0 || rc == 1) << ddb_error.code;  // 1: no font file beside the test
    ASSERT_EQ(sed_undoalloc(), 0);
  }
  void TearDown() override {
    sed_storeparams(nullptr);
    SchvTest::TearDown();
  }
  // Slot i named "s<i>", snapshot i with origin x = i.
  static void fillring() {
    const int cur = sed_fig.cur;
    for (int i = 0; i <= sed_fig.n; i++) {
      sed_fig.cur = i;
      sed_setundoname(("s" + std::to_string(i)).c_str());
      sed_storependingname();
      sed_elem.levels[i].ox = i;
    }
    sed_fig.cur = cur;
  }
  static std::vector<std::string> ring() {
    std::vector<std::string> out;
    for (int i = 0; i <= sed_fig.n; i++) out.push_back(sed_undoslot(i));
    return out;
  }
  static std::vector<int> snapshots() {
    std::vector<int> out;
    for (int i = 0; i <= sed_fig.n; i++) out.push_back(int(sed_elem.levels[i].ox));
    return out;
  }
};

TEST_F(Store, CommitShiftsNamesAndSnapshotsByTheLevelReached) {
  ASSERT_EQ(sed_fig.n, 20);
  struct Case {
    const char *what;
    int undos;
    int changed;
    int committed;
    std::vector<std::string> names;  // "" empty, "=" unchanged, else "s<k>" by index list below
    std::vector<int> from;           // slot i takes old slot from[i] (-1 empty)
    std::vector<int> snap;           // snapshot i takes old snapshot snap[i]
  };
  std::vector<int> down, down2, keep, snapdown, snapdown2, snapkeep;
  for (int i = 0; i <= 20; i++) {
    down.push_back(i < 20 ? i + 1 : -1);
    snapdown.push_back(i < 20 ? i + 1 : 20);
    down2.push_back(i == 0 ? 0 : i == 20 ? 20 : i - 2);
    snapdown2.push_back(i == 20 ? 17 : i < 2 ? 0 : i - 2);
    keep.push_back(i);
    snapkeep.push_back(i == 20 ? 19 : i);
  }
  std::vector<int> none = keep, snapnone;
  for (int i = 0; i <= 20; i++) snapnone.push_back(i);
  const Case cases[] = {
      {"level 20: one slot down, slot 20 empty", 0, 1, 1, {}, down, snapdown},
      {"level 17: two slots up, slot 1 empty, slots 0 and 20 kept", 3, 1, 1, {}, down2, snapdown2},
      {"level 19 (k = 0): names stay", 1, 1, 1, {}, keep, snapkeep},
      {"nothing changed", 0, 0, 0, {}, none, snapnone},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(sed_undoinit(), 0);
    sed_undoreset();
    sed_elem.commitpending = 0;
    fillring();
    for (int k = 0; k < c.undos; k++) sed_undostep();
    const std::vector<std::string> before = ring();
    const std::vector<int> snapbefore = snapshots();
    sed_elem.changed = c.changed;
    sed_undomenurefresh() = 0;
    EXPECT_EQ(sed_undocommit(), c.committed);
    std::vector<std::string> want;
    std::vector<int> wantsnap;
    for (int i = 0; i <= 20; i++) {
      want.push_back(c.from[size_t(i)] < 0 ? "" : before[size_t(c.from[size_t(i)])]);
      wantsnap.push_back(snapbefore[size_t(c.snap[size_t(i)])]);
    }
    if (c.undos == 3) want[1] = "";
    EXPECT_EQ(ring(), want);
    EXPECT_EQ(snapshots(), wantsnap);
    EXPECT_EQ(sed_undomenurefresh(), c.committed);
    EXPECT_EQ(sed_fig.cur, c.committed ? 20 : 20 - c.undos);
    EXPECT_EQ(sed_elem.changed, 0);
  }
}

TEST_F(Store, ACommandAfterTheCommitIsOneStepWithItsCleanName) {
  ASSERT_EQ(sed_undocommit(), 1);  // the load's pending step, before the command's first change
  int mac = sch::macro(SED_CLASS_SYMBOL, "res");
  SedNode *n = sch::node(sch::named("R1", mac, 10 * U, 10 * U));
  sed_setundoname("%&Symbol\tF3");
  EXPECT_STREQ(sed_undopending(), "Symbol");
  sed_undonamefmt("&Neues && Symbol", "R1");
  sed_storependingname();
  EXPECT_STREQ(sed_undoslot(20), "Neues & Symbol 'R1'");
  EXPECT_EQ(sed_nodevisible(n), 1);
  sed_undostep();
  EXPECT_EQ(sed_nodevisible(n), 0);
  // The next commit after the undo (k = 0) drops the undone step and keeps the names.
  ASSERT_EQ(sed_undocommit(), 1);
  EXPECT_EQ(sed_fig.cur, 20);
  EXPECT_TRUE(sch::live().empty());
  EXPECT_STREQ(sed_undoslot(20), "Neues & Symbol 'R1'");
}

TEST_F(Store, RefusalsWhileACommandRunsAfterLackOfMemoryAndOnAReadOnlyElement) {
  sed_shell().cmdlevel = 1;
  EXPECT_EQ(sed_storeelem(file().c_str(), "copy"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  sed_shell().cmdlevel = 0;
  vis_outofmem = 1;
  EXPECT_EQ(sed_storeelem(file().c_str(), "copy"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOMEM);
  vis_outofmem = 0;
  EXPECT_TRUE(g_log.empty());
  EXPECT_FALSE(stored(file(), SED_CLASS_PLAN, "copy"));
  sed_shell().readonly = 1;
  EXPECT_EQ(sed_storeelem(file().c_str(), "p"), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0],
            std::string("Fehler: ") + vis_classname(800) + " 'p' ist nur zum Lesen geoeffnet!");
  EXPECT_TRUE(g_log.empty());
  // Under another name the read-only file is written to like any other.
  EXPECT_EQ(sed_storeelem(file().c_str(), "copy"), 0);
  EXPECT_TRUE(stored(file(), SED_CLASS_PLAN, "copy"));
}

TEST_F(Store, ChangedStoredDateAsksTheQueueFirst) {
  sed_elem.year = 1999;  // the stored element differs from the one loaded
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "n", 0, 0, 0), 0);
  EXPECT_EQ(sed_storeelem(file().c_str(), "p"), 0);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(sed_elem.year, 1999);
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "j", 0, 0, 0), 0);
  EXPECT_EQ(sed_storeelem(file().c_str(), "p"), 0);
  EXPECT_NE(sed_elem.year, 1999);  // written: the date read back
  EXPECT_EQ(g_log.size(), 4u);
  // Another name skips the question.
  sed_elem.year = 1999;
  g_log.clear();
  EXPECT_EQ(sed_storeelem(file().c_str(), "other"), 0);
  EXPECT_EQ(g_log.size(), 4u);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Store, EventsAroundTheWriteAndTheParameterSet) {
  int grid = 7;
  LdmParamDesc table[] = {{&grid, LDM_PAR_INT, 3, 0, 0}, {nullptr, LDM_PAR_END, 0, 0, 0}};
  sed_storeparams(table);
  sed_shell().cmdid = 55;
  sed_shell().savename = "before";
  struct Seen {
    bool atsave, atsaved;
  };
  static Seen seen;
  seen = {true, false};
  sed_shellops().runevent = [](int event) {
    bool there = stored(sed_elem.file, SED_CLASS_PLAN, "copy");
    (event == SED_EV_SAVE ? seen.atsave : seen.atsaved) = there;
    return fakeprog(event);
  };
  EXPECT_EQ(sed_storeelem(file().c_str(), "copy"), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"net", "event 16387 level -1 id 101 copy", "net",
                                             "event 16396 level 0 id 55 before"}));
  EXPECT_FALSE(seen.atsave);
  EXPECT_TRUE(seen.atsaved);
  EXPECT_EQ(sed_shell().cmdid, 55);
  EXPECT_EQ(sed_shell().savename, "before");
  EXPECT_TRUE(stored(file(), DDB_CLASS_PARAMSETUP, "[plan]"));
  // Removing the User Language bindings rebuilds the menu bar.
  static int menus = 0;
  sed_shellops().menubar = [] { ++menus; };
  EXPECT_EQ(sed_resetmenuhook(), 0);
  EXPECT_EQ(menus, 1);
}

// The element, its companions and its parameter set are one change of the file: a stored
// parameter set that cannot be read (damaged) fails the save with the database error and
// leaves the file byte for byte as it was (it was rewritten, all but the set); with the set
// intact the save writes it. A file that the file layer's check rejects is not written.
TEST_F(Store, ASaveThatFailsAnywhereWritesNothing) {
  int grid = 7;
  LdmParamDesc table[] = {{&grid, LDM_PAR_INT, 3, 0, 0}, {nullptr, LDM_PAR_END, 0, 0, 0}};
  sed_storeparams(table);
  ASSERT_EQ(sed_storeelem(file().c_str(), "p"), 0);
  // The stored set with a record of an unknown type (damage).
  DdbHandle h = ddb_open(file().c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemcreate(h, DDB_CLASS_PARAMSETUP, "[plan]", 1), 0);
  ASSERT_EQ(ddb_writeint(h, 77), 0);
  ASSERT_EQ(ddb_writeint(h, 1), 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
  const std::string before = tst_readfile(file());
  sed_elem.modified = 1;
  EXPECT_EQ(sed_storeelem(file().c_str(), "p"), -1);
  EXPECT_EQ(tst_readfile(file()), before);
  EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
  EXPECT_NE(msgline().find("Der Dateiaufbau ist fehlerhaft"), std::string::npos) << msgline();
  EXPECT_EQ(sed_elem.modified, 1);
  // A damaged structure: the free list's head far beyond the file's blocks.
  sed_storeparams(nullptr);
  std::string bytes = before;
  bytes[20] = 0x7F, bytes[21] = 0x7F, bytes[22] = 0, bytes[23] = 0;
  ASSERT_EQ(tst_writefile(file(), bytes), 0);
  EXPECT_EQ(sed_storeelem(file().c_str(), "p"), -1);
  EXPECT_EQ(tst_readfile(file()), bytes);
  EXPECT_NE(msgline().find("-recover"), std::string::npos) << msgline();
}

// A bus member whose hierarchical name does not fit fails the write with its box, unless a print
// run is in progress; a tap nested too deep names the tap.
TEST_F(Store, BusTapNameBoxes) {
  using namespace schdesign;
  const std::string bus(25, 'B'), sig(20, 'S');
  Toks longname;
  longname.add(header(0, 0, 2000, 1000)).add(rules()).add(fontrec("standard"));
  longname.add(block("", 1)).add(bustap(sig, 0, 20, 0, "tap"));
  longname.add(conline(0, 60, {{0, 40, 1}})).add(named(bus, 0, 60 * U, 0, 803, "lab")).i(0);
  struct Case {
    Elem plan;
    int printrun;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {{800, "top", longname},
       0,
       {"Fataler Fehler: Namenskombination Bus '" + bus + "'/Bustap '" + sig +
        "' 6 Zeichen zu lang!"}},
      {{800, "top", longname}, 1, {}},
      {nestedtaps(8), 0, {"Fataler Fehler: Bustap 'T8' zu viele Unterbusse (Busschleife?)!"}},
  };
  for (const Case &c : cases) {
    sed_closeelem();
    (void)ddb_filedelete(file().c_str());
    std::vector<Elem> e = design();
    for (Elem &x : e)
      if (x.cls == 800) x = c.plan;
    ASSERT_EQ(write(file(), e), 0);
    ASSERT_EQ(sed_readelem(file().c_str(), 800, "top", 0, 0, 0, 0, 0, 0), 0) << ddb_error.code;
    boxes().clear();
    sed_shell().printrun = c.printrun;
    EXPECT_EQ(sed_storeelem(file().c_str(), "copy"), -1);
    EXPECT_EQ(boxes(), c.want);
    EXPECT_FALSE(stored(file(), SED_CLASS_PLAN, "copy"));
  }
  sed_shell().printrun = 0;
}

TEST_F(Store, ClipboardPartsOfThisPlanThatAreNoLongerPlacedGo) {
  // The group clipboard file (the one utl_clipfile names) holds a plan group and the entries
  // R1, R2 and R3; another file, named by a desktop clipboard record, holds R4.
  std::string clip = path("clip.ddb"), other = path("other.ddb");
  setenv("VUX_CLIPB", clip.c_str(), 1);
  utl_pathreset();
  for (const std::string &f : {clip, other}) {
    DdbHandle h = ddb_open(f.c_str(), 1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ddb_elemcreate(h, SED_CLASS_PLAN, UTL_CLIPGROUP, 1), 0);
    ASSERT_EQ(ddb_writeint(h, 0), 0);
    ASSERT_EQ(ddb_elemclose(h), 0);
    for (const char *part :
         f == clip ? std::vector<const char *>{"R1", "R2", "R3"} : std::vector<const char *>{"R4"})
      ASSERT_EQ(sed_newpartinfo(h, part, "group"), 0);
    ASSERT_EQ(ddb_close(h), 0);
  }
  UtlClipInfo info{SED_CLASS_PLAN, "group", ""};
  std::snprintf(info.path, sizeof info.path, "%s", other.c_str());
  uint8_t rec[UTL_CLIPRECSIZE];
  utl_clippack(&info, rec);
  tst_clip().data[UTL_CLIPMIME] = std::vector<uint8_t>(rec, rec + UTL_CLIPRECSIZE);
  plt_clipregister(tst_clipops());
  // The design file: R2 and R4 of this plan, R3 of another plan; R1 placed.
  DdbHandle h = ddb_open(file().c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(sed_newpartinfo(h, "R2", "p"), 0);
  ASSERT_EQ(sed_newpartinfo(h, "R3", "q"), 0);
  ASSERT_EQ(sed_newpartinfo(h, "R4", "p"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  int mac = sch::macro(SED_CLASS_SYMBOL, "res");
  sch::node(sch::named("R1", mac, 10 * U, 10 * U));
  // Under another name nothing is cleaned up.
  EXPECT_EQ(sed_storeelem(file().c_str(), "copy"), 0);
  EXPECT_TRUE(stored(file(), DDB_CLASS_DGRPARTLIST, "R2"));
  EXPECT_EQ(sed_storeelem(file().c_str(), "p"), 0);
  EXPECT_TRUE(stored(file(), DDB_CLASS_DGRPARTLIST, "R1"));
  EXPECT_FALSE(stored(file(), DDB_CLASS_DGRPARTLIST, "R2"));
  EXPECT_TRUE(stored(file(), DDB_CLASS_DGRPARTLIST, "R3"));
  EXPECT_TRUE(stored(file(), DDB_CLASS_DGRPARTLIST, "R4"));
  EXPECT_EQ(tst_clip().opens, 0);  // the desktop clipboard is never asked
  plt_clipregister(nullptr);
  tst_clip() = TstClip();
  unsetenv("VUX_CLIPB");
  utl_pathreset();
}

TEST_F(Store, AutosaveNames) {
  struct Case {
    const char *file, *dir, *want;
  };
  const std::string longdir(190, 'd');
  const Case cases[] = {
      {"/w/a.ddb", "", "/w/a.bak"},
      {"/w/a.ddb", "/backup", "/backup/a.bak"},
      {"/w/a", "", "/w/a.bak"},
      {"rel.ddb", "/b", "/b/rel.bak"},
  };
  for (const Case &c : cases) {
    sed_shell().backupdir = c.dir;
    char out[201];
    sed_backupname(c.file, out);
    EXPECT_STREQ(out, c.want) << c.file << " " << c.dir;
  }
  // A name beyond 196 bytes is cut there before ".bak".
  sed_shell().backupdir = "/" + longdir;
  char out[201];
  sed_backupname("/x/abcdefghijklm.ddb", out);
  EXPECT_EQ(std::string(out), ("/" + longdir + "/abcdefghijklm").substr(0, 196) + ".bak");
  // The loaded element is written into its backup beside the design file; a read-only one and a
  // truncated one never.
  sed_shell().backupdir.clear();
  std::string bak = path("d.bak");
  sed_shell().readonly = 1;
  EXPECT_EQ(sed_autosave(), 0);
  EXPECT_FALSE(stored(bak, SED_CLASS_PLAN, "p"));
  sed_shell().readonly = 0;
  sed_loadinfo.truncated = 1;
  EXPECT_EQ(sed_autosave(), 0);
  EXPECT_FALSE(stored(bak, SED_CLASS_PLAN, "p"));
  sed_loadinfo.truncated = 0;
  sed_elem.modified = 1;
  EXPECT_EQ(sed_autosave(), 0);
  EXPECT_TRUE(stored(bak, SED_CLASS_PLAN, "p"));
  EXPECT_EQ(sed_elem.modified, 1);
}

int g_timerms = 0;
int recordtimer(int ms, void (*)()) {
  g_timerms = ms;
  return 7;
}

TEST_F(Store, ModuleSwitchStartsTheStubAndAMissingOneLeavesTheEditor) {
  TstDir dir("schvmodule");
  utl_startreset();
  utl_settimerstart(recordtimer);
  utl_setprogdir((dir.path() + "/").c_str());
  ASSERT_EQ(tst_writeargstub(dir.file("lyt"), dir.file("lyt.args")), 0);
  const char *args[] = {"*runlyt*", "%pdir%", "/w/my board.ddb", "top", nullptr};
  // A missing program: message, nothing run, files kept open.
  DdbHandle h = ddb_open(file().c_str(), 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(sed_runmodule("missing", args), -1);
  EXPECT_EQ(msgline(), "Aufruf des Programmmoduls fehlgeschlagen!");
  EXPECT_TRUE(g_log.empty());
  EXPECT_NE(ddb_elemstate(h), DDB_ELEM_NOFILE);
  // The stub: "_exit" first, then the clean-up, then the start.
  g_timerms = 0;
  EXPECT_EQ(sed_runmodule("lyt", args), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"event 16395 level 0 id 0 "}));
  EXPECT_EQ(g_timerms, 500);
  EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_NOFILE);
  int code = -1;
  EXPECT_EQ(plt_childstatus(utl_lastchild(), true, &code), 1);
  EXPECT_EQ(tst_readlines(dir.file("lyt.args")),
            (std::vector<std::string>{"*runlyt*", dir.path() + "/\\", "/w/my board.ddb", "top"}));
  utl_startreset();
  utl_pathreset();
}

}  // namespace
