// Tab pages "Fuellen", "Texte", "Ansicht/Edit", "Raster", "Gruppe" and "CAM" of the global
// settings dialog, in a dialog of their own (a tab control with these six pages, driven in the
// frame's order: update, show, action, checks with the font last, storing steps 1..24): the
// values the items open with from the settings and named variables, the values OK stores,
// the actions that change items in place, the refused OKs that store nothing, and what the
// storing owes the frame (redraw, view changed). Named variables are read back after the run;
// a recording program "toolbar" notes the tool bar position it finds.
#include "lyt_settabs2.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ldm_layer.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_names.h"
#include "led_state.h"
#include "lyt_dispsw.h"
#include "lyt_menus.h"
#include "lyt_setfx.h"
#include "lyt_text.h"
#include "lyv_askfx.h"
#include "plq_dialog.h"
#include "tst_run.h"
#include "vis_dlg.h"
#include "vis_frame.h"
#include "vis_view.h"

namespace {

using lyvask::check;
using lyvask::g_dlgscript;
using lyvask::idof;
using lyvask::itemof;
using lyvask::win;

constexpr double MM = 37.795275590551185;  // internal units per mm
constexpr double NEAR = 1e-9;
constexpr int kDoc2Side1 = 1024 + 16 * 1 + 0;  // documentary layer 2, side 1
constexpr char kBadFont[] = "Der Zeichen Font kann nicht geladen werden";

// The stand-in for the suite's tool bar program: counts its runs and notes "tb_attach" as it
// finds it.
constexpr char kToolbarSrc[] =
    "void main()\n"
    "{\n"
    "  int runs = 0;\n"
    "  int tb = -9;\n"
    "  varget(\"toolbar_runs\", runs);\n"
    "  varset(\"toolbar_runs\", runs + 1);\n"
    "  varget(\"tb_attach\", tb);\n"
    "  varset(\"toolbar_saw\", tb);\n"
    "}\n";

int varint(const char *name, int fallback = -100) {
  int v = 0;
  return uli_vargetint(name, &v) == 0 ? v : fallback;
}
double vardbl(const char *name, double fallback = -100) {
  double v = 0;
  return uli_vargetdbl(name, &v) == 0 ? v : fallback;
}

// Items of the list being built or shown.
VisDialItem &it(int index) {
  int n = 0;
  VisDialItem *items = vis_dialitems(0, &n);
  EXPECT_TRUE(items && index >= 0 && index < n) << index;
  static VisDialItem none{};
  return items && index >= 0 && index < n ? items[index] : none;
}
// The last item with this label (-1 none): "Browse" of "Gruppe" follows that of "Texte".
int lastof(const char *label) {
  int n = 0;
  VisDialItem *items = vis_dialitems(0, &n);
  for (int i = n - 1; items && i >= 0; --i)
    if (std::string(items[i].label) == label) return i;
  return -1;
}
bool disabled(int index) { return (it(index).flags & VIS_DF_DISABLED) != 0; }

// What a run of the pages ended with.
struct PagesRun {
  int code = 0;
  LytSetDlg d;
};

int g_snapgrids = 0;  // runs of the corner radar's snap grid rebuild

// A check on the dialog shown again after an action whose command draws (and so lets the idle
// routine play steps while the ended dialog's window still stands): it waits for a new window.
int g_endedwin = 0;
struct Reshown {
  std::function<void()> f;
  int tries = 1000;  // idle calls to wait at most
  void operator()() const {
    if (win() == g_endedwin && tries > 0) {
      g_dlgscript.push_front(Reshown{f, tries - 1});
      return;
    }
    EXPECT_NE(win(), g_endedwin) << "not shown again";
    f();
  }
};

class SetTabs2 : public lyttest::SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    lyt_set() = LytSettings{};
    lyt_textmode() = 0;
    *lyt_dblparref(11) = 1.0;  // text height 0.1 inch
    *lyt_dblparref(27) = 0.3 * MM;
    LedState &s = led_st();
    s.widthlimit = 1.5 * MM;
    s.outlinelayer = LED_NOLAYER_OUTLINE;
    s.picklayer = 1;
    std::snprintf(ldm_elem.font, sizeof ldm_elem.font, "std");
    g_snapgrids = 0;
    led_cmdhelpers().buildsnapgrid = [] { ++g_snapgrids; };
    vis_view.mirror = 0;
  }
  void TearDown() override {
    vis_view.mirror = 0;
    vis_settree(0, 0);
    SetTest::TearDown();
  }

  // The recording programs "toolbar" and iniedit in the test's program database.
  void installprograms() {
    ASSERT_TRUE(tst_needprogram("opk"));
    std::ofstream(path("toolbar.opk")) << kToolbarSrc;
    TstRun cc = tst_runprogram(
        path(""), "opk", {path("toolbar.opk"), "-cp", "toolbar", "-ulp", path("opkprog.vdb")});
    ASSERT_EQ(cc.code, 0) << cc.out;
    installiniedit();
  }

  // The six pages as one dialog opened on page (5..10), run as the frame runs them.
  PagesRun runpages(int page) {
    PagesRun r;
    LytSetDlg &d = r.d;
    EXPECT_EQ(vis_dialclr(), 0);
    d.fontfile = path("lyt.fnt");
    EXPECT_EQ(lyt_set2open(d), 0);
    const char *tabs[] = {"Fuellen", "Texte", "Ansicht/Edit", "Raster", "Gruppe", "CAM"};
    auto add = [](unsigned kind, int ival, double x, double y, double w, double h,
                  const char *label) {
      return vis_dialadd(kind, 0, 0, ival, 0, 0, 0, nullptr, 0, x, y, w, h, label);
    };
    EXPECT_GE(add(VIS_DK_TAB | VIS_DF_RIGHTREL | VIS_DF_BOTTOMREL, page - 5, 0, 0, 2, 2, nullptr),
              0);
    for (int t = 0; t < 6; ++t) add(VIS_DK_ROW, t, 0, 0, 0, 0, tabs[t]);
    for (int t = 5; t <= 10; ++t) {
      EXPECT_EQ(lyt_set2add(d, t), 0) << t;
      add(VIS_DK_PAGE, t == 10, 0, 0, 0, 0, nullptr);
    }
    add(VIS_DK_OK, 0, 0, 13, 0, 0, nullptr);
    add(VIS_DK_CANCEL, 0, 5, 13, 0, 0, nullptr);
    for (;;) {
      lyt_set2update(d);
      r.code = vis_dialask("Seiten", 0, MM, 79, 14.6);
      if (r.code == 0) {
        const char *err = lyt_set2check(d, 0);
        if (!err) err = lyt_set2check(d, 1);
        if (err) {
          vis_msgbox(2, err, "");
          continue;
        }
        for (int step = 1; step <= 24; ++step) EXPECT_EQ(lyt_set2store(d, step), 0) << step;
        break;
      }
      if (r.code < 0 || lyt_set2action(d, r.code) != 1) break;
    }
    vis_dialclr();
    return r;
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
  static void type(const char *label, const char *text) {
    check([label, text] {
      ASSERT_GE(itemof(label), 0) << label;
      plq_dlgsettext(win(), idof(itemof(label) + 1), text);
    });
  }
  static void ok() { lyvask::click(VIS_DLG_IDOK); }
  static void cancel() { lyvask::click(VIS_DLG_IDCANCEL); }
};

// ---- Opening values ---------------------------------------------------------------------------

TEST_F(SetTabs2, ItemsOpenWithTheSettingsAndNamedVariables) {
  struct Case {
    const char *name;
    std::function<void()> setup;
    std::function<void()> expect;  // on the built list
  };
  const Case cases[] = {
      {"text height 1, text mode 3136, no plot_width", [] { lyt_textmode() = 2048 | 1024 | 64; },
       [] {
         EXPECT_EQ(it(itemof("Hoehe :") + 1).rval, 96);
         EXPECT_EQ(it(itemof("links")).ival, 2048);  // the alignment group
         EXPECT_EQ(it(itemof("hoehenzentriert")).ival, 1);
         EXPECT_EQ(it(itemof("1")).ival, 1);
         EXPECT_EQ(it(itemof("2")).ival, 0);
         EXPECT_EQ(it(itemof("Spiegelung")).ival, 0);
         EXPECT_EQ(it(itemof("Stiftbreite :") + 1).rval, 0);
         EXPECT_STREQ(it(itemof("Zeichensatzname :") + 1).text, "std");
       }},
      {"no tb_attach, POLYCOMB_LYT, ARCDRAW_STD: hidden tool bar, first entries, radius off", [] {},
       [] {
         EXPECT_EQ(it(itemof("Werkzeugleiste :") + 1).ival, -1);
         EXPECT_EQ(it(itemof("Polygonkombination :") + 1).ival, 0);
         EXPECT_EQ(it(itemof("Kreisbogenmodus :") + 1).ival, 0);
         EXPECT_NEAR(it(itemof("Kreisbogenradius :") + 1).rval, 0.2 * MM, NEAR);
         EXPECT_TRUE(disabled(itemof("Kreisbogenradius :") + 1));
       }},
      {"only DCORNERR_LYT 0.001: 1 mm", [] { uli_varsetdbl("DCORNERR_LYT", 0.001); },
       [] { EXPECT_NEAR(it(itemof("Kreisbogenradius :") + 1).rval, MM, NEAR); }},
      {"corner_rad before DCORNERR_LYT, arc mode 2 enables the radius",
       [] {
         uli_varsetdbl("corner_rad", 0.0005);
         uli_varsetdbl("DCORNERR_LYT", 0.001);
         uli_varsetint("ARCDRAW_STD", 2);
       },
       [] {
         EXPECT_NEAR(it(itemof("Kreisbogenradius :") + 1).rval, 0.5 * MM, NEAR);
         EXPECT_FALSE(disabled(itemof("Kreisbogenradius :") + 1));
       }},
      {"variables out of range or of another type open as missing",
       [] {
         uli_varsetint("tb_attach", 9);
         uli_varsetint("POLYCOMB_LYT", -3);
         uli_varsetdbl("ARCDRAW_STD", 1.0);
         uli_varsetint("corner_rad", 5);
         uli_varsetdbl("plot_width", std::nan(""));
       },
       [] {
         EXPECT_EQ(it(itemof("Werkzeugleiste :") + 1).ival, -1);
         EXPECT_EQ(it(itemof("Polygonkombination :") + 1).ival, 0);
         EXPECT_EQ(it(itemof("Kreisbogenmodus :") + 1).ival, 0);
         EXPECT_NEAR(it(itemof("Kreisbogenradius :") + 1).rval, 0.2 * MM, NEAR);
         EXPECT_EQ(it(itemof("Stiftbreite :") + 1).rval, 0);
       }},
      {"corner radar 3, filled pick points, preferred layer 2, outline layer",
       [] {
         *lyt_intparref(7) = 3;
         led_st().pickpoints = 3;
         led_st().picklayer = 1;
         led_st().outlinelayer = kDoc2Side1;
       },
       [] {
         EXPECT_GE(itemof("Ecken-Radar (Bildausschnitt dynamisch) :"), 0);
         EXPECT_EQ(it(itemof("Pickpunktanzeige :") + 1).ival, 1);
         EXPECT_STREQ(it(itemof("Vorzugslage :") + 1).label, led_layername(1));
         EXPECT_STREQ(it(itemof("Umrandungslage :") + 1).label, led_layername(kDoc2Side1));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    uli_reset();
    lyt_textmode() = 0;
    *lyt_intparref(7) = 0;
    c.setup();
    ASSERT_EQ(vis_dialclr(), 0);
    LytSetDlg d;
    ASSERT_EQ(lyt_set2open(d), 0);
    for (int t = 5; t <= 10; ++t) ASSERT_EQ(lyt_set2add(d, t), 0) << t;
    lyt_set2update(d);
    c.expect();
    EXPECT_GE(d.toolbaropen, -1);
    EXPECT_LE(d.toolbaropen, 3);
  }
  // The labels as the dialog shows them: menu texts plain with " :".
  EXPECT_GE(itemof("Breitendarstellung :"), 0);
  EXPECT_GE(itemof("Lagendefaultmodus :"), 0);
  EXPECT_GE(itemof("Menubaum :"), 0);
  EXPECT_GE(itemof("Standard-Linienbreite :"), 0);
  EXPECT_GE(itemof("Toolbar ausblenden"), 0);
  EXPECT_GE(itemof("Farb&palette"), 0);
}

TEST_F(SetTabs2, PreferredLayerButtonTakesTheLayerAndShowsItAtOnce) {
  // Popup 118: the signal layer lines, "Andere Signallage", all layers, the top layer, ...; the
  // top layer has no colour table of its own here: it is made visible instead.
  vis_menureset();
  ASSERT_EQ(led_definemenus(), 0);
  ASSERT_EQ(writeddb(path("lyt.dat")), 0);  // no colour tables
  setenv("VUX_LYTLIB", path("lyt.dat").c_str(), 1);
  utl_pathreset();
  LedState &s = led_st();
  s.picklayer = 1;
  s.pickmode = 1;                      // "&Elementauswahl" falls back to the preferred layer
  led_setlaycolor(LDM_LAYER_TOP, -3);  // hidden
  const int top = ldm_setup.nsig + 2;
  check([top] {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, top, 0, 0x10), 0);
    g_endedwin = win();
    plq_dlgsynthclick(win(), idof(itemof("Vorzugslage setzen")));
  });
  check(Reshown{[] {
    EXPECT_STREQ(it(itemof("Vorzugslage :") + 1).label, led_layername(LDM_LAYER_TOP));
    EXPECT_EQ(it(itemof("Pickmodus :") + 1).ival, 1);  // the drop-down keeps what it shows
  }});
  cancel();
  PagesRun r = runpages(7);
  EXPECT_LT(r.code, 0);
  EXPECT_TRUE(g_dlgscript.empty());
  EXPECT_EQ(s.picklayer, LDM_LAYER_TOP);
  EXPECT_EQ(s.pickmode, 0);
  EXPECT_GT(led_getlaycolor(LDM_LAYER_TOP), 0);  // made visible
  EXPECT_EQ(r.d.redraw, 1);
  EXPECT_EQ(r.d.viewchanged, 1);
  EXPECT_TRUE(shown().empty());
  vis_menureset();
  unsetenv("VUX_LYTLIB");
  utl_pathreset();
}

// ---- Storing ----------------------------------------------------------------------------------

TEST_F(SetTabs2, TextPageShowsAndStoresTheTextDefaults) {
  check([] {
    EXPECT_EQ(plq_dlggettext(win(), idof(itemof("Hoehe :") + 1)), "2.54");
    EXPECT_EQ(plq_dlggettext(win(), idof(itemof("Stiftbreite :") + 1)), "0.0");
  });
  type("Hoehe :", "5");
  type("Winkel :", "90");
  press("rechts");
  press("hoehenzentriert");
  press("1");
  ok();
  PagesRun r = runpages(6);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(g_dlgscript.empty());
  EXPECT_TRUE(shown().empty());
  EXPECT_NEAR(*lyt_dblparref(11), 1.968503937007874, NEAR);
  EXPECT_NEAR(*lyt_dblparref(17), 1.5707963267948966, NEAR);
  EXPECT_EQ(lyt_textmode(), 3136);
  EXPECT_EQ(vardbl("plot_width"), 0);  // created
  EXPECT_STREQ(ldm_elem.font, "std");
  EXPECT_EQ(r.d.redraw, 0);
}

TEST_F(SetTabs2, FontIsCheckedLastAndARefusedFontStoresNothing) {
  // A second font and a damaged one (a coordinate beyond 127) beside "std".
  ASSERT_EQ(ldmfix::write(path("lyt.fnt"), DDB_CLASS_FONT, "second", lyvtest::strokefont()), 0);
  std::vector<std::vector<std::pair<int, int>>> bad(40);
  bad[35] = {{200, 0}};
  ASSERT_EQ(ldmfix::write(path("lyt.fnt"), DDB_CLASS_FONT, "bad", ldmfix::fontelem(bad)), 0);
  struct Case {
    const char *name;
    std::function<void()> script;
    std::vector<std::string> boxes;
    const char *font;  // the element's font afterwards (and the loaded one)
    int redraw;
  } cases[] = {
      {"Default gives standard, which the font file lacks",
       [] {
         press("Default");
         check([] { EXPECT_STREQ(it(itemof("Zeichensatzname :") + 1).text, "standard"); });
         type("Hoehe :", "5");
         ok();
         cancel();
       },
       {kBadFont},
       "std",
       0},
      {"a damaged font: the element keeps its loaded font",
       [] {
         type("Zeichensatzname :", "bad");
         ok();
         cancel();
       },
       {kBadFont},
       "std",
       0},
      {"Browse's selection dialog cancelled: the pages keep their items",
       [] {
         type("Hoehe :", "5");
         press("Browse");
         check([] {
           EXPECT_LT(itemof("Zeichensatzname :"), 0);  // the selection dialog is shown
           g_endedwin = win();
           plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
         });
         check(Reshown{[] {
           EXPECT_STREQ(it(itemof("Zeichensatzname :") + 1).text, "std");
           EXPECT_EQ(plq_dlggettext(win(), idof(itemof("Hoehe :") + 1)), "5.0");
         }});
         cancel();
       },
       {},
       "std",
       0},
      {"Browse answered with a font of the file: loaded on OK",
       [] {
         check([] {
           queuetext("second");
           plq_dlgsynthclick(win(), idof(itemof("Browse")));
         });
         check([] { EXPECT_STREQ(it(itemof("Zeichensatzname :") + 1).text, "second"); });
         ok();
       },
       {},
       "second",
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    shown().clear();
    *lyt_dblparref(11) = 1.0;
    c.script();
    PagesRun r = runpages(6);
    EXPECT_TRUE(g_dlgscript.empty());
    EXPECT_EQ(shown(), c.boxes);
    EXPECT_STREQ(ldm_elem.font, c.font);
    EXPECT_STREQ(ldm_fontname(), c.font);
    EXPECT_GT(ldm_fontcount(), 0);
    EXPECT_EQ(*lyt_dblparref(11), 1.0);  // the height typed before a refused OK stays unstored
    EXPECT_EQ(r.d.redraw, c.redraw);
  }
}

TEST_F(SetTabs2, ViewPageStoresSwitchesVariablesAndToolBar) {
  installprograms();
  struct Case {
    const char *name;
    std::function<void()> setup, script;
    int toolbar, toolbarruns, toolbarsaw;  // "tb_attach" afterwards (-100 none), program runs
    double corner;                         // both corner variables afterwards
    int arc, mirror, partmirror, dblsel, pickmode, redraw;
  } cases[] = {
      {"OK without a change",
       [] {
         uli_varsetdbl("DCORNERR_LYT", 0.001);
         led_st().pickpoints = 3;  // filled: shown as "&ein", kept
       },
       [] { ok(); }, -100, 0, -100, 0.001, 0, 0, 0, 0, 0, 0},
      {"arc mode, tool bar, solder side view, double selection, pick mode, width",
       [] {
         *lyt_intparref(20) = 0;
         led_st().pickpoints = 2;
       },
       [] {
         check([] { EXPECT_TRUE(disabled(itemof("Kreisbogenradius :") + 1)); });
         combo("Kreisbogenmodus :", 2);  // "&Innenbogen": the radius at once
         check([] { EXPECT_FALSE(disabled(itemof("Kreisbogenradius :") + 1)); });
         type("Kreisbogenradius :", "0.5");
         combo("Werkzeugleiste :", 0);  // "Toolbar &oben" (2)
         press("X-Achse");
         press("Doppelselektion -> Fertig");
         combo("Pickmodus :", 1);  // "&Nur Vorzugslage" (2)
         combo("Menubaum :", 1);   // "Menubaum &links"
         combo("Farbspeicherung :", 1);
         combo("Polygone Bewegtanzeige :", 1);
         type("Breitendarstellung :", "2");
         ok();
       },
       2, 1, 2, 0.0005, 2, 1, 1, 1, 2, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (const char *v : {"tb_attach", "toolbar_runs", "toolbar_saw", "corner_rad", "DCORNERR_LYT",
                          "POLYCOMB_LYT", "ARCDRAW_STD", "CORNERMODE_LYT"})
      uli_vardelete(v);
    LedState &s = led_st();
    s.widthlimit = 1.5 * MM, s.pickmode = 0, s.mirror = 0, s.colortablemode = 0;
    lyt_set().colorchanged = 0;
    vis_settree(0, 0);
    *lyt_intparref(114) = 0;
    c.setup();
    c.script();
    PagesRun r = runpages(7);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(g_dlgscript.empty());
    EXPECT_EQ(varint("tb_attach"), c.toolbar);
    EXPECT_EQ(varint("toolbar_runs", 0), c.toolbarruns);
    EXPECT_EQ(varint("toolbar_saw"), c.toolbarsaw);
    EXPECT_NEAR(vardbl("corner_rad"), c.corner, NEAR);
    EXPECT_NEAR(vardbl("DCORNERR_LYT"), c.corner, NEAR);
    EXPECT_EQ(varint("POLYCOMB_LYT"), 0);  // created
    EXPECT_EQ(varint("ARCDRAW_STD"), c.arc);
    EXPECT_EQ(varint("CORNERMODE_LYT"), 0);
    EXPECT_EQ(s.mirror, c.mirror);
    EXPECT_EQ(*lyt_intparref(20), c.partmirror);  // default mirroring follows the view
    EXPECT_EQ(*lyt_intparref(114), c.dblsel);
    EXPECT_EQ(s.pickmode, c.pickmode);
    EXPECT_EQ(s.pickpoints, c.redraw ? 2 : 3);
    // Menu tree, colour storage (0 to 1 marks the colour table changed), polygon moving display.
    EXPECT_EQ(vis_layout.in.treeside, c.redraw);
    EXPECT_EQ(s.colortablemode, c.redraw);
    EXPECT_EQ(lyt_set().colorchanged, c.redraw);
    EXPECT_EQ(*lyt_intparref(135), c.redraw);
    EXPECT_EQ(r.d.redraw, c.redraw);
  }
  EXPECT_NEAR(led_st().widthlimit, 2 * MM, NEAR);
}

TEST_F(SetTabs2, ButtonsAndChoicesChangeItemsInPlace) {
  // Corner radar: the label follows at once, the snap grids are rebuilt, Cancel owes a redraw.
  check([] {
    EXPECT_GE(itemof("Ecken-Radar (aus) :"), 0);
    plq_dlgsynthclick(win(), idof(itemof("&Gesamtscan")));
  });
  check([] {
    EXPECT_GE(itemof("Ecken-Radar (Gesamtscan durchgefuehrt) :"), 0);
    EXPECT_EQ(g_snapgrids, 1);
  });
  cancel();
  PagesRun r = runpages(8);
  EXPECT_LT(r.code, 0);
  EXPECT_EQ(*lyt_intparref(7), 1);
  EXPECT_EQ(r.d.redraw, 1);

  // "Browse" of "Gruppe" cancelled: no outline layer, "---"; OK stores it.
  led_st().outlinelayer = kDoc2Side1;
  check([] {
    EXPECT_STREQ(it(itemof("Umrandungslage :") + 1).label, led_layername(kDoc2Side1));
    queuetext("");
    plq_dlgsynthclick(win(), idof(lastof("Browse")));
  });
  check([] { EXPECT_STREQ(it(itemof("Umrandungslage :") + 1).label, "---"); });
  ok();
  r = runpages(9);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(led_st().outlinelayer, LED_NOLAYER_OUTLINE);
  EXPECT_EQ(r.d.outlinelayer, LED_NOLAYER_OUTLINE);

  // "Fuellen": direct connection shows the heat-trap lengths as "--------"; OK keeps them.
  *lyt_intparref(24) = 1;
  *lyt_dblparref(5) = 0.4 * MM;
  combo("Anschluss :", 0);
  check([] { EXPECT_STREQ(it(itemof("Leiterbreite :") + 1).label, "--------"); });
  ok();
  r = runpages(5);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(*lyt_intparref(24), 0);
  EXPECT_EQ(*lyt_dblparref(5), 0.4 * MM);
  EXPECT_TRUE(g_dlgscript.empty());
}

TEST_F(SetTabs2, RefusedValuesKeepTheDialogAndStoreNothing) {
  struct Case {
    const char *name;
    int page;
    std::function<void()> script;
    const char *box;  // the error box's text
  } cases[] = {
      {"free input grid with x 0", 8,
       [] {
         combo("Eingaberaster :", 23);
         type("X :", "0");
       },
       "Ungueltiges Eingaberaster!"},
      {"width display limit 0", 7, [] { type("Breitendarstellung :", "0"); },
       "Ungueltige Breitendarstellung!"},
      {"standard line width 0.005 mm", 10, [] { type("Standard-Linienbreite :", "0.005"); },
       "0.005 ausserhalb des Wertebereiches (Untergrenze: 0.01)!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    shown().clear();
    const LedState before = led_st();
    c.script();
    ok();
    check([] { EXPECT_NE(win(), 0); });  // still shown
    cancel();
    PagesRun r = runpages(c.page);
    EXPECT_LT(r.code, 0);
    EXPECT_TRUE(g_dlgscript.empty());
    EXPECT_EQ(shown(), std::vector<std::string>{c.box});
    const LedState &s = led_st();
    EXPECT_EQ(s.gridx, before.gridx);
    EXPECT_EQ(s.widthlimit, before.widthlimit);
    EXPECT_EQ(s.stdlinewidth, before.stdlinewidth);
    EXPECT_EQ(r.d.redraw, 0);
  }
}

TEST_F(SetTabs2, CamAndGridStoringOweARedrawOnlyForShownChanges) {
  struct Case {
    const char *name;
    int page, preview;
    std::function<void()> script;
    int redraw, viewchanged;
  } cases[] = {
      {"line width with the plot preview on", 10, 1, [] { type("Standard-Linienbreite :", "0.5"); },
       1, 0},
      {"line width with the plot preview off", 10, 0,
       [] { type("Standard-Linienbreite :", "0.5"); }, 0, 0},
      {"background grid 1 mm", 8, 0, [] { combo("Hintergrundraster :", 17); }, 1, 1},
      {"nothing changed", 8, 0, [] {}, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LedState &s = led_st();
    s.stdlinewidth = 0.3 * MM;
    s.bgridx = s.bgridy = 48, s.gridx = s.gridy = 48;
    *lyt_intparref(17) = c.preview;
    c.script();
    ok();
    PagesRun r = runpages(c.page);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.d.redraw, c.redraw);
    EXPECT_EQ(r.d.viewchanged, c.viewchanged);
    EXPECT_NEAR(s.stdlinewidth, c.page == 10 ? 0.5 * MM : 0.3 * MM, NEAR);
  }
}

}  // namespace
