// CAM values and the dialog "CAM Einstellungen": what the dialog shows in mm and mil, the
// lengths kept across a unit change, the range limits the dialog enforces, OK, Cancel and
// "Defaults Speichern" (its set name handed to the recording program iniedit), the redraw only
// with the line plot preview on, the change test the global settings dialog relies on, and the
// dialog's picture; the command through the dispatcher's table.
#include "lyt_camset.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "lyt_setfx.h"
#include "vis_iact.h"
#include "vis_record.h"

namespace {

using lyvask::check;
using lyvask::g_dlgscript;
using lyvask::idof;
using lyvask::win;

constexpr double MM = 37.795275590551185;  // internal units per millimetre

class CamSet : public lyttest::SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    lyt_camwire();
    defaults();
  }
  // The start values of the nine settings, line plot preview off, unit mm.
  static void defaults() {
    const double start[LYT_CAM_NLEN] = {0.3, 0.4, 0.4, 0.5, 0.5, 2.1, 0.3};
    for (int k = 0; k < LYT_CAM_NLEN; ++k) *lyt_dblparref(27 + k) = start[k] * MM;
    *lyt_intparref(141) = 1;
    *lyt_intparref(108) = 1;
    *lyt_intparref(17) = 0;
    led_st().unit = 0;
  }
  static double len(int k) { return *lyt_dblparref(27 + k) / MM; }  // in mm
  // The text of the field right of a label of the running dialog.
  static std::string field(const char *label) {
    int i = dlgitem(label);
    EXPECT_GE(i, 0) << label;
    return plq_dlggettext(win(), idof(i + 1));
  }
  static void type(const char *label, const char *text) {
    int i = dlgitem(label);
    ASSERT_GE(i, 0) << label;
    plq_dlgsettext(win(), idof(i + 1), text);
  }
  static void press(const char *label) {
    int i = dlgitem(label);
    ASSERT_GE(i, 0) << label;
    plq_dlgsynthclick(win(), idof(i));
  }
};

TEST_F(CamSet, DialogStoresOnOkOrSaveAndKeepsLengthsAcrossUnits) {
  struct Case {
    const char *name;
    int inch;    // coordinate display unit: the dialog opens in mil
    bool tomil;  // "mil" chosen before the edits (the dialog is shown again)
    std::vector<std::pair<const char *, const char *>> edits;
    int end;                // VIS_DLG_IDOK, VIS_DLG_IDCANCEL or 0 "Defaults Speichern"
    int box;                // answer of the defaults question (0: none asked)
    const char *linewidth;  // shown at the last showing
    double border, linemm;  // stored afterwards (mm)
    int usedtools, heat45;
    int iniruns;
  };
  const Case cases[] = {
      {"ok in mm",
       0,
       false,
       {{"V-Lagen-Umrandung :", "20"}},
       VIS_DLG_IDOK,
       0,
       "0.3",
       20,
       0.3,
       0,
       0,
       0},
      {"cancel",
       0,
       false,
       {{"V-Lagen-Umrandung :", "20"}},
       VIS_DLG_IDCANCEL,
       0,
       "0.3",
       2.1,
       0.3,
       1,
       1,
       0},
      {"mil chosen: the same lengths", 0, true, {}, VIS_DLG_IDOK, 0, "11.81102", 2.1, 0.3, 0, 0, 0},
      {"mil from the unit",
       1,
       false,
       {{"Standard-Linienbreite :", "10"}},
       VIS_DLG_IDOK,
       0,
       "11.81102",
       2.1,
       0.254,
       0,
       0,
       0},
      {"defaults: yes", 0, false, {}, 0, VIS_ANS_OK, "0.3", 2.1, 0.3, 0, 0, 1},
      {"defaults: no", 0, false, {}, 0, VIS_ANS_CANCEL, "0.3", 2.1, 0.3, 0, 0, 0},
  };
  installiniedit();
  uli_host.iactappend = vis_storeiact;  // the command string's queued input, as lyt has it
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    defaults();
    led_st().unit = c.inch;
    vis_statmsg("");
    shown().clear();
    if (c.box) answers().push_back(c.box);
    const int runs = iniruns();
    if (c.tomil) check([] { press("mil"); });
    check([&] {
      EXPECT_EQ(field("Standard-Linienbreite :"), c.linewidth);
      for (auto [label, text] : c.edits) type(label, text);
      // The check box and the angle radio "&0" are switched.
      press("Nur benutzte Werkzeuge ausgeben");
      press("&0");
      plq_dlgsynthclick(win(), c.end ? c.end : idof(dlgitem("Defaults Speichern")));
    });
    auto recs = rec([] { run(5011); });
    EXPECT_TRUE(g_dlgscript.empty());
    // A length shown in mil comes back from its 5 decimals: within 0.0000254 mm.
    EXPECT_NEAR(len(LYT_CAM_BORDER), c.border, 3e-7);
    EXPECT_NEAR(len(LYT_CAM_LINEWIDTH), c.linemm, 3e-7);
    EXPECT_NEAR(len(LYT_CAM_HEATMIN), 0.4, 3e-7);
    EXPECT_EQ(*lyt_intparref(141), c.usedtools);
    EXPECT_EQ(*lyt_intparref(108), c.heat45);
    const bool stored = c.end != VIS_DLG_IDCANCEL;
    EXPECT_EQ(msgline(), stored ? "Parameter gesetzt." : "");
    EXPECT_EQ(shown(), c.box ? std::vector<std::string>{"Einstellungen als Default in vux.ini "
                                                        "speichern ?"}
                             : std::vector<std::string>{});
    EXPECT_EQ(iniruns() - runs, c.iniruns);
    if (c.iniruns) {
      EXPECT_EQ(iniset(), "lytplotset");
    }
    EXPECT_EQ(count(recs, "clearscreen"), 0) << "no redraw with the line plot preview off";
  }
}

TEST_F(CamSet, DialogRefusesLengthsOutsideTheirRanges) {
  struct Case {
    const char *label, *text;
    const char *refusal;  // part of the error box text, null: accepted
  };
  const Case cases[] = {
      {"Standard-Linienbreite :", "0.009", "Untergrenze"},
      {"Standard-Linienbreite :", "0.01", nullptr},
      {"Standard-Linienbreite :", "10.001", "Obergrenze"},
      {"V-Lagen-Umrandung :", "20", nullptr},
      {"V-Lagen-Umrandung :", "20.01", "Obergrenze"},
      {"V-Lagen-Isolation :", "10.01", "Obergrenze"},
      {"V-WF-Min.-Abstand :", "-0.1", "Untergrenze"},
      {"V-IS-Toleranz :", "0", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.label) + c.text);
    defaults();
    shown().clear();
    check([&] {
      type(c.label, c.text);
      plq_dlgsynthclick(win(), VIS_DLG_IDOK);
    });
    // A refused value keeps the dialog open: it is cancelled then.
    if (c.refusal) check([] { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); });
    run(5011);
    EXPECT_TRUE(g_dlgscript.empty());
    if (c.refusal) {
      ASSERT_EQ(shown().size(), 1u);
      EXPECT_NE(shown()[0].find(c.refusal), std::string::npos) << shown()[0];
      EXPECT_EQ(msgline(), "");
    } else {
      EXPECT_TRUE(shown().empty());
      EXPECT_EQ(msgline(), "Parameter gesetzt.");
    }
  }
}

TEST_F(CamSet, RedrawOnlyWithTheLinePlotPreviewOn) {
  for (int preview : {0, 1}) {
    SCOPED_TRACE(preview);
    defaults();
    *lyt_intparref(17) = preview;
    check([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
    auto recs = rec([] { run(5011); });
    EXPECT_EQ(count(recs, "clearscreen") > 0, preview == 1);
  }
}

// What the global settings dialog builds on: the change test of lyt_camstore and the ranges of
// lyt_camcheck, without a dialog.
TEST_F(CamSet, StoreReportsShownChangesAndCheckFindsTheFirstBadLength) {
  struct Case {
    const char *name;
    int preview;
    int k;       // length changed (-1 none)
    double by;   // units
    int angle;   // thermal base angle stored
    int tools;   // drill output switch stored
    int redraw;  // lyt_camstore's answer
  };
  const Case cases[] = {
      {"nothing changed", 1, -1, 0, 1, 1, 0},
      {"a length within 0.01", 1, LYT_CAM_BORDER, 0.009, 1, 1, 0},
      {"a length beyond 0.01", 1, LYT_CAM_BORDER, 0.02, 1, 1, 1},
      {"the angle", 1, -1, 0, 0, 1, 1},
      {"only the drill output switch", 1, -1, 0, 1, 0, 0},
      {"preview off", 0, LYT_CAM_LINEWIDTH, 5, 0, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    defaults();
    *lyt_intparref(17) = c.preview;
    LytCamSet s;
    lyt_camopen(&s);
    if (c.k >= 0) s.len[c.k] += c.by;
    s.heat45 = c.angle;
    s.usedtools = c.tools;
    EXPECT_EQ(lyt_camstore(s), c.redraw);
    EXPECT_EQ(*lyt_intparref(108), c.angle);
    EXPECT_EQ(*lyt_intparref(141), c.tools);
    if (c.k >= 0) {
      EXPECT_DOUBLE_EQ(*lyt_dblparref(27 + c.k), s.len[c.k]);
    }
  }

  struct Bad {
    int k;
    double mm;
    int first;  // lyt_camcheck's answer
  };
  const Bad bad[] = {
      {LYT_CAM_LINEWIDTH, 0.01, -1},
      {LYT_CAM_LINEWIDTH, 0.0099, LYT_CAM_LINEWIDTH},
      {LYT_CAM_BORDER, 20, -1},
      {LYT_CAM_BORDER, 20.001, LYT_CAM_BORDER},
      {LYT_CAM_ISOTOL, -0.001, LYT_CAM_ISOTOL},
  };
  for (const Bad &b : bad) {
    SCOPED_TRACE(b.mm);
    defaults();
    LytCamSet s;
    lyt_camopen(&s);
    s.len[b.k] = b.mm * MM;
    EXPECT_EQ(lyt_camcheck(s), b.first);
  }
}

// Another dialog adds the values at its own places (here those of a two-column settings tab)
// and reads them back from its items.
TEST_F(CamSet, ItemsGoWhereTheirPlacesSayAndReadBack) {
  const LytCamPlace places[LYT_CAMP_COUNT] = {
      {1.5, 2, 0, 0},   {4.5, 2, 0, 0},   {1.5, 38, 0, 0},  {5.5, 2, 0, 0},
      {2.5, 2, 18, 0},  {2.5, 38, 53, 0}, {4.5, 38, 53, 0}, {5.5, 38, 53, 0},
      {6.5, 38, 53, 0}, {7.5, 38, 53, 0}, {8.5, 38, 53, 0}, {3.5, 38, 53, 58},
  };
  ASSERT_EQ(vis_dialclr(), 0);
  LytCamSet c;
  lyt_camopen(&c);
  ASSERT_EQ(lyt_camadd(&c, places), 0);
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  ASSERT_TRUE(it);
  struct Want {
    const char *label;  // the label before the control
    int item;           // the control
    double row, labelx, ctrlx;
    double min, max;  // lengths: range in mm
  };
  const Want want[] = {
      {"Standard-Linienbreite :", c.lenitem[0], 2.5, 2, 18, 0.01, 10},
      {"V-WF-Min.-Abstand :", c.lenitem[1], 2.5, 38, 53, 0, 10},
      {"V-IS-Min.-Abstand :", c.lenitem[2], 4.5, 38, 53, 0, 10},
      {"V-WF-Toleranz :", c.lenitem[3], 5.5, 38, 53, 0, 10},
      {"V-IS-Toleranz :", c.lenitem[4], 6.5, 38, 53, 0, 10},
      {"V-Lagen-Umrandung :", c.lenitem[5], 7.5, 38, 53, 0, 20},
      {"V-Lagen-Isolation :", c.lenitem[6], 8.5, 38, 53, 0, 10},
      {"V-WF-Basiswinkel :", c.angleitem, 3.5, 38, 53, -1, -1},
  };
  for (const Want &w : want) {
    SCOPED_TRACE(w.label);
    ASSERT_GT(w.item, 0);
    const VisDialItem &label = it[w.item - 1], &ctl = it[w.item];
    EXPECT_STREQ(label.label, w.label);
    EXPECT_DOUBLE_EQ(label.x, w.labelx);
    EXPECT_DOUBLE_EQ(label.y, w.row);
    EXPECT_DOUBLE_EQ(ctl.x, w.ctrlx);
    EXPECT_DOUBLE_EQ(ctl.y, w.row);
    if (w.min < 0) continue;
    EXPECT_EQ(ctl.flags, VIS_DK_REAL | VIS_DF_LENGTH | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX);
    EXPECT_EQ(ctl.action, 5) << "decimals";
    EXPECT_DOUBLE_EQ(ctl.w, LYT_CAM_FIELDW);
    EXPECT_NEAR(ctl.rmin, w.min * MM, 1e-9);
    EXPECT_NEAR(ctl.rmax, w.max * MM, 1e-9);
  }
  EXPECT_DOUBLE_EQ(it[c.angleitem + 1].x, 58);
  EXPECT_STREQ(it[c.toolitem].label, "Nur benutzte Werkzeuge ausgeben");
  EXPECT_DOUBLE_EQ(it[c.toolitem].y, 5.5);
  for (const char *section : {"Gerberausgabe", "Bohrdatenausgabe", "Versorgungslagen"})
    EXPECT_GE(dlgitem(section), 0) << section;

  // What a dialog run leaves in the items comes back.
  it[c.lenitem[LYT_CAM_BORDER]].rval = 20 * MM;
  it[c.toolitem].ival = 0;
  it[c.angleitem].ival = 0;
  lyt_camtake(&c, it, n);
  EXPECT_DOUBLE_EQ(c.len[LYT_CAM_BORDER], 20 * MM);
  EXPECT_DOUBLE_EQ(c.len[LYT_CAM_LINEWIDTH], 0.3 * MM);
  EXPECT_EQ(c.usedtools, 0);
  EXPECT_EQ(c.heat45, 0);
  vis_dialclr();
}

TEST_F(CamSet, WithoutDialogNothingChanges) {
  // A queued answer of a program first: the item list cannot be cleared, no dialog is shown.
  queuetext("x");
  vis_statmsg("");
  EXPECT_EQ(run(5011), -1);
  EXPECT_NEAR(len(LYT_CAM_LINEWIDTH), 0.3, 1e-12);
  EXPECT_EQ(*lyt_intparref(141), 1);
  EXPECT_EQ(vis_iactcount(), 1) << "the answer stays for its own question";
  EXPECT_EQ(msgline(), "");
}

TEST_F(CamSet, DialogPicture) {
  check([] {
    vistest::goldendir() = "apps/lyt/tests/golden";
    std::vector<uint32_t> px;
    int w, h;
    ASSERT_EQ(plq_dlggrab(win(), &px, &w, &h), 0);
    vistest::expectgoldenpixels("lyt_dlg1005", px.data(), w, h);
    plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
  });
  EXPECT_EQ(led_camsettings(), 0);
  EXPECT_TRUE(g_dlgscript.empty());
}

}  // namespace
