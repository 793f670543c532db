// The geometry kernel against GEOS on seeded random polygons without arcs: closing (refusals
// against simplicity, orientation against the signed area), signed point distances, overlap,
// outline crossing, distance, containment with clearance, and offsets (mitre and round joins);
// and signed point distances of outlines where straight edges run tangentially into arcs.
//
// Cases that lie within the kernel's tolerances of a decision (two outlines nearer than 0.05,
// a point within 0.02 of an outline, a clearance within 0.2 of the distance) are accepted either
// way and counted; each test checks that such cases stay rare.
// Built without GEOS (no geos_c found), the program holds no test.
#ifdef VUX_HAVE_GEOS
#include "geo_oracle.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "geo_edge.h"
#include "geo_int.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "geo_testutil.h"

namespace {

constexpr int POLYGONS = 10000;
constexpr int OFFSETS = 2500;  // GEOS buffers are slow under the sanitizers: the first 2500

// Smallest distance between two edges of a closed corner list that do not share a vertex, and
// the smallest |sin| of a corner angle: how near the list is to a simplicity decision.
double near_self(const std::vector<GeoPoint> &p) {
  int n = (int)p.size();
  GEOSGeometry *seg[2];
  double best = 1e300;
  std::vector<GEOSGeometry *> edges;
  for (int i = 0; i < n; ++i) {
    GeoPoint e[2] = {p[i], p[(i + 1) % n]};
    GEOSCoordSequence *s = GEOSCoordSeq_create(2, 2);
    GEOSCoordSeq_setXY(s, 0, e[0].x, e[0].y);
    GEOSCoordSeq_setXY(s, 1, e[1].x, e[1].y);
    edges.push_back(GEOSGeom_createLineString(s));
  }
  for (int i = 0; i < n; ++i)
    for (int j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      seg[0] = edges[i];
      seg[1] = edges[j];
      best = std::min(best, oracle_dist(seg[0], seg[1]));
    }
  for (GEOSGeometry *g : edges) GEOSGeom_destroy(g);
  for (int i = 0; i < n; ++i) {
    const GeoPoint &a = p[(i + n - 1) % n], &b = p[i], &c = p[(i + 1) % n];
    double ux = (double)b.x - a.x, uy = (double)b.y - a.y, vx = (double)c.x - b.x,
           vy = (double)c.y - b.y;
    double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu < 0.05 || lv < 0.05) return 0;
    best = std::min(best, std::fabs(ux * vy - uy * vx) / (lu * lv) * 100);
  }
  return best;
}

// The seeded polygons, closed by the kernel where it accepts them.
struct Corpus {
  std::vector<std::vector<GeoPoint>> raw, closed;
  int accepted = 0, refused = 0, either = 0;
};

const Corpus &corpus() {
  static Corpus c = [] {
    Corpus k;
    Geos geos;
    std::mt19937 rng(20261214);
    for (int i = 0; i < POLYGONS; ++i) {
      OraclePolyKind kind = (OraclePolyKind)(i % ORACLE_KINDS);
      int n = 3 + (int)(rng() % 198);
      if (kind == ORACLE_CROSSING) n = 3 + (int)(rng() % 40);
      k.raw.push_back(oracle_poly(rng, kind, n, 50 + (double)(rng() % 2000)));
    }
    return k;
  }();
  return c;
}

TEST(GeoOracle, ClosePolyAgainstSimplicityAndOrientation) {
  Geos geos;
  const Corpus &c = corpus();
  int accepted = 0, refused = 0, either = 0;
  for (size_t i = 0; i < c.raw.size(); ++i) {
    const std::vector<GeoPoint> &p = c.raw[i];
    Work w;
    setlist(w, p);
    int r = geo_closepoly(w);
    GEOSGeometry *g = oracle_geom(p.data(), (int)p.size());
    bool valid = GEOSisValid(g) == 1;
    GEOSGeom_destroy(g);
    if ((r == 0) != valid) {
      ASSERT_LT(near_self(p), 0.2) << "polygon " << i << " r " << r << ": " << text(p);
      ++either;
      continue;
    }
    if (r == 0) {
      ++accepted;
      EXPECT_EQ(w->reversed, oracle_signedarea(p) < 0 ? 1 : 0) << "polygon " << i;
    } else {
      ASSERT_EQ(r, -1);
      ++refused;
    }
  }
  EXPECT_GT(accepted, POLYGONS / 2);
  EXPECT_GT(refused, POLYGONS / 10);
  EXPECT_LT(either, POLYGONS / 100);
}

// The closed counterclockwise polygons of the corpus (the kernel's own closing).
const std::vector<std::vector<GeoPoint>> &closed() {
  static std::vector<std::vector<GeoPoint>> v = [] {
    std::vector<std::vector<GeoPoint>> out;
    for (const auto &p : corpus().raw) {
      Work w;
      setlist(w, p);
      if (geo_closepoly(w) == 0) out.emplace_back(w->list.points, w->list.points + w->list.count);
    }
    return out;
  }();
  return v;
}

TEST(GeoOracle, SignedPointDistance) {
  Geos geos;
  std::mt19937 rng(11);
  int near = 0, total = 0;
  for (const auto &p : closed()) {
    Work w;
    ASSERT_EQ(geo_preppoly(w, p.data(), (int)p.size()), 0);
    ASSERT_EQ(geo_polybox(w, p.data(), (int)p.size()), 0);
    GeoBox b = w->box;
    GEOSGeometry *poly = oracle_geom(p.data(), (int)p.size());
    GEOSGeometry *ring = oracle_geom(p.data(), (int)p.size(), true);
    const GEOSPreparedGeometry *prep = GEOSPrepare(poly);
    std::uniform_real_distribution<double> ux(b.xmin - 20, b.xmax + 20),
        uy(b.ymin - 20, b.ymax + 20);
    for (int k = 0; k < 8; ++k) {
      double x = ux(rng), y = uy(rng);
      if (k == 7) x = p[0].x + 0.3, y = p[0].y - 0.2;  // near a corner
      double d = geo_pointpolydist(w, x, y);
      GEOSGeometry *pt = GEOSGeom_createPointFromXY(x, y);
      double gd = oracle_dist(pt, ring);
      bool inside = GEOSPreparedContains(prep, pt) == 1;
      GEOSGeom_destroy(pt);
      ++total;
      if (gd < 0.02) {
        ++near;
        EXPECT_NEAR(std::fabs(d), gd, 0.01);
        continue;
      }
      EXPECT_NEAR(std::fabs(d), gd, 0.01) << x << "," << y << " in " << text(p);
      EXPECT_EQ(d < 0, inside) << x << "," << y << " d " << d << " in " << text(p);
    }
    GEOSPreparedGeom_destroy(prep);
    GEOSGeom_destroy(poly);
    GEOSGeom_destroy(ring);
    geo_freeedges(w);
  }
  EXPECT_LT(near, total / 100);
}

// An outline where a straight edge runs tangentially into an arc. The arc of radius r leaves
// B = (0,0) along +x, counterclockwise (convex) or clockwise (concave), for sweep degrees to E.
// The edge into B comes from 100 away at `in` degrees from the arc's direction at B, the edge out
// of E leaves for 100 at `out` degrees from the arc's direction at E (0 goes on along the
// tangent, 180 turns back along it: a cusp). The outline closes over a circle of radius 1000 on
// one side or the other (farside), and the list runs in either direction (reversed).
std::vector<GeoPoint> tangent_outline(bool concave, double r, int sweep, int in, int out,
                                      bool farside, bool reversed) {
  const double rad = M_PI / 180, s = concave ? -1 : 1;
  double a1 = (concave ? 90 : -90) * rad + s * sweep * rad;
  double ex = r * std::cos(a1), ey = s * r + r * std::sin(a1);
  double tx = -s * std::sin(a1), ty = s * std::cos(a1);  // the arc's direction at E
  double ox = tx * std::cos(out * rad) - ty * std::sin(out * rad);
  double oy = tx * std::sin(out * rad) + ty * std::cos(out * rad);
  double ax = -100 * std::cos(in * rad), ay = -100 * std::sin(in * rad);
  double fx = ex + 100 * ox, fy = ey + 100 * oy;
  auto pt = [](double x, double y, int type = GEO_PT_CORNER) {
    return GeoPoint{(float)x, (float)y, (signed char)type};
  };
  std::vector<GeoPoint> p = {pt(ax, ay), pt(0, 0), pt(0, s * r, concave ? GEO_PT_CW : GEO_PT_CCW),
                             pt(ex, ey), pt(fx, fy)};
  double from = std::atan2(fy, fx), round = std::atan2(ay, ax) - from;
  while (round <= 0) round += 2 * M_PI;
  if (farside) round -= 2 * M_PI;
  for (int j = 0; j <= 8; ++j) {
    double a = from + round * j / 8;
    p.push_back(pt(1000 * std::cos(a), 1000 * std::sin(a)));
  }
  if (reversed) {
    std::reverse(p.begin(), p.end());
    for (GeoPoint &q : p)
      if (q.type != GEO_PT_CORNER)
        q.type = (signed char)(q.type == GEO_PT_CW ? GEO_PT_CCW : GEO_PT_CW);
  }
  return p;
}

// Points near and far around both ends of the arc of outlines with a tangent join at one end and
// every corner angle at the other: the sign of the distance agrees with GEOS's point in polygon
// on the arc approximated by chords, its size with GEOS's distance.
TEST(GeoOracle, SignedPointDistanceAtTangentArcs) {
  Geos geos;
  const int corners[] = {0, 30, 90, 150, 180, -30, -90, -150};
  int outlines = 0;
  for (int concave = 0; concave < 2; ++concave)
    for (double r : {10.0, 40.0})
      for (int sweep : {45, 135})
        for (int in : corners)
          for (int out : corners) {
            if (in % 180 != 0 && out % 180 != 0) continue;  // no tangent join
            for (int variant = 0; variant < 4; ++variant) {
              std::vector<GeoPoint> raw =
                  tangent_outline(concave, r, sweep, in, out, variant & 1, variant & 2);
              Work w;
              setlist(w, raw);
              if (geo_closepoly(w) != 0) continue;
              std::vector<GeoPoint> p(w->list.points, w->list.points + w->list.count);
              GEOSGeometry *poly = oracle_geom(p.data(), (int)p.size());
              if (GEOSisValid(poly) != 1) {
                GEOSGeom_destroy(poly);
                continue;
              }
              ++outlines;
              GEOSGeometry *ring = oracle_geom(p.data(), (int)p.size(), true);
              const GEOSPreparedGeometry *prep = GEOSPrepare(poly), *pring = GEOSPrepare(ring);
              ASSERT_EQ(geo_preppoly(w, p.data(), (int)p.size()), 0);
              size_t c = 0;  // the arc's centre, between its ends
              while (raw[c].type == GEO_PT_CORNER) ++c;
              const GeoPoint ends[2] = {raw[c - 1], raw[c + 1]};
              for (int e = 0; e < 2; ++e)
                for (double dist : {0.3, 2.0, 19.5, 100.0})
                  for (int k = 0; k < 48; ++k) {
                    // Every 7.5 degrees and a little more: near the radii through the ends.
                    double a = (k * 7.5 + 0.04) * M_PI / 180;
                    double x = ends[e].x + dist * std::cos(a), y = ends[e].y + dist * std::sin(a);
                    double d = geo_pointpolydist(w, x, y), gd = 0;
                    GEOSGeometry *pt = GEOSGeom_createPointFromXY(x, y);
                    GEOSPreparedDistance(pring, pt, &gd);
                    bool inside = GEOSPreparedContains(prep, pt) == 1;
                    GEOSGeom_destroy(pt);
                    std::string where = std::to_string(x) + "," + std::to_string(y) + " in " +
                                        text(raw.data(), (int)raw.size());
                    EXPECT_NEAR(std::fabs(d), gd, 0.01) << where;
                    if (gd >= 0.02) {
                      EXPECT_EQ(d < 0, inside) << "d " << d << " at " << where;
                    }
                  }
              GEOSPreparedGeom_destroy(prep);
              GEOSPreparedGeom_destroy(pring);
              GEOSGeom_destroy(poly);
              GEOSGeom_destroy(ring);
            }
          }
  EXPECT_GT(outlines, 500);  // the generated outlines are mostly simple
}

// A second polygon placed near the first so that all relations occur: apart, crossing, inside.
std::vector<GeoPoint> partner(std::mt19937 &rng, const std::vector<GeoPoint> &a) {
  const auto &all = closed();
  std::vector<GeoPoint> b = all[rng() % all.size()];
  Work w;
  geo_polybox(w, a.data(), (int)a.size());
  GeoBox ba = w->box;
  geo_polybox(w, b.data(), (int)b.size());
  GeoBox bb = w->box;
  double wa = ba.xmax - ba.xmin, wb = bb.xmax - bb.xmin;
  double s = 1.0;
  if (rng() % 3 == 0) s = std::max(0.05, 0.3 * wa / std::max(wb, 1.0));  // small: may lie inside
  std::uniform_real_distribution<double> u(-0.7, 0.7);
  double tx = (ba.xmin + ba.xmax) / 2 + u(rng) * (wa + wb * s);
  double ty = (ba.ymin + ba.ymax) / 2 + u(rng) * (ba.ymax - ba.ymin + (bb.ymax - bb.ymin) * s);
  double cx = (bb.xmin + bb.xmax) / 2, cy = (bb.ymin + bb.ymax) / 2;
  for (GeoPoint &q : b) {
    q.x = oracle_q(tx + (q.x - cx) * s);
    q.y = oracle_q(ty + (q.y - cy) * s);
  }
  Work c;
  setlist(c, b);
  if (geo_closepoly(c) != 0) return {};
  return std::vector<GeoPoint>(c->list.points, c->list.points + c->list.count);
}

// The GEOS answers for polygon A and polygon B moved by (dx, dy): overlap, crossing outlines and
// containment with the clearance, and the distance of the two.
struct GeosRel {
  bool over, cross, inside;
  double dist;
};

GeosRel geos_rel(const std::vector<GeoPoint> &a, std::vector<GeoPoint> b, double clear,
                 double dx = 0, double dy = 0) {
  for (GeoPoint &q : b) {
    q.x = (float)(q.x + dx);
    q.y = (float)(q.y + dy);
  }
  int na = (int)a.size(), nb = (int)b.size();
  GEOSGeometry *ga = oracle_geom(a.data(), na), *gb = oracle_geom(b.data(), nb);
  GEOSGeometry *ra = oracle_geom(a.data(), na, true), *rb = oracle_geom(b.data(), nb, true);
  double ringdist = oracle_dist(ra, rb);
  GeosRel r{GEOSIntersects(ga, gb) == 1, GEOSIntersects(ra, rb) == 1,
            GEOSContains(ga, gb) == 1 && ringdist >= clear, oracle_dist(ga, gb)};
  for (GEOSGeometry *g : {ga, gb, ra, rb}) GEOSGeom_destroy(g);
  return r;
}

// Whether a GEOS answer changes when B moves by 0.05 in some direction: the case lies within
// the kernel's tolerances of the decision.
bool marginal(const std::vector<GeoPoint> &a, const std::vector<GeoPoint> &b, double clear,
              bool GeosRel::*what) {
  bool here = geos_rel(a, b, clear).*what;
  const double d[4][2] = {{0.05, 0}, {-0.05, 0}, {0, 0.05}, {0, -0.05}};
  for (const auto &v : d)
    if (geos_rel(a, b, clear, v[0], v[1]).*what != here) return true;
  GeosRel lo = geos_rel(a, b, clear - 0.2), hi = geos_rel(a, b, clear + 0.2);
  return lo.*what != hi.*what;
}

TEST(GeoOracle, OverlapCrossDistanceAndInside) {
  Geos geos;
  std::mt19937 rng(23);
  int near = 0, total = 0, overlaps = 0, crosses = 0, insides = 0;
  for (const auto &a : closed()) {
    std::vector<GeoPoint> b = partner(rng, a);
    if (b.empty()) continue;
    int na = (int)a.size(), nb = (int)b.size();
    Work w;
    double clear = (rng() % 4) * 2.5;
    GeosRel g = geos_rel(a, b, clear);
    ++total;
    int over = geo_polyoverlap(w, a.data(), na, b.data(), nb);
    int cross = geo_polycross(w, a.data(), na, b.data(), nb);
    double d = -1;
    ASSERT_EQ(geo_polypolydist(w, a.data(), na, b.data(), nb, &d), 0);
    int inside = geo_polyinside(w, a.data(), na, b.data(), nb, clear, 0, 1);
    bool odd = false;
    if (over != (int)g.over) {
      odd = true;
      EXPECT_TRUE(marginal(a, b, clear, &GeosRel::over)) << text(a) << " / " << text(b);
    }
    if (cross != (int)g.cross) {
      odd = true;
      EXPECT_TRUE(marginal(a, b, clear, &GeosRel::cross)) << text(a) << " / " << text(b);
    }
    if (inside != (int)g.inside) {
      odd = true;
      EXPECT_TRUE(marginal(a, b, clear, &GeosRel::inside))
          << clear << ": " << text(a) << " / " << text(b);
    }
    if (!odd) {
      EXPECT_NEAR(d, g.dist, 0.01) << text(a) << " / " << text(b);
    }
    near += odd;
    overlaps += g.over;
    crosses += g.cross;
    insides += g.inside;
  }
  EXPECT_LT(near, total / 100);
  EXPECT_GT(overlaps, total / 5);
  EXPECT_GT(total - overlaps, total / 5);
  EXPECT_GT(overlaps - crosses, total / 50);  // containment without crossing occurs
  EXPECT_GT(insides, total / 100);
}

// Region checks of an offset result r against the GEOS buffers lo and hi (lo inside hi):
// lo inside r inside hi, each within 0.01.
bool between(const GEOSGeometry *r, const GEOSGeometry *lo, const GEOSGeometry *hi) {
  GEOSGeometry *hi2 = GEOSBuffer(hi, 0.01, 8), *r2 = GEOSBuffer(r, 0.01, 8);
  bool ok = GEOSContains(hi2, r) == 1 && GEOSContains(r2, lo) == 1;
  GEOSGeom_destroy(hi2);
  GEOSGeom_destroy(r2);
  return ok;
}

TEST(GeoOracle, OffsetAgainstBuffers) {
  Geos geos;
  std::mt19937 rng(31);
  int done[2] = {0, 0}, refused = 0, apart = 0, count = 0;
  for (const auto &a : closed()) {
    if (++count > OFFSETS) break;
    int na = (int)a.size();
    double dist = (rng() % 2 ? 1 : -1) * (0.5 + (rng() % 200) / 10.0);
    int rounded = (int)(rng() % 2);
    Work w;
    GeoPoint *out = nullptr;
    int n = 0;
    int r = geo_offsetpoly(w, &out, &n, a.data(), na, dist, rounded, 0);
    if (r != 0) {
      ASSERT_EQ(r, -1);
      ++refused;
      continue;
    }
    ++done[rounded];
    GEOSGeometry *ga = oracle_geom(a.data(), na), *ra = oracle_geom(a.data(), na, true);
    GEOSGeometry *go = oracle_geom(out, n);
    GEOSBufferParams *bp = GEOSBufferParams_create();
    GEOSBufferParams_setJoinStyle(bp, GEOSBUF_JOIN_MITRE);
    GEOSBufferParams_setMitreLimit(bp, 1e9);
    GEOSGeometry *mitre = GEOSBufferWithParams(ga, bp, dist);
    GEOSBufferParams_destroy(bp);
    if (!rounded) {
      GEOSGeometry *sd = GEOSSymDifference(go, mitre);
      apart += oracle_area(sd) >= 0.001 * oracle_area(mitre);
      GEOSGeom_destroy(sd);
    } else {
      GEOSGeometry *round = GEOSBuffer(ga, dist, 64);
      apart += !(dist > 0 ? between(go, round, mitre) : between(go, mitre, round));
      GEOSGeom_destroy(round);
    }
    for (int i = 0; i < n; ++i) {
      if (out[i].type != GEO_PT_CORNER) continue;
      GEOSGeometry *pt = GEOSGeom_createPointFromXY(out[i].x, out[i].y);
      EXPECT_GE(oracle_dist(pt, ra), std::fabs(dist) - 0.01) << dist << ": " << text(a);
      GEOSGeom_destroy(pt);
    }
    for (GEOSGeometry *g : {ga, ra, go, mitre}) GEOSGeom_destroy(g);
    utl_free(out);
  }
  EXPECT_GT(done[0], OFFSETS / 10);
  EXPECT_GT(done[1], OFFSETS / 10);
  // GEOS simplifies the input outline by 1 % of the distance before buffering: on a few
  // polygons with shallow notches its buffer differs from the exact offset.
  EXPECT_LT(apart, (done[0] + done[1]) / 50);
}

// The relation worker's box sweep against its plain double loop on the corpus pairs.
TEST(GeoOracle, FastRelationPairsMatchThePlainLoop) {
  std::mt19937 rng(41);
  int count = 0;
  for (const auto &a : closed()) {
    if (++count > 1500) break;
    std::vector<GeoPoint> b = partner(rng, a);
    if (b.empty()) continue;
    Work w1, w2;
    for (int containment = 0; containment < 2; ++containment) {
      int r1 = geo_polyrelationmode(w1, a.data(), (int)a.size(), b.data(), (int)b.size(),
                                    containment, 1);
      int r2 = geo_polyrelationmode(w2, a.data(), (int)a.size(), b.data(), (int)b.size(),
                                    containment, 0);
      ASSERT_EQ(r1, r2);
      EXPECT_EQ(w1->result1.x, w2->result1.x);
      EXPECT_EQ(w1->result1.y, w2->result1.y);
    }
  }
}

}  // namespace
#endif  // VUX_HAVE_GEOS
