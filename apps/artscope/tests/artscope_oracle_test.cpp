// gerbv as the oracle of artscope's display: generated Gerber and Excellon files drawn by artscope
// into its work area (filled, colours by layer, the pixel mapping of gerbv's picture: 600 dpi
// from (-2.2, -2.2) inch) light the same pixels as gerbv's picture of the same file, except for
// a small share (the bounds below) outside the one-pixel band along the edges of either picture.
// The generated files draw lines with the round aperture only (artscope draws no line of a
// rectangular aperture) and hold no G36/G37 regions: the generator's regions cross themselves,
// where the two fill rules differ.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "artscope_fx.h"
#include "cam_board.h"
#include "cvw_draw.h"
#include "cvw_drill.h"
#include "cvw_fixture.h"
#include "cvw_gerber.h"
#include "cvw_gerbv.h"
#include "cvw_settings.h"
#include "led_color.h"
#include "lyv_board.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_run.h"
#include "vis_display.h"
#include "vis_frame.h"
#include "vis_view.h"

namespace {

// 600 dpi: the generated lines and apertures (0.01 inch and up) are six pixels and more wide,
// so that their inside lies outside the band.
constexpr int kDpi = 600;
constexpr int kN = kDpi * 44 / 10;
constexpr double kUnitsPerPixel = CVW_INCH / kDpi;
constexpr int kWhite = 15;

// The bounds of differing pixels outside the band. Straight segments, full-circle arcs, flashes
// and holes agree pixel for pixel today; 0.005 % of the picture (348 pixels) is far below what
// the rectangular and oblong flashes of the generated files make (0.02 %). Single-quadrant arcs:
// where the two readers settle the centre of an arc differently within the rounding of the
// file units a few arcs move by a pixel or two (0.04 % today): 0.06 % for them.
constexpr double kBoundStraight = 0.00005, kBoundQuadrant = 0.0006;

class Oracle : public artfx::ArtTest {
 protected:
  void SetUp() override {
    ArtTest::SetUp();
    if (!cvwgv::havegerbv()) GTEST_SKIP() << "gerbv not installed";
    ASSERT_TRUE(vistest::resizewindow(2800, 2760));
    vis_relayout();
    ASSERT_GE(vis_view.vieww, kN + 2);
    ASSERT_GE(vis_view.viewh, kN + 2);
    ASSERT_EQ(cvw_camdefaults(0), 0);
    cvw_drawwire();
    cvw_draw() = CvwDrawState{};
    for (int layer : {-8, -9, -11}) led_setlaycolor(layer, 0);
    led_setlaycolor(1, kWhite);
    led_setlaypattern(1, 1);
    led_setlaycolor(-7, kWhite);
    led_setlaypattern(-7, 1);
    cvw_set.colormode = 1;
    cvw_set.widthlimit = 0;
  }
  void TearDown() override {
    cvw_camdefaults(0);
    ArtTest::TearDown();
  }

  // artscope's picture in gerbv's mapping: the view centred so that pixel (i, j) of the picture
  // (rows from the top) has its centre where gerbv's has it.
  static std::vector<uint32_t> frame() {
    lyvtest::view(0, 0, 1 / kUnitsPerPixel, 1);
    EXPECT_EQ(cvw_redraw(), 0);
    int w = 0, h = 0;
    const uint32_t *fb = vis_framebuffer(&w, &h);
    EXPECT_NE(fb, nullptr);
    const double x0 = cvwgv::kOrigin * CVW_INCH, y1 = -x0;
    const uint32_t bg = fb[0] & 0xffffff;  // a corner of the client area: never drawn on
    std::vector<uint32_t> px(size_t(kN) * kN, 0);
    for (int j = 0; j < kN; j++) {
      const int row = vis_view.bottom + vis_worldtorow(y1 - (j + 0.5) * kUnitsPerPixel);
      for (int i = 0; i < kN; i++) {
        const int col = vis_view.left + vis_worldtocol(x0 + (i + 0.5) * kUnitsPerPixel);
        const uint32_t p = fb[size_t(h - 1 - row) * w + col] & 0xffffff;
        px[size_t(j) * kN + i] = p == bg ? 0 : 0xffffff;
      }
    }
    return px;
  }
  // The share of pixels that differ outside the one-pixel band along the edges of either
  // picture (a pixel whose 3 x 3 neighbourhood is mixed in one of them). gerbv's rasteriser
  // lights only pixels whose centre a figure covers, so features of a few pixels (holes of
  // 0.8 mm at 100 dpi) come out a pixel or two smaller than the figure: the band takes them.
  static double differing(const std::vector<uint32_t> &gv, const std::vector<uint32_t> &art,
                          double *lit) {
    size_t d = 0, on = 0;
    auto ingv = [&](int i, int j) { return (gv[size_t(j) * kN + i] & 0xffffff) != 0; };
    auto inart = [&](int i, int j) { return art[size_t(j) * kN + i] != 0; };
    auto mixed = [](auto at, int i, int j) {
      const bool v = at(i, j);
      for (int dj = -1; dj <= 1; dj++)
        for (int di = -1; di <= 1; di++)
          if (at(i + di, j + dj) != v) return true;
      return false;
    };
    for (int j = 1; j + 1 < kN; j++)
      for (int i = 1; i + 1 < kN; i++) {
        on += ingv(i, j);
        if (!mixed(ingv, i, j) && !mixed(inart, i, j)) d += ingv(i, j) != inart(i, j);
      }
    *lit = double(on) / (kN * kN);
    return double(d) / (kN * kN);
  }

  // Fresh settings for the next file: colours by layer, no thin lines.
  static void fresh() {
    ASSERT_EQ(cvw_camdefaults(0), 0);
    cvw_set.colormode = 1;
    cvw_set.widthlimit = 0;
  }
  // gerbv's picture of file against artscope's frame of what is loaded: the share of differing
  // pixels (differing), gerbv's lit share in *lit; -1 when gerbv gave no picture (err).
  static double against(const std::string &file, double *lit, std::string *err) {
    std::vector<uint32_t> gv = cvwgv::picture(file, err, kDpi);
    if (gv.size() != size_t(kN) * kN) return -1;
    return differing(gv, frame(), lit);
  }

  TstDir dir{"artoracle"};
};

TEST_F(Oracle, GeneratedGerberDrawsLikeGerbvDrawsIt) {
  std::mt19937 rng(21);
  const struct {
    int fmt, arcmode;
    double bound;
  } cases[] = {{1, 0, kBoundStraight},
               {1, 1, kBoundQuadrant},
               {0, 0, kBoundStraight},
               {5, 0, kBoundStraight}};
  for (const auto &c : cases) {
    const std::string what =
        "format " + std::to_string(c.fmt) + " arcs " + std::to_string(c.arcmode);
    fresh();
    cvwfx::GenGerber g = cvwfx::gengerber(rng, 120, c.fmt, c.arcmode, false, true);
    const std::string file = dir.file("gen" + std::to_string(c.fmt) + ".gbr");
    tst_writefile(file, g.text);
    ASSERT_EQ(cvw_gerberopen(1, file.c_str(), 1), 0) << what;
    std::string err;
    double lit = 0, d = against(file, &lit, &err);
    ASSERT_GE(d, 0) << what << ": " << err;
    EXPECT_GT(lit, 0.005) << what;
    EXPECT_LT(d, c.bound) << what << ": " << d;
  }
}

TEST_F(Oracle, GeneratedDrillDataDrawsLikeGerbvDrawsIt) {
  std::mt19937 rng(22);
  // gerbv reads an inch drill file that names no format as 2.4: the settings of format 1.
  cvw_set.fmtindex = 1;
  cvw_set.plotunit = cvw_set.drlplotunit = cvw_formats[1].plotunit;
  std::vector<cvwfx::GenHole> holes;
  const std::string file = dir.file("gen.drl");
  tst_writefile(file, cvwfx::genexcellon(rng, 300, &holes, true));
  ASSERT_EQ(cvw_drillload(file.c_str(), 0, 1), 1);
  std::string err;
  double lit = 0, d = against(file, &lit, &err);
  ASSERT_GE(d, 0) << err;
  EXPECT_GT(lit, 0.01);
  EXPECT_LT(d, kBoundStraight) << d;
}

// gerbv's example files of the subset artscope reads (no clear polarity, no step and repeat, at
// most one primitive per macro, lines of round apertures, a positive image), read in place: the
// part of each that lies in the picture draws as gerbv draws it (none differs today; the bound
// of the straight data holds).
TEST_F(Oracle, GerbvExamplesDrawLikeGerbvDrawsThem) {
  const std::string root = "/usr/share/doc/gerbv/examples/";
  const char *const files[] = {
      "numpres/numpres.pcb.output_group1.grb",
      "numpres/numpres.pcb.output_group2.grb",
      "numpres/numpres.pcb.output_componentsilk.grb",
      "cslk/cslk.gbx",
      "hellboard/hellboard.fab.gbr",
  };
  for (const char *name : files) {
    const std::string file = root + name;
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "gerbv's examples not installed";
    fresh();
    ASSERT_EQ(cvw_gerberopen(1, file.c_str(), 1), 0) << name;
    std::string err;
    double lit = 0, d = against(file, &lit, &err);
    ASSERT_GE(d, 0) << name << ": " << err;
    EXPECT_GT(lit, 0.001) << name;
    EXPECT_LT(d, kBoundStraight) << name << ": " << d;
  }
}

// The files camout writes in cam of the fixture board (copper layer 1 and the drill file) draw
// as gerbv draws them.
TEST_F(Oracle, CamoutFilesDrawLikeGerbvDrawsThem) {
  ASSERT_TRUE(tst_needprogram("cam"));
  std::filesystem::copy_file(ARTSCOPE_E2E_PROGDB, dir.file("prog.vdb"),
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(camboard::writeboard(dir.file("board.ddb")), 0);
  std::string bin = tst_programpath("cam");
  bin = bin.substr(0, bin.size() - std::string("cam").size());
  tstchild::Child cam =
      tstchild::spawnin(dir.path(), tst_programpath("cam"),
                        {"*runcam*", bin, dir.file("board.ddb"), "board", "OPK_QUIT:camout"},
                        tstchild::childenv(dir.path(), dir.file("board.ddb"), bin), 120);
  ASSERT_EQ(cam.code, 0) << cam.out;
  for (const char *name : {"board-l1.gbr", "board.drl"}) {
    const std::string file = dir.file(name);
    const bool drill = std::string(name).find(".drl") != std::string::npos;
    fresh();
    // The drill file names no format: camout writes the 2.4 inch format, which gerbv assumes.
    cvw_set.fmtindex = 1;
    cvw_set.plotunit = cvw_set.drlplotunit = cvw_formats[1].plotunit;
    if (drill)
      ASSERT_EQ(cvw_drillload(file.c_str(), 0, 1), 1) << name;
    else
      ASSERT_EQ(cvw_gerberopen(1, file.c_str(), 1), 0) << name;
    std::string err;
    double lit = 0, d = against(file, &lit, &err);
    ASSERT_GE(d, 0) << name << ": " << err;
    EXPECT_GT(lit, 0.0001) << name;
    EXPECT_LT(d, kBoundStraight) << name << ": " << d;
  }
}

}  // namespace
