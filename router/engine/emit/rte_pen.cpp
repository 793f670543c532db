// Router engine emission: the point emitter (the pen) that turns point sequences into the
// host's path calls and the geometry build list, merging collinear points and taking out short
// U-turns; the progress report with the requests of the abort poll.
#include <cmath>

#include "rte_emit_int.h"
#include "rte_frame_int.h"
#include "rte_int.h"
#include "rte_writeback_int.h"

namespace {

// The pending point with the path's attributes to the host and/or the build list.
void emitpending() {
  RtePen &p = rte_en.pen;
  p.ex = p.px, p.ey = p.py;
  rte_emitpoint(p.layer, p.mode, p.px, p.py, p.type, p.cont, p.width, p.disponly, p.net, p.owner);
}

// Takes a short U-turn out of the pending point before it is emitted: (dx, dy) the step to the
// new point, (lx, ly) the step that led to the pending point.
void uturn(double dx, double dy) {
  RtePen &p = rte_en.pen;
  const double g = rte_en.cell, lx = p.lx, ly = p.ly;
  auto shortstep = [g](double v) { return std::fabs(v) > 0.01 && std::fabs(v) < g; };
  double adx = std::fabs(dx), ady = std::fabs(dy), alx = std::fabs(lx), aly = std::fabs(ly);
  if (ady > 0.01 && aly > 0.01 && dy * ly < 0 && (ady < g || aly < g)) {
    if (ady > aly) {
      if (shortstep(lx)) p.px += lx;
      p.py -= ly;
    } else if (ady == aly && alx < adx) {
      // Out and back by the same distance with a jog across: the pending point goes back to
      // the point before it (keeping its y left a spike of up to a grid into the clearance).
      p.px -= lx;
      p.py -= ly;
    } else {
      if (shortstep(lx)) p.px -= dx;
      p.py += dy;
    }
  } else if (adx > 0.01 && alx > 0.01 && dx * lx < 0 && (adx < g || alx < g)) {
    if (alx < adx) {
      p.px -= lx;
      if (shortstep(ly)) p.py += ly;
    } else if (alx == adx && ady > aly) {
      p.px -= lx;  // as in y
      p.py -= ly;
    } else {
      p.px += dx;
      if (shortstep(ly)) p.py -= dy;
    }
  }
}

}  // namespace

void rte_geomadd(double x, double y, int flags, int layer) {
  RteArray<RteGeoPt> &b = rte_en.geobuild;
  if (b.count > 0) {
    const RteGeoPt &l = b.base[b.count - 1];
    if (l.flags == flags && l.layer == layer && std::fabs(l.x - x) <= 0.01 &&
        std::fabs(l.y - y) <= 0.01)
      return;
  }
  *rte_push(&b, 5) = RteGeoPt{(float)x, (float)y, layer, flags};
}

void rte_emitpoint(int layer, int mode, double x, double y, int type, int cont, double width,
                   int disponly, int net, int owner) {
  const RteEngine &e = rte_en;
  if (mode == 2 || mode == 3)
    rte_geomadd(x, y, (type & RTE_GP_TYPE) | (cont ? 0 : RTE_GP_FIRST), layer);
  if (mode == 2) return;
  double cx = (x - e.ox) * e.inv, cy = (y - e.oy) * e.inv;
  if (!cont)
    rte_pathbegin(net, owner, mode != 0, layer, width * e.inv, disponly, cx, cy, type);
  else
    rte_pathpoint(cx, cy, type);
}

void rte_penmove(double x, double y, int type, int mode, int layer, double width, int disponly,
                 int net, int owner, int cont) {
  RtePen &p = rte_en.pen;
  if (!cont) {
    rte_penflush();
    p.lx = p.ly = 0;
    p.merged = 0;
    p.mode = mode, p.layer = layer, p.width = width, p.disponly = disponly;
    p.net = net, p.owner = owner;
  } else if (p.pending) {
    double dx = x - p.px, dy = y - p.py;
    bool corners = p.type == 0 && type == 0;
    bool may =
        corners && p.cont && !p.merged && !(p.disponly && rte_par.val[RTE_P_MERGEPOINTS] == 2);
    bool tiny = std::fabs(dx) <= 0.01 && std::fabs(dy) <= 0.01;
    bool along = std::fabs(dx * p.ly - dy * p.lx) <= 0.01 && dx * p.lx + dy * p.ly >= -0.01;
    if (corners && !p.cont && tiny) return;  // the path has not left its first point yet
    if (may && (tiny || along)) {
      // The pending point lies on the straight run: it is dropped.
      p.lx += dx, p.ly += dy;
      p.px = x, p.py = y, p.type = type;
      return;
    }
    // Grid mode: a pending corner where the path turns back by more than a right angle (a
    // spike: an acid trap on etching) with a leg of at most half the width is dropped; the
    // segment from the last point emitted to the new point lies within the copper of the two.
    // (The gridless modes take spikes out of the stored geometry with the clearance check.)
    if (rte_en.p36 == 0 && p.type == 0 && p.cont && !p.disponly &&
        rte_spike(p.px - p.ex, p.py - p.ey, dx, dy, p.width) == 2) {
      p.lx = x - p.ex, p.ly = y - p.ey;
      p.px = x, p.py = y, p.type = type;
      return;
    }
    const double ox = p.px, oy = p.py;
    if (!p.disponly) uturn(dx, dy);
    // Grid mode: a U-turn taken out may move the pending point back onto the point emitted last,
    // which is then not emitted twice; and the step that leads to the new point is the one from
    // where the pending point went (the step before the move would have the next U-turn move the
    // new point back along a step that was never drawn, leaving a spike).
    const bool moved = std::fabs(p.px - ox) > 0.01 || std::fabs(p.py - oy) > 0.01;
    const bool grid = rte_en.p36 == 0;
    if (!(grid && moved && p.type == 0 && p.cont && std::fabs(p.px - p.ex) <= 0.01 &&
          std::fabs(p.py - p.ey) <= 0.01))
      emitpending();
    p.merged = p.type != 0;
    p.lx = grid ? x - p.px : dx, p.ly = grid ? y - p.py : dy;
  }
  p.px = x, p.py = y, p.type = type, p.cont = cont, p.pending = 1;
}

void rte_penflush() {
  RtePen &p = rte_en.pen;
  if (!p.pending) return;
  p.pending = 0;
  // A path that never left its first point has no length: it goes neither to the host nor into
  // the geometry (a trace without length is no copper a board could hold).
  if (!p.cont) return;
  emitpending();
  RteArray<RteGeoPt> &b = rte_en.geobuild;
  if ((p.mode == 2 || p.mode == 3) && b.count > 0) b.base[b.count - 1].flags |= RTE_GP_LAST;
  if (p.mode != 2) rte_pathend();
}

int rte_report(int net, int channel, int vialimit, int ripup) {
  RteEngine &e = rte_en;
  const RteProgress &p = e.prog;
  rte_statusline(p.total, p.routed, p.best, p.pins, p.vias, p.deepest, net, channel, vialimit,
                 ripup, p.swaps, p.blocked);
  if (e.s.writeback) {
    rte_redraw();
    e.s.writeback = e.s.refresh = 0;
  } else if (e.s.refresh) {
    rte_refresh();
    e.s.refresh = 0;
  }
  return 0;
}
