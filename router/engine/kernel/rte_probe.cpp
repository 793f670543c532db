// Router engine kernel: the clearance probes of the gridless modes (a free box between cells,
// the off-grid shift of a straight segment), the clearance of a segment off the grid lines in
// every mode, the via chain test of the via choice, and the cells of an object's centre and of
// a via escape's stubs.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geo_outline.h"
#include "rte_clearance_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"

namespace {

// The rectangle probe (kind 6) of the box with the half width (corner radius) and orientation
// (1: the run goes along y). 1 when it is free; otherwise the probe holds the shrunk box.
bool rectfree(double x1, double y1, double x2, double y2, int layer, double hw, int orient, int net,
              double clearance) {
  RteProbe &p = rte_en.clr.probe;
  p = RteProbe{x1, y1, x2, y2, layer, hw, orient};
  return rte_clrcheck(RTE_CLR_RECT, 0, -1, clearance, 0, 0, net, 1, 0, nullptr) == 0;
}

// The free interval across the run that a shrunk probe reports: 0 when it collapsed.
bool freeinterval(int alongy, double *lo, double *hi) {
  const RteProbe &p = rte_en.clr.probe;
  if (p.x1 == 0 && p.x2 == 0 && p.y1 == 0 && p.y2 == 0) return false;
  *lo = alongy ? p.x1 : p.y1;
  *hi = alongy ? p.x2 : p.y2;
  return true;
}

// The pads and vias of other nets than net whose footprint boxes on the layer meet the cell box
// x0..x1, y0..y1 (clipped to the matrix), each once, in bucket order.
std::vector<int> objectsnear(int x0, int y0, int x1, int y1, int layer, int net) {
  const RteEngine &e = rte_en;
  const RteMatrix &m = e.m;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, m.W - 1),
  y1 = std::min(y1, m.H - 1);
  std::vector<int> found;
  for (int by = y0 >> 5; by <= y1 >> 5; ++by)
    for (int bx = x0 >> 5; bx <= x1 >> 5; ++bx)
      for (RteNode *n = m.buckets[by * m.dw + bx]; n; n = n->bucket.next) {
        const int obj = n->bucket.obj;
        const RteObj &o = *e.objs.at(obj);
        if ((o.kind & RTE_OBJ_TEMP) || (o.net == net && net >= 0)) continue;
        const RtePattern &p = rte_fppattern(o.footprint);
        if (o.x + p.maxx < x0 || o.x + p.minx > x1 || o.y + p.maxy < y0 || o.y + p.miny > y1 ||
            layer < o.layer + p.minl || layer > o.layer + p.maxl)
          continue;
        if (std::find(found.begin(), found.end(), obj) == found.end()) found.push_back(obj);
      }
  return found;
}

}  // namespace

int rte_segclear(double ax, double ay, double bx, double by, int layer, double width, int net,
                 double clearance) {
  RteEngine &e = rte_en;
  if (e.p36 != 0) {
    e.clr.probe = RteProbe{ax, ay, bx, by, layer, width / 2, 0};
    return rte_clrcheck(RTE_CLR_SEG, 0, -1, clearance, 0, 0, net, 1, 0, nullptr) == 0;
  }
  // On the grid the cells keep the clearance only at their points: the pads and vias around the
  // segment are measured by their outlines.
  const double g = e.cell, reach = width / 2 + clearance + 2 * g;
  const GeoPoint seg[2] = {{(float)ax, (float)ay, GEO_PT_CORNER},
                           {(float)bx, (float)by, GEO_PT_CORNER}};
  const std::vector<int> objs =
      objectsnear((int)std::floor((std::min(ax, bx) - reach) / g),
                  (int)std::floor((std::min(ay, by) - reach) / g),
                  (int)std::ceil((std::max(ax, bx) + reach) / g),
                  (int)std::ceil((std::max(ay, by) + reach) / g), layer, net);
  RteClrIndex &x = e.clr;
  const int kind = x.kind, index = x.index, row = x.row, was = x.layer;
  bool clear = true;
  for (int obj : objs) {
    x.kind = RTE_CLR_PAD, x.index = obj, x.row = -1, x.layer = layer;
    rte_clroutline(0, 0);
    if (x.n <= 0) continue;
    const int other = e.objs.at(obj)->net;
    const double need = std::max(clearance, other >= 0 ? (double)e.nets.at(other)->clearance : 0.0);
    double d = 0;
    const int r = geo_polysegdist(&rte_if.work, x.pts, x.n, seg, 2, 0, width, &d);
    rte_clroutlinefree();
    if (r < -1) rte_nomem();
    if (r == 0 && d < need - 0.01) {
      clear = false;
      break;
    }
  }
  x.kind = kind, x.index = index, x.row = row, x.layer = was;
  return clear;
}

int rte_probebox(int x0, int y0, int x1, int y1, int layer, double width, int net, double clearance,
                 int orient) {
  double g = rte_en.cell, hw = width / 2;
  double ax = std::min(x0, x1) * g - hw, bx = std::max(x0, x1) * g + hw;
  double ay = std::min(y0, y1) * g - hw, by = std::max(y0, y1) * g + hw;
  return rectfree(ax, ay, bx, by, layer, hw, orient, net, clearance) ? 0 : -1;
}

int rte_runprobe(int x0, int y0, int x1, int y1, int layer, int net, double clearance,
                 double width) {
  double g = rte_en.cell, hw = width / 2;
  int alongy = x0 == x1 && y0 != y1;
  double gx = hw + (alongy ? g / 2 : 0), gy = hw + (alongy ? 0 : g / 2);
  return rectfree(std::min(x0, x1) * g - gx, std::min(y0, y1) * g - gy, std::max(x0, x1) * g + gx,
                  std::max(y0, y1) * g + gy, layer, hw, alongy, net, clearance);
}

namespace {

// The box of a straight segment between two cells (horizontal when y0 = y1) and of the segment
// shifted across: along the run the cell span, across it the band lo..hi; both grown by half
// the width and 0.01 (the trace's round ends and sides).
struct SegBox {
  double a0, a1;  // along the run
  double c;       // the cells' line across the run
  double grow;    // half the width and 0.01
  double hw;
  int alongy;
  SegBox(int x0, int x1, int y0, int y1, double width) {
    const double g = rte_en.cell;
    hw = width / 2, grow = hw + 0.01;
    alongy = y0 != y1;
    a0 = std::min(alongy ? y0 : x0, alongy ? y1 : x1) * g - grow;
    a1 = std::max(alongy ? y0 : x0, alongy ? y1 : x1) * g + grow;
    c = (alongy ? x0 : y0) * g;
  }
  bool free(double lo, double hi, int layer, int net, double clearance) const {
    return alongy ? rectfree(lo, a0, hi, a1, layer, hw, 1, net, clearance)
                  : rectfree(a0, lo, a1, hi, layer, hw, 0, net, clearance);
  }
};

}  // namespace

int rte_segfree(int x0, int x1, int y0, int y1, int layer, int net, double clearance,
                double width) {
  const SegBox b(x0, x1, y0, y1, width);
  return b.free(b.c - b.grow, b.c + b.grow, layer, net, clearance);
}

int rte_segshift(int x0, int x1, int y0, int y1, int layer, int net, double clearance, double width,
                 int allow, double *shift) {
  const RteEngine &e = rte_en;
  double g = e.cell, half = g / 2, q = e.p36 == 4 ? half / 2 : half;
  const SegBox b(x0, x1, y0, y1, width);
  const int alongy = b.alongy;
  const double c = b.c, c0 = c - b.grow, c1 = c + b.grow;
  auto probe = [&](double lo, double hi) { return b.free(lo, hi, layer, net, clearance); };
  *shift = 0;
  // 1. The segment's own box.
  if (probe(c0, c1)) return 1;
  // 2. Half a cell wider across: free, or the free part of it.
  double lo = 0, hi = 0;
  if (probe(c0 - half, c1 + half)) return 1;
  if (freeinterval(alongy, &lo, &hi) && hi - lo >= width) {
    double s = 0;
    bool fits = true;
    if (c0 >= lo && c1 <= hi) return 1;
    if (c0 < lo && c1 <= hi)
      s = lo - c0;
    else if (c1 > hi && c0 >= lo)
      s = hi - c1;
    else
      fits = false;
    if (fits && e.p36 >= 3) s = (s < 0 ? -1 : 1) * std::ceil(std::fabs(s) / q) * q;
    // A shift rounded beyond the free part is no answer.
    if (fits && c0 + s >= lo - 1e-9 && c1 + s <= hi + 1e-9) {
      *shift = s;
      return 1;
    }
  }
  // 3. A quarter cell to either side.
  for (double s : {-half / 2, half / 2})
    if (probe(c0 + s, c1 + s)) {
      *shift = s;
      return 1;
    }
  if (!allow) return 0;
  *shift = rte_segmiddle(x0, x1, y0, y1, layer, net, clearance, width);
  return 1;
}

double rte_segmiddle(int x0, int x1, int y0, int y1, int layer, int net, double clearance,
                     double width) {
  const double g = rte_en.cell, half = g / 2;
  const SegBox b(x0, x1, y0, y1, width);
  double lo = 0, hi = 0;
  if (!b.free(b.c - b.grow - half, b.c + b.grow + half, layer, net, clearance) &&
      freeinterval(b.alongy, &lo, &hi))
    return std::clamp((lo + hi) / 2 - b.c, -half, half);
  return 0;
}

int rte_viachain(int layer, unsigned covered) {
  const RteEngine &e = rte_en;
  const RteKernel &k = e.k;
  auto nextopen = [&](int from) {
    for (int l = from; l < e.layers; ++l)
      if (k.layerclass[l] == 1 && !(covered & (1u << l))) return l;
    return -1;
  };
  if (layer < 0) {
    layer = nextopen(0);
    if (layer < 0) return 1;
  }
  for (int v = k.viafirst; v <= k.vialast && v >= 0 && v < e.viatypes.count; ++v) {
    const RteViaType &t = *e.viatypes.at(v);
    if (!t.layers[layer]) continue;
    unsigned mask = 0;
    bool pass = false;
    for (int l = 0; l < e.layers; ++l) {
      if (!t.layers[l]) continue;
      mask |= 1u << l;
      if ((covered & (1u << l)) || (k.layerclass[l] == 1 && l != layer)) pass = true;
    }
    if (pass) continue;
    // The set handed down is the union of the covered layers and this via type's.
    unsigned down = covered | mask;
    int next = -1;
    for (int l = layer + 1; l < e.layers && next < 0; ++l)
      if (k.layerclass[l] == 1 && !(down & (1u << l))) next = l;
    if (next < 0) return 1;
    if (rte_viachain(next, down)) return 1;
  }
  return 0;
}

void rte_objcells(int obj, RteCellVisit visitor, int window) {
  const RteEngine &e = rte_en;
  const RteObj &o = *e.objs.at(obj);
  const RteMatrix &m = e.m;
  if (window && m.active && (o.x < m.ax0 || o.x > m.ax1 || o.y < m.ay0 || o.y > m.ay1)) return;
  double g = e.cell, px = rte_objx(obj) / g, py = rte_objy(obj) / g;
  int x0 = (int)std::floor(px), x1 = (int)std::ceil(px);
  int y0 = (int)std::floor(py), y1 = (int)std::ceil(py);
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) visitor(x, y, o.layer);
}

void rte_stubcells(int escape, RteObjVisit via, RteCellVisit cell) {
  const RteEngine &e = rte_en;
  const RteEscape &opt = *e.escapes.at(escape);
  for (int i = 0; i < opt.ntiles; ++i) {
    const RteTile &t = opt.tiles[i];
    if (t.layer < 0) {
      if (via && t.obj >= 0 && e.objs.at(t.obj)->owner < 0) via(t.obj);
      continue;
    }
    if (!cell) continue;
    for (int b = 0; b < 25; ++b)
      if (t.mask & (1 << b)) cell(t.x + b % 5, t.y + b / 5, t.layer);
  }
}
