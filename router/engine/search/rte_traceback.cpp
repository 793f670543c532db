// Router engine search: the trace-back of a found way. A first walk follows the search marks
// from the end cell back to a start-marked cell and looks up the vias of the layer changes; a
// second walk writes the way into the matrix as trace cells and into the route point buffer as
// its end objects, corners and vias, ordered from the search's end to its start.
#include <algorithm>
#include <cmath>

#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_search_int.h"

namespace {

// The step back toward the start for a planar code (0: y - 1, 1: y + 1, 2: x + 1, 3: x - 1)
// and the step forward along an arrival.
constexpr int kBackX[4] = {0, 0, 1, -1}, kBackY[4] = {-1, 1, 0, 0};

bool planar(int code) { return code >= 0 && code < 4; }
bool layerchange(int code) { return code >= 12 && code <= 15; }

// A cell that started the search: a start-marked footprint, trace or off-grid copper.
bool startmarked(int c) {
  return (c & 0xFA) == 0x42 || (c >= 0x70 && c <= 0x77) || c == 0x5A || c == 0x5B;
}

// The next code of a reached cell: 8..11 go on in the walk's planar direction, 4..7 (a cell
// that noted a via) in the direction of its low bits, any other nibble is the code itself.
// Across a layer change the walk's direction is the planar arrival at the via's cell that the
// layer-change code carries (12 plus it): a crossed cell (8..11) keeps no direction of its own,
// and the way may have come onto it against the direction it leaves the via on the other layer.
int nextcode(int c, int dir, int fatal, int x, int y, int layer) {
  int nib = c & 0x0F;
  if (nib >= 8 && nib <= 11) {
    if (dir < 0) rte_fatal(fatal, x, y, layer, 1);
    return dir;
  }
  if (nib >= 4 && nib <= 7) return nib & 3;
  if (!planar(nib) && !layerchange(nib)) rte_fatal(fatal, x, y, layer, 1);
  return nib;
}

// The via item's footprint holds (x, y) on the layer.
bool onvia(const RteViaItem &it, int x, int y, int layer) {
  const RtePattern &p = rte_fppattern(rte_en.viatypes.at(it.viatype)->fp1);
  for (int i = 0; i < p.count; ++i)
    if (p.cells[i].layer == layer && it.x + p.cells[i].dx == x && it.y + p.cells[i].dy == y)
      return true;
  return false;
}

// The via's centre lies off the cell point of (x, y).
bool offvia(const RteViaItem &it, int x, int y) {
  const RteEngine &e = rte_en;
  const RteFootprint &fp = *e.footprints.at(e.viatypes.at(it.viatype)->fp1);
  double g = e.cell;
  return std::fabs(it.x * g + fp.dx - x * g) > 1e-9 || std::fabs(it.y * g + fp.dy - y * g) > 1e-9;
}

// The via at a layer change at (x, y) reached on the layer: the via type and the layer the way
// came from, by the recorded shifts first, then by the four shift combinations.
RteViaItem findvia(int x, int y, int layer, int bits, int sx, int sy, int net, double clearance) {
  const int shifts[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int k = -1; k < 4; ++k) {
    int hx = k < 0 ? sx : shifts[k][0], hy = k < 0 ? sy : shifts[k][1];
    if (k >= 0 && bits && hx == sx && hy == sy) continue;
    if (k < 0 && !bits) continue;
    int out = -1;
    int t = rte_viachoice(layer, &out, 0, hx, hy, net, clearance, y, x);
    if (t >= 0) return RteViaItem{x - hx, y - hy, t, out};
  }
  rte_fatal(1169, x, y, layer, 1);
}

// The points of an end cell's object: a stored-trace point for off-grid copper in a net
// rectangle, a pin-centre point for a footprint whose object lies off the cell point, in the
// gridless modes the offset points of a route passing the trace cell off the grid.
void objectpoints(int x, int y, int layer) {
  const RteEngine &e = rte_en;
  const int c = rte_gridcode(x, y, layer);
  int trace = -1, rect = -1, obj = -1;
  if ((c & 0xF8) == RTE_OFFGRID && rte_netrectat(x, y, layer, &trace, &rect)) {
    rte_rpappend(RTE_RP_RECT, rect, e.rects.at(rect)->vertical ? y : x, layer, 0);
  } else if ((c & 0xF0) == RTE_FOOT && rte_offcentre(x, y, layer, &obj)) {
    rte_rpappend(RTE_RP_PIN, obj, y, layer, 0);
  } else if (e.p36 >= 2 && (c & 0xE0) == RTE_TRACE) {
    float across = 0, along = 0;
    int alongy = 0;
    if (!rte_tracepos(x, y, layer, &across, &along, &alongy)) return;
    // Across a vertical segment the offset moves x, along it y.
    if (std::fabs(across) > 0.01)
      rte_rpappend(RTE_RP_OFFSET | (alongy ? 0 : RTE_RP_OFFY), x, y, layer, across);
    if (std::fabs(along) > 0.01)
      rte_rpappend(RTE_RP_OFFSET | (alongy ? RTE_RP_OFFY : 0), x, y, layer, along);
  }
}

// The second walk's state: the last plain point and the clearance and width of the way.
struct Walk {
  int lx = -1, ly = -1, net = 0;
  double clearance = 0, width = 0;
  // A plain point of the way at (x, y): in the gridless modes 2 and up the run from the last
  // plain point with its off-grid shifts; nothing when it is the last plain point.
  void plain(int x, int y, int layer, bool run) {
    if (x == lx && y == ly) return;
    if (run && rte_en.p36 >= 2 && lx >= 0 && (x == lx) != (y == ly))
      rte_bufrun(lx, ly, x, y, layer, net, RTE_BR_WHOLE, clearance, width);
    else
      rte_rpappend(0, x, y, layer, 0);
    lx = x, ly = y;
  }
};

// The end in a copper area reached by a planar arrival: the point moved onto the area's
// cell beside the cell one further along the arrival (when only one side lies in the area),
// with the point that leads back onto the way.
void areaend(int x, int y, int layer, int arrival, Walk &w) {
  if (!planar(arrival)) rte_fatal(1043, x, y, layer, 1);
  const int c = rte_gridcode(x, y, layer);
  auto same = [&](int cx, int cy) {
    return rte_ingrid(cx, cy) && rte_gridcode(cx, cy, layer) == c;
  };
  int fx = x - kBackX[arrival], fy = y - kBackY[arrival];
  bool forward = same(fx, fy);
  if (!forward) fx = x, fy = y;
  int ax = arrival < 2 ? 1 : 0, ay = arrival < 2 ? 0 : 1;  // across the arrival
  bool s1 = same(fx + ax, fy + ay), s2 = same(fx - ax, fy - ay);
  if (s1 == s2) {
    w.plain(fx, fy, layer, false);
    return;
  }
  int side = s1 ? 1 : -1;
  rte_rpappend(0, fx + side * ax, fy + side * ay, layer, 0);
  w.lx = w.ly = -1;
  if (forward && !same(x + side * ax, y + side * ay))
    w.plain(fx, fy, layer, false);
  else
    w.plain(x, y, layer, false);
}

}  // namespace

void rte_traceback(int arrival, int planeend, int net, int flags, double clearance, double width) {
  RteEngine &e = rte_en;
  const RteSearch &s = e.s;
  const RteGeomCache &g = e.g;
  RteArray<RteViaItem> &vias = e.k.viaitems;
  if (arrival < 0) rte_fatal(1039, s.rx, s.ry, s.rl, 1);
  e.rpbuf.count = 0;
  vias.count = 0;
  const int maxvias = rte_par.val[RTE_P_MAXVIAS];
  const long limit = (long)g.W * g.H * g.L + 4;  // a way visits each cell at most once
  RteTemp<int> changes;                          // the via item of each layer change

  // The backward walk: the vias met from the end, their marks cleared. Via j (from 1 at the
  // start) of n has its shifts in bit min(n, 32) - j of the histories when j is at most 32.
  {
    int x = s.rx, y = s.ry, layer = s.rl, code = arrival, dir = -1, j = s.rvias;
    const int recorded = std::min(s.rvias, 32);
    for (long steps = 0;; ++steps) {
      if (steps > limit) rte_fatal(1042, x, y, layer, 1);
      if (planar(code)) {
        dir = code;
        x += kBackX[code], y += kBackY[code];
        if (!rte_ingrid(x, y)) rte_fatal(1041, x, y, layer, 1);
      } else {
        int bits = j >= 1 && j <= recorded;
        int b = recorded - j;
        int sx = bits ? (int)((s.rparx >> b) & 1) : 0, sy = bits ? (int)((s.rpary >> b) & 1) : 0;
        RteViaItem it = findvia(x, y, layer, bits, sx, sy, net, clearance);
        uint8_t &c = g.cols[it.layer][x][y];
        if ((c & 0xCC) == 0xC4)
          c &= (uint8_t)~0x04;
        else if ((c & 0xCF) == 0xC9)
          c &= (uint8_t)~0x01;
        int found = -1;
        for (int i = 0; i < vias.count && found < 0; ++i)
          if (vias.base[i].x == it.x && vias.base[i].y == it.y && vias.base[i].layer == it.layer)
            found = i;
        if (found < 0) {
          if (vias.count >= maxvias) rte_fatal(1040, x, y, layer, 1);
          found = vias.count;
          *rte_push(&vias, 4) = it;
        }
        *rte_push(&changes, 16) = found;
        layer = it.layer;
        dir = code & 3;
        --j;
      }
      int c = rte_gridcode(x, y, layer);
      if (startmarked(c)) break;
      if (c < RTE_REACHED) rte_fatal(1042, x, y, layer, 1);
      code = nextcode(c, dir, 1042, x, y, layer);
    }
  }

  // The end object.
  Walk w;
  w.net = net, w.clearance = clearance, w.width = width;
  {
    int x = s.rx, y = s.ry, layer = s.rl;
    int c = rte_gridcode(x, y, layer);
    if (!planeend) {
      if (c >= RTE_COPPER && c < RTE_REACHED) {
        areaend(x, y, layer, arrival, w);
      } else {
        objectpoints(x, y, layer);
        rte_rpappend(0, x, y, layer, 0);
        w.lx = x, w.ly = y;
      }
    }
  }

  // The forward walk: trace cells written, corners, vias and their entry and exit points. The
  // layer changes come in the order of the first walk, each with its via item.
  int x = s.rx, y = s.ry, layer = s.rl, code = arrival, dir = -1, move = -1;
  int next = 0, inside = -1, fx = x, fy = y;
  // Entered before its layer change, a via's footprint may be left again on the same layer (the
  // way cuts a corner cell that the footprint leaves out) and entered once more where the change
  // is made: the first entry is taken back (its via point would place the via twice), and the
  // cells walked since are walked again as the way outside the via.
  struct Step {
    int x, y, code;
  };
  int entry = -1, entrymove = -1;  // buffer count before the entry's via points; the move before
  RteTemp<Step> walked;            // the cells walked since that entry
  auto leave = [&] {
    if (offvia(vias.base[inside], fx, fy)) rte_rpappend(RTE_RP_PIN, -2, fy, layer, 0);
    w.lx = w.ly = -1;
    w.plain(fx, fy, layer, false);
    inside = -1;
  };
  auto enter = [&](int item) {
    w.plain(x, y, layer, true);
    entry = e.rpbuf.count, entrymove = move;
    walked.count = 0;
    if (offvia(vias.base[item], x, y)) rte_rpappend(RTE_RP_PIN, -1, y, layer, 0);
    rte_rpappend(RTE_RP_ITEM, item, 0, layer, 0);
    inside = item;
  };
  auto takeback = [&] {
    e.rpbuf.count = entry;
    inside = -1, entry = -1;
    int prev = entrymove;
    for (int i = 0; i < walked.count; ++i) {
      const Step &c = walked.base[i];
      if (prev >= 0 && c.code != prev) w.plain(c.x, c.y, layer, true);
      if (c.x != s.rx || c.y != s.ry || layer != s.rl)
        rte_cellwrite(c.x, c.y, layer, RTE_TRACE + c.code);
      prev = c.code;
    }
  };
  for (long steps = 0;; ++steps) {
    if (steps > limit) rte_fatal(1045, x, y, layer, 1);
    if (steps > 0) {
      int c = rte_gridcode(x, y, layer);
      if (startmarked(c)) break;
      if (c < RTE_REACHED) rte_fatal(1045, x, y, layer, 1);
      code = nextcode(c, dir, 1045, x, y, layer);
    }
    // Leaving the via's footprint: the exit from its last footprint cell; entering the next
    // via's: the point before it, its centre and the via point.
    if (inside >= 0 && !onvia(vias.base[inside], x, y, layer)) {
      if (entry >= 0)
        takeback();
      else
        leave();
    }
    if (inside < 0 && next < changes.count && onvia(vias.base[changes.base[next]], x, y, layer))
      enter(changes.base[next]);
    if (layerchange(code)) {
      if (next >= changes.count) rte_fatal(1046, x, y, layer, 1);
      int item = changes.base[next++];
      const RteViaItem &it = vias.base[item];
      if (!onvia(it, x, y, layer) || !onvia(it, x, y, it.layer)) rte_fatal(1046, x, y, layer, 1);
      if (inside != item) {
        // The change lies where another via's footprint overlaps this one's.
        if (inside >= 0) fx = x, fy = y, leave();
        enter(item);
      }
      entry = -1;
      fx = x, fy = y;
      layer = it.layer;
      dir = code & 3;
      continue;
    }
    if (inside >= 0) fx = x, fy = y;
    if (entry >= 0) *rte_push(&walked, 16) = Step{x, y, code};
    dir = code;
    if (inside < 0 && steps > 0) {
      if (move >= 0 && code != move) w.plain(x, y, layer, true);
      rte_cellwrite(x, y, layer, RTE_TRACE + code);
    }
    move = code;
    x += kBackX[code], y += kBackY[code];
    if (!rte_ingrid(x, y)) rte_fatal(1047, x, y, layer, 1);
  }

  // The start cell.
  if (inside >= 0 && onvia(vias.base[inside], x, y, layer)) {
    if (offvia(vias.base[inside], x, y)) rte_rpappend(RTE_RP_PIN, -2, y, layer, 0);
    w.lx = w.ly = -1;
    w.plain(x, y, layer, false);
  } else {
    // The walk left a via's footprint on the start cell itself: the exit from the via first.
    if (inside >= 0) leave();
    w.lx = x == w.lx && y == w.ly ? -1 : w.lx;
    w.plain(x, y, layer, true);
  }
  objectpoints(x, y, layer);
  if (flags & RTE_MZ_STAIRCASE)
    for (int k = 0; k + 2 < e.rpbuf.count; ++k) rte_cutcorner(k, net, clearance, width);
  rte_viastraighten(net, clearance, width);
}
