// Router engine kernel: the change boxes of the search and of the writers, the dirty blocks and
// the clearing of search marks, the approach writers.
#include <algorithm>

#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"

namespace {

// Back-step code toward the box x0..x1, y0..y1 of a cell outside it; -1 inside.
int backstep(int x, int y, int x0, int y0, int x1, int y1) {
  // x is tested before y, so a corner cell first walks along its row and then along the column.
  // For the box 10..12, 20..22 the cell (8, 18) gets 2, steps on to (10, 18), gets 1 there and
  // enters the box at (10, 20).
  if (x < x0) return 2;
  if (x > x1) return 3;
  if (y < y0) return 1;
  if (y > y1) return 0;
  return -1;
}

}  // namespace

void rte_resetbox(RteCellBox &b) {
  const RteGeomCache &g = rte_en.g;
  // Inverted on both axes, so the next rte_boxgrow takes its rectangle whole instead of merging it
  // with stale bounds.
  b = RteCellBox{g.W, -1, g.H, -1};
}
void rte_resetsearchbox() { rte_resetbox(rte_en.k.searchbox); }
void rte_resetwritebox() { rte_resetbox(rte_en.k.writebox); }
void rte_growsearchbox(int x, int y) { rte_boxgrow(rte_en.k.searchbox, x, x, y, y); }
void rte_growwritebox(int x, int y) { rte_boxgrow(rte_en.k.writebox, x, x, y, y); }
void rte_boxsearchbox(int x0, int x1, int y0, int y1) {
  rte_boxgrow(rte_en.k.searchbox, x0, x1, y0, y1);
}
void rte_boxwritebox(int x0, int x1, int y0, int y1) {
  rte_boxgrow(rte_en.k.writebox, x0, x1, y0, y1);
}

void rte_flagblocks(int x0, int y0, int x1, int y1) {
  const RteMatrix &m = rte_en.m;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, m.W - 1), y1 = std::min(y1, m.H - 1);
  // The emptiness tests matter after clipping: with W = 100 a rectangle starting at x = 103
  // becomes 103..99, and both ends shift to block 3, which would be flagged for nothing.
  for (int by = y0 >> 5; y0 <= y1 && by <= y1 >> 5; ++by)
    for (int bx = x0 >> 5; x0 <= x1 && bx <= x1 >> 5; ++bx) m.dirty[by * m.dw + bx] = 1;
}

void rte_clearmarks() {
  const RteMatrix &m = rte_en.m;
  const RteGeomCache &g = rte_en.g;
  for (int by = 0; by < m.dh; ++by)
    for (int bx = 0; bx < m.dw; ++bx) {
      // Only flagged blocks are visited, so code that sets marks straight in the cells must flag
      // their blocks too, or the marks survive.
      uint8_t &flag = m.dirty[by * m.dw + bx];
      if (!flag) continue;
      int x1 = std::min(g.W, (bx + 1) * 32), y1 = std::min(g.H, (by + 1) * 32);
      for (int l = 0; l < g.L; ++l)
        for (int x = bx * 32; x < x1; ++x) {
          uint8_t *col = g.cols[l][x];
          for (int y = by * 32; y < y1; ++y) col[y] = (uint8_t)rte_clearcode(col[y]);
        }
      flag = 0;
    }
}

void rte_cleardirty() {
  const RteMatrix &m = rte_en.m;
  std::fill(m.dirty, m.dirty + (size_t)m.dw * m.dh, 0);
}

void rte_approachbox(int x0, int y0, int x1, int y1, int layer) {
  const RteEngine &e = rte_en;
  const RteGeomCache &g = e.g;
  int r = e.k.reach;
  if (r <= 0) return;
  // A pad at the matrix edge grows beyond it: only the cells inside are written.
  int gx0 = std::max(x0 - r, 0), gx1 = std::min(x1 + r, g.W - 1);
  int gy0 = std::max(y0 - r, 0), gy1 = std::min(y1 + r, g.H - 1);
  for (int x = gx0; x <= gx1; ++x)
    for (int y = gy0; y <= gy1; ++y) {
      int c = g.cols[layer][x][y];
      if (!e.k.apwrite) {
        // Erasing does not ask which box a cell points to, so approach cells of a neighbouring box
        // within reach vanish as well and must be written again if still wanted.
        if ((c & 0xFC) == RTE_APPROACH) rte_cellwrite(x, y, layer, 0);
        continue;
      }
      if (rte_occupied(c)) continue;
      int b = backstep(x, y, x0, y0, x1, y1);
      if (b >= 0) rte_cellwrite(x, y, layer, RTE_APPROACH | b);
    }
}

void rte_approachobj(int obj) {
  int n = 0;
  const RteObjCell *cells = rte_objcelllist(obj, &n);
  for (int i = 0; i < n; ++i)
    rte_approachbox(cells[i].x, cells[i].y, cells[i].x, cells[i].y, cells[i].layer);
}
