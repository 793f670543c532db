// route_bench: figures of the router engine.
//
//   route_bench [-runs N] [section ...]     sections: raster (default: all)
//
// raster: a 4,000 x 4,000 cell matrix on 4 layers (grid code 1, 100 x 100 inch) takes a copper
// area (write kind 1, all layers) and a keep-out area (kind 0, one layer): seeded concave
// polygons with arcs of 1,000 and 4,000 corners, about 1,000 cells across. Each is rasterised
// by the engine (coarse-to-fine blocks with the Manhattan reuse; the median of N runs, default
// 3) and once by the brute force (the exact distance at every cell of the polygon's grown box).
// Printed per polygon: both times, the distance evaluations of both, the cells covered (the
// same for both; cells within 1e-9 of the threshold are not compared) and the memory of the
// matrix. Exit 0, or 1 when the two disagree on a cell.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "geo_edge.h"
#include "route_fxpoly.h"
#include "rte_api.h"
#include "rte_int.h"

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
  return rc;
}
