// Router engine: the board outline, global areas and the area calls (keep-outs, copper areas,
// bit areas, supply areas, rule areas), all taken over from the polygon buffer.
//
// Every area call closes and tests the buffer (kind 128 for bad polygon data, the call's fatal
// number for any other failure), moves it by the origin offsets and rasterises it by its write
// kind; the area records keep the points (engine units, origin offsets added).
#include <cmath>

#include "geo_edge.h"
#include "geo_poly.h"
#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"

// NaN and the infinities are refused here because a NaN makes ordinary range comparisons false and
// could slip through a later test.
void rte_realarg(double v) {
  if (!std::isfinite(v)) rte_fail(RTE_ERR_ARG);
}

// Callers go on without looking at a result, so a failure must leave the call from here. Bad
// polygon data is reported as the host's error, whereas an unexpected result code ends in the
// fatal error with the caller's number.
void rte_testbuffer(int number) {
  int r = geo_closepoly(&rte_if.work);
  if (r == -2) rte_nomem();
  if (r == -1) rte_fail(RTE_ERR_POLY);
  if (r != 0) rte_fatal(number, -1, 0, 0, 1);
}

GeoPoint *rte_takebuffer(int number, int *n) {
  rte_testbuffer(number);
  GeoPointList &pl = rte_if.work.list;
  GeoPoint *p = pl.points;
  *n = pl.count;
  // The buffer gives up the array together with its count and capacity. If the pointer stayed, the
  // buffer and the caller would both hold the same points.
  pl.points = nullptr;
  pl.count = pl.capacity = 0;
  return p;
}

// The record stores the pointer itself, so the caller has to give up ownership once this returns.
// The callers here pass -1 as value; the copper and supply calls then overwrite it with the index
// of the record they make for the same points.
int rte_areanew(GeoPoint *pts, int n, int layer, int type, int value) {
  RteEngine &e = rte_en;
  RteArea *a = rte_tablenew(&e.areas, 100);
  a->pts = pts;
  a->n = n;
  a->value = value;
  a->layer = layer;
  a->type = (uint8_t)type;
  // The handle is made under the same p36 condition that guards the rte_clrinsert calls for areas,
  // so an area has its handle before it enters the clearance index.
  if (e.p36 != 0) a->clr = rte_handlenew();
  return e.areas.count - 1;
}

namespace {

void movepts(GeoPoint *p, int n, double dx, double dy) {
  for (int i = 0; i < n; ++i) {
    // The sum is formed in double and rounded to float once per move.
    p[i].x = (float)(p[i].x + dx);
    p[i].y = (float)(p[i].y + dy);
  }
}

// The buffer taken over and moved by the origin offsets; owned by the caller.
struct Taken {
  // Holds the points until area() hands them to a record. A call that makes no record leaves them
  // here, and they go when the Taken object ends.
  RteOwned own;
  GeoPoint *pts = nullptr;
  int n = 0;
  explicit Taken(int number) {
    pts = rte_takebuffer(number, &n);
    own.p = pts;
    movepts(pts, n, rte_en.ox, rte_en.oy);
  }
  // The points go to a new area record.
  int area(int layer, int type, int value) {
    int a = rte_areanew(pts, n, layer, type, value);
    // Released only after the record exists, so a failure while making it still leaves the points
    // with an owner. pts stays usable afterwards, since the record holds the same array; the
    // callers rasterise from it.
    own.release();
    return a;
  }
};

void layerarg(int layer) {
  // With 4 layers the accepted values are -1 to 3.
  if (layer < -1 || layer >= rte_en.layers) rte_fail(RTE_ERR_ARG);
}

// A copper-area record of the net (index) for the area's points, at the head of the net's list;
// centre cell from the average of the corner points (fatal 1139 without one).
int newcopper(const RteArea &a, int net, int island, int layer, int kind) {
  RteEngine &e = rte_en;
  double sx = 0, sy = 0;
  int corners = 0;
  // Only corner points enter the average; points of other types are not counted in the sum or in
  // the divisor.
  for (int i = 0; i < a.n; ++i)
    if (a.pts[i].type == GEO_PT_CORNER) sx += a.pts[i].x, sy += a.pts[i].y, ++corners;
  if (corners == 0) rte_fatal(1139, -1, 0, 0, 1);
  RteCopper *c = rte_tablenew(&e.coppers, 100);
  int idx = e.coppers.count - 1;
  RteNet &nt = *e.nets.at(net);
  // The copper record shares the point array with the area record and makes no copy, so the points
  // must not be freed through both.
  c->pts = a.pts;
  c->n = a.n;
  c->net = net;
  c->island = island;
  // Adding 0.5 before the floor rounds to the nearest cell. Corner x values that average 7.5 with
  // a cell of 2 give 3.75, then 4.25, so cell 4.
  c->cx = rte_clampint(std::floor(sx / corners / e.cell + 0.5));
  c->cy = rte_clampint(std::floor(sy / corners / e.cell + 0.5));
  c->layer = layer;
  // The old head has to be saved in next before firstcopper is overwritten, or the rest of the
  // net's list would be lost.
  c->next = nt.firstcopper;
  nt.firstcopper = idx;
  c->kind = c->plane = (uint8_t)kind;
  return idx;
}

template <class Log, class Work>
int areacall(Log &&log, Work &&work) {
  return rte_call({RTE_STATE_PARTS, RTE_STATE_VIAS, 1}, log, work);
}

}  // namespace

int r_border() {
  return rte_call(
      {RTE_STATE_BORDER, RTE_STATE_INIT, 0}, [](RteLogLine &l) { l.f("status=r_border();\n"); },
      [] {
        RteEngine &e = rte_en;
        int n;
        RteOwned own(rte_takebuffer(1115, &n));
        GeoPoint *pts = static_cast<GeoPoint *>(own.p);
        // The box is copied out of the shared work area, and it still describes the points before
        // they are moved by the offsets.
        GeoBox b = rte_if.work.box;
        // Written as a negated test so that a NaN extent is refused as well.
        if (!(b.xmax - b.xmin <= RTE_MAXEXTENT && b.ymax - b.ymin <= RTE_MAXEXTENT))
          rte_fail(RTE_ERR_POLY);
        // These values are taken before the origin offsets are added, so they give the box in the
        // position the host supplied, scaled by inv.
        e.obox[0] = b.xmin * e.inv, e.obox[1] = b.ymin * e.inv;
        e.obox[2] = b.xmax * e.inv, e.obox[3] = b.ymax * e.inv;
        movepts(pts, n, e.ox, e.oy);
        int W, H;
        double dx, dy;
        rte_matrixextent(b.xmin + e.ox, b.ymin + e.oy, b.xmax + e.ox, b.ymax + e.oy, &W, &H, &dx,
                         &dy);
        // Second move: the shift that rte_matrixextent returned for the box. The matrix must be
        // allocated with W and H before the outline is rasterised into it.
        movepts(pts, n, dx, dy);
        rte_matrixalloc(W, H);
        rte_clrdims();
        rte_areanew(pts, n, -1, RTE_AREA_OUTLINE, -1);
        own.release();
        rte_rasterpoly(pts, n, -1, RTE_W_OUTLINE, 0);
        return 0;
      });
}

int r_plcglarea() {
  return rte_call(
      {RTE_STATE_PADS, RTE_STATE_BORDER, 1}, [](RteLogLine &l) { l.f("status=r_plcglarea();\n"); },
      [] {
        RteEngine &e = rte_en;
        // In this case the polygon is still tested, so bad data is reported, but the points stay
        // in the buffer and no area is made.
        if (e.p36 <= 1) {
          rte_testbuffer(1255);
          return 0;
        }
        Taken t(1255);
        // The clearing step runs for the first global area only; later ones add to what is already
        // there.
        if (!e.glgiven) {
          rte_glareaclear();
          e.glgiven = 1;
        }
        t.area(0, RTE_AREA_GLOBAL, -1);
        rte_rasterpoly(t.pts, t.n, 0, RTE_W_GLOBAL, 0);
        return 0;
      });
}

int r_plcjctcop(int layer, int net) {
  return areacall([&](RteLogLine &l) { l.f("status=r_plcjctcop(%d,%d);\n", layer, net); },
                  [&] {
                    RteEngine &e = rte_en;
                    layerarg(layer);
                    if (net < -1) rte_fail(RTE_ERR_ARG);
                    Taken t(1259);
                    int a = t.area(layer, RTE_AREA_COPPER, -1);
                    // With net -1 no copper record is made and the area's value stays -1. The
                    // cells are written as keep-out in both cases.
                    if (net >= 0) {
                      int ni = rte_netmake(net);
                      // A new island number is drawn for this copper: with the counter at 3 the
                      // copper gets island 3 and the counter becomes 4.
                      int island = e.nets.at(ni)->islandctr++;
                      e.areas.at(a)->value = newcopper(*e.areas.at(a), ni, island, layer, 0);
                    }
                    rte_rasterpoly(t.pts, t.n, layer, RTE_W_KEEPOUT, 0);
                    if (e.p36 != 0) rte_clrinsert(RTE_CLR_AREA, a, -1);
                    return 0;
                  });
}

int r_plccopper(int layer, int net) {
  return areacall([&](RteLogLine &l) { l.f("status=r_plccopper(%d,%d);\n", layer, net); },
                  [&] {
                    RteEngine &e = rte_en;
                    layerarg(layer);
                    if (net < 0) rte_fail(RTE_ERR_ARG);
                    Taken t(1117);
                    int ni = rte_netmake(net);
                    RteNet &nt = *e.nets.at(ni);
                    int slot;
                    // An index of 0 or less means that the net has no supply record yet. The first
                    // copper of such a net makes one and takes a slot of its own, which later
                    // copper of the net reuses.
                    if (nt.supply <= 0) {
                      // Own slots run from 0 to 62. Number 63 is kept for nets whose supply record
                      // is of another kind, and r_storecon tests pins against these same slot
                      // numbers.
                      if (e.nslots >= 63) rte_fail(RTE_ERR_SLOTS);
                      slot = e.nslots++;
                      nt.supply = rte_supplynew(ni, RTE_SUP_COPPER, slot);
                    } else {
                      const RteSupply &s = *e.supply.at(nt.supply);
                      slot = s.kind == RTE_SUP_COPPER ? s.plane : 63;
                    }
                    int a = t.area(layer, RTE_AREA_COPPER, -1);
                    e.areas.at(a)->value = newcopper(*e.areas.at(a), ni, 0, layer, 1);
                    rte_rasterpoly(t.pts, t.n, layer, RTE_W_COPPER, slot);
                    if (e.p36 != 0) rte_clrinsert(RTE_CLR_AREA, a, -1);
                    return 0;
                  });
}

int r_plcfarea(int layer) {
  return areacall([&](RteLogLine &l) { l.f("status=r_plcfarea(%d);\n", layer); },
                  [&] {
                    layerarg(layer);
                    Taken t(1256);
                    int a = t.area(layer, RTE_AREA_KEEPOUT, -1);
                    rte_rasterpoly(t.pts, t.n, layer, RTE_W_KEEPOUT, 0);
                    if (rte_en.p36 != 0) rte_clrinsert(RTE_CLR_AREA, a, -1);
                    return 0;
                  });
}

int r_plcbitarea(int layer, int bits) {
  return areacall([&](RteLogLine &l) { l.f("status=r_plcbitarea(%d,%d);\n", layer, bits); },
                  [&] {
                    layerarg(layer);
                    // No area record is made, so the bits live on only in the rasterised cells.
                    Taken t(1257);
                    rte_rasterpoly(t.pts, t.n, layer, RTE_W_BITAREA, bits);
                    return 0;
                  });
}

int r_plcpowarea(int plane, int net) {
  return areacall([&](RteLogLine &l) { l.f("status=r_plcpowarea(%d,%d);\n", plane, net); },
                  [&] {
                    RteEngine &e = rte_en;
                    if (plane < 0 || plane >= e.nsupply || net < -1) rte_fail(RTE_ERR_ARG);
                    Taken t(1260);
                    int ni = -1, island = 0;
                    if (net >= 0) {
                      ni = rte_netmake(net);
                      RteNet &nt = *e.nets.at(ni);
                      // The complement makes islands of supply areas negative: counter values 0,
                      // 1, 2 give -1, -2, -3. Pins get their islands from the same counter
                      // uncomplemented, so the two cannot collide.
                      island = ~nt.islandctr++;
                      if (nt.supply <= 0) {
                        nt.supply = rte_supplynew(ni, RTE_SUP_AREA, ni);
                        nt.supplyplane = 1;
                      }
                    }
                    int a = t.area(plane, RTE_AREA_SUPPLY, -1);
                    RteSupArea *s = rte_tablenew(&e.supareas, 100);
                    int si = e.supareas.count - 1;
                    s->pts = t.pts;
                    s->n = t.n;
                    s->net = ni;
                    s->island = island;
                    s->plane = plane;
                    s->next = -1;
                    // The nesting links start empty; they are not worked out in this call.
                    s->parent = s->child = s->sibling = -1;
                    e.areas.at(a)->value = si;
                    if (ni >= 0) {
                      RteNet &nt = *e.nets.at(ni);
                      s->next = nt.firstsupplyarea;
                      nt.firstsupplyarea = si;
                    }
                    GeoWork &w = rte_if.work;
                    if (geo_polybox(&w, t.pts, t.n) != 0) rte_fatal(1262, -1, 0, 0, 1);
                    double g = e.cell;
                    // The cell box is widened by at least half a cell on each side. An xmin of
                    // 10.2 cells gives floor(9.7) = 9, and an xmax of 20.2 cells gives ceil(20.7)
                    // = 21.
                    s->x0 = rte_clampint(std::floor(w.box.xmin / g - 0.5));
                    s->y0 = rte_clampint(std::floor(w.box.ymin / g - 0.5));
                    s->x1 = rte_clampint(std::ceil(w.box.xmax / g + 0.5));
                    s->y1 = rte_clampint(std::ceil(w.box.ymax / g + 0.5));
                    int r = geo_preppoly(&w, t.pts, t.n);
                    if (r == -2) rte_nomem();
                    // The polygon has already passed the buffer test, so a failure here other than
                    // lack of memory is treated as an internal error and not as bad input.
                    if (r != 0) rte_fatal(1262, -1, 0, 0, 1);
                    // The prepared edges lie in the shared work area, which the next polygon
                    // reuses, so the record needs its own copy.
                    s->edges = geo_copyedges(&w);
                    if (!s->edges) rte_nomem();
                    return 0;
                  });
}

int r_plcrarea(int layer, int bits) {
  return areacall([&](RteLogLine &l) { l.f("status=r_plcrarea(%d,%d);\n", layer, bits); },
                  [&] {
                    layerarg(layer);
                    Taken t(1258);
                    // The record's value stays -1; the rule bits go only to the rasteriser.
                    t.area(layer, RTE_AREA_RULE, -1);
                    rte_rasterpoly(t.pts, t.n, layer, RTE_W_RULE, bits);
                    return 0;
                  });
}
