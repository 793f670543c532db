// geo_bench: the geometry kernel beside GEOS in one process, on concave polygons of 1,000 and
// 20,000 corners (a seven-lobed flower of radius 100,000 units whose corners are moved radially
// by up to a fifth of their spacing).
//
// Pairs of benchmarks, "<operation>/<n>/vux" and "<operation>/<n>/geos", time the same question:
//   offset_round, offset_miter   geo_offsetpoly by R/2000       GEOS buffer (round, mitre joins)
//   close                        geo_closepolytol               GEOSisValid
//   overlap                      geo_polyoverlap of two copies  GEOSIntersects
//   cross                        geo_polycross                  GEOSIntersects of the rings
//   distance                     geo_polypolydist, apart        GEOSDistance
//   point_queries                geo_pointpolydist on the prepared polygon (1,000,000 queries
//                                for n = 1,000; 10,000 for n = 20,000) against GEOS prepared
//                                contains plus prepared distance
// After the run a table prints the times and the ratio vux / geos of each pair.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "geo_edge.h"
#include "geo_oracle.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "utl_mem.h"

namespace {

// Mean flower radius. The other lengths derive from it: the offset distance R / 2000 is 50 units,
// the shifted copy lies 30,000 units away and the apart copy 260,000.
constexpr double R = 100000;

// The same corners as a kernel point list, a GEOS polygon and a bare GEOS ring. Copies share the
// two GEOS pointers, and no destructor frees them.
struct Poly {
  std::vector<GeoPoint> pts;
  GEOSGeometry *geom = nullptr, *ring = nullptr;
};

// The flower, closed by the kernel, and its GEOS forms.
Poly flower(int n, double dx, double dy) {
  // Seeding with n gives every flower of one size the same corner noise, so the three polygons of
  // a Fixture match in shape and differ by their shift.
  std::mt19937 rng((unsigned)n);
  std::uniform_real_distribution<double> u(-1, 1);
  auto *w = new GeoWork;
  for (int i = 0; i < n; ++i) {
    double a = i * 2 * M_PI / n;
    // The lobes swing the radius between 75,000 and 125,000. The corner spacing is about 628 units
    // for n = 1000, so the noise stays within 126 units; for n = 20,000 the figures are 31.4 and
    // 6.3.
    double r = R * (1 + 0.25 * std::sin(7 * a)) + 0.2 * (2 * M_PI * R / n) * u(rng);
    geo_addpoint(&w->list, oracle_q(dx + r * std::cos(a)), oracle_q(dy + r * std::sin(a)), 0);
  }
  if (geo_closepoly(w) != 0) std::fprintf(stderr, "flower %d refused\n", n);
  Poly p;
  // The corners are copied after closing and before the list is cleared, so GEOS gets exactly the
  // corners the kernel works on.
  p.pts.assign(w->list.points, w->list.points + w->list.count);
  geo_clearpoly(&w->list);
  delete w;
  p.geom = oracle_geom(p.pts.data(), (int)p.pts.size());
  p.ring = oracle_geom(p.pts.data(), (int)p.pts.size(), true);
  return p;
}

// The shift of 30,000 is well below the flower's width, so a and shifted overlap and their
// outlines cross. The shift of 260,000 exceeds twice the largest radius, about 250,250, so a and
// apart never touch.
struct Fixture {
  Poly a, shifted, apart;
  Fixture(int n)
      : a(flower(n, 0, 0)), shifted(flower(n, 0.3 * R, 0)), apart(flower(n, 2.6 * R, 0)) {}
};

// Builds the polygons of a size on first request and keeps them for the rest of the process,
// outside the timed loops. The Geos object is constructed before the first flower calls
// oracle_geom.
Fixture &fixture(int n) {
  static Geos geos;
  static std::map<int, Fixture *> all;
  if (!all.count(n)) all[n] = new Fixture(n);
  return *all[n];
}

// One work area serves all kernel benchmarks, so each must set up what it reads: close_vux clears
// the list first, and the point queries prepare and free their edges.
GeoWork &work() {
  static GeoWork *w = new GeoWork;
  return *w;
}

void vux_offset(benchmark::State &st, int rounded) {
  Fixture &f = fixture((int)st.range(0));
  for (auto _ : st) {
    GeoPoint *out = nullptr;
    int n = 0;
    int r = geo_offsetpoly(&work(), &out, &n, f.a.pts.data(), (int)f.a.pts.size(), R / 2000,
                           rounded, 0);
    // Releasing the result is part of the measured time, as is GEOSGeom_destroy on the GEOS side.
    if (r == 0) utl_free(out);
    st.counters["ok"] = r == 0;
  }
}

void geos_offset(benchmark::State &st, int rounded) {
  Fixture &f = fixture((int)st.range(0));
  for (auto _ : st) {
    GEOSBufferParams *bp = GEOSBufferParams_create();
    GEOSBufferParams_setJoinStyle(bp, rounded ? GEOSBUF_JOIN_ROUND : GEOSBUF_JOIN_MITRE);
    // A limit this high keeps GEOS from cutting off the tips of sharp mitred corners.
    GEOSBufferParams_setMitreLimit(bp, 1e9);
    GEOSGeometry *g = GEOSBufferWithParams(f.a.geom, bp, R / 2000);
    GEOSBufferParams_destroy(bp);
    GEOSGeom_destroy(g);
  }
}

void offset_round_vux(benchmark::State &st) { vux_offset(st, 1); }
void offset_round_geos(benchmark::State &st) { geos_offset(st, 1); }
void offset_miter_vux(benchmark::State &st) { vux_offset(st, 0); }
void offset_miter_geos(benchmark::State &st) { geos_offset(st, 0); }

void close_vux(benchmark::State &st) {
  Fixture &f = fixture((int)st.range(0));
  for (auto _ : st) {
    GeoWork &w = work();
    // Each pass refills the list so that it does not start from an already closed one. This
    // copying counts in the measured time, while close_geos checks a ready geometry.
    geo_clearpoly(&w.list);
    for (const GeoPoint &p : f.a.pts)
      utl_arrayadd(&w.list.points, &w.list.count, &w.list.capacity, 10),
          w.list.points[w.list.count - 1] = p;
    benchmark::DoNotOptimize(geo_closepolytol(&w, 0.01));
  }
}

void close_geos(benchmark::State &st) {
  Fixture &f = fixture((int)st.range(0));
  for (auto _ : st) benchmark::DoNotOptimize(GEOSisValid(f.a.geom));
}

void overlap_vux(benchmark::State &st) {
  Fixture &f = fixture((int)st.range(0));
  for (auto _ : st)
    benchmark::DoNotOptimize(geo_polyoverlap(&work(), f.a.pts.data(), (int)f.a.pts.size(),
                                             f.shifted.pts.data(), (int)f.shifted.pts.size()));
}

void overlap_geos(benchmark::State &st) {
  Fixture &f = fixture((int)st.range(0));
  for (auto _ : st) benchmark::DoNotOptimize(GEOSIntersects(f.a.geom, f.shifted.geom));
}

void cross_vux(benchmark::State &st) {
  Fixture &f = fixture((int)st.range(0));
  for (auto _ : st)
    benchmark::DoNotOptimize(geo_polycross(&work(), f.a.pts.data(), (int)f.a.pts.size(),
                                           f.shifted.pts.data(), (int)f.shifted.pts.size()));
}

// Rings are lines without an interior, so only contact of the outlines counts; a polygon lying
// wholly inside the other would intersect in overlap_geos but not here.
void cross_geos(benchmark::State &st) {
  Fixture &f = fixture((int)st.range(0));
  for (auto _ : st) benchmark::DoNotOptimize(GEOSIntersects(f.a.ring, f.shifted.ring));
}

void distance_vux(benchmark::State &st) {
  Fixture &f = fixture((int)st.range(0));
  double d = 0;
  for (auto _ : st)
    geo_polypolydist(&work(), f.a.pts.data(), (int)f.a.pts.size(), f.apart.pts.data(),
                     (int)f.apart.pts.size(), &d);
  // Both sides report the distance, so the two results can be compared in the output.
  st.counters["dist"] = d;
}

void distance_geos(benchmark::State &st) {
  Fixture &f = fixture((int)st.range(0));
  double d = 0;
  for (auto _ : st) GEOSDistance(f.a.geom, f.apart.geom, &d);
  st.counters["dist"] = d;
}

// The times are per pass over all queries, so rows of different n compare only after dividing by
// this count.
int queries(int n) { return n <= 1000 ? 1000000 : 10000; }

// Query points on a grid over the polygon's box and beyond.
double query_x(int i) { return -1.4 * R + 2.8 * R * ((i * 7919) % 1000) / 1000.0; }
double query_y(int i) { return -1.4 * R + 2.8 * R * ((i * 104729) % 997) / 997.0; }

void point_queries_vux(benchmark::State &st) {
  Fixture &f = fixture((int)st.range(0));
  GeoWork &w = work();
  // Prepared once, outside the timing. The queries receive only the work area, so it must stay
  // untouched until geo_freeedges.
  geo_preppoly(&w, f.a.pts.data(), (int)f.a.pts.size());
  int q = queries((int)st.range(0));
  for (auto _ : st) {
    double s = 0;
    for (int i = 0; i < q; ++i) s += geo_pointpolydist(&w, query_x(i), query_y(i));
    benchmark::DoNotOptimize(s);
  }
  geo_freeedges(&w);
  st.counters["queries"] = q;
}

void point_queries_geos(benchmark::State &st) {
  Fixture &f = fixture((int)st.range(0));
  const GEOSPreparedGeometry *prep = GEOSPrepare(f.a.geom);
  // The distance to a polygon is 0 for a point inside it, so the distance is taken from the ring
  // and the polygon only decides the sign.
  const GEOSPreparedGeometry *ring = GEOSPrepare(f.a.ring);
  int q = queries((int)st.range(0));
  for (auto _ : st) {
    double s = 0;
    for (int i = 0; i < q; ++i) {
      GEOSGeometry *pt = GEOSGeom_createPointFromXY(query_x(i), query_y(i));
      double d = 0;
      GEOSPreparedDistance(ring, pt, &d);
      // A point 10 units inside the outline adds -10, one 10 units outside adds 10.
      s += GEOSPreparedContains(prep, pt) ? -d : d;
      GEOSGeom_destroy(pt);
    }
    benchmark::DoNotOptimize(s);
  }
  GEOSPreparedGeom_destroy(prep);
  GEOSPreparedGeom_destroy(ring);
  st.counters["queries"] = q;
}

// Keeps the real time of every run for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keyed by full benchmark name; a repeated run of the same name overwrites the earlier time.
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run> &runs) override {
    // The multipliers are units per second, so 2500 microseconds become 2500 * 1e3 / 1e6 = 2.5 ms.
    for (const Run &r : runs)
      ms[r.benchmark_name()] = r.GetAdjustedRealTime() *
                               benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                               benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

// Registers both sides of an operation for both sizes. The library appends the argument to the
// name, giving for example "close/vux/1000", which main rebuilds to look up the times.
#define PAIR(name) \
  BENCHMARK(name##_vux)->Name(#name "/vux")->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond); \
  BENCHMARK(name##_geos)->Name(#name "/geos")->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)

PAIR(offset_round);
PAIR(offset_miter);
PAIR(close);
PAIR(overlap);
PAIR(cross);
PAIR(distance);
PAIR(point_queries);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\n%-16s %7s %12s %12s %9s\n", "operation", "corners", "vux ms", "geos ms",
              "vux/geos");
  for (const char *op :
       {"offset_round", "offset_miter", "close", "overlap", "cross", "distance", "point_queries"})
    for (int n : {1000, 20000}) {
      std::string v = std::string(op) + "/vux/" + std::to_string(n);
      std::string g = std::string(op) + "/geos/" + std::to_string(n);
      // A benchmark filter can leave out one side; the row is then skipped, since reading
      // rep.ms[v] would insert a zero time.
      if (!rep.ms.count(v) || !rep.ms.count(g)) continue;
      std::printf("%-16s %7d %12.3f %12.3f %9.2f\n", op, n, rep.ms[v], rep.ms[g],
                  rep.ms[v] / rep.ms[g]);
    }
  benchmark::Shutdown();
  return 0;
}
