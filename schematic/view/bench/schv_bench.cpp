// schv_bench: the schematic display on generated plans of 1,000 and 20,000 two-pin symbols laid
// in a square grid (4 mm apart), every symbol's first pin on one large net (a track below each
// row, the tracks joined left of the
// grid), in an offscreen main window of 1024 x 768 pixels: the full
// redraw at the overview and at 10x zoom with the message pump limited to every 16 ms and on
// every node, and the net redraw (paint out and draw) of the large net with and without
// VUX_DGRFDRAW.
//
// Usage: schv_bench [repeats]   (default 3; prints the best time of the repeats)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ldm_rule.h"
#include "led_state.h"
#include "plq_window.h"
#include "rul_rules.h"
#include "sch_testutil.h"
#include "sed_colors.h"
#include "sed_con.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_net.h"
#include "sed_state.h"
#include "sed_table.h"
#include "utl_start.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_open.h"
#include "vis_place.h"
#include "vis_view.h"

namespace {

constexpr double U = SED_CONUNIT;
constexpr int kPitch = 40;  // grid pitch, connection units
int g_repeats = 3;

// Generates the plan of n symbols into the empty loaded element; the net index of the large net.
int generate(int n) {
  sed_netclear();
  sed_modelreset();
  sed_walkreset();
  sed_fig.levels = SED_DEFLEVELS;
  sed_undoinit();
  sed_elem.cls = SED_CLASS_PLAN;
  int pin = sch::macro(SED_CLASS_MARKER, "bpin");
  sch::chain(pin, {sch::poly(SED_POLY_CONTACT, {{float(-2 * U), float(-2 * U), 0},
                                                {float(2 * U), float(-2 * U), 0},
                                                {float(2 * U), float(2 * U), 0},
                                                {float(-2 * U), float(2 * U), 0}})});
  int sym = sch::macro(SED_CLASS_SYMBOL, "bres");
  auto *m = static_cast<SedMacro *>(sed_objrec(sym, SED_OBJ_MACRO));
  m->x1 = static_cast<float>(-3 * U), m->y1 = static_cast<float>(-3 * U);
  m->x2 = static_cast<float>(23 * U), m->y2 = static_cast<float>(8 * U);
  sch::chain(sym, {sch::named("1", pin, 0, 0), sch::named("2", pin, 20 * U, 0),
                   sch::poly(SED_POLY_LINE, {{0, 0, 0}, {float(20 * U), 0, 0}}),
                   sch::text("R", 5 * U, 3 * U)});
  sed_obj(pin)->refcount++;
  sed_obj(sym)->refcount++;
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    int r = i / side, c = i % side;
    std::string name = "R" + std::to_string(i + 1);
    sch::node(sch::named(name.c_str(), sym, c * kPitch * U, r * kPitch * U));
  }
  int rows = (n + side - 1) / side;
  SedNode *out = nullptr;
  for (int r = 0; r < rows; ++r) {
    int y = r * kPitch, last = std::min(side, n - r * side) - 1;
    sed_addconseg(-5, y - 10, last * kPitch, y - 10, -1, 0, &out, nullptr);
    for (int c = 0; c <= last; ++c)
      sed_addconseg(c * kPitch, y - 10, c * kPitch, y, -1, 0, &out, nullptr);
  }
  for (int r = 0; r + 1 < rows; ++r)
    sed_addconseg(-5, r * kPitch - 10, -5, (r + 1) * kPitch - 10, -1, 0, &out, nullptr);
  SedHeader &h = sed_elem.hdr;
  h.x1 = -10 * U, h.y1 = -20 * U;
  h.x2 = (side * kPitch) * U, h.y2 = (rows * kPitch) * U;
  sed_elem.netrebuild = 1;
  if (sed_netbuild(nullptr) < 0) return -1;
  SedNode *first = sed_fig.head;
  int *nets = sed_nodenets(first);
  return nets ? nets[0] : -1;
}

template <class F>
double best(F f) {
  double b = 1e30;
  for (int k = 0; k < g_repeats; ++k) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    b = std::min(
        b,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return b;
}

void view(double factor) {
  const SedHeader &h = sed_elem.hdr;
  double ppu = 0.95 * std::min(vis_view.vieww / (h.x2 - h.x1), vis_view.viewh / (h.y2 - h.y1));
  vis_view.truex = vis_view.truey = 0.1;
  vis_setwslimits(h.x1, h.y1, h.x2, h.y2);
  vis_setscale(factor * ppu / 0.1);
  vis_setscrollbars((h.x1 + h.x2) / 2, (h.y1 + h.y2) / 2);
  sed_borderinview();
}

void run(int n) {
  int net = generate(n);
  int nodes = 0;
  for (SedNode *p = sed_fig.head; p; p = p->next) ++nodes;
  std::printf("plan of %d symbols: %d nodes, %d nets\n", n, nodes, sed_netcount());
  for (double zoom : {1.0, 10.0}) {
    view(zoom);
    for (int pump : {16, 0}) {
      led_setpumpinterval(pump);
      double ms = best([] { sed_redraw(); });
      std::printf("  full redraw %-8s pump %2d ms: %9.2f ms\n", zoom == 1 ? "overview" : "10x",
                  pump, ms);
    }
  }
  led_setpumpinterval(16);
  view(1);
  SedNet *big = net >= 0 ? sed_netrec(net) : nullptr;
  if (!big) return;
  int carriers = 0;
  for (SedNode *p = sed_fig.head; p; p = p->next) {
    int *nets = sed_nodenets(p);
    for (int k = 0; nets && k < p->netcount; ++k)
      if (nets[k] == net) {
        ++carriers;
        break;
      }
  }
  for (int fast : {0, 1}) {
    sed_view().fastnet = fast;
    double ms = best([big] {
      big->redraw = 1;
      sed_redrawnets(3);
    });
    std::printf("  net redraw of a net on %d nodes, VUX_DGRFDRAW %-5s: %9.2f ms\n", carriers,
                fast ? "set" : "unset", ms);
  }
  sed_view().fastnet = -1;
}

int bench_idle() {
  plq_waitmessage();
  return 0;
}

int bench_main(int argc, char **argv) {
  if (argc > 1) g_repeats = std::max(1, std::atoi(argv[1]));
  plq_pinfonts("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 13, 8, 16);
  std::snprintf(vis_frame.modulename, sizeof vis_frame.modulename, "VUX Bench");
  VisPlacement p;
  p.left = 40, p.top = 30, p.right = 40 + 1024, p.bottom = 30 + 768;
  int flags;
  vis_saveplacement("$schvbench", &p, &flags, 0, -1);
  vis_createmainwin();
  vis_openwin();
  vis_uicolors();
  vis_relayout();
  std::printf("work area %d x %d pixels\n", vis_view.vieww, vis_view.viewh);
  ldm_ruleinit();
  sed_statereset();
  sed_shellops().runevent = [](int) { return 0; };
  sed_colordefaults();
  for (int n : {1000, 20000}) run(n);
  sed_netclear();
  sed_modelreset();
  utl_exit(0);
  return 0;
}

}  // namespace

int main(int argc, char **argv) { return vis_winmain(argc, argv, bench_main, bench_idle); }
