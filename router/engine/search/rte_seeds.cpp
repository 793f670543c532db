// Router engine search: the seeds of a search and the start and reached marks that make them,
// on traces, terminals and net rectangles; the reseeding around a ripped route (ring mode).
#include <algorithm>

#include "rte_frame_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_search_int.h"

namespace {

// Start marks go through here so that rte_resetbox in rte_prepterminal can find them again. The
// two helpers order the corners differently: rte_boxgrow takes both x values first.
void marked(int x0, int y0, int x1, int y1) {
  rte_flagblocks(x0, y0, x1, y1);
  rte_boxgrow(rte_en.k.markedbox, x0, x1, y0, y1);
}

int layers() { return rte_en.g.L; }

// A seed of ring mode at the cell (when inside the matrix), shown with layer + L.
void ringseed(int x, int y, int layer, int pin) {
  if (!rte_ingrid(x, y)) return;
  rte_seedcell(x, y, layer, pin, rte_en.k.ringroute);
  // Must follow rte_seedcell, which shows the cell in the seed colour, so that the ring colour is
  // the one shown last.
  rte_showcell(x, y, layer + layers());
}

// The four cells at distance d from (x, y) along the axes as ring seeds.
void ringaround(int x, int y, int layer, int d, int pin) {
  ringseed(x, y + d, layer, pin);
  ringseed(x, y - d, layer, pin);
  ringseed(x - d, y, layer, pin);
  ringseed(x + d, y, layer, pin);
}

// One cell of a ripped run in ring mode.
void ringcell(int x, int y, int layer) {
  // Seeds are thinned along a run by comparing the free sides of this cell with those of the cell
  // scanned before it. With radius 0, free cells at y + 1 and y - 1 give pattern 3; a next cell
  // with 3 again adds no seed unless a hit code lies beside it or the grid is divided.
  const RteEngine &e = rte_en;
  RteKernel &k = rte_en.k;
  int r1 = k.ringr1, d = r1 + 1;
  const int probe[4][2] = {{x, y + d}, {x, y - d}, {x - d, y}, {x + d, y}};
  int pattern = 0;
  bool hit = false;
  for (int i = 0; i < 4; ++i) {
    int px = probe[i][0], py = probe[i][1];
    if (!rte_ingrid(px, py)) continue;
    int c = e.g.cols[layer][px][py];
    if (c < RTE_FOOT) pattern |= 1 << i;
    if (c == 0x48 || c == 0x49 || (c >= 0x68 && c <= 0x6B) || (c >= RTE_COPPER && c < RTE_REACHED))
      hit = true;
  }
  int before = k.ringpattern;
  k.ringpattern = pattern;
  if (pattern == 0) return;
  // With a radius each cell that has a free probe seeds, whatever the previous pattern. Radius 2
  // and margin 1 probe at distance 3 but seed at distance 4.
  if (r1 > 0) {
    ringaround(x, y, layer, r1 + e.s.margin + 1, 0);
    return;
  }
  if (!hit && pattern == before && !e.s.divided) return;
  if (e.s.divided)
    ringaround(x, y, layer, 1, 0);
  else
    ringseed(x, y, layer, 0);
}

// The active rectangle clips the box; false when nothing is left.
bool clipactive(int b[4]) {
  // Clips in place, so the caller's later loops and block flags use the reduced box.
  const RteMatrix &m = rte_en.m;
  if (!m.active) return true;
  b[0] = std::max(b[0], m.ax0), b[1] = std::max(b[1], m.ay0);
  b[2] = std::min(b[2], m.ax1), b[3] = std::min(b[3], m.ay1);
  return b[0] <= b[2] && b[1] <= b[3];
}

}  // namespace

void rte_showcell(int x, int y, int colour) {
  const RteEngine &e = rte_en;
  if (!rte_if.searchhook) return;
  double g = e.cell;
  rte_searchdisplay((x * g - e.ox) * e.inv, (y * g - e.oy) * e.inv, e.inv * g / 2, colour);
}

void rte_seedcell(int x, int y, int layer, int pin, int route) {
  int d = pin && route == -1 ? rte_padentrycost(x, y, layer) : 0;
  RteQueueEntry *q = rte_pqpush(d);
  // The push has already linked the entry into its bucket, so the link must survive the clearing
  // of the other fields, which may hold values from an earlier use.
  int link = q->link;
  *q = RteQueueEntry{};
  q->link = link;
  q->x = q->vx = x;
  q->y = q->vy = y;
  q->layer = (int8_t)layer;
  q->arrival = 4;
  q->straight = (int8_t)(pin ? 3 : 0);
  q->flags = route >= 0 ? RTE_QE_SEED : 0;
  q->ripped = route;
  q->viatype = -1;
  rte_showcell(x, y, layer + 3 * layers());
}

void rte_prepterminal(int obj) {
  RteEngine &e = rte_en;
  // The queue and old marks go first: marking the terminal pushes the new seeds and writes the new
  // marks, which a later reset would wipe out.
  rte_pqreset();
  rte_resetbox(e.k.markedbox);
  rte_markterminalstart(obj);
  const RteObj &o = *e.objs.at(obj);
  e.s.startx = o.x, e.s.starty = o.y;
}

void rte_markrunstart(int x0, int y0, int x1, int y1, int layer) {
  const RteGeomCache &g = rte_en.g;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) {
      int c = g.cols[layer][x][y];
      // A marked cell no longer passes this test (0x61 becomes 0x71), so overlapping boxes seed it
      // once. The box itself is not clipped here and must lie inside the matrix.
      if ((c & 0xFC) != RTE_TRACE) continue;
      rte_cellwrite(x, y, layer, c | 0x10);
      rte_seedcell(x, y, layer, 0, -1);
    }
  marked(x0, y0, x1, y1);
}

void rte_rectmarkstart(int rect) {
  RteEngine &e = rte_en;
  const RteNetRect &r = *e.rects.at(rect);
  const RteGeomCache &g = e.g;
  int boxes[2][4] = {{r.x0, r.y0, r.x1, r.y1}, {r.ix0, r.iy0, r.ix1, r.iy1}};
  for (auto &b : boxes) {
    // A negative first coordinate means the box is absent. Where the two boxes overlap, the first
    // pass has turned 0x58 into 0x5A, so the second adds no duplicate seed.
    if (b[0] < 0 || !clipactive(b)) continue;
    for (int x = b[0]; x <= b[2]; ++x)
      for (int y = b[1]; y <= b[3]; ++y) {
        int c = g.cols[r.layer][x][y];
        if ((c & 0xFE) != RTE_OFFGRID) continue;
        rte_cellwrite(x, y, r.layer, c | 0x02);
        rte_seedcell(x, y, r.layer, 0, -1);
      }
    marked(b[0], b[1], b[2], b[3]);
  }
}

void rte_markrunreached(int x0, int y0, int x1, int y1, int layer) {
  RteKernel &k = rte_en.k;
  const RteGeomCache &g = rte_en.g;
  if (k.ring) {
    // No real pattern (0 to 15) equals -1, so the first cell of the run never counts as a repeat.
    k.ringpattern = -1;
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) ringcell(x, y, layer);
    return;
  }
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) {
      int c = g.cols[layer][x][y];
      if ((c & 0xF8) != RTE_TRACE) continue;
      rte_cellwrite(x, y, layer, c | 0x04);
      rte_showcell(x, y, layer + 2 * g.L);
    }
  // Unlike the start marks, reached marks flag the blocks but leave the marked box as it was.
  rte_flagblocks(x0, y0, x1, y1);
}

void rte_markterminalreached(int obj) {
  RteEngine &e = rte_en;
  int n = 0;
  const RteObjCell *cells = rte_objcelllist(obj, &n);
  for (int i = 0; i < n; ++i) {
    const RteObjCell &c = cells[i];
    if (e.k.ring) {
      // Radius 0 or less seeds the footprint cell itself; radius 2 with margin 1 seeds the four
      // cells at distance 4. Ring mode writes no marks.
      int r2 = e.k.ringr2;
      if (r2 <= 0)
        ringseed(c.x, c.y, c.layer, 1);
      else
        ringaround(c.x, c.y, c.layer, r2 + e.s.margin + 1, 1);
      continue;
    }
    if (e.g.cols[c.layer][c.x][c.y] != (RTE_FOOT | 1)) continue;
    rte_cellwrite(c.x, c.y, c.layer, 0x45);
    rte_showcell(c.x, c.y, c.layer + 2 * e.g.L);
    rte_flagblocks(c.x, c.y, c.x, c.y);
  }
}
