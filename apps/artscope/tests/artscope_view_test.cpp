// artscope's view commands in process: the fit without data and around loaded data, the grid
// choices over both popup pages (a grid, none, another one typed, no change), the grid lock
// popup, the colour assignment and drawing mode popups; the display settings dialog driven by a
// dialog script (grid choices, a typed grid, lines, width limit, modes; a refused width, Cancel).
#include <gtest/gtest.h>

#include <cstring>

#include "artscope_fx.h"
#include "cvw_draw.h"
#include "cvw_gerber.h"
#include "cvw_settings.h"
#include "cvw_view.h"
#include "led_color.h"
#include "led_zoom.h"
#include "lyv_askfx.h"
#include "plq_dialog.h"
#include "rtp_input.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_view.h"

namespace {

using artfx::answer;
using artfx::pick;

class View : public artfx::ArtTest {
 protected:
  void SetUp() override {
    ArtTest::SetUp();
    ASSERT_EQ(cvw_camdefaults(0), 0);
    ASSERT_EQ(cvw_menubar(), 0);
    led_st().gridx = led_st().gridy = led_st().bgridx = led_st().bgridy = 48;
    vis_snap.off = 0;
    led_st().anglefree = 0;
  }
  void TearDown() override {
    cvw_camdefaults(0);
    ArtTest::TearDown();
  }
};

TEST_F(View, FitWithoutAndWithData) {
  EXPECT_EQ(cvw_dispatch(101, 0), 0);
  EXPECT_DOUBLE_EQ(led_st().wslx, -CVW_MARGIN);
  EXPECT_DOUBLE_EQ(led_st().wsuy, CVW_MARGIN);
  double empty = led_st().zoom;
  EXPECT_GT(empty, 0);
  const char gbr[] = "G54D10*\nX0Y0D02*\nX10000Y0D01*\nX10000Y5000D03*\nM02*\n";
  ASSERT_EQ(cvw_gerberregister(0, 0, "mem.gbr"), 0);
  ASSERT_EQ(cvw_gerberreadmem(gbr, std::strlen(gbr), "mem.gbr"), 1);
  EXPECT_EQ(cvw_dispatch(101, 0), 0);
  EXPECT_DOUBLE_EQ(led_st().wslx, -CVW_MARGIN);
  EXPECT_GT(led_st().wsux, 9000);  // 10 inch at 2.3 format: 9600 units, plus the margin
  EXPECT_DOUBLE_EQ(led_st().wsux, cvw_model.bounds.xmax);
  EXPECT_LT(led_st().zoom, empty);
}

// "Zoom &kleiner" (103) takes the largest step below the factor (none at 0.01); "Zoom a&lt" (102)
// right after the start fits the view to the data, then goes back to the view before.
TEST_F(View, ZoomStepsAndPreviousView) {
  artfx::setdata(true);
  struct Case {
    double zoom, want;
  } cases[] = {{0.01, 0.01}, {0.005, 0.005}, {0.3, 0.1}, {2, 1}, {25, 20}};
  for (const Case &c : cases) {
    lyvtest::view(0, 0, 0.04, c.zoom);
    EXPECT_EQ(cvw_dispatch(103, 0), 0);
    EXPECT_DOUBLE_EQ(led_st().zoom, c.want) << c.zoom;
  }
  const char gbr[] = "G54D10*\nX0Y0D02*\nX10000Y0D01*\nX10000Y5000D03*\nM02*\n";
  ASSERT_EQ(cvw_gerberregister(0, 0, "mem.gbr"), 0);
  ASSERT_EQ(cvw_gerberreadmem(gbr, std::strlen(gbr), "mem.gbr"), 1);
  EXPECT_EQ(cvw_dispatch(101, 0), 0);
  const double fitted = led_st().zoom;
  led_viewstate().prevzoom = 0;  // as at the start: no previous view
  lyvtest::view(0, 0, 0.04, 3);
  EXPECT_EQ(cvw_dispatch(102, 0), 0);
  EXPECT_DOUBLE_EQ(led_st().zoom, fitted);
}

// The pointer coordinates in the info panel: 960 units are 25.4 mm and 1 inch; the display
// dialog's unit reaches the display as 304's does.
TEST_F(View, PointerCoordinatesInBothUnits) {
  artfx::setdata(true);
  auto shown = [](int line) {
    const char *t = vis_getmenutext(51, line);
    return std::string(t ? t : "");
  };
  led_st().unit = 0;
  cvw_ptrmove(960, 480, 1);
  EXPECT_EQ(shown(0), "X :    25.4000mm");
  EXPECT_EQ(shown(1), "Y :    12.7000mm");
  pick(1);
  EXPECT_EQ(cvw_dispatch(304, 0), 0);
  cvw_ptrmove(960, 480, 1);
  EXPECT_EQ(shown(0), "X :     1.0000\"");
  EXPECT_EQ(shown(1), "Y :     0.5000\"");
}

TEST_F(View, GridChoices) {
  struct Case {
    std::vector<int> picks;
    std::vector<const char *> answers;
    int changed;
    double x, y;
  } cases[] = {
      {{2}, {}, 1, 48, 48},                                     // 1/20 inch
      {{12}, {}, 1, 0, 0},                                      // no grid
      {{10, 4}, {}, 1, 9.448818897637796, 9.448818897637796},   // 0.25 mm
      {{10, 12, 1}, {}, 1, 96, 96},                             // back to the inch page
      {{11}, {"0.5", "0.25"}, 1, 0.5 * CVW_MM, 0.25 * CVW_MM},  // another grid
      {{0}, {}, 0, 7, 7},                                       // no change
      {{10, 0}, {}, 0, 7, 7},
  };
  for (const Case &c : cases) {
    for (int p : c.picks) pick(p);
    for (const char *a : c.answers) answer(a);
    double x = 7, y = 7;
    EXPECT_EQ(cvw_gridmenu("Eingaberaster", &x, &y), c.changed ? 0 : -1) << c.picks[0];
    EXPECT_NEAR(x, c.x, 1e-9) << c.picks[0];
    EXPECT_NEAR(y, c.y, 1e-9) << c.picks[0];
  }
  // The input grid command: no grid keeps the lock state, a grid locks input to it.
  vis_snap.off = 1;
  pick(12);
  EXPECT_EQ(cvw_dispatch(9050, 0), 0);
  EXPECT_EQ(cvw_set.inpgridx, 0);
  EXPECT_EQ(cvw_set.gridfree, 1);
  pick(2);
  EXPECT_EQ(cvw_dispatch(9050, 0), 0);
  EXPECT_EQ(cvw_set.inpgridx, 48);
  EXPECT_EQ(cvw_set.gridfree, 0);
  // The background grid never touches the lock.
  vis_snap.off = 1;
  pick(1);
  EXPECT_EQ(cvw_dispatch(9051, 0), 0);
  EXPECT_EQ(cvw_set.bgridx, 96);
  EXPECT_EQ(cvw_set.gridfree, 1);
}

TEST_F(View, LocksAndDisplayModes) {
  struct Lock {
    int entry, gridfree, anglefree;
  } locks[] = {{2, 1, 0}, {1, 0, 1}, {3, 1, 1}, {0, 0, 0}};
  for (const Lock &l : locks) {
    pick(l.entry);
    EXPECT_EQ(cvw_dispatch(106, 0), 0);
    EXPECT_EQ(cvw_set.gridfree, l.gridfree) << l.entry;
    EXPECT_EQ(cvw_set.anglefree, l.anglefree) << l.entry;
  }
  pick(1);
  EXPECT_EQ(cvw_dispatch(109, 0), 0);
  EXPECT_EQ(cvw_set.colormode, 1);
  pick(2);  // cancel
  EXPECT_EQ(cvw_dispatch(109, 0), 0);
  EXPECT_EQ(cvw_set.colormode, 1);
  pick(1);
  EXPECT_EQ(cvw_dispatch(110, 0), 0);
  EXPECT_EQ(cvw_set.drawmode, 1);
}

TEST_F(View, ZoomWindowAndNewCentre) {
  constexpr int L = 0x10, R = 0x20;
  auto click = [](double x, double y, int button) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, button), 0);
  };
  artfx::setdata(true);
  lyvtest::view(0, 0, 0.04, 1);
  // Two corners: their middle becomes the centre, the zoom grows to fit them.
  click(1000, 1000, L);
  click(3000, 2000, L);
  EXPECT_EQ(cvw_dispatch(104, 0), 0);
  EXPECT_NEAR(vis_view.cx, 2000, 1e-6);
  EXPECT_NEAR(vis_view.cy, 1500, 1e-6);
  const double zoom = led_st().zoom;
  EXPECT_GT(zoom, 1);
  // A window without height is refused and keeps the view.
  click(1000, 1000, L);
  click(3000, 1000, L);
  EXPECT_EQ(cvw_dispatch(104, 0), 0);
  EXPECT_EQ(msg(), "Ungueltiges Fenster!");
  EXPECT_NEAR(vis_view.cx, 2000, 1e-6);
  EXPECT_DOUBLE_EQ(led_st().zoom, zoom);
  // New centre: a clicked point; the zoom stays.
  click(500, 700, L);
  EXPECT_EQ(cvw_dispatch(105, 0), 0);
  EXPECT_NEAR(vis_view.cx, 500, 1e-6);
  EXPECT_NEAR(vis_view.cy, 700, 1e-6);
  EXPECT_DOUBLE_EQ(led_st().zoom, zoom);
  // The input ended with the right button: popup 117, "%&Abbruch" keeps the view, "&Fertig"
  // takes the pointer position.
  click(900, 900, R);
  pick(4);
  EXPECT_EQ(cvw_dispatch(105, 0), 0);
  EXPECT_NEAR(vis_view.cx, 500, 1e-6);
  click(900, 800, R);
  pick(0);
  EXPECT_EQ(cvw_dispatch(105, 0), 0);
  EXPECT_NEAR(vis_view.cx, 900, 1e-6);
  EXPECT_NEAR(vis_view.cy, 800, 1e-6);
  EXPECT_EQ(vis_iactcount(), 0);
}

// The end corrections of the bands at the final point, from the reference point (10, 20): the
// centred square onto x + y = 30, the square stretched into the pointer's quadrant, the angle
// line onto its ray (direction 0.6, 0.8), the circle to the band width (none without one).
TEST_F(View, BandEndCorrections) {
  struct Case {
    int kind;
    double width;  // common band width
    double px, py, x, y;
  } cases[] = {
      {-15, 0, 13, 30, 0, 30},  {-15, 0, 20, 23, 20, 10}, {-14, 0, 13, 30, 20, 30},
      {-14, 0, 7, 30, 0, 30},   {-14, 0, 20, 17, 20, 10}, {-17, 0, 16, 40, 16, 28},
      {-17, 0, 40, 24, 13, 24}, {-3, 5, 16, 28, 13, 24},  {-3, 5, 13, 24, 13, 24},
      {-3, 0, 16, 28, 16, 28},  {-2, 5, 16, 28, 16, 28},
  };
  for (const Case &c : cases) {
    LedState &s = led_st();
    s.rubberwidth = c.width;
    s.rubberdx = 0.6, s.rubberdy = 0.8;
    RtpRubberSpec spec;
    spec.ax = 10, spec.ay = 20, spec.kind = c.kind;
    double x = c.px, y = c.py;
    EXPECT_EQ(rtp_rubberband(RTP_RUB_FINAL, &x, &y, &spec), 0);
    EXPECT_NEAR(x, c.x, 1e-9) << c.kind << " " << c.px << " " << c.py;
    EXPECT_NEAR(y, c.y, 1e-9) << c.kind << " " << c.px << " " << c.py;
  }
  led_st().rubberwidth = 0;
  led_st().rubberdx = led_st().rubberdy = 0;
}

// The display settings dialog (5000) played by a dialog script.
class ViewDialog : public View {
 protected:
  static constexpr double kMm = 37.795275590551185;
  void SetUp() override {
    View::SetUp();
    lyvask::g_dlgscript.clear();
    saved_ = vis_entry.idlefn;
    vis_entry.idlefn = lyvask::dlgidle;
    vis_boxshow = box;
    boxes().clear();
    cvw_set.linegrid = 0, cvw_set.colormode = 0, cvw_set.drawmode = 0, cvw_set.dispunits = 0;
    led_setlaycolor(-8, 15);
    led_st().widthlimit = 10;
    led_st().bgridx = led_st().bgridy = 96;
    vis_clrmsg();
  }
  void TearDown() override {
    vis_entry.idlefn = saved_;
    vis_boxshow = nullptr;
    vis_dlgreset();
    View::TearDown();
  }
  static std::vector<std::string> &boxes() {
    static std::vector<std::string> b;
    return b;
  }
  static int box(const VisBoxReq *r) {
    boxes().push_back(r->text ? r->text : "");
    return VIS_ANS_OK;
  }
  // The drop-down after the label set to row (its action shows the dialog again).
  static void combo(const char *label, int row) {
    lyvask::check([label, row] {
      ASSERT_GE(lyvask::itemof(label), 0) << label;
      plq_dlgsynthcombo(lyvask::win(), lyvask::idof(lyvask::itemof(label) + 1), row);
    });
    lyvask::check([] {});  // the dialog shown again
  }
  // Length field n (0 the first: input X, Y, background X, Y, width limit) typed.
  static void length(int n, const char *text) {
    lyvask::check([n, text] {
      int seen = 0, count = 0;
      VisDialItem *it = vis_dialitems(0, &count);
      for (int i = 0; it && i < count; ++i)
        if ((it[i].flags & VIS_DF_LENGTH) && seen++ == n) {
          plq_dlgsettext(lyvask::win(), it[i].ctlid, text);
          return;
        }
      FAIL() << "no length field " << n;
    });
  }
  int (*saved_)() = nullptr;
};

TEST_F(ViewDialog, TakesGridsLinesWidthAndModes) {
  int input = -1, back = -1;
  lyvask::check([&] {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    input = it[lyvask::itemof("Eingaberaster :") + 1].ival;
    back = it[lyvask::itemof("Hintergrundraster :") + 1].ival;
  });
  combo("Eingaberaster :", 15);      // 1.0 mm
  combo("Hintergrundraster :", 21);  // "Anderes &Grid"
  length(2, "2.5");
  length(3, "3");
  lyvask::clicklabel("Linien");
  length(4, "0.3");
  combo("Farbenzuordnung :", 1);
  combo("Zeichenmodus :", 1);
  lyvask::click(VIS_DLG_IDOK);
  EXPECT_EQ(cvw_dispatch(5000, 0), 0);
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
  EXPECT_EQ(input, 1);  // 48 units: "1/&20 Zoll"
  EXPECT_EQ(back, 0);   // 96 units: "1/&10 Zoll"
  const LedState &s = led_st();
  EXPECT_NEAR(s.gridx, kMm, 1e-6);
  EXPECT_NEAR(s.gridy, kMm, 1e-6);
  EXPECT_NEAR(s.bgridx, 2.5 * kMm, 1e-6);
  EXPECT_NEAR(s.bgridy, 3 * kMm, 1e-6);
  EXPECT_NEAR(cvw_set.inpgridx, kMm, 1e-6);
  EXPECT_EQ(cvw_set.linegrid, 1);
  EXPECT_EQ(led_getlaycolor(-8), 8);  // lines over a white grid colour: grey
  EXPECT_NEAR(s.widthlimit, 0.3 * kMm, 1e-6);
  EXPECT_EQ(cvw_set.colormode, 1);
  EXPECT_EQ(cvw_set.drawmode, 1);
  EXPECT_STREQ(vis_msgline.text, "Parameter gesetzt.");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ViewDialog, RefusedWidthAndCancelChangeNothing) {
  length(4, "0");
  lyvask::click(VIS_DLG_IDOK);
  lyvask::click(VIS_DLG_IDCANCEL);
  EXPECT_EQ(cvw_dispatch(5000, 0), 0);
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Ungueltige Breitendarstellung!");
  EXPECT_EQ(led_st().widthlimit, 10);
  EXPECT_EQ(led_st().gridx, 48);
  EXPECT_STREQ(vis_msgline.text, "");
}

// The unit chosen in the dialog reaches the coordinate display.
TEST_F(ViewDialog, UnitReachesTheCoordinateDisplay) {
  led_st().unit = 0;
  lyvask::clicklabel("&Inch");
  lyvask::check([] {});  // the dialog shown again in inches
  lyvask::click(VIS_DLG_IDOK);
  EXPECT_EQ(cvw_dispatch(5000, 0), 0);
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
  EXPECT_EQ(cvw_set.dispunits, 1);
  EXPECT_EQ(led_st().unit, 1);
  led_st().unit = 0;
}

// "Defaults Speichern" accepts like OK and then asks whether to keep the settings as defaults.
TEST_F(ViewDialog, DefaultsButtonAcceptsAndAsks) {
  length(4, "0.5");
  lyvask::clicklabel("Defaults Speichern");
  EXPECT_EQ(cvw_dispatch(5000, 0), 0);
  EXPECT_TRUE(lyvask::g_dlgscript.empty());
  EXPECT_NEAR(led_st().widthlimit, 0.5 * kMm, 1e-6);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Einstellungen als Default in vux.ini speichern ?");
  EXPECT_STREQ(vis_msgline.text, "Parameter gesetzt.");
}

}  // namespace
