// cam's manufacturing settings in process: the start values, the items of the parameter record
// (also as the layout programs store it),
// the plot layer code tables with their refresh from the display colours, the power layer
// selection check, the CAM origin corner rule, and the aperture table of cam (load from the
// aperture library with its messages and failures, save).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cam_setfx.h"
#include "cmp_aptable.h"
#include "cmp_params.h"
#include "cmp_shell.h"
#include "ddb.h"
#include "ldm_airline.h"
#include "ldm_layer.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_layparams.h"
#include "led_state.h"
#include "lyt_textlist.h"
#include "lyv_askfx.h"
#include "lyv_board.h"
#include "plq_window.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_testenv.h"
#include "vis_view.h"

namespace {

using lyvtest::LyvTest;
constexpr double kMm = CMP_MM;

class Params : public LyvTest {
 protected:
  std::string camdat;
  void SetUp() override {
    LyvTest::SetUp();
    camdat = path("cam.dat");
    setenv("VUX_CAMLIB", camdat.c_str(), 1);
    unsetenv("VUX_ALTCONF");
    utl_pathreset();
    uli_init(8, cmp_undocommit);
    cmp_registerhost();
    ASSERT_EQ(cmp_defaults(), 0);
    vis_clrmsg();
  }
  void TearDown() override {
    unsetenv("VUX_CAMLIB");
    utl_pathreset();
    LyvTest::TearDown();
  }
  static std::string msg() { return vis_msgline.text; }
  // Writes element name of class 500 into cam.dat with the tokens that body writes.
  void element(const char *name, const std::function<void(DdbHandle)> &body) {
    DdbHandle h = ddb_open(camdat.c_str(), 1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ddb_elemcreate(h, CMP_APTCLASS, name, 1), 0);
    body(h);
    ASSERT_EQ(ddb_elemclose(h), 0);
    ASSERT_EQ(ddb_close(h), 0);
  }
  static void entry(DdbHandle h, int dcode, int type, int mode, double x) {
    ddb_writeint(h, dcode);
    ddb_writeint(h, type + 256 * mode);
    ddb_writedbl(h, x);
    ddb_writedbl(h, x);
  }
};

TEST_F(Params, StartValues) {
  const CmpParams &p = cmp_par();
  const LedState &st = led_st();
  EXPECT_NEAR(p.penwidth, 0.3 * kMm, 1e-9);
  EXPECT_EQ(p.speed, -1);
  EXPECT_EQ(p.scale, 1);
  EXPECT_EQ(p.hpglfill, 1);
  EXPECT_NEAR(st.stdlinewidth, 0.3 * kMm, 1e-9);
  EXPECT_EQ(st.thermalwidth, st.stdlinewidth);
  EXPECT_EQ(p.format, 0);
  EXPECT_EQ(p.gerberfill, 1);
  EXPECT_NEAR(p.drlaccuracy, 0.1 * kMm, 1e-9);
  const double power[6] = {st.power.heatmin, st.power.isomin, st.power.heattol,
                           st.power.isotol,  st.power.border, st.power.splitiso};
  const double mm[6] = {0.4, 0.4, 0.5, 0.5, 2.1, 0.3};
  for (int i = 0; i < 6; i++) EXPECT_NEAR(power[i], mm[i] * kMm, 1e-9) << i;
  EXPECT_EQ(p.thermalbase, 1);
  EXPECT_EQ(st.thermal45, 0);  // the webs of 45 degrees are the display's unturned form
  EXPECT_EQ(p.alllayers, 1);
  EXPECT_EQ(p.outline, 1);
  EXPECT_EQ(p.regmarks, 1);
  EXPECT_NEAR(p.symtol, 0.15 * kMm, 1e-9);
  EXPECT_NEAR(p.dbl1, 0.05 * kMm, 1e-9);
  EXPECT_EQ(p.held[4], -1);
  EXPECT_EQ(p.usedtools, 1);
  for (int l : {0, 99, 768, 779, 1024, 2594, -1, -40}) EXPECT_EQ(cmp_getlaycode(l), -1) << l;
  EXPECT_STREQ(p.plotfile, "");
  EXPECT_STREQ(cmp_aptname(), "");
  EXPECT_STREQ(cmp_camdat(), camdat.c_str());
}

TEST_F(Params, RecordHoldsTheFiftyThreeItems) {
  const LdmParamDesc *t = cmp_paramtable();
  std::set<int> ids;
  int lengths = 0, strings = 0;
  for (; t->type != LDM_PAR_END; ++t) {
    EXPECT_TRUE(ids.insert(t->id).second) << t->id;
    EXPECT_NE(t->dest, nullptr) << t->id;
    lengths += t->user;
    if (t->type == LDM_PAR_STRING) {
      strings++;
      EXPECT_EQ(t->maxlen, t->id == 3018 || t->id == 3323 ? 40 : 200) << t->id;
    }
    if (t->user) {
      EXPECT_EQ(t->type, LDM_PAR_DOUBLE) << t->id;
    }
  }
  EXPECT_EQ(ids.size(), size_t(CMP_NPARAMS));
  EXPECT_EQ(lengths, 18);
  EXPECT_EQ(strings, 7);
  for (int id : {3000, 3008, 3017, 3039, 3136, 3137, 3300, 3304, 3305, 3306, 3330, 3332, 3336})
    EXPECT_EQ(ids.count(id), 1u) << id;
  EXPECT_EQ(ids.count(3331), 0u);
}

// A write of the record and a read into other values give the values written; the origin of a
// record replaces the corner only during a load, and a record without one leaves the corner.
TEST_F(Params, RecordRoundTripAndTheOriginOfALoad) {
  std::string file = path("b.ddb");
  CmpShell &sh = cmp_shell();
  CmpParams &p = cmp_par();
  sh.camx = 123, sh.camy = 456;
  p.format = 6;
  std::snprintf(p.drillfile, sizeof p.drillfile, "%s", "board.drl");
  led_st().power.border = 50;
  cmp_paramcopy(1);
  ASSERT_EQ(ldm_storeparams(file.c_str(), "board", cmp_paramtable()), 0);
  p.format = 0;
  p.drillfile[0] = 0;
  led_st().power.border = 1;
  sh.camx = sh.camy = 0;
  cmp_loadbegin();
  cmp_paramcopy(1);
  ASSERT_EQ(ldm_loadparams(file.c_str(), "board", cmp_paramtable()), 0);
  cmp_paramcopy(0);
  EXPECT_EQ(sh.camx, 0);  // kept apart until the header is read
  cmp_loadorigin();
  cmp_loadend();
  EXPECT_EQ(sh.camx, 123);
  EXPECT_EQ(sh.camy, 456);
  EXPECT_EQ(p.format, 6);
  EXPECT_STREQ(p.drillfile, "board.drl");
  EXPECT_EQ(led_st().power.border, 50);
  // A set without the origin: the work area's corner.
  led_st().wslx = -10, led_st().wsly = -20;
  cmp_loadbegin();
  cmp_paramcopy(1);
  ASSERT_EQ(ldm_loadparams(file.c_str(), "other", cmp_paramtable()), 0);
  cmp_paramcopy(0);
  cmp_loadorigin();
  cmp_loadend();
  EXPECT_EQ(sh.camx, -10);
  EXPECT_EQ(sh.camy, -20);
}

// A record written by the layout editor holds settings of its own under some of cam's ids (its
// autosave minutes under the airline colour mode, a class mask under the solder side view, a
// layer under the grid lock mode): values outside a setting's range leave cam's setting as it
// was; values within it are taken.
TEST_F(Params, RecordValuesOutsideTheirRangeAreNotTaken) {
  std::string file = path("b.ddb");
  LedState &st = led_st();
  st.airlinecolor = 1, st.mirror = 2, st.gridmode = 32, st.widthlimit = 40, st.gridx = 48;
  cmp_par().format = 3;
  const struct {
    int id;
    int ival;
    double dval;  // for lengths
  } stored[] = {
      {3137, 17, 0}, {3039, 255, 0},  {3027, 115, 0}, {3326, 8, 0},
      {3008, 0, -5}, {3000, 0, 12.5}, {3136, 1, 0},
  };
  constexpr int n = sizeof stored / sizeof stored[0];
  int ints[n];
  double dbls[n];
  LdmParamDesc table[n + 1];
  for (int i = 0; i < n; i++) {
    ints[i] = stored[i].ival, dbls[i] = stored[i].dval;
    bool length = stored[i].id == 3008 || stored[i].id == 3000;
    table[i] = {length ? static_cast<void *>(&dbls[i]) : static_cast<void *>(&ints[i]),
                length ? LDM_PAR_DOUBLE : LDM_PAR_INT, stored[i].id, 0, length ? 1 : 0};
  }
  table[n] = {nullptr, LDM_PAR_END, -1, 0, 0};
  ASSERT_EQ(ldm_storeparams(file.c_str(), "board", table), 0);
  st.colortablemode = 0;
  cmp_paramcopy(1);
  ASSERT_EQ(ldm_loadparams(file.c_str(), "board", cmp_paramtable()), 0);
  cmp_paramcopy(0);
  EXPECT_EQ(st.airlinecolor, 1);
  EXPECT_EQ(st.mirror, 2);
  EXPECT_EQ(st.gridmode, 32);
  EXPECT_EQ(cmp_par().format, 3);
  EXPECT_EQ(st.widthlimit, 40);
  EXPECT_EQ(st.gridx, 12.5);
  EXPECT_EQ(st.colortablemode, 1);
}

// A record carrying the shared record's mark holds cam's meanings throughout: read through the
// load path it is taken whole, and cam's writes carry the mark.
TEST_F(Params, MarkedRecordIsTakenWhole) {
  std::string file = path("m.ddb");
  LedState &st = led_st();
  st.airlinecolor = 1, st.gridmode = 32, st.gridx = 48;
  int colour = 7, lock = 115, mark = LDM_PARMARK_VERSION;
  double grid = 24;
  const LdmParamDesc table[] = {
      {&colour, LDM_PAR_INT, 3137, 0, 0},  {&lock, LDM_PAR_INT, 3027, 0, 0},
      {&grid, LDM_PAR_DOUBLE, 3000, 0, 1}, {&mark, LDM_PAR_INT, LDM_PARMARK_ID, 0, 0},
      {nullptr, LDM_PAR_END, -1, 0, 0},
  };
  ASSERT_EQ(ldm_storeparams(file.c_str(), "board", table), 0);
  cmp_paramcopy(1);
  ASSERT_EQ(ldm_loadmarkedparams(file.c_str(), DDB_CLASS_LAYOUTPLAN, "board", cmp_recordtable(),
                                 nullptr, &st.parammark),
            0);
  cmp_paramcopy(0);
  EXPECT_EQ(st.airlinecolor, 7);
  EXPECT_EQ(st.gridmode, 115);
  EXPECT_EQ(st.gridx, 24);
  // A record written by cam carries the mark.
  mark = 0;
  cmp_paramcopy(1);
  ASSERT_EQ(ldm_storeparams(file.c_str(), "cam", cmp_recordtable()), 0);
  ASSERT_EQ(ldm_parammark(file.c_str(), "cam", &mark), 0);
  EXPECT_EQ(mark, LDM_PARMARK_VERSION);
}

// The layout editor and routix store the record with the layout programs' table: loaded in cam,
// each shared value lands on the setting cam reads it as, and none of the layout programs' own
// settings (fill isolation, autosave minutes, drill padstack) take a shared id.
TEST_F(Params, LayoutProgramsRecordLoadsUnderCamMeanings) {
  std::string file = path("l.ddb");
  LedState &st = led_st();
  CmpShell &sh = cmp_shell();
  struct Length {
    double *setting;
    double value;
  };
  struct Flag {
    int *setting;
    int value;
  };
  const Length lengths[] = {{&st.gridx, 48},       {&st.gridy, 24},         {&st.bgridx, 96},
                            {&st.bgridy, 192},     {&st.widthlimit, 40},    {&st.stdlinewidth, 11},
                            {&st.power.border, 7}, {&st.power.splitiso, 13}};
  const Flag flags[] = {{&st.anglefree, 1},      {&st.gridmode, 32},    {&st.penwidth, 1},
                        {&st.griddots, 0},       {&st.gridlines, 1},    {&st.mirror, 2},
                        {&st.colortablemode, 1}, {&st.airlinecolor, 1}, {&vis_snap.off, 1}};
  for (const Length &l : lengths) *l.setting = l.value;
  for (const Flag &f : flags) *f.setting = f.value;
  st.unit = 1;
  ldm_setminconmode(3);
  std::snprintf(led_colors().curname, sizeof led_colors().curname, "%s", "boardcols");
  st.fillisolation = 3000, st.autosave = 17, *led_strparref(5) = "via40";
  led_layparamstrings(1);
  ASSERT_EQ(ldm_storeparams(file.c_str(), "board", led_layrecordtable()), 0);

  for (const Length &l : lengths) *l.setting = l.value + 1;
  for (const Flag &f : flags) *f.setting = 1 - f.value % 2;
  sh.coordunit = 0;
  ldm_setminconmode(7);
  led_colors().elemname[0] = 0;
  cmp_par().format = 4;  // an id the layout programs do not store
  cmp_paramcopy(1);
  ASSERT_EQ(ldm_loadmarkedparams(file.c_str(), DDB_CLASS_LAYOUTPLAN, "board", cmp_recordtable(),
                                 nullptr, &st.parammark),
            0);
  cmp_paramcopy(0);
  EXPECT_EQ(st.parammark, LDM_PARMARK_VERSION);
  for (const Length &l : lengths) EXPECT_EQ(*l.setting, l.value) << l.value;
  for (const Flag &f : flags) EXPECT_EQ(*f.setting, f.value) << f.value;
  EXPECT_EQ(sh.coordunit, 1);
  EXPECT_EQ(ldm_getminconmode(), 3);
  EXPECT_STREQ(led_colors().elemname, "boardcols");
  EXPECT_EQ(cmp_par().format, 4);
}

TEST_F(Params, PlotLayerCodeTables) {
  struct Case {
    int layer;
    bool entry;
  } cases[] = {
      {0, true},    {99, true},   {100, false}, {767, false},  {768, true},
      {779, true},  {780, false}, {1024, true}, {1026, true},  {1027, false},
      {1040, true}, {2594, true}, {2610, true}, {2611, false}, {2623, false},
      {-1, true},   {-40, true},  {-41, false}, {-98, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(cmp_setlaycode(c.layer, 7), c.entry ? 0 : -1) << c.layer;
    EXPECT_EQ(cmp_getlaycode(c.layer), c.entry ? 7 : -1) << c.layer;
  }
  // The refresh: colour c > 0 gives pen ((c + 15) mod 8) + 1, 0 gives -1.
  const int colours[][2] = {{1, 1}, {8, 8}, {9, 1}, {16, 8}, {0, -1}};
  const int layers[] = {3, 770, 1041, -9};
  for (int l : layers)
    for (const auto &c : colours) {
      led_setlaycolor(l, c[0]);
      cmp_laycoderefresh();
      EXPECT_EQ(cmp_getlaycode(l), c[1]) << l << " colour " << c[0];
    }
}

TEST_F(Params, PowerLayerSelectionCheck) {
  const std::string multi = "Simultanplot mehrerer Versorgungslagen nicht moeglich!";
  const std::string nonet = "Selektierte Versorgungslage ist keinem Netz zugewiesen!";
  struct Case {
    int layer;
    std::vector<std::pair<int, int>> codes;  // power layer index, plot code
    std::vector<std::pair<int, int>> nets;   // power layer index, net
    int result;
    std::string shown;
  } cases[] = {
      {-98, {{0, 1}, {2, 2}}, {{0, 1}, {2, 1}}, -1, multi},
      {-98, {{1, 3}}, {{1, 4}}, 1, ""},
      {-98, {{1, 0}}, {{1, 4}}, 1, ""},
      {-98, {}, {{1, 4}}, 0, ""},
      {-98, {{1, 3}}, {}, -1, nonet},
      {768, {}, {}, -1, nonet},
      {768, {}, {{0, 2}}, 1, ""},
      {779, {{0, 1}, {2, 2}}, {{11, 0}}, 1, ""},
      {5, {}, {}, 0, ""},
      {-1, {{0, 1}}, {}, 0, ""},
  };
  for (const Case &c : cases) {
    for (int &n : ldm_elem.state.pownet) n = -1;
    for (int &v : cmp_par().laypow) v = -1;
    for (auto [i, v] : c.codes) cmp_par().laypow[i] = v;
    for (auto [i, n] : c.nets) ldm_elem.state.pownet[i] = n;
    vis_clrmsg();
    EXPECT_EQ(cmp_powcheck(c.layer), c.result) << c.layer;
    EXPECT_EQ(msg(), c.shown) << c.layer;
  }
}

TEST_F(Params, OriginCornerRule) {
  CmpShell &sh = cmp_shell();
  LedState &st = led_st();
  st.wslx = 0, st.wsly = 0, st.wsux = 4000, st.wsuy = 3000;
  struct Case {
    int rot, mirror;
    double x, y;
    double ex, ey;
  } cases[] = {
      {1, 0, 0, 0, 0, 3000},     {1, 1, 0, 0, 0, 0},        {0, 0, 0, 3000, 0, 0},
      {0, 1, 0, 0, 0, 3000},     {0, 2, 0.005, 0, 0, 3000}, {0, 3, 0, 0, 0, 0},
      {0, 4, 0, 3000, 0, 3000},  {0, 5, 0, 3000, 0, 0},     {1, 2, 0, 3000, 0, 0},
      {1, 3, 0, 0.009, 0, 3000}, {1, 4, 0, 0, 0, 0},        {1, 5, 0, 0, 0, 3000},
      {1, 0, 100, 0, 100, 0},    {1, 0, 0, 1500, 0, 1500},  {1, 0, 0.02, 0, 0.02, 0},
  };
  for (const Case &c : cases) {
    sh.camrot = c.rot, sh.cammirror = c.mirror, sh.camx = c.x, sh.camy = c.y;
    cmp_cornerrule();
    EXPECT_EQ(sh.camx, c.ex) << c.rot << " " << c.mirror << " " << c.x << " " << c.y;
    EXPECT_EQ(sh.camy, c.ey) << c.rot << " " << c.mirror << " " << c.x << " " << c.y;
  }
}

TEST_F(Params, ApertureTableSaveAndLoad) {
  CmpAperture *t = cmp_apttable();
  t[0] = {0.2 * kMm, 0.2 * kMm, 10, CMP_APT_ROUND, 0};
  t[5] = {1.0 * kMm, 0.5 * kMm, 11, CMP_APT_RECT, 1};
  t[899] = {0.5 * kMm, 0.5 * kMm, 999, CMP_APT_THERMAL, 2};
  ASSERT_EQ(cmp_aptsave("mine"), 0);
  EXPECT_EQ(msg(), "Gerber Blendentabelle unter 'mine' gespeichert.");
  cmp_par().lengths = {1, 2};
  cmp_aptreset();
  EXPECT_TRUE(cmp_par().lengths.empty());
  ASSERT_EQ(cmp_aptload(0, "mine"), 0);
  EXPECT_EQ(msg(), "Gerber Blendentabelle 'mine' geladen.");
  EXPECT_STREQ(cmp_aptname(), "mine");
  int used = 0;
  for (int i = 0; i < CMP_APTMAX; i++) used += t[i].dcode >= 10;
  EXPECT_EQ(used, 3);
  EXPECT_EQ(t[5].type, CMP_APT_RECT);
  EXPECT_EQ(t[5].mode, 1);
  EXPECT_NEAR(t[5].ysize, 0.5 * kMm, 1e-4);
  EXPECT_EQ(t[899].dcode, 999);
}

// Failures change neither the table nor its name; a "standard" missing from cam.dat is silent,
// another missing name is not.
TEST_F(Params, ApertureLoadFailuresChangeNothing) {
  element("big", [](DdbHandle h) {
    ddb_writeint(h, 901);
    for (int i = 0; i < 901; i++) entry(h, 10 + i % 900, 1, 0, 10);
  });
  element("cut", [](DdbHandle h) {
    ddb_writeint(h, 5);
    entry(h, 10, 1, 0, 10);
    entry(h, 11, 1, 0, 10);
  });
  element("good", [](DdbHandle h) {
    ddb_writeint(h, 1);
    entry(h, 30, 2, 0, 20);
  });
  ASSERT_EQ(cmp_aptload(1, "good"), 0);
  cmp_par().lengths = {5};
  struct Case {
    const char *name;
    int result;
    bool message;
    std::string shown;
  } cases[] = {
      {"big", -1, true, "Gerber Blendentabelle Ueberlauf (901>900)!"},
      {"cut", -1, true, ""},
      {"none", -1, true, ""},
      {"standard", 0, false, ""},
  };
  for (const Case &c : cases) {
    vis_clrmsg();
    EXPECT_EQ(cmp_aptload(0, c.name), c.result) << c.name;
    if (!c.shown.empty()) {
      EXPECT_EQ(msg(), c.shown) << c.name;
    }
    EXPECT_EQ(!msg().empty(), c.message) << c.name << ": " << msg();
    EXPECT_STREQ(cmp_aptname(), "good") << c.name;
    EXPECT_EQ(cmp_apttable()[0].dcode, 30) << c.name;
    EXPECT_EQ(cmp_par().lengths.size(), 1u) << c.name;
  }
}

// The commands with queued answers: save and load by name, delete with J and N, the directory
// on the text screen and in its dialog.
std::string g_written;
void recout(const char *text) { g_written += text; }

// The text of item `item` of the dialog that run shows (OK pressed after reading it).
std::string shownfield(int item, const std::function<void()> &run) {
  std::string shown;
  auto idle = vis_entry.idlefn;
  vis_entry.idlefn = lyvask::dlgidle;
  lyvask::g_dlgscript.push_back([&shown, item] {
    shown = plq_dlggettext(lyvask::win(), lyvask::idof(item));
    plq_dlgsynthclick(lyvask::win(), VIS_DLG_IDOK);
  });
  run();
  vis_entry.idlefn = idle;
  lyvask::g_dlgscript.clear();
  vis_dlgreset();
  return shown;
}

TEST_F(Params, ApertureCommands) {
  cmp_aptwire();
  auto answer = [](const char *t) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0);
  };
  cmp_apttable()[0] = {0.2 * kMm, 0.2 * kMm, 10, CMP_APT_ROUND, 0};
  answer("eins");
  EXPECT_EQ(cmp_dispatch(304, 0), 0);
  EXPECT_EQ(msg(), "Gerber Blendentabelle unter 'eins' gespeichert.");
  answer("zwei");
  EXPECT_EQ(cmp_dispatch(304, 0), 0);
  cmp_aptreset();
  answer("eins");
  EXPECT_EQ(cmp_dispatch(303, 0), 0);
  EXPECT_EQ(msg(), "Gerber Blendentabelle 'eins' geladen.");
  EXPECT_EQ(cmp_apttable()[0].dcode, 10);
  // Delete: N keeps the table, J deletes it, a missing one shows the database error.
  answer("zwei");
  answer("N");
  vis_clrmsg();
  EXPECT_EQ(cmp_dispatch(305, 0), 0);
  answer("zwei");
  answer("J");
  EXPECT_EQ(cmp_dispatch(305, 0), 0);
  EXPECT_EQ(msg(), "Gerber Blendentabelle 'zwei' geloescht.");
  vis_clrmsg();
  EXPECT_EQ(cmp_aptdelete("zwei"), -1);
  EXPECT_NE(msg(), "");
  vis_clriactqueue();
  // Directory on the text screen (a queued key: no dialog), then in the dialog.
  for (const char *n : {"drei", "vier"}) ASSERT_EQ(cmp_aptsave(n), 0);
  LytTextSink saved = lyt_textsink();
  lyt_textsink() = recout;
  g_written.clear();
  for (int k = 0; k < 10; k++)
    ASSERT_EQ(vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, ' ', 0), 0);
  EXPECT_EQ(cmp_dispatch(306, 0), 0);
  vis_clriactqueue();
  lyt_textsink() = saved;
  // The test window holds one column of 20 characters.
  EXPECT_EQ(
      g_written.rfind("Vorhandene Blendentabellen :\n\n : drei\n : eins\n : vier\n - Ende -", 0),
      0u)
      << g_written;
  std::string shown = shownfield(1, [] { EXPECT_EQ(cmp_dispatch(306, 0), 0); });
  EXPECT_EQ(shown, "drei\r\neins\r\nvier");
}

// The three sorts of the whole table as a table of cases (D-codes in the order expected; empty
// entries last), and the listing text in its dialog.
TEST_F(Params, ApertureSortsAndListing) {
  const CmpAperture entries[] = {
      {0.3 * kMm, 0.3 * kMm, 12, CMP_APT_SQUARE, 0},  {0.2 * kMm, 0.2 * kMm, 30, CMP_APT_ROUND, 1},
      {0.2 * kMm, 0.2 * kMm, 20, CMP_APT_ROUND, 0},   {1.0 * kMm, 0.5 * kMm, 11, CMP_APT_RECT, 2},
      {0.1 * kMm, 0.1 * kMm, 40, CMP_APT_THERMAL, 0},
  };
  const struct {
    int order;
    std::vector<int> dcodes;
  } cases[] = {
      {0, {11, 12, 20, 30, 40, -1}},
      {1, {20, 30, 12, 40, 11, -1}},  // type, then mode
      {2, {40, 20, 30, 12, 11, -1}},  // a round 0.2 mm before a square 0.3 mm
  };
  for (const auto &c : cases) {
    cmp_aptreset();
    CmpAperture *t = cmp_apttable();
    t[3] = entries[0], t[100] = entries[1], t[200] = entries[2], t[300] = entries[3];
    t[899] = entries[4];
    cmp_aptsort(c.order);
    std::vector<int> got;
    for (int i = 0; i < 6; i++) got.push_back(t[i].dcode);
    EXPECT_EQ(got, c.dcodes) << c.order;
    EXPECT_EQ(t[899].dcode, -1) << c.order;
  }
  std::string shown = shownfield(0, [] { EXPECT_EQ(cmp_apttext(), 0); });
  EXPECT_EQ(shown.rfind("/* Index D-Code Typ Dimension(en)(mm) Modus */\r\n\r\n"
                        "  1 D  40 T  0.100 A\r\n  2 D  20 R  0.200 A\r\n",
                        0),
            0u)
      << shown;
  EXPECT_NE(shown.find("  5 D  11 A  1.000  0.500 L\r\n  6 -     - -      -\r\n"),
            std::string::npos)
      << shown;
}

// The text-screen editor with queued answers: paging, every shape letter, an aborted field
// kept, a used D-code asked again, a size out of range giving type 0, "-" emptying an entry.
TEST_F(Params, ApertureTextScreenEditor) {
  cmp_aptwire();
  cmp_aptreset();
  // The test window holds no column of 37 characters: the editor ends at once.
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "1", 0, 0, 0), 0);
  EXPECT_EQ(cmp_aptedit(), -1);
  EXPECT_EQ(msg(), "Window zu klein!");
  vis_clriactqueue();
  // A text screen of 80 columns and 20 rows: two columns of 17 entries a page.
  struct Size {
    int rows = vis_layout.workrows, cols = vis_layout.workcols;
    ~Size() { vis_layout.workrows = rows, vis_layout.workcols = cols; }
  } keep;
  vis_layout.workrows = 20, vis_layout.workcols = 80;
  const std::string cancel(1, char(VIS_CANCELCHAR));
  const std::vector<std::string> answers = {
      "+", "-",    "x",                             // pages; an invalid number is asked again
      "1", "r",    "0.5",  "f",  "10",              // round 0.5 mm, flash
      "2", "a",    "1",    "2",  "l",  "10", "11",  // area 1 x 2 mm; D-code 10 is used: asked again
      "1", cancel, cancel, "a",  "",                // shape and size kept, mode all, D-code kept
      "3", "t",    "60",   "a",  "12",              // a thermal of 60 mm: type 0 without sizes
      "4", "s",    "l",    "13",                    // special
      "5", "q",    "0.3",  "f",  "14",              // square
      "6", "r",    "0.4",  "a",  "",                // no D-code: the entry stays empty
      "7", "r",    "0.4",  "a",  "15",              //
      "7", "-",                                     // emptied
      "",                                           // the end
  };
  for (const std::string &a : answers)
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, a.c_str(), 0, 0, 0), 0);
  EXPECT_EQ(cmp_dispatch(301, 0), 0);
  EXPECT_EQ(vis_iactcount(), 0) << msg();
  const CmpAperture *t = cmp_apttable();
  const struct {
    int dcode, type, mode;
    double x, y;  // mm
  } want[] = {
      {10, CMP_APT_ROUND, 0, 0.5, 0.5},
      {11, CMP_APT_RECT, 2, 1, 2},
      {12, 0, 0, 0, 0},
      {13, 0, 2, 0, 0},
      {14, CMP_APT_SQUARE, 1, 0.3, 0.3},
      {-1, 0, 0, 0, 0},
      {-1, 0, 0, 0, 0},
  };
  for (int i = 0; i < 7; i++) {
    EXPECT_EQ(t[i].dcode, want[i].dcode) << i + 1;
    EXPECT_EQ(t[i].type, want[i].type) << i + 1;
    EXPECT_EQ(t[i].mode, want[i].mode) << i + 1;
    EXPECT_NEAR(t[i].xsize, want[i].x * kMm, 1e-6) << i + 1;
    EXPECT_NEAR(t[i].ysize, want[i].y * kMm, 1e-6) << i + 1;
  }
}

// The list dialog of 301, played by an idle script: a duplicate D-code and a size below
// 0.001 mm refused with the page unchanged, the write-back rules, the next page, the unit mil,
// the sort by size and the listing.
std::vector<std::string> g_boxes;
int recordbox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  return VIS_ANS_OK;
}

using camset::g_steps;
using camset::stepidle;

class AptDialog : public Params {
 protected:
  void SetUp() override {
    Params::SetUp();
    cmp_aptwire();
    cmp_aptreset();
    g_boxes.clear();
    vis_boxshow = recordbox;
    idle_ = vis_entry.idlefn;
    vis_entry.idlefn = stepidle;
    g_steps.clear();
  }
  void TearDown() override {
    vis_entry.idlefn = idle_;
    g_steps.clear();
    vis_dlgreset();
    vis_boxshow = nullptr;
    Params::TearDown();
  }
  // Control ids of entry n's fields (1-based number on the page shown): D-code, type, x, y, mode.
  struct Fields {
    int dcode, type, x, y, mode;
  };
  static Fields fields(int n) {
    char label[16];
    std::snprintf(label, sizeof label, "%5d :", n);
    int b = lyvask::itemof(label);
    using lyvask::idof;
    return {idof(b + 2), idof(b + 3), idof(b + 9), idof(b + 10), idof(b + 11)};
  }
  static void step(std::function<void()> f) { g_steps.push_back(std::move(f)); }
  static void set(int id, const char *text) { plq_dlgsettext(lyvask::win(), id, text); }
  static void pick(int id, int row) { plq_dlgsetcursel(lyvask::win(), id, row); }
  static void click(const char *label) {
    plq_dlgsynthclick(lyvask::win(), lyvask::idof(lyvask::itemof(label)));
  }
  int (*idle_)() = nullptr;
};

TEST_F(AptDialog, RefusedPagesChangeNothing) {
  cmp_apttable()[0] = {0.2 * kMm, 0.2 * kMm, 10, CMP_APT_ROUND, 0};
  step([] {
    set(fields(1).dcode, "12");
    set(fields(2).dcode, "12");
    pick(fields(2).type, 1);
    set(fields(2).x, "0.5");
    plq_dlgsynthclick(lyvask::win(), VIS_DLG_IDOK);
  });
  step([] {
    set(fields(3).dcode, "13");
    pick(fields(3).type, 2);
    set(fields(3).x, "0.0005");
    plq_dlgsynthclick(lyvask::win(), VIS_DLG_IDOK);
  });
  step([] { plq_dlgsynthclick(lyvask::win(), VIS_DLG_IDCANCEL); });
  EXPECT_EQ(cmp_dispatch(301, 0), 0);
  EXPECT_EQ(g_boxes, (std::vector<std::string>{
                         "Index 2 : D-Code 12 doppelt definiert (bei Index 1)!",
                         "Index 3 : ungueltige Blendengroesse definiert!",
                     }));
  EXPECT_EQ(cmp_apttable()[0].dcode, 10);
  EXPECT_EQ(cmp_apttable()[1].dcode, -1);
  EXPECT_EQ(cmp_apttable()[2].dcode, -1);
}

TEST_F(AptDialog, WriteBackPagingUnitsSortsAndListing) {
  cmp_apttable()[0] = {0.2 * kMm, 0.2 * kMm, 10, CMP_APT_ROUND, 0};
  std::string listing;
  int per = 0;  // entries a page
  step([&per] {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = 0; i < n; i++)
      per += std::strlen(it[i].label) == 7 && it[i].label[0] == ' ' && it[i].label[6] == ':';
    set(fields(1).dcode, "5");  // below 10: empty
    set(fields(2).dcode, "20");
    pick(fields(2).type, 1);
    set(fields(2).x, "0.5");
    set(fields(2).y, "0.9");  // a round aperture takes y = x
    pick(fields(2).mode, 1);
    set(fields(3).dcode, "21");
    pick(fields(3).type, 0);
    set(fields(3).x, "1");  // special: no sizes
    set(fields(4).dcode, "22");
    pick(fields(4).type, 4);
    set(fields(4).x, "1");
    set(fields(4).y, "2");
    pick(fields(4).mode, 2);
    click("Weitere");
  });
  step([&per] {
    set(fields(per + 1).dcode, "30");  // the second page begins with entry per + 1
    pick(fields(per + 1).type, 2);
    set(fields(per + 1).x, "0.3");
    plq_dlgsetcheck(lyvask::win(), lyvask::idof(lyvask::itemof("mil")), 1);
    plq_dlgsetcheck(lyvask::win(), lyvask::idof(lyvask::itemof("mm")), 0);
    click("mil");
  });
  step([&per] {
    set(fields(per + 2).dcode, "31");
    pick(fields(per + 2).type, 1);
    set(fields(per + 2).x, "20");  // mil
    click("Groesse");
  });
  step([] { click("Blenden listen"); });
  step([&listing] {
    listing = plq_dlggettext(lyvask::win(), lyvask::idof(0));
    plq_dlgsynthclick(lyvask::win(), VIS_DLG_IDOK);
  });
  step([] { plq_dlgsynthclick(lyvask::win(), VIS_DLG_IDOK); });
  EXPECT_EQ(cmp_dispatch(301, 0), 0);
  EXPECT_GE(per, 1);
  EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
  // Sorted by size: special 0, square 0.3, round 0.5, round 20 mil, area 1 x 2; empties last.
  const struct {
    int dcode, type, mode;
    double x, y;  // mm
  } want[] = {
      {21, 0, 0, 0, 0},
      {30, CMP_APT_SQUARE, 0, 0.3, 0.3},
      {20, CMP_APT_ROUND, 1, 0.5, 0.5},
      {31, CMP_APT_ROUND, 0, 0.508, 0.508},
      {22, CMP_APT_RECT, 2, 1, 2},
      {-1, 0, 0, 0, 0},
  };
  const CmpAperture *t = cmp_apttable();
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(t[i].dcode, want[i].dcode) << i + 1;
    EXPECT_EQ(t[i].type, want[i].type) << i + 1;
    EXPECT_EQ(t[i].mode, want[i].mode) << i + 1;
    EXPECT_NEAR(t[i].xsize, want[i].x * kMm, 1e-3) << i + 1;
    EXPECT_NEAR(t[i].ysize, want[i].y * kMm, 1e-3) << i + 1;
  }
  EXPECT_EQ(listing.rfind("/* Index D-Code Typ Dimension(en)(mm) Modus */\r\n\r\n  1 D  21 -", 0),
            0u)
      << listing;
}

}  // namespace
