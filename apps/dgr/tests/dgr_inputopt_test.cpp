// The input options dialog (5000) driven by the dialog script: the grid choices it opens with,
// the grid entries and their coupling, the refusal of a free grid without extent, the grid lines
// turning colour 15 into 8, the switches it stores, Cancel, the keep flag and "Defaults
// Speichern" handing "iniedit:'dgrviewset'" to the recording program.
#include <functional>
#include <string>
#include <vector>

#include "dgr_dlgfx.h"
#include "led_state.h"
#include "sed_colors.h"
#include "sed_grid.h"
#include "sed_settings.h"
#include "sed_st.h"
#include "vis_iact.h"

namespace {

using namespace dgrdlg;

// Drawing units per millimetre: 960 units to the inch divided by 25.4.
constexpr double MM = 37.795275590551185;
// Offsets from a grid's label: the drop-down, then its 14 entries, "X :", the X field, "Y :",
// the Y field.
constexpr int kDrop = 1, kX = 17, kY = 19;
constexpr char kInp[] = "Eingaberaster :", kBack[] = "Hintergrundraster :";

// Each test starts from an uncoupled 1 mm input grid and 2 mm background grid with the grid lines
// off; the expected values below build on these numbers.
class InputOpt : public DlgTest {
 protected:
  void SetUp() override {
    DlgTest::SetUp();
    sed_settingswire();
    LedState &l = led_st();
    l.gridx = l.gridy = MM;
    l.bgridx = l.bgridy = 2 * MM;
    l.gridmode = 0;
    l.gridlines = 0;
    sed_colordefaults();
  }
};

// What the dialog opens with, as the settings are.
TEST_F(InputOpt, GridChoicesOpenFromTheSettings) {
  // x to mode are the stored settings, inp and back the drop-down choices they must open with. A
  // coupling in mode wins over the table row: with mode 2 the 1 mm input grid shows as 11, not as
  // 3.
  struct Case {
    double x, y, bx, by;
    int mode;
    int inp, back;
  } cases[] = {
      {MM, MM, 2 * MM, 2 * MM, 0, 3, 4},                      // table rows
      {MM, MM / 2, 5 * MM, 5 * MM, 0, SED_GRID_FREE, 6},      // x and y differ
      {0, 0, 10 * MM, 10 * MM + 0.005, 0, SED_GRID_NONE, 7},  // within 0.01
      {MM, MM, 2 * MM, 2 * MM, 2, 11, 4},                     // input 0.5 * background
      {MM, MM, 2 * MM, 2 * MM, 64, 3, 13},                    // background 2 * input
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.inp) + "/" + std::to_string(c.back));
    LedState &l = led_st();
    l.gridx = c.x, l.gridy = c.y, l.bgridx = c.bx, l.bgridy = c.by, l.gridmode = c.mode;
    // No case expects -1 for the background, so a script that never ran fails the comparison.
    int inp = -1, back = -1;
    check([&] {
      inp = it(at(kInp, kDrop)).ival;
      back = it(at(kBack, kDrop)).ival;
      cancel();
    });
    // Cancel makes the run negative, while OK gives 0.
    EXPECT_LT(run(5000), 0);
    EXPECT_EQ(inp, c.inp);
    EXPECT_EQ(back, c.back);
  }
}

// A case: the script on the shown dialog (OK follows) and what is stored.
struct OkCase {
  const char *name;
  std::function<void()> script;
  double x, y, bx, by;
  int mode;
};

// Every case starts again from 1 mm and 2 mm, because the OK of the case before has stored its
// grids.
TEST_F(InputOpt, GridEntriesAndCouplingAreStoredOnOk) {
  const OkCase cases[] = {
      {"unchanged", [] {}, MM, MM, 2 * MM, 2 * MM, 0},
      {"a table entry fills both fields at once",
       [] {
         combo(kInp, kDrop, 6);  // " &5.0 mm"
         // The fields are read in a following step, once the entry is chosen and before OK, so
         // this checks the dialog itself and not only the stored result.
         then([] {
           EXPECT_NEAR(it(at(kInp, kX)).rval, 5 * MM, 1e-9);
           EXPECT_NEAR(it(at(kInp, kY)).rval, 5 * MM, 1e-9);
         });
       },
       5 * MM, 5 * MM, 2 * MM, 2 * MM, 0},
      {"the input grid at 0.5 * background", [] { combo(kInp, kDrop, 11); }, MM, MM, 2 * MM, 2 * MM,
       2},
      {"the background at 0.5 * input, then a new input grid carries it along",
       [] {
         // The factor stays in force after the choice: with the input grid then set to 2 mm the
         // background ends at 0.5 * 2 = 1 mm, and mode 32 records the coupling.
         combo(kBack, kDrop, 11);
         then([] { combo(kInp, kDrop, 4); });  // " &2.0 mm"
       },
       2 * MM, 2 * MM, MM, MM, 32},
      {"another grid takes its fields",
       [] {
         // The free entry is chosen first and the fields are filled afterwards; the typed numbers
         // are millimetres, so "3" is stored as 3 * MM.
         combo(kBack, kDrop, SED_GRID_FREE);
         then([] {
           settext(kBack, kX, "3");
           settext(kBack, kY, "4");
         });
       },
       MM, MM, 3 * MM, 4 * MM, 0},
  };
  for (const OkCase &c : cases) {
    SCOPED_TRACE(c.name);
    LedState &l = led_st();
    l.gridx = l.gridy = MM, l.bgridx = l.bgridy = 2 * MM, l.gridmode = 0;
    check(c.script);
    check([] { ok(); });
    EXPECT_EQ(run(5000), 0);
    EXPECT_NEAR(l.gridx, c.x, 1e-6);
    EXPECT_NEAR(l.gridy, c.y, 1e-6);
    EXPECT_NEAR(l.bgridx, c.bx, 1e-6);
    EXPECT_NEAR(l.bgridy, c.by, 1e-6);
    // For the input grid at 0.5 * background only the mode shows the change, as half of 2 mm is
    // the 1 mm it started with.
    EXPECT_EQ(l.gridmode, c.mode);
    EXPECT_EQ(msgline(), "Parameter gesetzt.");
    EXPECT_TRUE(shown().empty());
  }
}

// A grid coupled to the other takes away the other's coupled entries.
TEST_F(InputOpt, CoupledEntriesAreLeftOutWhileTheOtherGridFollows) {
  // 32 couples the background to the input grid. Offering the input grid a coupling to the
  // background as well would make the two follow each other in a circle.
  led_st().gridmode = 32;
  unsigned inpentry = 0, backentry = 0;
  check([&] {
    // The eleventh of the 14 entries, at offset 12, looked up at the same place in both
    // drop-downs.
    inpentry = it(at(kInp, kDrop + 1 + 10)).flags;
    backentry = it(at(kBack, kDrop + 1 + 10)).flags;
    cancel();
  });
  EXPECT_LT(run(5000), 0);
  EXPECT_EQ(inpentry, VIS_DK_SKIP);
  EXPECT_EQ(backentry, VIS_DK_COMBOENTRY);
}

TEST_F(InputOpt, FreeGridWithoutExtentKeepsTheDialogOpen) {
  struct Case {
    const char *grid, *error;
  } cases[] = {{kInp, "Ungueltiges Eingaberaster!"}, {kBack, "Ungueltiges Hintergrundraster!"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.grid);
    shown().clear();
    const char *grid = c.grid;
    check([grid] { combo(grid, kDrop, SED_GRID_FREE); });
    check([grid] {
      // Only X is set to 0; one missing extent is enough for the refusal.
      settext(grid, kX, "0");
      ok();
    });
    bool again = false;
    // This step is reached only if the refused OK left the dialog open; it then closes it by
    // Cancel, hence the negative result below.
    check([&] {
      again = true;
      cancel();
    });
    EXPECT_LT(run(5000), 0);
    EXPECT_TRUE(again);
    EXPECT_EQ(shown(), std::vector<std::string>{c.error});
    EXPECT_NEAR(led_st().gridx, MM, 1e-9);
    EXPECT_NEAR(led_st().bgridx, 2 * MM, 1e-9);
  }
}

// Colour 15 becomes 8 only when the lines go from off to on: other colours stay, and so does 15 if
// the lines were on already.
TEST_F(InputOpt, GridLinesTurnAWhiteGridColourGrey) {
  struct Case {
    int before, linesbefore, after;
  } cases[] = {{15, 0, 8}, {7, 0, 7}, {15, 1, 15}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.before);
    sed_setcolor(SED_COLOR_WORKAREA, c.before);
    led_st().gridlines = c.linesbefore;
    check([] {
      // The check is set to 1 outright instead of being pressed, since the last case opens with
      // the lines already on.
      plq_dlgsetcheck(win(), idof(at("Linien")), 1);
      ok();
    });
    EXPECT_EQ(run(5000), 0);
    EXPECT_EQ(led_st().gridlines, 1);
    EXPECT_EQ(sed_getcolor(SED_COLOR_WORKAREA), c.after);
  }
}

TEST_F(InputOpt, SwitchesAreStoredAndTheAngleDirectionFollowsTheAngleRelease) {
  SedEditorState &s = sed_st();
  s.gridfree = 0, s.anglefree = 0;
  sed_ipar(SED_IP_INFODISP) = 1;
  sed_ipar(SED_IP_UNITS) = 0;
  sed_ipar(SED_IP_AUTOCORNER) = 0;
  // Both start as the opposite of what is expected, so a step that does not run is noticed.
  bool before = true, after = false;
  check([&] {
    // Read before the press, as releasing the angle is what disables the direction choice.
    before = disabled("Winkelrichtung :", 1);
    press("Winkel freigeben");
  });
  check([&] {
    after = disabled("Winkelrichtung :", 1);
    press("Raster freigeben");
    press("&Automatische Verbindungsecken");
    press("&Inch");
    press("Infoanzeige :", 1);  // "&aus"
    ok();
  });
  EXPECT_EQ(run(5000), 0);
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_EQ(s.anglefree, 1);
  EXPECT_EQ(s.gridfree, 1);
  EXPECT_EQ(sed_ipar(SED_IP_AUTOCORNER), 1);
  EXPECT_EQ(sed_ipar(SED_IP_UNITS), 1);
  EXPECT_EQ(sed_ipar(SED_IP_INFODISP), 0);
}

TEST_F(InputOpt, CancelAndTheKeepFlagChangeNothing) {
  check([] {
    press("Raster freigeben");
    combo(kInp, kDrop, 6);
  });
  check([] { cancel(); });
  EXPECT_LT(run(5000), 0);
  // A queued answer that keeps the dialog closed.
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "x", 0, 0, 0), 0);
  // No script is given here because the dialog must not open; the queued text also has to remain
  // unread, so it is cleared by hand afterwards.
  EXPECT_LT(run(5000), 0);
  EXPECT_EQ(vis_iactcount(), 1);
  vis_clriactqueue();
  EXPECT_NEAR(led_st().gridx, MM, 1e-9);
  EXPECT_EQ(sed_st().gridfree, 0);
}

// The button stores the settings and ends the dialog with 0 whatever the question is answered; the
// answer decides only whether the program runs.
TEST_F(InputOpt, DefaultsButtonStoresAndRunsIniedit) {
  installiniedit();
  struct Case {
    int answer, runs;
  } cases[] = {{VIS_ANS_CANCEL, 0}, {VIS_ANS_OK, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    // The answer is queued beforehand because the question comes up while the dialog is still
    // running.
    answers().push_back(c.answer);
    shown().clear();
    check([] {
      combo(kInp, kDrop, 4);
      then([] { press("Defaults Speichern"); });
    });
    EXPECT_EQ(run(5000), 0);
    EXPECT_NEAR(led_st().gridx, 2 * MM, 1e-9);
    EXPECT_EQ(shown(),
              std::vector<std::string>{"Einstellungen als Default in vux.ini speichern ?"});
    EXPECT_EQ(iniruns(), c.runs);
  }
  EXPECT_EQ(iniset(), "dgrviewset");
}

}  // namespace
