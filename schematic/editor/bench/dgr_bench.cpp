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
// (default 20, seed 1) of each kind, "none" across the dense plan (between random points) and
// "L" in free space beyond its right edge, each taken back before the next, with the median time
// of one sed_routecon in microseconds, how many found a route, the ratio of the median to the
// one of the half-size plan, and the median split into the net update and the search.
//
//   dgr_bench place
//
// Automatic names as the repeated placement (303) finds them: in a design file of 5,000 part
// list entries and 1,000 part name markers, 1,000 times the first free name of "n????"
// (sed_freesymname) with its part list entry (sed_regsymname), median and total; the successor
// of a placed pin name in symbol mode over a plan of 1,000 symbols; the 256 tap names of
// "d(0-255+)" (range read, numbers and names).
//
//   dgr_bench update
//
// The post-command net update (sed_netupdate) after a one-segment edit on a generated plan of
// 5,000 symbols: median of 20 edits (seed 1) in ms and the nets rebuilt.
//
//   dgr_bench files
//
// The element file commands' cores: the save of a generated plan of 5,000 symbols (sed_savecore:
// plan, logical netlist and parameter steps), into a new file and again under its own name
// (median of 5 each); the library update of every plan of a design file of 100 plans placing 10
// of 50 symbol macros each from a library of those 50 macros (sed_updatecopy, median of 5) and
// the records of its report.
//
//   dgr_bench group
//
// The group commands' engines on a generated plan of 5,000 symbols (about 20,000 nodes): the
// area selection of the plan's left half, inside and crossing (sed_grparea, every kind); saving
// 5,000 items as a group element (sed_writeelem) and loading them back (sed_readelem, renaming);
// a copy of them (written, read back at an offset, new text ids under a copy stamp); and the
// move of 100 symbols (every 50th): their cut points, the group written out, deleted and read back
// 10 mm lower, and each cut connection routed to its moved pin with a connectivity rebuild between
// two routes, the time of the routes and of the rebuilds given apart. Processor times in ms.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ddb.h"
#include "led_stamp.h"
#include "led_state.h"
#include "sch_fixdesc.h"
#include "sch_fixture.h"
#include "sch_gen.h"
#include "sch_testutil.h"
#include "sed_attrchg.h"
#include "sed_autoname.h"
#include "sed_bustapcmd.h"
#include "sed_con.h"
#include "sed_conscratch.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_elemcmd.h"
#include "sed_elemio.h"
#include "sed_extent.h"
#include "sed_group.h"
#include "sed_net.h"
#include "sed_netupd.h"
#include "sed_partlist.h"
#include "sed_pick.h"
#include "sed_route.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_store.h"
#include "sed_table.h"
#include "sed_tip.h"
#include "vis_namelist.h"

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

// Median of the times.
double median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t.empty() ? 0 : t[t.size() / 2];
}

// The route section: one plan per scale; per kind of route reps routes, each in its own undo
// step taken back before the next. "across": between random points through the dense plan
// (every candidate of the four variants tried); "L": from a random point beyond the plan's right
// edge to one further right and higher, in free space. Each route's time is split into the net
// update it starts with (a full rebuild, timed alone just before it) and the rest, the search.
int routebench(int reps) {
  char tmpl[] = "/tmp/dgrbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  std::printf("%-8s %8s %-6s %12s %8s %8s %12s %12s\n", "symbols", "nodes", "kind", "median us",
              "routed", "ratio", "update us", "search us");
  double last[2] = {0, 0};
  for (int size = 1000; size <= 16000; size *= 2) {
    if (makeplan(dir, size) != 0) return 1;
    sed_ipar(26) = 10;
    led_st().gridx = led_st().gridy = 37.795275590551185 * 2.54;  // the routing grid
    const SedHeader &h = sed_elem.hdr;
    int nodes = 0;
    for (SedNode *n = sed_fig.head; n; n = n->next) ++nodes;
    for (int kind = 0; kind < 2; kind++) {
      std::mt19937 rng(1);
      std::uniform_real_distribution<double> ux(h.x1, h.x2), uy(h.y1, h.y2);
      const double step = 37.795275590551185 * 2.54 * 4;  // 4 grid steps of 2.54 mm
      std::vector<double> t, tu, ts;
      int routed = 0;
      for (int i = 0; i < reps; i++) {
        double x1, y1, x2, y2;
        if (kind == 0) {
          x1 = ux(rng), y1 = uy(rng), x2 = x1 + (ux(rng) - h.x1) / 20, y2 = uy(rng);
        } else {
          x1 = h.x2 + step, y1 = std::round(uy(rng) / step) * step, x2 = x1 + step, y2 = y1 + step;
        }
        sed_genshift();  // a new undo step for the route
        double u = nowus();
        sed_netsync();
        double a = nowus();
        int r = sed_routecon(x1, y1, x2, y2, 0, -1);
        double e = nowus();
        t.push_back(e - a);
        tu.push_back(a - u);
        ts.push_back(std::max(0.0, (e - a) - (a - u)));
        if (r == 0) ++routed;
        sed_undostep();  // the next route sees the plan as it was
      }
      double med = median(t);
      std::printf("%-8d %8d %-6s %12.1f %8d %8.2f %12.1f %12.1f\n", size, nodes,
                  kind ? "L" : "across", med, routed, last[kind] > 0 ? med / last[kind] : 0,
                  median(tu), median(ts));
      last[kind] = med;
    }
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

// The group section.
int groupbench() {
  char tmpl[] = "/tmp/dgrbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl, file = dir + "/plan.ddb", gfile = dir + "/group.ddb";
  if (makeplan(dir, 5000) != 0) return 1;
  std::snprintf(sed_elem.file, sizeof sed_elem.file, "%s", file.c_str());
  std::snprintf(sed_elem.name, sizeof sed_elem.name, "p");
  if (sed_writeelem(file.c_str(), "p", 0, 0, 0) != 0) return 1;
  int nodes = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) ++nodes;
  std::printf("plan: %d nodes\n", nodes);
  const SedHeader &h = sed_elem.hdr;
  const float xm = static_cast<float>((h.x1 + h.x2) / 2);
  const GeoPoint area[4] = {{static_cast<float>(h.x1), static_cast<float>(h.y1), 0},
                            {xm, static_cast<float>(h.y1), 0},
                            {xm, static_cast<float>(h.y2), 0},
                            {static_cast<float>(h.x1), static_cast<float>(h.y2), 0}};
  for (int crossing : {0, 1}) {
    sed_grpclear();
    SedNode *last = nullptr;
    int seg = -1;
    const double a = nowus();
    const int n = sed_grparea(area, 4, SED_GK_ALL, 1, crossing, &last, &seg);
    std::printf("area %-9s %10.1f ms  %d changed\n", crossing ? "crossing" : "inside",
                (nowus() - a) / 1000, n);
  }
  // 5,000 items other than connection lines.
  sed_grpclear();
  int items = 0;
  for (SedNode *n = sed_fig.head; n && items < 5000; n = n->next)
    if (!sed_objrec(n->object, SED_OBJ_CONLINE)) n->flags |= SED_NODE_GROUP, ++items;
  double a = nowus();
  if (sed_writeelem(gfile.c_str(), "g", 1, 0, 0) != 0) return 1;
  std::printf("save %d items   %10.1f ms\n", items, (nowus() - a) / 1000);
  sed_grpclear();
  a = nowus();
  if (sed_readelem(gfile.c_str(), SED_CLASS_PLAN, "g", 2, 0, 0, 0, 0, SED_NODE_GROUP) < 0) return 1;
  std::printf("load %d items   %10.1f ms  %d renamed\n", items, (nowus() - a) / 1000,
              sed_loadinfo.renamed);
  a = nowus();
  if (sed_writeelem(gfile.c_str(), "c", 1, 0, 0) != 0) return 1;
  sed_grpclear();
  if (sed_readelem(gfile.c_str(), SED_CLASS_PLAN, "c", 2, 0, -5000, 0, 0, SED_NODE_GROUP) < 0)
    return 1;
  led_grouptimestamp();
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if ((n->flags & SED_NODE_GROUP) && n->rule >= 0 && sed_renumberids(n) != 0) return 1;
  led_groupclearstamp();
  std::printf("copy %d items   %10.1f ms\n", items, (nowus() - a) / 1000);
  // The move: 100 symbols of the original plan spread over it, 10 mm down.
  sed_modelreset();
  if (makeplan(dir, 5000) != 0) return 1;
  std::snprintf(sed_elem.file, sizeof sed_elem.file, "%s", file.c_str());
  std::snprintf(sed_elem.name, sizeof sed_elem.name, "p");
  sed_ipar(26) = 10;
  sed_ipar(28) = 1;
  sed_st().boundmode = 1;
  led_st().gridx = led_st().gridy = 37.795275590551185;
  // Every 50th symbol: connections into the rest of the plan on every side.
  int symbols = 0, seen = 0;
  for (SedNode *n = sed_fig.head; n && symbols < 100; n = n->next)
    if (sed_objrec(n->object, SED_OBJ_NAMEDPLACE) && seen++ % 50 == 0)
      n->flags |= SED_NODE_GROUP, ++symbols;
  a = nowus();
  sed_conptfree();
  if (sed_groupconpoints() != 0) return 1;
  std::vector<SedConPt> cuts(sed_conpts().pts, sed_conpts().pts + sed_conpts().count);
  if (sed_writeelem(gfile.c_str(), "m", 1, 0, 0) != 0) return 1;
  if (sed_groupdelete(0) < 0) return 1;
  sed_elem.netrebuild = 1;
  sed_netbuild(nullptr);
  const double dy = -10 * 37.795275590551185;
  if (sed_readelem(gfile.c_str(), SED_CLASS_PLAN, "m", 1, 0, dy, 0, 0, SED_NODE_GROUP) < 0)
    return 1;
  const double prep = nowus() - a;
  double routes = 0, rebuilds = 0;
  int routed = 0;
  for (size_t i = 0; i < cuts.size(); ++i) {
    const double px = cuts[i].x * SED_CONUNIT, py = cuts[i].y * SED_CONUNIT;
    double b = nowus();
    routed += sed_routecon(px, py, px, py + dy, 0, cuts[i].value) == 0;
    routes += nowus() - b;
    b = nowus();
    sed_elem.netrebuild = 1;
    sed_netbuild(nullptr);
    rebuilds += nowus() - b;
  }
  std::printf(
      "move %d symbols: %zu cut points, %d routed; delete and read back %.1f ms, routes "
      "%.1f ms, rebuilds between routes %.1f ms\n",
      symbols, cuts.size(), routed, prep / 1000, routes / 1000, rebuilds / 1000);
  sed_conptfree();
  sed_modelreset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

}  // namespace

// The update section: the post-command net update after a one-segment edit on the plan of 5,000
// symbols: reps times a segment of one grid step at a random point of the plan (its own undo
// step, taken back afterwards), the update timed with the rebuild the command asks for.
int updatebench(int reps) {
  char tmpl[] = "/tmp/dgrbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  if (makeplan(dir, 5000) != 0) return 1;
  const SedHeader &h = sed_elem.hdr;
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> ux(sed_tocon(h.x1), sed_tocon(h.x2)),
      uy(sed_tocon(h.y1), sed_tocon(h.y2));
  std::vector<double> t;
  int nets = 0;
  for (int i = 0; i < reps; i++) {
    int x = ux(rng) / 25 * 25, y = uy(rng) / 25 * 25;
    sed_genshift();
    SedNode *out = nullptr;
    if (sed_addconseg(x, y, x + 25, y, -1, 0, &out, nullptr) != 0) return 1;
    sed_elem.netrebuild = 1;
    double a = nowus();
    int r = sed_netupdate();
    t.push_back(nowus() - a);
    if (r < 0) return 1;
    nets = sed_netcount();
    sed_undostep();
  }
  std::printf("net update after a one-segment edit: median %.1f ms over %d edits, %d nets\n",
              median(t) / 1000, reps, nets);
  sed_modelreset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

// The files section.
int filesbench() {
  char tmpl[] = "/tmp/dgrbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl, file = dir + "/plan.ddb";
  if (makeplan(dir, 5000) != 0) return 1;
  std::snprintf(sed_elem.file, sizeof sed_elem.file, "%s", file.c_str());
  std::snprintf(sed_elem.name, sizeof sed_elem.name, "p");
  std::vector<double> fresh, own;
  for (int i = 0; i < 5; i++) {
    std::filesystem::remove(file);
    double a = nowus();
    if (sed_savecore(file.c_str(), "p") != 0) return 1;
    fresh.push_back(nowus() - a);
    a = nowus();
    if (sed_savecore(file.c_str(), "p") != 0) return 1;
    own.push_back(nowus() - a);
  }
  std::printf("save of a plan of 5000 symbols: new file %.1f ms, own name %.1f ms (%ju bytes)\n",
              median(fresh) / 1000, median(own) / 1000,
              static_cast<uintmax_t>(std::filesystem::file_size(file)));
  sed_modelreset();

  // The library: 50 symbol macros; the design file: 100 plans of 10 placements each.
  std::string lib = "marker pin\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n";
  for (int m = 0; m < 50; m++)
    lib +=
        "symbol m" + std::to_string(m) + "\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\nend\n";
  std::string plans;
  for (int p = 0; p < 100; p++) {
    plans += "plan p" + std::to_string(p) + "\n  header 0 0 1000 1000\n";
    for (int k = 0; k < 10; k++)
      plans += "  part r" + std::to_string(k) + " m" + std::to_string((p * 7 + k * 5) % 50) + " " +
               std::to_string(100 + 50 * k) + " 100\n";
    plans += "end\n";
  }
  std::vector<schfix::Elem> libelems, designelems;
  std::string err;
  if (sch_readfixdesc(lib, &libelems, &err) != 0 ||
      sch_readfixdesc(lib + plans, &designelems, &err) != 0) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  const std::string lfile = dir + "/lib.ddb", dfile = dir + "/design.ddb";
  if (schfix::write(lfile, libelems) != 0) return 1;
  std::vector<std::string> names;
  for (int p = 0; p < 100; p++) names.push_back("p" + std::to_string(p));
  std::vector<double> t;
  int records = 0;
  for (int i = 0; i < 5; i++) {
    std::filesystem::remove(dfile);
    if (schfix::write(dfile, designelems) != 0) return 1;
    DdbHandle dst = ddb_open(dfile.c_str(), 1), src = ddb_open(lfile.c_str(), 0);
    if (dst < 0 || src < 0) return 1;
    const double a = nowus();
    const int rc = sed_updatecopy(dst, src, SED_CLASS_PLAN, names);
    ddb_close(src);
    if (ddb_close(dst) != 0 || rc != 0) return 1;
    t.push_back(nowus() - a);
    records = vis_namelist.count;
  }
  std::printf("library update of 100 plans from 50 macros: %.1f ms, %d report records\n",
              median(t) / 1000, records);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "place") == 0) return placebench();
  if (argc >= 2 && std::strcmp(argv[1], "group") == 0) return groupbench();
  if (argc >= 2 && std::strcmp(argv[1], "update") == 0) return updatebench(20);
  if (argc >= 2 && std::strcmp(argv[1], "files") == 0) return filesbench();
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
