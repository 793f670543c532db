// Router engine kernel: the corridor marks of a net's stored grid paths.
#include <cstdlib>
#include <utility>

#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"

namespace {

// Marks the cells along a net's stored grid paths and around its stored vias. For each pair of
// neighbouring path points the staircase form is tried first, and a plain line is drawn when it
// does not apply. The layer is passed to the drawing helpers through layer_, which has to be set
// before any of them runs. The corridor setting widens the marks: at 2 the neighbouring cells are
// marked too.
int layer_ = 0;

// Cells off the grid are dropped silently, so the callers can widen a line at the border without
// testing.
void mark(int x, int y) {
  const RteGeomCache &g = rte_en.g;
  if (x >= 0 && x < g.W && y >= 0 && y < g.H) rte_markcell(x, y, layer_);
}

// The staircase between points i and i + 1 of the path, when the turn bytes and the segments
// before and after make one: cells by unit steps alternating between the axes, the first step
// across the segment before.
bool staircase(const RteGridPath &p, int i, int width) {
  const RteGridPt *pt = p.pts;
  // The shape test reads points i - 1 and i + 2, so the first and last segments of a path never
  // qualify.
  if (i <= 0 || i >= p.n - 2 || pt[i].turn != 1 || pt[i + 1].turn != 2) return false;
  int dx = pt[i + 1].x - pt[i].x, dy = pt[i + 1].y - pt[i].y;
  if (dx == 0 || dy == 0) return false;
  bool bh = pt[i - 1].y == pt[i].y, bv = pt[i - 1].x == pt[i].x;
  bool ah = pt[i + 2].y == pt[i + 1].y, av = pt[i + 2].x == pt[i + 1].x;
  int ax = std::abs(dx), ay = std::abs(dy);
  // The steps alternate, so their counts follow from the first and last direction. Between two
  // horizontal segments both end steps are vertical: dx = 2, dy = 3 runs y x y x y. With one
  // horizontal and one vertical neighbour the counts are equal.
  bool fits = bh && ah                   ? ax == ay - 1
              : bv && av                 ? ax == ay + 1
              : (bh && av) || (bv && ah) ? ax == ay
                                         : false;
  if (!fits) return false;
  const RteGeomCache &g = rte_en.g;
  int x = pt[i].x, y = pt[i].y, sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  bool alongy = bh;
  for (;;) {
    // Unlike mark, a centre cell off the grid is fatal here; only the widening cells are clipped.
    if (x < 0 || x >= g.W || y < 0 || y >= g.H) rte_fatal(1082, x, y, layer_, 1);
    rte_markcell(x, y, layer_);
    if (width == 2) mark(x + 1, y), mark(x, y + 1), mark(x, y - 1), mark(x - 1, y);
    if (x == pt[i + 1].x && y == pt[i + 1].y) break;
    // Once one coordinate has arrived, the remaining steps must follow the other axis, or the walk
    // would pass the end point and miss the exit test.
    if (y == pt[i + 1].y) alongy = false;
    if (x == pt[i + 1].x) alongy = true;
    if (alongy)
      y += sy;
    else
      x += sx;
    alongy = !alongy;
  }
  return true;
}

void line(int x1, int y1, int x2, int y2, int width) {
  // Also takes two equal points: both steps are 0, one cell is marked, and width 2 adds all four
  // neighbours.
  if (x1 == x2 || y1 == y2) {
    int sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, sy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    for (int x = x1, y = y1;; x += sx, y += sy) {
      mark(x, y);
      if (width == 2) {
        if (sy == 0) mark(x, y - 1), mark(x, y + 1);
        if (sx == 0) mark(x - 1, y), mark(x + 1, y);
      }
      if (x == x2 && y == y2) break;
    }
    return;
  }
  if (std::abs(x2 - x1) == std::abs(y2 - y1)) {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    int sy = y2 > y1 ? 1 : -1;
    for (int x = x1, y = y1; x <= x2; ++x, y += sy) {
      mark(x, y);
      if (width == 2) mark(x + 1, y);
      if (x == x1) continue;
      int xp = x - 1, yp = y - sy;
      // A diagonal step also marks a corner cell, so that the marked cells join edge to edge. From
      // (2,2) to (3,3) that is (3,2), and from width 1 on (2,3) as well.
      if (sy > 0) {
        mark(x, yp);
        if (width >= 1) mark(xp, y);
        if (width == 2) mark(x + 1, yp);
      } else {
        mark(xp, y);
        if (width >= 1) mark(x, yp);
      }
    }
    return;
  }
  // Along the major axis a (increasing), the minor axis b following by an error sum.
  bool xmajor = std::abs(x2 - x1) > std::abs(y2 - y1);
  int a1 = xmajor ? x1 : y1, b1 = xmajor ? y1 : x1, a2 = xmajor ? x2 : y2, b2 = xmajor ? y2 : x2;
  if (a1 > a2) std::swap(a1, a2), std::swap(b1, b2);
  int major = a2 - a1, minor = std::abs(b2 - b1), sb = b2 > b1 ? 1 : -1;
  auto at = [&](int a, int b) { xmajor ? mark(a, b) : mark(b, a); };
  // Starts at half the major length to centre the minor steps. For (0,0) to (4,2) the sum starts
  // at 2 and reaches 4 at a = 0 and a = 2, giving b = 0, 1, 1, 2, 2. As minor is below major, b
  // moves at most one cell per column.
  int sum = major / 2;
  for (int a = a1, b = b1;; ++a) {
    at(a, b);
    if (width == 2) at(a, b - 1), at(a, b + 1);
    if (a == a2) break;
    sum += minor;
    if (sum >= major) {
      sum -= major;
      int nb = b + sb;
      // Both corners of the step are marked at every width.
      at(a, nb), at(a + 1, b);
      if (width == 2) at(a, nb + sb), at(a + 1, b - sb);
      b = nb;
    }
  }
}

}  // namespace

void rte_markcorridor(int net) {
  const RteEngine &e = rte_en;
  // The argument is an index into the net table, while paths carry the net's number.
  int number = e.nets.at(net)->number, width = e.k.corridor;
  const RteMatrix &m = e.m;
  for (int k = 0; k < e.gridpaths.count; ++k) {
    const RteGridPath &p = e.gridpaths.base[k];
    if (p.net != number || p.n < 1) continue;
    // Only the first point is tested against the active area: a path starting inside is marked
    // whole, one starting outside is skipped whole.
    if (m.active &&
        (p.pts[0].x < m.ax0 || p.pts[0].x > m.ax1 || p.pts[0].y < m.ay0 || p.pts[0].y > m.ay1))
      continue;
    layer_ = p.layer;
    for (int i = 0; i + 1 < p.n; ++i)
      if (!staircase(p, i, width))
        line(p.pts[i].x, p.pts[i].y, p.pts[i + 1].x, p.pts[i + 1].y, width);
  }
}

namespace {

void viamarks(int x, int y, int viatype) {
  const RteEngine &e = rte_en;
  const RteGeomCache &g = e.g;
  if (x < 0 || x >= g.W || y < 0 || y >= g.H) return;
  const RteViaType &vt = *e.viatypes.at(viatype);
  for (int l = 0; l < g.L; ++l) {
    if (!vt.layers[l]) continue;
    // The bit to set depends on the code's range; codes outside the three ranges stay as they are,
    // but the block is flagged either way.
    uint8_t &c = g.cols[l][x][y];
    if (c <= RTE_FREE_MAX)
      c |= 0x02;
    else if (c >= RTE_TRACE && c < RTE_COPPER)
      c |= 0x04;
    else if ((c & 0xF8) == RTE_OFFGRID)
      c |= 0x01;
    rte_flagblocks(x, y, x, y);
  }
  // The pattern is that of the via type's first footprint, and its cells are clipped one by one.
  const RtePattern &p = *e.patterns.at(e.footprints.at(vt.fp1)->pattern);
  for (int i = 0; i < p.count; ++i) {
    int cx = x + p.cells[i].dx, cy = y + p.cells[i].dy, cl = p.cells[i].layer;
    if (cx >= 0 && cx < g.W && cy >= 0 && cy < g.H && cl < g.L) rte_markcell(cx, cy, cl);
  }
}

}  // namespace

void rte_markstoredvias(int net) {
  const RteEngine &e = rte_en;
  const RteMatrix &m = e.m;
  int number = e.nets.at(net)->number;
  for (int k = 0; k < e.gridvias.count; ++k) {
    const RteGridVia &v = e.gridvias.base[k];
    if (v.net != number) continue;
    if (m.active && (v.x < m.ax0 || v.x > m.ax1 || v.y < m.ay0 || v.y > m.ay1)) continue;
    viamarks(v.x, v.y, v.viatype);
    if (e.k.corridor == 2)
      viamarks(v.x + 1, v.y, v.viatype), viamarks(v.x, v.y + 1, v.viatype),
          viamarks(v.x, v.y - 1, v.viatype), viamarks(v.x - 1, v.y, v.viatype);
  }
}
