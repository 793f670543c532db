// The layout report: its text against golden files in the dialog and the text form (a clean
// board, every count line, the packager runs with a changed schematic and a pending
// backannotation request, the check state after a batch check, a stopped one and a changed
// distance), the open connection and airline forms, the used layers, the backannotation request
// lookup, and the refusals (no element, the overlap scan of a pad).
#include "lyt_report.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drc.h"
#include "drc_hidden.h"
#include "ldm_fixture.h"
#include "ldm_net.h"
#include "ldm_power.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_hooks.h"
#include "lyt_batch.h"
#include "lyt_filesfx.h"
#include "lyt_params.h"
#include "lyt_textlist.h"
#include "lyv_askfx.h"
#include "utl_text.h"
#include "vis_entry.h"
#include "vis_names.h"

namespace {

using ldmtok::Toks;

// ---- Golden texts --------------------------------------------------------------------------

std::string goldenpath(const std::string &name) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/apps/lyt/tests/golden/lyt_report_" + name + ".txt";
}

// text against tests/golden/lyt_report_<name>.txt; VUX_UPDATE_GOLDEN=1 writes the file instead.
void expectgolden(const std::string &name, const std::string &text) {
  const char *upd = std::getenv("VUX_UPDATE_GOLDEN");
  if (upd && *upd == '1') {
    std::ofstream(goldenpath(name)) << text;
    return;
  }
  std::ifstream in(goldenpath(name));
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(text, s.str()) << name;
}

// Every occurrence of from in text replaced by to.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The stored date of an element as the report writes it.
std::string elemdate(const std::string &file, int cls, const std::string &name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  int d[6] = {0, 0, 0, 0, 0, 0};
  if (h >= 0 && ddb_elemopen(h, cls, name.c_str()) == 0) {
    ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]);
    ddb_elemclose(h);
  }
  if (h >= 0) ddb_close(h);
  return utl_datetext(d[3], d[4], d[5], d[2], d[1], d[0]);
}

// ---- Fixture -------------------------------------------------------------------------------

// What the text form wrote (passed on to the text output window as well).
std::string g_written;
void recout(const char *text) {
  g_written += text;
  led_textout(text);
}

// The text the report dialog showed, one entry per showing (the idle script reads it and
// presses OK).
std::vector<std::string> g_shown;
void readdialog() {
  lyvask::g_dlgscript.push_back([] {
    // The field holds the lines joined by line ends; the golden texts end with one.
    std::string t = plq_dlggettext(lyvask::win(), lyvask::idof(0));
    g_shown.push_back(replaced(t, "\r\n", "\n") + (t.empty() ? "" : "\n"));
    plq_dlgsynthclick(lyvask::win(), VIS_DLG_IDOK);
  });
}

class Report : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    savedreport_ = lyt_batchreport();
    saved905_ = lyt_cmdfind(905)->fn;
    saved906_ = lyt_cmdfind(906)->fn;
    saved910_ = lyt_cmdfind(910)->fn;
    lyt_batchwire();
    lyt_reportwire();
    savedout_ = lyt_textsink();
    lyt_textsink() = recout;
    g_written.clear();
    g_shown.clear();
    lyvask::g_dlgscript.clear();
    savedidle_ = vis_entry.idlefn;
    vis_entry.idlefn = lyvask::dlgidle;
    vis_progress.cancel = 0;
  }
  void TearDown() override {
    vis_entry.idlefn = savedidle_;
    vis_dlgreset();
    lyvask::g_dlgscript.clear();
    lyt_textsink() = savedout_;
    lyt_sethandler(905, saved905_);
    lyt_sethandler(906, saved906_);
    lyt_sethandler(910, saved910_);
    lyt_batchreport() = savedreport_;
    vis_progress.cancel = 0;
    ldm_power.root[0] = -1;
    FilesTest::TearDown();
  }
  static constexpr int kSpaces = 20;
  // A queued space key with the use flag: the report takes its text form and the wait ends.
  static void space() { ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, ' ', 0), 0); }
  // The report in the text form; what it wrote, with the design file's name replaced. Spaces
  // are queued for the waits of full text screens (their number depends on the window) and the
  // report's own wait.
  std::string textform() {
    g_written.clear();
    for (int k = 0; k < kSpaces; ++k) space();
    EXPECT_EQ(led_report(), 0);
    EXPECT_LT(vis_iactcount(), kSpaces);  // the wait took a key
    vis_clriactqueue();
    EXPECT_EQ(led_st().textscreen, 0);  // and the work area was drawn again
    return replaced(g_written, file_, "$FILE");
  }
  // The report in the dialog form; the text of the dialog's field.
  std::string dialogform() {
    g_shown.clear();
    readdialog();
    EXPECT_EQ(led_report(), 0);
    EXPECT_EQ(g_shown.size(), 1u);
    return g_shown.empty() ? "" : replaced(g_shown[0], file_, "$FILE");
  }
  // The report's line that begins with prefix ("" when none).
  static std::string reportline(const std::string &prefix) {
    std::vector<std::string> lines;
    EXPECT_EQ(lyt_reportlines(&lines), 0);
    for (const std::string &l : lines)
      if (l.compare(0, prefix.size(), prefix) == 0) return l;
    return "";
  }

  LytReportFn savedreport_ = nullptr;
  LytHandler saved905_ = nullptr, saved906_ = nullptr, saved910_ = nullptr;
  LytTextSink savedout_ = nullptr;
  int (*savedidle_)() = nullptr;
};

// Layout records as the shell's fixture board has them, with the power layer nets given.
Toks body(const std::vector<std::string> &powernets, const Toks &extra = Toks()) {
  Toks t;
  t.add(ldmfix::layers(1));
  t.add(ldmfix::powlayers(12, powernets));
  t.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
  t.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, 4000)));
  t.add(ldmfix::viadef(1, "via1"));
  t.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "dip14"));
  t.add(ldmfix::poly(16, 0, 1, "", ldmls::square(1500, 1500, 200)));
  return t.add(extra);
}

// ---- The report text -----------------------------------------------------------------------

// A board without errors shows the file, the element, the check state, the nets, the open
// connections and the layers; both forms show the same text.
TEST_F(Report, CleanBoardInBothForms) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  std::string dialog = dialogform();
  expectgolden("clean", dialog);
  EXPECT_EQ(textform(), dialog);
  // The command runs it as well.
  g_shown.clear();
  readdialog();
  EXPECT_EQ(led_dispatch(905, 0), 0);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(replaced(g_shown[0], file_, "$FILE"), dialog);
}

// The width of the shown field (columns), 0 when no dialog is shown.
// The column of the OK button, centred under the text: it follows the dialog's width.
double okcolumn() {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  for (int i = 0; it && i < n; ++i)
    if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_OK) return it[i].x;
  return 0;
}
// The following steps wait until the dialog is shown in another width (at most 5 s).
double g_firstw = 0;
void waitrebuilt(uint32_t end) {
  lyvask::g_dlgscript.push_front([end] {
    if (okcolumn() == g_firstw && int32_t(plq_ticks() - end) < 0) waitrebuilt(end);
  });
}

// A resized report is built again in its new size, with the same text; the size is kept.
TEST_F(Report, ResizedDialogIsBuiltAgain) {
  vis_dialvariant = 1;  // the new size stays with this test
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  lyvask::g_dlgscript.push_back([] {
    g_firstw = okcolumn();
    plq_dlgsynthresize(lyvask::win(), 900, 420);
  });
  lyvask::g_dlgscript.push_back([] { waitrebuilt(plq_ticks() + 5000); });
  readdialog();
  EXPECT_EQ(led_report(), 0);
  EXPECT_EQ(g_firstw, (LYT_REPORT_W - 6) / 2);  // built first in the default width
  ASSERT_EQ(g_shown.size(), 1u);
  expectgolden("clean", replaced(g_shown[0], file_, "$FILE"));
  double w = 0, h = 0;
  ASSERT_EQ(vis_dialgetpos(LYT_REPORT_DLG, &w, &h), 0);
  EXPECT_NE(w, LYT_REPORT_W);
  EXPECT_GE(w, LYT_REPORT_MINW);
  EXPECT_GE(h, LYT_REPORT_MINH);
}

// Every count line of the check and the netlist: shorts, copper distances with those against
// the own net, documentary distances, heights, power supply errors, unplaced parts, part type
// errors, part sides, fill notes, hidden errors, missing netlist pins, hidden nets and pins, the
// airlines and the duplicate segments after the layer lines.
TEST_F(Report, EveryCountLine) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  // Netlist: u1 (placed as dip14, listed as dip16) with pin 3 its package lacks; u2 not placed.
  ASSERT_EQ(ldmfix::write(file_, 101, "dip16",
                          [] {
                            Toks t = ldmfix::header(-500, -500, 500, 500);
                            t.add(ldmfix::part(true, "1", -300, 0, 0, 0, 0, "via1", false, 102));
                            return t.add(ldmfix::end());
                          }()),
            0);
  std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}, {"n3", 3}};
  std::vector<ldmfix::FPart> parts = {
      {"u1", "dip16", -1, -1, {}, {}, {{"1", 1}, {"2", 1}, {"3", 2}}},
      {"u2", "dip14", -1, -1, {}, {}, {{"1", 3}, {"2", 3}}}};
  ASSERT_EQ(ldmfix::write(file_, 200, "board", ldmfix::netlist(true, nets, parts)), 0);
  ASSERT_EQ(loadboard(), 3);  // loaded, pin 3 reported missing

  // Check records of every kind on the two first placed items.
  LdmNode *a = ldm_tab.livehead, *b = a ? a->next : nullptr;
  ASSERT_NE(b, nullptr);
  struct Rec {
    int kind;
    bool samenet, hidden;
  } recs[] = {{DRC_ERR_DIST, false, false},     {DRC_ERR_DIST, true, false},
              {DRC_ERR_DIST, true, true},       {DRC_ERR_DOCDIST, false, false},
              {DRC_ERR_HEIGHT, false, false},   {DRC_ERR_HEIGHT, false, true},
              {DRC_ERR_PARTSIDE, false, false}, {DRC_ERR_FILLNOTE, false, false},
              {DRC_ERR_DUPSEG, false, false},   {DRC_ERR_DUPSEG, false, false}};
  double x = 0;
  for (const Rec &r : recs) {
    double box[4] = {x, 0, x + 1, 1};
    x += 10;
    ASSERT_EQ(drc_adderror(a, b, nullptr, box, 0, box, 0, 12, 1, r.kind, nullptr), 0);
    DrcError *rec = drc_errrecord(drc_errhead());
    ASSERT_NE(rec, nullptr);
    if (r.samenet) rec->fig[0].net = rec->fig[1].net = 1;
    if (r.hidden) {
      char id[DRC_IDMAX + 1];
      drc_errorid(rec, id);
      ASSERT_EQ(drc_hideerror(id), 0);
    }
  }
  // A short circuit and a power layer area with an overlap mark.
  int t = ldm_newtree();
  ASSERT_GE(t, 0);
  ldm_net.treemap[t] = -1;
  auto *area = static_cast<LdmPowArea *>(ldm_allocrec(1, sizeof(LdmPowArea), 1));
  area->overlap = 1;
  ldm_power.root[0] = ldm_newentry(area, LDM_ITEM_POWAREA);
  // n2's airlines and pin u1.2's hidden.
  ldm_net.nets[ldm_findnet("n2")].VIS = 0;
  int u1 = ldm_findpart("u1");
  ldm_net.parts[u1].pins[ldm_findpartpin(u1, "2")].VIS = 0;

  expectgolden("counts", textform());
}

// The schematic saved after the last packager run, the name update and the pending
// backannotation request of the layout's file; a schematic older than the run is not listed.
TEST_F(Report, PackagerRunsAndBackannotationRequest) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(ldmfix::write(file_, DDB_CLASS_LOGNETLIST, "old", ldmfix::runlog()), 0);
  ASSERT_EQ(ldmfix::write(file_, DDB_CLASS_PHYSNETLIST, "pack_log", ldmfix::runlog()), 0);
  ASSERT_EQ(ldmfix::write(file_, DDB_CLASS_PHYSASSIGN, "names", ldmfix::runlog()), 0);
  ASSERT_EQ(ldmfix::write(file_, DDB_CLASS_BAREQUEST, "board", ldmfix::runlog()), 0);
  sleep(1);  // dates count seconds
  ASSERT_EQ(ldmfix::write(file_, DDB_CLASS_LOGNETLIST, "plan1", ldmfix::runlog()), 0);
  ASSERT_EQ(loadboard(), 0);
  std::string text = dialogform();
  // The run dates (written within the same second, or not).
  text = replaced(text, elemdate(file_, DDB_CLASS_PHYSNETLIST, "pack_log"), "$RUNDATE");
  text = replaced(text, elemdate(file_, DDB_CLASS_PHYSASSIGN, "names"), "$RUNDATE");
  text = replaced(text, elemdate(file_, DDB_CLASS_LOGNETLIST, "plan1"), "$PLANDATE");
  expectgolden("runs", text);
}

// The check state: "100%" after a completed batch check (through the command, whose report
// follows); a stopped check keeps the state it found; a changed distance clears it; a switched
// off check says so.
TEST_F(Report, CheckStateAfterBatchStopAndDistance) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  ASSERT_EQ(loadboard(), 0);
  const std::string drc = lyt_rmsg(LYT_R_DRC);
  const std::string full = replaced(drc, "%s", lyt_rmsg(LYT_R_DRCFULL));
  const std::string part = replaced(drc, "%s", lyt_rmsg(LYT_R_DRCPART));
  readdialog();
  EXPECT_EQ(led_dispatch(906, 0), 0);
  ASSERT_EQ(g_shown.size(), 1u);
  expectgolden("batch", replaced(g_shown[0], file_, "$FILE"));

  struct Case {
    int before;
    std::string shown;
  } stops[] = {{1, full}, {0, part}};
  for (const Case &c : stops) {
    SCOPED_TRACE(c.before);
    led_st().drccomplete = c.before;
    g_written.clear();
    vis_progress.cancel = 1;
    answer("j");  // "DRC abbrechen ?"
    for (int k = 0; k < kSpaces; ++k) space();
    EXPECT_EQ(led_batchdrc(), 1);
    vis_clriactqueue();
    EXPECT_NE(g_written.find(c.shown + "\n"), std::string::npos) << g_written;
  }

  vis_progress.cancel = 0;
  led_st().drccomplete = 1;
  answer("1.234");
  EXPECT_EQ(led_setdisttrace(), 0);
  EXPECT_EQ(reportline(drc.substr(0, 10)), part);
  led_st().drcdisable = 1;
  EXPECT_EQ(reportline(drc.substr(0, 10)), replaced(drc, "%s", lyt_rmsg(LYT_R_DRCOFF)));
}

// ---- Single lines --------------------------------------------------------------------------

// The open connections name the first reason that applies; the airline line shows the hidden
// nets and pins.
TEST_F(Report, OpenConnectionAndAirlineForms) {
  ASSERT_EQ(writeboard(file_, "board"), 0);
  // Both pins of u1 on n1: one airline between them.
  std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
  std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 1}}}};
  ASSERT_EQ(ldmfix::write(file_, 200, "board", ldmfix::netlist(true, nets, parts)), 0);
  struct Case {
    const char *name;
    void (*change)();
    const char *open, *air;
  } cases[] = {
      {"plain", [] {}, "Anzahl offene Verbindungen .....: 0",
       "Anzahl Airlines ................: 1"},
      {"short",
       [] {
         int t = ldm_newtree();
         ldm_net.treemap[t] = -1;
       },
       "Anzahl offene Verbindungen .....: >=1 (Kurzschluesse!)", nullptr},
      {"unplaced", [] { ldm_net.parts[0].USED = 0; },
       "Anzahl offene Verbindungen .....: >=2 (fehlende Bauteile!)", nullptr},
      {"missing pin", [] { ldm_net.parts[0].pins[1].NREF = -1; },
       "Anzahl offene Verbindungen .....: >=1 (fehlende Pins!)", nullptr},
      {"part type", [] { ldm_net.parts[0].MACRO = -7; },
       "Anzahl offene Verbindungen .....: >=0 (Bauteiltypfehler!)", nullptr},
      {"hidden net", [] { ldm_net.nets[1].VIS = 0; }, nullptr,
       "Anzahl Airlines ................: 1 (1 Netze ausgeblendet)"},
      {"hidden pin", [] { ldm_net.parts[0].pins[0].VIS = 0; }, nullptr,
       "Anzahl Airlines ................: 1 (1 Pins ausgeblendet)"},
      {"hidden both",
       [] {
         ldm_net.nets[1].VIS = 0;
         ldm_net.parts[0].pins[0].VIS = 0;
         ldm_net.parts[0].pins[1].VIS = 0;
       },
       nullptr, "Anzahl Airlines ................: 1 (1 Netze, 2 Pins ausgeblendet)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(loadboard(), 0);
    c.change();
    if (c.open) {
      EXPECT_EQ(reportline("Anzahl offene"), c.open);
    }
    if (c.air) {
      EXPECT_EQ(reportline("Anzahl Airlines"), c.air);
    }
    ASSERT_EQ(incommand(9005, [] { return led_closeelem(); }), 0);
  }
}

// Power layers with a net or an item (an area only with a net); signal layers above the top
// layer with an item, ten on the first line and twelve on each further one; keepout areas and
// items that carry "nolayerscan" do not count.
TEST_F(Report, UsedLayers) {
  auto path = [](int layer) {
    return ldmfix::line(17, layer, 10, -1, {{0, 2000, 2000}, {0, 2500, 2000}});
  };
  auto area = [](int layer, int kind, const char *net) {
    return ldmfix::poly(16, layer, kind, net, ldmls::square(100, 100, 50));
  };
  std::vector<std::string> twelfth(12, "");
  twelfth[11] = "n2";
  struct Case {
    const char *name;
    std::vector<std::string> powernets;
    Toks items, traces;
    std::vector<std::string> lines;  // the power line, then the signal lines
  } cases[] = {
      {"five and seven",
       std::vector<std::string>(12, ""),
       area(769, 4, "n1").add(area(771, 4, "")).add(area(7, 2, "")),
       path(4).add(path(6)),
       {"Benutzte Versorgungslagen ......: 2", "Benutzte Signallagen ...........: 1-2,5,7"}},
      {"power net and path",
       twelfth,
       Toks(),
       path(770),
       {"Benutzte Versorgungslagen ......: 3,12", "Benutzte Signallagen ...........: 1-2"}},
      {"nolayerscan",
       std::vector<std::string>(12, ""),
       area(8, 1, "")
           .add(ldmfix::rules({ldmfix::Assign{"pcb_rules", "nolayerscan", {ldmfix::Val(20, 1)}}},
                              {}))
           .add(area(10, 1, "")),
       Toks(),
       {"Benutzte Versorgungslagen ......: -", "Benutzte Signallagen ...........: 1-2,11"}},
      {"three lines",
       std::vector<std::string>(12, ""),
       Toks(),
       [&] {
         Toks t;
         for (int c = 2; c < 26; ++c) t.add(path(c));
         return t;
       }(),
       {"Benutzte Versorgungslagen ......: -",
        "Benutzte Signallagen ...........: 1-2,3,4,5,6,7,8,9,10,11,12",
        "Benutzte Signallagen ...........: 13,14,15,16,17,18,19,20,21,22,23,24",
        "Benutzte Signallagen ...........: 25,26"}},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ldmls::writelibrary(file_), 0);
    ASSERT_EQ(ldmfix::write(file_, 100, "board", ldmls::layout(body(c.powernets, c.items))), 0);
    ASSERT_EQ(ldmfix::write(file_, 150, "board", c.traces.add(ldmfix::end())), 0);
    ASSERT_EQ(ldmfix::write(file_, 160, "board", ldmfix::drcparams(1, {})), 0);
    ASSERT_EQ(ldmfix::write(file_, 200, "board", ldmls::netlist()), 0);
    ASSERT_EQ(loadboard(), 0);
    std::vector<std::string> lines;
    ASSERT_EQ(lyt_reportlines(&lines), 0);
    std::vector<std::string> layerlines;
    for (const std::string &l : lines)
      if (l.compare(0, 8, "Benutzte") == 0) layerlines.push_back(l);
    EXPECT_EQ(layerlines, c.lines);
    ASSERT_EQ(incommand(9005, [] { return led_closeelem(); }), 0);
  }
}

// ---- Backannotation request lookup ---------------------------------------------------------

TEST_F(Report, BackannotationRequestLookup) {
  const std::string plain = path("plain.ddb"), withreq = path("req.ddb"), junk = path("junk.ddb");
  ASSERT_EQ(ldmfix::write(plain, 100, "board", ldmfix::runlog()), 0);
  ASSERT_EQ(ldmfix::write(withreq, DDB_CLASS_BAREQUEST, "chg1", ldmfix::runlog()), 0);
  std::ofstream(junk) << "no design file at all";
  struct Case {
    std::string file;
    int result;
    const char *name;
    bool message;
  } cases[] = {
      {path("none.ddb"), 0, "", false},
      {plain, 0, "", false},
      {withreq, 1, "chg1", false},
      {junk, 0, "", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    vis_msgreset();
    char name[LYT_NAMEMAX + 1] = "x";
    EXPECT_EQ(led_findbarequest(c.file.c_str(), name), c.result);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(vis_msgline.count > 0, c.message);
    EXPECT_TRUE(ldmls::allclosed());
  }
}

// ---- Refusals ------------------------------------------------------------------------------

// Without an element the report is refused; the overlap scan of a pad is refused before its
// question, without a report.
TEST_F(Report, RefusedWithoutElementAndForAPad) {
  led_st().elemclass = -1;
  vis_msgreset();
  EXPECT_EQ(led_report(), -1);
  EXPECT_GT(vis_msgline.count, 0);
  EXPECT_TRUE(g_shown.empty());

  ASSERT_EQ(writeboard(file_, "board"), 0);
  led_st().cmdlevel = 1;
  led_st().cmdid = 200;
  ASSERT_GE(led_cmdload(1, file_.c_str(), "pad1", 103), 0);
  led_st().cmdlevel = 0;
  led_st().cmdid = -1;
  ASSERT_EQ(led_st().elemclass, 103);
  vis_msgreset();
  answer("j");
  EXPECT_EQ(led_overlapscan(), -1);
  EXPECT_EQ(vis_iactcount(), 1);  // not asked
  vis_clriactqueue();
  EXPECT_TRUE(g_written.empty());
  EXPECT_TRUE(g_shown.empty());
  EXPECT_GT(vis_msgline.count, 0);
  // The report itself shows a pad.
  std::vector<std::string> lines;
  ASSERT_EQ(lyt_reportlines(&lines), 0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], std::string("Typ : ") + vis_classname(103) + " / Element : pad1");
}

}  // namespace
