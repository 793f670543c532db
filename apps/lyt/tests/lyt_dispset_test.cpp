// Display settings: the grid items (opening choices, offered coupled entries, enabling, the
// update before each showing, actions, OK checks, storing and recoupling); the dialog
// "Anzeigeeinstellungen" driven by synthesized dialog input (actions, refusals, Cancel, the
// unit switch, "Defaults Speichern" with a recording program iniedit) with the results read
// from the settings; the input and background grid commands answered by queued popup picks;
// the dialog's golden picture.
#include "lyt_dispset.h"

#include <functional>
#include <string>
#include <vector>

#include "ldm_table.h"
#include "ldm_types.h"
#include "led_ask.h"
#include "led_color.h"
#include "lyt_dispsw.h"
#include "lyt_grid.h"
#include "lyt_setfx.h"
#include "lyv_askfx.h"
#include "plq_dialog.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_view.h"

namespace {

using lyvask::check;
using lyvask::g_dlgscript;
using lyvask::idof;
using lyvask::itemof;
using lyvask::win;

constexpr double MM = 37.795275590551185;  // internal units per mm
constexpr double NEAR = 1e-9;

// The grid settings a case starts from.
struct Grids {
  double x, y, bx, by;
  int mode;
};
void setgrids(const Grids &g) {
  LedState &s = led_st();
  s.gridx = g.x, s.gridy = g.y, s.bgridx = g.bx, s.bgridy = g.by, s.gridmode = g.mode;
  vis_snap.gridx = g.x, vis_snap.gridy = g.y;  // the snapping grid follows the input grid
}

class DispSet : public lyttest::SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    vistest::goldendir() = "apps/lyt/tests/golden";
    lyt_dispsetwire();
    // The start values of the settings the dialog edits.
    LedState &s = led_st();
    setgrids({48, 48, MM, MM, 0});
    vis_snap.off = 0;
    s.griddots = 1, s.gridlines = 0;
    s.anglefree = 0, s.octagonal = 1, s.angledir = 0;
    s.widthlimit = 1.5 * MM;
    s.unit = 0;
    s.infodisplay = 1, s.partmovedrc = 1;
    lyt_laydefmode() = 0;
    lyt_set() = LytSettings{};  // numbered settings of earlier tests (text height, mirroring)
    ldm_elem.editwide = 0;
  }
  void TearDown() override {
    vis_view.mirror = 0;
    SetTest::TearDown();
  }

  // Items of the list being built or shown.
  static VisDialItem &it(int index) {
    int n = 0;
    VisDialItem *items = vis_dialitems(0, &n);
    EXPECT_TRUE(items && index >= 0 && index < n) << index;
    return items[index];
  }
  static bool disabled(int index) { return (it(index).flags & VIS_DF_DISABLED) != 0; }
  // Whether the coupled entries of the drop-down at index are offered (all four alike).
  static bool coupledoffered(int drop) {
    int offered = 0;
    for (int c = LYT_GRID_COUPLED; c < LYT_GRID_CHOICES; ++c)
      offered += it(drop + 1 + c).flags != VIS_DK_SKIP;
    EXPECT_TRUE(offered == 0 || offered == 4);
    return offered == 4;
  }
  // Grid items of the display dialog's layout, built into a fresh list.
  static void buildgrid(LytGridState *g) {
    ASSERT_EQ(vis_dialclr(), 0);
    lyt_gridopen(g);
    const LytGridLayout lay = {0, 18, 30, {0, 1, 2, 3, 4, 5, 6}, 18, 9, 0, 4, 1, 2};
    ASSERT_EQ(lyt_gridadd(g, lay), 0);
  }

  // Dialog script steps by label.
  static void combo(const char *label, int row) {
    check([label, row] {
      ASSERT_GE(itemof(label), 0) << label;
      plq_dlgsynthcombo(win(), idof(itemof(label) + 1), row);
    });
  }
  static void press(const char *label) {
    check([label] {
      ASSERT_GE(itemof(label), 0) << label;
      plq_dlgsynthclick(win(), idof(itemof(label)));
    });
  }
  static void type(const char *label, int offset, const char *text) {
    check([label, offset, text] {
      ASSERT_GE(itemof(label), 0) << label;
      plq_dlgsettext(win(), idof(itemof(label) + offset), text);
    });
  }
  static void ok() { lyvask::click(VIS_DLG_IDOK); }
  static void cancel() { lyvask::click(VIS_DLG_IDCANCEL); }
};

// ---- Grid items -------------------------------------------------------------------------------

TEST_F(DispSet, GridItemsOpenWithTheirChoicesAndOfferedEntries) {
  struct Case {
    const char *name;
    Grids grids;
    int inp, bg;           // drop-down values
    bool inpoff, bgoff;    // coupled entries offered
    bool inpfree, bgfree;  // X/Y fields enabled
    bool dotsoff, linesoff;
  } cases[] = {
      {"1/20 inch and 1 mm", {48, 48, MM, MM, 0}, 1, 17, true, true, false, false, false, false},
      {"48 by 24", {48, 24, 96, 96, 0}, 23, 0, true, true, true, false, false, false},
      {"within 0.01 of a row",
       {48.005, 47.995, 2, 2, 0},
       1,
       10,
       true,
       true,
       false,
       false,
       false,
       false},
      {"background twice the input",
       {48, 48, 96, 96, 64},
       1,
       27,
       false,
       true,
       false,
       false,
       false,
       false},
      {"input half the background",
       {24, 24, 48, 48, 2},
       25,
       1,
       true,
       false,
       false,
       false,
       false,
       false},
      {"no grids", {0, 0, 0, 0, 0}, 22, 22, true, true, false, false, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    setgrids(c.grids);
    LytGridState g;
    buildgrid(&g);
    EXPECT_EQ(it(g.item[LYT_GI_INP]).ival, c.inp);
    EXPECT_EQ(it(g.item[LYT_GI_BG]).ival, c.bg);
    EXPECT_EQ(coupledoffered(g.item[LYT_GI_INP]), c.inpoff);
    EXPECT_EQ(coupledoffered(g.item[LYT_GI_BG]), c.bgoff);
    for (int slot : {LYT_GI_INPXLABEL, LYT_GI_INPX, LYT_GI_INPYLABEL, LYT_GI_INPY})
      EXPECT_EQ(disabled(g.item[slot]), !c.inpfree);
    for (int slot : {LYT_GI_BGXLABEL, LYT_GI_BGX, LYT_GI_BGYLABEL, LYT_GI_BGY})
      EXPECT_EQ(disabled(g.item[slot]), !c.bgfree);
    EXPECT_EQ(disabled(g.item[LYT_GI_INPDOTS]), c.dotsoff);
    EXPECT_EQ(disabled(g.item[LYT_GI_BGLINES]), c.linesoff);
  }
  // The texts as the dialog shows them: labels with " :", entries plain.
  LytGridState g;
  buildgrid(&g);
  const int inp = g.item[LYT_GI_INP], bg = g.item[LYT_GI_BG];
  EXPECT_STREQ(it(g.item[LYT_GI_INPLABEL]).label, "Eingaberaster :");
  EXPECT_STREQ(it(g.item[LYT_GI_BGLABEL]).label, "Hintergrundraster :");
  EXPECT_STREQ(it(inp + 1).label, "1/10 Zoll");
  EXPECT_STREQ(it(inp + 1 + 17).label, "1.0 mm");
  EXPECT_STREQ(it(inp + 1 + 22).label, "Kein Grid");
  EXPECT_STREQ(it(inp + 1 + 23).label, "Anderes Grid");
  EXPECT_STREQ(it(inp + 1 + 27).label, "2.0 * Hintergrundraster");
  EXPECT_STREQ(it(bg + 1 + 24).label, "0.25 * Eingaberaster");
  EXPECT_EQ(lyt_gridrowvalue(17), MM);
  EXPECT_EQ(lyt_gridrowvalue(5), 9.6);
  EXPECT_EQ(lyt_gridrowvalue(23), -1);
}

TEST_F(DispSet, GridUpdateActionsChecksAndStoring) {
  LytGridState g;
  buildgrid(&g);
  const int inp = g.item[LYT_GI_INP], bg = g.item[LYT_GI_BG];
  // The background grid coupled at twice the input grid: its fields follow, the input grid no
  // longer offers its coupled entries; the coupling word is 64.
  it(bg).ival = 27;
  lyt_gridupdate(&g);
  EXPECT_EQ(it(g.item[LYT_GI_BGX]).rval, 96);
  EXPECT_EQ(it(g.item[LYT_GI_BGY]).rval, 96);
  EXPECT_FALSE(coupledoffered(inp));
  EXPECT_TRUE(coupledoffered(bg));
  EXPECT_EQ(lyt_gridmode(g), 64);
  // A table row chosen for the input grid gives both its fields the row's value.
  it(inp).ival = 12;
  EXPECT_EQ(lyt_gridaction(&g, 1), 1);
  EXPECT_EQ(it(g.item[LYT_GI_INPX]).rval, 0.1 * MM);
  EXPECT_EQ(it(g.item[LYT_GI_INPY]).rval, 0.1 * MM);
  // "&Kein Grid": both 0, "Anzeige" disabled.
  it(inp).ival = LYT_GRID_NONE;
  EXPECT_EQ(lyt_gridaction(&g, 1), 1);
  EXPECT_EQ(it(g.item[LYT_GI_INPX]).rval, 0);
  EXPECT_TRUE(disabled(g.item[LYT_GI_INPDOTS]));
  // "Winkel freigeben": octagonal becomes "aus", both angle drop-downs are disabled; cleared
  // again they are enabled.
  it(g.item[LYT_GI_ANGLE]).ival = 1;
  EXPECT_EQ(lyt_gridaction(&g, 4), 1);
  EXPECT_EQ(it(g.item[LYT_GI_OCT]).ival, 0);
  EXPECT_TRUE(disabled(g.item[LYT_GI_OCT]));
  EXPECT_TRUE(disabled(g.item[LYT_GI_DIR]));
  it(g.item[LYT_GI_ANGLE]).ival = 0;
  EXPECT_EQ(lyt_gridaction(&g, 4), 1);
  EXPECT_FALSE(disabled(g.item[LYT_GI_OCT]));
  EXPECT_FALSE(disabled(g.item[LYT_GI_DIR]));
  EXPECT_EQ(lyt_gridaction(&g, 3), 0);  // not a grid code
  EXPECT_EQ(lyt_gridaction(&g, 0), 0);

  // OK checks.
  struct Check {
    const char *name;
    int inp, bg;
    double ix, iy, bx, by;
    const char *error;
    double wantix, wantbx;  // fields afterwards
  } checks[] = {
      {"free input grid with x 0", 23, 1, 0, 10, 1, 1, "Ungueltiges Eingaberaster!", 0, 1},
      {"free background grid with y negative", 1, 23, 0, 0, 10, -1,
       "Ungueltiges Hintergrundraster!", 48, 10},
      {"rows overwrite the fields", 17, 0, 5, 5, 5, 5, nullptr, MM, 96},
      {"free grids above 1e-20", 23, 23, 1e-19, 1e-19, 3, 4, nullptr, 1e-19, 3},
  };
  for (const Check &c : checks) {
    SCOPED_TRACE(c.name);
    it(inp).ival = c.inp, it(bg).ival = c.bg;
    it(g.item[LYT_GI_INPX]).rval = c.ix, it(g.item[LYT_GI_INPY]).rval = c.iy;
    it(g.item[LYT_GI_BGX]).rval = c.bx, it(g.item[LYT_GI_BGY]).rval = c.by;
    const char *err = lyt_gridcheck(&g);
    if (c.error)
      EXPECT_STREQ(err, c.error);
    else
      EXPECT_EQ(err, nullptr);
    EXPECT_EQ(it(g.item[LYT_GI_INPX]).rval, c.wantix);
    EXPECT_EQ(it(g.item[LYT_GI_BGX]).rval, c.wantbx);
  }

  // Storing with a coupling: mode stored, then the recoupling sets the following grid; the
  // snapping grid of the window library follows the input grid; lines switched on turn the
  // background grid colour 15 into 8.
  led_setlaycolor(LDM_LAYER_WORK, 15);
  it(inp).ival = 2;  // 1/40 inch
  it(bg).ival = 26;  // "Eingaberaster"
  it(g.item[LYT_GI_RELEASED]).ival = 1;
  it(g.item[LYT_GI_BGLINES]).ival = 1;
  lyt_gridupdate(&g);
  ASSERT_EQ(lyt_gridcheck(&g), nullptr);
  int changed = lyt_gridstore(g);
  EXPECT_EQ(changed, LYT_GC_RELEASE | LYT_GC_INPUT | LYT_GC_LINES | LYT_GC_BACK);
  lyt_gridrecouple();
  const LedState &s = led_st();
  EXPECT_EQ(s.gridmode, 48);
  EXPECT_EQ(s.gridx, 24);
  EXPECT_EQ(s.bgridx, 24);
  EXPECT_EQ(vis_snap.gridx, 24);
  EXPECT_EQ(vis_snap.off, 1);
  EXPECT_EQ(s.gridlines, 1);
  EXPECT_EQ(led_getlaycolor(LDM_LAYER_WORK), 8);
  // Stored once more unchanged: nothing to report.
  EXPECT_EQ(lyt_gridstore(g), 0);
}

// ---- The dialog -------------------------------------------------------------------------------

TEST_F(DispSet, DialogStoresTheChosenSettings) {
  LedState &s = led_st();
  led_setlaycolor(LDM_LAYER_WORK, 15);
  s.clearancedisp = 8;  // the editor's own bit stays
  check([] {
    EXPECT_EQ(vis_dialslotkey(0), LYT_DISP_DIALOG);
    std::string t;
    unsigned flags = 0;
    plq_dlginfo(win(), &t, &flags);
    EXPECT_EQ(t, "Anzeigeeinstellungen");
  });
  combo("Hintergrundraster :", 27);  // "2.0 * Eingaberaster": shown again
  check([] {
    // The input grid drop-down no longer offers "* Hintergrundraster".
    int inp = itemof("Eingaberaster :") + 1;
    for (int c = LYT_GRID_COUPLED; c < LYT_GRID_CHOICES; ++c)
      EXPECT_EQ(it(inp + 1 + c).flags, VIS_DK_SKIP);
    EXPECT_EQ(it(itemof("Hintergrundraster :") + 1).ival, 27);
  });
  combo("Pickmodus :", 1);  // "&Nur Vorzugslage" (2)
  combo("Lagendefaultmodus :", 2);
  combo("Farbspeicherung :", 1);
  combo("Bahnen Editierdarstellung :", 3);
  combo("DRC Distanzanzeige :", 2);
  press("X-Achse");
  press("Linien");
  type("DRC Fehlertexthoehe :", 1, "2.4");
  ok();
  ASSERT_EQ(led_dispatch(5005, 0), 0);
  EXPECT_TRUE(g_dlgscript.empty());
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(s.gridmode, 64);
  EXPECT_EQ(s.gridx, 48);
  EXPECT_EQ(s.bgridx, 96);
  EXPECT_EQ(s.bgridy, 96);
  EXPECT_EQ(s.pickmode, 2);
  EXPECT_EQ(lyt_laydefmode(), 2);
  EXPECT_EQ(s.colortablemode, 1);
  EXPECT_EQ(lyt_set().colorchanged, 1);
  EXPECT_EQ(s.editwide, 3);
  EXPECT_EQ(ldm_elem.editwide, 3);
  EXPECT_EQ(s.clearancedisp, 8 + 2);
  EXPECT_EQ(vis_view.mirror, 1);
  EXPECT_EQ(*lyt_intparref(20), 1);  // standard part mirroring of a mirrored view
  EXPECT_EQ(s.gridlines, 1);
  EXPECT_EQ(led_getlaycolor(LDM_LAYER_WORK), 8);
  EXPECT_NEAR(*lyt_dblparref(12), 2.4 * MM / 96, NEAR);
  // Unchanged values stay.
  EXPECT_EQ(s.widthlimit, 1.5 * MM);
  EXPECT_EQ(s.infodisplay, 1);
  EXPECT_EQ(s.partmovedrc, 1);
  EXPECT_EQ(s.octagonal, 1);
  EXPECT_EQ(vis_msgline.text, std::string("Parameter gesetzt."));

  // Opened again: the text height shows as 2.4 mm, the choices as stored; back to the
  // component side view, the standard mirroring returns to 0.
  check([] {
    EXPECT_EQ(plq_dlggettext(win(), idof(itemof("DRC Fehlertexthoehe :") + 1)), "2.4");
    EXPECT_EQ(it(itemof("Hintergrundraster :") + 1).ival, 27);
    EXPECT_EQ(it(itemof("Pickmodus :") + 1).ival, 2);
  });
  check([] { plq_dlgsynthclick(win(), idof(itemof("Loetseitenansicht") + 1)); });
  ok();
  ASSERT_EQ(led_griddialog(), 0);
  EXPECT_EQ(vis_view.mirror, 0);
  EXPECT_EQ(*lyt_intparref(20), 0);
}

TEST_F(DispSet, DialogRefusalsChoicesAndCancel) {
  struct Case {
    const char *name;
    std::function<void()> script;
    std::vector<std::string> boxes;
    Grids want;  // grids afterwards
    int anglefree, octagonal;
  };
  const Grids start = {48, 48, MM, MM, 0};
  const Case cases[] = {
      {"free input grid with x 0, then 1 mm",
       [] {
         combo("Eingaberaster :", LYT_GRID_FREE);
         check([] { EXPECT_FALSE(disabled(itemof("X :") + 1)); });
         type("X :", 1, "0");  // the first "X :" is the input grid's
         ok();
         type("X :", 1, "1");
         ok();
       },
       {"Ungueltiges Eingaberaster!"},
       {MM, 48, MM, MM, 0},
       0,
       1},
      {"width limit 0 refused, then cancelled",
       [] {
         combo("Hintergrundraster :", LYT_GRID_NONE);
         type("Breitendarstellung :", 1, "0");
         ok();
         cancel();
       },
       {"Ungueltige Breitendarstellung!"},
       start,
       0,
       1},
      {"no input grid",
       [] {
         combo("Eingaberaster :", LYT_GRID_NONE);
         check([] { EXPECT_TRUE(disabled(itemof("Anzeige"))); });
         ok();
       },
       {},
       {0, 0, MM, MM, 0},
       0,
       1},
      {"angle released",
       [] {
         press("Winkel freigeben");
         check([] {
           EXPECT_EQ(it(itemof("Oktagonal :") + 1).ival, 0);
           EXPECT_TRUE(disabled(itemof("Oktagonal :") + 1));
           EXPECT_TRUE(disabled(itemof("Winkelrichtung :") + 1));
         });
         ok();
       },
       {},
       start,
       1,
       0},
      {"input grid half the background grid",
       [] {
         combo("Eingaberaster :", 25);
         ok();
       },
       {},
       {MM / 2, MM / 2, MM, MM, 2},
       0,
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    setgrids(start);
    led_st().anglefree = 0, led_st().octagonal = 1;
    shown().clear();
    c.script();
    // Inside a running command: the dispatcher lets the display settings through.
    led_st().cmdlevel = 1;
    EXPECT_EQ(led_dispatch(5005, 0), 0);
    led_st().cmdlevel = 0;
    EXPECT_TRUE(g_dlgscript.empty());
    g_dlgscript.clear();
    EXPECT_EQ(shown(), c.boxes);
    const LedState &s = led_st();
    EXPECT_NEAR(s.gridx, c.want.x, NEAR);
    EXPECT_NEAR(s.gridy, c.want.y, NEAR);
    EXPECT_NEAR(s.bgridx, c.want.bx, NEAR);
    EXPECT_NEAR(s.bgridy, c.want.by, NEAR);
    EXPECT_EQ(s.gridmode, c.want.mode);
    EXPECT_NEAR(vis_snap.gridx, c.want.x, NEAR);
    EXPECT_EQ(s.anglefree, c.anglefree);
    EXPECT_EQ(s.octagonal, c.octagonal);
    EXPECT_EQ(s.widthlimit, 1.5 * MM);
  }
}

TEST_F(DispSet, UnitSwitchKeepsTheLengths) {
  struct Case {
    int unit;              // at opening
    const char *press;     // the other unit
    const char *x, *xnew;  // free input grid x as shown before and after the switch
  } cases[] = {
      {0, "&Inch", "1.27", "50.0"},
      {1, "&mm", "50.0", "1.27"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.press);
    setgrids({48, 24, MM, MM, 0});
    led_st().unit = c.unit;
    led_st().widthlimit = 1.5 * MM;
    std::vector<std::string> shown;
    auto note = [&shown] { shown.push_back(plq_dlggettext(win(), idof(itemof("X :") + 1))); };
    check(note);
    press(c.press);
    check(note);
    ok();
    ASSERT_EQ(led_griddialog(), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{c.x, c.xnew}));
    const LedState &s = led_st();
    EXPECT_EQ(s.unit, 1 - c.unit);
    EXPECT_NEAR(s.gridx, 48, NEAR);
    EXPECT_NEAR(s.gridy, 24, NEAR);
    EXPECT_NEAR(s.bgridx, MM, NEAR);
    // A field is read back from its text: 5 decimals of the unit shown.
    EXPECT_NEAR(s.widthlimit, 1.5 * MM, 1e-5);
  }
}

// "Defaults Speichern" stores like OK, asks, and on yes hands the set name to the program
// iniedit of the program database (a recording stand-in compiled for the test).
TEST_F(DispSet, DefaultsSpeichernHandsTheSetNameToIniedit) {
  installiniedit();
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    shown().clear();
    answers() = {yes ? VIS_ANS_OK : VIS_ANS_CANCEL};
    led_st().partmovedrc = 1;
    // "&aus" of "Bauteile Bewegt-DRC :" (the first radio button after its label).
    check([] { plq_dlgsynthclick(win(), idof(itemof("Bauteile Bewegt-DRC :") + 1)); });
    press("Defaults Speichern");
    ASSERT_EQ(led_dispatch(5005, 0), 0);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Einstellungen als Default in vux.ini speichern ?"}));
    EXPECT_EQ(led_st().partmovedrc, 0);  // stored as OK stores
    EXPECT_EQ(iniruns(), yes ? 1 : 0);
    EXPECT_EQ(iniset(), yes ? "lytviewset" : "");
    EXPECT_EQ(vis_msgline.text, std::string("Parameter gesetzt."));
  }
}

// ---- Grid commands ----------------------------------------------------------------------------

TEST_F(DispSet, GridCommandsSetOneGridAndRecouple) {
  vis_openwin();
  vis_menureset();
  vis_menudefbegin(0);
  ASSERT_EQ(led_defineaskmenus(), 0);
  ASSERT_EQ(vis_endmainmenu(), 0);
  struct Case {
    const char *name;
    int cmd;
    Grids start;
    int released;
    int pick;  // entry of the inch popup
    Grids want;
    int wantreleased;
  } cases[] = {
      {"input grid drives a coupled background grid",
       9050,
       {96, 96, 48, 48, 32},
       0,
       2,
       {48, 48, 24, 24, 32},
       0},
      {"input grid ends its own coupling", 9050, {24, 24, 48, 48, 2}, 0, 2, {48, 48, 48, 48, 0}, 0},
      {"a grid ends the release", 9050, {24, 24, 48, 48, 0}, 1, 1, {96, 96, 48, 48, 0}, 0},
      {"no grid keeps the release", 9050, {24, 24, 48, 48, 0}, 1, 14, {0, 0, 48, 48, 0}, 1},
      {"no change", 9050, {24, 24, 48, 48, 32}, 1, 0, {24, 24, 48, 48, 32}, 1},
      {"background grid drives a coupled input grid",
       9051,
       {24, 24, 48, 48, 2},
       0,
       1,
       {48, 48, 96, 96, 2},
       0},
      {"background grid ends its own coupling",
       9051,
       {24, 24, 48, 48, 32},
       0,
       1,
       {24, 24, 96, 96, 0},
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    setgrids(c.start);
    vis_snap.off = c.released;
    lyvask::picks({c.pick});
    ASSERT_EQ(led_dispatch(c.cmd, 0), 0);
    const LedState &s = led_st();
    EXPECT_NEAR(s.gridx, c.want.x, NEAR);
    EXPECT_NEAR(s.gridy, c.want.y, NEAR);
    EXPECT_NEAR(s.bgridx, c.want.bx, NEAR);
    EXPECT_NEAR(s.bgridy, c.want.by, NEAR);
    EXPECT_EQ(s.gridmode, c.want.mode);
    EXPECT_EQ(vis_snap.off, c.wantreleased);
    EXPECT_NEAR(vis_snap.gridx, c.want.x, NEAR);
    vis_clriactqueue();
  }
  vis_menureset();
}

// ---- Picture ----------------------------------------------------------------------------------

TEST_F(DispSet, DialogGoldenPicture) {
  check([] {
    std::vector<uint32_t> px;
    int w, h;
    ASSERT_EQ(plq_dlggrab(win(), &px, &w, &h), 0);
    vistest::expectgoldenpixels("lyt_dlg1000", px.data(), w, h);
  });
  cancel();
  EXPECT_EQ(led_griddialog(), 0);
  EXPECT_TRUE(g_dlgscript.empty());
}

}  // namespace
