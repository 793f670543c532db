// Router engine emission: a route's grid points turned into polylines in engine units. Corners
// are cut at 45 degrees where the cells allow, off-grid pins are entered and left along their
// pad sides or diagonals, offset points are applied, runs split where another route of the net
// ends on them, and the route's vias and escape stubs go out with it. Everything is written
// through the pen, so that one walk builds the route's geometry and hands it to the host.
#include <algorithm>
#include <cmath>

#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"

namespace {

int sgn(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
double sgn1(double v) { return v < 0 ? -1.0 : 1.0; }  // +1 for 0
bool plain(const RteRoutePoint &p) { return (p.flags & RTE_RP_SPECIAL) == 0; }

// A free cell: below the occupied codes or reached by a search.
bool freecode(int c) { return c < RTE_FOOT || c >= RTE_REACHED; }

// The corner at point i of a route's points: plain with offset 0 between two plain neighbours
// on its layer, one leg along x and the other along y, no end of another route of the net.
// (sx, sy): the direction into the inside of the corner.
bool corner(const RteRoutePoint *pts, int count, int i, int net, int *sx, int *sy) {
  if (i <= 0 || i >= count - 1) return false;
  const RteRoutePoint &a = pts[i - 1], &c = pts[i], &b = pts[i + 1];
  if (!plain(a) || !plain(c) || !plain(b) || c.off != 0 || a.layer != c.layer || b.layer != c.layer)
    return false;
  bool ax = a.y == c.y && a.x != c.x, ay = a.x == c.x && a.y != c.y;
  bool bx = b.y == c.y && b.x != c.x, by = b.x == c.x && b.y != c.y;
  if (!((ax && by) || (ay && bx))) return false;
  if (rte_otherrouteend(net, c.x, c.y, c.layer)) return false;
  *sx = sgn(a.x - c.x) + sgn(b.x - c.x);
  *sy = sgn(a.y - c.y) + sgn(b.y - c.y);
  return true;
}

// A neighbour of point i within one cell in both axes already has class 2 (in its low bits).
bool besidefull(const RteRoutePoint *pts, int count, int i) {
  for (int j : {i - 1, i + 1}) {
    if (j < 0 || j >= count) continue;
    if (std::abs(pts[j].x - pts[i].x) <= 1 && std::abs(pts[j].y - pts[i].y) <= 1 &&
        (pts[j].corner & 3) == 2)
      return true;
  }
  return false;
}

// The simple test: the cells diagonally inward from the corner over traces and approach cells
// up to the first other cell, which must be free.
int simpleclass(const RteRoutePoint *pts, int count, int i, int sx, int sy) {
  if (besidefull(pts, count, i)) return 0;
  const RteRoutePoint &c = pts[i];
  for (int x = c.x + sx, y = c.y + sy; rte_ingrid(x, y); x += sx, y += sy) {
    int code = rte_gridcode(x, y, c.layer);
    if ((code & 0xE0) == RTE_TRACE || (code & 0xFC) == RTE_APPROACH) continue;
    return freecode(code) ? 2 : 0;
  }
  return 0;
}

// The pen's pending point with its coordinate across the run replaced (x when the run from the
// previous cell changes rows, y when it stays in its row).
struct Conv {
  int mode = 0, layer = 0, netcode = 0;
  double width = 0;
  int started = 0;
  void emit(double x, double y) {
    rte_penmove(x, y, 0, mode, layer, width, 0, netcode, -1, started);
    started = 1;
  }
  void jog(bool changesrows, double cross) {
    const RtePen &p = rte_en.pen;
    if (!p.pending || !started) return;
    if (changesrows)
      emit(cross, p.py);
    else
      emit(p.px, cross);
  }
};

// The end of a route at (x, y) on the layer that lies on a grid point of another route of the
// net: in the gridless modes that route may have been straightened off the point, leaving the
// end apart from its copper. The nearest point of the net's other routes on the layer within a
// cell, when the end's copper does not already overlap one of them; the step to it must pass
// the segment probe (else the end stays as it is).
bool endsnap(int route, int net, int layer, double width, double clr, double x, double y,
             double *qx, double *qy) {
  const RteEngine &e = rte_en;
  double best = e.cell;
  bool found = false;
  for (int r = e.nets.at(net)->firstroute; r >= 0; r = e.routes.at(r)->next) {
    const RteRoute &o = *e.routes.at(r);
    if (r == route || (o.flags & RTE_RT_DELETED) || !o.geo) continue;
    for (int i = 0; i + 1 < o.ngeo; ++i) {
      const RteGeoPt &a = o.geo[i], &b = o.geo[i + 1];
      if ((a.flags & RTE_GP_LAST) || (b.flags & RTE_GP_FIRST) ||
          ((a.flags | b.flags) & RTE_GP_OBJ) || a.layer != layer || b.layer != layer)
        continue;
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double px = a.x + t * dx, py = a.y + t * dy, d = std::hypot(px - x, py - y);
      if (d < (width + o.width) / 2 - 0.01) return false;  // the copper overlaps already
      if (d < best) best = d, *qx = px, *qy = py, found = true;
    }
  }
  if (!found) return false;
  rte_en.clr.probe = RteProbe{x, y, *qx, *qy, layer, width / 2, 0};
  return rte_clrcheck(RTE_CLR_SEG, 0, -1, clr, 0, 0, net, 1, 0, nullptr) == 0;
}

}  // namespace

int rte_otherrouteend(int net, int x, int y, int layer) {
  const RteEngine &e = rte_en;
  for (int r = e.nets.at(net)->firstroute; r >= 0; r = e.routes.at(r)->next) {
    const RteRoute &rt = *e.routes.at(r);
    if ((rt.flags & RTE_RT_DELETED) || rt.npts < 2) continue;
    for (const RteRoutePoint *p : {&rt.pts[0], &rt.pts[rt.npts - 1]})
      if (p->x == x && p->y == y && p->layer == layer &&
          !(p->flags & (RTE_RP_VIA | RTE_RP_PIN | RTE_RP_RECT)))
        return -1;
  }
  return 0;
}

int rte_pinflags(int obj, int layer, int x, int y, int *value) {
  const RteEngine &e = rte_en;
  const RteObj &o = *e.objs.at(obj);
  const RtePattern &p = rte_fppattern(o.footprint);
  auto own = [&](int cx, int cy, const RtePatternCell **cell) {
    for (int i = 0; i < p.count; ++i) {
      const RtePatternCell &c = p.cells[i];
      if (o.x + c.dx == cx && o.y + c.dy == cy && o.layer + c.layer == layer) {
        if (cell) *cell = &c;
        return true;
      }
    }
    return false;
  };
  const RtePatternCell *cell = nullptr;
  *value = 0;
  if (!own(x, y, &cell)) return 0;
  int flags = cell->flags;
  *value = cell->value;
  if ((flags & RTE_PC_ENTRY) && cell->value != 0) {
    int d = e.p31 > 1 ? 2 : 1;
    const int nb[4][2] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}};
    for (const auto &n : nb) {
      int nx = x + n[0], ny = y + n[1];
      if (rte_ingrid(nx, ny) && (rte_gridcode(nx, ny, layer) & 0xF1) == RTE_FOOT &&
          !own(nx, ny, nullptr)) {
        flags |= RTE_PC_CROWDED;
        break;
      }
    }
  }
  return flags;
}

void rte_clippinexit(double ax, double ay, double *x, double *y, int pin) {
  const double px = rte_objx(pin), py = rte_objy(pin);
  const double X = *x, Y = *y;
  auto oneside = [](double a, double b, double c) { return (a > c) == (b > c); };
  auto between = [](double v, double a, double b) {
    return v > std::min(a, b) && v < std::max(a, b);
  };
  if (between(px, X, ax) && oneside(Y, ay, py) && std::fabs(X - ax) > 0.01) {
    *x = px, *y = ay + (Y - ay) * (px - ax) / (X - ax);
  } else if (between(py, Y, ay) && oneside(X, ax, px) && std::fabs(Y - ay) > 0.01) {
    *x = ax + (X - ax) * (py - ay) / (Y - ay), *y = py;
  } else if (((X > px && X > ax) || (X < px && px < ax)) && oneside(Y, ay, py)) {
    *x = px, *y = ay;
  } else if (((Y > py && Y > ay) || (Y < py && py < ay)) && oneside(X, ax, px)) {
    *x = ax, *y = py;
  }
}

namespace {

// The points rte_pinentry adds, pin side first, into pts; their count.
int entrypoints(double x1, double y1, double x2, double y2, int flags, int n, double width,
                double pts[2][2]) {
  const RteEngine &e = rte_en;
  const double sx = sgn1(x1 - x2), sy = sgn1(y1 - y2);
  const double ax = std::fabs(x1 - x2), ay = std::fabs(y1 - y2);
  int np = 0;
  auto add = [&](double x, double y) { pts[np][0] = x, pts[np][1] = y, ++np; };
  if (flags & RTE_PC_STRAIGHTX) {
    if (flags & RTE_PC_ALONGY)
      add(x2, y1);
    else
      add(x1, y2);
  } else if (std::fabs(ay - ax) > 0.01) {
    // The entry step: the grid divided by 2^(p - 1) with parameter 54 (p) at 1 or more unless
    // corners stay sharp; without it no entry offset.
    const int p = rte_par.val[RTE_P_PINENTRYSUB];
    const bool divided = p >= 1 && rte_par.val[RTE_P_ONGRID] != 2;
    const double s = divided ? e.cell / (double)(1 << (p - 1)) : e.cell;
    if (flags & RTE_PC_CROWDED) n = std::max(0, n - (int)std::ceil(width / s * 0.7071067811865476));
    const double I = divided ? n * s : 0;
    const int f = flags & (RTE_PC_ENTRY | RTE_PC_ALONGY);
    if (ay > ax) {
      if (f == (RTE_PC_ENTRY | RTE_PC_ALONGY)) {
        add(x1, y2 + sy * (ax + I));
        add(x2, y2 + sy * I);
      } else if (f == RTE_PC_ENTRY) {
        add(x1, y2 + sy * (ax - I));
        add(x2 + sx * I, y2);
      } else if (2 * ax > ay + 0.01) {
        add(x2, y1 - sy * ax);
      } else {
        add(x1, y2 + sy * ax);
      }
    } else {
      if (f == (RTE_PC_ENTRY | RTE_PC_ALONGY)) {
        add(x2 + sx * (ay - I), y1);
        add(x2, y2 + sy * I);
      } else if (f == RTE_PC_ENTRY) {
        add(x2 + sx * (ay + I), y1);
        add(x2 + sx * I, y2);
      } else if (2 * ay > ax + 0.01) {
        add(x1 - sx * ay, y2);
      } else {
        add(x2 + sx * ay, y1);
      }
    }
  }
  return np;
}

void emitentry(const double pts[2][2], int np, int dir, int mode, int layer, double width,
               int netcode) {
  for (int i = 0; i < np; ++i) {
    const double *q = pts[dir == 0 ? i : np - 1 - i];
    rte_penmove(q[0], q[1], 0, mode, layer, width, 0, netcode, -1, 1);
  }
}

// The entry points between the grid point (x2, y2) and the pin at (x1, y1) as rte_pinentry
// gives them when their way keeps the clearance; else the way along the pad's axes, first along
// the grid point's row or column, whichever keeps it. False when none does (pts then holds the
// entry as the rule gives it).
bool clearpoints(double x1, double y1, double x2, double y2, int flags, int n, int layer,
                 double width, int net, double clearance, double pts[2][2], int *np) {
  *np = entrypoints(x1, y1, x2, y2, flags, n, width, pts);
  auto clear = [&](const double(*q)[2], int m) {
    double px = x2, py = y2;
    for (int i = m - 1; i >= -1; --i) {
      const double qx = i >= 0 ? q[i][0] : x1, qy = i >= 0 ? q[i][1] : y1;
      if (!rte_segclear(px, py, qx, qy, layer, width, net, clearance)) return false;
      px = qx, py = qy;
    }
    return true;
  };
  if (clear(pts, *np)) return true;
  const double along[2][1][2] = {{{x1, y2}}, {{x2, y1}}};
  for (const auto &a : along)
    if (clear(a, 1)) {
      pts[0][0] = a[0][0], pts[0][1] = a[0][1], *np = 1;
      return true;
    }
  return false;
}

// rte_pinentry whose way from the grid point to the pin keeps the clearance (clearpoints): an
// entry that comes too close to another net's copper (a diagonal past the corner of a
// neighbouring pad) goes along the pad's axes instead; when no way keeps it (the search refuses
// such entries in gridless mode 1), the entry stays as the rule gives it.
void clearentry(double x1, double y1, double x2, double y2, int flags, int n, int dir, int mode,
                int layer, double width, int netcode, int net, double clearance) {
  double pts[2][2];
  int np = 0;
  clearpoints(x1, y1, x2, y2, flags, n, layer, width, net, clearance, pts, &np);
  emitentry(pts, np, dir, mode, layer, width, netcode);
}

}  // namespace

int rte_pinwayclear(int x, int y, int layer, int clip, int ox, int oy, double width, int net,
                    double clearance) {
  const RteEngine &e = rte_en;
  int obj = -1;
  if (!rte_offcentre(x, y, layer, &obj)) return 1;
  const double g = e.cell;
  double X = x * g, Y = y * g;
  if (clip) rte_clippinexit(ox * g, oy * g, &X, &Y, obj);
  int value = 0;
  const int flags = rte_pinflags(obj, layer, x, y, &value);
  double pts[2][2];
  int np = 0;
  return clearpoints(rte_objx(obj), rte_objy(obj), X, Y, flags, value, layer, width, net, clearance,
                     pts, &np);
}

void rte_pinentry(double x1, double y1, double x2, double y2, int flags, int n, int dir, int mode,
                  int layer, double width, int netcode) {
  double pts[2][2];
  const int np = entrypoints(x1, y1, x2, y2, flags, n, width, pts);
  emitentry(pts, np, dir, mode, layer, width, netcode);
}

void rte_cornersnone(RteRoutePoint *pts, int count) {
  for (int i = 0; i < count; ++i) pts[i].corner = 0;
}

void rte_cornersimple(RteRoutePoint *pts, int count, int net) {
  rte_cornersnone(pts, count);
  // From both ends toward the middle; corners that point to -y wait for a second sweep.
  for (int sweep = 0; sweep < 2; ++sweep)
    for (int v = 0; v < count; ++v) {
      int i = v % 2 == 0 ? v / 2 : count - 1 - v / 2;
      int sx = 0, sy = 0;
      if (sweep == 1 && pts[i].corner != 3) continue;
      if (!corner(pts, count, i, net, &sx, &sy)) continue;
      pts[i].corner = (uint8_t)(sweep == 0 && sy < 0 ? 3 : simpleclass(pts, count, i, sx, sy));
    }
}

void rte_cornerfull(RteRoutePoint *pts, int count, int net) {
  const RteEngine &e = rte_en;
  rte_cornersnone(pts, count);
  auto shortleg = [&](int a, int b) {
    return std::abs(pts[a].x - pts[b].x) <= 2 && std::abs(pts[a].y - pts[b].y) <= 2;
  };
  for (int i = 0; i < count; ++i) {
    int sx = 0, sy = 0;
    if (!corner(pts, count, i, net, &sx, &sy)) continue;
    const RteRoutePoint &c = pts[i];
    bool stair = (shortleg(i - 1, i) && plain(pts[i - 1]) && i - 1 != 0) ||
                 (shortleg(i, i + 1) && plain(pts[i + 1]) && i + 1 != count - 1);
    int sw = stair ? 4 : 0;
    int dx = c.x + sx, dy = c.y + sy;
    // Without the exact check of the gridless modes 2 and up, no chamfer cuts toward a pad,
    // blocked cell or copper area inside the corner: a pad's corner may fill that cell up to
    // its edge, nearer than the clearance to even a half chamfer. This holds inside a
    // staircase too, where the cut of a neighbour would otherwise carry over to this corner.
    if (e.p36 < 2 && rte_ingrid(dx, dy) && rte_cls[RTE_CLS_HARD][rte_gridcode(dx, dy, c.layer)]) {
      pts[i].corner = 0;
      continue;
    }
    if (besidefull(pts, count, i)) {
      pts[i].corner = (uint8_t)(sw + 3);
      continue;
    }
    bool free = rte_ingrid(dx, dy) && freecode(rte_gridcode(dx, dy, c.layer));
    if (free && e.p31 > 1)
      free = freecode(rte_gridcode(c.x, dy, c.layer)) && freecode(rte_gridcode(dx, c.y, c.layer));
    pts[i].corner = (uint8_t)(sw + (free && e.p36 < 2 ? 2 : 1));
  }
  // Staircases: runs of staircase corners with short legs and no offsets.
  for (int i = 0; i < count;) {
    if (pts[i].corner < 4) {
      ++i;
      continue;
    }
    int j = i;
    while (j + 1 < count && pts[j + 1].corner >= 4 && shortleg(j, j + 1) && pts[j].off == 0 &&
           pts[j + 1].off == 0)
      ++j;
    bool half = false;
    for (int k = i; k <= j; ++k) half = half || pts[k].corner == 5;
    for (int k = i; k <= j; ++k) {
      int c = pts[k].corner;
      pts[k].corner = (uint8_t)(half && (c == 6 || c == 7) ? 1 : c - 4);
    }
    i = j + 1;
  }
  for (int i = 0; i < count; ++i)
    if (pts[i].corner > 2) pts[i].corner = 0;
}

void rte_jointee(int x1, int y1, int x2, int y2, int layer, double off1, double off2, int mode,
                 double width, int route, int netcode, int net) {
  const RteEngine &e = rte_en;
  (void)off1;
  if ((x1 == x2) == (y1 == y2)) return;
  const bool alongx = y1 == y2;
  const double g = e.cell;
  const int lo = alongx ? std::min(x1, x2) : std::min(y1, y2);
  const int hi = alongx ? std::max(x1, x2) : std::max(y1, y2);
  const int from = alongx ? x1 : y1;
  const int across = alongx ? y1 : x1;
  int lastd = -1;
  double lastoff = -1e30;
  for (;;) {
    int count = 0, bestd = 0;
    const RteRoutePoint *best = nullptr;
    for (int r = e.nets.at(net)->firstroute; r >= 0; r = e.routes.at(r)->next) {
      const RteRoute &rt = *e.routes.at(r);
      if (r == route || (rt.flags & RTE_RT_DELETED) || rt.npts < 2) continue;
      for (const RteRoutePoint *p : {&rt.pts[0], &rt.pts[rt.npts - 1]}) {
        int a = alongx ? p->x : p->y, c = alongx ? p->y : p->x;
        if (p->layer != layer || (p->flags & (RTE_RP_VIA | RTE_RP_PIN | RTE_RP_RECT)) ||
            c != across || a < lo || a > hi)
          continue;
        int d = std::abs(a - from);
        if (d < lastd || (d == lastd && p->off <= lastoff)) continue;
        ++count;
        if (!best || d < bestd || (d == bestd && p->off < best->off)) best = p, bestd = d;
      }
    }
    if (!best) return;
    double sx = best->x * g, sy = best->y * g;
    if (e.p36 >= 2) {
      (alongx ? sx : sy) += best->off;
      if (off2 != 0) {
        (alongx ? sy : sx) += off2;
        const RtePen &p = e.pen;
        if (p.pending) {
          if (alongx)
            rte_penmove(p.px, sy, 0, mode, layer, width, 0, netcode, -1, 1);
          else
            rte_penmove(sx, p.py, 0, mode, layer, width, 0, netcode, -1, 1);
        }
      }
    }
    rte_penmove(sx, sy, 0, mode, layer, width, 0, netcode, -1, 1);
    rte_penflush();
    rte_penmove(sx, sy, 0, mode, layer, width, 0, netcode, -1, 0);
    lastd = bestd, lastoff = best->off;
    if (count <= 1) return;
  }
}

void rte_snaprect(int rect, int mode, double width, int netcode, int cont, double x, double y) {
  const RteEngine &e = rte_en;
  const RteNetRect &r = *e.rects.at(rect);
  const RteGeoTrace &t = *e.traces.at(r.trace);
  const GeoPoint &a = t.pts[r.seg], &b = t.pts[r.seg + 1];
  double da = std::fabs(a.x - x) + std::fabs(a.y - y), db = std::fabs(b.x - x) + std::fabs(b.y - y);
  const GeoPoint &p = da < db ? a : b;
  rte_penmove(p.x, p.y, 0, mode, r.layer, width, 0, netcode, -1, cont);
}

void rte_emitstub(int escape, int mode, int netcode, int dir, int *started) {
  const RteEngine &e = rte_en;
  const RteEscape &opt = *e.escapes.at(escape);
  const RteStub &st = e.stubs.base[opt.stub];
  const double ox = rte_objx(opt.pin), oy = rte_objy(opt.pin);
  const int startflag = dir == 0 ? RTE_GP_FIRST : RTE_GP_LAST;
  const int endflag = dir == 0 ? RTE_GP_LAST : RTE_GP_FIRST;
  int cont = dir == 0 ? 0 : *started, lastlayer = -1, lastflags = 0, any = 0;
  for (int k = 0; k < st.n; ++k) {
    const RteStubPoint &p = st.pts[dir == 0 ? k : st.n - 1 - k];
    if (p.flags & RTE_GP_OBJ) continue;
    int type = p.flags & RTE_GP_TYPE;
    if (type != 0 && type != 1 && type != 2) rte_fatal(1231, -1, 0, 0, 1);
    if (p.layer < 0) rte_fatal(1232, -1, 0, 0, 1);
    if (dir != 0 && type != 0) type = 3 - type;
    if ((p.flags & startflag) || (any && p.layer != lastlayer) || (any && (lastflags & endflag)))
      cont = 0;
    rte_penmove(ox + p.x, oy + p.y, type, mode, p.layer, st.width, 0, netcode, -1, cont);
    cont = 1, any = 1;
    lastlayer = p.layer, lastflags = p.flags;
  }
  *started = any ? !(lastflags & endflag) : *started;
}

void rte_emitroute(int route, int mode) {
  RteEngine &e = rte_en;
  RteRoute &rt = *e.routes.at(route);
  RteNet &net = *e.nets.at(rt.net);
  const double g = e.cell;
  if (mode == 2 || mode == 3) {
    rte_routeunindex(route);
    if (rt.geo) rte_free(rt.geo);
    if (rt.hnd) rte_free(rt.hnd);
    rt.geo = nullptr, rt.hnd = nullptr, rt.ngeo = 0;
    net.usedlen -= rt.length;
    rt.length = 0;
  }
  e.geobuild.count = 0;
  e.pen.pending = 0;
  if (rt.flags & RTE_RT_DELETED) return;
  RteRoutePoint *pts = rt.pts;
  int n = rt.npts;
  const int netcode = net.number;
  for (int k = 0; k < n; ++k) {
    if (pts[k].flags & RTE_RP_VIA) rte_emitvia(pts[k].x, mode, netcode);
    if (pts[k].flags & RTE_RP_ESCAPE) rte_emitescapevias(pts[k].x, mode, netcode);
  }
  if (mode != 0) {
    if (rte_par.val[RTE_P_ONGRID] == 2)
      rte_cornersnone(pts, n);
    else if (rte_par.val[RTE_P_ONGRID] == 1 || rt.runr >= 1)
      rte_cornersimple(pts, n, rt.net);
    else
      rte_cornerfull(pts, n, rt.net);
  }
  Conv cv;
  cv.mode = mode, cv.netcode = netcode, cv.width = rt.width;
  // A route that ends on a via escape (the search reached it) starts with its escape point: the
  // stub is drawn first, and the path proper begins with the next point (its first point, with
  // no point before it to enter from).
  if (n > 0 && (pts[0].flags & RTE_RP_ESCAPE)) {
    rte_emitstub(pts[0].x, mode, netcode, 0, &cv.started);
    ++pts, --n;
  }
  const int *par = rte_par.val;
  int player = -1, pcx = 0, pcy = 0, pflags = 0;
  double poff = 0, PX = 0, PY = 0;
  for (int k = 0; n >= 2 && k < n; ++k) {
    RteRoutePoint &pt = pts[k];
    if (pt.spare & 1) {
      pt.spare &= (uint8_t)~1;
      continue;
    }
    if (pt.flags & RTE_RP_VIA) {
      player = -1;
      continue;
    }
    if (pt.flags & RTE_RP_ESCAPE) continue;
    const int layer = pt.layer;
    cv.layer = layer;
    if (player < 0 || (layer != player && k > 0)) cv.started = 0;
    const bool changesrows = pcy != pt.y;  // the run from the previous cell
    // Tee joins where another route of the net ends on the run.
    if (par[RTE_P_MERGEPOINTS] >= 1 && cv.started && mode != 0 && net.multi && plain(pt) && k > 0 &&
        (pflags & RTE_RP_SPECIAL) == 0) {
      if (par[RTE_P_GRIDLESS] >= 2 && (pt.off != 0 || poff != 0))
        cv.jog(pcx == pt.x, pcx == pt.x ? pt.x * g + pt.off : pt.y * g + pt.off);
      rte_jointee(pcx, pcy, pt.x, pt.y, layer, poff, pt.off, mode, rt.width, route, netcode,
                  rt.net);
    }
    // The chamfer directions of a corner.
    int cls = k == 0 || k == n - 1 ? 0 : pt.corner;
    int ix = 0, iy = 0, ox = 0, oy = 0;
    if (cls != 0) {
      ix = sgn(pt.x - pts[k - 1].x), iy = sgn(pt.y - pts[k - 1].y);
      ox = sgn(pts[k + 1].x - pt.x), oy = sgn(pts[k + 1].y - pt.y);
      if (std::abs(ix) + std::abs(iy) != 1 || std::abs(ox) + std::abs(oy) != 1 || ix * ox + iy * oy)
        rte_fatal(1088, pt.x, pt.y, layer, 1);
    }
    // The position.
    double X = pt.x * g, Y = pt.y * g;
    if (pt.flags & RTE_RP_RECT) {
      const RteNetRect &r = *e.rects.at(pt.x);
      double lo = std::min(r.from, r.to), hi = std::max(r.from, r.to);
      if (r.vertical) {
        X = r.centre;
        Y = pt.y < r.y0 ? lo : pt.y > r.y1 ? hi : pt.y * g;
      } else {
        Y = r.centre;
        X = pt.y < r.x0 ? lo : pt.y > r.x1 ? hi : pt.y * g;
      }
    } else if (pt.flags & RTE_RP_PIN) {
      X = rte_objx(pt.x), Y = rte_objy(pt.x);
    } else if (pt.flags & RTE_RP_OFFSET) {
      (pt.flags & RTE_RP_OFFY ? Y : X) += pt.off;
      RteRoutePoint *nx = k + 1 < n ? &pts[k + 1] : nullptr;
      if (nx && (nx->flags & RTE_RP_OFFSET) &&
          (nx->flags & RTE_RP_OFFY) != (pt.flags & RTE_RP_OFFY)) {
        (nx->flags & RTE_RP_OFFY ? Y : X) += nx->off;
        nx->spare |= 1;
      } else if (k + 2 < n && plain(pts[k + 2]) && pts[k + 2].off != 0) {
        (pts[k + 2].y == pt.y ? Y : X) += pts[k + 2].off;
        if (nx) nx->spare |= 1;
      }
    } else if (pt.off != 0 && par[RTE_P_GRIDLESS] >= 2 && k > 0) {
      (changesrows ? X : Y) += pt.off;
      cv.jog(changesrows, changesrows ? X : Y);
    }
    // A stored trace's end the route starts on.
    if (par[RTE_P_MERGEPOINTS] == 2 && (pt.flags & RTE_RP_RECT) && k == 0) {
      rte_snaprect(pt.x, mode, rt.width, netcode, cv.started, X, Y);
      cv.started = 1;
    }
    // The entry into a pin, or the step of a changed offset.
    if ((pt.flags & RTE_RP_PIN) && k > 0 && (pflags & RTE_RP_SPECIAL) == 0) {
      int value = 0, flags = rte_pinflags(pt.x, layer, pcx, pcy, &value);
      clearentry(X, Y, PX, PY, flags, value, 1, mode, layer, rt.width, netcode, rt.net,
                 net.clearance);
    } else if (par[RTE_P_GRIDLESS] >= 2 && k >= 2 && pt.off != poff) {
      bool across = (pt.flags & RTE_RP_OFFSET) ? !changesrows : changesrows;
      cv.jog(across, across ? X : Y);
    }
    // An end on another route of the net, in the gridless modes: joined to that route's copper.
    double qx = 0, qy = 0;
    const bool snap = e.p36 != 0 && (k == 0 || k == n - 1) && plain(pt) && pt.off == 0 &&
                      endsnap(route, rt.net, layer, rt.width, net.clearance, X, Y, &qx, &qy);
    if (snap && k == 0) cv.emit(qx, qy);
    // The point: a chamfered corner, a point clipped onto a pin's axes, or the point itself.
    bool done = false;
    if (cls == 1 || cls == 2) {
      double size = cls == 2 ? g : g / 2;
      double ax = X - ix * size, ay = Y - iy * size, bx = X + ox * size, by = Y + oy * size;
      bool ok = true;
      if (par[RTE_P_GRIDLESS] >= 2) {
        e.clr.probe = RteProbe{ax, ay, bx, by, layer, rt.width / 2, 0};
        ok = rte_clrcheck(RTE_CLR_SEG, 0, -1, net.clearance, 0, 0, rt.net, 1, 0, nullptr) == 0;
      }
      if (ok) {
        cv.emit(ax, ay);
        cv.emit(bx, by);
        done = true;
      }
    } else if (plain(pt) && pt.off == 0 && k > 0 && k < n - 1) {
      const RteRoutePoint &a = pts[k - 1], &b = pts[k + 1];
      const RteRoutePoint *pin = (a.flags & RTE_RP_PIN) && plain(b)   ? &a
                                 : (b.flags & RTE_RP_PIN) && plain(a) ? &b
                                                                      : nullptr;
      if (pin) {
        const RteRoutePoint &other = pin == &a ? b : a;
        rte_clippinexit(other.x * g, other.y * g, &X, &Y, pin->x);
      }
    }
    if (!done) cv.emit(X, Y);
    if (snap && k == n - 1) cv.emit(qx, qy);
    // A stored trace's end the route ends on; the exit from a pin.
    if (par[RTE_P_MERGEPOINTS] == 2 && (pt.flags & RTE_RP_RECT) && k == n - 1)
      rte_snaprect(pt.x, mode, rt.width, netcode, 1, X, Y);
    if ((pt.flags & RTE_RP_PIN) && k + 1 < n && plain(pts[k + 1])) {
      const RteRoutePoint &q = pts[k + 1];
      int value = 0, flags = rte_pinflags(pt.x, layer, q.x, q.y, &value);
      // In the gridless modes the exit goes to the next point as the shift of the run after it
      // (held by the run's end) moves it.
      double qx = q.x * g, qy = q.y * g;
      if (par[RTE_P_GRIDLESS] >= 2 && k + 2 < n && plain(pts[k + 2]) && pts[k + 2].off != 0)
        (pts[k + 2].y == q.y ? qy : qx) += pts[k + 2].off;
      clearentry(X, Y, qx, qy, flags, value, 0, mode, layer, rt.width, netcode, rt.net,
                 net.clearance);
    }
    player = layer, pcx = pt.x, pcy = pt.y, pflags = pt.flags, poff = pt.off, PX = X, PY = Y;
  }
  if (n > 0 && (pts[n - 1].flags & RTE_RP_ESCAPE))
    rte_emitstub(pts[n - 1].x, mode, netcode, 1, &cv.started);
  rte_penflush();
  if (mode == 2 || mode == 3) {
    const RteArray<RteGeoPt> &b = e.geobuild;
    rt.geo = static_cast<RteGeoPt *>(rte_malloc(sizeof(RteGeoPt) * std::max(b.count, 1)));
    std::copy(b.base, b.base + b.count, rt.geo);
    rt.ngeo = b.count;
    if (e.p36 != 0 && b.count > 0)
      rt.hnd = static_cast<RteClrHandle *>(rte_zalloc(sizeof(RteClrHandle) * b.count));
    double len = 0;
    for (int i = 1; i < b.count; ++i)
      len += std::hypot(b.base[i].x - b.base[i - 1].x, b.base[i].y - b.base[i - 1].y);
    rt.length = (float)len;
    net.usedlen += rt.length;
    rte_routeindex(route);
  }
}
