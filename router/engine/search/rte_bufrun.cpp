// Router engine search: refinements of the path point buffer at the trace-back: a straight run
// appended with its off-grid offsets, the via type at a layer change, the test of a staircase
// that replaces an L-shaped corner.
#include <algorithm>
#include <cmath>

#include "rte_int.h"

namespace {

bool inside(int x, int y) {
  const RteGeomCache &g = rte_en.g;
  return x >= 0 && x < g.W && y >= 0 && y < g.H;
}

int cellcode(int x, int y, int layer) { return rte_en.g.cols[layer][x][y]; }

const RtePattern &patternof(int fp) {
  return *rte_en.patterns.at(rte_en.footprints.at(fp)->pattern);
}

// A via type's footprint cell at the trace-back: free or reached, or a marked off-grid or trace
// cell, without the bit area's "no vias".
bool choicecellok(int x, int y, int layer) {
  const RteMatrix &m = rte_en.m;
  if (!inside(x, y) || (m.bitarea[layer] && (m.bitarea[layer][x][y] & 1))) return false;
  int c = cellcode(x, y, layer);
  return c <= RTE_FREE_MAX || c >= RTE_REACHED || (c >= 0x5A && c <= 0x5D) ||
         (c >= 0x68 && c <= 0x77);
}

// The via type's clearance at the cell: the geometric check, or the second pattern's cells free
// of unmarked off-grid copper, terminals, blocked cells and copper areas.
bool choiceclear(int t, int x, int y, int net, double clearance) {
  const RteEngine &e = rte_en;
  if (e.p36 != 0 && rte_par.val[28]) {
    double g = e.cell;
    return rte_clrcheck(RTE_CLR_VIATYPE, t, -1, clearance, x * g, y * g, net, e.p36 > 1, 0,
                        nullptr) == 0;
  }
  const RtePattern &q = patternof(e.viatypes.at(t)->fp2);
  for (int i = 0; i < q.count; ++i) {
    int cx = x + q.cells[i].dx, cy = y + q.cells[i].dy;
    if (!inside(cx, cy)) continue;
    int c = cellcode(cx, cy, q.cells[i].layer);
    if (((c & 0xF8) == RTE_OFFGRID && !(c >= 0x5A && c <= 0x5D)) ||
        (c >= RTE_FOOT && c <= RTE_SHARED) || (c >= RTE_COPPER && c < RTE_REACHED))
      return false;
  }
  return true;
}

}  // namespace

void rte_bufrun(int x1, int y1, int x2, int y2, int layer, int net, int flags, double clearance,
                double width) {
  if ((x1 == x2) == (y1 == y2)) rte_fatal(1210, x1, y1, layer, 1);
  const double clr = clearance + 0.01;
  double shift = 0;
  if ((flags & 0x04) && rte_segshift(std::min(x1, x2), std::max(x1, x2), std::min(y1, y2),
                                     std::max(y1, y2), layer, net, clr, width, 0, &shift)) {
    rte_rpappend(0, x2, y2, layer, shift);
    return;
  }
  int sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, sy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
  double prev = 0;
  bool first = true;
  for (int x = x1, y = y1; x != x2 || y != y2; x += sx, y += sy) {
    int nx = x + sx, ny = y + sy;
    double s = 0;
    if (!rte_segshift(std::min(x, nx), std::max(x, nx), std::min(y, ny), std::max(y, ny), layer,
                      net, clr, width, 1, &s))
      rte_fatal(1211, x, y, layer, 1);
    if (!first && s != prev) rte_rpappend(0, x, y, layer, prev);
    prev = s;
    first = false;
  }
  rte_rpappend(0, x2, y2, layer, prev);
}

int rte_viachoice(int from, int *outlayer, int fanout, int xshift, int yshift, int net,
                  double clearance, int y, int x) {
  RteEngine &e = rte_en;
  RteKernel &k = e.k;
  const RteGeomCache &g = e.g;
  for (int l = 0; l < g.L; ++l) {
    int c = cellcode(x, y, l);
    k.layerclass[l] = (c & 0xCC) == 0xC4 || (c & 0xCF) == 0xC9             ? 1
                      : (c >= 0x70 && c <= 0x77) || c == 0x5A || c == 0x5B ? 2
                                                                           : 0;
  }
  int vx = x - xshift, vy = y - yshift;
  int best = -1, bestcells = 0;
  bool single = k.viafirst == k.vialast;
  for (int i = 0; i < g.L; ++i) {
    if (i == from || k.layerclass[i] == 0) continue;
    for (int t = k.viafirst; t <= k.vialast && t >= 0 && t < e.viatypes.count; ++t) {
      const RteViaType &vt = *e.viatypes.at(t);
      // No via type is marked for fan-out here: the fan-out switch admits none.
      if (fanout || !vt.layers[from] || !vt.layers[i]) continue;
      const RtePattern &p = patternof(vt.fp1);
      if (vx + p.minx < 0 || vx + p.maxx >= g.W || vy + p.miny < 0 || vy + p.maxy >= g.H) continue;
      unsigned mask = 0;
      bool other = false;
      for (int l = 0; l < g.L; ++l) {
        if (!vt.layers[l]) continue;
        mask |= 1u << l;
        other = other || (l != i && k.layerclass[l] == 1);
      }
      if (other || !rte_viachain(-1, mask)) continue;
      bool ok = true;
      for (int c = 0; c < p.count && ok; ++c)
        ok = choicecellok(vx + p.cells[c].dx, vy + p.cells[c].dy, p.cells[c].layer);
      if (!ok || !choiceclear(t, vx, vy, net, clearance)) continue;
      // Fewer footprint cells win (the via types carry no priority of their own).
      if (best < 0 || p.count < bestcells) {
        best = t, bestcells = p.count;
        *outlayer = i;
      }
    }
    if (single && best >= 0) break;
  }
  return best;
}

int rte_stairfree(int sx, int sy, int ex, int ey, int s1x, int s1y, int s2x, int s2y, int layer,
                  int net, double clearance, double width) {
  const RteEngine &e = rte_en;
  if (sx == ex || sy == ey) return -1;
  uint8_t **const bits = e.m.netbits[layer];
  int foreign = ~e.nets.at(net)->typemask & 0xFF, held = 0;
  auto occupied = [&](int x, int y) {
    return !inside(x, y) || rte_occupied(cellcode(x, y, layer));
  };
  auto onstartorend = [&](int x, int y) { return x == sx || x == ex || y == sy || y == ey; };
  int x = sx, y = sy;
  for (int n = 1; n < 4 * (e.g.W + e.g.H); ++n) {
    bool two = n % 2 == 1;  // steps alternate: step 2 first
    int nx = x + (two ? s2x : s1x), ny = y + (two ? s2y : s1y);
    if (!inside(nx, ny)) return -1;
    if (e.p36 >= 2) {
      double g = e.cell;
      rte_en.clr.probe = RteProbe{x * g, y * g, nx * g, ny * g, layer, width / 2, nx == x};
      if (rte_clrcheck(RTE_CLR_SEG, 0, -1, clearance, 0, 0, net, 1, 0, nullptr)) return -1;
    }
    if ((s1x != 0 && nx == ex) || (s1y != 0 && ny == ey)) return n;
    if (occupied(nx, ny)) return -1;
    if (rte_en.s.divided) {
      int cx = n == 1 ? nx - s1x : n % 2 ? nx + s2x : nx + s1x;
      int cy = n == 1 ? ny - s1y : n % 2 ? ny + s2y : ny + s1y;
      if (!onstartorend(cx, cy) && occupied(cx, cy)) return -1;
    }
    if (bits) {
      int a = bits[x][y], b = bits[nx][ny];
      if (held & ~b) return -1;
      held |= b & ~a & foreign;
    }
    x = nx, y = ny;
  }
  return -1;
}
