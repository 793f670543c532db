// dgr_bench: times of the schematic editor's picks on a generated plan.
//
//   dgr_bench [-points N] [SIZE]
//
// Lays out a plan of SIZE symbols (default 5000) with the test plan generator (symbols of 2 to 8
// pins, nets on tracks, labels, buses with taps), builds its nets and node boxes, and picks at N
// random points (default 10,000, seed 1) over the plan's extent with a tolerance of 3 mm: every
// pick type 0..10 (single best, every node), the segment pick and the tooltip. For each it prints
// the median and the 95th percentile of one pick in microseconds (processor time of the process)
// and the nodes walked against the nodes rejected by their box per pick. Exit code 0, or 1 when
// the plan cannot be made.
//
//   dgr_bench route [-reps N]
//
// The connection routing on generated plans of 1,000 to 16,000 symbols (doubling): N routes
// (default 20, seed 1) across the plan's extent (between random points, each taken back before
// the next), with the median time of one sed_routecon in microseconds, how many found a route,
// and the ratio of the median to the one of the half-size plan.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "sch_gen.h"
#include "sch_testutil.h"
#include "sed_extent.h"
#include "sed_net.h"
#include "sed_pick.h"
#include "sed_route.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_tip.h"

namespace {

double nowus() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

struct Row {
  std::string name;
  double median = 0, p95 = 0, walked = 0, rejected = 0;
};

template <class Fn>
Row timed(const std::string &name, const std::vector<std::pair<double, double>> &pts, Fn fn) {
  std::vector<double> t;
  t.reserve(pts.size());
  SedPickState &st = sed_pickst();
  st.walked = st.rejected = 0;
  for (const auto &p : pts) {
    double a = nowus();
    fn(p.first, p.second);
    t.push_back(nowus() - a);
  }
  std::sort(t.begin(), t.end());
  Row r;
  r.name = name;
  r.median = t[t.size() / 2];
  r.p95 = t[t.size() * 95 / 100];
  r.walked = double(st.walked) / double(pts.size());
  r.rejected = double(st.rejected) / double(pts.size());
  return r;
}

// A generated plan of size symbols with its nets and node boxes, the editor state at its start.
// 0, or 1 when the plan cannot be made.
int makeplan(const std::string &dir, int size) {
  if (sch::sch_modelinit(dir) != 0) return 1;
  sed_clearelem();
  sed_elem.cls = SED_CLASS_PLAN;
  sed_elem.hdr.x2 = sed_elem.hdr.y2 = 1000;
  sch::sch_generate(1, size, 50);
  sed_elem.netrebuild = 1;
  if (sed_netbuild(nullptr) != 1 || sed_growboundary() != 0) return 1;
  sed_statereset();
  sed_streset();
  return 0;
}

// The route section: one plan per scale, routes between random points.
int routebench(int reps) {
  char tmpl[] = "/tmp/dgrbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  std::printf("%-8s %8s %14s %8s %8s\n", "symbols", "nodes", "median us", "routed", "ratio");
  double last = 0;
  for (int size = 1000; size <= 16000; size *= 2) {
    if (makeplan(dir, size) != 0) return 1;
    sed_ipar(26) = 10;
    const SedHeader &h = sed_elem.hdr;
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> ux(h.x1, h.x2), uy(h.y1, h.y2);
    std::vector<double> t;
    int routed = 0, nodes = 0;
    for (SedNode *n = sed_fig.head; n; n = n->next) ++nodes;
    for (int i = 0; i < reps; i++) {
      double x1 = ux(rng), y1 = uy(rng), x2 = x1 + (ux(rng) - h.x1) / 20, y2 = uy(rng);
      sed_genshift();  // a new undo step for the route
      double a = nowus();
      int r = sed_routecon(x1, y1, x2, y2, 0, -1);
      t.push_back(nowus() - a);
      if (r == 0) ++routed;
      sed_undostep();  // the next route sees the plan as it was
    }
    std::sort(t.begin(), t.end());
    double med = t[t.size() / 2];
    std::printf("%-8d %8d %14.1f %8d %8.2f\n", size, nodes, med, routed, last > 0 ? med / last : 0);
    last = med;
    sed_modelreset();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "route") == 0) {
    int reps = 20;
    if (argc >= 4 && std::strcmp(argv[2], "-reps") == 0) reps = std::atoi(argv[3]);
    return reps < 1 ? 1 : routebench(reps);
  }
  int npoints = 10000, size = 5000;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "-points") == 0 && i + 1 < argc)
      npoints = std::atoi(argv[++i]);
    else
      size = std::atoi(argv[i]);
  }
  if (npoints < 1 || size < 1) return 1;
  char tmpl[] = "/tmp/dgrbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  if (makeplan(dir, size) != 0) return 1;
  sed_pickreset();
  const SedHeader &h = sed_elem.hdr;
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> ux(h.x1, h.x2), uy(h.y1, h.y2);
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < npoints; i++) pts.push_back({ux(rng), uy(rng)});
  const double tol = 113.38582677165356;
  int boxed = 0, nodes = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) ++nodes, boxed += n->boxok ? 1 : 0;
  std::printf("plan of %d symbols: %d nodes (%d with a box), %d points, tolerance 3 mm\n", size,
              nodes, boxed, npoints);
  std::vector<Row> rows;
  for (int type = 0; type <= 10; type++)
    rows.push_back(timed("type " + std::to_string(type), pts, [&](double x, double y) {
      sed_pickat(x, y, type, 1, -1, tol, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }));
  rows.push_back(
      timed("segment", pts, [&](double x, double y) { sed_pickconseg(x, y, 0, 0, -1, tol); }));
  char tip[SED_TIPMIN];
  sed_st().picktol = tol;
  rows.push_back(
      timed("tooltip", pts, [&](double x, double y) { sed_elemtip(sizeof tip, tip, x, y, 2); }));
  std::printf("%-10s %12s %12s %12s %12s\n", "pick", "median us", "p95 us", "walked", "rejected");
  for (const Row &r : rows)
    std::printf("%-10s %12.1f %12.1f %12.1f %12.1f\n", r.name.c_str(), r.median, r.p95, r.walked,
                r.rejected);
  sed_pickreset();
  sed_modelreset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
