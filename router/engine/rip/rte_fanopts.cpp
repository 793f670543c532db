// Router engine: the fan-out options of SMD pins. An option is a via escape stub (a via beside
// the pad with a short trace to it, or a via in the pad) checked at the pin, with the matrix
// cells it occupies as tiles (via tiles: via type, cell, -1, via object or -1; 5 x 5 cell tiles:
// mask, origin, layer). Switching an option on places its vias and reserves its cells (0x58);
// switching it off takes them out again. Made in the routing preparation by the grid-array
// generator (parameter 47) and the via-in-pad generator (parameter 51).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_rip_int.h"

namespace {

// The stub's via point k (0x40) as an absolute position (engine units) at the pin.
struct ViaAt {
  double x, y;
  int cx, cy;
};
ViaAt viaat(const RteStubPoint &p, double px, double py) {
  const double cell = rte_en.cell;
  const double x = px + p.x, y = py + p.y;
  return {x, y, (int)std::floor(x / cell), (int)std::floor(y / cell)};
}

// The via footprint of the type for the position inside its cell, -1 none.
int viafp(int viatype, const ViaAt &v) {
  const double cell = rte_en.cell;
  return rte_viafootprint(viatype, v.x - v.cx * cell, v.y - v.cy * cell);
}

// The via footprint of the option's via tile k (the stub's k-th via point at the pin).
int tilefp(const RteEscape &opt, int k) {
  const RteEngine &e = rte_en;
  const RteStub &st = e.stubs.base[opt.stub];
  const double px = rte_objx(opt.pin), py = rte_objy(opt.pin);
  for (int i = 0; i < st.n; ++i)
    if ((st.pts[i].flags & RTE_GP_OBJ) && k-- == 0)
      return viafp(st.pts[i].layer, viaat(st.pts[i], px, py));
  return -1;
}

// A via of the type at the position reaches a supply plane of the net.
bool viasupply(int viatype, double x, double y, int net) {
  const RteEngine &e = rte_en;
  const int mask = e.padstacks.at(e.viatypes.at(viatype)->padstack)->supplymask;
  for (int i = 0; i < e.nsupply; ++i) {
    if (mask <= 0 || !(mask & (1 << i))) continue;
    const int planenet = e.supplynet[i];
    if (e.suptop[i] < 0) {
      if (planenet == net) return true;
      continue;
    }
    const int a = rte_supplyareaat(x, y, -1, -1, i, 0, 0);
    if (a >= 0 ? e.supareas.at(a)->net == net : a == -1 && planenet == net) return true;
  }
  return false;
}

// Every point of the stub at the pin keeps its clearance (gridless modes only).
bool stubclear(int stub, int pin) {
  const RteEngine &e = rte_en;
  if (e.p36 == 0) return true;
  const RteStub &st = e.stubs.base[stub];
  const double px = rte_objx(pin), py = rte_objy(pin);
  for (int row = 0; row < st.n; ++row)
    if (rte_clrcheck(RTE_CLR_STUB, stub, row, e.stdclr, px, py, e.objs.at(pin)->net, 1, 0, nullptr))
      return false;
  return true;
}

// The via footprint cells of the type at cell (x, y) lie inside the matrix.
bool viainside(int x, int y) {
  const RteEngine &e = rte_en;
  const int mx = e.maxpatw + 1, my = e.maxpath + 1;
  return x - mx >= 0 && x + mx < e.g.W && y - my >= 0 && y + my < e.g.H;
}

}  // namespace

void rte_fanpath(int pin, int stub) {
  RteEngine &e = rte_en;
  RteObj &o = *e.objs.at(pin);
  if ((o.kind & ~RTE_OBJ_TEMP) != RTE_OBJ_PIN || o.part < 0) rte_fatal(1218, o.x, o.y, o.layer, 1);
  // A pin without a net is never fanned out: its option would place a via of no net.
  if (o.net < 0) return;
  int *link = &o.fanout;
  for (; *link >= 0; link = &e.escapes.at(*link)->next)
    if (e.escapes.at(*link)->stub == stub) return;
  if (!stubclear(stub, pin)) return;
  const RteStub &st = e.stubs.base[stub];
  const double px = rte_objx(pin), py = rte_objy(pin);
  e.tiles.count = 0;
  bool preferred = false;
  for (int i = 0; i < st.n; ++i) {
    const RteStubPoint &p = st.pts[i];
    if (!(p.flags & RTE_GP_OBJ)) continue;
    const ViaAt v = viaat(p, px, py);
    const int fp = viainside(v.cx, v.cy) ? viafp(p.layer, v) : -1;
    // In grid mode the clearance of other copper is kept by cells only: a via off its type's
    // own place in the cell could come too close to a trace beside it.
    const bool offplace = e.p36 == 0 && fp != e.viatypes.at(p.layer)->fp1;
    if (fp < 0 || offplace ||
        !rte_viafits(p.layer, v.cx, v.cy, rte_par.val[RTE_P_FANTERMMARK], st.layer, fp)) {
      e.tiles.count = 0;
      return;
    }
    preferred |= viasupply(p.layer, v.x, v.y, o.net);
    rte_viaonpads(p.layer, v.cx, v.cy, fp);
    rte_viapoint(v.cx, v.cy, p.layer);
  }
  for (int i = 0; i + 1 < st.n; ++i) {
    const RteStubPoint &p = st.pts[i];
    if (p.flags & (RTE_GP_LAST | RTE_GP_OBJ)) continue;
    const RteStubPoint &q = st.pts[i + 1];
    rte_rastercapsule(px + p.x, py + p.y, px + q.x, py + q.y, p.layer, st.width,
                      e.nets.at(o.net)->clearance, RTE_W_COLLECT);
  }
  RteTile *tiles = nullptr;
  const int n = e.tiles.count;
  if (n > 0) {
    tiles = static_cast<RteTile *>(rte_malloc(sizeof(RteTile) * n));
    std::copy(e.tiles.base, e.tiles.base + n, tiles);
  }
  e.tiles.count = 0;
  RteOwned own(tiles);
  RteEscape *opt = rte_tablenew(&e.escapes, 64);
  own.release();
  *opt = RteEscape{-1, stub, pin, tiles, n, -1, 0, (uint8_t)preferred};
  *link = e.escapes.count - 1;
}

int rte_fanset(int option, int on) {
  RteEngine &e = rte_en;
  RteEscape &opt = *e.escapes.at(option);
  if (opt.active == on) return 1;
  if (!on && opt.user >= 0) return 0;
  const RteStub &st = e.stubs.base[opt.stub];
  const RteObj &pin = *e.objs.at(opt.pin);
  if (on) {
    if (!stubclear(opt.stub, opt.pin)) return 0;
    for (int i = 0, k = 0; i < opt.ntiles; ++i) {
      const RteTile &t = opt.tiles[i];
      if (t.layer >= 0) continue;
      const int fp = tilefp(opt, k++);
      const bool placed = t.obj >= 0 && !(e.objs.at(t.obj)->kind & RTE_OBJ_TEMP);
      if (!placed &&
          (fp < 0 || !rte_viafits(t.mask, t.x, t.y, rte_par.val[RTE_P_FANTERMMARK], st.layer, fp)))
        return 0;
    }
    // The stub's cells: a trace or router via laid there since the option was made would lie
    // under its copper.
    for (int i = 0; i < opt.ntiles; ++i) {
      const RteTile &t = opt.tiles[i];
      if (t.layer < 0) continue;
      for (int b = 0; b < 25; ++b) {
        const int x = t.x + b % 5, y = t.y + b / 5;
        if (!(t.mask & (1 << b)) || !rte_ingrid(x, y)) continue;
        const int code = rte_gridcode(x, y, t.layer);
        if ((code >= RTE_TRACE && code <= 0x7F) || (code & 0xF1) == (RTE_FOOT | 1)) return 0;
      }
    }
  }
  for (int i = 0, k = 0; i < opt.ntiles; ++i) {
    RteTile &t = opt.tiles[i];
    if (t.layer >= 0) continue;
    const int fp = tilefp(opt, k++);
    if (!on) {
      if (t.obj < 0) rte_fatal(1238, t.x, t.y, -1, 1);
      rte_viaout(t.obj);
      continue;
    }
    const RteViaType &vt = *e.viatypes.at(t.mask);
    if (t.obj < 0) {
      const int net = pin.net, island = pin.island, block = pin.block;
      const int v = rte_objadd(t.x, t.y, 0, net, island, RTE_OBJ_VIA, fp >= 0 ? fp : vt.fp1, -1, 0,
                               1, st.width, block);
      e.objs.at(v)->fanout = option;
      opt.tiles[i].obj = v;
      ++e.nstoredvias;
    } else {
      rte_viain(t.obj, pin.net, pin.island, 1);
      e.objs.at(t.obj)->owner = -1;
    }
  }
  for (int i = 0; i < opt.ntiles; ++i) {
    const RteTile &t = opt.tiles[i];
    if (t.layer < 0) continue;
    for (int b = 0; b < 25; ++b) {
      if (!(t.mask & (1 << b))) continue;
      const int x = t.x + b % 5, y = t.y + b / 5;
      if (!rte_ingrid(x, y)) continue;
      const int code = rte_gridcode(x, y, t.layer);
      if (on && code <= RTE_FREE_MAX)
        rte_cellwrite(x, y, t.layer, RTE_OFFGRID);
      else if (!on && code >= RTE_OFFGRID && code <= RTE_OFFGRID + 7 &&
               !rte_escapeheld(x, y, t.layer, option))
        rte_cellwrite(x, y, t.layer, 0);
    }
  }
  opt.active = (uint8_t)on;
  return 1;
}

int rte_escapeheld(int x, int y, int layer, int except) {
  const RteEngine &e = rte_en;
  for (int q = 0; q < e.escapes.count; ++q) {
    const RteEscape &opt = *e.escapes.at(q);
    if (q == except || !opt.active) continue;
    for (int i = 0; i < opt.ntiles; ++i) {
      const RteTile &t = opt.tiles[i];
      const int dx = x - t.x, dy = y - t.y;
      if (t.layer == layer && dx >= 0 && dx < 5 && dy >= 0 && dy < 5 &&
          (t.mask & (1 << (dx + 5 * dy))))
        return 1;
    }
  }
  int trace = -1, rect = -1;
  return rte_netrectat(x, y, layer, &trace, &rect) ? 1 : 0;
}

int rte_fanon(int pin, int preferred) {
  RteEngine &e = rte_en;
  for (int q = e.objs.at(pin)->fanout; q >= 0; q = e.escapes.at(q)->next) {
    if (preferred && !e.escapes.at(q)->preferred) continue;
    if (e.escapes.at(q)->active) continue;
    if (rte_fanset(q, 1)) {
      rte_intlistadd(q);
      return q;
    }
  }
  return -1;
}

void rte_fanoff() {
  RteEngine &e = rte_en;
  for (int i = 0; i < e.ints.count; ++i) rte_fanset(e.ints.base[i], 0);
  rte_intlistclear();
}

void rte_fannet(int conn, int all, double width) {
  RteEngine &e = rte_en;
  const RteConn &c = e.conns.base[conn];
  const int i1 = e.objs.at(c.t1)->island;
  const int i2 = c.t2 >= 0 ? e.objs.at(c.t2)->island : i1;
  for (int o = e.nets.at(c.net)->firstobj; o >= 0; o = e.objs.at(o)->next) {
    const RteObj &ob = *e.objs.at(o);
    if (ob.kind != RTE_OBJ_PIN || ob.part < 0 || ob.fanout < 0) continue;
    if (!all && ob.island != i1 && ob.island != i2) continue;
    if (ob.width >= width - 0.01) rte_fanon(o, 0);
  }
}

void rte_fanvia() {
  RteEngine &e = rte_en;
  for (int l = 0; l < RTE_MAXLAYERS; ++l) e.padstub[l] = -1;
  for (int l = 0; l < e.g.L; ++l) {
    int best = -1, span = 0;
    for (int v = 0; v < e.viatypes.count; ++v) {
      const RteViaType &vt = *e.viatypes.at(v);
      if (!vt.layers[l] || vt.mode != 2 || !vt.partial) continue;
      int first = -1, last = -1;
      for (int k = 0; k < e.g.L; ++k)
        if (vt.layers[k]) {
          if (first < 0) first = k;
          last = k;
        }
      const RteViaType *b = best >= 0 ? e.viatypes.at(best) : nullptr;
      if (!b || vt.nlayers < b->nlayers || (vt.nlayers == b->nlayers && last - first <= span))
        best = v, span = last - first;
    }
    if (best >= 0) e.padstub[l] = rte_offgridgeom(0, 0, 0, l, best);
  }
}

void rte_padfan(int pin) {
  RteEngine &e = rte_en;
  const RteObj &o = *e.objs.at(pin);
  if (o.kind != RTE_OBJ_PIN || o.part < 0 || o.fanout >= 0 || !rte_issmdpad(pin)) return;
  const RtePadstack &ps = *e.padstacks.at(e.footprints.at(o.footprint)->padstack);
  const int layer = ps.single;
  if (layer < 0 || layer >= RTE_MAXLAYERS || e.padstub[layer] < 0) return;
  rte_fanpath(pin, e.padstub[layer]);
}

namespace {

// The x extent of the points turned by -a about the origin, moved by (-cx, -cy) first; false
// for no points.
bool turnedbox(const GeoPoint *pts, int n, double cx, double cy, double a, double *lo, double *hi) {
  if (n <= 0) return false;
  const double c = std::cos(-a), s = std::sin(-a);
  *lo = 1e300, *hi = -1e300;
  for (int i = 0; i < n; ++i) {
    const double x = pts[i].x - cx, y = pts[i].y - cy;
    const double tx = x * c - y * s;
    *lo = std::min(*lo, tx), *hi = std::max(*hi, tx);
  }
  return true;
}

// The largest distance of a point from (cx, cy).
double reach(const GeoPoint *pts, int n, double cx, double cy) {
  double r = 0;
  for (int i = 0; i < n; ++i) r = std::max(r, std::hypot(pts[i].x - cx, pts[i].y - cy));
  return r;
}

// The distance of (x, y) from the segment (0, 0) - (ex, ey).
double segdist(double x, double y, double ex, double ey) {
  const double l2 = ex * ex + ey * ey;
  const double t = l2 > 0 ? std::clamp((x * ex + y * ey) / l2, 0.0, 1.0) : 0;
  return std::hypot(x - t * ex, y - t * ey);
}

struct ArrayPin {
  int obj;
  double x, y;
  int mark = 0;  // 1 on the array, 2 another pad stack, 0 dropped
  int col = 0, row = 0, quadrant = 0;
  bool interior = false;
};

}  // namespace

void rte_gridfan(int part) {
  RteEngine &e = rte_en;
  const RtePart &pt = e.parts.base[part];
  const int n = pt.pins.count;
  if (n == 0 || e.viatypes.count == 0) return;
  // The array pad stack: the one most pins use (the first on a tie), on a single layer.
  std::vector<int> uses(e.padstacks.count, 0);
  for (int i = 0; i < n; ++i)
    ++uses[e.footprints.at(e.objs.at(pt.pins.base[i].obj)->footprint)->padstack];
  const int ps = (int)(std::max_element(uses.begin(), uses.end()) - uses.begin());
  if (uses[ps] == 0) rte_fatal(1245, -1, 0, 0, 1);
  const RtePadstack &aps = *e.padstacks.at(ps);
  if (aps.single < 0 || uses[ps] < 0.8 * n) return;
  std::vector<ArrayPin> pins;
  int layer = -1;
  double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
  for (int i = 0; i < n; ++i) {
    const int o = pt.pins.base[i].obj;
    ArrayPin p{o, rte_objx(o), rte_objy(o)};
    p.mark = e.footprints.at(e.objs.at(o)->footprint)->padstack == ps ? 1 : 2;
    if (p.mark == 1) {
      if (layer < 0) {
        if (aps.alllayers || !(aps.drill < 0)) return;
        layer = aps.single;
      }
      xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
      ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    }
    pins.push_back(p);
  }
  const double W = xmax - xmin, H = ymax - ymin;
  if (W < 0.01 || H < 0.01) return;
  // Pitches: the smallest distances above 0.01 between pins on the array.
  double px = W, py = H;
  for (ArrayPin &p : pins)
    if (p.mark == 1 && (!rte_issmdpad(p.obj) || e.objs.at(p.obj)->layer != layer)) p.mark = 0;
  for (size_t i = 0; i < pins.size(); ++i) {
    if (pins[i].mark != 1) continue;
    for (size_t j = i + 1; j < pins.size(); ++j) {
      const double dx = std::fabs(pins[j].x - pins[i].x), dy = std::fabs(pins[j].y - pins[i].y);
      if (dx > 0.01) px = std::min(px, dx);
      if (dy > 0.01) py = std::min(py, dy);
    }
  }
  const int C = (int)std::floor(W / px + 0.5), R = (int)std::floor(H / py + 0.5);
  const double tol = rte_par.dist[6] * e.ratio;
  if (std::fabs(W - C * px) > tol || std::fabs(H - R * py) > tol) return;
  int quadrants = 0;
  for (ArrayPin &p : pins) {
    if (p.mark != 1) continue;
    p.col = (int)std::floor((p.x - xmin) / px + 0.5);
    p.row = (int)std::floor((p.y - ymin) / py + 0.5);
    if (std::fabs(p.x - (xmin + p.col * px)) > tol || std::fabs(p.y - (ymin + p.row * py)) > tol) {
      p.mark = 0;
      continue;
    }
    p.quadrant = 2 * (p.col <= C / 2) + (p.row <= R / 2);
    p.interior = p.col > 0 && p.col < C && p.row > 0 && p.row < R;
    if (p.interior) quadrants |= 1 << p.quadrant;
  }
  if (quadrants != 15) return;
  // The pads turned so that x runs along the array diagonal.
  const double a = std::atan2(py, px);
  double padmin = 0, padmax = 0, padreach = 0;
  int marked = 0;
  for (ArrayPin &p : pins) {
    if (p.mark != 1) continue;
    GeoPoint *polys[RTE_MAXLAYERS];
    int np[RTE_MAXLAYERS];
    rte_objpolys(p.obj, polys, np);
    double lo = 0, hi = 0;
    const bool boxed = turnedbox(polys[layer], np[layer], p.x, p.y, a, &lo, &hi);
    if (boxed) padreach = std::max(padreach, reach(polys[layer], np[layer], p.x, p.y));
    rte_objpolysfree(polys, np);
    if (!boxed) {
      p.mark = 0;
      continue;
    }
    padmin = std::min(padmin, lo), padmax = std::max(padmax, hi);
    ++marked;
  }
  if (marked <= 7 || marked < 0.8 * n) return;
  const int p47 = rte_par.val[RTE_P_BGAFANOUT];
  auto admitted = [&](const ArrayPin &p) { return p.mark == 1 && (p47 != 1 || p.interior); };
  const double dg = std::hypot(px, py);
  auto qualifies = [&](int v) {
    const RteViaType &vt = *e.viatypes.at(v);
    return vt.layers[layer] && vt.mode == 2;
  };
  std::vector<std::array<int, 4>> taken;
  std::vector<int> takenlayers;
  int rotation = 0;
  bool rising = true;
  for (int v = 0; v < e.viatypes.count; ++v) {
    if (!qualifies(v)) continue;
    const RteViaType &vt = *e.viatypes.at(v);
    const RtePadstack &vps = *e.padstacks.at(vt.padstack);
    double vmin = 0, vmax = 0;
    if (!turnedbox(vps.shape[layer], vps.nshape[layer], 0, 0, a, &vmin, &vmax)) continue;
    double r = (dg + padmin - e.stdclr - vmax) / dg;
    if (r <= 0.5) {
      bool later = false;
      for (int w = v + 1; w < e.viatypes.count && !later; ++w) later = qualifies(w);
      if (later) continue;
    }
    r = std::min(r, 0.5);
    const double drill = vps.drill > 0 ? vps.drill : 0;
    if (!(padmax <= r * dg - drill && padmin <= r * dg + vmin)) continue;
    // The via and the stub also keep their clearance from the two pads beside the diagonal
    // (the rule above only measures along it; below half the diagonal those pads come nearer).
    const double vx = r * px, vy = r * py;
    const double viar = reach(vps.shape[layer], vps.nshape[layer], 0, 0);
    const double need = padreach + e.stdclr;
    if (std::hypot(px - vx, vy) < need + viar || std::hypot(vx, py - vy) < need + viar ||
        segdist(px, 0, vx, vy) < need + e.stdwidth / 2 ||
        segdist(0, py, vx, vy) < need + e.stdwidth / 2)
      continue;
    std::array<int, 4> stubs;
    for (int k = 0; k < 4; ++k)
      stubs[k] =
          rte_offgridgeom(1, (k & 2) ? -r * px : r * px, (k & 1) ? -r * py : r * py, layer, v);
    if (rising && (takenlayers.empty() || vt.nlayers >= takenlayers.back()))
      rotation = (int)takenlayers.size() + 1;
    else
      rising = false;
    taken.push_back(stubs);
    takenlayers.push_back(vt.nlayers);
    for (const ArrayPin &p : pins) {
      if (!admitted(p)) continue;
      const int net = e.objs.at(p.obj)->net;
      if (net < 0 || e.nets.at(net)->supply <= 0) continue;
      if (viasupply(v, p.x + r * px, p.y + r * py, net)) rte_fanpath(p.obj, stubs[p.quadrant]);
    }
  }
  for (int i = 0; i < (int)taken.size(); ++i)
    for (const ArrayPin &p : pins) {
      if (!admitted(p)) continue;
      const int t = rotation >= 2 && i < rotation ? (i + p.row + p.col) % rotation : i;
      rte_fanpath(p.obj, taken[t][p.quadrant]);
    }
}

void rte_escapeusers(int route) {
  RteEngine &e = rte_en;
  const RteRoute &rt = *e.routes.at(route);
  for (int i = 0; i < rt.npts; ++i)
    if ((rt.pts[i].flags & RTE_RP_SPECIAL) == RTE_RP_ESCAPE) {
      RteEscape &opt = *e.escapes.at(rt.pts[i].x);
      opt.user = route;
      opt.active = 1;
    }
}
