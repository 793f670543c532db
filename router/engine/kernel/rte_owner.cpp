// Router engine kernel: the owner of an occupied cell (terminal object, route, supply record,
// stored trace or via escape), the walk from a trace cell back to its terminal, and the routes
// whose geometry passes through a cell with their off-grid offsets there.
#include <algorithm>
#include <climits>
#include <cmath>

#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"

namespace {

bool istrace(int c) { return c >= RTE_TRACE && c < RTE_COPPER; }

// The supply record of the net owning copper slot s (fatal 1217 for a slot without net).
int slotsupply(int slot, int x, int y, int layer) {
  const RteEngine &e = rte_en;
  for (int i = 0; i < e.supply.count; ++i) {
    const RteSupply &s = *e.supply.at(i);
    if (s.kind == RTE_SUP_COPPER && s.plane == slot && s.net >= 0) return e.nets.at(s.net)->supply;
  }
  rte_fatal(1217, x, y, layer, 1);
}

// The first and last plain grid points of a route (-1 none).
void plainends(const RteRoute &r, int *first, int *last) {
  *first = *last = -1;
  for (int i = 0; i < r.npts; ++i)
    if (!(r.pts[i].flags & RTE_RP_SPECIAL)) {
      if (*first < 0) *first = i;
      *last = i;
    }
}

}  // namespace

int rte_traceowner(int layer, int x, int y, int *net, int *island, int *obj, int *owner) {
  const RteEngine &e = rte_en;
  const RteGeomCache &g = e.g;
  *net = -1, *island = 0, *obj = -1, *owner = -1;
  int cx = x, cy = y, steps = 0, limit = g.W + g.H;
  int c = g.cols[layer][cx][cy];
  while (istrace(c)) {
    int s = c & 3;
    cy += s == 0 ? -1 : s == 1 ? 1 : 0;
    cx += s == 2 ? 1 : s == 3 ? -1 : 0;
    if (cx < 0 || cx >= g.W || cy < 0 || cy >= g.H || ++steps > limit)
      rte_fatal(1051, x, y, layer, 1);
    c = g.cols[layer][cx][cy];
  }
  bool walked = steps > 0;
  if ((c & 0xF8) == RTE_OFFGRID) {
    int trace = -1, rect = -1;
    if (rte_netrectat(cx, cy, layer, &trace, &rect)) {
      const RteGeoTrace &t = *e.traces.at(trace);
      *net = t.net, *island = t.island;
      return 1;
    }
    if (walked) rte_fatal(1164, cx, cy, layer, 1);
    return 0;
  }
  if ((c & 0xF0) == RTE_FOOT) {
    int o = rte_objat(cx, cy, layer);
    if (o < 0) rte_fatal(1052, cx, cy, layer, 1);
    const RteObj &ob = *e.objs.at(o);
    if (ob.net < 0) return 0;
    *net = ob.net, *island = ob.island, *obj = o;
    if (!walked && (ob.kind & ~RTE_OBJ_TEMP) != RTE_OBJ_STOREDVIA) *owner = ob.owner;
    return 1;
  }
  if (walked) rte_fatal(1051, cx, cy, layer, 1);
  return 0;
}

int rte_gridthrough(int net, int x, int y, int layer, int key) {
  const RteEngine &e = rte_en;
  for (int r = e.nets.at(net)->firstroute; r >= 0; r = e.routes.at(r)->next) {
    const RteRoute &rt = *e.routes.at(r);
    if ((rt.flags & RTE_RT_DELETED) || (key != RTE_NOKEY && rt.island != key)) continue;
    for (int i = 0; i < rt.npts; ++i) {
      const RteRoutePoint &a = rt.pts[i];
      if (!(a.flags & RTE_RP_SPECIAL) && a.layer == layer && a.x == x && a.y == y) return r;
      if (i + 1 == rt.npts) break;
      const RteRoutePoint &b = rt.pts[i + 1];
      if ((a.flags & RTE_RP_SPECIAL) || (b.flags & RTE_RP_SPECIAL) || a.layer != layer ||
          b.layer != layer)
        continue;
      if ((a.x == x && b.x == x && std::min(a.y, b.y) <= y && y <= std::max(a.y, b.y)) ||
          (a.y == y && b.y == y && std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x)))
        return r;
    }
  }
  return -1;
}

int rte_cellowner(int x, int y, int layer, int *owner) {
  const RteEngine &e = rte_en;
  int c = e.g.cols[layer][x][y];
  *owner = -1;
  if (c >= RTE_COPPER && c < RTE_REACHED) {
    int slot = c & 0x3F;
    if (slot == 63) return -1;
    *owner = slotsupply(slot, x, y, layer);
    return RTE_TK_SUPPLY;
  }
  if ((c & 0xF8) == RTE_OFFGRID) {
    int trace = -1, rect = -1;
    if (!rte_netrectat(x, y, layer, &trace, &rect)) return -1;
    *owner = trace;
    return RTE_TK_TRACE;
  }
  int net = -1, island = 0, obj = -1, route = -1;
  if (!rte_traceowner(layer, x, y, &net, &island, &obj, &route)) return -1;
  // The cell itself a pin or stored-via footprint: that object; a router via of an unused
  // escape: the escape.
  if ((c & 0xF1) == RTE_FOOT) {
    if (obj < 0) rte_fatal(1165, x, y, layer, 1);
    *owner = obj;
    return RTE_TK_OBJ;
  }
  if ((c & 0xF1) == (RTE_FOOT | 1) && route < 0) {
    const RteObj &o = *e.objs.at(obj);
    if ((o.kind & ~RTE_OBJ_TEMP) != RTE_OBJ_VIA) rte_fatal(1233, x, y, layer, 1);
    if (o.fanout >= 0) {
      if (e.escapes.at(o.fanout)->user >= 0) rte_fatal(1247, x, y, layer, 1);
      *owner = o.fanout;
      return RTE_TK_ESCAPE;
    }
  }
  if (route < 0) route = rte_routethrough(net, x, y, layer, island, nullptr, nullptr);
  if (route < 0) route = rte_routethrough(net, x, y, layer, RTE_NOKEY, nullptr, nullptr);
  // A cell whose corner the geometry cuts off (a chamfer, a staircase made one diagonal) lies
  // on the route's grid runs only.
  if (route < 0) route = rte_gridthrough(net, x, y, layer, island);
  if (route < 0) route = rte_gridthrough(net, x, y, layer, RTE_NOKEY);
  if (route < 0) rte_fatal(1050, x, y, layer, 1);
  *owner = route;
  return RTE_TK_ROUTE;
}

int rte_routethrough(int net, int x, int y, int layer, int key, float *across, float *along,
                     int *alongy) {
  const RteEngine &e = rte_en;
  const double g = e.cell, half = g / 2, px = x * g, py = y * g;
  for (int r = e.nets.at(net)->firstroute; r >= 0; r = e.routes.at(r)->next) {
    const RteRoute &rt = *e.routes.at(r);
    if ((rt.flags & RTE_RT_DELETED) || (key != RTE_NOKEY && rt.island != key)) continue;
    int first = -1, last = -1;
    plainends(rt, &first, &last);
    if (first >= 0 && ((rt.pts[first].x == x && rt.pts[first].y == y) ||
                       (rt.pts[last].x == x && rt.pts[last].y == y)))
      continue;
    for (int i = 0; i + 1 < rt.ngeo; ++i) {
      const RteGeoPt &a = rt.geo[i], &b = rt.geo[i + 1];
      if ((a.flags & RTE_GP_OBJ) || (b.flags & RTE_GP_OBJ) || (a.flags & RTE_GP_TYPE) ||
          (b.flags & RTE_GP_TYPE) || a.layer != layer || b.layer != layer)
        continue;
      bool horiz = std::fabs(a.y - b.y) <= 0.01, vert = std::fabs(a.x - b.x) <= 0.01;
      if (horiz == vert) continue;
      // Across: the segment's line within half a cell; along: its span meets the cell's.
      double c = horiz ? a.y : a.x, pc = horiz ? py : px, pa = horiz ? px : py;
      double s0 = horiz ? std::fmin(a.x, b.x) : std::fmin(a.y, b.y);
      double s1 = horiz ? std::fmax(a.x, b.x) : std::fmax(a.y, b.y);
      if (std::fabs(c - pc) > half || s1 < pa - half || s0 > pa + half) continue;
      if (across) *across = (float)(c - pc);
      if (alongy) *alongy = vert;
      if (along) {
        // A bend of the route inside the cell's span along the segment.
        *along = 0;
        const RteGeoPt *ends[2] = {&a, &b};
        for (int k = 0; k < 2; ++k) {
          int idx = i + k;
          if (idx == 0 || idx == rt.ngeo - 1) continue;
          double v = horiz ? ends[k]->x : ends[k]->y;
          if (std::fabs(v - pa) < half) *along = (float)(v - pa);
        }
      }
      return r;
    }
  }
  return -1;
}

int rte_tracepos(int x, int y, int layer, float *across, float *along, int *alongy) {
  const RteEngine &e = rte_en;
  *across = *along = 0;
  if (e.p36 < 2 || (e.g.cols[layer][x][y] & 0xE0) != RTE_TRACE) return 0;
  int net = -1, island = 0, obj = -1, route = -1;
  if (!rte_traceowner(layer, x, y, &net, &island, &obj, &route) || net < 0) return 0;
  if (rte_routethrough(net, x, y, layer, RTE_NOKEY, across, along, alongy) < 0) return 0;
  return std::fabs(*across) > 0.01 || std::fabs(*along) > 0.01;
}
