// Router engine: the geometric clearance check of the gridless modes. The tested object's boxes
// find the candidates in the clearance index, each candidate is measured against the tested
// object's exact outline on its layer, the exempt ones are dropped, and a rectangle probe is
// shrunk to its free part.
#include <algorithm>
#include <cmath>

#include "geo_outline.h"
#include "geo_poly.h"
#include "rte_clearance_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"

namespace {

// A segment of a point sequence: two corners, or an arc (start, centre, end).
struct Seg {
  GeoPoint p[3];
  int n = 0;
};

// The segment that starts at point row of a route's geometry or a stored trace (types: the arc
// byte); n 0 for the last point and for an arc's middle point. Fatal missing when an arc's end
// point is missing.
template <class Pt, class TypeOf>
Seg segof(const Pt *pts, int n, int row, TypeOf type, int missing) {
  Seg s;
  if (row >= n - 1 || type(pts[row]) != 0) return s;
  int t = type(pts[row + 1]);
  s.p[0] = GeoPoint{(float)pts[row].x, (float)pts[row].y, GEO_PT_CORNER};
  if (t == 0) {
    s.p[1] = GeoPoint{(float)pts[row + 1].x, (float)pts[row + 1].y, GEO_PT_CORNER};
    s.n = 2;
    return s;
  }
  if (row + 2 >= n) rte_fatal(missing, -1, 0, 0, 1);
  s.p[1] = GeoPoint{(float)pts[row + 1].x, (float)pts[row + 1].y,
                    (signed char)(t == 2 ? GEO_PT_CW : GEO_PT_CCW)};
  s.p[2] = GeoPoint{(float)pts[row + 2].x, (float)pts[row + 2].y, GEO_PT_CORNER};
  s.n = 3;
  return s;
}

// A segment with the width against the outline buffer: any non-zero answer of the kernel
// (a failure included) is a conflict.
bool segtouches(const Seg &s, double width) {
  GeoWork &w = rte_if.work;
  const RteClrIndex &x = rte_en.clr;
  if (s.n == 2)
    return geo_linepolycross(&w, x.pts, x.n, s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y, width) != 0;
  const GeoPoint *o;
  int no = 0;
  geo_segoutline(&w, s.p, 3, 0, width, &o, &no);
  if (no == 0) return false;
  return geo_polyoverlap(&w, x.pts, x.n, o, no) != 0;
}

// The rectangle x1..x2 x y1..y2 with its corners rounded to r (r limited to half the shorter
// side) as a closed counterclockwise outline into o (12 points, or 4 without rounding).
int roundrect(double x1, double y1, double x2, double y2, double r, GeoPoint o[12]) {
  r = std::min(r, std::min(x2 - x1, y2 - y1) / 2);
  const int C = GEO_PT_CORNER, A = GEO_PT_CCW;
  auto p = [](double x, double y, int t) { return GeoPoint{(float)x, (float)y, (signed char)t}; };
  if (r <= 0.01) {
    o[0] = p(x1, y1, C), o[1] = p(x2, y1, C), o[2] = p(x2, y2, C), o[3] = p(x1, y2, C);
    return 4;
  }
  GeoPoint q[12] = {p(x2 - r, y1, C), p(x2 - r, y1 + r, A), p(x2, y1 + r, C),
                    p(x2, y2 - r, C), p(x2 - r, y2 - r, A), p(x2 - r, y2, C),
                    p(x1 + r, y2, C), p(x1 + r, y2 - r, A), p(x1, y2 - r, C),
                    p(x1, y1 + r, C), p(x1 + r, y1 + r, A), p(x1 + r, y1, C)};
  std::copy(q, q + 12, o);
  return 12;
}

// The rectangle probe grown by d (sides moved out by d, corner radius hw + d), moved by
// (-cx, -cy).
int grownprobe(double d, double cx, double cy, GeoPoint o[12]) {
  const RteProbe &p = rte_en.clr.probe;
  return roundrect(p.x1 - d - cx, p.y1 - d - cy, p.x2 + d - cx, p.y2 + d - cy, p.hw + d, o);
}

// A pad object candidate: its shape on the current layer against the outline buffer.
bool padconflict(int obj, double d) {
  RteEngine &e = rte_en;
  RteClrIndex &x = e.clr;
  if (obj < 0 || obj >= e.objs.count) rte_fatal(1273, -1, 0, 0, 1);
  const RteObj &o = *e.objs.at(obj);
  const RteFootprint &fp = *e.footprints.at(o.footprint);
  const RtePadstack &ps = *e.padstacks.at(fp.padstack);
  int rel = x.layer - o.layer;
  int slot = fp.mirror >= 0 && fp.mirror >= rel ? fp.mirror - rel : rel;
  if (ps.alllayers) slot = 0;
  if (slot < 0 || slot >= RTE_MAXLAYERS) rte_fatal(1213, -1, 0, 0, 1);
  if (ps.nshape[slot] <= 0) return false;
  GeoWork &w = rte_if.work;
  const GeoPoint *t;
  int r = geo_transpoly(&w, &t, ps.shape[slot], ps.nshape[slot], fp.angle, fp.mirror >= 0, 0);
  if (r < 0) rte_nomem();
  RteOwned own(r == 1 ? const_cast<GeoPoint *>(t) : nullptr);
  int n = ps.nshape[slot];
  double cx = rte_objx(obj), cy = rte_objy(obj);
  if (x.kind == RTE_CLR_RECT) {
    GeoPoint g[12];
    int ng = grownprobe(d, cx, cy, g);
    int v = geo_polyoverlap(&w, t, n, g, ng);
    if (v == -2) rte_nomem();
    if (v < 0) rte_fatal(1308, -1, 0, 0, 1);
    return v == 1;
  }
  // The shape moved to the object's centre.
  RteTemp<GeoPoint> moved;
  for (int i = 0; i < n; ++i)
    *rte_push(&moved, n) = GeoPoint{(float)(t[i].x + cx), (float)(t[i].y + cy), t[i].type};
  double dist = 0;
  int v = geo_polypolydist(&w, moved.base, n, x.pts, x.n, &dist);
  if (v == -2) rte_nomem();
  if (v < 0) rte_fatal(1214, -1, 0, 0, 1);
  return dist < d;
}

// 1 when the route's start (end 0) or end (end 1) is open: detached, or joined to a deleted
// route.
bool openend(const RteRoute &r, int end) {
  int k = end ? r.kb : r.ka, t = end ? r.tb : r.ta;
  if (k == RTE_TK_DETACHED) return true;
  return k == RTE_TK_ROUTE && t >= 0 && t < rte_en.routes.count &&
         (rte_en.routes.at(t)->flags & RTE_RT_DELETED);
}

bool routeconflict(int route, int row, double d, int openends) {
  RteEngine &e = rte_en;
  if (route < 0 || route >= e.routes.count) rte_fatal(1292, -1, 0, 0, 1);
  const RteRoute &r = *e.routes.at(route);
  if (r.flags & RTE_RT_DELETED) return false;
  if (row < 0 || row >= r.ngeo) rte_fatal(1295, -1, 0, 0, 1);
  if (openends && (openend(r, 0) || openend(r, 1))) return false;
  const RteGeoPt &p = r.geo[row];
  if ((p.flags & RTE_GP_ROLE) == RTE_GP_OBJ) return padconflict(p.layer, d);
  auto type = [](const RteGeoPt &q) { return q.flags & RTE_GP_TYPE; };
  Seg s = segof(r.geo, r.ngeo, row, type, 1300);
  if (s.n == 0) return false;
  // Without the open-ends switch only the segment at an open end is exempt.
  if (!openends && row == 0 && openend(r, 0)) return false;
  if (!openends && row + s.n - 1 == r.ngeo - 1 && openend(r, 1)) return false;
  if (p.layer != e.clr.layer) return false;
  return segtouches(s, r.width + 2 * d);
}

bool areaconflict(int area, double d) {
  RteEngine &e = rte_en;
  const RteClrIndex &x = e.clr;
  if (area < 0 || area >= e.areas.count) rte_fatal(1276, -1, 0, 0, 1);
  const RteArea &a = *e.areas.at(area);
  if (a.layer >= RTE_MAXLAYERS) rte_fatal(1287, -1, 0, 0, 1);
  if (a.type == RTE_AREA_OUTLINE || (a.layer >= 0 && a.layer != x.layer)) return false;
  GeoWork &w = rte_if.work;
  if (x.kind == RTE_CLR_RECT) {
    GeoPoint g[12];
    int ng = grownprobe(d, 0, 0, g);
    int v = geo_polyoverlap(&w, a.pts, a.n, g, ng);
    if (v == -2) rte_nomem();
    if (v < 0) rte_fatal(1309, -1, 0, 0, 1);
    return v == 1;
  }
  double dist = 0;
  int v = geo_polypolydist(&w, a.pts, a.n, x.pts, x.n, &dist);
  if (v == -2) rte_nomem();
  if (v < 0) rte_fatal(1243, -1, 0, 0, 1);
  return dist < d;
}

bool traceconflict(int trace, int row, double d) {
  RteEngine &e = rte_en;
  if (trace < 0 || trace >= e.traces.count) rte_fatal(1279, -1, 0, 0, 1);
  const RteGeoTrace &t = *e.traces.at(trace);
  if (row < 0 || row >= t.n) rte_fatal(1284, -1, 0, 0, 1);
  if (t.layer != e.clr.layer) return false;
  auto type = [](const GeoPoint &q) { return (int)q.type; };
  Seg s = segof(t.pts, t.n, row, type, 1303);
  return s.n != 0 && segtouches(s, t.width + 2 * d);
}

// Net clearance, block and group of one side of a pair, and whether an own block replaced
// the net's.
struct Side {
  double value = 0;
  int block = 0, group = -1, own = 0;
};

Side sideof(int kind, int index, int net) {
  const RteEngine &e = rte_en;
  Side s;
  if (net >= 0 && net < e.nets.count) {
    const RteNet &n = *e.nets.at(net);
    s.value = n.clearance, s.block = n.block, s.group = n.group;
  }
  int own = 0;
  if (kind == RTE_CLR_PAD && index >= 0 && index < e.objs.count) own = e.objs.at(index)->block;
  if (kind == RTE_CLR_TRACE && index >= 0 && index < e.traces.count)
    own = e.traces.at(index)->block;
  if (own > 0) s.block = own, s.own = 1;
  return s;
}

double blockdist(int block, int layer, int column) {
  const RteEngine &e = rte_en;
  if (block < 0 || block >= e.nblocks) block = 0;
  return e.drblk[((size_t)block * RTE_MAXLAYERS + layer) * 4 + column];
}

// The layers the check walks: the probe's for kinds 6 and 7, else every layer with a box.
int checklayers(int kind, int layers[RTE_MAXLAYERS]) {
  const RteClrIndex &x = rte_en.clr;
  int n = 0;
  for (int l = 0; l < x.L; ++l) {
    if (x.box[l][0] == x.box[l][1]) continue;
    if ((kind == RTE_CLR_RECT || kind == RTE_CLR_SEG) && l != x.probe.layer) continue;
    layers[n++] = l;
  }
  return n;
}

// Shrinks the rectangle probe by the box of a counted candidate grown by v. 1 when it collapsed.
bool shrinkprobe(const float *bu, double v) {
  RteProbe &p = rte_en.clr.probe;
  double B[4] = {bu[0] - v, bu[1] + v, bu[2] - v, bu[3] + v};
  bool x1in = p.x1 > B[0] && p.x1<B[1], x2in = p.x2> B[0] && p.x2 < B[1];
  bool y1in = p.y1 > B[2] && p.y1<B[3], y2in = p.y2> B[2] && p.y2 < B[3];
  bool xspan = !x1in && !x2in && p.x1 <= B[0] && B[1] <= p.x2;
  bool yspan = !y1in && !y2in && p.y1 <= B[2] && B[3] <= p.y2;
  bool xcross = x1in || x2in || xspan, ycross = y1in || y2in || yspan;
  // Across the run: lo, hi the probe's edges, b0, b1 the grown box's, u0, u1 the box's own.
  bool alongy = p.orient != 0;
  double &lo = alongy ? p.x1 : p.y1, &hi = alongy ? p.x2 : p.y2;
  bool loin = alongy ? x1in : y1in, hiin = alongy ? x2in : y2in;
  bool span = alongy ? xspan : yspan, cross = alongy ? ycross : xcross;
  double b0 = alongy ? B[0] : B[2], b1 = alongy ? B[1] : B[3];
  double u0 = alongy ? bu[0] : bu[2], u1 = alongy ? bu[1] : bu[3];
  bool mlo = loin && cross, mhi = hiin && cross;
  if (mlo && mhi) {
    p.x1 = p.x2 = p.y1 = p.y2 = 0;
    return true;
  }
  if (mlo) {
    lo = b1;
  } else if (mhi) {
    hi = b0;
  } else if (span && cross) {
    if (hi - u1 >= u0 - lo)
      lo = b1;
    else
      hi = b0;
  }
  return false;
}

}  // namespace

double rte_clrdist(const RteClrHandle *h, int layer, int kind, int index, int row, int net) {
  const RteEngine &e = rte_en;
  int c = rte_padlike(h->kind, h->index, h->row) + rte_padlike(kind, index, row);
  if (c < 0 || c > 2) rte_fatal(1324, -1, 0, 0, 1);
  Side a = sideof(h->kind, h->index, h->net), b = sideof(kind, index, net);
  if (a.group >= 0 && b.group >= 0 && a.group < e.ngroups && b.group < e.ngroups && e.drgrp) {
    int blk = e.drgrp[(size_t)a.group * e.ngroups + b.group];
    if (blk >= 0) a.block = b.block = blk;
  }
  double da = blockdist(a.block, layer, c), db = blockdist(b.block, layer, c);
  if (a.own || b.own) return std::min(da, db);
  return std::max(std::max(a.value, da), std::max(b.value, db));
}

int rte_clrtest(RteClrHandle *h, double d, int openends) {
  const RteClrIndex &x = rte_en.clr;
  switch (h->kind) {
    case RTE_CLR_PAD: return padconflict(h->index, d);
    case RTE_CLR_ROUTE: return routeconflict(h->index, h->row, d, openends);
    case RTE_CLR_AREA: return areaconflict(h->index, d);
    case RTE_CLR_TRACE: return traceconflict(h->index, h->row, d);
    case RTE_CLR_VIATYPE:
    case RTE_CLR_STUB: return 1;
    case RTE_CLR_RECT: {
      const RteProbe &p = x.probe;
      GeoPoint r[12];
      int nr = roundrect(p.x1 - d, p.y1 - d, p.x2 + d, p.y2 + d, 0, r);
      int v = geo_polycross(&rte_if.work, x.pts, x.n, r, nr);
      if (v == -2) rte_nomem();
      if (v < 0) rte_fatal(1310, -1, 0, 0, 1);
      return v == 1;
    }
    case RTE_CLR_SEG: {
      const RteProbe &p = x.probe;
      return geo_linepolycross(&rte_if.work, x.pts, x.n, p.x1, p.y1, p.x2, p.y2, 2 * (p.hw + d)) !=
             0;
    }
    default: rte_fatal(1273, -1, 0, 0, 1);
  }
}

void rte_clrcollect(int kind, int index, int row, double dist, double dx, double dy, int net,
                    int openends) {
  RteEngine &e = rte_en;
  RteClrIndex &x = e.clr;
  rte_clrfree();
  int boxnet = -1;
  if (!rte_clrbox(kind, index, row, &boxnet)) return;
  x.kind = kind, x.index = index, x.row = row;
  double D = kind == RTE_CLR_VIATYPE ? std::max(dist, rte_par.dist[8] * e.ratio) : dist;
  int layers[RTE_MAXLAYERS];
  int nl = checklayers(kind, layers);
  float boxes[RTE_MAXLAYERS][4];
  std::copy(&x.box[0][0], &x.box[0][0] + RTE_MAXLAYERS * 4, &boxes[0][0]);
  for (int i = 0; i < nl; ++i) {
    int l = layers[i];
    // With design-rule blocks: the largest distance any pair may need on the layer (a trace
    // column smaller than the pad columns must not hide a pad).
    double M = D;
    if (e.blockson)
      M = std::max(e.maxnetclr, std::max(e.drmax[l][0], std::max(e.drmax[l][1], e.drmax[l][2])));
    const float *b = boxes[l];
    x.q[0] = (float)(b[0] - M + dx), x.q[1] = (float)(b[1] + M + dx);
    x.q[2] = (float)(b[2] - M + dy), x.q[3] = (float)(b[3] + M + dy);
    // The result list holds the newest report first: each goes to the list's front, so the
    // candidate list keeps the order in which they were found.
    for (RteClrHandle *h = rte_clrquery(l); h; h = h->next) {
      RteNode *c = rte_nodealloc();
      c->cand = RteCandLink{x.cand[l], h};
      x.cand[l] = c;
    }
  }
  for (int i = 0; i < nl; ++i) {
    int l = layers[i];
    if (!x.cand[l]) continue;
    x.layer = l;
    rte_clroutline(dx, dy);
    for (RteNode **at = &x.cand[l]; *at;) {
      RteNode *c = *at;
      RteClrHandle *h = c->cand.handle;
      double d = e.blockson               ? rte_clrdist(h, l, kind, index, row, net)
                 : h->kind == RTE_CLR_PAD ? D
                                          : dist;
      if (rte_clrtest(h, d, openends)) {
        at = &c->cand.next;
        continue;
      }
      *at = c->cand.next;
      rte_nodefree(c);
    }
    rte_clroutlinefree();
  }
  // The evaluation reads the layers the boxes had.
  std::copy(&boxes[0][0], &boxes[0][0] + RTE_MAXLAYERS * 4, &x.box[0][0]);
}

int rte_clrcheck(int kind, int index, int row, double dist, double dx, double dy, int net,
                 int traces, int openends, int *path) {
  RteEngine &e = rte_en;
  RteClrIndex &x = e.clr;
  rte_clrcollect(kind, index, row, dist, dx, dy, net, openends);
  int layers[RTE_MAXLAYERS];
  int nl = checklayers(kind, layers);
  int result = 0, single = -1, counted = 0, broken = 0, collapsed = 0;
  for (int i = 0; i < nl; ++i) {
    for (RteNode *c = x.cand[layers[i]]; c; c = c->cand.next) {
      const RteClrHandle *h = c->cand.handle;
      bool viapad = kind == RTE_CLR_VIATYPE && (h->kind == RTE_CLR_PAD || h->kind == RTE_CLR_AREA);
      if (!viapad) {
        if (net >= 0 && h->net == net) continue;
        if (!traces && h->kind == RTE_CLR_TRACE) continue;
        if (!traces && h->kind == RTE_CLR_ROUTE) {
          const RteRoute &r = *e.routes.at(h->index);
          if (h->row < 0 || h->row >= r.ngeo || (r.geo[h->row].flags & RTE_GP_ROLE) != RTE_GP_OBJ)
            continue;
        }
      }
      int p = -1;
      if (h->kind == RTE_CLR_ROUTE) p = h->index;
      if (h->kind == RTE_CLR_PAD && (e.objs.at(h->index)->kind & 0x0F) == RTE_OBJ_VIA)
        p = e.objs.at(h->index)->owner;
      if (!counted) {
        single = p;
      } else if (!broken && p != single) {
        bool sameroutes = single >= 0 && p >= 0 && e.routes.at(single)->net == e.routes.at(p)->net;
        if (!sameroutes) single = -1, broken = 1;
      }
      counted = 1;
      result = 1;
      if (kind != RTE_CLR_RECT || collapsed) continue;
      int hn = -1;
      if (!rte_clrbox(h->kind, h->index, h->row, &hn)) rte_fatal(1244, -1, 0, 0, 1);
      double v = e.blockson ? rte_clrdist(h, x.probe.layer, kind, index, row, net) : dist;
      collapsed = shrinkprobe(x.box[x.probe.layer], v);
    }
  }
  rte_clrfree();
  if (path) *path = counted ? single : -1;
  return result;
}
