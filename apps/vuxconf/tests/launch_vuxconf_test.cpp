// The setup editor in-process under the offscreen platform, driven by synthesized input from the
// hook its loops call on every pass: the control table against the template, defaults, a setup
// compiled by cfgbake stored back unchanged, Cancel with and without changes, scrolling, the
// 18-byte names, display indexes, the font face combos, Browse, a malformed element, an
// unwritable setup file, the start of the main shell, the SETUP text of Export (goldens) and its
// compilation by cfgbake.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cfb_setup.h"
#include "ddb.h"
#include "launch_stubdir.h"
#include "plq_dialog.h"
#include "plq_filedlg.h"
#include "plq_mbox.h"
#include "plq_widgets.h"
#include "plq_window.h"
#include "ste.h"
#include "test_env.h"
#include "tools_cfb_dump.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"

namespace {

namespace fs = std::filesystem;
using launchtest::Args;
using launchtest::TempDir;

// The script the pass hook plays: one step per pass while the dialog (or a box or file dialog
// it opened) waits. A run that outlasts its script by far fails and is cancelled.
std::vector<std::function<void()>> g_script;
size_t g_next = 0;
int g_idle = 0;

void passhook() {
  if (g_next < g_script.size()) {
    g_script[g_next++]();
    return;
  }
  if (++g_idle < 400) return;
  ADD_FAILURE() << "the dialog outlasted its script";
  g_idle = 0;
  if (plq_boxopened()) plq_boxpress(-2);
  if (plq_filedlgopen()) plq_filedlgkey(1);
  ste_dlg.discard = ste_dlg.done = 1;
}

// A step that repeats until cond holds (at most about 400 passes), then runs then.
std::function<void()> when(std::function<bool()> cond, std::function<void()> then) {
  auto tries = std::make_shared<int>(0);
  return [cond, then, tries] {
    if (!cond() && ++*tries < 400) {
      --g_next;
      return;
    }
    then();
  };
}

int dlg() { return ste_dlg.dlg; }
void click(int id) { plq_dlgsynthclick(dlg(), id); }
// Answers the open box with button i once it is open.
std::function<void()> answerbox(int i, std::string *text = nullptr) {
  return when([] { return plq_boxopened() != 0; },
              [i, text] {
                if (text) *text = plq_boxtext();
                plq_boxpress(i);
              });
}
// Types name into the open file dialog and presses Return.
std::function<void()> filedialog(std::string name, std::string *title = nullptr) {
  return when([] { return plq_filedlgopen() != 0; },
              [name, title] {
                if (title) *title = plq_filedlgtitle();
                plq_filedlgtype(name.c_str());
                plq_filedlgkey(0);
              });
}

std::string bytesof(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string dumpall(const std::string &file) {
  std::string out;
  for (const char *e : {CFB_ELEM_LAY, CFB_ELEM_DGR, CFB_ELEM_PACK, CFB_ELEM_FRM, CFB_ELEM_WIN})
    out += cfbtest::dumpelem(file, e, std::string(e) + ": ");
  return out;
}

std::string sourcedir() {
  const char *s = std::getenv("VUX_SOURCE_DIR");
  return s ? s : ".";
}

class Setup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char arg0[] = "vuxconftest";
    static char *argv[] = {arg0, nullptr};
    int argc = 1;
    plq_init(&argc, argv);
  }
  void SetUp() override {
    fs::create_directories(data.dir() + "user");
    env.set("XDG_DATA_HOME", data.dir() + "user");
    env.set("XDG_DATA_DIRS", data.dir() + "common");
    env.set("VUX_CFGBAKE", setupfile());
    for (const char *v : {"VUX_PROGDIR", "VUX_LANG", "VUX_SCRXSCALE", "VUX_SCRYSCALE"})
      env.clear(v);
    utl_pathreset();
    utl_startreset();
    ste_dlg.passhook = passhook;
    plq_boxoffscreen(1);  // the scripts answer the boxes
    ste_reset();
    ddb_reset();
    g_script.clear();
    g_next = 0;
    g_idle = 0;
  }
  void TearDown() override {
    ste_dlg.passhook = nullptr;
    plq_boxoffscreen(0);
    ddb_reset();
    utl_pathreset();
    utl_startreset();
  }
  std::string setupfile() const { return data.dir() + "cfgbake.dat"; }
  // Runs vuxconf in-process with the arguments after the program name and the script.
  int run(const Args &args, std::vector<std::function<void()>> script) {
    g_script = std::move(script);
    g_next = 0;
    g_idle = 0;
    std::vector<std::string> store = {prog.dir() + "vuxconf"};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : store) argv.push_back(s.data());
    argv.push_back(nullptr);
    utl_pathreset();
    ste_reset();
    return ste_run(int(store.size()), argv.data());
  }
  // Compiles a SETUP text with cfgbake into the setup file file.
  void cfgbake(const std::string &text, const std::string &file) {
    std::string def = data.dir() + "in.def";
    std::ofstream(def, std::ios::binary) << text;
    launchtest::RunResult r =
        launchtest::runprogram({launchtest::buildprogram("cfgbake"), def}, {"VUX_CFGBAKE=" + file});
    ASSERT_EQ(r.code, 0) << r.out;
  }
  TempDir prog, data;
  vuxtest::Env env;
};

// A setup that sets every value away from the defaults.
const char kFullSetup[] =
    "SETUP\n"
    "LAYDOCLAYER 1 (\"Umriss\", NONE, PHYSICAL, 3);\n"
    "LAYDOCLAYER 2 (\"Oben\", SIDE1, LOGICAL, 1);\n"
    "LAYDOCLAYER 3 (\"Unten\", SIDE2, NOROTATE);\n"
    "LAYDOCLAYER 4 (\"Beide\", BOTH, LOGICAL, 2);\n"
    "LAYDOCLAYER 5 (\"Fuenf\", BOTH, PHYSICAL);\n"
    "LAYDOCLAYER 6 (\"Sechs\", NONE, PHYSICAL);\n"
    "LAYDOCLAYER 7 (\"Sieben\", SIDE1, PHYSICAL, 7);\n"
    "DOCMENU LINE 1 (2);\nDOCMENU LINE 2 (4);\n"
    "LAYMENUTEXT TOPLAYER (\"Top\");\n"
    "LAYMENUTEXT LINE 1 (\"Unten\", 1);\nLAYMENUTEXT LINE 2 (\"Oben\", 2);\n"
    "LAYMENUTEXT LINE 3 (\"Innen 3\", 5);\nLAYMENUTEXT LINE 4 (\"Innen 4\", 6);\n"
    "LAYMENUTEXT LINE 5 (\"Innen 5\", 7);\n"
    "LAYPADLAYER (ENABLE);\nLAYPLTMARKLAY (7);\nLAYGRPDISPLAY (1);\n"
    "LAYDEFLIBRARY (\"/lib/lay\");\nLAYDEFELEMENT (\"board\");\nDGRDEFLIBRARY (\"/lib/dgr\");\n"
    "PROJROOTDIR (\"/projects\");\nLAYMAXUNDO (55);\nDGRMAXUNDO (33);\nUSERUNITS (IMPERIAL);\n"
    "WINMENUMODE (PULLDOWN_RMB_CONTEXT COLOR);\nSCREENSCALE (1.25, 0.8);\n"
    "FRAMECOLOR DIALAREA (3);\nFRAMECOLOR HEADLINE (5);\nFRAMECOLOR MAINMENU BACK (9);\n"
    "END.\n";

// The dialog as it is laid out: every label, field and button whole, inside the dialog and apart
// from the others, the dialog on a 1024 x 768 screen (the layout check of the platform dialogs);
// the labels' texts whole in their controls, and the dialog centred on the screen.
TEST_F(Setup, TheDialogFitsTheSmallScreenWithEveryTextWhole) {
  ste_defaults();
  ASSERT_GT(ste_builddialog(), 0);
  ste_filldialog();
  plq_dlgstart(dlg());
  const std::vector<std::string> faults = plq_dlgfaults(dlg(), 1024, 768, nullptr);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  struct Want {
    int id;
    const char *text;
  } want[] = {{800, "Schaltplanbibliothek :"},
              {802, "Defaultelementname :"},
              {803, "Koordinatenanzeige :"},
              {807, "Menuart/Mausmodus :"},
              {811, "Gruppe Bewegtdarstellung :"},
              {818, "Schaltplan Undoschritte :"},
              {104, "Browse"},
              {100, "&OK"},
              {118, "&Export"},
              {101, "&Abbruch"},
              {817, "Anzeigeindex"},
              {823, "Popupmenues Lagenauswahl"}};
  for (const Want &w : want) {
    SCOPED_TRACE(w.id);
    EXPECT_EQ(plq_dlggettext(dlg(), w.id), w.text);
    PlqRect r;
    ASSERT_EQ(plq_dlgrect(dlg(), w.id, &r), 0);
    int tw = 0, th = 0;
    std::string plain = w.text;
    std::erase(plain, '&');
    plq_textsize(plq_stockfont(0), plain.c_str(), &tw, &th);
    EXPECT_GE(r.right - r.left, tw);
  }
  // Centred in the screen's work area (the frame measured once the dialog was shown).
  PlqRect n;
  int show = 0, sw = 0, sh = 0, wmm = 0, hmm = 0;
  plq_dlgplacement(dlg(), &n, &show);
  plq_screensize(&sw, &sh, &wmm, &hmm);
  const PlqRect a = plq_workarea(PlqRect{0, 0, sw, sh});
  if (n.right - n.left <= a.right - a.left) {
    EXPECT_NEAR(n.left - a.left, a.right - n.right, 16) << n.left << " " << n.right;
  }
  if (n.bottom - n.top <= a.bottom - a.top) {
    EXPECT_NEAR(n.top - a.top, a.bottom - n.bottom, 48) << n.top << " " << n.bottom;
  }
  plq_dlgdestroy(dlg());
  ste_dlg.dlg = 0;
}

TEST_F(Setup, ListsOfTheDialogForTheDefaults) {
  ste_defaults();
  ASSERT_GT(ste_builddialog(), 0);
  ste_filldialog();
  // List contents and their selections for the defaults.
  EXPECT_EQ(plq_dlgrowcount(dlg(), 125), 18);
  EXPECT_EQ(plq_dlgrowtext(dlg(), 125, 0), "std.");
  EXPECT_EQ(plq_dlgrowcount(dlg(), 300), 100);
  EXPECT_EQ(plq_dlgrowtext(dlg(), 300, 0), " 1");
  EXPECT_EQ(plq_dlgrowcount(dlg(), 122), 81);
  EXPECT_EQ(plq_dlgrowtext(dlg(), 900, 0), "-");
  EXPECT_EQ(plq_dlgrowcount(dlg(), 119), 10);  // "---" and the nine named layers
  EXPECT_EQ(plq_dlgcursel(dlg(), 120), 4);     // plot mark layer 3
  EXPECT_EQ(plq_dlgrowtext(dlg(), 500, 3), "Beide Seiten");
  EXPECT_EQ(plq_dlgrowtext(dlg(), 600, 2), "Norotate");
  EXPECT_EQ(plq_dlgrowtext(dlg(), 111, 2), "Pulldown. Maus rechts Kontext, links Wiederholung");
  plq_dlgdestroy(dlg());
  ste_dlg.dlg = 0;
}

TEST_F(Setup, DefaultsStoredOnOkAndStartShell) {
  prog.stubs({"vuxshell"});
  EXPECT_EQ(run({"*runvs*", prog.dir(), "/p/board.ddb"}, {[] {
                  EXPECT_EQ(plq_dlggettext(dlg(), 400), "Bestueckungs&plan");
                  EXPECT_EQ(plq_dlgcursel(dlg(), 500), 2);  // side 1 (side 2)
                  EXPECT_EQ(plq_dlggettext(dlg(), 203), "Lage &4");
                  EXPECT_EQ(plq_dlggettext(dlg(), 130), "Lage n (Bes&ts.)");
                  EXPECT_EQ(plq_dlggettext(dlg(), 106), "s1");
                  click(100);
                }}),
            0);
  CfbLaySetup lay;
  cfb_laydefaults(&lay);
  ASSERT_EQ(cfb_loadlay(setupfile().c_str(), &lay), 0);
  EXPECT_STREQ(lay.doc[8].name, "Be&massung/Hinweise");
  EXPECT_EQ(lay.doc[2].side, 2);
  EXPECT_EQ(lay.doc[2].mode, 2);
  EXPECT_EQ(lay.sigmenucount, 4);
  EXPECT_EQ(lay.plotmark, 3);
  EXPECT_EQ(lay.grpdisplay, 4);
  EXPECT_EQ(lay.padlayer, 0);
  CfbFrmSetup frm;
  cfb_frmdefaults(&frm);
  ASSERT_EQ(cfb_loadfrm(setupfile().c_str(), &frm), 0);
  EXPECT_EQ(frm.framecolor[1], 12);
  EXPECT_EQ(frm.framecolor[4], -1);
  EXPECT_EQ(frm.menuback[2], 8);
  EXPECT_EQ(launchtest::waitargs(prog.dir() + "vuxshell"),
            (Args{prog.dir() + "vuxshell", "*runsh*", prog.dir() + "\\", "/p/board.ddb"}));
}

TEST_F(Setup, CompiledSetupStoredBackUnchanged) {
  for (const std::string &text :
       {bytesof(sourcedir() + "/demo/setup/cfgbake.def"), std::string(kFullSetup)}) {
    fs::remove(setupfile());
    cfgbake(text, setupfile());
    std::string before = dumpall(setupfile());
    ASSERT_EQ(before.find("(missing)"), std::string::npos);
    EXPECT_EQ(run({}, {[] { click(100); }}), 0);
    EXPECT_EQ(dumpall(setupfile()), before);
  }
}

TEST_F(Setup, CancelStoresNothingAndAsksAfterAChange) {
  cfgbake(kFullSetup, setupfile());
  std::string before = bytesof(setupfile());
  EXPECT_EQ(run({}, {[] { click(101); }}), 0);
  EXPECT_EQ(bytesof(setupfile()), before);
  // After a change: No discards, Cancel keeps the dialog open, Yes stores.
  auto change = [] { plq_dlgsynthcombo(dlg(), 123, 30); };  // layout undo steps 50
  std::string question;
  EXPECT_EQ(run({}, {change, [] { click(101); }, answerbox(1, &question)}), 0);
  EXPECT_EQ(question, "Parameter speichern?");
  EXPECT_EQ(bytesof(setupfile()), before);
  EXPECT_EQ(run({}, {change, [] { click(101); }, answerbox(2),
                     [] { EXPECT_NE(plq_dlgexists(dlg()), 0); }, [] { click(101); }, answerbox(0)}),
            0);
  CfbLaySetup lay;
  cfb_laydefaults(&lay);
  ASSERT_EQ(cfb_loadlay(setupfile().c_str(), &lay), 0);
  EXPECT_EQ(lay.undo, 50);
}

TEST_F(Setup, ScrollingAndNamesAndDisplayIndexes) {
  std::vector<std::string> bottom;
  std::string cut;
  EXPECT_EQ(run({}, {[&] {
                       plq_dlgsynthscroll(dlg(), 121, PLQ_SB_BOTTOM, 0);
                       for (int r = 0; r < 6; ++r) bottom.push_back(plq_dlggettext(dlg(), 700 + r));
                       plq_dlgsynthscroll(dlg(), 121, PLQ_SB_TOP, 0);
                     },
                     // The 19th character goes again at once.
                     [] { plq_dlgsettext(dlg(), 401, ""); },
                     [] { plq_dlgsynthtype(dlg(), 401, "1234567890123456789"); },
                     [&] { cut = plq_dlggettext(dlg(), 401); },
                     // Layers 1 and 2 both get display index 5: the later one loses it.
                     [] { plq_dlgsynthcombo(dlg(), 900, 5); },
                     [] { plq_dlgsynthcombo(dlg(), 901, 5); }, [] { click(100); }}),
            0);
  EXPECT_EQ(bottom, (std::vector<std::string>{"95", "96", "97", "98", "99", "100"}));
  EXPECT_EQ(cut, "123456789012345678");
  CfbLaySetup lay;
  cfb_laydefaults(&lay);
  ASSERT_EQ(cfb_loadlay(setupfile().c_str(), &lay), 0);
  EXPECT_EQ(lay.doc[0].dispindex, 4);
  EXPECT_EQ(lay.doc[1].dispindex, -1);
  EXPECT_EQ(std::string(lay.doc[1].name).size(), 18u);
}

TEST_F(Setup, ScrollCodesMoveTheFirstRow) {
  ste_defaults();
  ASSERT_GT(ste_builddialog(), 0);
  ste_filldialog();
  // The user's actions on the scroll bar; its thumb then stands at the first row's place.
  struct Case {
    int code, pos, first, thumb;
  };
  const Case cases[] = {{PLQ_SB_LINEDOWN, 0, 1, 10},  {PLQ_SB_PAGEDOWN, 0, 6, 63},
                        {PLQ_SB_LINEUP, 0, 5, 53},    {PLQ_SB_PAGEUP, 0, 0, 0},
                        {PLQ_SB_LINEUP, 0, 0, 0},     {PLQ_SB_THUMBTRACK, 500, 47, 500},
                        {PLQ_SB_BOTTOM, 0, 94, 1000}, {PLQ_SB_PAGEDOWN, 0, 94, 1000},
                        {PLQ_SB_TOP, 0, 0, 0}};
  EXPECT_EQ(plq_dlgscrollpos(dlg(), 121), 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    plq_dlgsynthscroll(dlg(), 121, c.code, c.pos);
    EXPECT_EQ(ste_dlg.first, c.first);
    EXPECT_EQ(plq_dlgscrollpos(dlg(), 121), c.thumb);
    EXPECT_EQ(plq_dlggettext(dlg(), 700), std::to_string(c.first + 1));
  }
  plq_dlgdestroy(dlg());
  ste_dlg.dlg = 0;
}

TEST_F(Setup, BrowseTakesANonDatabaseLibraryAfterItsMessage) {
  std::string lib = data.dir() + "notddb.ddb", msg;
  std::ofstream(lib) << std::string(1024, 'x');  // whole blocks, but no design database
  std::string field;
  std::string start = data.dir() + "old";
  EXPECT_EQ(run({}, {[&] {
                       plq_dlgsettext(dlg(), 103, start.c_str());  // the dialog starts there
                       click(102);
                     },
                     filedialog("notddb.ddb"), answerbox(0, &msg),
                     when([] { return plq_dlggettext(dlg(), 103) != ""; },
                          [&] { field = plq_dlggettext(dlg(), 103); }),
                     [] { click(100); }}),
            0);
  EXPECT_EQ(msg, "Datei ist keine CAD Datei!");
  EXPECT_EQ(field, data.dir() + "notddb");
  CfbPackSetup pack;
  cfb_packdefaults(&pack);
  ASSERT_EQ(cfb_loadpack(setupfile().c_str(), &pack), 0);
  EXPECT_EQ(std::string(pack.library), data.dir() + "notddb");
}

// Headless nobody can answer the dialog: it is cancelled at once with its line on standard
// error, nothing is written, and the run ends with 1.
TEST_F(Setup, HeadlessDialogIsCancelledAndEndsWithOne) {
  ste_dlg.passhook = nullptr;
  plq_boxoffscreen(0);
  cfgbake(kFullSetup, setupfile());
  std::string before = bytesof(setupfile());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({}, {}), 1);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(" (Abbrechen)\n"), std::string::npos) << err;
  EXPECT_TRUE(ste_dlg.unanswered);
  EXPECT_EQ(bytesof(setupfile()), before);
}

TEST_F(Setup, MalformedElementShowsItsMessageAndStartsTheShell) {
  {
    DdbHandle h = ddb_open(setupfile().c_str(), 1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ddb_elemcreate(h, DDB_CLASS_SETUP, CFB_ELEM_FRM, 1), 0);
    ddb_writeint(h, 77);  // no such tag
    ddb_writeint(h, 0);
    ASSERT_EQ(ddb_elemclose(h), 0);
    ASSERT_EQ(ddb_close(h), 0);
  }
  std::string before = bytesof(setupfile()), msg;
  prog.stubs({"vuxshell"});
  bool dialog = false;
  // The run failed: exit code 1.
  EXPECT_EQ(run({"*runvs*", prog.dir()}, {[&] { dialog = ste_dlg.dlg != 0; }, answerbox(0, &msg)}),
            1);
  EXPECT_FALSE(dialog);
  EXPECT_EQ(msg, "Der Dateiaufbau ist fehlerhaft!");
  EXPECT_EQ(bytesof(setupfile()), before);
  EXPECT_EQ(launchtest::waitargs(prog.dir() + "vuxshell"),
            (Args{prog.dir() + "vuxshell", "*runsh*", prog.dir() + "\\"}));
}

TEST_F(Setup, UnwritableSetupFileReturnsToTheDialog) {
  std::string bad = data.dir() + "missing/dir/cfgbake.dat", msg;
  env.set("VUX_CFGBAKE", bad);
  int dialogs = 0;
  EXPECT_EQ(run({}, {[&] {
                       ++dialogs;
                       click(100);
                     },
                     answerbox(0, &msg),
                     when([] { return ste_dlg.dlg != 0 && !plq_boxopened(); },
                          [&] {
                            ++dialogs;
                            click(101);
                          })}),
            0);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(msg, "Zugriffsfehler, die Setup-Datei '" + bad + "' ist nicht schreibbar!");
  // Without arguments no shell is started.
  EXPECT_STREQ(utl_cmdline(), "");
}

TEST(SetupProgram, RefusedCalls) {
  std::string exe = launchtest::buildprogram("vuxconf");
  TempDir d;
  for (const Args &a : {Args{exe, "*runsh*", d.dir()}, Args{exe, "*runvs*"},
                        Args{exe, "*runvs*", d.dir(), "a", "b"}}) {
    launchtest::RunResult r = launchtest::runprogram(a, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.out, "Ungueltiger Aufruf!\n");
  }
}

// --- The SETUP text -------------------------------------------------------------------------

void expectgoldentext(const std::string &name, const std::string &text) {
  std::string path = sourcedir() + "/apps/vuxconf/tests/golden/" + name;
  const char *upd = std::getenv("VUX_UPDATE_GOLDEN");
  if (upd && std::string(upd) == "1") {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, bytesof(path)) << path;
}

TEST_F(Setup, ExportWritesTheGoldenTexts) {
  std::string out = data.dir() + "out.def", title;
  fs::current_path(data.dir());  // the save dialog starts in the current directory
  EXPECT_EQ(run({}, {[] { click(118); }, filedialog("out.def", &title), [] { click(101); }}), 0);
  EXPECT_EQ(title, "Definitionsdateiname ?");
  expectgoldentext("defaults.def", bytesof(out));
  cfgbake(kFullSetup, setupfile());
  fs::remove(out);
  EXPECT_EQ(run({}, {[] { click(118); }, filedialog("out"), [] { click(101); }}), 0);
  expectgoldentext("full.def", bytesof(out));
}

// The values cfgbake stores from an export equal the editor's.
void expectsamevalues(const std::string &file) {
  const SteValues &v = ste_values;
  CfbLaySetup lay;
  CfbDgrSetup dgr;
  CfbFrmSetup frm;
  CfbWinSetup win;
  cfb_laydefaults(&lay);
  cfb_dgrdefaults(&dgr);
  cfb_frmdefaults(&frm);
  cfb_windefaults(&win);
  ASSERT_EQ(cfb_loadlay(file.c_str(), &lay), 0);
  ASSERT_EQ(cfb_loaddgr(file.c_str(), &dgr), 0);
  ASSERT_EQ(cfb_loadfrm(file.c_str(), &frm), 0);
  ASSERT_EQ(cfb_loadwin(file.c_str(), &win), 0);
  for (int k = 0; k < CFB_DOCLAYERS; ++k) {
    SCOPED_TRACE(k);
    // cfgbake keeps names of at most 18 bytes ("Be&massung/Hinweise" of the defaults has 19).
    EXPECT_EQ(std::string(lay.doc[k].name), std::string(v.lay.doc[k].name).substr(0, 18));
    if (!lay.doc[k].name[0]) continue;
    EXPECT_EQ(lay.doc[k].side, v.lay.doc[k].side);
    EXPECT_EQ(lay.doc[k].mode, v.lay.doc[k].mode);
    EXPECT_EQ(lay.doc[k].dispindex, v.lay.doc[k].dispindex);
  }
  EXPECT_EQ(lay.sigmenucount, v.lay.sigmenucount);
  for (int l = 0; l < v.lay.sigmenucount; ++l) {
    EXPECT_STREQ(lay.sigmenu[l].text, v.lay.sigmenu[l].text);
    EXPECT_EQ(lay.sigmenu[l].layer, v.lay.sigmenu[l].layer);
  }
  EXPECT_EQ(lay.docmenucount, v.lay.docmenucount);
  EXPECT_EQ(lay.padlayer, v.lay.padlayer);
  EXPECT_EQ(lay.plotmark, v.lay.plotmark);
  EXPECT_EQ(lay.grpdisplay, v.lay.grpdisplay);
  EXPECT_STREQ(lay.toplayer, v.lay.toplayer);
  EXPECT_STREQ(lay.library, v.lay.library);
  EXPECT_STREQ(lay.element, v.lay.element);
  EXPECT_EQ(lay.userunits, v.lay.userunits);
  EXPECT_EQ(lay.undo, v.lay.undo);
  EXPECT_STREQ(dgr.library, v.dgr.library);
  EXPECT_EQ(dgr.undo, v.dgr.undo);
  EXPECT_EQ(frm.menumode, v.frm.menumode);
  EXPECT_STREQ(frm.rootdir, v.frm.rootdir);
  EXPECT_NEAR(frm.scalex, v.frm.scalex, 5e-4);
  EXPECT_NEAR(frm.scaley, v.frm.scaley, 5e-4);
  for (int k = 0; k < CFB_FRAMEITEMS; ++k) EXPECT_EQ(frm.framecolor[k], v.frm.framecolor[k]) << k;
  for (int k = 0; k < CFB_MENUKINDS; ++k) {
    EXPECT_EQ(frm.menucolor[k], v.frm.menucolor[k]) << k;
    EXPECT_EQ(frm.menuback[k], v.frm.menuback[k]) << k;
  }
  EXPECT_EQ(win.fontsize, v.win.fontsize);
}

TEST_F(Setup, CfgbakeCompilesTheExports) {
  std::string compiled = data.dir() + "compiled.dat";
  // The defaults, and a full setup with pad layer, menu mode 6 and colours.
  ste_defaults();
  cfgbake(ste_setuptext(), compiled);
  expectsamevalues(compiled);
  fs::remove(compiled);
  cfgbake(kFullSetup, setupfile());
  ste_reset();
  ste_defaults();
  for (auto read : {ste_readdgr, ste_readlay, ste_readfrm, ste_readwin})
    ASSERT_EQ(read(setupfile().c_str()), 0);
  EXPECT_EQ(ste_values.frm.menumode, 6);
  EXPECT_EQ(ste_values.lay.padlayer, 1);
  cfgbake(ste_setuptext(), compiled);
  expectsamevalues(compiled);
  // Menu mode 5 likewise.
  ste_values.frm.menumode = 5;
  fs::remove(compiled);
  cfgbake(ste_setuptext(), compiled);
  expectsamevalues(compiled);
}

// The five-value FONT line of an export needs cfgbake's FONT form with faces and weights.
TEST_F(Setup, DISABLED_CfgbakeCompilesTheFontOfAnExport) {
  std::string compiled = data.dir() + "compiled.dat";
  ste_defaults();
  ste_values.win.fontsize = 12;
  utl_copyname(ste_values.win.fixedface, "DejaVu Sans Mono");
  utl_copyname(ste_values.win.propface, "DejaVu Sans");
  ste_values.win.propweight = 700;
  cfgbake(ste_setuptext(), compiled);
  CfbWinSetup win;
  cfb_windefaults(&win);
  ASSERT_EQ(cfb_loadwin(compiled.c_str(), &win), 0);
  EXPECT_EQ(win.fontsize, 12);
  EXPECT_STREQ(win.fixedface, "DejaVu Sans Mono");
  EXPECT_STREQ(win.propface, "DejaVu Sans");
  EXPECT_EQ(win.fixedweight, 400);
  EXPECT_EQ(win.propweight, 700);
}

TEST_F(Setup, MenuModeKeepsItsColourBitUnlessTheSideMenuIsChosen) {
  struct Case {
    int stored, pick, want;
  };
  const Case cases[] = {{6, -1, 6}, {5, -1, 5}, {6, 1, 5}, {5, 0, 0}, {1, 2, 2}, {0, -1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored * 10 + c.pick);
    ste_reset();
    ste_defaults();
    ste_values.frm.menumode = c.stored;
    ASSERT_GT(ste_builddialog(), 0);
    ste_filldialog();
    EXPECT_EQ(plq_dlgcursel(dlg(), 111), c.stored & 3);  // 5 and 6 show their plain mode
    if (c.pick >= 0) plq_dlgsetcursel(dlg(), 111, c.pick);
    ste_readdialog();
    EXPECT_EQ(ste_values.frm.menumode, c.want);
    plq_dlgdestroy(dlg());
    ste_dlg.dlg = 0;
  }
}

// The faces are chosen from the installed families; a stored face that is not installed stays.
TEST_F(Setup, FaceCombosOfferTheFamiliesAndAChoiceIsAChange) {
  std::vector<std::string> fixed = plq_fontfamilies(1, 0), prop = plq_fontfamilies(0, 1);
  ASSERT_GE(prop.size(), 2u) << "the test machines have several proportional families";
  ste_defaults();
  ste_values.win.fontsize = 12;
  utl_copyname(ste_values.win.fixedface, "Nirgends Mono");
  utl_copyname(ste_values.win.propface, prop.back().c_str());
  ASSERT_GT(ste_builddialog(), 0);
  ste_filldialog();
  EXPECT_EQ(plq_dlgrowcount(dlg(), 126), int(fixed.size()));
  EXPECT_EQ(plq_dlgrowcount(dlg(), 127), int(prop.size()));
  EXPECT_EQ(plq_dlggettext(dlg(), 126), "Nirgends Mono");
  EXPECT_EQ(plq_dlggettext(dlg(), 127), prop.back());
  EXPECT_EQ(ste_dlg.modified, 0);
  plq_dlgsynthcombo(dlg(), 127, 0);
  EXPECT_EQ(ste_dlg.modified, 1);
  std::string chosen = plq_dlgrowtext(dlg(), 127, 0);
  EXPECT_EQ(plq_dlggettext(dlg(), 127), chosen);
  ste_readdialog();
  EXPECT_STREQ(ste_values.win.fixedface, "Nirgends Mono");
  EXPECT_EQ(std::string(ste_values.win.propface), chosen);
  // Typing in the field is a change as well.
  ste_dlg.modified = 0;
  plq_dlgsynthtype(dlg(), 126, "X");
  EXPECT_EQ(ste_dlg.modified, 1);
  plq_dlgdestroy(dlg());
  ste_dlg.dlg = 0;
}

TEST_F(Setup, StoredLongNamesStayWhole) {
  ste_defaults();
  std::string longname(40, 'n');
  utl_copyname(ste_values.lay.doc[0].name, longname.c_str());
  utl_copyname(ste_values.lay.sigmenu[0].text, longname.c_str());
  utl_copyname(ste_values.lay.toplayer, longname.c_str());
  ASSERT_GT(ste_builddialog(), 0);
  ste_filldialog();
  ste_readdialog();
  EXPECT_EQ(std::string(ste_values.lay.doc[0].name), longname);
  EXPECT_EQ(std::string(ste_values.lay.sigmenu[0].text), longname);
  EXPECT_EQ(std::string(ste_values.lay.toplayer), longname);
  plq_dlgdestroy(dlg());
  ste_dlg.dlg = 0;
}

}  // namespace
