// Start-up of lyt: the command-line checks and the "OPK_QUIT" forms of the program run as a
// child process, the first pass of the command line in process, and the start values of the
// editor settings with the layout parameter table.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "ldm_layer.h"
#include "lyt_shellfx.h"
#include "tst_files.h"
#include "tst_run.h"
#include "ule.h"
#include "ull.h"

namespace {

using lyttest::ShellTest;

constexpr double kMm = 37.795275590551185;

class Start : public ShellTest {};

TEST_F(Start, WrongCallsEndWith255BeforeAnyWindow) {
  ASSERT_TRUE(tst_needprogram("lyt"));
  std::string d = path("");
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"*runlyt*"}},                                   // count 2
      {{"*runlyt*", d, "a.ddb", "x", "OPK", "extra"}},  // count 7
      {{"*RUNLYT*", d}},                                // token in upper case
      {{"runlyt", d, "a.ddb"}},                         //
  };
  for (const Case &c : cases) {
    TstRun r = tst_runsplit(d, "lyt", c.args, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.out,
              "Ungueltiger Aufruf!\n"
              "Aufruf: LYT *runlyt* progdir [ddbfile [element | * | program [PART | PADSTACK | PAD "
              "| partname | OPK | OPK_QUIT | OPK:program | OPK_QUIT:program]]]\n");
  }
}

TEST_F(Start, OpkQuitRunsTheProgramAndReportsItsFailure) {
  ASSERT_TRUE(tst_needprogram("lyt"));
  ASSERT_TRUE(tst_needprogram("opk"));
  const char *src = std::getenv("VUX_SOURCE_DIR");
  ASSERT_TRUE(src);
  std::string d = path("");
  std::string db = path("opkprog.vdb");
  for (const char *n : {"quitok", "quitfail"}) {
    TstRun cc = tst_runprogram(
        d, "opk", {std::string(src) + "/apps/lyt/tests/ul/" + n + ".opk", "-cp", n, "-ulp", db});
    ASSERT_EQ(cc.code, 0) << cc.out;
  }
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "VUX_OPKLIB=" + db};
  std::string file = path("board.ddb");
  struct Case {
    std::vector<std::string> args;
    int code;
    bool ran;         // quitok.out written
    const char *err;  // start of the standard error text ("" nothing of ours)
  } cases[] = {
      {{"*runlyt*", d, file, "quitok", "OPK_QUIT"}, 0, true, ""},
      {{"*runlyt*", d, file, "missing", "OPK_QUIT"}, 1, false, "UL("},
      {{"*runlyt*", d, file, "quitfail", "OPK_QUIT"}, 1, false, "UL("},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args[3]);
    std::filesystem::remove(path("quitok.out"));
    TstRun r = tst_runsplit(d, "lyt", c.args, env);
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    EXPECT_EQ(std::filesystem::exists(path("quitok.out")), c.ran);
    if (*c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    if (*c.err) {
      EXPECT_NE(r.err.find(c.args[3]), std::string::npos) << r.err;
    }
    // Nothing was loaded or created.
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST_F(Start, StartKindOfArgumentFive) {
  struct Case {
    const char *arg;
    int kind, cls;
    const char *prog;
  } cases[] = {
      {nullptr, LYT_START_LOAD, 100, nullptr},
      {"PART", LYT_START_LOAD, 101, nullptr},
      {"PADSTACK", LYT_START_LOAD, 102, nullptr},
      {"PAD", LYT_START_LOAD, 103, nullptr},
      {"Part", LYT_START_LOAD, 100, nullptr},  // keywords compare exactly
      {"OPK", LYT_START_OPK, 100, nullptr},
      {"OPK_QUIT", LYT_START_OPKQUIT, 100, nullptr},
      {"OPK:prog", LYT_START_LOADOPK, 100, "prog"},
      {"OPK_QUIT:prog2", LYT_START_LOADQUIT, 100, "prog2"},
      {"u12", LYT_START_LOADPART, 100, "u12"},
      {"X1", LYT_START_LOAD, 100, nullptr},
      {"opk", LYT_START_LOADPART, 100, "opk"},
  };
  for (const Case &c : cases) {
    int cls = 0;
    const char *prog = nullptr;
    EXPECT_EQ(lyt_startkind(c.arg, &cls, &prog), c.kind) << (c.arg ? c.arg : "-");
    EXPECT_EQ(cls, c.cls);
    EXPECT_STREQ(prog, c.prog);
  }
}

TEST_F(Start, CallCheckCountsAndToken) {
  const char *argv[8] = {"lyt", "*runlyt*", "d", "f", "e", "c", "x", nullptr};
  for (int argc = 1; argc <= 7; ++argc)
    EXPECT_EQ(lyt_checkcall(argc, const_cast<char **>(argv)), argc >= 3 && argc <= 6 ? 0 : -1)
        << argc;
  argv[1] = "*runlyt";
  EXPECT_EQ(lyt_checkcall(3, const_cast<char **>(argv)), -1);
}

TEST_F(Start, FirstPassCreateQuestionAndMissingClasses) {
  LedState &st = led_st();
  struct Case {
    const char *file, *elem, *arg5, *answer;
    bool created;
  } cases[] = {
      {"b.ddb", "board", nullptr, "n", false},  // N: no element, the loop goes on
      {"p.ddb", "part1", "PART", "j", false},   // a missing part is not offered
      {"o.ddb", "noprog", "OPK", "j", false},   // a program run loads nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    st.elemclass = -1;
    vis_clriactqueue();
    ASSERT_EQ(vis_storeiact(1, 1, 0, 0, c.answer, 0, 0, 0), 0);
    int code = -1;
    EXPECT_EQ(led_firstpass(path(c.file).c_str(), c.elem, c.arg5, &code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(st.elemclass, -1);
    EXPECT_EQ(std::filesystem::exists(path(c.file)), c.created);
    EXPECT_EQ(st.cmdlevel, 0);
    EXPECT_EQ(st.cmdid, -1);
    // The question takes the answer; the other forms leave it queued.
    EXPECT_EQ(vis_iactcount(), std::strcmp(c.answer, "n") == 0 ? 0 : 1);
  }
  vis_clriactqueue();
  // "OPK_QUIT" ends the first pass: its program is missing, so the run failed.
  int code = -1;
  EXPECT_EQ(led_firstpass(path("q.ddb").c_str(), "noprog", "OPK_QUIT", &code), 1);
  EXPECT_EQ(code, 1);
}

TEST_F(Start, DefaultsSetTheStartValues) {
  ldm_setup.undodepth = 7;
  // Values a previous run left.
  for (int n = 0; n < LYT_NINTPAR; ++n) *lyt_intparref(n) = 99;
  for (int n = 0; n < LYT_NDBLPAR; ++n) *lyt_dblparref(n) = 99.0;
  for (int n = 0; n < LYT_NSTRPAR; ++n) *lyt_strparref(n) = "old";
  ASSERT_EQ(led_defaults(), 0);
  std::map<int, int> ints = {{3, 1},   {9, 5},    {12, 2},  {13, 147}, {16, 50},
                             {22, 2},  {24, 1},   {25, 1},  {26, 1},   {28, 4},
                             {32, 2},  {45, -2},  {46, -2}, {108, 1},  {113, 2},
                             {116, 2}, {131, -1}, {132, 1}, {133, 2},  {136, 1},
                             {138, 1}, {139, 1},  {140, 1}, {141, 1},  {115, LED_NOLAYER_OUTLINE}};
  for (int n = 117; n <= 127; ++n) ints[n] = 15;
  for (int n = 0; n < LYT_NINTPAR; ++n) {
    int want = ints.count(n) ? ints[n] : 0;
    EXPECT_EQ(*lyt_intparref(n), want) << "int " << n;
  }
  std::map<int, double> dbls = {
      {3, 0.3 * kMm},  {5, 0.3 * kMm},  {8, 0.3 * kMm},         {27, 0.3 * kMm}, {33, 0.3 * kMm},
      {4, 0.1 * kMm},  {7, 48.0},       {9, 2.356194490192345}, {10, 13.0},      {11, 1.0},
      {28, 0.4 * kMm}, {29, 0.4 * kMm}, {30, 0.5 * kMm},        {31, 0.5 * kMm}, {32, 2.1 * kMm},
  };
  for (int n = 0; n < LYT_NDBLPAR; ++n) {
    double want = dbls.count(n) ? dbls[n] : 0.0;
    EXPECT_NEAR(*lyt_dblparref(n), want, 1e-9) << "double " << n;
  }
  std::map<int, std::string> strs = {{5, "drill1"}, {6, "*hole*"}, {7, "d*"}};
  for (int n = 0; n < LYT_NSTRPAR; ++n)
    EXPECT_EQ(*lyt_strparref(n), strs.count(n) ? strs[n] : "") << "string " << n;
  // The settings the display reads are the display state's.
  const LedState &st = led_st();
  EXPECT_EQ(st.keepoutmask, 5);
  EXPECT_EQ(st.selfexcl, 0);
  EXPECT_EQ(st.clearancepattern, 147);
  EXPECT_EQ(st.infodisplay, 1);
  EXPECT_EQ(st.polyclassmask[8], 15);
  EXPECT_DOUBLE_EQ(st.pickaperture, LED_PICKAPERTURE_DEFAULT);
  EXPECT_DOUBLE_EQ(st.power.border, 2.1 * kMm);
  EXPECT_EQ(st.drcdisable, 0);
  EXPECT_EQ(st.octagonal, 1);
  EXPECT_DOUBLE_EQ(st.widthlimit, 1.5 * kMm);
  // Undo name ring of depth + 1 empty slots; the layer display table all on.
  EXPECT_EQ(st.undo.names.size(), 8u);
  for (const std::string &s : st.undo.names) EXPECT_EQ(s, "");
  for (int v : lyt_set().sigvisible) EXPECT_EQ(v, 1);
  for (int v : lyt_set().specvisible) EXPECT_EQ(v, 1);
  EXPECT_EQ(lyt_set().trkname, "trkparam.dat");
  // Out of range numbers have no storage.
  EXPECT_EQ(lyt_intparref(-1), nullptr);
  EXPECT_EQ(lyt_intparref(LYT_NINTPAR), nullptr);
  EXPECT_EQ(lyt_dblparref(LYT_NDBLPAR), nullptr);
  EXPECT_EQ(lyt_strparref(LYT_NSTRPAR), nullptr);
}

TEST_F(Start, UndoDepthZeroGivesOneSlot) {
  ldm_setup.undodepth = 0;
  ASSERT_EQ(led_defaults(), 0);
  EXPECT_EQ(led_st().undo.names.size(), 1u);
}

TEST_F(Start, DataFilesFollowTheirVariables) {
  setenv("VUX_LYTLIB", path("my.dat").c_str(), 1);
  setenv("VUX_TRKLIB", path("trk.dat").c_str(), 1);
  utl_pathreset();
  ASSERT_EQ(led_defaults(), 0);
  EXPECT_EQ(lyt_set().colorfile, path("my.dat"));
  EXPECT_EQ(lyt_set().trkfile, path("trk.dat"));
  unsetenv("VUX_LYTLIB");
  unsetenv("VUX_TRKLIB");
  utl_pathreset();
}

TEST_F(Start, LibrarySettingFromTheSetup) {
  struct Case {
    const char *setup, *library, *dir;
  } cases[] = {
      {"/lib/std", "/lib/std.ddb", "/lib/"},
      {"/lib/std.xyz", "/lib/std.xyz", "/lib/"},
      {"/lib/std.DDB", "/lib/std.DDB", "/lib/"},
      {"/lib/st?d", "/lib/st.ddb", "/lib/"},
  };
  for (const Case &c : cases) {
    std::snprintf(lyt_buf().deflib, sizeof lyt_buf().deflib, "%s", c.setup);
    led_defaultlib();
    EXPECT_EQ(lyt_set().library, c.library) << c.setup;
    EXPECT_EQ(lyt_set().librarydir, c.dir) << c.setup;
  }
  lyt_buf().deflib[0] = 0;
}

TEST_F(Start, ParameterTableBindsEveryIdToASettingOfItsType) {
  const LdmParamDesc *t = lyt_paramtable();
  std::set<const void *> dests;
  std::set<int> ids;
  int n = 0;
  for (; t[n].type != LDM_PAR_END; ++n) {
    ASSERT_LT(n, LYT_NPARAMS) << "no end entry";
    EXPECT_NE(t[n].dest, nullptr) << t[n].id;
    EXPECT_TRUE(dests.insert(t[n].dest).second) << "shared storage " << t[n].id;
    EXPECT_TRUE(ids.insert(t[n].id).second) << "id twice " << t[n].id;
  }
  EXPECT_EQ(n, LYT_NPARAMS);
  // Order, types, length flags and string lengths of sample entries.
  struct Case {
    int index, id, type, user, maxlen;
  } cases[] = {
      {0, 3000, LDM_PAR_DOUBLE, 1, 0},   {2, 3035, LDM_PAR_INT, 0, 0},
      {16, 3010, LDM_PAR_DOUBLE, 0, 0},  {18, 3012, LDM_PAR_DOUBLE, 1, 0},
      {26, 1000, LDM_PAR_INT, 0, 0},     {27, 3016, LDM_PAR_STRING, 0, 200},
      {32, 3018, LDM_PAR_STRING, 0, 40}, {69, 3026, LDM_PAR_STRING, 0, 200},
      {99, 3132, LDM_PAR_DOUBLE, 0, 0},  {101, 3135, LDM_PAR_DOUBLE, 1, 0},
      {102, 3123, LDM_PAR_INT, 1, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(t[c.index].id, c.id) << c.index;
    EXPECT_EQ(t[c.index].type, c.type) << c.id;
    EXPECT_EQ(t[c.index].user, c.user) << c.id;
    EXPECT_EQ(t[c.index].maxlen, c.maxlen) << c.id;
  }
  // The text height (3012) is the setting of double 11; the standard line width (3327) is the
  // display's.
  EXPECT_EQ(t[18].dest, lyt_dblparref(11));
  EXPECT_EQ(t[86].id, 3327);
  EXPECT_EQ(t[86].dest, &led_st().stdlinewidth);
  // Shared ids hold the settings they mean in the shared record.
  EXPECT_EQ(t[0].dest, &led_st().gridx);
  EXPECT_EQ(t[77].id, 3032);
  EXPECT_EQ(t[77].dest, &led_st().penwidth);
  // Strings go through their buffers both ways, bounded; the drill padstack (string 5) is in
  // the editor's block of the stored set.
  const LdmParamDesc *rec = lyt_recordtable();
  const LdmParamDesc *pad = nullptr;
  for (const LdmParamDesc *d = rec; d->type != LDM_PAR_END; ++d)
    if (d->id == 3413) pad = d;
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->maxlen, 40);
  *lyt_strparref(5) = std::string(100, 'p');
  lyt_paramstrings(1);
  EXPECT_EQ(std::strlen(static_cast<const char *>(pad->dest)), 40u);
  std::strcpy(static_cast<char *>(t[27].dest), "/lib/x.ddb");
  lyt_paramstrings(0);
  EXPECT_EQ(*lyt_strparref(3), "/lib/x.ddb");
  EXPECT_EQ(*lyt_strparref(5), std::string(40, 'p'));
}

TEST_F(Start, HostTableReachesTheShell) {
  ule_reset();
  lyt_registerhost();
  EXPECT_EQ(led_st().paramtable, lyt_recordtable());
  EXPECT_EQ(led_st().legacytable, lyt_legacytable());
  // The shell's own services in the display library's table.
  EXPECT_EQ(led_shellops().runulprog, led_runulprog);
  EXPECT_EQ(led_shellops().zoomall, led_zoomall);
  // A command of a program goes through the dispatcher with its updates before and after.
  led_shellops().aftercmd = lyttest::recupdate;
  record(300);
  lyttest::calls().clear();
  ASSERT_NE(ule_host.dispatch, nullptr);
  EXPECT_EQ(ule_host.dispatch(300), 0);
  EXPECT_EQ(lyttest::calls(),
            (std::vector<std::string>{"update@0", "run 300@1 cmdid=300", "update@0"}));
  EXPECT_EQ(ule_host.dispatch(9036), -1);  // the end is refused for programs
  // The shell's integer parameters: 13 read-only flag, 34 repeat request.
  struct Case {
    int number;
    int *value;
  } cases[] = {{13, &led_st().readonly}, {34, &lyt_loop().repeat}, {1, &lyt_set().modswitchask}};
  for (const Case &c : cases) {
    const UleIntPar *par = nullptr;
    for (int i = 0; i < ule_host.nintpars; ++i)
      if (ule_host.intpars[i].number == c.number) par = &ule_host.intpars[i];
    ASSERT_NE(par, nullptr) << c.number;
    par->set(1);
    EXPECT_EQ(*c.value, 1) << c.number;
    EXPECT_EQ(par->get(), 1) << c.number;
    par->set(0);
    EXPECT_EQ(*c.value, 0) << c.number;
  }
  ule_reset();
}

TEST_F(Start, StartPartFillsHalfOfTheWorkArea) {
  int mac = ldmitem::macro(101, "dip");
  LdmNode *n = place(ldmitem::ref("u1", 1000, 1000, 0, 0, 0, mac));
  ASSERT_NE(n, nullptr);
  n->RLX = 100, n->RLY = 100, n->RUX = 110, n->RUY = 120;  // cells of 9.6 units
  const double oldx = led_st().viewx, oldy = led_st().viewy, oldzoom = vis_view.zoom;
  ASSERT_EQ(led_findstartpart("u1"), 0);
  // The view before is the previous view; the new one the current view.
  const LytViewState &vs = lyt_viewstate();
  EXPECT_EQ(vs.prevx, oldx);
  EXPECT_EQ(vs.prevy, oldy);
  EXPECT_EQ(vs.prevzoom, oldzoom);
  EXPECT_EQ(vs.snapzoom, vis_view.zoom);
  EXPECT_NEAR(vs.snapx, 105 * 9.6, 1e-6);
  EXPECT_NEAR(vis_view.cx, 105 * 9.6, 1e-6);
  EXPECT_NEAR(vis_view.cy, 110 * 9.6, 1e-6);
  double fx = (vis_view.xmax - vis_view.xmin) / (10 * 9.6);
  double fy = (vis_view.ymax - vis_view.ymin) / (20 * 9.6);
  EXPECT_NEAR(std::min(fx, fy), 2.0, 1e-3);
  // A name without a placed part.
  vis_msgreset();
  EXPECT_EQ(led_findstartpart("u9"), -1);
  EXPECT_STREQ(vis_msgline.text, "Bauteil 'u9' nicht gefunden!");
}

}  // namespace
