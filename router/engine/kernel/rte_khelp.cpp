// Router engine kernel: the route point buffer and its completion, approach back-steps, router vias
// out of and into the matrix, trace writers.
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"

namespace {

// The back-step code of a cell toward its neighbour (dx, dy): 0 to y - 1, 1 to y + 1, 2 to
// x + 1, 3 to x - 1.
int codetoward(int dx, int dy) { return dy < 0 ? 0 : dy > 0 ? 1 : dx > 0 ? 2 : 3; }

bool freeorreached(int c) { return c <= RTE_FREE_MAX || c >= RTE_REACHED; }
bool isapproach(int c) { return (c & 0xFC) == RTE_APPROACH; }
bool istrace(int c) { return c >= RTE_TRACE && c < RTE_COPPER; }
// The mask ignores bits 1 to 3, so a via cell still counts while it carries the start bit 0x02 or
// the target bit 0x08; a plain footprint cell 0x40 lacks bit 0 and fails.
bool isviacell(int c) { return (c & 0xF1) == 0x41; }

// The pattern of the via type's first footprint.
const RtePattern &viapattern(int viatype) {
  const RteEngine &e = rte_en;
  return *e.patterns.at(e.footprints.at(e.viatypes.at(viatype)->fp1)->pattern);
}

}  // namespace

void rte_rpappend(int flags, int x, int y, int layer, double offset) {
  *rte_push(&rte_en.rpbuf, 50) =
      RteRoutePoint{(float)offset, x, y, (int8_t)layer, (uint8_t)flags, 0, 0};
}

void rte_rpinsert(int pos, int flags, int x, int y, int layer, double offset) {
  RteArray<RteRoutePoint> &b = rte_en.rpbuf;
  assert(pos >= 0 && pos <= b.count);
  // The push only makes room; the points then move up from the end, so none is overwritten before
  // it is copied. Inserting at 1 into A, B, C gives A, new, B, C, and pos equal to the old count
  // appends.
  rte_push(&b, 50);
  for (int i = b.count - 1; i > pos; --i) b.base[i] = b.base[i - 1];
  b.base[pos] = RteRoutePoint{(float)offset, x, y, (int8_t)layer, (uint8_t)flags, 0, 0};
}

void rte_rpdelete(int pos) {
  RteArray<RteRoutePoint> &b = rte_en.rpbuf;
  assert(pos >= 0 && pos < b.count);
  // Later points drop by one index, so a caller that deletes while walking upward must look at pos
  // again.
  for (int i = pos; i + 1 < b.count; ++i) b.base[i] = b.base[i + 1];
  --b.count;
}

void rte_rpclose() {
  RteArray<RteRoutePoint> &b = rte_en.rpbuf;
  // An empty buffer keeps its capacity, and one that already fits is not resized.
  if (b.count > 0 && b.count != b.cap)
    rte_arrayresize(reinterpret_cast<void **>(&b.base), b.count, &b.cap,
                    (int)sizeof(RteRoutePoint));
}

void rte_rpfinish(int net, double width, int owner, int island) {
  RteEngine &e = rte_en;
  // In this pass x of an item point is an index into viaitems until the new object's index
  // replaces it. Pin-centre points wait for the second pass, because they copy x from a neighbour
  // that must already hold an object.
  for (int i = 0; i < e.rpbuf.count; ++i) {
    RteRoutePoint &p = e.rpbuf.base[i];
    if (p.flags & RTE_RP_ITEM) {
      assert(p.x >= 0 && p.x < e.k.viaitems.count);
      const RteViaItem it = e.k.viaitems.base[p.x];
      const RteViaType &vt = *e.viatypes.at(it.viatype);
      int o = rte_objadd(it.x, it.y, 0, net, island, RTE_OBJ_VIA, vt.fp1, owner, 0, vt.shared,
                         width, e.nets.at(net)->block);
      p.flags = (uint8_t)((p.flags & ~RTE_RP_ITEM) | RTE_RP_VIA);
      p.x = o;
      p.off = 0;
      ++e.nstoredvias;
    } else if (p.flags & RTE_RP_ESCAPE) {
      const RteEscape &opt = *e.escapes.at(p.x);
      for (int t = 0; t < opt.ntiles; ++t) {
        if (opt.tiles[t].layer >= 0 || opt.tiles[t].obj < 0) continue;
        RteObj &v = *e.objs.at(opt.tiles[t].obj);
        // A via that already has an owner keeps it and is not counted a second time.
        if (v.owner >= 0) continue;
        v.owner = owner;
        ++e.nstoredvias;
      }
    }
  }
  rte_arrayfree(&e.k.viaitems);
  int n = e.rpbuf.count;
  for (int i = 0; i < n; ++i) {
    RteRoutePoint &p = e.rpbuf.base[i];
    if (!(p.flags & RTE_RP_PIN) || p.x >= 0) continue;
    if (p.x == -1) {
      // The points pin (x = -1), via (x = 57) end as pin 57, via 57. The flag test keeps a plain
      // coordinate in x from being taken for an object.
      if (i + 1 >= n || !(e.rpbuf.base[i + 1].flags & RTE_RP_VIA))
        rte_fatal(1128, p.x, p.y, p.layer, 1);
      p.x = e.rpbuf.base[i + 1].x;
    } else if (p.x == -2) {
      if (i == 0 || !(e.rpbuf.base[i - 1].flags & RTE_RP_VIA))
        rte_fatal(1129, p.x, p.y, p.layer, 1);
      p.x = e.rpbuf.base[i - 1].x;
    } else {
      rte_fatal(1130, p.x, p.y, p.layer, 1);
    }
  }
}

int rte_approachback(int x, int y, int layer, int *rx, int *ry) {
  const RteGeomCache &g = rte_en.g;
  int last = -1;
  for (;;) {
    int c = g.cols[layer][x][y];
    if (!isapproach(c)) {
      *rx = x, *ry = y;
      return c;
    }
    int s = c & 3;
    // Two cells pointing at each other would otherwise keep the walk going forever.
    if (last >= 0 && (s ^ 1) == last) return 0;  // 0 and 1, 2 and 3 reverse each other
    last = s;
    y += s == 0 ? -1 : s == 1 ? 1 : 0;
    x += s == 2 ? 1 : s == 3 ? -1 : 0;
    // Leaving the matrix and a reversal return 0 without setting rx and ry; a first other cell
    // whose code is 0 also returns 0, but sets them.
    if (x < 0 || x >= g.W || y < 0 || y >= g.H) return 0;
  }
}

void rte_viaout(int obj) {
  RteEngine &e = rte_en;
  int n = 0;
  const RteObjCell *cells = rte_objcelllist(obj, &n);
  for (int i = 0; i < n; ++i)
    if (isviacell(e.g.cols[cells[i].layer][cells[i].x][cells[i].y]))
      rte_cellwrite(cells[i].x, cells[i].y, cells[i].layer, 0);
  RteObj &o = *e.objs.at(obj);
  o.kind |= RTE_OBJ_TEMP;
  // Without an owner the via can be claimed by another route in rte_rpfinish, which takes only
  // escape vias whose owner is negative.
  if (o.fanout >= 0) o.owner = -1;
  --e.nstoredvias;
}

void rte_viain(int obj, int net, int island, int shared) {
  RteEngine &e = rte_en;
  RteObj &o = *e.objs.at(obj);
  if (o.net != net) rte_fatal(1119, o.x, o.y, o.layer, 1);
  o.kind &= (uint8_t)~RTE_OBJ_TEMP;
  // Island 0 keeps the stored island. An owner dropped by rte_viaout is not restored here.
  if (island != 0) o.island = island;
  int n = 0;
  const RteObjCell *cells = rte_objcelllist(obj, &n);
  for (int i = 0; i < n; ++i) {
    const RteObjCell &c = cells[i];
    int code = e.g.cols[c.layer][c.x][c.y];
    if (freeorreached(code) || istrace(code) || isviacell(code) || isapproach(code) ||
        (code >= RTE_OFFGRID && code <= 0x5B))
      rte_cellwrite(c.x, c.y, c.layer, RTE_FOOT | 1);
    else if (!(code == RTE_SHARED && shared && (c.flags & RTE_PC_ONPAD)))
      rte_fatal(1120, c.x, c.y, c.layer, 1);
  }
  ++e.nstoredvias;
}

void rte_writetraces(int x0, int y0, int x1, int y1, int layer) {
  const RteEngine &e = rte_en;
  int code = e.k.dir1 ? (e.k.dir2 ? 0x60 : 0x61) : (e.k.dir2 ? 0x63 : 0x62);
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) {
      int c = e.g.cols[layer][x][y];
      // Footprints keep their codes, while existing traces are overwritten, so a mark bit they
      // carry is lost.
      if (freeorreached(c) || isapproach(c) || istrace(c)) rte_cellwrite(x, y, layer, code);
    }
}

void rte_tracerun(int item, int x, int y, int tx, int ty, int layer, int px, int py, int reverse) {
  const RteEngine &e = rte_en;
  int sx = tx > x ? 1 : tx < x ? -1 : 0, sy = ty > y ? 1 : ty < y ? -1 : 0;
  // For a run from (5, 5) to (9, 5) sx is 1: without reverse its cells get 3, back to x - 1, and
  // with reverse 2, on to x + 1. A run of a single cell gets 0.
  int m = sx || sy ? codetoward(reverse ? sx : -sx, reverse ? sy : -sy) : 0;
  const RtePattern *pat = nullptr;
  int ix = 0, iy = 0;
  if (item >= 0) {
    const RteViaItem &it = e.k.viaitems.base[item];
    pat = &viapattern(it.viatype);
    ix = it.x, iy = it.y;
  }
  auto onvia = [&](int cx, int cy) {
    if (!pat) return false;
    for (int i = 0; i < pat->count; ++i)
      if (pat->cells[i].layer == layer && ix + pat->cells[i].dx == cx &&
          iy + pat->cells[i].dy == cy)
        return true;
    return false;
  };
  // The loop ends only when it lands on the target, so the run must be horizontal, vertical or
  // exactly diagonal: from (0, 0) to (4, 2) it would step through (2, 2) to (4, 4) and miss the
  // end.
  for (int cx = x, cy = y;; cx += sx, cy += sy) {
    bool target = cx == tx && cy == ty;
    int c = e.g.cols[layer][cx][cy];
    // The mask ignores bits 0 to 2 and bit 4 but tests bit 3, the target mark of
    // rte_markruntarget, so a marked trace does not stop the run here.
    if (reverse && target && (c & 0xE8) == RTE_TRACE) break;
    int k = m;
    // The distance test accepts only a direct neighbour: with the target (9, 5), (9, 6) gives code
    // 1, while a diagonal or equal point leaves the run's own code.
    if (target && std::abs(px - cx) + std::abs(py - cy) == 1) k = codetoward(px - cx, py - cy);
    if (onvia(cx, cy)) {
      // Only the two direction bits change, so the cell is still known as reached; via cells in
      // any other state are left alone.
      if (c >= RTE_REACHED) rte_cellwrite(cx, cy, layer, (c & ~3) | k);
    } else if (c >= RTE_REACHED || (c & 0xE8) == RTE_TRACE) {
      rte_cellwrite(cx, cy, layer, RTE_TRACE + k);
    }
    if (target) break;
  }
}

int rte_freerun(int x0, int y0, int x1, int y1, int layer, int net, double clearance,
                double width) {
  const RteEngine &e = rte_en;
  int sx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0, sy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
  // Neither end cell is tested here, so the caller answers for both; a run between neighbouring
  // cells passes this loop without a test.
  for (int x = x0 + sx, y = y0 + sy; x != x1 || y != y1; x += sx, y += sy)
    if (e.g.cols[layer][x][y] < RTE_REACHED) return 0;
  uint8_t **const bits = e.m.netbits[layer];
  if (bits && (sx != 0 || sy != 0)) {
    // Class bits foreign to the net that the run has entered must hold up to the end cell.
    int foreign = ~e.nets.at(net)->typemask & 0xFF, held = 0;
    int prev = bits[x0][y0];
    for (int x = x0 + sx, y = y0 + sy;; x += sx, y += sy) {
      int b = bits[x][y];
      // With bit 4 foreign, the values 0, 4, 4 along the run pass, while 0, 4, 0 fail at the third
      // cell. A bit already set at the start cell is not held unless the run leaves it and enters
      // it again.
      if (held & ~b) return 0;
      held |= b & ~prev & foreign;
      prev = b;
      if (x == x1 && y == y1) break;
    }
  }
  if (e.p36 >= 2 && !rte_runprobe(x0, y0, x1, y1, layer, net, clearance, width)) return 0;
  return 1;
}

void rte_offgridcell(int x, int y, int layer) {
  int c = rte_en.g.cols[layer][x][y];
  if (freeorreached(c) || isapproach(c)) rte_cellwrite(x, y, layer, RTE_OFFGRID);
}

void rte_nothing(int, int, int) {}

void rte_rectcells(int rect) {
  const RteNetRect &r = *rte_en.rects.at(rect);
  // A box whose first coordinate is negative is absent and is skipped by the loop condition below;
  // coordinates are not clipped, so a present box must lie inside the matrix.
  const int boxes[2][4] = {{r.x0, r.y0, r.x1, r.y1}, {r.ix0, r.iy0, r.ix1, r.iy1}};
  for (const auto &b : boxes)
    for (int x = b[0]; b[0] >= 0 && x <= b[2]; ++x)
      for (int y = b[1]; y <= b[3]; ++y) rte_offgridcell(x, y, r.layer);
}

int rte_countrects(double width, int net, int island) {
  const RteEngine &e = rte_en;
  int n = 0;
  for (int r = e.nets.at(net)->firstrect; r >= 0; r = e.rects.at(r)->next) {
    const RteGeoTrace &t = *e.traces.at(e.rects.at(r)->trace);
    // The comparison adds 0 or 1. For width 10 a trace of 9.995 still counts and one of 9.98 does
    // not.
    n += t.island == island && t.width >= width - 0.01;
  }
  return n;
}

int rte_netrectat(int x, int y, int layer, int *trace, int *rect) {
  const RteEngine &e = rte_en;
  // The mask lets 0x58..0x5F through, so cells carrying the target bit 0x04 of rte_rectmarktarget
  // are still found.
  if ((e.g.cols[layer][x][y] & 0xF8) != RTE_OFFGRID) return 0;
  auto in = [&](int x0, int y0, int x1, int y1) {
    return x0 >= 0 && x >= x0 && x <= x1 && y >= y0 && y <= y1;
  };
  // All nets' rectangles are searched in table order, so where two overlap the lower index wins.
  for (int r = 0; r < e.rects.count; ++r) {
    const RteNetRect &nr = *e.rects.at(r);
    if (nr.layer != layer) continue;
    if (in(nr.x0, nr.y0, nr.x1, nr.y1) || in(nr.ix0, nr.iy0, nr.ix1, nr.iy1)) {
      *trace = nr.trace, *rect = r;
      return 1;
    }
  }
  return 0;
}

int rte_offcentre(int x, int y, int layer, int *obj) {
  const RteEngine &e = rte_en;
  int o = rte_objat(x, y, layer);
  if (o < 0) rte_fatal(1048, x, y, layer, 1);
  *obj = o;
  // The tolerance makes this practically an exact comparison: with a cell size of 10 and x = 3, a
  // centre at 30 is on the point and one at 30.001 is off it.
  return std::fabs(rte_objx(o) - (double)x * e.cell) > 1e-20 ||
         std::fabs(rte_objy(o) - (double)y * e.cell) > 1e-20;
}

void rte_pushwork(int index) { *rte_push(&rte_en.k.work, 100) = index; }

void rte_visitcons(int net, int island, void (*visitor)(int conn)) {
  const RteEngine &e = rte_en;
  const RteNet &n = *e.nets.at(net);
  // The link is read after the visitor returns, so a visitor must leave the connection's next
  // intact.
  for (int c = n.firstconn; c >= 0; c = e.conns.base[c].next) {
    if (!rte_condone(c)) continue;
    int first = e.objs.at(e.conns.base[c].t1)->island;
    // The first done connection ends the walk here; when none is done, the visitor is not called
    // and nothing is fatal.
    if (!n.multi) {
      if (first != island) rte_fatal(1028, -1, 0, 0, 1);
      visitor(c);
      return;
    }
    if (first == island) visitor(c);
  }
}

// Has the visitor signature of rte_visitcons; k.margin must be set before the walk starts.
void rte_setmargin(int conn) { rte_en.conns.base[conn].margin = rte_en.k.margin; }
