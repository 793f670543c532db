// Loading into the editor: the results and their messages, the packager question, the element
// name from the file name, the reset of the per-element state, progress, the load event between
// the SQL cache commands, the airlines of a quiet load, the batch check and a read-only file
// without connectivity cache.
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "drc.h"
#include "ldm_airline.h"
#include "ldm_elem.h"
#include "ldm_loadsave.h"
#include "led_color.h"
#include "led_load.h"
#include "led_msg.h"
#include "lyv_board.h"
#include "sql.h"
#include "tst_alloc.h"
#include "utl_text.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_view.h"

namespace {

using ldmtok::Toks;

// What the editor program was asked to do, in order.
std::vector<std::string> g_log;
int g_aftercmdrc = 0, g_routerrc = 0;

// Notes the editor state at the moment of the call. The load puts cmdlevel, cmdid and loadmark
// back before it returns, so a test can see their values during the event only through this log
// entry.
int f_runulprog(int, int code, const char *) {
  const LedState &s = led_st();
  g_log.push_back("event " + std::to_string(code) + " level " + std::to_string(s.cmdlevel) +
                  " id " + std::to_string(s.cmdid) + " mark " + std::to_string(s.loadmark) +
                  " cache " + std::to_string(sqe_cachehandle() >= 0));
  return 0;
}
int f_aftercmd() {
  g_log.push_back("aftercmd");
  return g_aftercmdrc;
}
void f_zoomall(int overview) { g_log.push_back("zoomall " + std::to_string(overview)); }
int f_batchdrc() {
  g_log.push_back("batchdrc");
  return 0;
}
void f_routerstop() { g_log.push_back("routerstop"); }
int f_loadrouterparams() {
  g_log.push_back("routerparams");
  return g_routerrc;
}
int f_readctrlset(const char *, const char *elem) {
  g_log.push_back(std::string("ctrlset ") + elem);
  return 0;
}

// Compares from the start of an entry, so logged("event 16386") matches whatever state follows the
// code, while a full line pins down every field.
bool logged(const std::string &what) {
  for (const std::string &l : g_log)
    if (l.rfind(what, 0) == 0) return true;
  return false;
}

// 1 when some message of the history contains text.
bool inhistory(const std::string &text) {
  const VisMsgLine &m = vis_msgline;
  for (int k = 0; k < m.count; ++k) {
    // The history is a ring and k counts back from the newest message. Adding VIS_MSGHIST keeps
    // the index from going negative: newest 0 with k 1 gives slot VIS_MSGHIST - 1.
    const char *h = m.hist[(m.newest - k + VIS_MSGHIST) % VIS_MSGHIST];
    if (std::string(h).find(text) != std::string::npos) return true;
  }
  return false;
}

// Waits until the wall clock begins a new second (element dates have seconds).
void nextsecond() {
  std::time_t t = std::time(nullptr);
  while (std::time(nullptr) == t) usleep(5000);
}

// The load runs against the real database and message line, but the steps owned by the editor
// program are replaced by functions that only write to g_log. These settings are process-wide, so
// whatever SetUp changes here and a later test could notice has to be put back in TearDown.
class Load : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    ddb_setsync(0);
    ldm_discard();
    led_statereset();
    led_setpumpinterval(0);
    LedShellOps &o = led_shellops();
    o.runulprog = f_runulprog;
    o.aftercmd = f_aftercmd;
    o.zoomall = f_zoomall;
    o.batchdrc = f_batchdrc;
    o.routerstop = f_routerstop;
    o.loadrouterparams = f_loadrouterparams;
    o.readctrlset = f_readctrlset;
    g_log.clear();
    g_aftercmdrc = g_routerrc = 0;
    vis_progress.winon = 0;  // progress reports go to the message line
    vis_clriactqueue();
    vis_msgreset();
    // Only the path is set. Each test writes the elements it needs, so a load before that finds no
    // design.
    file_ = path("d.ddb");
  }
  void TearDown() override {
    vis_clriactqueue();
    vis_progress.winon = 1;
    sqe_cacheclose();
    ldm_discard();
    led_statereset();
    ddb_setsync(1);
    LyvTest::TearDown();
  }
  // A design file with layout `name` (body records), its traces, design rule parameters and
  // netlist, and the library of its part.
  static int writedesign(const std::string &f, const std::string &name, const Toks &body,
                         const Toks &net = ldmls::netlist()) {
    // Stops at the first write that fails. Traces and rule parameters are the same for every
    // design; only body and netlist vary. Calls with different names on one file add up, which is
    // how a test gets both "board" and "other".
    if (ldmls::writelibrary(f) != 0) return -1;
    if (ldmfix::write(f, 100, name, ldmls::layout(body)) != 0) return -1;
    if (ldmfix::write(f, 150, name, ldmls::traces()) != 0) return -1;
    if (ldmfix::write(f, 160, name, ldmfix::drcparams(1, {})) != 0) return -1;
    return ldmfix::write(f, 200, name, net);
  }
  int load(const std::string &name = "board") {
    return led_loadelem(file_.c_str(), 100, name.c_str());
  }
  std::string loadedtext(const std::string &name) const {
    return "Layout '" + name + "' Datei '" + file_ + "' geladen.";
  }
  std::string file_;
};

TEST_F(Load, ResultsAndTheirMessages) {
  struct Case {
    const char *what;
    Toks body;
    Toks net;
    int rc;
    const char *message;  // null: the status message of a successful load
    int loaded;           // class of the loaded element afterwards
  };
  // A lone number in place of the records that ldmls::layout builds, so reading the element must
  // fail.
  Toks damaged = Toks().i(12345);
  const Case cases[] = {
      {"loaded", ldmls::layoutbody("std"), ldmls::netlist(), 0, nullptr, 100},
      {"font", ldmls::layoutbody("nofont"), ldmls::netlist(), 1,
       "Der Zeichen Font kann nicht geladen werden", 100},
      {"parts", ldmls::layoutbody("std", "nomacro"), ldmls::netlist(), 2,
       "Einzelne Teile fehlen im Bild (sind nicht ladbar)!", 100},
      {"pins", ldmls::layoutbody("std"), ldmls::netlist("9"), 3,
       "Einige angeschlossene Pins fehlen!", 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from a new file, so nothing stored under "board" by the case before can
    // influence this load.
    std::filesystem::remove(file_);
    ASSERT_EQ(writedesign(file_, "board", c.body, c.net), 0);
    vis_msgreset();
    EXPECT_EQ(load(), c.rc);
    // Results 1 to 3 are warnings: the element is loaded all the same, and only the message
    // differs from a full success.
    EXPECT_EQ(led_st().elemclass, c.loaded);
    EXPECT_EQ(led_st().elemname, "board");
    std::string want = c.message ? c.message : loadedtext("board");
    EXPECT_STREQ(vis_msgline.text, want.c_str());
    // The warning replaces the success text rather than following it, hence the search through the
    // whole history and not just the current line.
    EXPECT_EQ(inhistory("geladen."), c.message == nullptr);
  }
  // A damaged element: the database error, nothing loaded.
  ASSERT_EQ(ldmfix::write(file_, 100, "broken", damaged), 0);
  EXPECT_EQ(load("broken"), -1);
  // "board" was still loaded from the last case, so a failed read also drops the previous element.
  // Compare the refusal during a running command, which keeps it.
  EXPECT_EQ(led_st().elemclass, -1);
  EXPECT_EQ(ldm_elem.cls, -1);
  EXPECT_FALSE(std::string(vis_msgline.text).empty());
  // The history still holds the messages of the last case, which ended in a warning, so "geladen."
  // could not have come from there.
  EXPECT_FALSE(inhistory("geladen."));
  // Classes outside 100 to 103.
  EXPECT_EQ(led_loadelem(file_.c_str(), 99, "board"), -2);
  EXPECT_EQ(led_loadelem(file_.c_str(), 104, "board"), -2);
}

TEST_F(Load, RefusedWhileACommandRunsLeavesTheElement) {
  ASSERT_EQ(writedesign(file_, "board", ldmls::layoutbody("std")), 0);
  ASSERT_EQ(writedesign(file_, "other", ldmls::layoutbody("std")), 0);
  ASSERT_EQ(load(), 0);
  // A mark that a load would clear; finding it still set afterwards shows that the refusal came
  // before the element was touched.
  ldm_setmodified(1);
  led_st().cmdlevel = 1;
  g_log.clear();
  EXPECT_EQ(load("other"), -1);
  EXPECT_EQ(led_st().elemname, "board");
  EXPECT_STREQ(ldm_elem.name, "board");
  EXPECT_EQ(ldm_getmodified(), 1);
  // The reset of a load calls routerstop, so an empty log means the reset was not reached.
  EXPECT_TRUE(g_log.empty());
  // The connectivity backup came before the refusal ("other" had no cache yet).
  EXPECT_TRUE(ldmls::exists(path("d.bak"), 100, "other"));
}

TEST_F(Load, PackagerQuestion) {
  ASSERT_EQ(writedesign(file_, "board", ldmls::layoutbody("std")), 0);
  ASSERT_EQ(ldmfix::write(file_, 201, "board", ldmfix::runlog()), 0);
  // The question depends on the sheet being newer than the packager run. Dates count whole
  // seconds, so without the wait both could get the same date and no question would come.
  nextsecond();
  ASSERT_EQ(ldmfix::write(file_, 901, "sheet1", ldmfix::runlog()), 0);
  int d[6];
  DdbHandle h = ddb_open(file_.c_str(), 0);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemopen(h, 901, "sheet1"), 0);
  // The stored date is read back because the question quotes it to the second and the test cannot
  // know in advance which second the write fell into.
  ASSERT_EQ(ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]), 0);
  ddb_elemclose(h);
  ddb_close(h);
  std::string question = std::string("Schaltplanaenderungen (z.B. 'sheet1' ") +
                         utl_datetext(d[3], d[4], d[5], d[2], d[1], d[0]) +
                         ") nach dem letzten Packagerlauf. Trotzdem laden (J/N) ?";
  // Answered "n": nothing loaded, nothing reset.
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "n", 0, 0, 0);
  // The answer was queued beforehand, so the prompt takes it at once instead of waiting for a
  // user.
  EXPECT_EQ(load(), -1);
  EXPECT_TRUE(inhistory(question));
  EXPECT_EQ(led_st().elemclass, -1);
  EXPECT_TRUE(g_log.empty());
  // Answered "j": loaded.
  vis_msgreset();
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "j", 0, 0, 0);
  EXPECT_EQ(load(), 0);
  EXPECT_TRUE(inhistory(question));
  // Not asked for a quiet load or with option bit 0 (the queued answer stays).
  for (int opt = 0; opt < 2; ++opt) {
    vis_msgreset();
    // Pass 0 tests the quiet flag alone and pass 1 option bit 0 alone, so each is shown to be
    // enough by itself.
    led_st().quietload = opt == 0;
    led_st().optbits = opt == 1 ? 1 : 0;
    vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "n", 0, 0, 0);
    // The queued "n" would turn a question into -1, so result 0 and the answer still waiting in
    // the queue both show that nothing was asked.
    EXPECT_EQ(load(), 0) << opt;
    EXPECT_EQ(vis_iactcount(), 1);
    EXPECT_FALSE(inhistory("Schaltplanaenderungen"));
    EXPECT_EQ(led_st().quietload, 0);  // the flag serves one load
    vis_clriactqueue();
  }
  led_st().optbits = 0;
}

TEST_F(Load, NoQuestionForEqualDates) {
  ASSERT_EQ(writedesign(file_, "board", ldmls::layoutbody("std")), 0);
  // Two writes can fall on either side of a second boundary. Starting just after a tick makes
  // equal dates likely, and the pair is rewritten until all six date fields agree, at most five
  // times.
  for (int tries = 0;; ++tries) {
    ASSERT_LT(tries, 5);
    nextsecond();
    ASSERT_EQ(ldmfix::write(file_, 201, "board", ldmfix::runlog()), 0);
    ASSERT_EQ(ldmfix::write(file_, 901, "sheet1", ldmfix::runlog()), 0);
    int a[6], b[6];
    DdbHandle h = ddb_open(file_.c_str(), 0);
    ASSERT_EQ(ddb_elemopen(h, 201, "board"), 0);
    ddb_elemdate(h, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5]);
    ddb_elemclose(h);
    ASSERT_EQ(ddb_elemopen(h, 901, "sheet1"), 0);
    ddb_elemdate(h, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    ddb_elemclose(h);
    ddb_close(h);
    if (std::equal(a, a + 6, b)) break;
  }
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "n", 0, 0, 0);
  EXPECT_EQ(load(), 0);
  EXPECT_EQ(vis_iactcount(), 1);
  EXPECT_FALSE(inhistory("Schaltplanaenderungen"));
}

TEST_F(Load, LayoutNameFromTheFileName) {
  file_ = path("Board X.ddb");
  ASSERT_EQ(writedesign(file_, "board_x", ldmls::layoutbody("std")), 0);
  ASSERT_EQ(writedesign(file_, "main", ldmls::layoutbody("std")), 0);
  struct Case {
    const char *deflayname;
    const char *name;
  };
  const Case cases[] = {{"*", "board_x"}, {"Main", "main"}};
  for (const Case &c : cases) {
    led_st().deflayname = c.deflayname;
    // An empty name makes the load choose one. With "*" it comes from the file name: "Board X.ddb"
    // loses its extension, goes to lower case and gets an underscore for the blank. Other text is
    // used as the name, also in lower case.
    EXPECT_EQ(led_loadelem(file_.c_str(), 100, ""), 0) << c.deflayname;
    EXPECT_EQ(led_st().elemname, c.name);
    EXPECT_STREQ(ldm_elem.name, c.name);
    EXPECT_STREQ(vis_msgline.text, loadedtext(c.name).c_str());
  }
}

TEST_F(Load, PerElementStateIsReset) {
  ASSERT_EQ(writedesign(file_, "board", ldmls::layoutbody("std")), 0);
  // The first load supplies a live node for the rule error below; the second load is the one whose
  // reset is tested.
  ASSERT_EQ(load(), 0);
  LedState &s = led_st();
  ASSERT_NE(ldm_tab.livehead, nullptr);
  double box[4] = {0, 0, 10, 10};
  ASSERT_EQ(
      drc_adderror(ldm_tab.livehead, ldm_tab.livehead, nullptr, box, 1, box, 1, 10, 5, 8, nullptr),
      0);
  ASSERT_EQ(led_addhighl(3, 1, 1), 0);
  vis_gridadd(10, 10);
  vis_snap.gridmode = 3;
  s.matrix.shown = 1;
  s.listpos[0] = 4, s.listpos[1] = 7;
  s.remembernet = "n1";
  s.showhidden = s.readonly = s.highlfocus = s.drccomplete = 1;
  // A leftover load message must not displace the success text of the next load, which the message
  // check below confirms.
  s.loadmsgkind = 1, s.loadmsg = "old";
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(drc_errcount(), 0);
  EXPECT_EQ(led_highl().count, 0);
  EXPECT_TRUE(vis_snap.xlist.empty());
  EXPECT_EQ(vis_snap.gridmode, 0);
  EXPECT_EQ(s.matrix.shown, 0);
  EXPECT_EQ(s.listpos[0] + s.listpos[1], 0);
  EXPECT_EQ(s.remembernet, "");
  EXPECT_EQ(s.showhidden + s.readonly + s.highlfocus + s.drccomplete, 0);
  EXPECT_STREQ(vis_msgline.text, loadedtext("board").c_str());
  EXPECT_TRUE(logged("routerstop"));
  EXPECT_TRUE(logged("ctrlset board"));
}

TEST_F(Load, ProgressReports) {
  vis_msgreset();
  // Percentages are cut, not rounded: 42% is item 51 (42.5) and 84% is item 101 (84.17). Of 121
  // calls only four report, and the one that reaches the total clears the busy mark.
  for (int i = 0; i <= 120; ++i) led_connprogress(i, 120, 0, nullptr);
  std::vector<std::string> got;
  // Reads the slots from 0 upwards, which gives oldest first only because the history was just
  // reset and four messages do not wrap round.
  for (int i = 0; i < vis_msgline.count; ++i) got.push_back(vis_msgline.hist[i]);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "Connectivity Generierung : 0%.", "Connectivity Generierung : 42%.",
                     "Connectivity Generierung : 84%.", "Connectivity Generierung : 100%."}));
  EXPECT_EQ(led_st().progressbusy, 0);
  // Total 0: no report.
  vis_msgreset();
  for (int i = 0; i <= 2; ++i) led_connprogress(i, 0, 0, nullptr);
  EXPECT_EQ(vis_msgline.count, 0);
  // A part: its name; the run is unfinished.
  ASSERT_EQ(writedesign(file_, "board", ldmls::layoutbody("std")), 0);
  ASSERT_EQ(load(), 0);
  LdmNode *part = nullptr;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_entry(n->POOL)->TYP == LDM_ITEM_NREF) part = n;
  ASSERT_NE(part, nullptr);
  led_connprogress(3, 7, 0, part);
  // 3 of 7 is 42.86, cut to 42. Item 3 is short of the total, so the busy mark stays set.
  EXPECT_STREQ(vis_msgline.text, "Connectivity Generierung : 42% (u1).");
  EXPECT_EQ(led_st().progressbusy, 1);
}

TEST_F(Load, LoadEventBetweenTheSqlCacheCommands) {
  ASSERT_EQ(writedesign(file_, "board", ldmls::layoutbody("std")), 0);
  ASSERT_GE(sqe_open(file_.c_str(), 1), 0);
  LedState &s = led_st();
  // An arbitrary command number, different from the 101 seen during the event, so that its return
  // after the load can be checked.
  s.cmdid = 7;
  s.overview = 1;
  ASSERT_EQ(load(), 0);
  // Nesting lowered, view command 101, redraw-only mark, the cache open.
  EXPECT_TRUE(logged("event 16386 level -1 id 101 mark 1 cache 1"));
  EXPECT_TRUE(logged("zoomall 1"));
  EXPECT_EQ(sqe_cachehandle(), -1);
  EXPECT_EQ(s.cmdlevel, 0);
  EXPECT_EQ(s.cmdid, 7);
  EXPECT_EQ(s.loadmark, 0);
  // Order: router stop with the reset, the load event, the post-command update last.
  auto at = [](const std::string &p) {
    for (size_t i = 0; i < g_log.size(); ++i)
      if (g_log[i].rfind(p, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(at("routerstop"), at("event 16386"));
  EXPECT_LT(at("event 16386"), at("routerparams"));
  EXPECT_LT(at("routerparams"), at("aftercmd"));
  EXPECT_FALSE(logged("batchdrc"));
}

TEST_F(Load, BatchCheckAfterLoadAndFailingSteps) {
  ASSERT_EQ(writedesign(file_, "board", ldmls::layoutbody("std")), 0);
  led_st().batchdrcafterload = 1;
  ASSERT_EQ(load(), 0);
  EXPECT_TRUE(logged("batchdrc"));
  EXPECT_EQ(led_st().batchdrcafterload, 0);
  // Without this the entry from the first load would still be found, and the second load could not
  // be shown to skip the check.
  g_log.clear();
  ASSERT_EQ(load(), 0);
  EXPECT_FALSE(logged("batchdrc"));
  // A failing router parameter read keeps the element; a failing update ends the load.
  g_routerrc = 1;
  vis_msgreset();
  EXPECT_EQ(load(), -1);
  // The router parameters are read after the element is in place, so the load reports -1 and yet
  // the layout stays loaded.
  EXPECT_EQ(led_st().elemclass, 100);
  EXPECT_FALSE(inhistory("geladen."));
  g_routerrc = 0;
  g_aftercmdrc = 1;
  EXPECT_EQ(load(), -1);
}

TEST_F(Load, QuietLoadDrawsNoAirlines) {
  // Both pins of u1 on net n1: one airline.
  std::vector<ldmfix::FNet> nets = {{"n1", 1}};
  std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 1}}}};
  ASSERT_EQ(
      writedesign(file_, "board", ldmls::layoutbody("std"), ldmfix::netlist(true, nets, parts)), 0);
  ASSERT_EQ(load(), 0);
  led_setlaycolor(LDM_LAYER_AIRLINES, lyvtest::kAir);
  auto dirty = [] {
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].dirty = 1;
  };
  LedState &s = led_st();
  for (int quiet = 0; quiet < 2; ++quiet) {
    // Marks the nets for recalculation before each call, so that both passes have the same work to
    // do and differ only in the quiet flag.
    dirty();
    s.quietload = quiet;
    s.suppressed = 0;
    auto r = rec([] { EXPECT_EQ(led_loadairlines(), 0); });
    EXPECT_EQ(r.empty(), quiet == 1) << quiet;
    EXPECT_EQ(s.suppressed, 0);
  }
  // Lack of memory: the message, and the suppression as it was.
  s.quietload = 1;
  int failed = 0;
  // Makes the first allocation fail, then the second, and so on, until a run ends without reaching
  // the chosen one; by then each allocation of the call has failed once. The nets are marked again
  // each time so the same path is taken.
  for (long n = 1; n < 200; ++n) {
    dirty();
    s.suppressed = 0;
    tst_failalloc(n);
    int rc = led_loadairlines();
    int fired = tst_allocfired();
    tst_failalloc(0);
    EXPECT_EQ(s.suppressed, 0);
    if (!fired) break;
    // Not every failed allocation has to end the call with -1, so only those that do are counted
    // and checked for the message. The count must be above zero, or the loop would have proved
    // nothing.
    if (rc == -1) {
      ++failed;
      EXPECT_STREQ(vis_msgline.text, "Zu wenig Speicherplatz!");
    }
  }
  EXPECT_GT(failed, 0);
  // Clears the out-of-memory mark so that the provoked failures do not carry over into later
  // tests.
  vis_outofmem = 0;
}

TEST_F(Load, FailedConnectivitySaveShowsTheKeptError) {
  // The write fault stands for a file that may not be written: found by counting writes, as
  // the connectivity backup writes first.
  ASSERT_EQ(writedesign(file_, "board", ldmls::layoutbody("std")), 0);
  bool seen = false;
  for (long n = 1; n < 400 && !seen; ++n) {
    // Backup and class 151 element are removed in each round, so every load has the same writes to
    // do and the n-th write means the same thing each time.
    std::filesystem::remove(path("d.bak"));
    DdbHandle h = ddb_open(file_.c_str(), 1);
    ddb_elemdelete(h, 151, "board");
    ddb_close(h);
    vis_msgreset();
    ddb_setfaults(0, n);
    int rc = load();
    ddb_setfaults(0, 0);
    // Faults that hit another write, such as one for the backup, leave no kept error; the search
    // then goes on with the next n.
    if (!ldm_autosaveerror(nullptr)) continue;
    seen = true;
    // The layout itself was read, so the load counts as successful. The kept error is shown
    // highlighted in place of the "geladen." text.
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(led_st().elemclass, 100);
    EXPECT_EQ(vis_msgline.highlight, 1);
    EXPECT_FALSE(std::string(vis_msgline.text).empty());
    EXPECT_FALSE(inhistory("geladen."));
  }
  EXPECT_TRUE(seen);
}

}  // namespace
