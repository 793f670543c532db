// Parameter sets and the element parameter commands, run through the dispatcher on loaded
// fixture layouts (workspace 0,0 .. 5000,4000, origin 1000,1000; "board" without items,
// "drilled" with one drill hole at 3000,3000; nets n1 and n2) with the post-command update:
// the boundary and origin cases, top layer codes, power layer nets, area mirroring with undo and
// redo, the distances and the check state, the coordinate unit, the autosave answers, and
// parameter sets saved and loaded back (also partial and damaged sets and the part class).
#include "lyt_params.h"

#include "ldm_drcpar.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_color.h"
#include "lyt_filesfx.h"
#include "lyt_menus.h"
#include "vis_menu.h"
#include "vis_view.h"

namespace {

using lyttest::boxes;
using lyttest::inhistory;

constexpr double MM = 37.795275590551185;
constexpr char CANCEL[] = "\x03";

long long fakeclock() { return 5000; }

class Params : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(writeboards(file_), 0);
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
    for (int id : {801, 802, 803, 804, 805, 807, 808, 809, 811, 812, 813, 9045, 9046}) {
      wired.push_back(id);
      saved.push_back(lyt_sethandler(id, nullptr));
    }
    lyt_paramswire();
    snapoff_ = vis_snap.off;
    vis_snap.off = 1;
    led_st().autosaveclock = fakeclock;
  }
  void TearDown() override {
    vis_snap.off = snapoff_;
    vis_menureset();
    FilesTest::TearDown();
  }
  // Both layouts: empty but for the drill hole of "drilled"; a netlist of two nets, no parts.
  static int writeboards(const std::string &f) {
    if (ldmls::writelibrary(f) != 0) return -1;
    for (const char *name : {"board", "drilled"}) {
      ldmtok::Toks body;
      body.add(ldmfix::layers(2));
      body.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
      body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
      if (std::string(name) == "drilled") body.add(ldmfix::drill(3000, 3000, 10, 0));
      ldmtok::Toks lay = ldmfix::header(0, 0, 5000, 4000, 1000, 1000);
      lay.add(body).add(ldmfix::end());
      if (ldmfix::write(f, 100, name, lay) != 0) return -1;
      if (ldmfix::write(f, 150, name, ldmtok::Toks().add(ldmfix::end())) != 0) return -1;
      if (ldmfix::write(f, 160, name, ldmfix::drcparams(1, {})) != 0) return -1;
      std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
      if (ldmfix::write(f, 200, name, ldmfix::netlist(true, nets, {}, nullptr)) != 0) return -1;
    }
    return 0;
  }
  // Loads an element and runs the post-command update, as after the load command.
  void load(const std::string &name, int cls = 100) {
    led_st().cmdlevel = 1;
    led_st().cmdid = 200;
    int r = led_cmdload(1, file_.c_str(), name.c_str(), cls);
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    ASSERT_TRUE(r == 0 || r == 1) << r;  // 1: a part's missing font is reported
    led_shellops().aftercmd = led_aftercmd;
    ASSERT_EQ(led_aftercmd(), 0);
  }
  static void click(double x, double y) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10), 0);
  }
  static void choose(int entry) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10), 0);
  }
  static bool queueempty() {
    int kind, use;
    return vis_peekiact(&kind, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0;
  }
  // "x1 y1 x2 y2 / x0 y0" of the element state.
  static std::string box() {
    const LdmState &m = ldm_elem.state;
    char b[160];
    std::snprintf(b, sizeof b, "%g %g %g %g / %g %g", m.MLX, m.MLY, m.MUX, m.MUY, m.MNX, m.MNY);
    return b;
  }
  static std::string layers() {
    const LdmState &m = ldm_elem.state;
    return "T" + std::to_string(m.T) + " L" + std::to_string(m.L) + " B" + std::to_string(m.B);
  }
  int snapoff_ = 0;
};

TEST_F(Params, BoundaryAndOriginCases) {
  struct Case {
    const char *board;
    int id;
    double x, y;         // the point clicked
    const char *answer;  // queued answer of "Nullpunkt verschieben ?" (null: none expected)
    const char *box;     // afterwards
    bool refused;
  };
  const Case cases[] = {
      {"board", 803, 500, 500, nullptr, "500 500 5000 4000 / 1000 1000", false},
      // The origin left outside: yes moves it onto the boundary, no widens the boundary back.
      {"board", 803, 1500, 1200, "j", "1500 1200 5000 4000 / 1500 1200", false},
      {"board", 803, 1500, 1200, "n", "1000 1000 5000 4000 / 1000 1000", false},
      {"board", 803, 1500, 800, "n", "1000 800 5000 4000 / 1000 1000", false},
      // Right of the upper-right corner but below it: accepted.
      {"board", 803, 6000, 3000, "j", "6000 3000 5000 4000 / 6000 3000", false},
      {"board", 803, 5000, 4000, nullptr, "0 0 5000 4000 / 1000 1000", true},
      {"board", 803, 6000, 5000, nullptr, "0 0 5000 4000 / 1000 1000", true},
      // The box grows back to hold the drill hole.
      {"drilled", 803, 3500, 3500, "j", "2990 2990 5000 4000 / 2990 2990", false},
      {"board", 802, 4000, 3500, nullptr, "0 0 4000 3500 / 1000 1000", false},
      // Left of the origin: the origin follows without a question.
      {"board", 802, 800, 3500, nullptr, "0 0 800 3500 / 800 1000", false},
      {"board", 802, 800, 900, nullptr, "0 0 800 900 / 800 900", false},
      {"board", 802, -100, 2000, nullptr, "0 0 -100 2000 / -100 1000", false},
      {"board", 802, 0, 0, nullptr, "0 0 5000 4000 / 1000 1000", true},
      {"drilled", 802, 2000, 2000, nullptr, "0 0 3010 3010 / 1000 1000", false},
      {"board", 801, 2000, 1500, nullptr, "0 0 5000 4000 / 2000 1500", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
    load(c.board);
    vis_msgreset();
    click(c.x, c.y);
    if (c.answer) answer(c.answer);
    EXPECT_EQ(led_dispatch(c.id, 0), 0);
    EXPECT_EQ(box(), c.box);
    const LedState &s = led_st();  // the editor's copy of box and origin follows
    EXPECT_EQ(std::vector<double>({s.wslx, s.wsly, s.wsux, s.wsuy, s.originx, s.originy}),
              std::vector<double>({ldm_elem.state.MLX, ldm_elem.state.MLY, ldm_elem.state.MUX,
                                   ldm_elem.state.MUY, ldm_elem.state.MNX, ldm_elem.state.MNY}));
    EXPECT_EQ(inhistory("Der definierte Arbeitsbereich ist ungueltig!"), c.refused);
    EXPECT_TRUE(boxes().empty());  // no question beyond the queued answer
    EXPECT_TRUE(queueempty());     // and the queued answer was asked for
    EXPECT_EQ(led_st().dynlimits, 0);
  }
}

TEST_F(Params, TopLayerCodes) {
  load("board");
  const int k = ldm_setup.nsig;  // layer lines of popup 106, then other, layer 2+inner, abort
  ASSERT_GT(k, 0);
  const std::string first = "T" + std::to_string(ldm_setup.sig[0].code);
  struct Case {
    int entry;
    const char *inner;  // answer of the inner layer count (null: not asked)
    std::string layers;
  };
  const Case cases[] = {
      {k + 1, "4", "T1 L6 B1"},
      {k + 1, "0", "T1 L1 B0"},
      {0, nullptr, first + " L" + first.substr(1) + " B0"},
      {k + 1, "98", "T1 L3 B1"},  // beyond 97: refused, unchanged
      {k + 2, nullptr, "T1 L3 B1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    ldm_elem.state.T = 1, ldm_elem.state.L = 3, ldm_elem.state.B = 1;
    ldm_undosavestate();
    choose(c.entry);
    if (c.inner) answer(c.inner);
    EXPECT_EQ(led_dispatch(804, 0), 0);
    EXPECT_EQ(layers(), c.layers);
    EXPECT_TRUE(queueempty());
  }
}

TEST_F(Params, PowerLayerNets) {
  load("board");
  const int n1 = ldm_findnet("n1"), n2 = ldm_findnet("n2");
  ASSERT_GE(n1, 0);
  ASSERT_GE(n2, 0);
  ldm_elem.state.pownet[0] = n1;
  ldm_undosavestate();
  // Layer 3 gets n2, layer 1 loses n1, layer 5 keeps none for a name that is no net.
  choose(2), answer("n2");
  choose(0), answer("-");
  choose(4), answer("nonet");
  choose(12);  // "&Ende"
  EXPECT_EQ(led_dispatch(805, 0), 0);
  EXPECT_TRUE(queueempty());
  EXPECT_EQ(ldm_elem.state.pownet[2], n2);
  EXPECT_EQ(ldm_elem.state.pownet[0], -1);
  EXPECT_EQ(ldm_elem.state.pownet[4], -1);
  // The popup texts of the last showing name the nets.
  EXPECT_STREQ(vis_getmenutext(LYT_PAR_POWERPOPUP, 2), " 3: &n2");
  EXPECT_STREQ(vis_getmenutext(LYT_PAR_POWERPOPUP, 0), " 1: ---");
  // Undo brings both back at once.
  EXPECT_EQ(led_cmdundo(), 0);
  EXPECT_EQ(ldm_elem.state.pownet[0], n1);
  EXPECT_EQ(ldm_elem.state.pownet[2], -1);
}

TEST_F(Params, StateChangesUndoAndRedo) {
  struct Case {
    const char *name;
    int id;
    void (*queue)();
    std::string (*state)();
    std::string before, after;
  };
  auto mirror = [] { return std::to_string(ldm_elem.state.mirror); };
  const Case cases[] = {
      {"mirror", 813, [] { choose(1); }, mirror, "0", "1"},
      {"mirror back", 813, [] { choose(0); }, mirror, "1", "0"},
      {"top layer", 804, [] { choose(ldm_setup.nsig + 1), answer("4"); }, layers, "T1 L3 B1",
       "T1 L6 B1"},
      {"origin", 801, [] { click(2500, 2500); }, box, "0 0 5000 4000 / 1000 1000",
       "0 0 5000 4000 / 2500 2500"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    load("board");
    ldm_elem.state.T = 1, ldm_elem.state.L = 3, ldm_elem.state.B = 1;
    ldm_elem.state.mirror = c.before == "1";
    ldm_undosavestate();
    ASSERT_EQ(led_aftercmd(), 0);
    ASSERT_EQ(c.state(), c.before);
    c.queue();
    EXPECT_EQ(led_dispatch(c.id, 0), 0);
    EXPECT_EQ(c.state(), c.after);
    EXPECT_EQ(led_cmdundo(), 0);
    EXPECT_EQ(c.state(), c.before);
    EXPECT_EQ(led_cmdredo(), 0);
    EXPECT_EQ(c.state(), c.after);
  }
  // The popup's abort entry changes nothing.
  load("board");
  choose(2);
  EXPECT_EQ(led_dispatch(813, 0), 0);
  EXPECT_EQ(ldm_elem.state.mirror, 0);
}

TEST_F(Params, DistancesMarkModifiedAndClearTheCheckStateOnChange) {
  struct Case {
    int id;
    int index;
    const char *answer;
    double value;  // afterwards (internal units)
    bool complete;
    bool modified;
  };
  const double def = LDM_DRCDEFDIST;  // 0.3 mm
  const Case cases[] = {
      {807, 0, "0.5", 0.5 * MM, false, true},
      {808, 1, "0.3", def, true, true},  // the value shown, loaded in single precision
      {809, 2, "0,25", 0.25 * MM, false, true},
      {807, 0, CANCEL, def, true, false},
      {808, 1, "x1", def, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    load("board");
    led_st().drccomplete = 1;  // as after a batch check
    ASSERT_EQ(led_st().modified, 0);
    ASSERT_NEAR(*ldm_drcdistance(c.index), def, 1e-6);  // loaded in single precision
    answer(c.answer);
    EXPECT_EQ(led_dispatch(c.id, 0), 0);
    EXPECT_NEAR(*ldm_drcdistance(c.index), c.value, 1e-6);
    EXPECT_EQ(led_st().drccomplete, c.complete ? 1 : 0);
    EXPECT_EQ(led_st().modified, c.modified ? 1 : 0);
  }
}

TEST_F(Params, CoordinateUnitAndAutosave) {
  struct UnitCase {
    int start, entry, unit;
  };
  for (const UnitCase &c : {UnitCase{0, 1, 1}, UnitCase{1, 0, 0}, UnitCase{1, 2, 1}}) {
    led_st().unit = c.start;
    choose(c.entry);
    EXPECT_EQ(led_dispatch(811, 0), 0);
    EXPECT_EQ(led_st().unit, c.unit);
  }
  load("board");
  struct Case {
    const char *answer;
    int interval;   // afterwards, from 30
    bool clockset;  // the autosave clock restarted (running for an interval above 0)
    bool refused;
  };
  const Case cases[] = {
      {"5", 5, true, false},       {"0", 0, true, false},      {"-", 0, true, false},
      {"9999", 9999, true, false}, {"12345", 30, false, true}, {"abc", 30, false, true},
      {"7 x", 7, true, false},     {"", 30, false, false},     {CANCEL, 30, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    LedState &s = led_st();
    s.autosave = 30;
    s.autosavetime = 1;
    vis_msgreset();
    answer(c.answer);
    EXPECT_EQ(led_dispatch(812, 0), 0);
    EXPECT_EQ(s.autosave, c.interval);
    EXPECT_EQ(s.autosavetime, !c.clockset ? 1 : c.interval > 0 ? 5000 : 0);
    EXPECT_EQ(inhistory("Ungueltiger numerischer Wert!"), c.refused);
  }
}

TEST_F(Params, ParameterSetSavedAndLoadedBack) {
  struct Case {
    const char *elem;
    int cls;
    const char *set;  // class 402 element written
    std::vector<const char *> answers;
    std::string message;
  };
  const Case cases[] = {
      {"board", 100, "board", {"d.ddb", "board"}, "Parameter '%F'/'board' geladen."},
      {"dip14", 101, "[part]", {"d.ddb"}, "Parameter aus '%F' geladen."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.elem);
    load(c.elem, c.cls);
    LedState &s = led_st();
    s.autosave = 17;
    s.fillisolation = 12.5;
    *lyt_strparref(3) = "lib/x.ddb";
    vis_msgreset();
    EXPECT_EQ(led_dispatch(9046, 0), 0);
    EXPECT_STREQ(vis_msgline.text, "Parameter gespeichert.");
    EXPECT_TRUE(ldmls::exists(file_, DDB_CLASS_PARAMSETUP, c.set));
    s.autosave = 3;
    s.fillisolation = 1;
    *lyt_strparref(3) = "other";
    for (const char *a : c.answers) answer(std::string(a) == "d.ddb" ? file_.c_str() : a);
    EXPECT_EQ(led_dispatch(9045, 0), 0);
    EXPECT_TRUE(queueempty());
    EXPECT_EQ(s.autosave, 17);
    EXPECT_EQ(s.fillisolation, 12.5);
    EXPECT_EQ(*lyt_strparref(3), "lib/x.ddb");
    std::string msg = c.message;
    msg.replace(msg.find("%F"), 2, file_);
    EXPECT_EQ(std::string(vis_msgline.text), msg);
  }
}

// The settings the display shares with the CAM processor are saved under the ids they mean in
// the shared record (read here as the CAM processor reads them, by the shared meanings), with
// the mark; a set holding them gives them back to the display.
TEST_F(Params, SharedSettingsUnderTheirSharedMeanings) {
  load("board");
  LedState &s = led_st();
  const struct {
    int id;
    double *length;
    int *flag;
    double value;
  } rows[] = {
      {3000, &s.gridx, nullptr, 48},           {3003, &s.bgridy, nullptr, 96},
      {3008, &s.widthlimit, nullptr, 40},      {3327, &s.stdlinewidth, nullptr, 10.5},
      {3308, &s.power.heatmin, nullptr, 11.5}, {3313, &s.power.splitiso, nullptr, 12.5},
      {3005, nullptr, &s.anglefree, 1},        {3032, nullptr, &s.penwidth, 1},
      {3039, nullptr, &s.mirror, 2},           {3136, nullptr, &s.colortablemode, 1},
      {3137, nullptr, &s.airlinecolor, 1},     {3027, nullptr, &s.gridmode, 32},
  };
  constexpr int n = sizeof rows / sizeof rows[0];
  auto set = [&](double add) {
    for (const auto &r : rows) {
      if (r.length) *r.length = r.value + add;
      if (r.flag) *r.flag = static_cast<int>(r.value + add);
    }
  };
  set(0);
  s.fillisolation = 7.5;  // the editor's own setting, no longer under 3000
  ASSERT_EQ(led_dispatch(9046, 0), 0);
  double dbl[n] = {};
  int ints[n] = {};
  int mark = 0;
  LdmParamDesc table[n + 2];
  for (int i = 0; i < n; i++) {
    const LdmSharedParam *m = ldm_sharedparam(rows[i].id);
    ASSERT_NE(m, nullptr) << rows[i].id;
    void *dest = m->type == LDM_PAR_DOUBLE ? static_cast<void *>(&dbl[i]) : &ints[i];
    table[i] = {dest, m->type, m->id, 0, m->length};
  }
  table[n] = {&mark, LDM_PAR_INT, LDM_PARMARK_ID, 0, 0};
  table[n + 1] = {nullptr, LDM_PAR_END, -1, 0, 0};
  ASSERT_EQ(ldm_loadparams(file_.c_str(), "board", table), 0);
  EXPECT_EQ(mark, LDM_PARMARK_VERSION);
  for (int i = 0; i < n; i++)
    EXPECT_EQ(rows[i].length ? dbl[i] : ints[i], rows[i].value) << rows[i].id;
  // And a set holding them gives them back to the display, the editor's own setting kept.
  for (int i = 0; i < n; i++)
    dbl[i] = rows[i].value + 1, ints[i] = static_cast<int>(rows[i].value) - 1;
  ASSERT_EQ(ldm_storeparams(file_.c_str(), "cam", table), 0);
  set(5);
  answer(file_.c_str()), answer("cam");
  EXPECT_EQ(led_dispatch(9045, 0), 0);
  for (const auto &r : rows)
    EXPECT_EQ(r.length ? *r.length : *r.flag, r.length ? r.value + 1 : r.value - 1) << r.id;
  EXPECT_EQ(s.fillisolation, 7.5);
}

// A set written before the shared meanings (no mark) loads with the binding it was written
// with: the editor's own settings under shared ids come back, the shared settings stay. The
// same records with the mark read by the shared meanings.
TEST_F(Params, SetWithoutTheMarkLoadsWithTheOlderBinding) {
  load("board");
  LedState &s = led_st();
  for (int marked : {0, 1}) {
    SCOPED_TRACE(marked);
    double iso = 12.5;       // fill isolation then, input grid x now
    int autosave = 1;        // autosave minutes then, airline colour now
    int preview = 1;         // line plot preview then, a block-left id now
    char pad[41] = "via40";  // drill padstack then, colour table name now
    int mark = LDM_PARMARK_VERSION;
    LdmParamDesc table[] = {
        {&iso, LDM_PAR_DOUBLE, 3000, 0, 1},         {&autosave, LDM_PAR_INT, 3137, 0, 0},
        {&preview, LDM_PAR_INT, 3036, 0, 0},        {pad, LDM_PAR_STRING, 3018, 40, 0},
        {&mark, LDM_PAR_INT, LDM_PARMARK_ID, 0, 0}, {nullptr, LDM_PAR_END, -1, 0, 0},
    };
    if (!marked) table[4] = table[5];
    ASSERT_EQ(ldm_storeparams(file_.c_str(), "old", table), 0);
    s.gridx = 96, s.fillisolation = 3, s.autosave = 0, s.airlinecolor = 0, s.penwidth = 0;
    *lyt_strparref(5) = "pad";
    std::strcpy(led_colors().elemname, "keep");
    answer(file_.c_str()), answer("old");
    ASSERT_EQ(led_dispatch(9045, 0), 0);
    EXPECT_EQ(s.parammark, marked ? LDM_PARMARK_VERSION : 0);
    EXPECT_EQ(s.fillisolation, marked ? 3 : 12.5);
    EXPECT_EQ(s.gridx, marked ? 12.5 : 96);
    EXPECT_EQ(s.autosave, marked ? 0 : 1);
    EXPECT_EQ(s.airlinecolor, marked ? 1 : 0);
    EXPECT_EQ(s.penwidth, marked ? 0 : 1);
    EXPECT_EQ(*lyt_strparref(5), marked ? "pad" : "via40");
    EXPECT_STREQ(led_colors().elemname, marked ? "via40" : "keep");
  }
}

// Sets written with a table of their own: a partial set (autosave only) and a damaged one
// (autosave, then a library path longer than the 200 bytes the editor takes).
TEST_F(Params, PartialSetKeepsAndDamagedSetRestoresTheSettings) {
  load("board");
  int autosave = 42;
  char longpath[301];
  std::memset(longpath, 'a', 300);
  longpath[300] = 0;
  LdmParamDesc partial[] = {{&autosave, LDM_PAR_INT, 3137, 0, 0}, {nullptr, LDM_PAR_END, -1, 0, 0}};
  LdmParamDesc damaged[] = {{&autosave, LDM_PAR_INT, 3137, 0, 0},
                            {longpath, LDM_PAR_STRING, 3016, 300, 0},
                            {nullptr, LDM_PAR_END, -1, 0, 0}};
  ASSERT_EQ(ldm_storeparams(file_.c_str(), "partial", partial), 0);
  ASSERT_EQ(ldm_storeparams(file_.c_str(), "damaged", damaged), 0);
  LedState &s = led_st();
  // A save leaves "old" in the string buffers of the table; the setting changes later.
  *lyt_strparref(3) = "old";
  ASSERT_EQ(led_dispatch(9046, 0), 0);
  *lyt_strparref(3) = "new";
  s.autosave = 5;
  answer(file_.c_str()), answer("partial");
  EXPECT_EQ(led_dispatch(9045, 0), 0);
  EXPECT_EQ(s.autosave, 42);
  EXPECT_EQ(*lyt_strparref(3), "new");
  s.autosave = 5;
  vis_msgreset();
  answer(file_.c_str()), answer("damaged");
  EXPECT_EQ(led_dispatch(9045, 0), 0);
  EXPECT_EQ(s.autosave, 5);
  EXPECT_EQ(*lyt_strparref(3), "new");
  EXPECT_FALSE(inhistory("geladen."));
  EXPECT_NE(std::string(vis_msgline.text).find("damaged"), std::string::npos) << vis_msgline.text;
}

TEST_F(Params, RefusedWithoutElementOrLayout) {
  struct Case {
    int id;
    const char *elem;  // null: nothing loaded
    std::string message;
  };
  const std::string none = "Befehl ohne geladenes Element nicht erlaubt!";
  const std::string part = "Befehl auf Bauteilebene nicht erlaubt!";
  const Case cases[] = {
      {801, nullptr, none},  {802, nullptr, none}, {803, nullptr, none}, {9045, nullptr, none},
      {9046, nullptr, none}, {804, "dip14", part}, {805, "dip14", part}, {813, "dip14", part},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    if (c.elem) {
      load(c.elem, 101);
    } else {
      ASSERT_EQ(led_closeelem(), 0);
    }
    vis_msgreset();
    const LdmState before = ldm_elem.state;
    EXPECT_EQ(led_dispatch(c.id, 0), 0);
    EXPECT_EQ(std::string(vis_msgline.text), c.message);
    EXPECT_EQ(ldm_elem.state.mirror, before.mirror);
    EXPECT_EQ(ldm_elem.state.T, before.T);
  }
}

}  // namespace
