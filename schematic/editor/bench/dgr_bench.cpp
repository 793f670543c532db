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
//
//   dgr_bench place
//
// Automatic names as the repeated placement (303) finds them: in a design file of 5,000 part
// list entries and 1,000 part name markers, 1,000 times the first free name of "n????"
// (sed_freesymname) with its part list entry (sed_regsymname), median and total; the successor
// of a placed pin name in symbol mode over a plan of 1,000 symbols; the 256 tap names of
// "d(0-255+)" (range read, numbers and names).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ddb.h"
#include "sch_gen.h"
#include "sch_testutil.h"
#include "sed_autoname.h"
#include "sed_bustapcmd.h"
#include "sed_elem.h"
#include "sed_extent.h"
#include "sed_net.h"
#include "sed_partlist.h"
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

// The place section.
int placebench() {
  char tmpl[] = "/tmp/dgrbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  if (makeplan(dir, 1000) != 0) return 1;
  const std::string file = dir + "/place.ddb";
  DdbHandle h = ddb_open(file.c_str(), 2);
  if (h < 0) return 1;
  char name[SED_NAMELEN + 1];
  for (int i = 1; i <= 6000; ++i) {
    std::snprintf(name, sizeof name, "n%04d", i);
    if (i <= 5000 ? sed_newpartinfo(h, name, "p") != 0
                  : (ddb_elemcreate(h, 250, name, 0) != 0 || ddb_writeint(h, 0) != 0 ||
                     ddb_elemclose(h) != 0))
      return 1;
  }
  if (ddb_close(h) != 0) return 1;
  std::snprintf(sed_elem.file, sizeof sed_elem.file, "%s", file.c_str());
  std::snprintf(sed_elem.name, sizeof sed_elem.name, "p");
  sed_elem.symstart = 1;
  std::vector<double> t;
  const double all = nowus();
  for (int i = 0; i < 1000; ++i) {
    const double a = nowus();
    if (sed_freesymname(name, "n????") != 0 || sed_regsymname(name) != 0) return 1;
    t.push_back(nowus() - a);
  }
  const double total = nowus() - all;
  std::sort(t.begin(), t.end());
  std::printf("free name + entry   median %10.1f us  total %10.1f ms  last %s\n", t[t.size() / 2],
              total / 1000, name);
  // Successors in symbol mode: the generated plan's names are taken.
  t.clear();
  for (SedNode *n = sed_fig.head; n && t.size() < 1000; n = n->next) {
    const auto *p = static_cast<const SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
    if (!p) continue;
    const double a = nowus();
    sed_nextname(name, p->name, 1);
    t.push_back(nowus() - a);
  }
  std::sort(t.begin(), t.end());
  if (!t.empty())
    std::printf("successor (symbol)  median %10.1f us  over %zu names\n", t[t.size() / 2],
                t.size());
  const double a = nowus();
  SedTapRange r;
  int nums[256];
  int count = 0;
  for (int rep = 0; rep < 1000; ++rep) {
    sed_taprange("d(0-255+)", &r);
    count = sed_tapcount(r, nums, 256);
    for (int k = 0; k < count && k < 256; ++k) sed_tapname(name, r, nums[k]);
  }
  std::printf("tap range d(0-255+) %10.1f us for %d names\n", (nowus() - a) / 1000, count);
  sed_modelreset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "place") == 0) return placebench();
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
