// lyv_bench: the layout display on the synthetic board (2,000 parts, 60,000 trace segments,
// 8,000 vias at scale 1) in an offscreen main window of 1024 x 768 pixels: the full redraw at the
// overview and at 10x zoom, ungrouped and with attribute-grouped passes, with the message pump
// limited to every 16 ms and on every node, the highlight redraw of the ground net, and 1,000
// core picks (parts, traces, connections) and info texts at seeded points, and 200 pointer
// moves each of the trace band with evasion and via preview and of a segment move band; then
// the reduced display of the other window programs (routix, cam: no error markers, clearance
// pattern previews or placement matrix) beside the layout editor's: the full redraw at the
// overview and at 10x with the nodes walked and drawn and the share of the message pump, and 100
// highlight toggles of single nets with their highlight redraws.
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

#include "drc.h"
#include "ldm_elem.h"
#include "ldm_fx_synth.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_evade.h"
#include "led_info.h"
#include "led_input.h"
#include "led_pick.h"
#include "led_prim.h"
#include "led_rubtrace.h"
#include "led_segmove.h"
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

// ---- Trace band feedback ------------------------------------------------------------------

// Per-move figures of a band: times (ms), full rule checks and crossing tests of the evasion.
struct MoveFigures {
  std::vector<double> ms;
  std::vector<long> checks, crossings;
  int moved = 0;  // moves at which evasion pushed the point
};

template <class T>
T pct(std::vector<T> v, double q) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(q * (v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void printfigures(const char *name, const MoveFigures &f) {
  if (f.ms.empty()) return;
  std::printf("%-46s median %6.2f ms  p95 %6.2f ms  worst %6.2f ms\n", name, pct(f.ms, 0.5),
              pct(f.ms, 0.95), pct(f.ms, 1.0));
  std::printf(
      "  rule checks per move median %ld p95 %ld max %ld; crossing tests median %ld p95 "
      "%ld max %ld; pushed at %d of %zu moves\n",
      pct(f.checks, 0.5), pct(f.checks, 0.95), pct(f.checks, 1.0), pct(f.crossings, 0.5),
      pct(f.crossings, 0.95), pct(f.crossings, 1.0), f.moved, f.ms.size());
  std::fflush(stdout);
}

// 200 pointer moves of the band along the path: ERASE at the drawn point, DRAW at the new one,
// MARK with the old and the new point, as the input loop does.
MoveFigures runband(LedRubberTrace *rec, const std::vector<std::pair<double, double>> &path) {
  MoveFigures f;
  double x = path[0].first, y = path[0].second;
  led_rubbertrace(LED_RUB_START, &x, &y, rec);
  bool drawn = false;
  double ox = x, oy = y;
  for (const auto &p : path) {
    const LedEvadeStats before = led_evadestats();
    double t0 = now();
    if (drawn) {
      double ex = ox, ey = oy;
      led_rubbertrace(LED_RUB_ERASE, &ex, &ey, rec);
    }
    double dx = p.first, dy = p.second;
    led_st().rawx = dx, led_st().rawy = dy;
    led_rubbertrace(LED_RUB_DRAW, &dx, &dy, rec);
    f.moved += rec->adjusted != 0;
    double mx = ox, my = oy;
    if (drawn) led_rubbertrace(LED_RUB_MARK, &mx, &my, rec);
    mx = p.first, my = p.second;
    led_rubbertrace(LED_RUB_MARK, &mx, &my, rec);
    f.ms.push_back((now() - t0) * 1000);
    f.checks.push_back(led_evadestats().checks - before.checks);
    f.crossings.push_back(led_evadestats().crossings - before.crossings);
    drawn = true;
    ox = p.first, oy = p.second;
  }
  double ex = ox, ey = oy;
  led_rubbertrace(LED_RUB_ERASE, &ex, &ey, rec);
  double qx = ox, qy = oy;
  led_rubbertrace(LED_RUB_MARK, &qx, &qy, rec);
  led_rubbertrace(LED_RUB_END, &ex, &ey, rec);
  return f;
}

// The evasion alone at the points of the path (the share of the search in a move).
template <class F>
void evasionalone(const char *name, const std::vector<std::pair<double, double>> &path, F push) {
  MoveFigures f;
  for (const auto &p : path) {
    const LedEvadeStats before = led_evadestats();
    double x = p.first, y = p.second;
    led_st().rawx = x, led_st().rawy = y;
    double t0 = now();
    f.moved += push(&x, &y);
    f.ms.push_back((now() - t0) * 1000);
    f.checks.push_back(led_evadestats().checks - before.checks);
    f.crossings.push_back(led_evadestats().crossings - before.crossings);
  }
  printfigures(name, f);
}

// The standard via of the bench: slot 0 is the element's first via definition.
int benchviadef(int slot) {
  if (slot != 0) return -1;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (e && e->TYP == LDM_ITEM_VIADEF) return e->REF;
  }
  return -1;
}
int benchviaconnects(int, int, int) { return 1; }

// The track piece of cell (x0, y0) at channel row t on the layer (stored as two points, the
// collinear middle point dropped on loading), or null.
LdmNode *trackpiece(double x0, double y0, int t, int layer) {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || e->TYP != LDM_ITEM_LINE || !e->data) continue;
    const auto *l = static_cast<const LdmLine *>(e->data);
    if (l->LAYER == layer && l->PN == 2 && std::fabs(l->P[0].x - (x0 - 10)) < 0.5 &&
        std::fabs(l->P[0].y - (y0 + 380 + 40 * t)) < 0.5)
      return n;
  }
  return nullptr;
}

// The trace band with "&Ausweich-DRC" (trace edit display mode 5) and the via preview at range
// 2 on the grid of 20 units, width 8 on layer 0, dragged through the track channel of the
// middle cell (the densest copper of the board); then the segment move band (mode 2) of a track
// piece with a bundle of two further pieces, evasion on.
void benchtraceband(const ldmfix::SynthBoard &b) {
  double x0, y0;
  ldmfix::synthcell(b, b.parts / 2, &x0, &y0);
  LedState &s = led_st();
  s.zoom = 10;
  vis_setscale(10);
  vis_setscrollbars(x0 + 450, y0 + 450);
  led_elemviewtest();
  vis_snap.off = 0;
  vis_snap.gridx = vis_snap.gridy = 20;
  ldm_elem.editwide = 5;
  ldm_elem.viachkrange = 2;
  s.tracelevel = DRC_NOLEVEL;
  s.tracenet = -1;
  s.octagonal = 1;  // octagonal traces: the band bends at 45 degrees
  s.anglefree = 0;
  LedCmdHelpers &h = led_cmdhelpers();
  const LedCmdHelpers saved = h;
  h.viadefpstk = benchviadef;
  h.viaconnects = benchviaconnects;

  std::vector<std::pair<double, double>> path;
  for (int k = 0; k < 200; ++k)  // across the tracks and back, drifting left
    path.push_back({x0 + 700 - 3 * k, y0 + 360 + 100 * std::fabs(std::sin(k * 0.05))});
  LedRubberTrace band;
  band.ax = x0 + 860, band.ay = y0 + 470;
  band.layer1 = 0, band.width = 8;
  band.kind = band.kindorentry = LED_RK_LINE;
  band.viapreview = 1;
  led_evadestats() = LedEvadeStats{};
  printfigures("200 trace band moves, evasion, via preview 2", runband(&band, path));
  evasionalone("  of which the evasion alone", path,
               [&](double *x, double *y) { return led_pushtracept(&band, x, y); });
  led_evadesetindex(0);
  evasionalone("  the evasion alone, plain candidate walks", path,
               [&](double *x, double *y) { return led_pushtracept(&band, x, y); });
  led_evadesetindex(1);

  LdmNode *main = trackpiece(x0, y0, 1, 0), *b1 = trackpiece(x0, y0, 0, 0),
          *b2 = trackpiece(x0, y0, 1, 1);
  if (!main || !b1 || !b2) {
    std::printf("segment move band: track pieces not found\n");
  } else {
    led_segreset();
    LedTraceWork &w = led_tracework();
    const auto *l = static_cast<const LdmLine *>(ldm_entry(main->POOL)->data);
    for (int k = 0; k < l->PN; ++k) {
      int i = led_tpadd(&w.pts, &w.count, &w.capacity);
      if (i < 0) break;
      w.pts[i].x = l->P[k].x, w.pts[i].y = l->P[k].y;
      w.pts[i].width = l->WIDTH, w.pts[i].layer = l->LAYER, w.pts[i].tmpl = main;
    }
    LedSegMoveState &g = led_segst();
    g.active = 1, g.seg = 0, g.dirx = 1, g.diry = 0;
    g.net = -1;
    for (LdmNode *n : {b1, b2}) {
      int r = led_bundlenew();
      if (r >= 0) led_bundlefill(r, n, 0);
    }
    s.segmovemode = 2;
    s.octagonal = 0;
    s.tracelevel = main->LEVN >= 1 && main->levlist ? main->levlist[0] : DRC_NOLEVEL;
    LedRubberTrace seg;
    seg.ax = l->P[0].x, seg.ay = l->P[0].y;
    seg.aux1x = seg.ax, seg.aux1y = seg.ay;
    seg.bx = l->P[1].x, seg.by = l->P[1].y;
    seg.aux3x = seg.bx, seg.aux3y = seg.by;
    seg.layer1 = seg.layer2 = seg.layer3 = 0;
    seg.width = seg.width2 = seg.width3 = l->WIDTH;
    seg.kind = seg.kindorentry = LED_RK_SEGMOVE;
    seg.pointindex = 0;
    std::vector<std::pair<double, double>> spath;
    for (int k = 0; k < 200; ++k)  // up across the empty rows and back down onto the tracks
      spath.push_back({x0 + 200 + k, seg.ay - 60 + 150 * std::fabs(std::sin(k * 0.03))});
    led_evadestats() = LedEvadeStats{};
    printfigures("200 segment move band moves, bundle of 3", runband(&seg, spath));
    evasionalone("  of which the evasion alone", spath,
                 [&](double *x, double *y) { return led_pushsegment(&seg, x, y, 1, 0, 0, 1); });
    led_evadesetindex(0);
    evasionalone("  the evasion alone, plain candidate walks", spath,
                 [&](double *x, double *y) { return led_pushsegment(&seg, x, y, 1, 0, 0, 1); });
    led_evadesetindex(1);
    led_segreset();
    s.segmovemode = 0;
  }
  h = saved;
  ldm_elem.editwide = 0;
  ldm_elem.viachkrange = 0;
}

// The best time of the repeats of f (seconds).
template <class F>
double besttime(F f) {
  double best = 1e30;
  for (int i = 0; i < g_repeats; ++i) {
    double t0 = now();
    f();
    best = std::min(best, now() - t0);
  }
  return best;
}

// The reduced display beside the layout editor's, both with the clearance display in the
// clearance pattern and a placement matrix shown (what the reduced display leaves out). The pump
// share is the time of the redraw with the 16 ms pump less that without pumps, over the former.
void benchprofiles() {
  LedState &s = led_st();
  const int clearance = s.clearancedisp;
  s.clearancedisp = 3;
  s.matrix =
      LedPlaceMatrix{1, 10, 10, (s.wsux - s.wslx) / 10, (s.wsuy - s.wsly) / 10, s.wslx, s.wsly};
  for (int reduced : {0, 1}) {
    s.profile.reduced = reduced;
    const char *who = reduced ? "reduced" : "layout editor's";
    for (double zoom : {1.0, 10.0}) {
      setview(zoom);
      led_redrawstats() = LedRedrawStats{};
      led_setpumpinterval(16);
      int p0 = led_pumpcount();
      double pumped = besttime([] { led_redraw(); });
      int pumps = (led_pumpcount() - p0) / g_repeats;
      LedRedrawStats st = led_redrawstats();
      led_setpumpinterval(1 << 30);  // no pump within a redraw
      double unpumped = besttime([] { led_redraw(); });
      std::printf(
          "redraw %s display zoom %-4g %9.1f ms  nodes walked %lld drawn %lld, %d pumps, "
          "pump share %.1f %%\n",
          who, zoom, pumped * 1000, st.walked / g_repeats, st.drawn / g_repeats, pumps,
          pumped > 0 ? 100 * std::max(0.0, pumped - unpumped) / pumped : 0.0);
      std::fflush(stdout);
    }
    led_setpumpinterval(16);
    setview(1.0);
    char name[100];
    std::snprintf(name, sizeof name, "100 highlight toggles, %s display", who);
    timeit(name, [] {
      const int n = ldm_net.nnets;
      for (int k = 0; k < 100 && n > 0; ++k) {
        int net = ldm_net.nets[(k / 2) % n].NUMBER;
        if (k % 2 == 0)
          led_addhighl(0, net, 1);
        else
          led_removehighl(net, 0, 1);
        led_redrawhighl();
      }
      led_clearhighl(0);
    });
  }
  s.profile.reduced = 0;
  s.matrix = LedPlaceMatrix{};
  s.clearancedisp = clearance;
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
  led_clearhighl(0);
  benchprofiles();
  benchpicks();
  benchtraceband(b);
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
