// Benchmark of artscope's display: a generated Gerber file of 1,000,000 draws (lines and arcs of
// the round aperture, flashes of three apertures) and one of 200,000 flashes are read, fitted
// (with the one redraw the fit makes), drawn once more in full into the work area's frame buffer
// (1045 x 1097 pixels) and written as PNG; gerbv reads and exports each file at the same size
// in the same run, each run of ours followed by one of gerbv's. Times are CPU seconds (ours: the
// process's while the step runs; gerbv's: its own as its parent's children), so that the
// machine's other load does not enter; the medians of the runs are printed with the ratio
// (ours: read + fit with its redraw, as a user's load; over gerbv's read and export). Then the
// element information at pointer positions across the 1,000,000 draws. Runs in process on the
// offscreen window of artscope's tests (their fixture).
// Usage: artscope_bench [draws [flashes [runs]]]
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "artscope_fx.h"
#include "cvw_draw.h"
#include "cvw_fixture.h"
#include "cvw_gerber.h"
#include "cvw_host.h"
#include "cvw_model.h"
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

int g_draws = 1000000, g_flashes = 200000, g_runs = 3;
constexpr int kSize = 1000;  // frame pixels per side of the work area

// CPU seconds of this process and of its reaped children.
double cpu() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec * 1e-9;
}
double childcpu() {
  rusage u;
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void line(const std::string &what, const std::vector<double> &cpus, const char *unit = "s") {
  std::printf("%-58s %8.3f %s", what.c_str(), median(cpus), unit);
  if (cpus.size() > 1) {
    std::printf("  (");
    for (size_t i = 0; i < cpus.size(); i++) std::printf("%s%.3f", i ? " " : "", cpus[i]);
    std::printf(")");
  }
  std::printf("\n");
  std::fflush(stdout);
}

// gerbv's PNG export of file at w x h pixels (the whole data fitted), its CPU seconds; -1 when
// gerbv is not installed or failed.
double gerbv(const std::string &file, const std::string &png, int w, int h) {
  const char *bin = "/usr/bin/gerbv";
  if (access(bin, X_OK) != 0) return -1;
  std::vector<std::string> args{
      bin, "-x", "png", "-w", std::to_string(w) + "x" + std::to_string(h), "-o", png, file};
  double c0 = childcpu();
  pid_t pid;
  if (plt_spawn(args, &pid, PLT_SPAWN_QUIETERR) != 0) return -1;
  int code = -1;
  if (plt_childstatus(pid, true, &code) != 1) return -1;
  return code == 0 ? childcpu() - c0 : -1;
}

// The CPU seconds of the steps of one run.
struct Steps {
  double read = 0, fit = 0, redraw = 0, png = 0, peer = -1;
};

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

  // One run: reads (the fit after the read held back), fits with the redraw the fit makes,
  // redraws once more and writes the work area as PNG; gerbv reads and exports the same.
  Steps render(const std::string &file) {
    Steps run;
    cvw_clearall();
    EXPECT_EQ(cvw_camdefaults(0), 0);
    cvw_set.widthlimit = 0;
    cvw_draw() = CvwDrawState{};
    CvwHost host = cvw_host(), quiet = host;
    quiet.fitview = nullptr;
    cvw_sethost(quiet);
    double c0 = cpu();
    EXPECT_EQ(cvw_gerberopen(1, file.c_str(), 1), 0);
    run.read = cpu() - c0;
    cvw_sethost(host);
    c0 = cpu();
    vis_open.redrawreq = 0;
    cvw_fitview();
    run.fit = cpu() - c0;
    c0 = cpu();
    EXPECT_EQ(cvw_redraw(), 0);
    run.redraw = cpu() - c0;
    c0 = cpu();
    int w = 0, h = 0;
    const uint32_t *fb = vis_framebuffer(&w, &h);
    const VisView &v = vis_view;
    std::vector<uint32_t> px;
    for (int r = 0; r < v.viewh; r++)
      for (int c = 0; c < v.vieww; c++)
        px.push_back(fb[size_t(h - 1 - (v.bottom + r)) * w + v.left + c]);
    EXPECT_EQ(plq_savepng((file + ".art.png").c_str(), px.data(), v.vieww, v.viewh), 0);
    run.png = cpu() - c0;
    run.peer = gerbv(file, file + ".gerbv.png", v.vieww, v.viewh);
    return run;
  }

  // g_runs runs of a file, ours and gerbv's in turn; the medians.
  void measure(const std::string &name, const std::string &file) {
    std::vector<double> read, fit, redraw, png, load, peer, ratio;
    for (int i = 0; i < g_runs; i++) {
      Steps r = render(file);
      read.push_back(r.read), fit.push_back(r.fit), redraw.push_back(r.redraw);
      png.push_back(r.png), load.push_back(r.read + r.fit);
      if (r.peer > 0) peer.push_back(r.peer), ratio.push_back((r.read + r.fit) / r.peer);
    }
    line(name + ": read", read);
    line(name + ": fit (data box, zoom and its one redraw)", fit);
    line(name + ": one more full redraw", redraw);
    line(name + ": work area as PNG", png);
    line(name + ": read + fit, as a load", load);
    if (!peer.empty()) {
      line(name + ": gerbv -x png, same size (read and export)", peer);
      line(name + ": ratio ours / gerbv, per run (median)", ratio, "");
    }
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
  std::printf("work area: %d x %d pixels; CPU seconds, medians of %d runs\n", vis_view.vieww,
              vis_view.viewh, g_runs);
  measure("flashes", flashes);
  measure("draws", draws);
  // Element information over the draws: pointer positions across the data box, most hitting
  // nothing (the whole search), some hitting a line.
  const CvwBounds b = cvw_model.bounds;
  std::uniform_real_distribution<double> x(b.xmin, b.xmax), y(b.ymin, b.ymax);
  const int moves = 20;
  int hits = 0;
  double c0 = cpu();
  for (int i = 0; i < moves; i++) hits += !cvw_infotext(x(rng), y(rng)).empty();
  char what[80];
  std::snprintf(what, sizeof what, "element information per pointer move (%d of %d hit)", hits,
                moves);
  line(what, {(cpu() - c0) / moves});
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1) g_draws = std::atoi(argv[1]);
  if (argc > 2) g_flashes = std::atoi(argv[2]);
  if (argc > 3) g_runs = std::max(1, std::atoi(argv[3]));
  int one = 1;
  testing::InitGoogleTest(&one, argv);
  return RUN_ALL_TESTS();
}
