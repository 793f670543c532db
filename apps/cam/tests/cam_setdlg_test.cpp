// cam's output settings dialogs played by an idle script: the control plot dialog (5001) with
// its name check, "Keine Vorgabe", "Browse", the speed radios and the unit; the Gerber dialog
// (5002); the drill dialog (5003) checking the drill name before the tool table name; Cancel
// keeping every value; "Defaults Speichern" handing the set to a recording iniedit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "cam_setfx.h"
#include "cmp_params.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "led_state.h"
#include "tst_files.h"
#include "tst_run.h"
#include "ule.h"
#include "uli.h"

namespace {

using namespace camset;

class Dialogs : public Recording {
 protected:
  static void check(const char *label, int on) { plq_dlgsetcheck(win(), idof(itemof(label)), on); }
};

// A name ending in ".DDB" is refused and the dialog shown again with it; "Keine Vorgabe" clears
// it, "Browse" takes a queued name; the values are stored with "Parameter gesetzt!".
TEST_F(Dialogs, ControlPlotNameChecksAndButtons) {
  CmpParams &p = cmp_par();
  std::snprintf(p.plotfile, sizeof p.plotfile, "old.plt");
  std::string shown;
  step([] {
    settext(fieldof("Plotausgabe Kanal :"), "OUT.DDB");
    settext(fieldof("Stift-/Standardbreite :"), "0.5");
    settext(fieldof("Massstab :"), "2");
    ok();
  });
  step([&shown] {
    shown = gettext(fieldof("Plotausgabe Kanal :"));
    click("Keine Vorgabe");
  });
  step([&shown] {
    shown += "|" + gettext(fieldof("Plotausgabe Kanal :"));
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "ctl.plt", 0, 0, 0), 0);
    click("Browse");
  });
  step([&shown] {
    shown += "|" + gettext(fieldof("Plotausgabe Kanal :"));
    ok();
  });
  EXPECT_EQ(cmp_dispatch(5001, 0), 0);
  EXPECT_EQ(g_boxes, std::vector<std::string>{"Ungueltiger Ausgabedateiname 'OUT.DDB'!"});
  EXPECT_EQ(shown, "OUT.DDB||ctl.plt");
  EXPECT_STREQ(p.plotfile, "ctl.plt");
  EXPECT_NEAR(p.penwidth, 0.5 * MM, 1e-6);
  EXPECT_NEAR(p.scale, 2, 1e-9);
  EXPECT_EQ(msg(), "Parameter gesetzt!");
  EXPECT_TRUE(g_steps.empty());
}

// Speed -1 opens on "max." with the field shown as "--------"; "cm/s" and OK store 0; the unit
// mil shows the pen width in mil and keeps it.
TEST_F(Dialogs, ControlPlotSpeedAndUnit) {
  CmpParams &p = cmp_par();
  ASSERT_EQ(p.speed, -1);
  std::string shown;
  int maxon = -1;
  step([&] {
    maxon = plq_dlggetcheck(win(), idof(itemof("max.")));
    shown = items()[itemof("cm/s") + 1].label;
    check("max.", 0);
    check("cm/s", 1);
    click("cm/s");
  });
  std::string field;
  step([&field] {
    field = items()[itemof("cm/s") + 1].label;  // a real field now: no label text
    check("mm", 0);
    check("mil", 1);
    click("mil");
  });
  step([&shown] {
    shown += "|" + gettext(fieldof("Stift-/Standardbreite :"));
    ok();
  });
  EXPECT_EQ(cmp_dispatch(5001, 0), 0);
  EXPECT_EQ(maxon, 1);
  EXPECT_EQ(shown.substr(0, 9), "--------|");
  EXPECT_EQ(std::stod(shown.substr(9)), std::stod("11.81102"));
  EXPECT_EQ(field, "");
  EXPECT_EQ(p.speed, 0);
  EXPECT_NEAR(p.penwidth, 0.3 * MM, 1e-4);
  // Cancel keeps everything.
  step([] {
    settext(fieldof("Massstab :"), "5");
    cancel();
  });
  EXPECT_EQ(cmp_dispatch(5001, 0), 0);
  EXPECT_EQ(p.scale, 1);
}

TEST_F(Dialogs, GerberValuesStored) {
  CmpParams &p = cmp_par();
  step([] {
    settext(fieldof("Standard-Linienbreite :"), "0.2");
    plq_dlgsetcursel(win(), idof(fieldof("Gerber Format :")), 5);
    check("&aus", 0);
    check("&ein", 1);
    plq_dlgsetcursel(win(), idof(fieldof("Gerber Fuellmodus :")), 2);
    plq_dlgsetcursel(win(), idof(fieldof("Gerber Kreisboegen :")), 1);
    plq_dlgsetcursel(win(), idof(fieldof("Extended Gerber :")), 2);
    settext(fieldof("Plotausgabe Kanal :"), "board.gbr");
    ok();
  });
  EXPECT_EQ(cmp_dispatch(5002, 0), 0);
  EXPECT_STREQ(p.gerberfile, "board.gbr");
  EXPECT_NEAR(led_st().stdlinewidth, 0.2 * MM, 1e-6);
  EXPECT_EQ(p.format, 5);
  EXPECT_EQ(p.optimised, 1);
  EXPECT_EQ(p.gerberfill, 2);
  EXPECT_EQ(p.arcmode, 1);
  EXPECT_EQ(p.extgerber, 2);
  EXPECT_EQ(msg(), "Parameter gesetzt!");
}

// The drill name is checked before the tool table name: with both refused only the first is
// named; then the tool table name alone; then both pass.
TEST_F(Dialogs, DrillChecksTheDrillNameFirst) {
  CmpParams &p = cmp_par();
  step([] {
    settext(1, "d.ddb");
    settext(fieldof("Werkzeugtabelle Ausgabekanal :"), "t.Ddb");
    ok();
  });
  step([] {
    settext(1, "board.drl");
    ok();
  });
  step([] {
    settext(fieldof("Werkzeugtabelle Ausgabekanal :"), "tools.txt");
    settext(fieldof("Werkzeugtoleranz :"), "0.2");
    plq_dlgsetcheck(win(), idof(itemof("Nur benutzte Werkzeuge ausgeben")), 0);
    ok();
  });
  EXPECT_EQ(cmp_dispatch(5003, 0), 0);
  EXPECT_EQ(g_boxes, (std::vector<std::string>{"Ungueltiger Ausgabedateiname 'd.ddb'!",
                                               "Ungueltiger Ausgabedateiname 't.Ddb'!"}));
  EXPECT_STREQ(p.drillfile, "board.drl");
  EXPECT_STREQ(p.toolfile, "tools.txt");
  EXPECT_NEAR(p.drlaccuracy, 0.2 * MM, 1e-6);
  EXPECT_EQ(p.usedtools, 0);
}

// "Defaults Speichern" stores, asks, and on yes runs iniedit with the dialog's set; on no it
// only stores.
TEST_F(Dialogs, DefaultsRunIniedit) {
  installiniedit();
  const struct {
    int id;
    const char *set;
  } cases[] = {{5001, "camplotset"}, {5002, "camgerberset"}, {5003, "camdrillset"}};
  int runs = 0;
  for (const auto &c : cases) {
    step([] { click("Defaults Speichern"); });
    g_boxanswers = {VIS_ANS_OK};
    g_boxes.clear();
    EXPECT_EQ(cmp_dispatch(c.id, 0), 0);
    EXPECT_EQ(iniruns(), ++runs) << c.set;
    EXPECT_EQ(iniset(), c.set);
    EXPECT_EQ(g_boxes,
              std::vector<std::string>{"Einstellungen als Default in vux.ini speichern ?"});
  }
  step([] { click("Defaults Speichern"); });
  g_boxanswers = {VIS_ANS_CANCEL};
  EXPECT_EQ(cmp_dispatch(5001, 0), 0);
  EXPECT_EQ(iniruns(), runs);
  EXPECT_EQ(msg(), "Parameter gesetzt!");
}

}  // namespace
