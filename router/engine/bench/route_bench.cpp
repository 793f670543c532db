// route_bench: figures of the router engine.
//
//   route_bench [-runs N] [section ...]     sections: raster, clrindex, intake, connections
//                                           (default: all)
//
// raster: a 4,000 x 4,000 cell matrix on 4 layers (grid code 1, 100 x 100 inch) takes a copper
// area (write kind 1, all layers) and a keep-out area (kind 0, one layer): seeded concave
// polygons with arcs of 1,000 and 4,000 corners, about 1,000 cells across. Each is rasterised
// by the engine (coarse-to-fine blocks with the Manhattan reuse; the median of N runs, default
// 3) and once by the brute force (the exact distance at every cell of the polygon's grown box).
// Printed per polygon: both times, the distance evaluations of both, the cells covered (the
// same for both; cells within 1e-9 of the threshold are not compared) and the memory of the
// matrix. Exit 0, or 1 when the two disagree on a cell.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "geo_edge.h"
#include "route_fakehost.h"
#include "route_frame.h"
#include "route_fx_board.h"
#include "route_fx_check.h"
#include "route_fxpoly.h"
#include "rte_api.h"
#include "rte_int.h"

#ifdef VUX_HAVE_GEOS
#include <geos_c.h>
#endif

// clrindex: 100,000 seeded boxes (1 to 200 cells wide, on one of 4 layers or all) on a
// 4,000 x 4,000 matrix in gridless mode 1, as area records: the engine's clearance index
// inserts them all, answers 20,000 box queries, removes half of them and answers the queries
// again; the brute force scans every live box per query; GEOS's STRtree (no insert after its
// first query) bulk-loads the boxes of one layer and answers that layer's queries. The results
// of the engine and the brute force are compared (exit 1 on a difference).
//
// intake: every member of the generated-board family at scale 1, from r_init to the run state:
// time and the process's peak resident memory after it.

namespace {

double nowms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A fresh engine with the 4,000 x 4,000 x 4 matrix; false when it cannot be made.
bool freshmatrix() {
  rte_testreset();
  if (r_init(1.0 / 960, 1, 8, 12, 4, 0, nullptr, 0, 0, 0, 0) != 0) return false;
  auto work = [] {
    rte_matrixalloc(4000, 4000);
    return 0;
  };
  return rte_frame(
             RTE_OWNCHECK, [](void *c) { return (*static_cast<decltype(work) *>(c))(); }, &work) ==
         0;
}

struct Raster {
  const char *what;
  int corners;
  int type;   // write kind
  int layer;  // -1 all
};

struct Result {
  double engine = 0, brute = 0;
  long evals = 0, bruteevals = 0, cells = 0, mismatches = 0;
};

// The brute force: every cell of the grown box decided by its exact distance; compared with
// the engine's matrix (layer 0 or the area's layer).
void brute(const std::vector<GeoPoint> &p, const Raster &r, Result *res, bool compare) {
  GeoWork w;
  geo_preppoly(&w, p.data(), (int)p.size());
  geo_polybox(&w, p.data(), (int)p.size());
  double T = rte_areathreshold(), g = rte_en.cell;
  const RteMatrix &m = rte_en.m;
  int x0 = std::max(0, (int)std::floor((w.box.xmin - T) / g));
  int x1 = std::min(m.W - 1, (int)std::ceil((w.box.xmax + T) / g));
  int y0 = std::max(0, (int)std::floor((w.box.ymin - T) / g));
  int y1 = std::min(m.H - 1, (int)std::ceil((w.box.ymax + T) / g));
  int layer = r.layer < 0 ? 0 : r.layer;
  long cells = 0, bad = 0, evals = 0;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) {
      double d = geo_pointpolydist(&w, x * g, y * g);
      ++evals;
      bool in = d < T;
      cells += in;
      if (compare && std::fabs(d - T) > 1e-9 && in != (rte_cell(m, layer, x, y) != 0)) ++bad;
    }
  geo_freeedges(&w);
  res->bruteevals = evals;
  if (compare) res->cells = cells, res->mismatches = bad;
}

int raster(int runs) {
  std::printf("Rasterisation on a 4,000 x 4,000 x 4 matrix (grid 120 = 1/40 inch), %d runs\n\n",
              runs);
  if (!freshmatrix()) {
    std::printf("the matrix cannot be made\n");
    return 1;
  }
  const RteMatrix &m = rte_en.m;
  double tables = (double)m.W * m.L * sizeof(void *) + (double)m.L * m.bcw * m.bch * sizeof(int) +
                  (double)m.dw * m.dh * (1 + sizeof(void *));
  std::printf(
      "matrix memory: %.1f MB of cells, %.2f MB of column tables, block counters, dirty "
      "map and buckets\n\n",
      rte_matrixbytes() / 1e6, tables / 1e6);
  const Raster cases[] = {{"copper area", 1000, RTE_W_COPPER, -1},
                          {"copper area", 4000, RTE_W_COPPER, -1},
                          {"keep-out area", 1000, RTE_W_KEEPOUT, 2},
                          {"keep-out area", 4000, RTE_W_KEEPOUT, 2}};
  std::printf(
      "| area | points | engine (ms) | brute force (ms) | ratio | engine distances | "
      "brute distances | cells covered | mismatches |\n");
  std::printf("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n");
  int rc = 0;
  for (const Raster &c : cases) {
    std::mt19937 rng(4000u + c.corners);
    std::vector<GeoPoint> p = rt_randpoly(rng, c.corners, 240000, 240000, 60000, true);
    std::vector<double> te, tb;
    Result res;
    for (int run = 0; run < runs; ++run) {
      if (!freshmatrix()) return 1;
      rte_en.distevals = 0;
      double t0 = nowms();
      auto work = [&] {
        rte_rasterpoly(p.data(), (int)p.size(), c.layer, c.type, 5);
        return 0;
      };
      int r = rte_frame(
          RTE_OWNCHECK, [](void *x) { return (*static_cast<decltype(work) *>(x))(); }, &work);
      te.push_back(nowms() - t0);
      if (r != 0) return 1;
      res.evals = rte_en.distevals;
      if (run > 0) continue;  // the brute force once: it is the reference, not the subject
      double t1 = nowms();
      brute(p, c, &res, true);
      tb.push_back(nowms() - t1);
    }
    double e = median(te), b = median(tb);
    std::printf("| %s | %d | %.1f | %.1f | %.3f | %ld | %ld | %ld | %ld |\n", c.what, (int)p.size(),
                e, b, e / b, res.evals, res.bruteevals, res.cells, res.mismatches);
    if (res.mismatches) rc = 1;
  }
  rte_testreset();
  return rc;
}

struct Box {
  float x0, x1, y0, y1;
  int layer;
};

// An engine in gridless mode 1 with the 4,000 x 4,000 matrix and its index.
bool freshindex() {
  rte_testreset();
  if (r_setpar(36, 1) != 0 || r_init(1.0 / 960, 1, 8, 12, 4, 0, nullptr, 0, 0, 0, 0) != 0)
    return false;
  auto work = [] {
    rte_matrixalloc(4000, 4000);
    rte_clrdims();
    return 0;
  };
  return rte_frame(
             RTE_OWNCHECK, [](void *c) { return (*static_cast<decltype(work) *>(c))(); }, &work) ==
         0;
}

template <class F>
bool inframe(F f) {
  return rt_frame(f) == 0;
}

int clrindex() {
  const int N = 100000, Q = 20000;
  std::printf("Clearance index: %d boxes, %d queries (4,000 x 4,000 cells, 4 layers)\n\n", N, Q);
  if (!freshindex()) return 1;
  std::mt19937 rng(9);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  const float side = 4000.0f * 120;
  std::vector<Box> boxes(N), queries(Q);
  for (Box &b : boxes) {
    float w = uni(120, 24000), h = uni(120, 24000);
    b.x0 = uni(0, side - w), b.y0 = uni(0, side - h), b.x1 = b.x0 + w, b.y1 = b.y0 + h;
    b.layer = (int)(rng() % 5) - 1;
  }
  for (Box &q : queries) {
    float w = uni(0, 3000), h = uni(0, 3000);
    q.x0 = uni(0, side - w), q.y0 = uni(0, side - h), q.x1 = q.x0 + w, q.y1 = q.y0 + h;
    q.layer = (int)(rng() % 4);
  }
  std::vector<int> ids(N);
  bool ok = inframe([&] {
    for (int i = 0; i < N; ++i) {
      const Box &b = boxes[i];
      GeoPoint *p = static_cast<GeoPoint *>(rte_malloc(4 * sizeof(GeoPoint)));
      p[0] = {b.x0, b.y0, 0}, p[1] = {b.x1, b.y0, 0}, p[2] = {b.x1, b.y1, 0},
      p[3] = {b.x0, b.y1, 0};
      ids[i] = rte_areanew(p, 4, b.layer, RTE_AREA_KEEPOUT, -1);
    }
  });
  if (!ok) return 1;
  std::vector<bool> live(N, false);
  double tin = nowms();
  inframe([&] {
    for (int i = 0; i < N; ++i) rte_clrinsert(RTE_CLR_AREA, ids[i], -1);
  });
  tin = nowms() - tin;
  std::fill(live.begin(), live.end(), true);
  auto engine = [&](std::vector<long> *found) {
    found->assign(Q, 0);
    inframe([&] {
      for (int k = 0; k < Q; ++k) {
        const Box &q = queries[k];
        float *qb = rte_en.clr.q;
        qb[0] = q.x0, qb[1] = q.x1, qb[2] = q.y0, qb[3] = q.y1;
        long n = 0;
        for (RteClrHandle *h = rte_clrquery(q.layer); h; h = h->next) n += h->index + 1;
        (*found)[k] = n;
      }
    });
  };
  auto brute = [&](std::vector<long> *found) {
    found->assign(Q, 0);
    for (int k = 0; k < Q; ++k) {
      const Box &q = queries[k];
      long n = 0;
      for (int i = 0; i < N; ++i) {
        const Box &b = boxes[i];
        if (live[i] && (b.layer < 0 || b.layer == q.layer) && b.x0 <= q.x1 && q.x0 <= b.x1 &&
            b.y0 <= q.y1 && q.y0 <= b.y1)
          n += ids[i] + 1;
      }
      (*found)[k] = n;
    }
  };
  std::vector<long> fe, fb;
  double te = nowms();
  engine(&fe);
  te = nowms() - te;
  double tb = nowms();
  brute(&fb);
  tb = nowms() - tb;
  int rc = fe == fb ? 0 : 1;
  double trm = nowms();
  inframe([&] {
    for (int i = 0; i < N; i += 2) rte_clrremove(RTE_CLR_AREA, ids[i], -1);
  });
  trm = nowms() - trm;
  for (int i = 0; i < N; i += 2) live[i] = false;
  double te2 = nowms();
  engine(&fe);
  te2 = nowms() - te2;
  double tb2 = nowms();
  brute(&fb);
  tb2 = nowms() - tb2;
  if (fe != fb) rc = 1;
  std::printf("| operation | engine (ms) | brute force (ms) |\n| --- | ---: | ---: |\n");
  std::printf("| insert %d boxes | %.1f | |\n", N, tin);
  std::printf("| %d queries | %.1f | %.1f |\n", Q, te, tb);
  std::printf("| remove %d boxes | %.1f | |\n", N / 2, trm);
  std::printf("| %d queries after the removals | %.1f | %.1f |\n", Q, te2, tb2);
  std::printf("\nengine and brute force %s\n", rc ? "DIFFER" : "agree");
#ifdef VUX_HAVE_GEOS
  // GEOS: one STRtree per layer over the boxes of that layer (and of all layers), bulk-loaded
  // at the first query; the queries of the layer.
  GEOSContextHandle_t ctx = GEOS_init_r();
  double tload = 0, tq = 0;
  long hits = 0;
  for (int layer = 0; layer < 4; ++layer) {
    double t0 = nowms();
    GEOSSTRtree *tree = GEOSSTRtree_create_r(ctx, 10);
    std::vector<GEOSGeometry *> geoms;
    for (int i = 0; i < N; ++i) {
      const Box &b = boxes[i];
      if (b.layer >= 0 && b.layer != layer) continue;
      GEOSGeometry *g = GEOSGeom_createRectangle_r(ctx, b.x0, b.y0, b.x1, b.y1);
      geoms.push_back(g);
      GEOSSTRtree_insert_r(ctx, tree, g, &ids[i]);
    }
    GEOSGeometry *probe = GEOSGeom_createRectangle_r(ctx, 0, 0, 1, 1);
    GEOSSTRtree_query_r(
        ctx, tree, probe, [](void *, void *) {}, nullptr);  // builds the tree
    GEOSGeom_destroy_r(ctx, probe);
    tload += nowms() - t0;
    double t1 = nowms();
    for (const Box &q : queries) {
      if (q.layer != layer) continue;
      GEOSGeometry *g = GEOSGeom_createRectangle_r(ctx, q.x0, q.y0, q.x1, q.y1);
      GEOSSTRtree_query_r(
          ctx, tree, g, [](void *, void *u) { ++*static_cast<long *>(u); }, &hits);
      GEOSGeom_destroy_r(ctx, g);
    }
    tq += nowms() - t1;
    GEOSSTRtree_destroy_r(ctx, tree);
    for (GEOSGeometry *g : geoms) GEOSGeom_destroy_r(ctx, g);
  }
  GEOS_finish_r(ctx);
  std::printf("GEOS STRtree (all %d boxes): bulk load %.1f ms, %d queries %.1f ms (%ld hits)\n", N,
              tload, Q, tq, hits);
#endif
  rte_testreset();
  return rc;
}

long peakkb() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int intake() {
  std::printf("Intake of the generated boards at scale 1, r_init to the run state\n\n");
  std::printf("| member | pins | nets | connections | time (ms) | peak RSS after (MiB) |\n");
  std::printf("| --- | ---: | ---: | ---: | ---: | ---: |\n");
  int rc = 0;
  for (const std::string &m : rt_boardmembers()) {
    FxBoard b = rt_board(m, 1, 1.0);
    rte_testreset();
    fakehost_install();
    double t0 = nowms();
    int r = rt_feed(b);
    double t = nowms() - t0;
    if (r != 0) rc = 1;
    std::printf("| %s | %zu | %zu | %d | %.1f | %.1f |%s\n", m.c_str(), b.pins.size(),
                b.nets.size(), rte_en.conns.count, t, peakkb() / 1024.0, r ? " refused" : "");
    rte_testreset();
  }
  return rc;
}

// connections: the connections of easy2, mid2, demo and mid4 (scale 1) routed one by one in
// connection order by rte_routeretry (no rip-up), in grid mode and in gridless mode 2: the
// search's pops per connection and per second, the time per connection (median, 95th
// percentile), the vias, the length of the routes over the Manhattan distance of their
// connections' ends, and the completion the independent checker finds in the redrawn copper.
int connections() {
  std::printf("Connections routed one by one in connection order (rte_routeretry, no rip-up)\n\n");
  std::printf(
      "| member | mode | connections | routed | pops / conn. | Mpops / s | median (ms) | "
      "p95 (ms) | vias | length / Manhattan | checker completion | faults |\n");
  std::printf(
      "| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n");
  int rc = 0;
  for (const char *m : {"easy2", "mid2", "demo", "mid4"}) {
    FxBoard b = rt_board(m, 1, 1.0);
    for (int mode : {0, 2}) {
      rte_testreset();
      rte_if.trkerrdone = 1;  // no error file from the benchmark
      fakehost_install();
      r_setpar(36, mode);
      if (rt_feed(b) != 0) {
        std::printf("| %s | %d | refused |\n", m, mode);
        rc = 1;
        continue;
      }
      const double edge = rte_edgedist() * rte_en.inv;
      const FxCheck before = rt_fxcheck(b, {}, edge, b.clearance);
      std::vector<double> times;
      long pops0 = rte_en.pops;
      int routed = 0, n = rte_en.conns.count;
      double manhattan = 0;
      double t0 = nowms();
      for (int c = 0; c < n; ++c) {
        if (rte_condone(c)) continue;
        const RteConn &cn = rte_en.conns.base[c];
        double t = nowms();
        int r = -1;
        if (rt_frame([&] { r = rte_routeretry(c, 0, rte_par.val[2], 0, -1, 0, 0, 0); }) != 0)
          std::printf("internal error %d at connection %d\n", rt_number(), c);
        times.push_back(nowms() - t);
        if (r == 1) {
          ++routed;
          if (cn.t2 >= 0)
            manhattan += std::fabs(rte_objx(cn.t1) - rte_objx(cn.t2)) +
                         std::fabs(rte_objy(cn.t1) - rte_objy(cn.t2));
        }
        if (r < 0) rc = 1;
      }
      double total = nowms() - t0;
      long pops = rte_en.pops - pops0;
      int vias = 0;
      double length = 0;
      fakehost().calls.clear();
      for (int r = 0; r < rte_en.routes.count; ++r) {
        const RteRoute &rt = *rte_en.routes.at(r);
        if (rt.flags == RTE_RT_FREE || (rt.flags & RTE_RT_DELETED)) continue;
        for (int i = 0; i < rt.npts; ++i) vias += (rt.pts[i].flags & RTE_RP_VIA) != 0;
        if (rt.conn >= 0 && rte_en.conns.base[rt.conn].t2 >= 0) length += rt.length;
        rt_frame([&] { rte_drawroute(r, 1); });
      }
      const FxCheck after = rt_fxcheck(b, fakehost().calls, edge, b.clearance);
      std::sort(times.begin(), times.end());
      double med = times.empty() ? 0 : times[times.size() / 2];
      double p95 = times.empty() ? 0 : times[std::min(times.size() - 1, times.size() * 95 / 100)];
      std::printf("| %s | %s | %d | %d | %.0f | %.1f | %.3f | %.3f | %d | %.3f | %.3f | %zu |\n", m,
                  mode ? "gridless 2" : "grid", n, routed,
                  times.empty() ? 0.0 : (double)pops / times.size(),
                  total > 0 ? pops / total / 1000.0 : 0.0, med, p95, vias,
                  manhattan > 0 ? length / manhattan : 0.0,
                  after.measured ? (after.joined - before.joined) / (double)std::max(1, n) : -1.0,
                  after.faults.size());
      rte_testreset();
    }
  }
  return rc;
}

}  // namespace

int main(int argc, char **argv) {
  int runs = 3;
  std::vector<std::string> sections;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      sections.push_back(argv[i]);
  }
  auto want = [&](const char *s) {
    return sections.empty() || std::find(sections.begin(), sections.end(), s) != sections.end();
  };
  int rc = 0;
  if (want("raster")) rc |= raster(runs);
  if (want("clrindex")) rc |= clrindex();
  if (want("intake")) rc |= intake();
  if (want("connections")) rc |= connections();
  return rc;
}
