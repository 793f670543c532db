// Benchmark of artscope's display: a generated Gerber file of 1,000,000 draws (lines and arcs of
// the round aperture, flashes of three apertures) and one of 200,000 flashes are read, fitted,
// drawn in full into the work area's frame buffer (1000 x 1000 pixels) and written as PNG;
// gerbv exports the same files at the same size in the same run; the element information is
// timed over the 1,000,000 draws at pointer positions across the data. Runs in process on the
// offscreen window of artscope's tests (their fixture). Prints one line per measurement.
// Usage: artscope_bench [draws [flashes]]
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "artscope_fx.h"
#include "cvw_draw.h"
#include "cvw_fixture.h"
#include "cvw_gerber.h"
#include "cvw_settings.h"
#include "cvw_view.h"
#include "led_color.h"
#include "led_state.h"
#include "lyv_board.h"
#include "plq_window.h"
#include "plt_spawn.h"
#include "tst_files.h"
#include "vis_display.h"
#include "vis_open.h"
#include "vis_view.h"

namespace {

int g_draws = 1000000, g_flashes = 200000;
constexpr int kSize = 1000;  // frame pixels per side of the work area

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void line(const char *what, double seconds) {
  std::printf("%-52s %8.3f s\n", what, seconds);
  std::fflush(stdout);
}

// gerbv's PNG export of file at w x h pixels (the whole data fitted), its wall time; -1 when
// gerbv is not installed or failed.
double gerbv(const std::string &file, const std::string &png, int w, int h) {
  const char *bin = "/usr/bin/gerbv";
  if (access(bin, X_OK) != 0) return -1;
  std::vector<std::string> args{
      bin, "-x", "png", "-w", std::to_string(w) + "x" + std::to_string(h), "-o", png, file};
  double t0 = now();
  pid_t pid;
  if (plt_spawn(args, &pid, PLT_SPAWN_QUIETERR) != 0) return -1;
  int code = -1;
  if (plt_childstatus(pid, true, &code) != 1) return -1;
  return code == 0 ? now() - t0 : -1;
}

class Bench : public artfx::ArtTest {
 protected:
  void SetUp() override {
    ArtTest::SetUp();
    ASSERT_TRUE(vistest::resizewindow(kSize + 200, kSize + 160));
    vis_relayout();
    ASSERT_EQ(cvw_camdefaults(0), 0);
    cvw_drawwire();
    led_setlaycolor(1, 14);
    cvw_set.widthlimit = 0;   // every stroke as its outline
    led_setpumpinterval(16);  // as the program runs (the tests' fixture pumps at every call)
  }
  void TearDown() override {
    cvw_camdefaults(0);
    ArtTest::TearDown();
  }

  // Reads, fits, redraws into the frame buffer and writes the work area as PNG; gerbv the same.
  void render(const std::string &name, const std::string &file) {
    ASSERT_EQ(cvw_camdefaults(0), 0);
    cvw_set.widthlimit = 0;
    cvw_draw() = CvwDrawState{};
    double t0 = now();
    ASSERT_EQ(cvw_gerberopen(1, file.c_str(), 1), 0);
    line((name + ": read").c_str(), now() - t0);
    t0 = now();
    vis_open.redrawreq = 0;
    cvw_fitview();
    line((name + ": fit (data box, zoom; its redraw included)").c_str(), now() - t0);
    t0 = now();
    ASSERT_EQ(cvw_redraw(), 0);
    line((name + ": full redraw into the frame buffer").c_str(), now() - t0);
    t0 = now();
    int w = 0, h = 0;
    const uint32_t *fb = vis_framebuffer(&w, &h);
    const VisView &v = vis_view;
    std::vector<uint32_t> px;
    for (int r = 0; r < v.viewh; r++)
      for (int c = 0; c < v.vieww; c++)
        px.push_back(fb[size_t(h - 1 - (v.bottom + r)) * w + v.left + c]);
    ASSERT_EQ(plq_savepng((file + ".art.png").c_str(), px.data(), v.vieww, v.viewh), 0);
    line((name + ": work area as PNG").c_str(), now() - t0);
    double g = gerbv(file, file + ".gerbv.png", v.vieww, v.viewh);
    if (g >= 0) line((name + ": gerbv -x png, same size").c_str(), g);
  }

  TstDir dir{"artbench"};
};

TEST_F(Bench, Run) {
  std::mt19937 rng(1);
  const std::string draws = dir.file("draws.gbr"), flashes = dir.file("flashes.gbr");
  {
    cvwfx::GenGerber g = cvwfx::gengerber(rng, g_draws, 1, 0, false, true);
    tst_writefile(draws, g.text);
    std::printf("Gerber input: %d draws, %.1f MB\n", g_draws, g.text.size() / 1e6);
  }
  {
    std::string t =
        "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0100*%\n%ADD11R,0.0100X0.0200*%\n"
        "%ADD12O,0.0200X0.0100*%\n";
    std::uniform_int_distribution<long> pos(-20000, 20000);
    std::uniform_int_distribution<int> ap(10, 12);
    for (int i = 0; i < g_flashes; i++)
      t += "G54D" + std::to_string(ap(rng)) + "*\nX" + std::to_string(pos(rng)) + "Y" +
           std::to_string(pos(rng)) + "D03*\n";
    t += "M02*\n";
    tst_writefile(flashes, t);
    std::printf("Gerber input: %d flashes, %.1f MB\n", g_flashes, t.size() / 1e6);
  }
  std::printf("work area: %d x %d pixels\n", vis_view.vieww, vis_view.viewh);
  render("flashes", flashes);
  render("draws", draws);
  // Element information over the draws: pointer positions across the data box, most hitting
  // nothing (the whole search), some hitting a line.
  const CvwBounds b = cvw_model.bounds;
  std::uniform_real_distribution<double> x(b.xmin, b.xmax), y(b.ymin, b.ymax);
  const int moves = 20;
  int hits = 0;
  double t0 = now();
  for (int i = 0; i < moves; i++) hits += !cvw_infotext(x(rng), y(rng)).empty();
  char what[80];
  std::snprintf(what, sizeof what, "element information per pointer move (%d of %d hit)", hits,
                moves);
  line(what, (now() - t0) / moves);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1) g_draws = std::atoi(argv[1]);
  if (argc > 2) g_flashes = std::atoi(argv[2]);
  int one = 1;
  testing::InitGoogleTest(&one, argv);
  return RUN_ALL_TESTS();
}
