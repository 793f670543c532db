// Router engine search: whether a via can stand at a cell of the running search and with which
// via type, the reservation of its footprint, a via's join to a supply plane, the cells that
// block a step within the margin, the step switches of the divided grid and the off-grid step
// check of the gridless modes.
#include <algorithm>
#include <cmath>

#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_search_int.h"

namespace {

bool reserved(int c) { return (c >= 0x20 && c <= 0x3F) || c >= 0xE0; }

// A footprint cell of a via type: no bit-area "no vias", no obstacle (a cell reserved by this
// search lets through when except is set: with parameter 50, for every footprint cell but the
// via cell and for every grown cell).
bool viacellok(int x, int y, int layer, bool except) {
  const RteMatrix &m = rte_en.m;
  if (m.bitarea[layer] && (m.bitarea[layer][x][y] & 1)) return false;
  int c = rte_gridcode(x, y, layer);
  if (!rte_cls[RTE_CLS_OBSTACLE][c]) return true;
  return except && reserved(c);
}

int sgn(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The via type t at cell (x, y) (its footprint's cell): fits by its footprint, the grown cells
// and its clearance (cells of the second pattern, or the geometric check).
bool fits(int t, int x, int y) {
  const RteEngine &e = rte_en;
  const RteSearch &s = e.s;
  const RteViaType &vt = *e.viatypes.at(t);
  const RtePattern &p = rte_fppattern(vt.fp1);
  if (x + p.minx < 0 || x + p.maxx >= e.g.W || y + p.miny < 0 || y + p.maxy >= e.g.H) return false;
  bool p50 = rte_par.val[RTE_P_VIAHANDLING] != 0;
  for (int i = 0; i < p.count; ++i) {
    const RtePatternCell &c = p.cells[i];
    int cx = x + c.dx, cy = y + c.dy;
    if (!viacellok(cx, cy, c.layer, p50 && (c.dx != 0 || c.dy != 0))) return false;
    if (s.viagrow > 0) {
      int gx = std::clamp(cx + s.viagrow * sgn(c.dx), 0, e.g.W - 1);
      int gy = std::clamp(cy + s.viagrow * sgn(c.dy), 0, e.g.H - 1);
      if (!viacellok(gx, gy, c.layer, p50)) return false;
    }
  }
  if (e.p36 != 0 && rte_par.val[RTE_P_OFFGRIDVIA]) {
    double g = e.cell;
    return rte_clrcheck(RTE_CLR_VIATYPE, t, -1, s.clr, x * g, y * g, s.net, e.p36 > 1, 0,
                        nullptr) == 0;
  }
  const RtePattern &q = rte_fppattern(vt.fp2);
  for (int i = 0; i < q.count; ++i) {
    int cx = x + q.cells[i].dx, cy = y + q.cells[i].dy;
    if (rte_ingrid(cx, cy) && rte_cls[RTE_CLS_HARD][rte_gridcode(cx, cy, q.cells[i].layer)])
      return false;
  }
  return true;
}

// Bit 5 (reserved by this search) into a free or reached cell that lacks it; its block flagged.
void reservecell(int x, int y, int layer) {
  int c = rte_gridcode(x, y, layer);
  if ((c > RTE_FREE_MAX && c < RTE_REACHED) || (c & 0x20)) return;
  rte_en.g.cols[layer][x][y] = (uint8_t)(c | 0x20);
  rte_flagblocks(x, y, x, y);
}

}  // namespace

int rte_viacheck(int x, int y, int layer, int arrival, int sense, int under32, RteViaPick *pick) {
  RteEngine &e = rte_en;
  const RteSearch &s = e.s;
  const RteKernel &k = e.k;
  const RteMatrix &m = e.m;
  if (s.viagrid > 0 && ((x + m.colbase) % s.viagrid != 0 || (y + m.rowbase) % s.viagrid != 0))
    return 0;
  const int *p = rte_par.val;
  bool reverse =
      (((x + y) & 1) && p[RTE_P_VIAHANDLING] == 3) || (s.planetarget && p[RTE_P_SUPPLYVIAS] == 1);
  int n = k.vialast - k.viafirst + 1;
  for (int i = 0; i < n; ++i) {
    int t = reverse ? k.vialast - i : k.viafirst + i;
    if (t < 0 || t >= e.viatypes.count) continue;
    const RteViaType &vt = *e.viatypes.at(t);
    if (!vt.layers[layer] || (s.planetarget && !vt.supply)) continue;
    // A via type of half a cell's phase stands one cell lower in the axes that the arrival
    // and the sense bits give (only with wave numbers and fewer than 32 vias).
    int sx = 0, sy = 0;
    if (s.waves && under32) {
      int bx = sense & 1, by = (sense >> 1) & 1;
      switch (arrival) {
        case 0: sx = bx; break;
        case 1: sy = 1, sx = bx; break;
        case 2: sx = 1, sy = by; break;
        case 3: sy = by; break;
        default: break;
      }
      if (std::fabs(vt.px) <= 0.01) sx = 0;
      if (std::fabs(vt.py) <= 0.01) sy = 0;
    }
    int vx = x - sx, vy = y - sy;
    if (!fits(t, vx, vy)) continue;
    pick->viatype = t, pick->sx = sx, pick->sy = sy, pick->reserve = 0;
    pick->layers = 0;
    for (int l = 0; l < e.layers; ++l)
      if (vt.layers[l]) pick->layers |= 1u << l;
    if (p[RTE_P_VIAHANDLING] < 2) {
      const RtePattern &pat = rte_fppattern(vt.fp1);
      for (int c = 0; c < pat.count; ++c)
        reservecell(vx + pat.cells[c].dx, vy + pat.cells[c].dy, pat.cells[c].layer);
    } else {
      for (int l = 0; l < e.layers; ++l)
        if (vt.layers[l]) reservecell(vx, vy, l);
      pick->reserve = 1;
    }
    // The search mark of the cell tells the trace-back that a via leaves it.
    uint8_t &c = e.g.cols[layer][x][y];
    if ((c & 0xCC) == 0xC0)
      c |= 0x04;
    else if ((c & 0xCF) == 0xC8)
      c |= 0x01;
    return 1;
  }
  return 0;
}

void rte_viareserve(int viatype, int x, int y) {
  const RteEngine &e = rte_en;
  const RteViaType &vt = *e.viatypes.at(viatype);
  int hx = e.maxpatw / 2 + 1, hy = e.maxpath / 2 + 1;
  for (int l = 0; l < e.layers; ++l) {
    if (!vt.layers[l]) continue;
    for (int cx = std::max(x - hx, 0); cx <= std::min(x + hx, e.g.W - 1); ++cx)
      for (int cy = std::max(y - hy, 0); cy <= std::min(y + hy, e.g.H - 1); ++cy)
        reservecell(cx, cy, l);
  }
}

int rte_viaarea(int x, int y, int viatype) {
  const RteEngine &e = rte_en;
  if (viatype < 0) rte_fatal(1268, x, y, -1, 1);
  const RteViaType &vt = *e.viatypes.at(viatype);
  int mask = e.padstacks.at(vt.padstack)->supplymask;
  double wx = x * (double)e.cell + vt.cx, wy = y * (double)e.cell + vt.cy;
  for (int i = 0; i < e.nsupply; ++i) {
    if (!(mask & (1 << i))) continue;
    int planenet = e.supplynet[i];
    if (e.suptop[i] < 0) {
      if (planenet == e.s.net) return 1;
      continue;
    }
    int a = rte_supplyareaat(wx, wy, -1, -1, i, 0, 0);
    if (a >= 0 ? e.supareas.at(a)->net == e.s.net : a == -1 && planenet == e.s.net) return 1;
  }
  return 0;
}

int rte_findblock(int x, int y, int layer, int dir, int *bx, int *by) {
  const RteSearch &s = rte_en.s;
  int m = s.margin;
  auto test = [&](int cx, int cy) {
    if (!rte_ingrid(cx, cy) || !s.block[rte_gridcode(cx, cy, layer)]) return false;
    *bx = cx, *by = cy;
    return true;
  };
  if (dir < 0) {
    for (int dy = -m; dy <= m; ++dy)
      for (int dx = -m; dx <= m; ++dx)
        if (test(x + dx, y + dy)) return 1;
    return 0;
  }
  // The line across the step, m cells beyond the new cell.
  const int step[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  int sx = step[dir][0], sy = step[dir][1];
  int lx = x + m * sx, ly = y + m * sy;
  for (int a = -m; a <= m; ++a)
    if (test(lx + a * sy * sy, ly + a * sx * sx)) return 1;
  return 0;
}

void rte_halfstep(int x, int y, int layer) {
  RteSearch &s = rte_en.s;
  auto cls = [&](int c, int cx, int cy) {
    return rte_ingrid(cx, cy) && rte_cls[c][rte_gridcode(cx, cy, layer)];
  };
  auto blocks = [&](int cx, int cy, int ax, int ay) {
    return cls(RTE_CLS_APPROACH, cx, cy) ||
           (cls(RTE_CLS_UNMARKEDPIN, cx, cy) &&
            (cls(RTE_CLS_APPROACH, cx - ax, cy - ay) || cls(RTE_CLS_APPROACH, cx + ax, cy + ay)));
  };
  s.noxstep = blocks(x, y - 1, 1, 0) || blocks(x, y + 1, 1, 0);
  s.noystep = blocks(x - 1, y, 0, 1) || blocks(x + 1, y, 0, 1);
  s.straightonly = s.noxstep || s.noystep;
}

namespace {

// The boxes of an off-grid step: 1 free, 2 free toward one side only, 0 blocked.
int stepboxes(int x, int y, int nx, int ny, int layer) {
  const RteEngine &e = rte_en;
  const RteSearch &s = e.s;
  const RteProbe &p = e.clr.probe;
  double g = e.cell, half = g / 2;
  int alongy = x == nx;
  // Along the step: the two cell points, 0.01 beyond; across: half the trace width.
  double a0 = std::min(alongy ? y : x, alongy ? ny : nx) * g - 0.01;
  double a1 = std::max(alongy ? y : x, alongy ? ny : nx) * g + 0.01;
  double c = (alongy ? x : y) * g, c0 = c - s.hw, c1 = c + s.hw;
  auto probe = [&](double lo, double hi, double ext) {
    RteProbe &r = rte_en.clr.probe;
    r = alongy ? RteProbe{lo, a0 - ext, hi, a1 + ext, layer, s.hw, 1}
               : RteProbe{a0 - ext, lo, a1 + ext, hi, layer, s.hw, 0};
    return rte_clrcheck(RTE_CLR_RECT, 0, -1, s.clr, 0, 0, s.net, 1, 0, nullptr) == 0;
  };
  if (probe(c0, c1, 0)) return 1;
  if (probe(c0, c1, half)) return 1;
  if (!(p.x1 == 0 && p.x2 == 0 && p.y1 == 0 && p.y2 == 0)) {
    double lo = alongy ? p.x1 : p.y1, hi = alongy ? p.x2 : p.y2;
    bool below = lo <= c0, above = hi >= c1;
    // A free part narrower than the trace is a dead end only when obstacles bound it on both
    // sides; one that reaches a side of the box may go on beyond it (the shifted boxes below
    // tell).
    if (hi - lo < s.width) {
      if (!below && !above) return 0;
    } else {
      if (below && above) return 1;
      if (below || above) return 2;
    }
  }
  for (double sh : {-half / 2, half / 2})
    if (probe(c0 + sh, c1 + sh, 0)) return 1;
  return 0;
}

}  // namespace

int rte_ownpad(int x, int y, int layer, int net) {
  if ((rte_gridcode(x, y, layer) & 0xF0) != RTE_FOOT) return -1;
  const int o = rte_objat(x, y, layer);
  return o >= 0 && rte_en.objs.at(o)->net == net ? o : -1;
}

int rte_offgridcheck(int x, int y, int nx, int ny, int layer) {
  const RteSearch &s = rte_en.s;
  const int x0 = std::min(x, nx), x1 = std::max(x, nx), y0 = std::min(y, ny), y1 = std::max(y, ny);
  // The segment free as it lies: the boxes below lie inside it, free too, and the trace-back
  // lays it there.
  if (rte_segfree(x0, x1, y0, y1, layer, s.net, s.clr, s.width)) return 1;
  const int r = stepboxes(x, y, nx, ny, layer);
  if (r == 0) return 0;
  // The boxes end at the cell points, where their corners (rounded by half the width) pinch to
  // nothing: a trace whose round end comes too near a pad beside a cell point passes them. The
  // trace-back lays the step where rte_segshift finds room for the whole trace, so a step is
  // taken only where it will find that room; otherwise the trace-back would centre the trace in
  // a gap too narrow for it.
  // A step onto or off a footprint cell of the way's own pads is laid as the pad's entry.
  if (rte_ownpad(x, y, layer, s.net) >= 0 || rte_ownpad(nx, ny, layer, s.net) >= 0) return r;
  double shift = 0;
  return rte_segshift(x0, x1, y0, y1, layer, s.net, s.clr, s.width, 0, &shift) ? r : 0;
}
