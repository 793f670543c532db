// lyv_bench: the layout display on the synthetic board (2,000 parts, 60,000 trace segments,
// 8,000 vias at scale 1) in an offscreen main window of 1024 x 768 pixels: the full redraw at the
// overview and at 10x zoom, ungrouped and with attribute-grouped passes, with the message pump
// limited to every 16 ms and on every node, the highlight redraw of the ground net, and 1,000
// core picks (parts, traces, connections) and info texts at seeded points.
//
// Usage: lyv_bench [scale] [repeats]   (default 1 and 3; prints the best time of the repeats)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ldm_elem.h"
#include "ldm_fx_synth.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_info.h"
#include "led_pick.h"
#include "led_prim.h"
#include "led_state.h"
#include "led_view.h"
#include "plq_window.h"
#include "utl_start.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_mainwin.h"
#include "vis_open.h"
#include "vis_place.h"
#include "vis_view.h"

namespace {

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int g_repeats = 3;

template <class F>
void timeit(const char *name, F f) {
  double best = 1e30;
  int pumps = 0;
  for (int i = 0; i < g_repeats; ++i) {
    int p0 = led_pumpcount();
    double t0 = now();
    f();
    double t = now() - t0;
    if (t < best) best = t, pumps = led_pumpcount() - p0;
  }
  std::printf("%-46s %9.1f ms  (%d pumps)\n", name, best * 1000, pumps);
}

void palette() {
  led_colorreset();
  const int sig[] = {2, 4, 3, 6, 10, 11, 13, 1};
  for (int l = 0; l < 100; ++l) led_setlaycolor(l, sig[l % 8]);
  led_setlaycolor(LDM_LAYER_AIRLINES, 14);
  led_setlaycolor(LDM_LAYER_WORK, 7);
  led_setlaycolor(LDM_LAYER_ORIGIN, 15);
  led_setlaycolor(LDM_LAYER_DRCERR, 12);
  led_setlaycolor(LDM_LAYER_HIGHLIGHT, 8);
  led_setlaycolor(-7, 9);
  for (int n = 0; n < 100; ++n)
    for (int side = 0; side < 3; ++side) led_setlaycolor(1024 + 16 * n + side, 5);
}

void setview(double zoom) {
  LedState &s = led_st();
  s.zoom = zoom;
  vis_setscale(zoom);
  vis_setscrollbars((s.wslx + s.wsux) / 2, (s.wsly + s.wsuy) / 2);
  led_elemviewtest();
}

// The median of at least three runs of f.
template <class F>
void timemedian(const char *name, F f) {
  std::vector<double> t;
  for (int i = 0; i < std::max(3, g_repeats); ++i) {
    double t0 = now();
    f();
    t.push_back(now() - t0);
  }
  std::sort(t.begin(), t.end());
  std::printf("%-46s %9.1f ms  (median of %zu)\n", name, t[t.size() / 2] * 1000, t.size());
}

// 1,000 core picks of kinds 0, 3 and 5 and 1,000 info texts at seeded points of the workspace
// (zoom 1: pick tolerance 3 mm); the count of points that found something is printed.
void benchpicks() {
  setview(1.0);
  const LedState &s = led_st();
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> ux(s.wslx, s.wsux), uy(s.wsly, s.wsuy);
  std::vector<std::pair<double, double>> pts(1000);
  for (auto &p : pts) p = {ux(rng), uy(rng)};
  const std::pair<int, const char *> kinds[] = {
      {LED_PICK_PART, "parts"}, {LED_PICK_TRACE, "traces"}, {LED_PICK_CONNECT, "connections"}};
  for (const auto &k : kinds) {
    int found = 0;
    char name[100];
    std::snprintf(name, sizeof name, "1000 core picks of %s", k.second);
    timemedian(name, [&] {
      found = 0;
      for (const auto &p : pts)
        found +=
            led_picknearest(p.first, p.second, -1, k.first, 1, -1, led_picktol(), nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr) == 1;
    });
    std::printf("  %d of 1000 found\n", found);
  }
  int found = 0;
  timemedian("1000 info texts", [&] {
    found = 0;
    char buf[LED_INFOMIN];
    for (const auto &p : pts) found += led_infotext(buf, sizeof buf, p.first, p.second, 0) == 0;
  });
  std::printf("  %d of 1000 found\n", found);
  led_freepicklist();
  std::fflush(stdout);
}

int bench_main(int argc, char **argv) {
  double scale = argc > 1 ? std::atof(argv[1]) : 1;
  g_repeats = argc > 2 ? std::atoi(argv[2]) : 3;
  if (g_repeats < 1) g_repeats = 1;
  std::snprintf(vis_frame.modulename, sizeof vis_frame.modulename, "VUX Bench");
  VisPlacement p;
  p.left = 0, p.top = 0, p.right = 1024, p.bottom = 768;
  int flags;
  vis_saveplacement("$lyvbench", &p, &flags, 0, -1);
  vis_createmainwin();
  vis_openwin();
  vis_uicolors();
  vis_relayout();

  char dir[] = "/tmp/lyvbenchXXXXXX";
  if (!mkdtemp(dir)) {
    std::printf("no temporary folder\n");
    utl_exit(1);
  }
  std::string file = std::string(dir) + "/synth.ddb";
  ldmfix::SynthParams params;
  params.scale = scale;
  ldmfix::SynthBoard b = ldmfix::synthboard(params);
  if (ldmfix::writesynth(file, b) != 0) {
    std::printf("cannot write %s\n", file.c_str());
    utl_exit(1);
  }
  double t0 = now();
  int rc = ldm_loadelem(file.c_str(), DDB_CLASS_LAYOUTPLAN, b.name.c_str(), nullptr, 0, 0, 0);
  int nodes = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ++nodes;
  std::printf("board: scale %g, %d parts, %d segments, %d vias: %d nodes, loaded in %.2f s (%d)\n",
              scale, b.parts, b.segments, b.vias, nodes, now() - t0, rc);
  std::fflush(stdout);
  if (rc < 0) utl_exit(1);

  led_statereset();
  palette();
  LedState &s = led_st();
  const LdmState &st = ldm_elem.state;
  s.elemclass = DDB_CLASS_LAYOUTPLAN;
  s.wslx = st.MLX, s.wsly = st.MLY, s.wsux = st.MUX, s.wsuy = st.MUY;
  s.markersize = 10;
  double ppu =
      0.95 * std::min(vis_view.vieww / (s.wsux - s.wslx), vis_view.viewh / (s.wsuy - s.wsly));
  vis_view.truex = vis_view.truey = ppu;
  std::printf("work area %d x %d pixels\n", vis_view.vieww, vis_view.viewh);

  for (int grouped = 0; grouped < 2; ++grouped) {
    vis_main.pathdraw = grouped;
    for (int pump : {16, 0}) {
      led_setpumpinterval(pump);
      for (double zoom : {1.0, 10.0}) {
        setview(zoom);
        char name[100];
        std::snprintf(name, sizeof name, "redraw %s zoom %g%s pump %d ms",
                      grouped ? "grouped" : "ungrouped", zoom, zoom > 1 ? " " : "", pump);
        timeit(name, [] { led_redraw(); });
        std::fflush(stdout);
      }
    }
  }
  vis_main.pathdraw = 0;
  led_setpumpinterval(16);
  int gnd = ldm_findnet("gnd");
  if (gnd >= 0) {
    led_addhighl(0, ldm_net.nets[gnd].NUMBER, 1);
    for (double zoom : {1.0, 10.0}) {
      setview(zoom);
      char name[100];
      std::snprintf(name, sizeof name, "highlight redraw of gnd, zoom %g", zoom);
      timeit(name, [] {
        led_highl().items[0].state = 2;
        led_redrawhighl();
      });
    }
  }
  benchpicks();
  ldm_discard();
  std::remove(file.c_str());
  rmdir(dir);
  std::fflush(stdout);
  utl_exit(0);
}

}  // namespace

int main(int argc, char **argv) {
  return vis_winmain(argc, argv, bench_main, [] { return 0; });
}
