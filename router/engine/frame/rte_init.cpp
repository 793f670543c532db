// Router engine: engine start (r_init) and end (r_term), and the polygon buffer calls.
//
// Grid codes (grid and offsets in 1/4800 inch):
//   code          0    1    2    3    4    5    6    7    8    9
//   grid        240  120   96   80   60   48  120   80   60   48
//   origin off    0    0    0   40    0    0    0   40    0    0
//   via off       0   60    0    0   30    0    0   40    0   24
// The automatic grid (-1, -2) takes among the codes without offsets (0, 2, 5, 6, 8) the one
// whose grid is nearest distance parameter 4 (the lowest code on a tie); the grid ratio grid /
// distance 4 then scales every engine length.
#include <cmath>

#include "geo_point.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"

namespace {

const int gridtab[10] = {240, 120, 96, 80, 60, 48, 120, 80, 60, 48};
const int origintab[10] = {0, 0, 0, 40, 0, 0, 0, 40, 0, 0};
const int viatab[10] = {0, 60, 0, 0, 30, 0, 0, 40, 0, 24};

struct InitArgs {
  double unit;
  int grid;
  double clearance, width;
  int layers, nsupply;
  const int *il;
  int wbmode, sidegrids, blocks, groups;
};

// The arguments' ranges, in the order the failures are reported (kind 3).
void checkargs(const InitArgs &a) {
  if (!std::isfinite(a.unit) || !std::isfinite(a.clearance) || !std::isfinite(a.width))
    rte_fail(RTE_ERR_ARG);
  if (!(a.unit > 1e-20) || a.layers < 2 || a.layers > RTE_MAXLAYERS || a.nsupply < 0 ||
      a.nsupply > RTE_MAXSUPPLY || (a.nsupply > 0 && !a.il) || a.grid < -2 || a.grid > 9 ||
      a.sidegrids < -2 || a.sidegrids > 1 || a.blocks < 0 || a.groups < 0)
    rte_fail(RTE_ERR_ARG);
}

// The grid code and ratio: the code itself, or the automatic choice.
void choosegrid(int grid) {
  RteEngine &e = rte_en;
  e.ratio = 1.0;
  if (grid >= 0) {
    e.gridcode = grid;
    return;
  }
  double d4 = rte_par.dist[4];
  if (!(d4 > 0.01)) rte_fail(RTE_ERR_ARG);
  int best = -1;
  double bestdiff = 0;
  for (int c : {0, 2, 5, 6, 8}) {
    double diff = std::fabs(gridtab[c] - d4);
    if (best < 0 || diff < bestdiff) best = c, bestdiff = diff;
  }
  if (best < 0) rte_fatal(1261, -1, 0, 0, 1);
  e.gridcode = best;
  e.ratio = gridtab[best] / d4;
  e.scale *= e.ratio;
}

// Cell size, offsets, sub-grid and the standard clearance and width.
void setgrid(const InitArgs &a) {
  RteEngine &e = rte_en;
  e.p36 = rte_par.val[RTE_P_GRIDLESS];
  e.p31 = rte_par.val[RTE_P_GRIDDIV];
  int p54 = rte_par.val[RTE_P_PINENTRYSUB], p23 = rte_par.val[RTE_P_ONGRID];
  e.subgrid = p54 >= 1 && p23 != 2 ? 1 << (p54 - 1) : 0;
  e.cell = gridtab[e.gridcode] / e.p31;
  e.ox = e.oy = origintab[e.gridcode] * e.p31;
  e.stepsize = e.subgrid >= 1 && p23 != 2 ? (double)e.cell / e.subgrid : e.cell;
  int via = a.grid == -2 ? e.cell / 2 : e.p31 > 1 ? 0 : viatab[e.gridcode];
  e.viaox = e.viaoy = via;

  e.stdclr = e.maxnetclr = a.clearance * e.scale;
  e.stdwidth = a.width * e.scale;
  double g = (double)e.cell * e.p31;
  double sum = e.stdclr + e.stdwidth;
  if (sum > g && sum <= g + 0.01) e.stdclr -= 0.01;
  if (!(e.stdclr > 0.01) || !(e.stdwidth > 0.01) || !(e.stdclr + e.stdwidth <= g))
    rte_fail(RTE_ERR_ARG);
  e.halfpitch = e.stdwidth / 2 + e.stdclr;
  e.halfpitch2 = std::fmax(e.halfpitch, e.cell / 2 + 0.01);
}

// The empty supply record 0, then one net and supply record per supply plane.
void setsupply(const InitArgs &a) {
  rte_supplynew(-1, RTE_SUP_NONE, 0);
  for (int i = 0; i < a.nsupply; ++i) {
    if (a.il[i] < 0) rte_fail(RTE_ERR_ARG);
    int net = rte_netmake(a.il[i]);
    rte_en.supplynet[i] = net;
    int rec = rte_supplynew(net, RTE_SUP_PLANE, i);
    RteNet *n = rte_en.nets.at(net);
    n->supplyplane = 1;
    n->supply = rec;
  }
}

int initwork(const InitArgs &a) {
  rte_reset();
  geo_clearpoly(&rte_if.work.list);
  rte_if.searchhook = nullptr;
  // The defaults first: the automatic grid reads distance parameter 4.
  rte_rdefaults();
  checkargs(a);
  RteEngine &e = rte_en;
  e.layers = a.layers;
  e.nsupply = a.nsupply;
  e.netgrid = a.sidegrids >= 0 ? a.sidegrids : ~a.sidegrids;
  e.bitgrid = a.sidegrids < 0;
  e.nblocks = a.blocks ? a.blocks : 1;
  e.blockson = a.blocks != 0;
  e.ngroups = a.groups;
  e.scale = a.unit * RTE_UNITS_INCH;
  choosegrid(a.grid);
  e.inv = 1.0 / e.scale;
  if (a.wbmode < 0 || a.wbmode > 1) rte_fail(RTE_ERR_ARG);
  e.wbmode = a.wbmode;
  rte_celltables();
  setgrid(a);
  setsupply(a);
  return 0;
}

// The polygon buffer calls need a started engine without a pending error (kind 2).
void polystate() {
  if (rte_if.state == RTE_STATE_NONE || rte_if.errflag) rte_fail(RTE_ERR_ORDER);
}

}  // namespace

int r_init(double unit, int grid, double clearance, double width, int layers, int nsupply,
           const int *il, int wbmode, int sidegrids, int blocks, int groups) {
  InitArgs a{unit, grid, clearance, width, layers, nsupply, il, wbmode, sidegrids, blocks, groups};
  return rte_call(
      {RTE_STATE_INIT, RTE_STATE_NONE, 0},
      [&](RteLogLine &l) {
        int n = nsupply < RTE_MAXSUPPLY ? nsupply : RTE_MAXSUPPLY;
        for (int i = 0; il && i < n; ++i) l.f("il[%d]=%d;", i, il[i]);
        if (il && n > 0) l.f("\n");
        l.f("status=r_init(%.16f,%d,%.16f,%.16f,%d,%d,il,%d,%d,%d,%d);\n", unit, grid, clearance,
            width, layers, nsupply, wbmode, sidegrids, blocks, groups);
      },
      [&] { return initwork(a); });
}

int r_term() {
  return rte_call(
      RTE_OWNCHECK, [](RteLogLine &l) { l.f("status=r_term();\n"); },
      [] {
        if (rte_if.state == RTE_STATE_NONE) rte_fail(RTE_ERR_ORDER);
        rte_teardown();
        geo_clearpoly(&rte_if.work.list);
        rte_if.state = RTE_STATE_NONE;
        rte_if.errnum = rte_if.errkind = rte_if.errflag = 0;
        return 0;
      });
}

int r_clrpoly() {
  return rte_call(
      RTE_OWNCHECK, [](RteLogLine &l) { l.f("status=r_clrpoly();\n"); },
      [] {
        polystate();
        geo_clearpoly(&rte_if.work.list);
        return 0;
      });
}

int r_polypoint(double x, double y, int type) {
  return rte_call(
      RTE_OWNCHECK,
      [&](RteLogLine &l) { l.f("status=r_polypoint(%.16f,%.16f,%d);\n", x, y, type); },
      [&] {
        polystate();
        if (type < 0 || type > 2 || !std::isfinite(x) || !std::isfinite(y)) rte_fail(RTE_ERR_ARG);
        // Room for the two points a completed circle appends, taken through the engine's
        // allocator; the kernel's append then never allocates.
        GeoPointList &pl = rte_if.work.list;
        if (pl.count + 2 > pl.capacity) {
          int cap = pl.capacity + 10;
          pl.points = static_cast<GeoPoint *>(rte_realloc(pl.points, sizeof(GeoPoint) * cap));
          pl.capacity = cap;
        }
        int r = geo_addpoint(&pl, x * rte_en.scale, y * rte_en.scale, type);
        if (r == -2) rte_nomem();
        if (r == -1) rte_fail(RTE_ERR_POLY);
        if (r != 0) rte_fatal(1114, -1, 0, 0, 1);
        return 0;
      });
}
