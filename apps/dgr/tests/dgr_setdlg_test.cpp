// The settings dialog "Parametereinstellungen" (5001) and the motion display dialog (5016) on
// a loaded plan, driven by the dialog script: the action codes of the buttons, the dependent
// items (Unroutes, block name, speed, arc radius, grid fields), the checks that keep the dialog
// open, the values stored on OK (the grid coupling, the bus tap mode through a save and a
// reload), "Defaults Speichern" handing its set to the recording iniedit, and the pictures of
// every page and of the motion display dialog.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dgr_dlgfx.h"
#include "led_state.h"
#include "plq_dialog.h"
#include "sed_cmd.h"
#include "sed_elem.h"
#include "sed_plot.h"
#include "sed_settings.h"
#include "sed_setup.h"
#include "sed_st.h"
#include "sed_types.h"
#include "uli.h"
#include "vis_iact.h"

namespace {

using namespace dgrdlg;

constexpr double MM = 37.795275590551185;

class SetDlg : public DlgTest {
 protected:
  void SetUp() override {
    DlgTest::SetUp();
    sed_settingswire();
    sed_settingstab() = 0;
    sed_plotdefaults();
    LedState &l = led_st();
    l.gridx = l.gridy = MM;
    l.bgridx = l.bgridy = 2 * MM;
    l.gridmode = 0;
    std::snprintf(sed_elem.font, sizeof sed_elem.font, "%s", "");
    sed_elem.modified = 0;
  }
  void TearDown() override {
    sed_setup.library[0] = 0;
    DlgTest::TearDown();
  }
};

// A button pressed on the page shown: the text field it sets.
TEST_F(SetDlg, ButtonsFillTheirFields) {
  std::snprintf(sed_setup.library, sizeof sed_setup.library, "%s", "stdlib");
  std::snprintf(sed_st().libfile, sizeof sed_st().libfile, "%s", "other.ddb");
  struct Case {
    int page;
    const char *label;
    int button;  // offset of the button from the label
    const char *text;
  } cases[] = {
      {0, "Bibliotheksname :", 2, "stdlib.ddb"}, {0, "Bibliotheksname :", 3, ""},
      {1, "Name Labelmakro :", 2, "standard"},   {1, "Name Bustaplabel :", 2, "bustap"},
      {1, "Name Portlabel :", 2, "port"},        {2, "Name Punktsymbol :", 2, "junction"},
      {4, "Zeichensatzname :", 2, "standard"},   {8, "Plotausgabe Kanal :", 2, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    std::string text = "?";
    const Case *cp = &c;
    check([cp] {
      tab(cp->page);
      settext(cp->label, 1, "typed");
      press(cp->label, cp->button);
    });
    check([cp, &text] {
      text = it(at(cp->label, 1)).text;
      cancel();
    });
    EXPECT_LT(run(5001), 0);
    EXPECT_EQ(text, c.text);
  }
  EXPECT_STREQ(sed_st().libfile, "other.ddb");  // Cancel kept it
}

// "Browse" of a macro name: the macro browser of the class, titled with the field's caption
// and its name; its answer fills the field, its Cancel keeps it.
TEST_F(SetDlg, MacroBrowseFillsItsField) {
  for (const char *typed : {"Mv", ""}) {
    SCOPED_TRACE(typed);
    std::string title, text;
    check([] {
      tab(2);
      settext("Name Punktsymbol :", 1, "dot");
      press("Name Punktsymbol :", 3);
    });
    check([&, typed] {
      unsigned flags = 0;
      plq_dlginfo(win(), &title, &flags);
      if (!typed[0]) return cancel();
      settext("Makroname :", 1, typed);
      ok();
    });
    check([&] {
      text = it(at("Name Punktsymbol :", 1)).text;
      cancel();
    });
    EXPECT_LT(run(5001), 0);
    EXPECT_EQ(title, "Name Punktsymbol (dot)");
    EXPECT_EQ(text, typed[0] ? "mv" : "dot");
  }
}

TEST_F(SetDlg, DependentItemsFollowTheirLists) {
  struct Case {
    const char *name;
    int page;
    const char *list;
    int row;
    const char *item;
    int offset;
    bool disabled;
  } cases[] = {
      {"Symbole && Gruppe greys Unroutes", 1, "Signalrouting :", 1, "Unroutes", 0, true},
      {"Nur Symbole enables it", 1, "Signalrouting :", 2, "Unroutes", 0, false},
      {"the arc radius is greyed for the centre mode", 5, "Kreisbogenmodus :", 0,
       "Kreisbogenradius :", 1, true},
      {"and open for the 90 degree centre", 5, "Kreisbogenmodus :", 1, "Kreisbogenradius :", 1,
       false},
      {"the input grid's fields open for another grid", 6, "Eingaberaster :", 9,
       "Eingaberaster :", 17, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bool off = !c.disabled;
    const Case *cp = &c;
    // The lists without action codes show their effect on the next showing (a tab click).
    check([cp] {
      tab(cp->page);
      combo(cp->list, 1, cp->row);
      if (!vis_dialended()) press("mil");
    });
    check([cp, &off] {
      off = disabled(cp->item, cp->offset);
      cancel();
    });
    EXPECT_LT(run(5001), 0);
    EXPECT_EQ(off, c.disabled);
  }
}

// OK stores what the pages show; each case changes one thing.
struct OkCase {
  const char *name;
  std::function<void()> script;
  std::function<void()> after;
};

TEST_F(SetDlg, OkStoresTheEnteredValues) {
  sed_elem.hdr.blockkind = 0;
  std::snprintf(sed_elem.hdr.blockname, sizeof sed_elem.hdr.blockname, "%s", "blk");
  const OkCase cases[] = {
      {"a base block empties the block name",
       [] {
         combo("Plan Blockname :", 1, 0);
         then([] { ok(); });
       },
       [] {
         EXPECT_EQ(sed_elem.hdr.blockkind, 1);
         EXPECT_STREQ(sed_elem.hdr.blockname, "");
       }},
      {"the input grid at 0.5 * background",
       [] {
         tab(6);
         combo("Eingaberaster :", 1, 11);
         ok();
       },
       [] {
         EXPECT_NEAR(led_st().gridx, MM, 1e-9);
         EXPECT_EQ(led_st().gridmode, 2);
       }},
      {"a table grid is applied on OK",
       [] {
         tab(6);
         combo("Hintergrundraster :", 1, 6);
         ok();
       },
       [] { EXPECT_NEAR(led_st().bgridx, 5 * MM, 1e-9); }},
      {"speed max. stores -1",
       [] {
         tab(8);
         press("max.");
         then([] { ok(); });
       },
       [] { EXPECT_EQ(sed_plotparam().speed, -1); }},
      {"speed cm/s shows 0",
       [] {
         tab(8);
         press("cm/s");
         then([] {
           EXPECT_EQ(it(at("max.", 2)).rval, 0);
           ok();
         });
       },
       [] { EXPECT_EQ(sed_plotparam().speed, 0); }},
      {"standard angle and signal routing",
       [] {
         tab(1);
         combo("Standardwinkel :", 1, 2);
         combo("Signalrouting :", 1, 3);
         then([] { ok(); });
       },
       [] {
         EXPECT_NEAR(sed_dpar(SED_DP_STDANGLE), 3.141592653589793, 1e-12);
         EXPECT_EQ(sed_ipar(SED_IP_ROUTING) & 3, 3);
       }},
  };
  for (const OkCase &c : cases) {
    SCOPED_TRACE(c.name);
    sed_elem.modified = 0;
    check(c.script);
    EXPECT_EQ(run(5001), 0);
    c.after();
    EXPECT_EQ(sed_elem.modified, 1);
    EXPECT_EQ(msgline(), "Parameter gesetzt.");
  }
}

TEST_F(SetDlg, RefusedValuesShowTheDialogAgain) {
  struct Case {
    const char *label, *text, *error;
  } cases[] = {{"Autosave Intervall (min.) :", "-1", "Ungueltiges Autosave Intervall!"},
               {"Zeichensatzname :", "nosuchfont", "Der Zeichen Font kann nicht geladen werden!"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    shown().clear();
    const Case *cp = &c;
    check([cp] {
      settext(cp->label, 1, cp->text);
      ok();
    });
    bool again = false;
    check([&again] {
      again = true;
      cancel();
    });
    EXPECT_LT(run(5001), 0);
    EXPECT_TRUE(again);
    EXPECT_EQ(shown(), std::vector<std::string>{c.error});
    EXPECT_EQ(sed_elem.modified, 0);
  }
}

// The bus tap mode 7 (rerouting off) goes into the plan rule and comes back with a reload.
TEST_F(SetDlg, BusTapModeSurvivesSaveAndReload) {
  for (int mode : {7, 3, 0}) {
    SCOPED_TRACE(mode);
    check([mode] {
      tab(2);
      const char *checks[3] = {"Mit Verbindungen &bewegen", "Mit Verbindungen &loeschen",
                               "&Rerouting"};
      const int want[3] = {mode & 1, (mode & 2) != 0, (mode & 4) == 0};
      for (int k = 0; k < 3; ++k) plq_dlgsetcheck(win(), idof(at(checks[k])), want[k]);
      ok();
    });
    EXPECT_EQ(run(5001), 0);
    EXPECT_EQ(sed_elem.bustapmode, mode);
    ASSERT_EQ(sed_saveminimal(0), 0);
    ASSERT_EQ(sed_loadminimal(0, file().c_str(), "p", SED_CLASS_PLAN), 0);
    EXPECT_EQ(sed_elem.bustapmode, mode);
  }
}

TEST_F(SetDlg, TabIsRememberedAndDefaultsRunIniedit) {
  installiniedit();
  check([] {
    tab(4);
    press("Defaults Speichern");
  });
  EXPECT_EQ(run(5001), 0);
  EXPECT_EQ(sed_settingstab(), 4);
  EXPECT_EQ(iniset(), "dgrsetall");
  int shownpage = -1;
  check([&shownpage] {
    shownpage = it(0).ival;
    cancel();
  });
  EXPECT_LT(run(5001), 0);
  EXPECT_EQ(shownpage, 4);
  // The motion display dialog: its values and its own set.
  check([] {
    combo("Bewegtdarstellung :", 1, 2);
    press("&Automatisch");
    press("Defaults Speichern");
  });
  EXPECT_EQ(run(5016), 0);
  EXPECT_EQ(sed_ipar(SED_IP_DRAGDISP), 2);
  EXPECT_EQ(sed_ipar(SED_IP_ANGLEREL), 1);
  EXPECT_EQ(iniset(), "dgrgrpset");
  EXPECT_EQ(iniruns(), 2);
}

// "%Farb&palette" runs the program "spopcol" and a new toolbar position the program "toolbar"
// after "tb_attach" holds it (both recording stand-ins compiled into the test's program
// database); the position kept runs nothing.
TEST_F(SetDlg, PaletteAndToolbarRunTheirPrograms) {
  installiniedit();
  const char *src = std::getenv("VUX_SOURCE_DIR");
  ASSERT_TRUE(src);
  for (const char *prog : {"spopcol", "toolbar"}) {
    TstRun cc = tst_runprogram(path(""), "opk",
                               {std::string(src) + "/apps/dgr/tests/ul/" + prog + ".opk", "-cp",
                                prog, "-ulp", path("opkprog.vdb")});
    ASSERT_EQ(cc.code, 0) << cc.out;
  }
  auto var = [](const char *name) {
    int v = -100;
    uli_vargetint(name, &v);
    return v;
  };
  check([] {
    tab(5);
    press("Farb&palette");
  });
  check([] {
    combo("Werkzeugleiste :", 1, 1);  // "Toolbar &links": 3
    ok();
  });
  EXPECT_EQ(run(5001), 0);
  EXPECT_EQ(var("spopcol_runs"), 1);
  EXPECT_EQ(var("toolbar_runs"), 1);
  EXPECT_EQ(var("toolbar_seen"), 3);
  check([] { ok(); });
  EXPECT_EQ(run(5001), 0);
  EXPECT_EQ(var("toolbar_runs"), 1);
}

// The plot settings dialog: a design database name as channel is refused with the dialog again;
// a new scale marks the element modified, the same values leave it; Cancel changes nothing.
TEST_F(SetDlg, PlotDialog) {
  check([] {
    settext("Plotausgabe Kanal :", 1, "plan.DDB");
    ok();
  });
  check([] {
    settext("Plotausgabe Kanal :", 1, "out.plt");
    settext("Massstab :", 1, "2");
    ok();
  });
  EXPECT_EQ(run(5002), 0);
  EXPECT_EQ(shown(), std::vector<std::string>{"Ungueltiger Ausgabedateiname 'plan.DDB'!"});
  EXPECT_STREQ(sed_plotparam().channel, "out.plt");
  EXPECT_EQ(sed_plotparam().scale, 2);
  EXPECT_EQ(sed_elem.modified, 1);
  EXPECT_EQ(msgline(), "Parameter gesetzt.");
  sed_elem.modified = 0;
  check([] { ok(); });
  EXPECT_EQ(run(5002), 0);
  EXPECT_EQ(sed_elem.modified, 0);
  check([] {
    settext("Plotausgabe Kanal :", 1, "");
    cancel();
  });
  EXPECT_LT(run(5002), 0);
  EXPECT_STREQ(sed_plotparam().channel, "out.plt");
  installiniedit();
  check([] { press("Defaults Speichern"); });
  EXPECT_EQ(run(5002), 0);
  EXPECT_EQ(iniset(), "dgrplotset");
}

TEST_F(SetDlg, PagePictures) {
  vistest::goldendir() = "apps/dgr/tests/golden";
  check([] {
    for (int t = 0; t < 9; ++t) {
      tab(t);
      std::vector<uint32_t> px;
      int w, h;
      ASSERT_EQ(plq_dlggrab(win(), &px, &w, &h), 0);
      vistest::expectgoldenpixels("dgr_dlg1004_" + std::to_string(t), px.data(), w, h);
    }
    cancel();
  });
  EXPECT_LT(run(5001), 0);
  check([] {
    std::vector<uint32_t> px;
    int w, h;
    ASSERT_EQ(plq_dlggrab(win(), &px, &w, &h), 0);
    vistest::expectgoldenpixels("dgr_dlg1020", px.data(), w, h);
    cancel();
  });
  EXPECT_LT(run(5016), 0);
}

}  // namespace
