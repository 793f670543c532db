// route_bench: figures of the router engine.
//
//   route_bench [-runs N] [-bound S] [-mem M] [-router R ...] [-par I=V ...] [-keep DIR]
//               [section ...] [member ...]
//       sections: raster, clrindex, intake, connections, peer (default: all); members limit
//       the peer section to those boards (default: the whole family); S bounds each run of
//       the peer section in CPU seconds (default 1,800; its wall time at ten times that), M
//       its resident memory in MiB (default half the machine's memory); R limits the peer
//       section's rows to the engine ("engine") or route-rnd methods ("topo_trbs",
//       "topo_crbs", "horver"), one option a name (default: all); I=V sets the engine's
//       integer parameter I to V for its runs (after the mode); DIR keeps route-rnd's
//       requests and results (MEMBER.tdx, MEMBER.METHOD.out.tdx) instead of a temporary folder
//
// raster: a 4,000 x 4,000 cell matrix on 4 layers (grid code 1, 100 x 100 inch) takes a copper
// area (write kind 1, all layers) and a keep-out area (kind 0, one layer): seeded concave
// polygons with arcs of 1,000 and 4,000 corners, about 1,000 cells across. Each is rasterised
// by the engine (coarse-to-fine blocks with the Manhattan reuse; the median of N runs, default
// 3) and once by the brute force (the exact distance at every cell of the polygon's grown box).
// Printed per polygon: both times, the distance evaluations of both, the cells covered (the
// same for both; cells within 1e-9 of the threshold are not compared) and the memory of the
// matrix. Exit 0, or 1 when the two disagree on a cell.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "geo_edge.h"
#include "route_fakehost.h"
#include "route_frame.h"
#include "route_fx_board.h"
#include "route_fx_check.h"
#include "route_fxpoly.h"
#include "route_tedax.h"
#include "rte_api.h"
#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_emit_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_search_int.h"

#ifdef VUX_HAVE_GEOS
#include <geos_c.h>
#endif

extern char **environ;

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

// One run of either side, as the peer table shows it.
struct PeerRun {
  bool done = false;       // finished within the bound with a result
  std::string note;        // why not, or the engine's internal error
  double completion = -1;  // by the checker
  int routed = -1, total = -1;
  int joined = -1;  // the engine's connections joined by copper (routed at the start + the
                    // checker's joins since)
  int vias = 0;
  double mm = 0, wall = 0, cpu = 0;
  long rsskb = 0;
  int faults = 0;
  std::string layers = "-";      // share of the copper length per layer, percent, "a/b/..."
  double median = 0, worst = 0;  // net length over its spanning tree: median and largest
  int worstnet = -1;
  int spikes = 0, jogs = 0;
};

// The copper figures of a run from its host calls and the checker's result: vias, length,
// layer shares, spikes and jogs, and per joined signal net its copper length over the shortest
// tree of its pins (nets of one island and two or more pins).
void figures(const FxBoard &b, const std::vector<std::string> &calls, const FxCheck &c,
             PeerRun *r) {
  const FxShape s = rt_fxshape(calls);
  r->vias = s.vias, r->spikes = s.spikes, r->jogs = s.jogs;
  double total = 0;
  for (double l : s.layerlen) total += l;
  r->mm = total * 25.4 / 960;
  r->layers.clear();
  for (int l = 0; l < b.layers; ++l) {
    const double v = l < (int)s.layerlen.size() && total > 0 ? 100 * s.layerlen[l] / total : 0;
    r->layers += (l ? "/" : "") + std::to_string((int)std::lround(v));
  }
  std::map<int, std::vector<std::pair<double, double>>> pins;
  std::map<int, int> netofkey;
  for (const FxNet &n : b.nets)
    if (!n.supply)
      for (int k : n.keys) netofkey[k] = n.number;
  for (const FxPin &q : b.pins) {
    auto it = netofkey.find(q.key);
    if (it == netofkey.end()) continue;
    double x, y;
    rt_pinpos(b, q, &x, &y);
    pins[it->second].push_back({x, y});
  }
  std::vector<std::pair<double, int>> ratios;
  for (const auto &[net, pts] : pins) {
    auto is = c.netislands.find(net);
    auto len = s.netlen.find(net);
    const double tree = rt_spantree(pts);
    if (pts.size() < 2 || is == c.netislands.end() || is->second != 1 || len == s.netlen.end() ||
        tree <= 0)
      continue;
    ratios.push_back({len->second / tree, net});
  }
  std::sort(ratios.begin(), ratios.end());
  if (!ratios.empty()) {
    r->median = ratios[ratios.size() / 2].first;
    r->worst = ratios.back().first, r->worstnet = ratios.back().second;
  }
}

double tvsec(const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; }

// The resident size of a running process in KiB (/proc/PID/statm: pages), 0 when unknown.
long residentkb(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/statm", (int)pid);
  long size = 0, res = 0;
  if (FILE *f = std::fopen(path, "r")) {
    if (std::fscanf(f, "%ld %ld", &size, &res) != 2) res = 0;
    std::fclose(f);
  }
  return res * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bound of one run's resident memory in KiB (-mem; 0: none).
long memboundkb = 0;

// Runs argv in a child (stdout to the pipe when out is given, else to /dev/null; stderr to
// /dev/null), bounded by the seconds: wall time, CPU time and peak memory of the child; the
// child's stdout into out. False when it could not start or ran past the bound (killed).
// A run past memboundkb is killed too.
bool spawnrun(const std::vector<std::string> &args, double bound, PeerRun *r, std::string *out,
              const char *cwd = nullptr) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  int fd[2] = {-1, -1};
  if (out && pipe2(fd, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  if (out)
    posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
  else
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  if (cwd) posix_spawn_file_actions_addchdir_np(&fa, cwd);
  pid_t pid = -1;
  double t0 = nowms();
  int e = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (out) close(fd[1]);
  if (e != 0) {
    if (out) close(fd[0]);
    r->note = "cannot start " + args[0];
    return false;
  }
  // The bound is the child's CPU time (SIGXCPU at it, SIGKILL a second later): on a shared
  // machine its wall time says little. Its wall time is bounded at ten times that.
  const struct rlimit cpu = {(rlim_t)std::ceil(bound), (rlim_t)std::ceil(bound) + 1};
  prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
  // Drain the pipe while waiting (the engine child writes one short line at its end).
  if (out) fcntl(fd[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  struct rusage ru {};
  bool killed = false, overmem = false;
  for (int poll = 0;; ++poll) {
    if (out) {
      char buf[4096];
      ssize_t n;
      while ((n = read(fd[0], buf, sizeof buf)) > 0) out->append(buf, (size_t)n);
    }
    pid_t w = wait4(pid, &status, WNOHANG, &ru);
    if (w == pid) break;
    if (!killed && nowms() - t0 > 10 * bound * 1000) {
      kill(pid, SIGKILL);
      killed = true;
    }
    // The memory every 50 polls (about 0.1 s): a run past it is killed before the machine is.
    if (!killed && memboundkb > 0 && poll % 50 == 0 && residentkb(pid) > memboundkb) {
      kill(pid, SIGKILL);
      killed = overmem = true;
    }
    usleep(2000);
  }
  r->wall = (nowms() - t0) / 1000;
  if (out) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fd[0], buf, sizeof buf)) > 0) out->append(buf, (size_t)n);
    close(fd[0]);
  }
  r->cpu = tvsec(ru.ru_utime) + tvsec(ru.ru_stime);
  r->rsskb = ru.ru_maxrss;
  if (killed) {
    r->note = overmem ? "over the memory bound" : "over the bound";
    return false;
  }
  if (!WIFEXITED(status)) {
    const int sig = WTERMSIG(status);
    r->note = (sig == SIGXCPU || sig == SIGKILL) && r->cpu >= bound - 0.5
                  ? "over the bound"
                  : "killed by signal " + std::to_string(sig);
    return false;
  }
  r->note = WEXITSTATUS(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "";
  return true;
}

// The engine's side, in the child: the member fed to a fresh engine with the fake host, r_route,
// then (outside the figures) the checker over the write-back. Prints one line:
//   rc kind number routed total wall cpu rsskb completion faults vias mm
int enginechild(const std::string &spec, int mode, const std::vector<std::string> &pars) {
  // MEMBER or MEMBER:SCALE (a test scale, for looking at a run by hand).
  const size_t colon = spec.find(':');
  const std::string member = spec.substr(0, colon);
  FxBoard b =
      rt_board(member, 1, colon == std::string::npos ? 1.0 : std::atof(spec.c_str() + colon + 1));
  rte_testreset();
  rte_if.trkerrdone = 1;  // no error file from the benchmark
  fakehost_install();
  r_setpar(36, mode);
  for (const std::string &p : pars) {
    int index = -1, value = 0;
    if (std::sscanf(p.c_str(), "%d=%d", &index, &value) != 2 || r_setpar(index, value) != 0) {
      std::fprintf(stderr, "route_bench: bad parameter %s\n", p.c_str());
      return 2;
    }
  }
  struct rusage u0, u1;
  getrusage(RUSAGE_SELF, &u0);
  double t0 = nowms();
  int rc = rt_feed(b);
  const double edge = rte_edgedist() * rte_en.inv;
  const int routed0 = rte_en.prog.routed;
  int kind = 0, number = 0;
  if (rc == 0) {
    rc = r_route();
    if (rc != 0) kind = rt_kind(), number = rt_number();
  }
  double wall = (nowms() - t0) / 1000;
  getrusage(RUSAGE_SELF, &u1);
  double cpu = tvsec(u1.ru_utime) + tvsec(u1.ru_stime) - tvsec(u0.ru_utime) - tvsec(u0.ru_stime);
  std::vector<std::string> wb = rt_writeback(fakehost().calls);
  if (const char *dump = std::getenv("ROUTE_BENCH_CALLS"))  // the write-back, for a look by hand
    if (FILE *f = std::fopen(dump, "w")) {
      for (const std::string &call : wb) std::fprintf(f, "%s\n", call.c_str());
      std::fclose(f);
    }
  const FxCheck before = rt_fxcheck(b, {}, edge, b.clearance);
  const FxCheck c = rt_fxcheck(b, wb, edge, b.clearance);
  PeerRun f;
  figures(b, wb, c, &f);
  std::printf("%d %d %d %d %d %.3f %.3f %ld %.4f %zu %d %.1f %d %s %.3f %.3f %d %d %d\n", rc, kind,
              number, rte_en.prog.routed, rte_en.conns.count, wall, cpu, u1.ru_maxrss,
              c.measured ? c.completion : -1.0, c.faults.size(), f.vias, f.mm,
              routed0 + c.joined - before.joined, f.layers.c_str(), f.median, f.worst, f.worstnet,
              f.spikes, f.jogs);
  for (size_t i = 0; i < c.faults.size() && i < 20; ++i)
    std::fprintf(stderr, "%s: %s\n", member.c_str(), c.faults[i].c_str());
  for (const std::string &w : rt_fxshape(wb).where)
    std::fprintf(stderr, "%s: spike %s\n", member.c_str(), w.c_str());
  // Nets whose copper falls into more islands than the engine's open connections leave.
  std::map<int, int> open;
  for (int k = 0; k < rte_en.conns.count; ++k)
    open[rte_en.nets.at(rte_en.conns.base[k].net)->number] += !rte_condone(k);
  // The open connections by the pad stacks of their two pins (the board's pad stack numbers:
  // 1 round, 2 square (drilled), 3 SOIC, 4 chip, 5 and 7 QFP, 6 ball), for where they cluster.
  std::map<std::pair<int, int>, int> bypads;
  auto padat = [&](int obj) {
    const double x = (rte_objx(obj) - rte_en.ox) * rte_en.inv,
                 y = (rte_objy(obj) - rte_en.oy) * rte_en.inv;
    for (const FxPin &q : b.pins) {
      double px, py;
      rt_pinpos(b, q, &px, &py);
      if (std::fabs(px - x) < 0.5 && std::fabs(py - y) < 0.5) return q.padstack;
    }
    return 0;
  };
  for (int k = 0; k < rte_en.conns.count; ++k) {
    if (rte_condone(k)) continue;
    const RteConn &cn = rte_en.conns.base[k];
    int a = cn.t1 >= 0 ? padat(cn.t1) : -1, z = cn.t2 >= 0 ? padat(cn.t2) : -1;
    ++bypads[{std::min(a, z), std::max(a, z)}];
  }
  for (const auto &[pads, count] : bypads)
    std::fprintf(stderr, "%s: %d open between pad stacks %d and %d\n", member.c_str(), count,
                 pads.first, pads.second);
  for (const auto &[net, islands] : c.netislands)
    if (islands > open[net] + 1)
      std::fprintf(stderr, "%s: net %d %d islands, %d connections open\n", member.c_str(), net,
                   islands, open[net]);
  return 0;
}

// Engine parameters of the runs (-par INDEX=VALUE), after the mode.
std::vector<std::string> &enginepars() {
  static std::vector<std::string> v;
  return v;
}

PeerRun engineonce(const std::string &self, const std::string &member, int mode, double bound) {
  PeerRun r;
  std::string out;
  std::vector<std::string> args = {self, "-child", member, std::to_string(mode)};
  args.insert(args.end(), enginepars().begin(), enginepars().end());
  if (!spawnrun(args, bound, &r, &out)) return r;
  int rc, kind, number;
  double wall, cpu;
  long rss;
  int faults;
  char layers[64] = "";
  if (std::sscanf(out.c_str(), "%d %d %d %d %d %lf %lf %ld %lf %d %d %lf %d %63s %lf %lf %d %d %d",
                  &rc, &kind, &number, &r.routed, &r.total, &wall, &cpu, &rss, &r.completion,
                  &faults, &r.vias, &r.mm, &r.joined, layers, &r.median, &r.worst, &r.worstnet,
                  &r.spikes, &r.jogs) != 19) {
    r.note = "no result";
    return r;
  }
  r.wall = wall, r.cpu = cpu, r.rsskb = rss, r.faults = faults, r.layers = layers;
  r.done = true;
  if (rc != 0) r.note = "error kind " + std::to_string(kind) + " number " + std::to_string(number);
  return r;
}

// The outline's edge distance the engine keeps on the board, caller units.
double edgeof(const FxBoard &b) {
  rte_testreset();
  rte_if.trkerrdone = 1;
  fakehost_install();
  double e = rt_feed(b) == 0 ? rte_edgedist() * rte_en.inv : 0;
  rte_testreset();
  return e;
}

PeerRun rndonce(const FxBoard &b, const std::string &dir, const std::string &method, double bound) {
  PeerRun r;
  const std::string in = dir + "/" + b.member + ".tdx",
                    out = dir + "/" + b.member + "." + method + ".out.tdx";
  unlink(out.c_str());
  // route-rnd writes pictures of its steps into its working folder: a folder of their own,
  // emptied after the run.
  const std::string work = dir + "/work";
  mkdir(work.c_str(), 0700);
  const bool ran =
      spawnrun({"route-rnd", "-m", method, "-o", out, in}, bound, &r, nullptr, work.c_str());
  if (DIR *d = opendir(work.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') unlink((work + "/" + e->d_name).c_str());
    closedir(d);
  }
  rmdir(work.c_str());
  if (!ran) return r;
  std::string text;
  if (FILE *f = std::fopen(out.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  if (text.empty()) {
    if (r.note.empty()) r.note = "no result";
    return r;
  }
  TedaxResult res = tdx_result(text, b.layers);
  if (!res.error.empty()) {
    r.note = "unreadable result: " + res.error;
    return r;
  }
  const FxBoard cb = tdx_checkboard(b, res);
  const std::vector<std::string> calls = tdx_calls(cb, res, &r.vias, &r.mm);
  const FxCheck c = rt_fxcheck(cb, calls, edgeof(b), b.clearance);
  figures(cb, calls, c, &r);
  r.completion = c.measured ? c.completion : -1;
  r.faults = (int)c.faults.size();
  r.done = true;
  return r;
}

// The median run of several (by wall time); a run that failed counts as failed.
PeerRun medianrun(std::vector<PeerRun> v) {
  for (const PeerRun &r : v)
    if (!r.done) return r;
  std::sort(v.begin(), v.end(), [](const PeerRun &a, const PeerRun &c) { return a.wall < c.wall; });
  return v[v.size() / 2];
}

void peerrow(const std::string &member, const std::string &who, const PeerRun &r) {
  auto fmt = [](double v, const char *f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, f, v);
    return std::string(buf);
  };
  std::string routed, ratio = "-";
  if (r.routed >= 0)
    routed = std::to_string(r.routed) + " / " + std::to_string(r.joined) + " / " +
             std::to_string(r.total);
  if (r.done && r.worstnet >= 0)
    ratio = fmt(r.median, "%.2f") + " / " + fmt(r.worst, "%.1f") + " (net " +
            std::to_string(r.worstnet) + ")";
  std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %.1f | %s | %s |\n",
              member.c_str(), who.c_str(),
              r.completion >= 0 ? fmt(100 * r.completion, "%.1f %%").c_str() : "-", routed.c_str(),
              r.done ? r.layers.c_str() : "-", r.done ? std::to_string(r.vias).c_str() : "-",
              r.done ? fmt(r.mm, "%.0f").c_str() : "-", ratio.c_str(),
              r.done ? (std::to_string(r.spikes) + " / " + std::to_string(r.jogs)).c_str() : "-",
              fmt(r.cpu, "%.2f").c_str(), r.rsskb / 1024.0,
              r.done ? std::to_string(r.faults).c_str() : "-", r.note.c_str());
}

// peer: per member, the engine (r_route with the fake host, at the member's grid and in gridless
// mode 2) and route-rnd (each method that takes the board) in bounded child processes, the
// median of the runs; completion and clearance faults by the same checker for both sides.
// A run that failed decides the row (medianrun), so the runs of a row stop at the first failure.
int peer(const std::string &self, const std::vector<std::string> &members, int runs, double bound,
         const std::vector<std::string> &routers, const std::string &keep) {
  auto takes = [&](const char *router) {
    return routers.empty() || std::find(routers.begin(), routers.end(), router) != routers.end();
  };
  auto rows = [&](auto once) {
    std::vector<PeerRun> v;
    for (int i = 0; i < runs && (v.empty() || v.back().done); ++i) v.push_back(once());
    return medianrun(v);
  };
  std::printf(
      "Router engine against route-rnd (median of %d run(s), bound %.0f s and %ld MiB per run)\n\n",
      runs, bound, memboundkb / 1024);
  std::printf(
      "| member | router | checker completion | routed / joined / connections | layer use (%%) | "
      "vias | wire (mm) | length / tree: median / worst | spikes / jogs | CPU (s) | "
      "peak RSS (MiB) | clearance faults | note |\n");
  std::printf(
      "| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- "
      "|\n");
  char tmpl[] = "/tmp/route_bench_XXXXXX";
  if (keep.empty() && !mkdtemp(tmpl)) return 1;
  const std::string dir = keep.empty() ? std::string(tmpl) : keep;
  int rc = 0;
  for (const std::string &m : members) {
    for (int mode : {0, 2}) {
      if (!takes("engine")) continue;
      PeerRun r = rows([&] { return engineonce(self, m, mode, bound); });
      if (!r.done || r.faults > 0) rc = 1;
      peerrow(m, mode ? "engine, gridless 2" : "engine, grid", r);
      std::fflush(stdout);
    }
    if (!takes("topo_trbs") && !takes("topo_crbs") && !takes("horver")) continue;
    FxBoard b = rt_board(m, 1, 1.0);
    const std::string in = dir + "/" + m + ".tdx";
    if (FILE *f = std::fopen(in.c_str(), keep.empty() ? "wbx" : "wb")) {
      const std::string req = tdx_request(b, tdx_settings(b, edgeof(b)));
      std::fwrite(req.data(), 1, req.size(), f);
      std::fclose(f);
    }
    std::vector<const char *> methods = {"topo_trbs", "topo_crbs"};
    if (b.layers == 2) methods.push_back("horver");
    for (const char *meth : methods) {
      if (!takes(meth)) continue;
      peerrow(m, std::string("route-rnd ") + meth,
              rows([&] { return rndonce(b, dir, meth, bound); }));
      std::fflush(stdout);
    }
    if (keep.empty()) unlink(in.c_str());
  }
  if (keep.empty()) {
    for (const char *meth : {"topo_trbs", "topo_crbs", "horver"})
      for (const std::string &m : members)
        unlink((dir + "/" + m + "." + meth + ".out.tdx").c_str());
    rmdir(dir.c_str());
  }
  return rc;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 4 && std::strcmp(argv[1], "-child") == 0)
    return enginechild(argv[2], std::atoi(argv[3]),
                       std::vector<std::string>(argv + 4, argv + argc));
  int runs = 3;
  double bound = 1800;
  std::string keep;
  std::vector<std::string> sections, members, routers;
  memboundkb = sysconf(_SC_PHYS_PAGES) * (sysconf(_SC_PAGESIZE) / 1024) / 2;
  const std::vector<std::string> &family = rt_boardmembers();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "-keep") == 0 && i + 1 < argc)
      keep = argv[++i];
    else if (std::strcmp(argv[i], "-mem") == 0 && i + 1 < argc)
      memboundkb = std::max(0L, std::atol(argv[++i])) * 1024;
    else if (std::strcmp(argv[i], "-router") == 0 && i + 1 < argc)
      routers.push_back(argv[++i]);
    else if (std::strcmp(argv[i], "-par") == 0 && i + 1 < argc)
      enginepars().push_back(argv[++i]);
    else if (std::strcmp(argv[i], "-bound") == 0 && i + 1 < argc)
      bound = std::max(1.0, std::atof(argv[++i]));
    else if (std::find(family.begin(), family.end(), argv[i]) != family.end())
      members.push_back(argv[i]);
    else
      sections.push_back(argv[i]);
  }
  if (members.empty()) members = family;
  auto want = [&](const char *s) {
    return sections.empty() || std::find(sections.begin(), sections.end(), s) != sections.end();
  };
  int rc = 0;
  if (want("raster")) rc |= raster(runs);
  if (want("clrindex")) rc |= clrindex();
  if (want("intake")) rc |= intake();
  if (want("connections")) rc |= connections();
  if (want("peer")) rc |= peer("/proc/self/exe", members, runs, bound, routers, keep);
  return rc;
}
