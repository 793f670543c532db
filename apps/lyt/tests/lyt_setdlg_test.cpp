// The global settings dialog "Parametereinstellungen" (5006) on loaded fixture elements of each
// class, driven by the dialog script: the frame (tab memory, the unit switch, OK without a
// change, Cancel, the checks that keep the dialog open and store nothing, "Defaults Speichern"
// and "Workspace Rechteck setzen" handing their command strings to recording programs, the
// "Netz" buttons leaving the dialog), and the pages "Allgemein", "DRC", "Mincon", "Baute&ile"
// and "Bahnen" as tables of opening and stored values; the pictures of the eleven pages.
#include "lyt_setdlg.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ldm_airline.h"
#include "ldm_drcpar.h"
#include "ldm_loadsave.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_load.h"
#include "lyt_files.h"
#include "lyt_setfx.h"
#include "lyt_settabs1.h"
#include "plq_dialog.h"
#include "tst_files.h"
#include "vis_dlg.h"

namespace {

using namespace lyvdlg;

// The scale is 960 units to the inch (960 / 25.4), so a mil is 0.96 units and a tenth of an inch
// is 96. The expected numbers below rest on this: 0.25 mm is 9.4488 units or 9.84252 mil.
constexpr double MM = 37.795275590551185;  // internal units per mm
constexpr double PI = 3.141592653589793;
// Element classes as load() hands them to led_cmdload and then finds them in led_st().elemclass.
constexpr int kLayout = 100, kPart = 101, kPadstack = 102, kPad = 103;

// A test first queues its dialog steps with check() and then calls run(5006), which returns only
// when the dialog has ended; what was stored is examined after that. A button that ends the dialog
// and brings it back needs a further check() for the new showing, so the number and order of
// queued steps must match the showings. The settings are global, which is why SetUp puts them all
// to known values and TearDown resets them again.
class SetDlg : public lyttest::SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    // TearDown sets this back to 1, since the switch outlives the test.
    ddb_setsync(0);
    ldm_discard();
    led_statereset();
    lyvtest::palette();
    led_setpumpinterval(0);
    lyt_set() = LytSettings{};
    // The assignments below replace some of these start values, so they have to come after this
    // call.
    ASSERT_EQ(led_defaults(), 0);  // every setting at its start value
    LedState &s = led_st();
    // 48 units are 0.05 inch (48 / 960); the background grid is 1 mm.
    s.gridx = s.gridy = 48, s.bgridx = s.bgridy = MM;
    s.widthlimit = 1.5 * MM;
    // TabMemoryAndEndings relies on this: its first case expects the dialog to open on tab 0.
    lyt_settab() = 0;
    lyt_widewidth() = MM;
    ldm_mincondefaults();
    lyt_setdlgwire();
    file_ = path("d.ddb");
    ASSERT_EQ(writeboard(file_), 0);
  }
  void TearDown() override {
    // An answer queued by a test but not consumed would otherwise be taken by the next one.
    vis_clriactqueue();
    ldm_discard();
    led_statereset();
    ldm_mincondefaults();
    ddb_setsync(1);
    SetTest::TearDown();
  }
  // The fixture layout "board" (nets n1 and n2 between two parts) with its library: part
  // "dip14", padstack "via1", pad "pad1".
  static int writeboard(const std::string &f) {
    // Stops with -1 at the first write that fails; SetUp then ends the test.
    if (ldmls::writelibrary(f) != 0) return -1;
    ldmtok::Toks body = ldmls::layoutbody("std");
    body.add(ldmfix::part(true, "u2", 3000, 1000, 0, 0, 0, "dip14"));
    if (ldmfix::write(f, 100, "board", ldmls::layout(body)) != 0) return -1;
    if (ldmfix::write(f, 150, "board", ldmls::traces()) != 0) return -1;
    if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
    // Net 1 joins pin 1 of u1 and u2, net 2 joins pin 2 of both. The airline test counts on
    // exactly two nets ("Sichtbar 2", "Unsichtbar 0"), so a net added here changes its labels.
    std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}},
                                        {"u2", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}}};
    return ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts, nullptr));
  }
  // Loads an element of class cls: the layout "board", the part "dip14", the padstack "via1",
  // the pad "pad1".
  void load(int cls) {
    // A class other than the first three falls through to the padstack name.
    const char *name = cls == kLayout ? "board"
                       : cls == kPart ? "dip14"
                       : cls == kPad  ? "pad1"
                                      : "via1";
    led_st().modified = 0;  // no save question for the element before
    // The load runs as if inside command 200; level and id go back to 0 and -1 afterwards, the
    // same idle values run() leaves behind.
    led_st().cmdlevel = 1;
    led_st().cmdid = 200;
    ASSERT_GE(led_cmdload(1, file_.c_str(), name, cls), 0);
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    ASSERT_EQ(led_st().elemclass, cls);
    // Both modified marks are cleared after the load, so a mark seen later comes from the dialog
    // alone.
    led_st().modified = 0;
    ldm_setmodified(0);
    // Gives the three DRC distances a known opening value. The refusal test expects 0.3 mm to
    // survive, and the "=>" case shows its effect by ending at 0.2 mm. Because this runs inside
    // load(), a test that wants another distance has to set it afterwards.
    for (int k = 0; k < 3; ++k) *ldm_drcdistance(k) = 0.3 * MM;
  }

  // Compiles a recording program "lytbound" into the test's program database: it counts its
  // runs in the named variable "lytbound_runs" and leaves the queued input as it finds it.
  void installlytbound() {
    // runs starts at 0 in the program, so the first run, with no such variable yet, stores 1.
    const char *src =
        "void main()\n{\n  int runs = 0;\n  varget(\"lytbound_runs\", runs);\n"
        "  varset(\"lytbound_runs\", runs + 1);\n}\n";
    FILE *f = std::fopen(path("lytbound.opk").c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(src, f);
    std::fclose(f);
    // Compiled into opkprog.vdb, the same database that installiniedit's programs use, so both
    // command strings find their program there.
    TstRun cc = tst_runprogram(
        path(""), "opk", {path("lytbound.opk"), "-cp", "lytbound", "-ulp", path("opkprog.vdb")});
    ASSERT_EQ(cc.code, 0) << cc.out;
  }
  // A missing variable counts as no run.
  static int boundruns() {
    int n = 0;
    return uli_vargetint("lytbound_runs", &n) == 0 ? n : 0;
  }

  // Whether f drew anything on the work area.
  static bool drew(const std::function<void()> &f) { return !rec(f).empty(); }

  // Design file written by SetUp; load() takes the elements of all four classes from it.
  std::string file_;
};

// ---- Pages: opening and stored values ---------------------------------------------------

// One case: the settings before, the script on the shown dialog (then OK), the check of what
// is stored afterwards.
struct PageCase {
  const char *name;
  int cls;
  // Called after load(), so that what it sets is not overwritten by the fixture values.
  std::function<void()> before;
  std::function<void()> script;  // runs on the shown dialog; OK follows
  // Called when the dialog has ended and OK has stored.
  std::function<void()> after;
};

TEST_F(SetDlg, PagesShowTheSettingsAndOkStoresTheEnteredValues) {
  LedState &s = led_st();
  // The two part angle cases show the drop-down working in quarter turns: 3.0 rad is 171.9 degrees
  // and opens on the nearest one, row 2 (180 degrees), while -pi/2 wraps round to row 3 (270
  // degrees). OK stores the angle of the row, so 3.0 becomes PI although nothing was entered.
  const PageCase cases[] = {
      {"'=>' copies 0.2 mm into the other distances", kLayout, [] {},
       [] {
         tab(1);
         // Distance fields are addressed by their place around the "=>" button: -1 is trace to
         // trace, 1 trace to copper, 2 copper to copper.
         settext("=>", -1, "0.2");
         press("=>");
       },
       [&] {
         for (int k = 0; k < 3; ++k) EXPECT_NEAR(*ldm_drcdistance(k), 0.2 * MM, 1e-9) << k;
         EXPECT_EQ(s.modified, 1);
       }},
      {"the same distances again leave the layout unmodified", kLayout, [&] { s.drccomplete = 1; },
       [] { tab(1); },
       [&] {
         // The fields are read back on OK, but 0.3 mm equals the stored value, so neither the
         // modified mark nor the finished batch record may change.
         EXPECT_EQ(s.modified, 0);
         EXPECT_EQ(s.drccomplete, 1);
       }},
      {"new distances of a part mark it modified and clear the batch record", kPart,
       [&] { s.drccomplete = 1; }, [] { settext("=>", 2, "0.5"); },
       [&] {
         EXPECT_NEAR(*ldm_drcdistance(2), 0.5 * MM, 1e-9);
         EXPECT_EQ(s.modified, 1);
         EXPECT_EQ(s.drccomplete, 0);
       }},
      {"new distances of a padstack leave it unmodified", kPadstack, [&] { s.drccomplete = 1; },
       [] { settext("=>", 2, "0.5"); },
       [&] {
         // Unlike the part above, a padstack gets the distance and loses the batch record without
         // being marked modified.
         EXPECT_NEAR(*ldm_drcdistance(2), 0.5 * MM, 1e-9);
         EXPECT_EQ(s.modified, 0);
         EXPECT_EQ(s.drccomplete, 0);
       }},
      {"library name, comment, element limits and DRC display", kLayout,
       [&] {
         lyt_set().library = "lib";
         *lyt_dblparref(12) = 1;
       },
       [] {
         EXPECT_STREQ(it(at("Bibliotheksname :", 1)).text, "lib");
         // The parameter counts tenths of an inch while the field works in internal units: 1 opens
         // as 96. On the way back 5 mm are 188.98 units, stored as 188.98 / 96 = 1.9685.
         EXPECT_NEAR(it(at("DRC Fehlertexthoehe :", 1)).rval, 96, 1e-9);
         settext("Bibliotheksname :", 1, "/tmp/other");
         settext("Elementkommentar :", 1, "neu");
         press("dynamisch");
         tab(1);
         press("Viapads mit Bahnabstand pruefen");
         combo("DRC Distanzanzeige :", 1, 3);
         combo("DRC Fehleranzeige :", 1, 1);
         settext("DRC Fehlertexthoehe :", 1, "5");
       },
       [&] {
         // The name was typed without an extension; storing appends ".ddb".
         EXPECT_EQ(lyt_set().library, "/tmp/other.ddb");
         EXPECT_STREQ(ldm_elem.comment, "neu");
         EXPECT_EQ(s.modified, 1);
         EXPECT_EQ(s.dynlimits, 1);
         EXPECT_EQ(ldm_elem.viapadtrc, 1);
         // Only the low three bits are compared with the chosen row; the others are left out of
         // the check.
         EXPECT_EQ(s.clearancedisp & 7, 3);
         EXPECT_EQ(s.errordisp, 1);
         EXPECT_NEAR(*lyt_dblparref(12), 5 * MM / 96, 1e-9);
       }},
      {"airline function 7 to 4 recomputes the airlines", kLayout,
       [] {
         // With all nets marked dirty beforehand, a cleared mark afterwards shows that the
         // airlines were computed anew.
         for (int n = 0; n < ldm_net.nnets; ++n) ldm_net.nets[n].dirty = 1;
       },
       [] {
         tab(2);
         EXPECT_EQ(it(at("Mincon. Funktion :", 1)).ival, 7);
         combo("Mincon. Funktion :", 1, 4);
         press("Kupfer");
       },
       [] {
         EXPECT_EQ(ldm_getminconmode(), 4);
         EXPECT_EQ(ldm_getminconflags(), LDM_MINCON_COPPER);
         for (int n = 0; n < ldm_net.nnets; ++n) EXPECT_EQ(ldm_net.nets[n].dirty, 0) << n;
       }},
      {"'rot_angle' missing shows 90 and OK creates it", kLayout, [] {},
       [] {
         tab(3);
         EXPECT_NEAR(it(at("L/R Schrittwinkel :", 1)).rval, 90, 1e-9);
       },
       [] {
         // uli_reset() before the case removed the variable, so finding it here means that OK
         // created it from the value shown.
         double v = 0;
         ASSERT_EQ(uli_vargetdbl("rot_angle", &v), 0);
         EXPECT_NEAR(v, 90, 1e-9);
       }},
      {"default part angle 3.0 rad opens as 180 degrees", kLayout, [] { *lyt_dblparref(2) = 3.0; },
       [] { EXPECT_EQ(it(at("Standardwinkel :", 1)).ival, 2); },
       [] { EXPECT_NEAR(*lyt_dblparref(2), PI, 1e-12); }},
      {"default part angle -pi/2 opens as 270 degrees", kLayout,
       [] { *lyt_dblparref(2) = -PI / 2; },
       [] { EXPECT_EQ(it(at("Standardwinkel :", 1)).ival, 3); },
       [] { EXPECT_NEAR(*lyt_dblparref(2), 1.5 * PI, 1e-12); }},
      {"'folgen Segment' with 'Nachbarn anpassen' stores 6", kLayout, [] {},
       [] {
         tab(4);
         // The drop-down and the button below feed one setting, so their combined value is read
         // from segmovemode.
         combo("Segmentbewegung :", 2, 2);
         press("folgen Segment");
       },
       [&] { EXPECT_EQ(s.segmovemode, 6); }},
      {"trace switches and widths", kLayout, [] {},
       [] {
         tab(4);
         // A tiny width is accepted as long as it is above zero, and it must be stored unrounded:
         // 0.0001 mm is about 0.0038 units.
         settext("Schmal :", 1, "0.0001");
         settext("Breit :", 1, "2");
         press("Startpunkt fangen");
         combo("Beim Absetzen :", 1, 2);
         combo("Bahnen Editierdarstellung :", 1, 4);
         combo("Via Checkbereich :", 1, 3);
         combo("Vias :", 1, 1);
       },
       [&] {
         EXPECT_NEAR(s.stdwidth, 0.0001 * MM, 1e-9);
         EXPECT_NEAR(lyt_widewidth(), 2 * MM, 1e-9);
         EXPECT_EQ(*lyt_intparref(14), 1);
         EXPECT_EQ(*lyt_intparref(131), 1);
         EXPECT_EQ(ldm_elem.editwide, 4);
         EXPECT_EQ(ldm_elem.viachkrange, 3);
         EXPECT_EQ(s.viakeep, 1);
       }},
      {"area mirroring of a layout", kLayout, [] { ldm_elem.state.mirror = 0; },
       [] {
         tab(3);
         press("Flaeche Spiegel-Sicht :", 1);  // "aus": value 1
       },
       [] { EXPECT_EQ(ldm_elem.state.mirror, 1); }},
  };
  for (const PageCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Drops named variables created by the case before; "rot_angle", for one, has to be missing
    // when its case opens.
    uli_reset();
    load(c.cls);
    c.before();
    // The lambda holds c by reference, which is sound because run() below returns before the loop
    // moves on.
    check([&] { c.script(); });
    check([] { ok(); });
    EXPECT_EQ(run(5006), 0);
    // Steps left over would mean that the dialog ended early, and they would spill into the next
    // case.
    EXPECT_TRUE(g_dlgscript.empty());
    EXPECT_EQ(shown(), std::vector<std::string>{});
    EXPECT_EQ(msgline(), "Parameter gesetzt.");
    c.after();
    shown().clear();
  }
}

TEST_F(SetDlg, PartAndPadstackPagesLeaveOutTheLayoutItems) {
  struct Case {
    int cls;
    bool mirrorrow;       // "Flaeche Spiegel-Sicht :" present
    // Without the mirror row the items below it move up by one row, from 9.3 to 8.3.
    double placerrow;     // row of "Autoplacement Parameter"
    bool airlinebuttons;  // the sixteen airline buttons enabled
  } cases[] = {{kLayout, true, 9.3, true},
               {kPart, false, 8.3, false},
               {kPadstack, false, 8.3, false},
               {kPad, false, 8.3, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cls);
    load(c.cls);
    check([&] {
      EXPECT_EQ(itemof("Flaeche Spiegel-Sicht :") >= 0, c.mirrorrow);
      EXPECT_DOUBLE_EQ(it(at("Autoplacement Parameter")).y, c.placerrow);
      int n = 0, enabled = 0, buttons = 0;
      VisDialItem *items = vis_dialitems(0, &n);
      for (int i = 0; i < n; ++i) {
        int a = items[i].action;
        // Actions 7 to 18 are twelve buttons and 21 to 24 another four, which gives the sixteen
        // counted below. For classes other than the layout they stay in the list but are disabled.
        bool air = (a >= 7 && a <= 18) || (a >= 21 && a <= 24);
        if ((items[i].flags & VIS_DK_KINDMASK) != VIS_DK_BUTTON || !air) continue;
        ++buttons;
        enabled += (items[i].flags & VIS_DF_DISABLED) == 0;
      }
      EXPECT_EQ(buttons, 16);
      EXPECT_EQ(enabled, c.airlinebuttons ? 16 : 0);
      cancel();
    });
    EXPECT_LT(run(5006), 0);
  }
}

// ---- Airline buttons --------------------------------------------------------------------

TEST_F(SetDlg, AirlineButtonsUpdateTheCountsAndKeepTheEnteredValues) {
  load(kLayout);
  // All nets start visible, so the first showing must count two visible and none hidden.
  for (int n = 0; n < ldm_net.nnets; ++n) ldm_net.nets[n].VIS = 1;
  check([&] {
    tab(2);
    EXPECT_GE(itemof("Sichtbar 2"), 0);
    EXPECT_GE(itemof("Unsichtbar 0"), 0);
    settext("Autosave Intervall (min.) :", 1, "7");
    int n = 0;
    VisDialItem *items = vis_dialitems(0, &n);
    // Two buttons carry the label "Alle Netze", so they are told apart by action number: 10 hides
    // all nets, 9 shows them again.
    for (int i = 0; i < n; ++i)
      if (items[i].action == 10) plq_dlgsynthclick(win(), idof(i));  // right "Alle Netze"
  });
  check([&] {
    EXPECT_GE(itemof("Sichtbar 0"), 0);
    EXPECT_GE(itemof("Unsichtbar 2"), 0);
    EXPECT_EQ(it(at("Autosave Intervall (min.) :", 1)).ival, 7);  // kept
    int n = 0;
    VisDialItem *items = vis_dialitems(0, &n);
    for (int i = 0; i < n; ++i)
      if (items[i].action == 9) plq_dlgsynthclick(win(), idof(i));  // left "Alle Netze"
  });
  check([&] {
    EXPECT_GE(itemof("Sichtbar 2"), 0);
    // The tab memory still holds 0 while page 2 is showing; it becomes 2 only when the dialog
    // ends.
    EXPECT_EQ(lyt_settab(), 0);
    ok();
  });
  EXPECT_EQ(run(5006), 0);
  EXPECT_EQ(led_st().autosave, 7);
  EXPECT_EQ(lyt_settab(), 2);
}

// ---- Frame ------------------------------------------------------------------------------

TEST_F(SetDlg, ChecksKeepTheDialogOpenAndStoreNothing) {
  struct Case {
    const char *name;
    int page;
    const char *label;
    int offset;
    const char *text;
    // Length fields are formatted anew when the dialog returns, so "0" comes back as "0.0"; the
    // whole-number autosave field keeps "-1".
    const char *again;  // the field's text when the dialog shows again
    const char *error;
  } cases[] = {
      {"autosave", 0, "Autosave Intervall (min.) :", 1, "-1", "-1",
       "Ungueltiges Autosave Intervall!"},
      {"trace to trace", 1, "=>", -1, "0", "0.0", "Ungueltiger Abstand LB/LB!"},
      {"trace to copper", 1, "=>", 1, "0", "0.0", "Ungueltiger Abstand LB/CU!"},
      {"copper to copper", 1, "=>", 2, "0", "0.0", "Ungueltiger Abstand CU/CU!"},
      {"narrow width", 4, "Schmal :", 1, "0", "0.0",
       "Ungueltige Leiterbahnbreite Schmal Standard!"},
      {"wide width", 4, "Breit :", 1, "0", "0.0", "Ungueltige Leiterbahnbreite Breit Standard!"},
  };
  // Makes iniedit available, so that a refused "Defaults Speichern" is proved by an unchanged run
  // count.
  installiniedit();
  for (const Case &c : cases) {
    for (bool save : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (save ? " (Defaults Speichern)" : " (OK)"));
      load(kLayout);
      shown().clear();
      const int runs = iniruns();
      check([&] {
        tab(c.page);
        settext(c.label, c.offset, c.text);
        // A valid entry beside the bad one: it must not be stored either, so the checks have to
        // finish before the first setting is written.
        settext("Elementkommentar :", 1, "geaendert");
        save ? press("Defaults Speichern") : ok();
      });
      check([&] {  // shown again with the entered values
        EXPECT_EQ(plq_dlggettext(win(), idof(at(c.label, c.offset))), c.again);
        EXPECT_STREQ(it(at("Elementkommentar :", 1)).text, "geaendert");
        cancel();
      });
      EXPECT_LT(run(5006), 0);
      // Exactly one box is expected, because the dialog is left with Cancel on its second showing.
      EXPECT_EQ(shown(), std::vector<std::string>{c.error});
      EXPECT_EQ(iniruns(), runs);
      EXPECT_STREQ(ldm_elem.comment, "");
      EXPECT_EQ(led_st().autosave, 0);
      EXPECT_NEAR(*ldm_drcdistance(0), 0.3 * MM, 1e-9);
      EXPECT_NEAR(led_st().stdwidth, LED_STDWIDTH_DEFAULT, 1e-9);
      EXPECT_EQ(led_st().modified, 0);
    }
  }
}

TEST_F(SetDlg, OkWithoutChangeRedrawsAndRecomputesNothing) {
  load(kLayout);
  for (int n = 0; n < ldm_net.nnets; ++n) ldm_net.nets[n].dirty = 1;
  // An arbitrary marker; it would be replaced if the autosave clock restarted.
  led_st().autosavetime = 1234;
  check([] {
    // Visits all pages before OK, so that showing a page alone is proved to change nothing.
    for (int t = 0; t < LYT_SET_TABS; ++t) tab(t);
    ok();
  });
  // The whole run happens inside the recording, so drawing at any moment up to its return would be
  // noticed.
  EXPECT_FALSE(drew([] { EXPECT_EQ(run(5006), 0); }));
  for (int n = 0; n < ldm_net.nnets; ++n) EXPECT_EQ(ldm_net.nets[n].dirty, 1) << n;
  EXPECT_EQ(led_st().modified, 0);
  EXPECT_EQ(led_st().autosavetime, 1234);  // the clock not restarted
  double rot = 0;
  EXPECT_EQ(uli_vargetdbl("rot_angle", &rot), 0);  // created with the shown value
}

// A compiled program run in the editor after OK reads what OK stored: the named variables and
// the editor parameters by number.
TEST_F(SetDlg, AProgramReadsWhatOkStored) {
  installiniedit();  // the runtime on the test's program database
  load(kLayout);
  const std::string out = path("readset.out");
  const std::string src =
      "void main()\n{\n  double rot = 0.0;\n  double pw = 0.0;\n  int dyn = -1;\n"
      "  varget(\"rot_angle\", rot);\n  varget(\"plot_width\", pw);\n"
      "  vux_getintpar(0, dyn);\n  int fd = fopen(\"" +
      out +
      "\", 1);\n"
      "  fprintf(fd, \"%.2f %.6f %d\\n\", rot, pw, dyn);\n  fclose(fd);\n}\n";
  ASSERT_EQ(tst_writefile(path("readset.opk"), src), 0);
  TstRun cc = tst_runprogram(path(""), "opk",
                             {path("readset.opk"), "-cp", "readset", "-ulp", path("opkprog.vdb")});
  ASSERT_EQ(cc.code, 0) << cc.out;
  // Expected line: angle 45.00, pen width 0.25 mm = 0.000250 m, and 1 for the "dynamisch" switch.
  // The program starts dyn at -1, so an unread parameter would show.
  check([] {
    press("dynamisch");
    tab(3);
    settext("L/R Schrittwinkel :", 1, "45");
    tab(6);
    settext("Stiftbreite :", 1, "0.25");  // millimetres; the variable holds metres
    ok();
  });
  ASSERT_EQ(run(5006), 0);
  EXPECT_EQ(uli_runcmdstring(uli_proglibpath(), "readset", 1, nullptr), 0);
  EXPECT_EQ(tst_readfile(out), "45.00 0.000250 1\n");
}

TEST_F(SetDlg, AutosaveAloneRestartsTheClockWithoutRedraw) {
  load(kLayout);
  led_st().autosavetime = 1234;
  check([] {
    settext("Autosave Intervall (min.) :", 1, "5");
    ok();
  });
  EXPECT_FALSE(drew([] { EXPECT_EQ(run(5006), 0); }));
  EXPECT_EQ(led_st().autosave, 5);
  // The counterpart to OK without a change: a new interval restarts the clock, though the work
  // area is not drawn.
  EXPECT_NE(led_st().autosavetime, 1234);
}

TEST_F(SetDlg, UnitSwitchKeepsEveryLength) {
  load(kLayout);
  *ldm_drcdistance(0) = 0.25 * MM;
  led_st().stdwidth = 0.3 * MM;
  check([] {
    // The item "mm" carries the value of the unit choice: 0 for millimetres, 2 for mil.
    EXPECT_EQ(it(itemof("mm")).ival, 0);
    press("mil");
  });
  check([] {
    EXPECT_EQ(it(itemof("mm")).ival, 2);
    // 0.25 mm / 0.0254 = 9.84252 mil, shown with five decimals.
    EXPECT_EQ(plq_dlggettext(win(), idof(at("=>", -1))), "9.84252");
    press("mm");
  });
  check([] {
    EXPECT_EQ(plq_dlggettext(win(), idof(at("=>", -1))), "0.25");
    ok();
  });
  EXPECT_EQ(run(5006), 0);
  // The tolerance is wider than elsewhere because the shown text is rounded: 9.84252 mil * 0.96 is
  // 9.4488192 units against 9.4488189, a difference of 3e-7.
  EXPECT_NEAR(*ldm_drcdistance(0), 0.25 * MM, 1e-6);
  EXPECT_NEAR(led_st().stdwidth, 0.3 * MM, 1e-6);
  EXPECT_NEAR(lyt_widewidth(), MM, 1e-6);
}

TEST_F(SetDlg, TabMemoryAndEndings) {
  struct Case {
    const char *name;
    int tab;                       // tab shown before the ending
    std::function<void()> ending;  // on the shown dialog
    int remembered;                // the tab the next opening shows
    int result;                    // 1: zero, -1: negative
  };
  // Queued as a text answer, this cancels the command that the "Netz" button starts, so the test
  // does not wait for input.
  const char cancelled[2] = {VIS_CANCELCHAR, 0};
  const Case cases[] = {
      {"OK", 3, [] { ok(); }, 3, 1},
      {"Cancel", 4, [] { cancel(); }, 4, -1},
      {"Defaults Speichern answered no", 2,
       [] {
         // Answers the question box. Declining the save still ends the dialog with a non-negative
         // result and keeps the tab.
         answers().push_back(VIS_ANS_CANCEL);
         press("Defaults Speichern");
       },
       2, 1},
      {"left 'Netz' leaves the dialog", 2,
       [&] {
         queuetext(cancelled);
         int n = 0;
         VisDialItem *items = vis_dialitems(0, &n);
         for (int i = 0; i < n; ++i)
           if (items[i].action == 7) plq_dlgsynthclick(win(), idof(i));
       },
       2 /* the tab before: 2 from the Defaults case */, 1},
  };
  load(kLayout);
  // The cases build on one another: each opens on the tab the one before left, in the order 0, 3,
  // 4, 2, so reordering them changes what is expected.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const int before = lyt_settab();
    check([&] {
      // Item 0 is the tab control, and its value is the page showing.
      EXPECT_EQ(it(0).ival, before);  // opens on the tab remembered
      tab(c.tab);
      c.ending();
    });
    int r = run(5006);
    EXPECT_EQ(r < 0 ? -1 : 1, c.result) << r;
    EXPECT_EQ(lyt_settab(), c.remembered);
  }
}

TEST_F(SetDlg, CancelRedrawsOnlyAfterAButtonThatOwesIt) {
  // Covers a Cancel after typing only: the entry is dropped and no redraw is owed.
  load(kLayout);
  check([] {
    settext("Autosave Intervall (min.) :", 1, "9");
    cancel();
  });
  EXPECT_FALSE(drew([] { EXPECT_LT(run(5006), 0); }));
  EXPECT_EQ(led_st().autosave, 0);
}

TEST_F(SetDlg, CommandStringsReachTheirPrograms) {
  installiniedit();
  installlytbound();
  load(kLayout);
  // "Defaults Speichern" answered yes: iniedit gets the set name.
  answers().push_back(VIS_ANS_OK);
  // One step is enough, as the answered question ends the dialog by itself.
  check([] { press("Defaults Speichern"); });
  EXPECT_EQ(run(5006), 0);
  EXPECT_EQ(iniruns(), 1);
  EXPECT_EQ(iniset(), "lytsetall");
  EXPECT_EQ(shown(), std::vector<std::string>{"Einstellungen als Default in vux.ini speichern ?"});
  // "Workspace Rechteck setzen": lytbound runs, and the dialog shows again with the entered
  // values.
  check([] {
    settext("Autosave Intervall (min.) :", 1, "4");
    press("Workspace Rechteck setzen");
  });
  // Runs on the second showing, so the count of 1 proves that the program ran between the two.
  check([] {
    EXPECT_EQ(boundruns(), 1);
    EXPECT_EQ(it(at("Autosave Intervall (min.) :", 1)).ival, 4);
    ok();
  });
  EXPECT_EQ(run(5006), 0);
  EXPECT_EQ(led_st().autosave, 4);
  // Still the single run from the first half: neither lytbound nor this OK starts iniedit.
  EXPECT_EQ(iniruns(), 1);
}

// The router and placer buttons: a built dialog runs nested (here cancelled), one still to
// come shows the message; either way the dialog comes back with its values.
TEST_F(SetDlg, RouterAndPlacerButtonsRunTheirDialogsAndTheDialogAgain) {
  load(kLayout);
  struct Case {
    const char *button;
    bool built;
  } cases[] = {{"Autoplacement Parameter", true},
               {"&Optionen", true},
               {"&Steuerung", true},
               {"S&trategie", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button);
    shown().clear();
    const char *button = c.button;
    check([button] {
      settext("Autosave Intervall (min.) :", 1, "3");
      press(button);
    });
    // This step closes the nested dialog and must stand between the two steps for the settings
    // dialog, because the script is played in the order of showing.
    if (c.built) check([] { cancel(); });
    check([] {
      // The 3 was never stored, so it can only come from the values the dialog carried across the
      // nested run.
      EXPECT_EQ(it(at("Autosave Intervall (min.) :", 1)).ival, 3);
      cancel();
    });
    EXPECT_LT(run(5006), 0);
    EXPECT_EQ(shown(), c.built ? std::vector<std::string>{}
                               : std::vector<std::string>{"Nicht implementiert!"});
  }
}

TEST_F(SetDlg, ViaDefinitionsRunNestedAndTheDialogComesBackWithItsValues) {
  load(kLayout);
  check([] {
    settext("Autosave Intervall (min.) :", 1, "3");
    press("Definieren &Via(s)");
  });
  check([] {
    EXPECT_GE(at("Beenden", 0), 0);  // the via definitions dialog on the same item list
    press("Beenden");
  });
  // The via dialog took over the item list, so the settings dialog has to build its items again;
  // the 3 shows that the entries outlived that.
  check([] {
    EXPECT_EQ(it(at("Autosave Intervall (min.) :", 1)).ival, 3);
    cancel();
  });
  EXPECT_LT(run(5006), 0);
  EXPECT_TRUE(shown().empty());
}

// ---- Pictures ---------------------------------------------------------------------------

TEST_F(SetDlg, PagePictures) {
  load(kLayout);
  // A relative path, so the test has to be started from the directory that contains apps.
  vistest::goldendir() = "apps/lyt/tests/golden";
  check([] {
    for (int t = 0; t < LYT_SET_TABS; ++t) {
      tab(t);
      std::vector<uint32_t> px;
      int w, h;
      ASSERT_EQ(plq_dlggrab(win(), &px, &w, &h), 0);
      // One picture for each page, numbered by tab from 0. The window is grabbed right after the
      // tab change, in the same step, and the run ends with Cancel so that nothing is stored.
      vistest::expectgoldenpixels("lyt_dlg1004_" + std::to_string(t), px.data(), w, h);
    }
    cancel();
  });
  EXPECT_LT(run(5006), 0);
}

}  // namespace
