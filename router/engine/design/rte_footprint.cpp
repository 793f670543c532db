// Router engine: footprints of pad stacks: the cells a pad stack placed at a sub-cell offset,
// angle and mirror layer occupies, with their side, corner, straight-side and entry flags, and
// the cell patterns equal footprints share.
//
// A cell (i, j) stands for the point q = (i x cell - x, j x cell - y) relative to the stack's
// origin, which lies (x, y) from the footprint's cell point. d is q's signed distance to a pad
// shape (negative inside). A cell is taken when d is below the threshold T (the margin; for a
// pin pad narrower than a cell that lies between two grid lines, 0.01 beyond the nearer line);
// a pin pad also takes the cells of the row (wide pads) or column (tall pads) nearest its
// centre with d below T0 = cell + margin as side cells (0x01). Beside a pad narrower than half
// a cell from its centre line the distance is taken at the centre line, so that a thin pad
// reaches its nearest column or row.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "geo_edge.h"
#include "geo_point.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"

namespace {

// The collected cells of a footprint under construction (a call's own memory).
struct Cells {
  RteTemp<RtePatternCell> c;
  // Merges a cell: equal dx, dy and layer OR their flags (and take the value of an entry cell).
  void add(int dx, int dy, int layer, int flags, int value) {
    for (int i = 0; i < c.count; ++i) {
      RtePatternCell &o = c.base[i];
      if (o.dx == dx && o.dy == dy && o.layer == layer) {
        o.flags = (uint8_t)(o.flags | flags);
        if (flags & RTE_PC_ENTRY) o.value = value;
        return;
      }
    }
    *rte_push(&c, 32) =
        RtePatternCell{dx, dy, flags & RTE_PC_ENTRY ? value : 0, (uint8_t)layer, (uint8_t)flags};
  }
};

struct Extent {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  bool empty() const { return x0 > x1; }
  void add(int x, int y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
};

int findfootprint(int ps, double x, double y, double angle, int mirror, double margin, int mode) {
  const RteEngine &e = rte_en;
  for (int i = 0; i < e.footprints.count; ++i) {
    const RteFootprint &f = *e.footprints.at(i);
    if (f.padstack == ps && f.mode == mode && std::fabs(f.dx - x) <= 0.01 &&
        std::fabs(f.dy - y) <= 0.01 && std::fabs(f.angle - angle) <= 0.0001 && f.mirror == mirror &&
        std::fabs(f.margin - margin) <= 0.01)
      return i;
  }
  return -1;
}

// An existing pattern with the same cells in the same order, else a new one.
int sharedpattern(const RtePatternCell *cells, int n) {
  const RteEngine &e = rte_en;
  int key = 0;
  for (int i = 0; i < n; ++i) key += cells[i].layer + 2 * (cells[i].dy + 2 * cells[i].dx);
  for (int i = 0; i < e.patterns.count; ++i) {
    const RtePattern &p = *e.patterns.at(i);
    if (p.keysum != key || p.count != n) continue;
    bool same = true;
    for (int k = 0; k < n && same; ++k) {
      const RtePatternCell &a = p.cells[k], &b = cells[k];
      same = a.dx == b.dx && a.dy == b.dy && a.layer == b.layer && a.flags == b.flags &&
             a.value == b.value;
    }
    if (same) return i;
  }
  return rte_patternnew(cells, n);
}

// Raises t to 0.01 beyond the nearer of the two grid lines around [lo, hi] (origin units; the
// lines lie at k x cell - off) when the interval lies between two of them, touching one
// included: a pad whose edge lies on a grid line takes that line's cells even without margin.
double betweenlines(double lo, double hi, double off, double cell, double t) {
  double k = std::floor((lo + off) / cell);
  double l0 = k * cell - off, l1 = (k + 1) * cell - off;
  if (!(hi <= l1 && lo >= l0)) return t;
  return std::max(t, std::min(lo - l0, l1 - hi) + 0.01);
}

}  // namespace

int rte_patcellcmp(const RtePatternCell &a, const RtePatternCell &b) {
  int ma = std::abs(a.dx) + std::abs(a.dy), mb = std::abs(b.dx) + std::abs(b.dy);
  if (ma != mb) return ma < mb ? -1 : 1;
  if (a.dx != b.dx) return a.dx < b.dx ? -1 : 1;
  if (a.dy != b.dy) return a.dy < b.dy ? -1 : 1;
  if (a.layer != b.layer) return a.layer < b.layer ? -1 : 1;
  return 0;
}

int rte_entryflags(double qx, double qy, double gx, double gy, double d, int *value) {
  const RteEngine &e = rte_en;
  *value = 0;
  if (d < 0) return 0;
  if (std::fabs(gx) <= 0.01) return RTE_PC_STRAIGHTY;
  if (std::fabs(gy) <= 0.01) return RTE_PC_STRAIGHTX;
  double ax = std::fabs(gx * d), ay = std::fabs(gy * d);
  bool towards = (gx * d > 0) == (qx < 0) && (gy * d > 0) == (qy < 0);
  if (e.subgrid < 1 || rte_par.val[RTE_P_ONGRID] == 2 || !towards || !(std::fabs(qx) > ax) ||
      !(std::fabs(qy) > ay))
    return 0;
  double step = e.stepsize;
  int k = (int)std::floor(std::fabs(ay - ax) / step + 0.5);
  double lo = std::min(std::fabs(qx), std::fabs(qy)), hi = std::max(std::fabs(qx), std::fabs(qy));
  if (!(lo + k * step < hi)) return 0;
  *value = k;
  return ax < ay ? RTE_PC_ENTRY | RTE_PC_ALONGY : RTE_PC_ENTRY;
}

int rte_footprint(int ps, double x, double y, double angle, int mirror, double margin, int mode) {
  RteEngine &e = rte_en;
  if (std::fabs(x) <= 0.01) x = 0;
  if (std::fabs(y) <= 0.01) y = 0;
  int found = findfootprint(ps, x, y, angle, mirror, margin, mode);
  if (found >= 0) return found;
  const RtePadstack &stack = *e.padstacks.at(ps);
  GeoWork &w = rte_if.work;
  const double cell = e.cell;
  const double T0 = mode == 0 ? cell + margin : margin;
  Cells cells;
  Extent copper;
  for (int pi = 0; pi < stack.pads.count; ++pi) {
    const RtePad &pad = stack.pads.base[pi];
    const GeoPoint *t;
    int r = geo_transpoly(&w, &t, pad.pts, pad.n, angle, mirror >= 0, 0);
    if (r < 0) rte_nomem();
    RteOwned own(r == 1 ? const_cast<GeoPoint *>(t) : nullptr);
    if (geo_polybox(&w, t, pad.n) != 0) rte_fatal(1127, -1, 0, 0, 1);
    const GeoBox b = w.box;
    int pr = geo_preppoly(&w, t, pad.n);
    if (pr == -2) rte_nomem();
    if (pr != 0) rte_fatal(1112, -1, 0, 0, 1);
    double i0 = std::floor((b.xmin + x - T0) / cell), i1 = std::ceil((b.xmax + x + T0) / cell);
    double j0 = std::floor((b.ymin + y - T0) / cell), j1 = std::ceil((b.ymax + y + T0) / cell);
    if (i1 - i0 > e.m.W + 2 || j1 - j0 > e.m.H + 2) {
      geo_freeedges(&w);
      rte_fail(RTE_ERR_ARG);
    }
    double T = margin;
    bool rowsw = false, colsw = false;
    if (mode == 0) {
      if (b.xmax - b.xmin < cell) T = betweenlines(b.xmin, b.xmax, x, cell, T);
      if (b.ymax - b.ymin < cell) T = betweenlines(b.ymin, b.ymax, y, cell, T);
      if (pad.kind == 3) {
        colsw = b.xmax - b.xmin <= b.ymax - b.ymin;
        rowsw = !colsw;
      }
    }
    const int r0 = y >= cell / 2 ? 1 : 0, c0 = x >= cell / 2 ? 1 : 0;
    const double cx = (b.xmin + b.xmax) / 2, cy = (b.ymin + b.ymax) / 2;
    auto dist = [&](double px, double py) { return geo_pointpolydist(&w, px, py); };
    int l0 = pad.layer < 0 ? 0 : pad.layer, l1 = pad.layer < 0 ? e.layers - 1 : pad.layer;
    for (int L = l0; L <= l1; ++L) {
      int cl = mirror < 0 || mirror < L ? L : mirror - L;
      for (int i = (int)i0; i <= (int)i1; ++i)
        for (int j = (int)j0; j <= (int)j1; ++j) {
          double qx = i * cell - x, qy = j * cell - y;
          double d = dist(qx, qy);
          if ((qx < b.xmin || qx > b.xmax) && std::fabs(qx - cx) < cell / 2 + 0.01)
            d = std::min(d, dist(cx, qy));
          if ((qy < b.ymin || qy > b.ymax) && std::fabs(qy - cy) < cell / 2 + 0.01)
            d = std::min(d, dist(qx, cy));
          double gx = dist(qx - 24, qy) - dist(qx + 24, qy);
          double gy = dist(qx, qy - 24) - dist(qx, qy + 24);
          int flags = 0, value = 0;
          double len = std::hypot(gx, gy);
          if (len > 0.01) {
            gx /= len, gy /= len;
            flags = rte_entryflags(qx, qy, gx, gy, d, &value);
            if (mode == 2) d -= (std::fabs(gx) + std::fabs(gy) - 1) * cell;
          }
          if (pad.kind == 0) flags |= RTE_PC_NOCOPPER;
          if (d < T) {
            cells.add(i, j, cl, flags, value);
            copper.add(i, j);
          } else if (d < T0 && ((rowsw && j == r0) || (colsw && i == c0))) {
            cells.add(i, j, cl, flags | RTE_PC_SIDE, value);
          }
        }
    }
    geo_freeedges(&w);
  }
  RtePatternCell *c = cells.c.base;
  int n = cells.c.count;
  if (mode == 0 && !copper.empty() && copper.x1 - copper.x0 >= 2 && copper.y1 - copper.y0 >= 2) {
    int ex = std::min(2 * e.p31 - 1, (copper.x1 - copper.x0 + 1) / 2) - 1;
    int ey = std::min(2 * e.p31 - 1, (copper.y1 - copper.y0 + 1) / 2) - 1;
    for (int k = 0; k < n; ++k) {
      bool nx = c[k].dx - copper.x0 <= ex || copper.x1 - c[k].dx <= ex;
      bool ny = c[k].dy - copper.y0 <= ey || copper.y1 - c[k].dy <= ey;
      if (nx && ny) c[k].flags |= RTE_PC_CORNER;
    }
  }
  if (mode == 0 && (copper.empty() || (copper.x0 == copper.x1 && copper.y0 == copper.y1))) {
    bool allside = n > 0;
    for (int k = 0; k < n; ++k) allside = allside && c[k].flags == RTE_PC_SIDE;
    if (allside)
      for (int k = 0; k < n; ++k) c[k].flags = 0;
  }
  std::sort(c, c + n, [](const RtePatternCell &a, const RtePatternCell &b) {
    return rte_patcellcmp(a, b) < 0;
  });
  int pattern = sharedpattern(c, n);
  return rte_footprintnew(RteFootprint{(float)x, (float)y, (float)angle, (float)margin, mirror, ps,
                                       pattern, (uint8_t)mode});
}
