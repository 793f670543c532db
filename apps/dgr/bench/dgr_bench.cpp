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
//   dgr_bench route [-reps N] [-size S] [-kind K]
//
// The connection engines on generated plans of 1,000 to 16,000 symbols (doubling; S alone when
// given; K alone when given, 0 to 4 in the order below): N steps
// (default 20, seed 1) of each kind, each taken back before the next: routes (sed_routecon)
// "across" the dense plan (between random points of its drawn part a bounded span apart), "L"
// and "Z" (both corners blocked) in free space beyond its right edge, a symbol of eight pins
// moved with its connections following (sed_confollow) and a group delete of a random square of
// the drawn part (sed_groupdelete). For each the median time of one step in microseconds, how
// many did something (a route found, a move done, anything deleted), the ratio of the median to
// the one of the half-size plan, and the median of the net sync timed alone before each step
// (not part of the step); each plan's header box and drawn part (mm) on standard error.
//
//   dgr_bench place
//
// Automatic names as the repeated placement (303) finds them: in a design file of 5,000 part
// list entries and 1,000 part name markers, 1,000 times the first free name of "n????"
// (sed_freesymname) with its part list entry (sed_regsymname), median and total; the successor
// of a placed pin name in symbol mode over a plan of 1,000 symbols; the 256 tap names of
// "d(0-255+)" (range read, numbers and names); the tag evaluation (sed_evaltags) of a plan of 500
// tag symbols, each setting the value of a symbol through its pin rule.
//
//   dgr_bench place run
//
// The same placements through the program dgr (build/bin/dgr beside the bench, on the offscreen
// platform, programs compiled by build/bin/opk): on a plan with a bus 3 m long in a design file
// of 5,000 part list entries and 1,000 part name markers, one symbol without name pattern placed
// by 300 with an automatic name and 1,000 more by 303 through the point input (queued clicks),
// each an undo step with its net update; and the range "d(0-255+)" on the bus after two clicked
// taps 10 mm apart (command 402, the others at their spacing). Each run is a dgr of its own;
// three runs each, their median processor time less the median of a run that only starts and
// ends dgr; processor time and wall time (the file layer's journal writes wait for the disk).
//
//   dgr_bench update
//
// On a generated plan of 5,000 symbols: the post-command net update (sed_netupdate) after a
// one-segment edit and after a symbol move (median of 20 each, seed 1, in ms, with the nodes
// changed since the last rebuild), and the load of the plan (sed_loadelem) without and with 100
// remembered highlights.
//
//   dgr_bench highlight
//
// The net highlight on the generated plan of 5,000 symbols: 100 nets spread over the net table
// switched on and off again (sed_hilightapply with the model's net highlight; nets tapped from
// buses carry their highlight along the tap labels, walking the plan's lines), and the net at
// the end of a chain of four nested buses (and the walk of the 100 alone) placed beside the plan
// (its path name found through five walks of the lines), on and off reps times. Medians of one
// switch in microseconds.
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
// move of 100 symbols of four pins spread over the plan: their cut points (about 300), the group
// written out, deleted and read back 10 mm lower, and each cut connection routed to its moved pin
// with a connectivity rebuild between two routes, the time of the routes and of the rebuilds
// given apart. Processor times in ms.
#include <sys/resource.h>
#include <unistd.h>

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
#include "dgr_busfx.h"
#include "ldm_fixture.h"
#include "led_stamp.h"
#include "led_state.h"
#include "rul_rules.h"
#include "sch_fixdesc.h"
#include "sch_fixture.h"
#include "sch_gen.h"
#include "sch_testutil.h"
#include "sed_attr.h"
#include "sed_attrchg.h"
#include "sed_autoname.h"
#include "sed_bustapcmd.h"
#include "sed_cmd.h"
#include "sed_con.h"
#include "sed_conscratch.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_elemcmd.h"
#include "sed_elemio.h"
#include "sed_extent.h"
#include "sed_group.h"
#include "sed_hilight.h"
#include "sed_hlwalk.h"
#include "sed_lists.h"
#include "sed_load.h"
#include "sed_net.h"
#include "sed_netupd.h"
#include "sed_partlist.h"
#include "sed_pick.h"
#include "sed_route.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_store.h"
#include "sed_table.h"
#include "sed_tag.h"
#include "sed_tip.h"
#include "tst_child.h"
#include "utl_path.h"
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
int makeplan(const std::string &dir, int size, sch::GenPlan *plan = nullptr) {
  if (sch::sch_modelinit(dir) != 0) return 1;
  sed_clearelem();
  sed_elem.cls = SED_CLASS_PLAN;
  sed_elem.hdr.x2 = sed_elem.hdr.y2 = 1000;
  sch::GenPlan g = sch::sch_generate(1, size, 50);
  if (plan) *plan = std::move(g);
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

// A symbol of the plan moved by (dx, dy) (internal units) as the symbol move makes it: the new
// placement shown, the old one retired, then its connections follow (rerouted). The result of
// sed_confollow.
int movesymbol(const sch::GenPart &part, double dx, double dy) {
  auto *p = static_cast<const SedNamedPlace *>(sed_objrec(part.node->object, SED_OBJ_NAMEDPLACE));
  if (!p) return -1;
  const int old = part.node->object;
  const int moved = sch::named(p->name, part.macro, p->x + dx, p->y + dy, p->angle, p->mirror);
  if (!sch::node(moved)) return -1;
  sed_noderetire(part.node);
  return sed_confollow(1, moved, -1, old, -1, 0, dx, dy, 0);
}

// The route section: one plan per scale; per kind of step reps steps, each in its own undo step
// taken back before the next. The generator lays its blocks in rows from the top of the grid
// down, all plans as wide as the grid: a plan of twice the symbols fills twice the height at the
// same density, and its header box (which reaches down to the origin) is the same at every size.
// The random points of "across" and "delete" lie in the drawn part, the extent of the node
// boxes, and their spans are fixed by its width, so that each step meets surroundings of the same
// density at every size. "across": a route from a random point through the dense plan to one up
// to a twentieth of the width to the right and up to as much higher or lower (every candidate of
// the four variants tried); "L": a route from a random point beyond the plan's right edge to one
// further right and higher, in free space; "Z": the same over eight grid steps with both corners
// of the L routes blocked by short foreign segments (added before the step, inside it); "move":
// a symbol of eight pins moved two grid steps down with its connections following
// (sed_confollow); "delete": the group delete of a square a twentieth of the width wide at a
// random place (sed_groupdelete; the median count of what it deleted printed beside). The net
// sync a step would start with is timed alone just before it, apart from the step.
int routebench(int reps, int only, int onlykind) {
  char tmpl[] = "/tmp/dgrbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  static const char *const kinds[] = {"across", "L", "Z", "move", "delete"};
  std::printf("%-8s %8s %-6s %12s %8s %8s %12s %8s\n", "symbols", "nodes", "kind", "median us",
              "done", "ratio", "sync us", "deleted");
  double last[5] = {0, 0, 0, 0, 0};
  for (int size = only > 0 ? only : 1000; size <= (only > 0 ? only : 16000); size *= 2) {
    sch::GenPlan plan;
    if (makeplan(dir, size, &plan) != 0) return 1;
    sed_ipar(26) = 10;
    const double grid = 37.795275590551185 * 2.54;  // the routing grid
    led_st().gridx = led_st().gridy = grid;
    const SedHeader h = sed_elem.hdr;  // the plan as generated (the undo steps restore theirs)
    std::fprintf(stderr, "plan of %d symbols: %.0f x %.0f mm\n", size,
                 (h.x2 - h.x1) / 37.795275590551185, (h.y2 - h.y1) / 37.795275590551185);
    int nodes = 0;
    double c[4] = {1e300, 1e300, -1e300, -1e300};  // the drawn part, internal units
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      ++nodes;
      if (!n->boxok) continue;
      c[0] = std::min(c[0], n->box[0] * SED_CONUNIT),
      c[1] = std::min(c[1], n->box[1] * SED_CONUNIT);
      c[2] = std::max(c[2], n->box[2] * SED_CONUNIT),
      c[3] = std::max(c[3], n->box[3] * SED_CONUNIT);
    }
    if (c[0] > c[2]) return 1;
    const double span = (c[2] - c[0]) / 20;
    std::fprintf(stderr, "drawn part: %.0f x %.0f mm\n", (c[2] - c[0]) / 37.795275590551185,
                 (c[3] - c[1]) / 37.795275590551185);
    std::vector<size_t> eight;  // the symbols of eight pins
    for (size_t k = 0; k < plan.parts.size(); k++)
      if (plan.parts[k].pins == 8 && plan.parts[k].node) eight.push_back(k);
    for (int kind = 0; kind < 5; kind++) {
      if (onlykind >= 0 && kind != onlykind) continue;
      std::mt19937 rng(1);
      std::uniform_real_distribution<double> uy(h.y1, h.y2), cx(c[0], c[2] - span), cy(c[1], c[3]),
          cys(c[1], std::max(c[1], c[3] - span)), us(-span, span);
      const double step = grid * 4;       // 4 grid steps of 2.54 mm
      std::vector<double> t, tu, counts;  // counts: elements deleted by a delete
      int done = 0;
      const long indexed0 = sed_routescratch().indexed;
      for (int i = 0; i < reps; i++) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (kind == 0) {
          x1 = cx(rng), y1 = cy(rng), x2 = x1 + std::fabs(us(rng)),
          y2 = std::clamp(y1 + us(rng), c[1], c[3]);
        } else if (kind <= 2) {
          const double span = kind == 1 ? step : 2 * step;
          x1 = h.x2 + step, y1 = std::round(uy(rng) / step) * step, x2 = x1 + span, y2 = y1 + span;
        }
        sed_genshift();  // a new undo step for the route
        if (kind == 2) {
          // foreign segments through the corners of both L routes
          const int cx1 = sed_tocon(x1), cy1 = sed_tocon(y1), cx2 = sed_tocon(x2),
                    cy2 = sed_tocon(y2), d = sed_tocon(grid);
          SedNode *out = nullptr;
          if (sed_addconseg(cx1 - d, cy2, cx1 + d, cy2, -1, 0, &out, nullptr) != 0 ||
              sed_addconseg(cx2, cy1 - d, cx2, cy1 + d, -1, 0, &out, nullptr) != 0)
            return 1;
        }
        const sch::GenPart *part = nullptr;
        GeoPoint area[4];
        if (kind == 3 && !eight.empty())
          part =
              &plan.parts[eight[std::uniform_int_distribution<size_t>(0, eight.size() - 1)(rng)]];
        if (kind == 4) {
          const float ax = static_cast<float>(cx(rng)), ay = static_cast<float>(cys(rng)),
                      w = static_cast<float>(span);
          area[0] = {ax, ay, 0}, area[1] = {ax + w, ay, 0}, area[2] = {ax + w, ay + w, 0},
          area[3] = {ax, ay + w, 0};
          SedNode *lastnode = nullptr;
          int lastseg = -1;
          sed_grpclear();
          sed_grparea(area, 4, SED_GK_ALL, 1, 0, &lastnode, &lastseg);
        }
        double u = nowus();
        sed_netsync();
        double a = nowus();
        int ok = 0;
        if (kind <= 2)
          ok = sed_routecon(x1, y1, x2, y2, 0, -1) == 0;
        else if (kind == 3)
          ok = part && movesymbol(*part, 0, -2 * grid) == 0;
        else if (const int deleted = sed_groupdelete(0); deleted > 0)
          ok = 1, counts.push_back(deleted);
        double e = nowus();
        t.push_back(e - a);
        tu.push_back(a - u);
        done += ok;
        sed_undostep();  // the next step sees the plan as it was
        if (kind == 4) sed_grpclear();
      }
      double med = median(t);
      std::fprintf(stderr, "%s: %ld searches and end tests from the cell index\n", kinds[kind],
                   sed_routescratch().indexed - indexed0);
      std::printf("%-8d %8d %-6s %12.1f %8d %8.2f %12.1f %8.0f\n", size, nodes, kinds[kind], med,
                  done, last[kind] > 0 ? med / last[kind] : 0, median(tu), median(counts));
      last[kind] = med;
    }
    sed_modelreset();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

// Tag evaluation: a plan of 500 symbols with a value text and 500 tag symbols, each with a symbol
// tag from its pin "t" to one of them; the rule set "tag_tagsym" sets "$val" through the pin. The
// placements are written in name order, as a saved plan holds them.
int tagbench(const std::string &dir) {
  const int n = 500;
  std::vector<std::pair<std::string, std::string>> parts;  // name, statement
  for (int i = 0; i < n; ++i) {
    const std::string x = std::to_string(i * 40);
    parts.push_back({"s" + std::to_string(i), " vsym " + x + " 100\n"});
    parts.push_back({"t" + std::to_string(i), " tagsym " + x + " 300\n"});
  }
  std::sort(parts.begin(), parts.end());
  std::string desc =
      "font standard\nmarker pin\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n"
      "symbol vsym\n  header -2 -2 22 2\n  pin 1 0 0\n  text \"$val\" 0 5\nend\n"
      "symbol tagsym\n  header -2 -2 2 2\n  mode 1\n  pin t 0 0\n  text \"$val\" 0 5\nend\n"
      "plan t\n  header 0 0 " +
      std::to_string(n * 40 + 100) + " 1000\n";
  for (const auto &[name, rest] : parts) desc += "  part " + name + rest;
  desc += "end\n";
  std::vector<schfix::Elem> elems;
  std::string err;
  const std::string file = dir + "/tags.ddb", lib = dir + "/vrules.vdb";
  if (sch_readfixdesc(desc, &elems, &err) != 0 || schfix::write(file, elems) != 0) return 1;
  if (rul_compile(file.c_str(), nullptr,
                  "rule tag_tagsym { subject dgr_rules { pin_t := (\"$val\", \"10k\"); } }\n", "",
                  nullptr) != 0 ||
      rul_compile(lib.c_str(), nullptr, "rule other { subject dgr_rules { x := 1; } }\n", "",
                  nullptr) != 0)
    return 1;
  if (sch::sch_modelinit(dir) != 0) return 1;
  setenv("VUX_RULELIB", lib.c_str(), 1);
  utl_pathreset();
  if (sed_readelem(file.c_str(), SED_CLASS_PLAN, "t", 0, 0, 0, 0, 0, 0) < 0) return 1;
  std::snprintf(sed_elem.file, sizeof sed_elem.file, "%s", file.c_str());
  for (SedNode *k = sed_fig.head; k; k = k->next) {
    const auto *p = static_cast<const SedNamedPlace *>(sed_objrec(k->object, SED_OBJ_NAMEDPLACE));
    if (!p || p->name[0] != 't') continue;
    const int pin = sed_placepin(k->object, "t");
    if (pin < 0) return 1;
    static_cast<SedNamedPlace *>(sed_objrec(pin, SED_OBJ_NAMEDPLACE))->tagtype = SED_TAG_SYMBOL;
    const int t = sed_tagnew(pin, SED_TAG_SYMBOL, ("s" + std::string(p->name + 1)).c_str(), "", k);
    if (t < 0) return 1;
    sed_obj(t)->next = sed_obj(k->object)->first;
    sed_obj(k->object)->first = t;
  }
  const double a = nowus();
  const int rc = sed_evaltags(1);
  const double took = nowus() - a;
  int set = 0;  // the symbols whose value the tags set
  for (SedNode *k = sed_fig.head; k; k = k->next) {
    const char *v = nullptr;
    const auto *p = static_cast<const SedNamedPlace *>(sed_objrec(k->object, SED_OBJ_NAMEDPLACE));
    set += p && p->name[0] == 's' && sed_getattr(k->object, "$val", &v) == 0 && v &&
           std::strcmp(v, "10k") == 0;
  }
  std::printf("tags, %d tag symbols %10.1f ms  %d values set\n", n, took / 1000, set);
  sed_modelreset();
  unsetenv("VUX_RULELIB");
  return rc == 0 && set == n ? 0 : 1;
}

// Wall clock time (us).
double wallus() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// The part list entries n0001 to n5000 (plan "p") and the part name markers n5001 to n6000 into
// file, opened in ddb_open mode; 0, or 1 when a write failed.
int writepartnames(const std::string &file, int mode) {
  DdbHandle h = ddb_open(file.c_str(), mode);
  if (h < 0) return 1;
  char name[SED_NAMELEN + 1];
  for (int i = 1; i <= 6000; ++i) {
    std::snprintf(name, sizeof name, "n%04d", i);
    if (i <= 5000 ? sed_newpartinfo(h, name, "p") != 0
                  : (ddb_elemcreate(h, 250, name, 0) != 0 || ddb_writeint(h, 0) != 0 ||
                     ddb_elemclose(h) != 0)) {
      ddb_close(h);
      return 1;
    }
  }
  return ddb_close(h) != 0 ? 1 : 0;
}

// The processor time of the children that ended so far (us).
double childus() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e6 +
         double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec);
}

// Runs program path with args in dir (tstchild::spawnin); its exit code, -1 when it could not
// run or did not end normally.
int runchild(const std::string &dir, const std::string &path, const std::vector<std::string> &args,
             const std::vector<std::string> &env) {
  return tstchild::spawnin(dir, path, args, env).code;
}

// The programs of the dgr runs (millimetres through the input grid of 1 mm): "nop" does nothing,
// "plc" places cap by 300 and 1,000 more by 303 in rows of 40, "tap" the tap range; each writes
// the results of its commands to res.txt ("<ok> <failed>").
const char *kRunProgs[3][2] = {
    {"nop", "void main()\n{\n}\n"},
    {"plc",
     "void main()\n{\n  int i, ok, bad, fd;\n  vux_setinpgrid(0.001, 0.001);\n"
     "  vux_storetextiact(1, \"\");\n  vux_storetextiact(1, \"cap\");\n"
     "  vux_storemouseiact(1, 0.02, 0.05, 0, 1);\n  ok = 0;\n  bad = 0;\n"
     "  if (vux_callmenu(300) == 0) ok++; else bad++;\n"
     "  for (i = 1; i <= 1000; i++) {\n"
     "    vux_storemouseiact(1, (20.0 + (i % 40) * 40.0) / 1000.0,"
     " (50.0 + (i / 40) * 20.0) / 1000.0, 0, 1);\n"
     "    if (vux_callmenu(303) == 0) ok++; else bad++;\n  }\n"
     "  fd = fopen(\"res.txt\", 1);\n  fprintf(fd, \"%d %d\\n\", ok, bad);\n  fclose(fd);\n}\n"},
    {"tap",
     "void main()\n{\n  int fd, rc;\n  vux_setinpgrid(0.001, 0.001);\n"
     "  vux_storemouseiact(1, 0.05, 0.03, 0, 1);\n  vux_storetextiact(1, \"d(0-255+)\");\n"
     "  vux_storemouseiact(1, 0.01, 0.03, 0, 1);\n  vux_storemouseiact(1, 0.02, 0.03, 0, 1);\n"
     "  rc = vux_callmenu(402);\n  vux_storeelem(\"snap.ddb\", \"s\");\n"
     "  fd = fopen(\"res.txt\", 1);\n  fprintf(fd, \"%d %d\\n\", rc == 0, rc != 0);\n"
     "  fclose(fd);\n}\n"}};

// The taps on the bus lines of plan s of file (-1 when it cannot be read).
int countaps(const std::string &file) {
  if (sed_readelem(file.c_str(), SED_CLASS_PLAN, "s", 0, 0, 0, 0, 0, 0) < 0) return -1;
  int taps = 0;
  for (SedNode *k = sed_fig.head; k; k = k->next)
    if (sed_objrec(k->object, SED_OBJ_CONLINE))
      for (int a = sed_obj(k->object)->first; a >= 0; a = sed_obj(a)->next)
        taps += sed_objrec(a, SED_OBJ_BUSTAP) != nullptr;
  sed_closeelem();
  return taps;
}

// The "place run" section; 0, or 1 when a run could not be made.
int placerunbench() {
  char self[4096];
  const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0) return 1;
  self[len] = 0;
  const std::string bin = std::filesystem::path(self).parent_path().string();
  char tmpl[] = "/tmp/dgrbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl, master = dir + "/master.ddb", file = dir + "/d.ddb";
  if (sch::sch_modelinit(dir + "/model") != 0) return 1;
  std::vector<schfix::Elem> elems;
  std::string err;
  if (sch_readfixdesc("font standard\nmarker pin\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n"
                      "symbol cap\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\n"
                      "  poly 0 0 0 20 0\nend\n"
                      "label bustap\n  mode 2\n  pin \"#\" 20 0\nend\n"
                      "plan plan1\n  header 0 0 30000 10000\n  bus 0 300 30000 300\nend\n",
                      &elems, &err) != 0 ||
      schfix::write(master, elems) != 0) {
    std::fprintf(stderr, "fixture: %s\n", err.c_str());
    return 1;
  }
  if (writepartnames(master, 1) != 0) return 1;
  if (ldmfix::write(dir + "/lyt.fnt", 400, "standard", ldmfix::fontelem(ldmfix::samplefont())) != 0)
    return 1;
  for (const auto &prog : kRunProgs) {
    const std::string src = dir + "/" + prog[0] + ".opk";
    FILE *f = std::fopen(src.c_str(), "w");
    if (!f) return 1;
    std::fputs(prog[1], f);
    std::fclose(f);
    if (runchild(dir, bin + "/opk", {src, "-cp", prog[0], "-ulp", dir + "/prog.vdb"}, {}) != 0) {
      std::fprintf(stderr, "opk %s failed\n", prog[0]);
      return 1;
    }
  }
  const std::vector<std::string> env = {
      "QT_QPA_PLATFORM=offscreen",     "VUX_LANG=" + dir + "/.no-language.vdb",
      "XDG_DATA_HOME=" + dir + "/.xh", "XDG_DATA_DIRS=" + dir + "/.xd",
      "XDG_RUNTIME_DIR=" + dir,        "VUXTMP=" + dir,
      "VUX_WINLIB=" + dir + "/w.dat",  "VUX_OPKLIB=" + dir + "/prog.vdb",
      "VUX_OPKNEW=" + dir + "/n.vdb",  "VUX_FONTLIB=" + dir + "/lyt.fnt"};
  double base = 0, basewall = 0;
  for (const auto &prog : kRunProgs) {
    std::vector<double> t, wall;
    std::string res;
    int taps = -1;
    for (int rep = 0; rep < 3; ++rep) {
      std::error_code ec;
      std::filesystem::copy_file(master, file, std::filesystem::copy_options::overwrite_existing,
                                 ec);
      std::filesystem::remove(dir + "/res.txt", ec);
      std::filesystem::remove(dir + "/snap.ddb", ec);
      if (ec) return 1;
      const double a = childus(), w = wallus();
      const int rc = runchild(
          dir, bin + "/dgr",
          {"*rundgr*", bin + "/", "d.ddb", "plan1", std::string("OPK_QUIT:") + prog[0]}, env);
      t.push_back(childus() - a);
      wall.push_back(wallus() - w);
      if (rc != 0) {
        std::fprintf(stderr, "dgr %s: exit %d\n", prog[0], rc);
        return 1;
      }
      FILE *r = std::fopen((dir + "/res.txt").c_str(), "r");
      char line[64] = "";
      if (r) {
        if (!std::fgets(line, sizeof line, r)) line[0] = 0;
        std::fclose(r);
      }
      res = line;
      if (!res.empty() && res.back() == '\n') res.pop_back();
      if (std::strcmp(prog[0], "tap") == 0) taps = countaps(dir + "/snap.ddb");
    }
    const double m = median(t), mw = median(wall);
    if (std::strcmp(prog[0], "nop") == 0) {
      base = m, basewall = mw;
      std::printf("dgr start and end        %10.1f ms  wall %10.1f ms\n", m / 1000, mw / 1000);
    } else {
      std::printf("dgr %-3s less start/end %10.1f ms  wall %10.1f ms  commands ok/failed %s",
                  prog[0], (m - base) / 1000, (mw - basewall) / 1000, res.c_str());
      if (taps >= 0) std::printf("  %d taps", taps);
      std::printf("\n");
    }
  }
  sed_modelreset();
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
  if (writepartnames(file, 2) != 0) return 1;
  char name[SED_NAMELEN + 1];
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
  const int tags = tagbench(dir);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return tags;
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
  // The move: 100 symbols of four pins spread over the original plan, 10 mm down.
  sed_modelreset();
  sch::GenPlan plan;
  if (makeplan(dir, 5000, &plan) != 0) return 1;
  std::snprintf(sed_elem.file, sizeof sed_elem.file, "%s", file.c_str());
  std::snprintf(sed_elem.name, sizeof sed_elem.name, "p");
  sed_ipar(26) = 10;
  sed_ipar(28) = 1;
  sed_st().boundmode = 1;
  led_st().gridx = led_st().gridy = 37.795275590551185;
  // Connections into the rest of the plan on every side: about three cut a symbol.
  std::vector<SedNode *> big;
  for (const sch::GenPart &part : plan.parts)
    if (part.node && part.pins == 4) big.push_back(part.node);
  int symbols = 0;
  const size_t every = std::max<size_t>(1, big.size() / 100);
  for (size_t i = 0; i < big.size() && symbols < 100; i += every)
    big[i]->flags |= SED_NODE_GROUP, ++symbols;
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

// The update section on the plan of 5,000 symbols: the post-command net update (sed_netupdate,
// with the rebuild the command asks for) after reps one-segment edits (a segment of one grid
// step at a random point) and after reps symbol moves (a random symbol one grid step down, its
// connections following), each edit in its own undo step taken back afterwards, with the nodes
// shown or retired since the last rebuild (whose nets it floods again); then the load of
// the saved plan (sed_loadelem of the same design file, reps times) without and with 100
// remembered highlights (the first 100 names of the net name table).
int updatebench(int reps) {
  char tmpl[] = "/tmp/dgrbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl, file = dir + "/plan.ddb";
  sch::GenPlan plan;
  if (makeplan(dir, 5000, &plan) != 0) return 1;
  const SedHeader h = sed_elem.hdr;  // the plan as generated
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> ux(sed_tocon(h.x1), sed_tocon(h.x2)),
      uy(sed_tocon(h.y1), sed_tocon(h.y2));
  std::uniform_int_distribution<size_t> upart(0, plan.parts.size() - 1);
  const double grid = 37.795275590551185 * 2.54;
  led_st().gridx = led_st().gridy = grid;
  sed_ipar(26) = 10;
  for (int kind = 0; kind < 2; kind++) {
    std::vector<double> t;
    std::vector<int> rebuilt;
    for (int i = 0; i < reps; i++) {
      sed_genshift();
      if (kind == 0) {
        int x = ux(rng) / 25 * 25, y = uy(rng) / 25 * 25;
        SedNode *out = nullptr;
        if (sed_addconseg(x, y, x + 25, y, -1, 0, &out, nullptr) != 0) return 1;
      } else {
        const sch::GenPart &part = plan.parts[upart(rng)];
        if (part.node && movesymbol(part, 0, -grid) != 0) return 1;
      }
      // the nodes the rebuild floods again: shown or retired since the last one
      int changed = 0;
      for (SedNode *n = sed_fig.master; n; n = n->mnext)
        changed += sed_nodevisible(n) != n->netlive;
      sed_elem.netrebuild = 1;
      double a = nowus();
      int r = sed_netupdate();
      t.push_back(nowus() - a);
      if (r < 0) return 1;
      rebuilt.push_back(changed);
      sed_undostep();
    }
    std::sort(rebuilt.begin(), rebuilt.end());
    std::printf(
        "net update after %s: median %.1f ms over %d edits, %d nets, %d nodes changed (median)\n",
        kind ? "a symbol move" : "a one-segment edit", median(t) / 1000, reps, sed_netcount(),
        rebuilt[rebuilt.size() / 2]);
  }
  // Loads of the saved plan from its design file.
  sed_undoreset();
  if (sed_writeelem(file.c_str(), "p", 0, 0, 0) != 0 ||
      sed_loadelem(file.c_str(), SED_CLASS_PLAN, "p") < 0)
    return 1;
  for (int remembered : {0, 100}) {
    sed_hlnetfree();
    for (int id = 0, count = 0; count < remembered && id < 1000000; id++) {
      const SedNetName *e = sed_netname(id);
      if (e && e->name[0] && sed_hlnetset(e->name, 1, 1, 0) == 0) ++count;
    }
    std::vector<double> t;
    for (int i = 0; i < reps; i++) {
      double a = nowus();
      if (sed_loadelem(file.c_str(), SED_CLASS_PLAN, "p") < 0) return 1;
      t.push_back(nowus() - a);
    }
    std::printf("load with %d remembered highlights (%d kept): median %.1f ms over %d loads\n",
                remembered, sed_hlnetcount(), median(t) / 1000, reps);
  }
  sed_hlnetfree();
  sed_modelreset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

// The highlight section.
int highlightbench(int reps) {
  char tmpl[] = "/tmp/dgrbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  if (makeplan(dir, 5000) != 0) return 1;
  const dgrtest::BusChain chain =
      dgrtest::buschain({"A", "B", "C", "D", "E"}, sed_tocon(sed_elem.hdr.x2) + 1000, 0);
  sed_elem.netrebuild = 1;
  if (sed_netbuild(nullptr) < 0) return 1;
  sed_edops().nethighlight = sed_nethighlight;
  auto both = [](int item, std::vector<double> *t) {
    for (int h : {1, 0}) {
      const double a = nowus();
      sed_hilightapply(item, h, 0);
      t->push_back(nowus() - a);
    }
  };
  std::vector<double> nets;
  const int count = sed_netcount();
  for (int k = 0; k < 100; k++) both(int(int64_t(k) * count / 100), &nets);
  std::vector<double> walks;  // the walk along the tap labels alone
  for (int k = 0; k < 100; k++) {
    const double a = nowus();
    sed_hilightpropagate(sed_netrec(int(int64_t(k) * count / 100))->number, 0, 0, 0);
    walks.push_back(nowus() - a);
  }
  const int leaf = dgrtest::lineitem(chain.leafline);
  std::vector<double> deep;
  for (int i = 0; i < reps && leaf >= 0; i++) both(leaf, &deep);
  bool found = false;  // the chain's path name remembered
  if (leaf >= 0) {
    sed_hilightapply(leaf, 1, 0);
    found = sed_hlnetfind("\3E\3D\3C\3B\3A") != nullptr;
    sed_hilightapply(leaf, 0, 0);
  }
  std::printf("net highlight of 100 nets of %d: median %.1f us per switch\n", count, median(nets));
  std::printf("  of which the walk along the tap labels: median %.1f us\n", median(walks));
  std::printf("net highlight through 4 nested buses: median %.1f us per switch%s\n", median(deep),
              found ? "" : " (path name not handled)");
  sed_hlnetfree();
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
  if (argc >= 3 && std::strcmp(argv[1], "place") == 0 && std::strcmp(argv[2], "run") == 0)
    return placerunbench();
  if (argc >= 2 && std::strcmp(argv[1], "place") == 0) return placebench();
  if (argc >= 2 && std::strcmp(argv[1], "group") == 0) return groupbench();
  if (argc >= 2 && std::strcmp(argv[1], "update") == 0) return updatebench(20);
  if (argc >= 2 && std::strcmp(argv[1], "files") == 0) return filesbench();
  if (argc >= 2 && std::strcmp(argv[1], "highlight") == 0) return highlightbench(20);
  if (argc >= 2 && std::strcmp(argv[1], "route") == 0) {
    int reps = 20, only = 0, kind = -1;
    for (int i = 2; i + 1 < argc; i += 2) {
      if (std::strcmp(argv[i], "-reps") == 0) reps = std::atoi(argv[i + 1]);
      if (std::strcmp(argv[i], "-size") == 0) only = std::atoi(argv[i + 1]);
      if (std::strcmp(argv[i], "-kind") == 0) kind = std::atoi(argv[i + 1]);
    }
    return reps < 1 ? 1 : routebench(reps, only, kind);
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
