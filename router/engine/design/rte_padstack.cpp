// Router engine: pad stacks and their pad shapes (r_padstack, r_stdpad, r_paddef, r_padfarea,
// r_padstkpowinfo) and the via shape test.
//
// A pad stack keeps its shapes in list order (points relative to the stack's origin, engine
// units); per signal layer it points at the one pad copper shape of that layer. The single-layer
// field reads -2 before the first shape, the layer of the shapes while they all lie on one, and
// -1 once they lie on several or on all.
#include <cmath>

#include "geo_poly.h"
#include "rte_design_int.h"
#include "rte_int.h"

namespace {

template <class Log, class Work>
int padcall(Log &&log, Work &&work) {
  return rte_call({RTE_STATE_PADS, RTE_STATE_BORDER, 1}, log, work);
}

void layerarg(int layer) {
  if (layer < -1 || layer >= rte_en.layers) rte_fail(RTE_ERR_ARG);
}

int findstack(int number) {
  int ps = rte_findpadstack(number);
  if (ps < 0) rte_fail(RTE_ERR_PSMISSING);
  return ps;
}

// Adds the shape (points owned by own, taken over by the pad) to the pad stack with the number:
// kind 3 pad copper, 0 pad area without copper.
void padshape(int number, int layer, int kind, RteOwned &own, int n) {
  RteEngine &e = rte_en;
  RtePadstack &ps = *e.padstacks.at(findstack(number));
  GeoPoint *pts = static_cast<GeoPoint *>(own.p);
  RtePad *pad = rte_push(&ps.pads, 4);
  *pad = RtePad{pts, n, layer, (uint8_t)kind};
  own.release();
  if (kind == 3) {
    if (layer < 0) {
      for (int l = 0; l < e.layers; ++l) {
        if (ps.nshape[l] > 0) rte_fail(RTE_ERR_PADTWICE);
        ps.shape[l] = pts, ps.nshape[l] = n;
      }
      ps.alllayers = 1;
    } else {
      if (ps.nshape[layer] > 0) rte_fail(RTE_ERR_PADTWICE);
      ps.shape[layer] = pts, ps.nshape[layer] = n;
    }
  }
  if (layer < 0)
    ps.single = -1;
  else if (ps.single == -2)
    ps.single = layer;
  else if (ps.single != layer)
    ps.single = -1;
}

// Appends a point of the standard outline to the buffer (fatal number when it fails).
void stdpoint(double x, double y, int number) {
  if (geo_addpoint(&rte_if.work.list, x, y, GEO_PT_CORNER) != 0) rte_fatal(number, -1, 0, 0, 1);
}

}  // namespace

int rte_findpadstack(int number) {
  const RteEngine &e = rte_en;
  for (int i = 0; i < e.padstacks.count; ++i)
    if (e.padstacks.at(i)->number == number) return i;
  return -1;
}

double rte_polyarea(const GeoPoint *pts, int n) {
  // Straight edges by the shoelace sum; an arc adds its circular segment (the area between its
  // chord and the arc, signed by its sense).
  double a = 0;
  for (int i = 0; i < n; ++i) {
    const GeoPoint &p = pts[i];
    if (p.type != GEO_PT_CORNER) continue;
    int j = (i + 1) % n;
    if (pts[j].type == GEO_PT_CORNER) {
      a += (double)p.x * pts[j].y - (double)pts[j].x * p.y;
      continue;
    }
    const GeoPoint &c = pts[j];
    const GeoPoint &q = pts[(i + 2) % n];
    a += (double)p.x * q.y - (double)q.x * p.y;
    double r = std::hypot(p.x - c.x, p.y - c.y);
    double t0 = std::atan2(p.y - c.y, p.x - c.x), t1 = std::atan2(q.y - c.y, q.x - c.x);
    double sweep = c.type == GEO_PT_CCW ? t1 - t0 : t0 - t1;
    while (sweep <= 0) sweep += 2 * M_PI;
    double seg = r * r / 2 * (sweep - std::sin(sweep));
    a += 2 * (c.type == GEO_PT_CCW ? seg : -seg);
  }
  return a / 2;
}

int rte_viashapeok(const GeoPoint *pts, int n) {
  if (!pts || n < 3) return 1;
  return std::fabs(rte_polyarea(pts, n)) > 0.01 ? 0 : 1;
}

int r_padstack(int number, double xoffset, double yoffset, double drill) {
  return padcall(
      [&](RteLogLine &l) {
        l.f("status=r_padstack(%d,%.16f,%.16f,%.16f);\n", number, xoffset, yoffset, drill);
      },
      [&] {
        RteEngine &e = rte_en;
        rte_realarg(xoffset), rte_realarg(yoffset), rte_realarg(drill);
        if (number < 0) rte_fail(RTE_ERR_ARG);
        if (rte_findpadstack(number) >= 0) rte_fail(RTE_ERR_PSTWICE);
        RtePadstack *ps = rte_tablenew(&e.padstacks, 100);
        double d = drill * e.scale;
        if (d > 0) {
          ps->drill = d, ps->offx = xoffset * e.scale, ps->offy = yoffset * e.scale;
        } else {
          ps->drill = -1.0;
        }
        ps->supplymask = -1;
        ps->number = number;
        ps->single = -2;
        return 0;
      });
}

int r_stdpad(int number, int layer, int shape, double halfsize) {
  return padcall(
      [&](RteLogLine &l) {
        l.f("status=r_stdpad(%d,%d,%d,%.16f);\n", number, layer, shape, halfsize);
      },
      [&] {
        layerarg(layer);
        double s = halfsize * rte_en.scale;
        if (shape < 1 || shape > 2 || !(s > 1e-20) || !std::isfinite(s)) rte_fail(RTE_ERR_ARG);
        geo_clearpoly(&rte_if.work.list);
        if (shape == 1) {
          const double sq[4][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
          for (auto &p : sq) stdpoint(p[0], p[1], 1002);
        } else {
          const double k = 0.414213563 * s;
          const double oc[8][2] = {{s, k},   {k, s},   {-k, s}, {-s, k},
                                   {-s, -k}, {-k, -s}, {k, -s}, {s, -k}};
          for (auto &p : oc) stdpoint(p[0], p[1], 1003);
        }
        int n;
        GeoPoint *pts = nullptr;
        if (geo_closepoly(&rte_if.work) != 0) rte_fatal(1005, -1, 0, 0, 1);
        GeoPointList &pl = rte_if.work.list;
        pts = pl.points, n = pl.count;
        pl.points = nullptr, pl.count = pl.capacity = 0;
        RteOwned own(pts);
        padshape(number, layer, 3, own, n);
        return 0;
      });
}

int r_paddef(int number, int layer) {
  return padcall([&](RteLogLine &l) { l.f("status=r_paddef(%d,%d);\n", number, layer); },
                 [&] {
                   layerarg(layer);
                   int n;
                   RteOwned own(rte_takebuffer(1253, &n));
                   padshape(number, layer, 3, own, n);
                   return 0;
                 });
}

int r_padfarea(int number, int layer) {
  return padcall([&](RteLogLine &l) { l.f("status=r_padfarea(%d,%d);\n", number, layer); },
                 [&] {
                   layerarg(layer);
                   int n;
                   RteOwned own(rte_takebuffer(1254, &n));
                   padshape(number, layer, 0, own, n);
                   return 0;
                 });
}

int r_padstkpowinfo(int number, const long *mask) {
  long m0 = mask ? mask[0] : 0;
  return padcall(
      [&](RteLogLine &l) {
        l.f("plj[0]=0x%lx;status=r_padstkpowinfo(%d,plj);\n", (unsigned long)m0, number);
      },
      [&] {
        if (!mask) rte_fail(RTE_ERR_ARG);
        RtePadstack &ps = *rte_en.padstacks.at(findstack(number));
        if (ps.drill > 0) ps.supplymask = (int)m0;
        return 0;
      });
}
