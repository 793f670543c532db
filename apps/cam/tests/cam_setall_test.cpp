// cam's tabbed settings dialog (5004) played by an idle script: values of several pages stored,
// the validation order with the failing page in front and its field focused, the live preview
// of the CAM origin, rotation and mirroring undone by Cancel, the derived input grid of the
// "Raster" page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cam_setfx.h"
#include "cmp_params.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "led_color.h"
#include "led_state.h"
#include "uli.h"
#include "vis_iact.h"

namespace {

using namespace camset;

class SetAll : public Settings {
 protected:
  void SetUp() override {
    Settings::SetUp();
    led_st().widthlimit = 1.5 * MM;
  }
  // The page the tab control shows.
  static int tab() {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = 0; i < n; i++)
      if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_TAB) return it[i].ival;
    return -1;
  }
  // Shows page p as a click on its tab does (the dialog remembers the page last confirmed).
  static void showpage(int p) {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = 0; i < n; i++)
      if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_TAB) plq_dlgsynthtab(win(), it[i].ctlid, p);
  }
  // The n-th item (from 0) whose label is label.
  static int nth(const char *label, int n) {
    int i = -1;
    for (int k = 0; k <= n; k++) i = itemof(label, i + 1);
    return i;
  }
};

TEST_F(SetAll, ValuesOfThePagesStored) {
  CmpParams &p = cmp_par();
  LedState &st = led_st();
  step([] {
    settext(fieldof("Symboltoleranz :"), "0.5");
    settext(fieldof("V-Lagen-Umrandung :"), "15");
    settext(fieldof("Massstab :"), "3");
    settext(fieldof("Standard-Linienbreite :"), "0.25");
    settext(fieldof("Werkzeugtoleranz :"), "0.3");
    plq_dlgsetcursel(win(), idof(fieldof("Gerber Format :")), 6);
    plq_dlgsetcursel(win(), idof(fieldof("Mincon-Farbe :")), 1);
    ok();
  });
  EXPECT_EQ(cmp_dispatch(5004, 0), 0);
  EXPECT_NEAR(p.symtol, 0.5 * MM, 1e-6);
  EXPECT_NEAR(st.power.border, 15 * MM, 1e-6);
  EXPECT_NEAR(p.scale, 3, 1e-9);
  EXPECT_NEAR(st.stdlinewidth, 0.25 * MM, 1e-6);
  EXPECT_NEAR(p.drlaccuracy, 0.3 * MM, 1e-6);
  EXPECT_EQ(p.format, 6);
  EXPECT_EQ(st.airlinecolor, 1);
  EXPECT_EQ(msg(), "Parameter gesetzt!");
  EXPECT_EQ(g_redraws, 1);  // the airline colour mode changed
}

// The names first (control plot, Gerber, drill, tool table), then the grids, then the width
// display threshold: each failure shows its page in front with the field focused.
TEST_F(SetAll, ValidationOrderShowsTheFailingPage) {
  std::vector<int> pages;
  std::vector<bool> focused;
  auto note = [&pages, &focused](int field) {
    pages.push_back(tab());
    focused.push_back(field < 0 || (items()[field].flags & VIS_DF_FOCUS) != 0);
  };
  step([] {
    settext(nth("Plotausgabe Kanal :", 0) + 1, "a.ddb");
    settext(nth("Plotausgabe Kanal :", 1) + 1, "b.DDB");
    ok();
  });
  step([&note] {
    note(nth("Plotausgabe Kanal :", 0) + 1);
    settext(nth("Plotausgabe Kanal :", 0) + 1, "a.plt");
    ok();
  });
  step([&note] {
    note(nth("Plotausgabe Kanal :", 1) + 1);
    settext(nth("Plotausgabe Kanal :", 1) + 1, "b.gbr");
    settext(fieldof("Breitendarstellung :"), "0");
    ok();
  });
  step([&note] {
    note(fieldof("Breitendarstellung :"));
    settext(fieldof("Breitendarstellung :"), "2");
    ok();
  });
  EXPECT_EQ(cmp_dispatch(5004, 0), 0);
  EXPECT_EQ(pages, (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(focused, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(g_boxes, (std::vector<std::string>{"Ungueltiger Ausgabedateiname 'a.ddb'!",
                                               "Ungueltiger Ausgabedateiname 'b.DDB'!",
                                               "Ungueltige Breitendarstellung!"}));
  EXPECT_STREQ(cmp_par().plotfile, "a.plt");
  EXPECT_NEAR(led_st().widthlimit, 2 * MM, 1e-6);
}

// "Farben la&den" runs the colour palette editor (here palette colour 4 given to signal layer
// 5, then ended) and shows the dialog again on the page it was on; the colours stay set after
// the dialog's Cancel.
TEST_F(SetAll, PaletteButtonRunsThePaletteEditor) {
  led_setlaycolor(4, 2);
  std::vector<int> pages;
  step([] {
    showpage(5);
    for (const char *t : {"f4", "5", ""}) text(t);
    click("Farben la&den");
  });
  step([&pages] {
    pages.push_back(tab());
    cancel();
  });
  cmp_dispatch(5004, 0);
  EXPECT_EQ(pages, (std::vector<int>{5}));
  EXPECT_EQ(led_laycolor(4), 4);
  EXPECT_EQ(vis_iactcount(), 0);
  EXPECT_TRUE(g_steps.empty());
}

// "Ruecksetzen" and a new rotation are previewed; Cancel restores origin, rotation and mirror.
TEST_F(SetAll, PreviewUndoneByCancel) {
  CmpShell &sh = cmp_shell();
  sh.camx = 100, sh.camy = 200, sh.camrot = 0, sh.cammirror = 0;
  double seenx = -1;
  int seenrot = -1;
  step([] {
    showpage(0);
    click("Ruecksetzen");
  });
  step([&seenx] {
    seenx = cmp_shell().camx;
    showpage(0);
    plq_dlgsynthcombo(win(), idof(fieldof("Plot/CAM drehen :")), 1);
  });
  step([&seenrot] {
    seenrot = cmp_shell().camrot;
    cancel();
  });
  cmp_dispatch(5004, 0);
  EXPECT_EQ(seenx, led_st().wslx);
  EXPECT_EQ(seenrot, 1);
  EXPECT_EQ(sh.camx, 100);
  EXPECT_EQ(sh.camy, 200);
  EXPECT_EQ(sh.camrot, 0);
}

// "Setzen" picks the CAM origin with a queued point while the dialog's items are set aside,
// "Auf Layoutnullpunkt setzen" moves it to the element origin; OK keeps what was previewed,
// Cancel after "Setzen" restores the origin of the dialog's start.
TEST_F(SetAll, OriginButtons) {
  CmpShell &sh = cmp_shell();
  const LedState &st = led_st();
  for (bool confirm : {true, false}) {
    sh.camx = 100, sh.camy = 200;
    double pickedx = -1, pickedy = -1;
    step([] {
      showpage(0);
      ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, 480, 960, nullptr, 0, 0, LEFT), 0);
      click("Setzen");
    });
    step([&, confirm] {
      pickedx = sh.camx, pickedy = sh.camy;
      ASSERT_NE(itemof("Setzen"), -1);  // the items are back
      if (!confirm) return cancel();
      showpage(0);
      click("Auf Layoutnullpunkt setzen");
    });
    if (confirm) step([] { ok(); });
    cmp_dispatch(5004, 0);
    EXPECT_EQ(pickedx, 480);
    EXPECT_EQ(pickedy, 960);
    EXPECT_EQ(sh.camx, confirm ? st.originx : 100) << confirm;
    EXPECT_EQ(sh.camy, confirm ? st.originy : 200) << confirm;
  }
  EXPECT_TRUE(g_steps.empty());
}

// "0.5 * Hintergrundraster" on the "Raster" page: lock mode 2, half the background grid, and
// the background list without its multiples at the next showing.
TEST_F(SetAll, HalfTheBackgroundGrid) {
  LedState &st = led_st();
  st.gridx = st.gridy = 48, st.bgridx = st.bgridy = 48, st.gridmode = 0;
  int skipped = -1;
  step([] {
    showpage(6);
    plq_dlgsynthcombo(win(), idof(fieldof("Eingaberaster :")), 25);
  });
  step([&skipped] {
    int n = 0;
    skipped = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    for (int i = 0; i < n; i++) skipped += it[i].flags == VIS_DK_SKIP;
    ok();
  });
  EXPECT_EQ(cmp_dispatch(5004, 0), 0);
  EXPECT_EQ(skipped, 4);
  EXPECT_EQ(st.gridmode, 2);
  EXPECT_EQ(st.gridx, 24);
  EXPECT_EQ(g_redraws, 1);  // the input grid moved
}

}  // namespace

namespace {

using namespace camset;

class SetAllToolbar : public Recording {};

// An unchanged "Werkzeugleiste :" does not run the program toolbar; a changed one sets
// "tb_attach" and runs it; "Defaults Speichern" hands "camsetall" to iniedit.
TEST_F(SetAllToolbar, ToolbarOnlyWhenChanged) {
  installrecorders();
  led_st().widthlimit = 1.5 * MM;
  ASSERT_EQ(uli_varsetint("tb_attach", 3), 0);
  step([] { ok(); });
  EXPECT_EQ(cmp_dispatch(5004, 0), 0);
  EXPECT_EQ(runs("toolbar_runs"), 0);
  int shown = -9;
  step([&shown] {
    shown = items()[fieldof("Werkzeugleiste :")].ival;
    plq_dlgsetcursel(win(), idof(fieldof("Werkzeugleiste :")), 0);  // "Toolbar &oben"
    click("Defaults Speichern");
  });
  EXPECT_EQ(cmp_dispatch(5004, 0), 0);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(runs("toolbar_runs"), 1);
  int v = 0;
  EXPECT_EQ(uli_vargetint("tb_attach", &v), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(iniset(), "camsetall");
}

}  // namespace
