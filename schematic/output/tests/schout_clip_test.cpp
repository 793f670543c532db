// The clipboard output driven through its settings dialog by a script run from the idle
// routine: sizes, clipping "&aus" and "&ein" with two corners, rotation, the size check and
// cancel; the clipboard's image read back through the print layer and compared with the bitmap
// back end's drawing of the same plot.
#include <deque>
#include <functional>
#include <string>

#include "plq_dialog.h"
#include "plq_print.h"
#include "plq_window.h"
#include "schv_fx.h"
#include "sed_colors.h"
#include "sed_plot.h"
#include "sed_plotdev.h"
#include "sed_print.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_iact.h"

namespace {

constexpr double kMm = 37.795275590551185;

// Items of the dialog: the two sizes, the clipping radio buttons, the rotation list.
enum { kX = 1, kY = 3, kOff = 5, kOn = 6, kRot = 8 };

std::deque<std::function<void()>> g_script;
int g_corners = 0;

int scriptidle() {
  if (vis_dialwindow(0) <= 0 || g_script.empty()) return 0;
  auto f = g_script.front();
  g_script.pop_front();
  f();
  return 0;
}

int idof(int item) {
  int n;
  VisDialItem *it = vis_dialitems(0, &n);
  return it && item < n ? it[item].ctlid : 0;
}
void settext(int item, const char *t) { plq_dlgsettext(vis_dialwindow(0), idof(item), t); }
void click(int id) { plq_dlgsynthclick(vis_dialwindow(0), id); }
std::string text(int item) { return plq_dlggettext(vis_dialwindow(0), idof(item)); }

int corner(int second, double, double, double *x, double *y) {
  ++g_corners;
  *x = second ? 40 * kMm : 10 * kMm, *y = second ? 30 * kMm : 5 * kMm;
  return 0;
}

class ClipTest : public schvtest::SchvTest {
 protected:
  void SetUp() override {
    SchvTest::SetUp();
    sed_plotdefaults();
    sed_outhost() = SedOutHost{};
    sed_outhost().corner = corner;
    g_script.clear();
    g_corners = 0;
    vis_entry.idlefn = scriptidle;
    sed_elem.cls = SED_CLASS_PLAN;
    sed_elem.hdr = SedHeader{0, 0, 60 * kMm, 30 * kMm, 0, 0, 1, "", 0};
    auto c = [](double x, double y) { return GeoPoint{float(x * kMm), float(y * kMm), 0}; };
    sch::node(sch::poly(SED_POLY_AREA, {c(1, 1), c(20, 1), c(20, 15), c(1, 15)}));
    sch::node(sch::poly(SED_POLY_LINE, {c(25, 5), c(55, 25)}));
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    sed_outhost() = SedOutHost{};
    SchvTest::TearDown();
  }
  // The bitmap back end's drawing of the element at the size (the clipboard's pens).
  static void expectsame(int w, int h, int mono) {
    int cw, ch, cm;
    uint32_t px;
    ASSERT_EQ(plq_clipimageget(&cw, &ch, &cm, 0, 0, &px), 0);
    EXPECT_EQ(cw, w);
    EXPECT_EQ(ch, h);
    EXPECT_EQ(cm, mono);
    ASSERT_EQ(sed_clipbitmap(w, h, 0, mono), 0);
    double ww = 60 * kMm + 0.01, hh = 30 * kMm + 0.01;
    if (sed_plotrotated()) std::swap(ww, hh);
    sed_dev().fx = sed_dev().fy = std::min(w / ww, h / hh);
    const SedPlotParam &p = sed_plotparam();
    sed_devwindow(0, 0, 60 * kMm, 30 * kMm, 0, 0, sed_plotrotated());
    ASSERT_EQ(sed_plotwalk(SED_OUT_DEV, nullptr, p.penwidth), 0);
    int differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(plq_clipimageget(&cw, &ch, &cm, x, y, &px), 0);
        long want = sed_devpixel(x, y);
        if (mono) want = want ? 0 : 0xFFFFFF;
        differ += long(px) != want;
      }
    EXPECT_EQ(differ, 0);
    sed_devclose();
  }
};

TEST_F(ClipTest, SizesClippingAndRotation) {
  // The proposal: scale x extent x 0.09999370118417736, truncated.
  std::string px, py;
  g_script = {[&] {
    px = text(kX), py = text(kY);
    settext(kX, "90");
    settext(kY, "45");
    click(VIS_DLG_IDOK);
  }};
  ASSERT_EQ(sed_plotclip(), 0);
  EXPECT_EQ(px, "226");
  EXPECT_EQ(py, "113");
  EXPECT_EQ(msgline(), "Daten in Zwischenablage uebertragen.");
  expectsame(90, 45, 1);
  // Colour, rotated by 90 degrees.
  sed_plotparam().gencolor = 1;
  g_script = {[&] {
    settext(kX, "30");
    settext(kY, "60");
    plq_dlgsynthcombo(vis_dialwindow(0), idof(kRot), 1);
    click(VIS_DLG_IDOK);
  }};
  ASSERT_EQ(sed_plotclip(), 0);
  EXPECT_EQ(sed_plotparam().rotation, 0) << "rotation restored";
  sed_plotparam().rotation = 1;
  expectsame(30, 60, 0);
  sed_plotparam().rotation = 0;
}

TEST_F(ClipTest, ClippingOnAsksTwoCornersAndProposesAgain) {
  std::string px, py;
  g_script = {[&] { click(idof(kOn)); },
              [&] {
                px = text(kX), py = text(kY);
                click(VIS_DLG_IDOK);
              }};
  ASSERT_EQ(sed_plotclip(), 0);
  EXPECT_EQ(g_corners, 2);
  EXPECT_EQ(px, std::to_string(int(30 * kMm * 0.09999370118417736)));
  EXPECT_EQ(py, std::to_string(int(25 * kMm * 0.09999370118417736)));
  EXPECT_EQ(sed_plotparam().win[2], 60 * kMm) << "window restored";
}

TEST_F(ClipTest, SizeZeroAsksAgainAndCancelRestores) {
  sed_plotparam().rotation = 2;
  g_script = {[&] {
                settext(kX, "0");
                click(VIS_DLG_IDOK);
              },
              [&] { click(VIS_DLG_IDCANCEL); }};
  EXPECT_EQ(sed_plotclip(), -1);
  ASSERT_EQ(schvtest::boxes().size(), 1u);
  EXPECT_NE(schvtest::boxes()[0].find("Ungueltige Bitmapgroesse!"), std::string::npos);
  EXPECT_EQ(sed_plotparam().rotation, 2);
  EXPECT_EQ(sed_dev().mode, SED_DEV_CLOSED);
  // A size that cannot be held: the message before anything is allocated.
  g_script = {[&] {
    settext(kX, "900000");
    settext(kY, "900000");
    click(VIS_DLG_IDOK);
  }};
  EXPECT_EQ(sed_plotclip(), -1);
  EXPECT_EQ(msgline(), "Zu wenig Speicher fuer Bit Map!");
  EXPECT_EQ(sed_plotparam().rotation, 2);
}

// A program's queued answers stand for the dialog: the two sizes as text prompts; a size below 1
// shows the box and ends without asking again.
TEST_F(ClipTest, QueuedAnswersOfAProgram) {
  for (const char *a : {"50", "25"})
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, a, 0, 0, 0), 0);
  ASSERT_EQ(sed_plotclip(), 0);
  int w, h, mono;
  ASSERT_EQ(plq_clipimageget(&w, &h, &mono, 0, 0, nullptr), 0);
  EXPECT_EQ(w, 50);
  EXPECT_EQ(h, 25);
  for (const char *a : {"0", "25"}) ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, a, 0, 0, 0), 0);
  EXPECT_EQ(sed_plotclip(), -1);
  ASSERT_EQ(schvtest::boxes().size(), 1u);
  EXPECT_NE(schvtest::boxes()[0].find("Ungueltige Bitmapgroesse!"), std::string::npos);
}

// In colour the display's white and black exchange (a white figure of the screen prints black);
// in black and white every figure takes pen 0.
TEST_F(ClipTest, DisplayColoursOnTheDevice) {
  struct Case {
    int gencolor, display;
    long want;
  } cases[] = {{1, 0, 0xFFFFFF}, {1, 15, 0x000000}, {1, 12, 0xFF0000}, {0, 12, 0x000000}};
  for (const Case &c : cases) {
    sed_plotparam().gencolor = c.gencolor;
    sed_setcolor(SED_COLOR_DOC, c.display);
    ASSERT_EQ(sed_devbitmap(60, 30, 0, 0, 8, sed_clippens()), 0);  // a grey background
    sed_dev().fx = sed_dev().fy = 1 / kMm;
    sed_devwindow(0, 0, 60 * kMm, 30 * kMm, 0, 0, 0);
    ASSERT_EQ(sed_plotwalk(SED_OUT_DEV, nullptr, sed_plotparam().penwidth), 0);
    EXPECT_EQ(sed_devpixel(10, 30 - 8 - 1), c.want) << c.gencolor << " " << c.display;
    sed_devclose();
  }
}

}  // namespace
