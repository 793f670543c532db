// Router engine: the cell collections of the clearance checker (tile list, int list, band
// limits), via escape stubs, and the tests and marks of a via set onto pads.
//
// Tile list (grown by 10): five-int records. A tile (mask, x, y, layer, -1) holds up to 5 x 5
// cells of one layer: bit dx + 5 dy of the 25-bit mask for cell (x + dx, y + dy). A via record
// (via type, x, y, -1, object or -1) names a via of the off-grid path being built.
#include <algorithm>

#include "rte_grid_int.h"
#include "rte_int.h"

namespace {

// The highest column and row offsets used by a tile's mask.
void tileextent(unsigned mask, int *n, int *m) {
  *n = *m = 0;
  for (int b = 0; b < 25; ++b)
    if (mask & (1u << b)) {
      *n = std::max(*n, b % 5);
      *m = std::max(*m, b / 5);
    }
}

void setbit(RteTile &t, int x, int y) {
  t.mask = (int)((unsigned)t.mask | 1u << ((x - t.x) + 5 * (y - t.y)));
}

}  // namespace

void rte_tileadd(int x, int y, int layer) {
  RteArray<RteTile> &tl = rte_en.tiles;
  for (int i = 0; i < tl.count; ++i) {
    RteTile &t = tl.base[i];
    if (t.layer != layer || x < t.x - 4 || x > t.x + 4 || y < t.y - 4 || y > t.y + 4) continue;
    if (x >= t.x && y >= t.y) {
      setbit(t, x, y);
      return;
    }
    int n, m;
    tileextent((unsigned)t.mask, &n, &m);
    if (x >= t.x + n - 4 && y >= t.y + m - 4) {
      int h = std::max(0, t.x - x), v = std::max(0, t.y - y);
      t.mask = (int)((unsigned)t.mask << (h + 5 * v));
      t.x -= h;
      t.y -= v;
      setbit(t, x, y);
      return;
    }
  }
  *rte_push(&tl, 10) = RteTile{1, x, y, layer, -1};
}

void rte_viapoint(int x, int y, int viatype) {
  *rte_push(&rte_en.tiles, 10) = RteTile{viatype, x, y, -1, -1};
}

void rte_intlistclear() { rte_en.ints.count = 0; }

void rte_intlistadd(int value) { *rte_push(&rte_en.ints, 10) = value; }

void rte_bandlimits() {
  for (int i = 0; i <= 32; ++i) rte_en.band[i] = (double)i * rte_en.m.H * rte_en.cell / 32;
}

int rte_offgridgeom(int three, double x, double y, int layer, int viatype) {
  RteEngine &e = rte_en;
  RteStub *s = rte_push(&e.stubs, 50);
  *s = RteStub{e.stdwidth, nullptr, nullptr, nullptr, 0, layer};
  int n = three ? 3 : 1;
  s->pts = static_cast<RteStubPoint *>(rte_malloc(sizeof(RteStubPoint) * n));
  s->n = n;
  if (e.p36 != 0) s->chk = static_cast<RteStubPoint *>(rte_zalloc(sizeof(RteStubPoint) * n));
  s->pts[0] = RteStubPoint{x, y, RTE_GP_OBJ, viatype};
  if (three) {
    s->pts[1] = RteStubPoint{0, 0, RTE_GP_FIRST, layer};
    s->pts[2] = RteStubPoint{x, y, RTE_GP_LAST, layer};
  }
  return e.stubs.count - 1;
}

namespace {

// The copper cells of a via type's pattern (of the footprint fp, its first one for -1), each
// with its cell, passed to fn(cell, x, y, layer); a cell outside the matrix or its layers is
// fatal error number.
template <class F>
void viacells(int viatype, int fp, int x, int y, int number, F fn) {
  const RteEngine &e = rte_en;
  const RteViaType &v = *e.viatypes.at(viatype);
  RtePattern &p = *e.patterns.at(e.footprints.at(fp >= 0 ? fp : v.fp1)->pattern);
  for (int i = 0; i < p.count; ++i) {
    RtePatternCell &c = p.cells[i];
    if (c.flags & RTE_PC_SIDE) continue;
    int cx = x + c.dx, cy = y + c.dy;
    if (cx < 0 || cx >= e.m.W || cy < 0 || cy >= e.m.H || c.layer >= e.m.L)
      rte_fatal(number, x, y, c.layer, 1);
    if (!fn(c, cx, cy, (int)c.layer)) return;
  }
}

}  // namespace

int rte_viafits(int viatype, int x, int y, int strict, int layer, int fp) {
  int fits = 1;
  viacells(viatype, fp, x, y, 1236, [&](RtePatternCell &, int cx, int cy, int cl) {
    int code = rte_cell(rte_en.m, cl, cx, cy);
    if (!rte_occupied(code) || (code >= 0x5A && code <= 0x5D) || (code >= 0x68 && code <= 0x77))
      return true;
    if (!strict && cl == layer &&
        ((code & 0xF1) == RTE_FOOT || code == RTE_FOOTBLOCK || code == RTE_SHARED))
      return true;
    fits = 0;
    return false;
  });
  return fits;
}

void rte_viaonpads(int viatype, int x, int y, int fp) {
  viacells(viatype, fp, x, y, 1242, [](RtePatternCell &c, int cx, int cy, int cl) {
    int code = rte_cell(rte_en.m, cl, cx, cy);
    if ((code & 0xF1) == RTE_FOOT || code == RTE_FOOTBLOCK) {
      rte_cellwrite(cx, cy, cl, RTE_SHARED);
      c.flags |= RTE_PC_ONPAD;
    } else if (code == RTE_SHARED) {
      c.flags |= RTE_PC_ONPAD;
    }
    return true;
  });
}
