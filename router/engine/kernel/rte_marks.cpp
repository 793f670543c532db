// Router engine kernel: the target marks of a search on traces, terminals and net rectangles.
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_search_int.h"

namespace {

void marked(int x0, int y0, int x1, int y1) {
  RteKernel &k = rte_en.k;
  rte_flagblocks(x0, y0, x1, y1);
  rte_boxgrow(k.markedbox, x0, x1, y0, y1);
}

}  // namespace

bool rte_besidetrace(int x, int y, int layer) {
  const RteGeomCache &g = rte_en.g;
  const int d[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
  for (const auto &s : d) {
    int nx = x + s[0], ny = y + s[1];
    if (nx < 0 || nx >= g.W || ny < 0 || ny >= g.H) continue;
    int c = g.cols[layer][nx][ny];
    if ((c & 0xF8) == RTE_TRACE || (c & 0xFC) == RTE_APPROACH) return true;
  }
  return false;
}

void rte_markruntarget(int x0, int y0, int x1, int y1, int layer) {
  const RteGeomCache &g = rte_en.g;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) {
      uint8_t &c = g.cols[layer][x][y];
      if ((c & 0xFC) != RTE_TRACE) continue;
      c |= 0x08;
      rte_en.k.targets = 1;
    }
  marked(x0, y0, x1, y1);
}

namespace {

// The object's plain footprint cells (0x40, a router via's 0x41; with the neighbour check none
// beside a trace or approach cell) get the mark bit: the target bit sets the targets-present
// switch, the start bit makes each cell a seed with the pin switch. Nothing when the active
// rectangle leaves out the object's cell.
void markterminal(int obj, int bit) {
  RteEngine &e = rte_en;
  const RteObj &o = *e.objs.at(obj);
  const RteMatrix &m = e.m;
  if (m.active && (o.x < m.ax0 || o.x > m.ax1 || o.y < m.ay0 || o.y > m.ay1)) return;
  int plain = (o.kind & ~RTE_OBJ_TEMP) == RTE_OBJ_VIA ? RTE_FOOT | 1 : RTE_FOOT;
  int n = 0;
  const RteObjCell *cells = rte_objcelllist(obj, &n);
  for (int i = 0; i < n; ++i) {
    const RteObjCell &c = cells[i];
    uint8_t &code = e.g.cols[c.layer][c.x][c.y];
    if (code != plain || (e.k.neighbourcheck && rte_besidetrace(c.x, c.y, c.layer))) continue;
    code |= (uint8_t)bit;
    marked(c.x, c.y, c.x, c.y);
    if (bit == 0x08) e.k.targets = 1;
    if (bit == 0x02) rte_seedcell(c.x, c.y, c.layer, 1, -1);
  }
}

}  // namespace

void rte_markterminaltarget(int obj) { markterminal(obj, 0x08); }
void rte_markterminalstart(int obj) { markterminal(obj, 0x02); }

void rte_rectmarktarget(int rect) {
  RteEngine &e = rte_en;
  const RteNetRect &r = *e.rects.at(rect);
  const RteGeomCache &g = e.g;
  const int boxes[2][4] = {{r.x0, r.y0, r.x1, r.y1}, {r.ix0, r.iy0, r.ix1, r.iy1}};
  for (const auto &b : boxes) {
    if (b[0] < 0) continue;
    for (int x = b[0]; x <= b[2]; ++x)
      for (int y = b[1]; y <= b[3]; ++y) {
        uint8_t &c = g.cols[r.layer][x][y];
        if ((c & 0xFE) != RTE_OFFGRID) continue;
        c |= 0x04;
        e.k.targets = 1;
      }
    marked(b[0], b[1], b[2], b[3]);
  }
}
