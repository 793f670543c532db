// Area fill and heat-trap settings: the dialog "Flaechenfuellen Parameter" driven by the dialog
// script. The heat-trap items follow the connection kind and, hidden or shown as "--------",
// keep the bits and lengths they stand for; the unit switches keep the lengths; the hatch
// angle is shown in degrees; Cancel keeps everything after unit and kind changes; a negative
// length keeps the dialog open; "Defaults Speichern" stores with either answer and hands its
// set name to the recording program iniedit on yes; the picture of the dialog.
#include "lyt_fillset.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "lyt_setfx.h"

namespace {

using lyvask::check;
using lyvask::g_dlgscript;
using lyvask::idof;
using lyvask::MM;
using lyvask::win;
using Step = std::function<void()>;

// Index of the n-th item (0 first) with this label, -1 when there is none.
int nth(const char *label, int n) {
  int count = 0;
  VisDialItem *it = vis_dialitems(0, &count);
  for (int i = 0; it && i < count; ++i)
    if (std::strcmp(it[i].label, label) == 0 && n-- == 0) return i;
  return -1;
}
// The control that follows a label (a field or a drop-down).
int after(const char *label, int n = 0) {
  int i = nth(label, n);
  EXPECT_GE(i, 0) << label;
  return i < 0 ? 0 : idof(i + 1);
}

Step type(const char *label, int n, const char *text) {
  return [=] { plq_dlgsettext(win(), after(label, n), text); };
}
Step pick(const char *label, int row) {
  return [=] { plq_dlgsynthcombo(win(), after(label), row); };
}
Step click(const char *label) {
  return [=] {
    ASSERT_GE(nth(label, 0), 0) << label;
    plq_dlgsynthclick(win(), idof(nth(label, 0)));
  };
}
// What the heat-trap items show: radio buttons "R+"/"R-", check box "C+"/"C-", the two
// lengths as fields "W+" or as "--------" labels "W-".
std::string heatview() {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  const int heat = nth("Waermefallen", 0), width = nth("Leiterbreite :", 0);
  if (!it || heat < 0 || width < 0) return "?";
  auto kind = [&](int i) { return it[i].flags & VIS_DK_KINDMASK; };
  std::string r = kind(heat + 1) == VIS_DK_RADIO ? "R+" : "R-";
  r += kind(width - 1) == VIS_DK_CHECKTEXT ? " C+" : " C-";
  bool field = kind(width + 1) == VIS_DK_REAL;
  EXPECT_STREQ(it[width + 1].label, field ? "" : "--------");
  return r + (field ? " W+" : " W-");
}
Step view(const char *want) {
  return [=] { EXPECT_EQ(heatview(), want); };
}
Step shows(const char *label, int n, const char *text) {
  return [=] { EXPECT_EQ(plq_dlggettext(win(), after(label, n)), text) << label; };
}

class FillSet : public lyttest::SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    lyt_fillsetwire();
    led_st().unit = 0;
  }
  // Settings that differ from the start values in every item.
  static LytFillSet start(int heatmode) {
    LytFillSet f;
    f.heatmode = heatmode, f.cutout = 2, f.islands = 0, f.inner = 3, f.acute = 1, f.hatchmode = 2;
    f.filliso = 0.3 * MM, f.minstruct = 0.1 * MM, f.heatwidth = 20, f.heatiso = 5;
    f.hatchdist = 48, f.hatchwidth = 0.3 * MM, f.hatchangle = 2.356194490192345;
    return f;
  }
  // Lengths within the precision of the shown fields (5 decimals of a mm: 0.00038 units): the
  // window library reads every shown field back from its text.
  static void expectsame(const LytFillSet &a, const LytFillSet &b) {
    EXPECT_EQ(a.heatmode, b.heatmode);
    EXPECT_EQ(a.cutout, b.cutout);
    EXPECT_EQ(a.islands, b.islands);
    EXPECT_EQ(a.inner, b.inner);
    EXPECT_EQ(a.acute, b.acute);
    EXPECT_EQ(a.hatchmode, b.hatchmode);
    const double la[] = {a.filliso,   a.minstruct,  a.heatwidth, a.heatiso,
                         a.hatchdist, a.hatchwidth, a.hatchangle};
    const double lb[] = {b.filliso,   b.minstruct,  b.heatwidth, b.heatiso,
                         b.hatchdist, b.hatchwidth, b.hatchangle};
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(la[k], lb[k], 5e-4) << "value " << k;
  }
};

TEST_F(FillSet, DialogKeepsHiddenValuesUnitsAndAngles) {
  struct Case {
    const char *name;
    int heatmode, inch;
    std::vector<Step> steps;
    int end;  // VIS_DLG_IDOK, VIS_DLG_IDCANCEL
    std::function<void(LytFillSet &)> change;
  };
  const Case cases[] = {
      {"direct connection shows dashes and keeps lengths and bits",
       4 | 8,
       0,
       {view("R- C- W-")},
       VIS_DLG_IDOK,
       [](LytFillSet &) {}},
      {"vias to pins shows the check box, direct hides it and keeps bits 2 and 3",
       3 | 8,
       0,
       {view("R+ C- W+"), pick("Anschluss :", 2), view("R+ C+ W+"),
        click("kein Anschluss zu Nachbarpins"), pick("Anschluss :", 0), view("R- C- W-")},
       VIS_DLG_IDOK,
       [](LytFillSet &f) { f.heatmode = 4 | 8; }},
      {"traces bit cleared before the radio buttons are hidden",
       1,
       0,
       {view("R+ C+ W+"), click("Bahnen"), pick("Anschluss :", 3), view("R+ C- W+"),
        click("Flaechen"), pick("Anschluss :", 0)},
       VIS_DLG_IDOK,
       [](LytFillSet &f) { f.heatmode = 0; }},
      {"lengths typed in a field shown again as a field",
       2,
       0,
       {type("Leiterbreite :", 0, "0.5"), pick("Anschluss :", 0), pick("Anschluss :", 1),
        shows("Leiterbreite :", 0, "0.5")},
       VIS_DLG_IDOK,
       [](LytFillSet &f) {
         f.heatmode = 1;
         f.heatwidth = 0.5 * MM;
       }},
      {"hatch angle 90 degrees",
       1,
       0,
       {shows("Schraffurwinkel :", 0, "135.0"), type("Schraffurwinkel :", 0, "90")},
       VIS_DLG_IDOK,
       [](LytFillSet &f) { f.hatchangle = 1.5707963267948966; }},
      {"mm to mil and back keeps the lengths",
       1,
       0,
       {type("Isolationsabstand :", 0, "1"), click("mil"),
        shows("Isolationsabstand :", 0, "39.37008"), shows("Schraffurabstand :", 0, "50.0"),
        click("mm"), shows("Isolationsabstand :", 0, "1.0")},
       VIS_DLG_IDOK,
       [](LytFillSet &f) { f.filliso = MM; }},
      {"inch display starts in mil",
       1,
       1,
       {shows("Schraffurabstand :", 0, "50.0"), type("Schraffurbreite :", 0, "10")},
       VIS_DLG_IDOK,
       [](LytFillSet &f) { f.hatchwidth = 9.6; }},
      {"drop-downs",
       1,
       0,
       {pick("Bahnenaussparung :", 0), pick("Inseln :", 2), pick("Spitze Winkel :", 0),
        pick("Modus :", 3), [] { plq_dlgsynthcombo(win(), idof(nth("Inseln :", 0) + 5), 1); }},
       VIS_DLG_IDOK,
       [](LytFillSet &f) {
         f.cutout = 0, f.islands = 2, f.acute = 0, f.hatchmode = 3, f.inner = 1;
       }},
      {"cancel after unit and kind changes",
       3,
       0,
       {type("Isolationsabstand :", 1, "2"), click("mil"), pick("Anschluss :", 0),
        type("Schraffurwinkel :", 0, "10")},
       VIS_DLG_IDCANCEL,
       [](LytFillSet &) {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LytFillSet before = start(c.heatmode), want = before, after;
    lyt_fillsetstore(&before);
    led_st().unit = c.inch;
    c.change(want);
    for (const Step &s : c.steps) check(s);
    const int end = c.end;
    check([end] { plq_dlgsynthclick(win(), end); });
    vis_statmsg("");
    int r = run(5008);
    EXPECT_TRUE(g_dlgscript.empty());
    EXPECT_EQ(r, end == VIS_DLG_IDOK ? 0 : -1);
    EXPECT_EQ(msgline(), end == VIS_DLG_IDOK ? "Parameter gesetzt." : "");
    lyt_fillsetopen(&after);
    expectsame(after, want);
    EXPECT_TRUE(shown().empty());
    g_dlgscript.clear();
  }
}

TEST_F(FillSet, NegativeLengthKeepsTheDialogOpen) {
  LytFillSet before = start(1), after;
  lyt_fillsetstore(&before);
  check(type("Schraffurabstand :", 0, "-1"));
  check([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
  check([] { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); });
  EXPECT_EQ(run(5008), -1);
  EXPECT_TRUE(g_dlgscript.empty());  // the dialog was still open for Cancel
  ASSERT_EQ(shown().size(), 1u);
  lyt_fillsetopen(&after);
  expectsame(after, before);
}

TEST_F(FillSet, DefaultsSaveStoresWithEitherAnswer) {
  installiniedit();
  struct Case {
    int answer, runs;
  };
  const Case cases[] = {{VIS_ANS_CANCEL, 0}, {VIS_ANS_OK, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    LytFillSet before = start(1), after;
    lyt_fillsetstore(&before);
    shown().clear();
    answers().push_back(c.answer);
    const int runs = iniruns();
    check(type("Min. Strukturgroesse :", 0, "0.2"));
    check(click("Defaults Speichern"));
    vis_statmsg("");
    EXPECT_EQ(run(5008), 0);
    lyt_fillsetopen(&after);
    EXPECT_NEAR(after.minstruct, 0.2 * MM, 1e-9);
    EXPECT_EQ(msgline(), "Parameter gesetzt.");
    EXPECT_EQ(shown(),
              std::vector<std::string>{"Einstellungen als Default in vux.ini speichern ?"});
    EXPECT_EQ(iniruns() - runs, c.runs);
    if (c.runs) {
      EXPECT_EQ(iniset(), "lytcopfillset");
    }
  }
}

TEST_F(FillSet, DialogPicture) {
  LytFillSet f;  // the start values of the editor
  f.filliso = 0.3 * MM, f.minstruct = 0.1 * MM, f.heatwidth = 0.3 * MM, f.hatchdist = 48;
  f.hatchwidth = 0.3 * MM, f.hatchangle = 2.356194490192345;
  lyt_fillsetstore(&f);
  check([] {
    vistest::goldendir() = "apps/lyt/tests/golden";
    std::vector<uint32_t> px;
    int w, h;
    ASSERT_EQ(plq_dlggrab(win(), &px, &w, &h), 0);
    vistest::expectgoldenpixels("lyt_dlg1011", px.data(), w, h);
    plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
  });
  EXPECT_EQ(led_filldialog(), -1);
}

TEST_F(FillSet, PromptFormRefusesTheDialog) {
  LytFillSet before = start(1), after;
  lyt_fillsetstore(&before);
  queuetext("x");
  EXPECT_EQ(led_filldialog(), -1);
  lyt_fillsetopen(&after);
  expectsame(after, before);
}

}  // namespace

// The piece as another dialog uses it: after items of its own, at other places and with its
// own action code, the kinds follow the drop-down and the values come back unchanged.
TEST_F(FillSet, PieceServesAnotherLayoutAfterOtherItems) {
  LytFillLayout tab = lyt_filllayout();
  tab.lrow = tab.hrow = 1.5, tab.lx = 2, tab.lctl = 16, tab.hx = 38, tab.hctl = 52;
  tab.radio2x = 61, tab.hwidth = {10.3, 38, 52}, tab.kindaction = 28;
  ASSERT_EQ(vis_dialclr(), 0);
  for (int k = 0; k < 3; ++k)
    ASSERT_GE(vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, k, 0, 0, "x"), 0);
  LytFillSet f = start(1 | 4 | 8);
  ASSERT_EQ(lyt_fillsetadd(&f, tab), 0);
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  ASSERT_TRUE(it);
  ASSERT_GT(f.iiso, 3);
  EXPECT_EQ(it[f.iwidth].x, 52);
  EXPECT_EQ(it[f.iwidth].y, 4.5);
  EXPECT_EQ(it[f.ihwidth].x, 52);
  EXPECT_EQ(it[f.ihwidth].y, 10.3);
  EXPECT_EQ(it[f.iconn + 1].action, 28);
  EXPECT_EQ(heatview(), "R+ C+ W+");
  it[f.iconn].ival = 0;  // as the drop-down's action leaves it
  lyt_fillsetupdate(&f);
  EXPECT_EQ(heatview(), "R- C- W-");
  it[f.iconn].ival = 3;
  lyt_fillsetupdate(&f);
  EXPECT_EQ(heatview(), "R+ C- W+");
  LytFillSet back = f;
  lyt_fillsettake(&back);
  LytFillSet want = start(3 | 4 | 8);
  expectsame(back, want);
  vis_dialclr();
}
