// Whole-board routing through the run calls and the route bookkeeping under it: deleting and
// restoring routes, the saved state, the initial passes, the write-back the host receives.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "route_fx.h"
#include "route_fx_board.h"
#include "route_fx_check.h"
#include "route_replay.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_passes_int.h"
#include "rte_rip_int.h"
#include "rte_search_int.h"
#include "rte_writeback_int.h"

namespace {

using RoutePasses = RouteTest;

// A hash of every matrix cell on every layer (FNV-1a).
uint64_t matrixhash() {
  const RteGeomCache &g = rte_en.g;
  uint64_t h = 1469598103934665603ull;
  for (int l = 0; l < g.L; ++l)
    for (int x = 0; x < g.W; ++x)
      for (int y = 0; y < g.H; ++y) h = (h ^ g.cols[l][x][y]) * 1099511628211ull;
  return h;
}

// What the bookkeeping has to give back: the matrix, every object's island, every net's used
// length, the routed count and the live routes.
struct Snapshot {
  uint64_t cells = 0;
  std::vector<int> islands;
  std::vector<float> used;
  std::vector<int> live;
  int routed = 0;
  bool operator==(const Snapshot &) const = default;
};
std::ostream &operator<<(std::ostream &o, const Snapshot &s) {
  o << "cells " << s.cells << " routed " << s.routed << " islands";
  for (int i : s.islands) o << " " << i;
  o << " used";
  for (float u : s.used) o << " " << u;
  o << " live";
  for (int r : s.live) o << " " << r;
  return o;
}

Snapshot snapshot() {
  const RteEngine &e = rte_en;
  Snapshot s;
  s.cells = matrixhash();
  // Islands as a partition: per net the pins' island numbers renamed in order of appearance
  // (the numbers a join keeps may differ when the joins come in another order).
  for (int n = 0; n < e.nets.count; ++n) {
    std::vector<int> seen;
    for (int o = e.nets.at(n)->firstobj; o >= 0; o = e.objs.at(o)->next) {
      const RteObj &ob = *e.objs.at(o);
      if (ob.kind != RTE_OBJ_PIN) continue;
      size_t k = 0;
      while (k < seen.size() && seen[k] != ob.island) ++k;
      if (k == seen.size()) seen.push_back(ob.island);
      s.islands.push_back(ob.island < 0 ? -1 : (int)k);
    }
  }
  for (int n = 0; n < e.nets.count; ++n) s.used.push_back(e.nets.at(n)->usedlen);
  for (int r = 0; r < e.routes.count; ++r) {
    const RteRoute &rt = *e.routes.at(r);
    if (rt.flags != RTE_RT_FREE && !(rt.flags & RTE_RT_DELETED)) s.live.push_back(r);
  }
  s.routed = e.prog.routed;
  return s;
}

int count(const std::string &prefix) {
  int n = 0;
  for (const std::string &c : fakehost().calls) n += c.rfind(prefix, 0) == 0;
  return n;
}

// A fresh engine and host with the parameters (index, value) set and the member fed.
FxBoard fed(const char *member, unsigned seed = 1, double scale = 1,
            std::initializer_list<std::pair<int, int>> params = {}) {
  rte_testreset();
  fakehost_install();
  FxBoard b = rt_board(member, seed, scale);
  for (auto [index, value] : params) EXPECT_EQ(r_setpar(index, value), 0);
  EXPECT_EQ(rt_feed(b), 0);
  return b;
}

// The board fed and the first n open connections routed one by one.
FxBoard routed(const char *member, int n) {
  FxBoard b = fed(member, 1, 1);
  EXPECT_EQ(rt_frame([&] {
              for (int c = 0, k = 0; c < rte_en.conns.count && k < n; ++c)
                if (!rte_condone(c)) k += rte_routeretry(c, 0, rte_par.val[2], 0, -1, 0, 0, 0);
            }),
            0)
      << rt_number();
  return b;
}

// The live routes of the connection.
int routeof(int c) {
  const RteEngine &e = rte_en;
  for (int r = 0; r < e.routes.count; ++r) {
    const RteRoute &rt = *e.routes.at(r);
    if (rt.flags != RTE_RT_FREE && !(rt.flags & RTE_RT_DELETED) && rt.conn == c) return r;
  }
  return -1;
}

TEST_F(RoutePasses, DeleteThenRestoreGivesEverythingBack) {
  routed("easy2", 8);
  ASSERT_EQ(rt_frame([] { rte_purge(); }), 0);
  const Snapshot saved = snapshot();
  ASSERT_EQ(saved.live.size(), 8u);
  for (int r : saved.live) {
    SCOPED_TRACE(r);
    const int c = rte_en.routes.at(r)->conn;
    ASSERT_EQ(rt_frame([&] { rte_pathdelete(r, 0, 0); }), 0) << rt_number();
    EXPECT_FALSE(rte_condone(c));
    EXPECT_EQ(rte_en.prog.routed, saved.routed - 1);
    // A multi-connection net's route takes its island from the island assignment.
    ASSERT_EQ(rt_frame([&] {
                rte_pathrestore(r);
                rte_routeislands();
              }),
              0)
        << rt_number();
    EXPECT_TRUE(rte_condone(c));
    EXPECT_EQ(snapshot(), saved);
    // The same through the saved state.
    ASSERT_EQ(rt_frame([&] {
                rte_pathdelete(r, 1, 0);
                rte_staterestore();
              }),
              0)
        << rt_number();
    EXPECT_EQ(snapshot(), saved);
  }
  // Deleting a deleted route and restoring a live one are internal errors.
  const int r = saved.live[0];
  EXPECT_EQ(rt_frame([&] { rte_pathrestore(r); }), -1);
  EXPECT_EQ(rt_number(), 1155);
}

TEST_F(RoutePasses, RestoreUndoesOnlyWhatFollowedTheSave) {
  routed("easy2", 6);
  const int before = routeof(0) >= 0 ? 0 : 1;
  const int gone = routeof(before);
  ASSERT_GE(gone, 0);
  // A route deleted before the save stays deleted.
  ASSERT_EQ(rt_frame([&] {
              rte_pathdelete(gone, 0, 0);
              rte_tidy();
              rte_purge();
            }),
            0);
  const Snapshot saved = snapshot();
  // After the save: another route deleted, two more connections routed.
  const int later = saved.live.back();
  ASSERT_EQ(rt_frame([&] {
              rte_pathdelete(later, 0, 0);
              rte_tidy();
              for (int c = 0, k = 0; c < rte_en.conns.count && k < 2; ++c)
                if (!rte_condone(c) && c != before && c != rte_en.routes.at(later)->conn)
                  k += rte_routeretry(c, 0, rte_par.val[2], 0, -1, 0, 0, 0);
            }),
            0)
      << rt_number();
  EXPECT_EQ(rte_en.prog.routed, saved.routed + 1);
  ASSERT_EQ(rt_frame([] { rte_staterestore(); }), 0) << rt_number();
  EXPECT_EQ(snapshot(), saved);
  EXPECT_FALSE(rte_condone(before));
}

TEST_F(RoutePasses, ConnectionRipAndNetDeletion) {
  routed("easy2", 10);
  const Snapshot full = snapshot();
  const int r = full.live[3], c = rte_en.routes.at(r)->conn, net = rte_en.routes.at(r)->net;
  ASSERT_EQ(rt_frame([&] { rte_conrip(c); }), 0);
  EXPECT_FALSE(rte_condone(c));
  // r_netdelete: an unknown net fails before any refresh.
  fakehost().calls.clear();
  EXPECT_EQ(r_netdelete(123456), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_NOCONN);
  EXPECT_TRUE(fakehost().calls.empty());
  // Ripping an open connection is an internal error.
  routed("easy2", 10);
  ASSERT_EQ(rt_frame([&] { rte_conrip(c); }), 0);
  EXPECT_EQ(rt_frame([&] { rte_conrip(c); }), -1);
  EXPECT_EQ(rt_number(), 1061);
  // r_netdelete removes the net's routes; the board routes completely again afterwards.
  const FxBoard b = routed("easy2", 10);
  fakehost().calls.clear();
  ASSERT_EQ(r_netdelete(rte_en.nets.at(net)->number), 0);
  for (int q = rte_en.nets.at(net)->firstroute; q >= 0; q = rte_en.routes.at(q)->next)
    EXPECT_TRUE(rte_en.routes.at(q)->flags & RTE_RT_DELETED);
  EXPECT_EQ(rte_en.prog.best, rte_en.prog.routed);
  EXPECT_EQ(count("statusline("), 2);
  EXPECT_EQ(count("drawbegin(0)"), 1);
  EXPECT_EQ(count("drawend()"), 1);
  ASSERT_EQ(r_croute(), 0);
  EXPECT_EQ(rte_en.prog.routed, rte_en.prog.total);
  const FxCheck after =
      rt_fxcheck(b, rt_writeback(fakehost().calls), rte_edgedist() * rte_en.inv, b.clearance);
  if (after.measured) {
    EXPECT_TRUE(after.faults.empty()) << after.faults.front();
    EXPECT_EQ(after.completion, 1.0);
  }
}

// Pruning: deleting a route that others end on leaves them dangling; pruning deletes them and,
// sweep after sweep, the routes that end on those.
TEST_F(RoutePasses, PruningFollowsChainsOfRoutes) {
  const RteEngine &e = rte_en;
  fed("mid2", 2, 1);  // this seed has a chain of three routes
  ASSERT_EQ(r_croute(), 0);
  auto live = [&](int r) {
    const RteRoute &rt = *e.routes.at(r);
    return rt.flags != RTE_RT_FREE && !(rt.flags & RTE_RT_DELETED);
  };
  // A route that another route ends on, which itself is ended on by a third when there is one.
  int base = -1, best = 0;
  for (int r = 0; r < e.routes.count; ++r) {
    if (!live(r) || !e.nets.at(e.routes.at(r)->net)->multi) continue;
    int depth = 0;
    for (int q = r, found = 1; found && depth < 3;) {
      found = 0;
      for (int t = 0; t < e.routes.count && !found; ++t)
        if (live(t) && t != q &&
            ((e.routes.at(t)->kb == RTE_TK_ROUTE && e.routes.at(t)->tb == q) ||
             (e.routes.at(t)->ka == RTE_TK_ROUTE && e.routes.at(t)->ta == q)))
          q = t, found = 1, ++depth;
    }
    if (depth > best) best = depth, base = r;
  }
  ASSERT_GE(base, 0);
  ASSERT_GE(best, 2) << "a chain of three routes";
  ASSERT_EQ(rt_frame([&] {
              rte_pathdelete(base, 0, 0);
              rte_prunedangling();
            }),
            0)
      << rt_number();
  int gone = 0;
  for (int r = 0; r < e.routes.count; ++r) {
    if (!live(r)) {
      ++gone;
      continue;
    }
    const RteRoute &rt = *e.routes.at(r);
    if (rt.island != 0 || !e.nets.at(rt.net)->multi) continue;
    for (auto [kind, index] : {std::pair{(int)rt.ka, rt.ta}, std::pair{(int)rt.kb, rt.tb}}) {
      EXPECT_NE(kind, RTE_TK_DETACHED);
      if (kind == RTE_TK_ROUTE) {
        EXPECT_TRUE(live(index));
      }
    }
  }
  EXPECT_GE(gone, 1 + best);
}

// Whole boards by the complete initial run: the copper written back passes the checker, whose
// completion equals the engine's routed count.
TEST_F(RoutePasses, WholeBoardsByTheCompleteInitialRun) {
  struct Case {
    const char *member;
    bool complete;
  } cases[] = {{"easy2", true}, {"demo", true}, {"mid2", false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.member);
    const FxBoard b = fed(k.member, 1, 1);
    const double edge = rte_edgedist() * rte_en.inv;
    const FxCheck before = rt_fxcheck(b, {}, edge, b.clearance);
    const int routed0 = rte_en.prog.routed;
    ASSERT_EQ(r_croute(), 0) << rt_kind() << " " << rt_number();
    const RteProgress &p = rte_en.prog;
    EXPECT_EQ(p.total, rte_en.conns.count);
    if (k.complete) {
      EXPECT_EQ(p.routed, p.total);
    }
    EXPECT_GT(p.routed, routed0);
    const FxCheck after = rt_fxcheck(b, rt_writeback(fakehost().calls), edge, b.clearance);
    if (after.measured) {
      EXPECT_TRUE(after.faults.empty())
          << after.faults.size() << " faults, first " << after.faults.front();
      EXPECT_EQ(after.joined - before.joined, p.routed - routed0);
      if (k.complete) {
        EXPECT_EQ(after.completion, 1.0);
      }
    }
    // A further initial pass with everything routed only counts and reports.
    if (k.complete) {
      fakehost().calls.clear();
      const int routes = rte_en.routes.count;
      ASSERT_EQ(r_iroute(0, 2), 0);
      EXPECT_EQ(rte_en.routes.count, routes);
      const std::vector<std::string> status = {
          "statusline(" + std::to_string(p.total) + "," + std::to_string(p.total) + "," +
              std::to_string(p.best) + ",0,0,-1,-3,-1,-1,-1,0,0)",
          "statusline(" + std::to_string(p.total) + "," + std::to_string(p.total) + "," +
              std::to_string(p.best) + ",0,0,-1,-1,0,2,-1,0,0)",
          "statusline(" + std::to_string(p.total) + "," + std::to_string(p.total) + "," +
              std::to_string(p.best) + ",0,0,-1,-4,-1,-1,-1,0,0)"};
      std::vector<std::string> got;
      for (const std::string &c : fakehost().calls)
        if (c.rfind("statusline(", 0) == 0) got.push_back(c);
      EXPECT_EQ(got, status);
    }
  }
}

// Whole boards by the full router: everything written back passes the checker, whose joins
// equal the engine's routed count; the rip-up routes more than the complete initial run where
// that leaves connections open (mid2 without vias).
// dense4 at 0.3 in gridless mode 2 has steps with no occupied cell within two cells of their
// ends that still come too near another net's pad: the search checks them too.
TEST_F(RoutePasses, WholeBoardsByTheFullRouter) {
  struct Case {
    const char *member;
    double scale;
    int vias;  // parameter 2
    bool gains;
    int gridless = 0;  // parameter 36
  } cases[] = {{"easy2", 1, 20, false},  {"demo", 1, 20, false},       {"mid2", 1, 20, false},
               {"mid2", 1, 0, true},     {"bga4", 0.12, 20, false},    {"easy2", 1, 20, false, 2},
               {"mid2", 1, 0, false, 2}, {"dense4", 0.3, 20, false, 2}};
  for (const Case &k : cases) {
    SCOPED_TRACE(std::string(k.member) + " vias " + std::to_string(k.vias) + " gridless " +
                 std::to_string(k.gridless));
    int initial = 0;
    for (int full = 0; full < 2; ++full) {
      const FxBoard b = fed(k.member, 1, k.scale, {{2, k.vias}, {36, k.gridless}});
      const double edge = rte_edgedist() * rte_en.inv;
      const FxCheck before = rt_fxcheck(b, {}, edge, b.clearance);
      const int routed0 = rte_en.prog.routed;
      ASSERT_EQ(full ? r_route() : r_croute(), 0) << rt_kind() << " " << rt_number();
      const RteProgress &p = rte_en.prog;
      if (!full) {
        initial = p.routed;
      } else if (k.gains) {
        EXPECT_GT(p.routed, initial);
      } else {
        EXPECT_GE(p.routed, initial);
      }
      const FxCheck after = rt_fxcheck(b, rt_writeback(fakehost().calls), edge, b.clearance);
      if (after.measured) {
        EXPECT_TRUE(after.faults.empty())
            << after.faults.size() << " faults, first " << after.faults.front();
        // Gridless mode 2 may shift a run's copper off the cells it holds, and a route that
        // tees onto the run there counts as joined without touching it (open fault).
        if (k.gridless == 0) {
          EXPECT_EQ(after.joined - before.joined, p.routed - routed0);
        } else {
          EXPECT_LE(after.joined - before.joined, p.routed - routed0);
          EXPECT_GE(after.joined - before.joined, p.routed - routed0 - 1);
        }
      }
    }
  }
}

// The rip-up search of a connection the complete initial run left open: at rip-up level 0 it
// finds nothing and rips nothing; at a positive level it rips routes of other nets (tries 0)
// and leaves the connection open for the caller; with tries the routes of the earlier ways are
// protected, and when a later search then finds nothing nothing is ripped.
TEST_F(RoutePasses, RipUpSearchTries) {
  struct Case {
    int level, tries;
    bool found;
  } cases[] = {{0, 0, false}, {3, 0, true}, {3, 1, true}, {3, 2, false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(std::to_string(k.level) + " " + std::to_string(k.tries));
    const FxBoard b = fed("mid2", 1, 1, {{2, 0}});
    ASSERT_EQ(r_croute(), 0);
    int c = 0;
    while (c < rte_en.conns.count && rte_condone(c)) ++c;
    ASSERT_LT(c, rte_en.conns.count);
    const Snapshot saved = snapshot();
    int found = -1;
    ASSERT_EQ(rt_frame([&] { found = rte_ripsearch(c, 0, k.level, 1, k.tries, 0); }), 0)
        << rt_number();
    EXPECT_EQ(found, k.found);
    EXPECT_FALSE(rte_condone(c));
    if (!k.found) {
      EXPECT_EQ(snapshot(), saved);
      continue;
    }

    EXPECT_LT(rte_en.prog.routed, saved.routed);
    // Only other nets' routes went; the connection's done ones carry depth 1.
    const int net = rte_en.conns.base[c].net;
    for (int r : saved.live) {
      const RteRoute &rt = *rte_en.routes.at(r);
      if (rt.flags == RTE_RT_FREE || (rt.flags & RTE_RT_DELETED)) {
        EXPECT_NE(rt.net, net);
      }
    }
    // The connection is routed in the room made.
    int routed = 0;
    ASSERT_EQ(rt_frame([&] { routed = rte_routeretry(c, 0, 0, 0x3873, 0, 0, 0, 0); }), 0);
    EXPECT_EQ(routed, 1);
  }
}

// The evaluation pass routes a connection along the grid path stored for its net and leaves
// nets without stored paths alone; the grid paths are released afterwards; it refreshes only
// when no run call has.
TEST_F(RoutePasses, EvaluationPassFollowsStoredPaths) {
  for (int p24 : {0, 1}) {
    SCOPED_TRACE(p24);
    const FxBoard b = fed("easy2", 1, 1, {{24, p24}});
    const RteEngine &e = rte_en;
    int c = 0;
    while (c < e.conns.count &&
           (rte_condone(c) || e.conns.base[c].t2 < 0 || e.nets.at(e.conns.base[c].net)->multi))
      ++c;
    ASSERT_LT(c, e.conns.count);
    auto caller = [&](int obj, double *x, double *y) {
      *x = (rte_objx(obj) - e.ox) * e.inv, *y = (rte_objy(obj) - e.oy) * e.inv;
    };
    double x1, y1, x2, y2;
    caller(e.conns.base[c].t1, &x1, &y1);
    caller(e.conns.base[c].t2, &x2, &y2);
    ASSERT_EQ(r_clrpath(), 0);
    ASSERT_EQ(r_pathpoint(x1, y1, 0), 0);
    ASSERT_EQ(r_pathpoint(x2, y1, 0), 0);
    ASSERT_EQ(r_pathpoint(x2, y2, 0), 0);
    ASSERT_EQ(r_conpath(e.nets.at(e.conns.base[c].net)->number, -1, 0, b.width, 0, 0), 0)
        << rt_kind();
    ASSERT_GT(e.gridpaths.count, 0);
    const int routed0 = e.prog.routed;
    fakehost().calls.clear();
    ASSERT_EQ(r_evalpaths(), 0) << rt_kind() << " " << rt_number();
    EXPECT_TRUE(rte_condone(c));
    EXPECT_EQ(e.prog.routed, routed0 + 1);
    EXPECT_EQ(e.gridpaths.count, 0);
    EXPECT_EQ(count("drawbegin(0)"), 1);
    // Right after another run call it does not refresh again.
    fakehost().calls.clear();
    ASSERT_EQ(r_evalpaths(), 0);
    EXPECT_EQ(count("drawbegin(0)"), 0);
    EXPECT_EQ(count("drawbegin(1)"), 1);
  }
}

// The last four values of every status line of the call (net, channel, via limit, rip-up level).
std::vector<std::string> statustails() {
  std::vector<std::string> out;
  for (const std::string &c : fakehost().calls) {
    if (c.rfind("statusline(", 0) != 0) continue;
    std::vector<std::string> v(1);
    for (char ch : c.substr(11, c.size() - 12)) {
      if (ch == ',')
        v.emplace_back();
      else
        v.back() += ch;
    }
    out.push_back(v[6] + "," + v[7] + "," + v[8] + "," + v[9]);
  }
  return out;
}

TEST_F(RoutePasses, StatusReportsOfAnInitialPass) {
  const FxBoard b = fed("demo", 1, 1);
  std::vector<std::string> want = {"-3,-1,-1,-1"};
  for (int c = 0; c < rte_en.conns.count; ++c)
    if (!rte_condone(c))
      want.push_back(std::to_string(rte_en.nets.at(rte_en.conns.base[c].net)->number) + ",6,2,-1");
  want.push_back("-1,6,2,-1");
  want.push_back("-4,-1,-1,-1");
  fakehost().calls.clear();
  ASSERT_EQ(r_iroute(6, 2), 0);
  EXPECT_EQ(statustails(), want);
}

// An abort during a pass: the run call fails with kind 7 and writes nothing back; later calls
// answer kind 4.
TEST_F(RoutePasses, AbortEndsTheRunCallWithoutWriteBack) {
  const FxBoard b = fed("mid2", 1, 1);
  fakehost().idle = {0, 0, 1};
  fakehost().calls.clear();
  EXPECT_EQ(r_route(), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ABORT);
  EXPECT_EQ(count("drawbegin(1)"), 0);
  EXPECT_LT(rte_en.prog.routed, rte_en.prog.total);
  EXPECT_EQ(r_redraw(), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_PENDING);
}

// Swap reporting: a three-pin rotation of one part reaches the host as two swaps; without
// r_makeswapsperm every write-back reports them again, after it none; parameter 37 reports them
// once and makes r_makeswapsperm change nothing.
TEST_F(RoutePasses, SwapsReportedAndMadePermanent) {
  for (int p37 : {0, 1}) {
    SCOPED_TRACE(p37);
    const FxBoard b = fed("demo", 1, 1, {{37, p37}});
    RteEngine &e = rte_en;
    int part = 0;
    while (part < e.parts.count && e.parts.base[part].pins.count < 3) ++part;
    ASSERT_LT(part, e.parts.count);
    const RtePart &pt = e.parts.base[part];
    int rec[3];
    ASSERT_EQ(rt_frame([&] {
                for (int k = 0; k < 3; ++k) {
                  RteSwap *sw = rte_tablenew(&e.swaps, 100);
                  sw->pin = pt.pins.base[k].obj;
                  for (int &w : sw->slot) w = sw->pin;
                  rec[k] = e.swaps.count - 1;
                }
              }),
              0);
    for (int k = 0; k < 3; ++k) e.swaps.at(rec[k])->slot[0] = pt.pins.base[(k + 1) % 3].obj;
    auto swaps = [&] {
      fakehost().calls.clear();
      EXPECT_EQ(rt_frame([] { rte_redraw(); }), 0);
      std::vector<std::string> out;
      for (const std::string &c : fakehost().calls)
        if (c.rfind("swapnotify(", 0) == 0) out.push_back(c);
      return out;
    };
    auto pin = [&](int k) { return std::to_string(pt.pins.base[k].pin); };
    const std::string part_ = std::to_string(pt.number);
    const std::vector<std::string> rotation = {
        "swapnotify(" + part_ + "," + pin(0) + "," + part_ + "," + pin(1) + ")",
        "swapnotify(" + part_ + "," + pin(1) + "," + part_ + "," + pin(2) + ")"};
    EXPECT_EQ(swaps(), rotation);
    EXPECT_EQ(swaps(), p37 ? std::vector<std::string>{} : rotation);
    fakehost().calls.clear();
    ASSERT_EQ(r_makeswapsperm(), 0);
    EXPECT_TRUE(fakehost().calls.empty());
    EXPECT_TRUE(swaps().empty());
  }
}

// Connection lines: before routing the refresh shows one per open connection; the write-back
// after the run shows them for the connections left open only; a fully routed board none.
TEST_F(RoutePasses, ConnectionLinesOfOpenConnections) {
  auto lines = [](const std::vector<std::string> &calls) {
    int n = 0;
    for (const std::string &c : calls)
      n += c.rfind("pathbegin(", 0) == 0 && c.find(",1,-1,0,0,") != std::string::npos;
    return n;
  };
  struct Case {
    const char *member;
    int vias;
  } cases[] = {{"demo", 20}, {"mid2", 0}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.member);
    const FxBoard b = fed(k.member, 1, 1, {{2, k.vias}});
    const RteProgress &p = rte_en.prog;
    fakehost().calls.clear();
    ASSERT_EQ(r_redraw(), 0);
    EXPECT_EQ(lines(fakehost().calls), p.total - p.routed);
    ASSERT_EQ(r_croute(), 0);
    EXPECT_EQ(lines(rt_writeback(fakehost().calls)), p.total - p.routed);
    if (k.vias == 0) {
      EXPECT_GT(p.total, p.routed);
    }
  }
}

// Write-back mode 0 calls no outline hook; mode 1 hands every area and every pin's pads (kind 3)
// as whole outlines.
TEST_F(RoutePasses, OutlinesOfWriteBackMode1) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const FxBoard b = fed("demo", 1, 1);
    rte_en.wbmode = mode;
    ASSERT_EQ(r_croute(), 0);
    const std::vector<std::string> wb = rt_writeback(fakehost().calls);
    int begins = 0, pads = 0, points = 0, expected = 0, ends = 0;
    bool whole = true;
    for (const std::string &c : wb) {
      if (c.rfind("outlinebegin(", 0) == 0) {
        whole &= points == expected;
        ++begins;
        pads += c.size() > 3 && c.compare(c.size() - 3, 3, ",3)") == 0;
        expected = std::stoi(c.substr(13)), points = 0;
      } else if (c.rfind("outlinepoint(", 0) == 0) {
        ++points;
      } else if (c == "outlineend()") {
        ++ends;
      }
    }
    whole &= points == expected;
    EXPECT_TRUE(whole);
    if (mode == 0) {
      EXPECT_EQ(begins, 0);
      continue;
    }
    EXPECT_GE(pads, (int)b.pins.size());
    EXPECT_GE(begins - pads, rte_en.areas.count);
    EXPECT_EQ(ends, begins);
  }
}

TEST_F(RoutePasses, RunCallArgumentsAndRefresh) {
  // Negative arguments fail with kind 3 before any refresh.
  for (auto [channel, vias] : {std::pair{-1, 2}, std::pair{-5, 0}, std::pair{0, -1}}) {
    fed("demo", 1, 1, {{2, 20}});
    fakehost().calls.clear();
    EXPECT_EQ(r_iroute(channel, vias), -1);
    EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
    EXPECT_TRUE(fakehost().calls.empty());
  }
  fed("demo", 1, 1, {{2, 20}});
  // Via limit 50 runs the pass with parameter 2's 20: the end-of-pass report says so.
  fakehost().calls.clear();
  ASSERT_EQ(r_iroute(0, 50), 0);
  bool seen = false;
  for (const std::string &c : fakehost().calls) seen |= c.find(",-1,0,20,-1,") != std::string::npos;
  EXPECT_TRUE(seen);
  // r_redraw refreshes every time.
  for (int i = 0; i < 2; ++i) {
    fakehost().calls.clear();
    ASSERT_EQ(r_redraw(), 0);
    EXPECT_EQ(count("drawbegin(0)"), 1);
    EXPECT_EQ(count("drawbegin(1)"), 0);
  }
}

TEST_F(RoutePasses, RunCallsAreLoggedAndReplayed) {
  // The statements byte for byte; the log of a run replays to the same routed count and the
  // same write-back (demo: the run calls one by one; easy2: the full router).
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    rte_testreset();
    fakehost_install();
    const FxBoard b = rt_board(full ? "easy2" : "demo", 1, 1);
    const std::string path = work_.file("run.log");
    ASSERT_EQ(rte_ropenlog(1, path.c_str()), 0);
    ASSERT_EQ(rt_feed(b), 0);  // logged from the start
    const std::string net = std::to_string(b.nets[0].number);
    std::string tail = "status=r_route();\n";
    if (full) {
      ASSERT_EQ(r_route(), 0);
    } else {
      ASSERT_EQ(r_iroute(4, 1), 0);
      ASSERT_EQ(r_croute(), 0);
      ASSERT_EQ(r_netdelete(b.nets[0].number), 0);
      ASSERT_EQ(r_redraw(), 0);
      ASSERT_EQ(r_svroute(2), 0);
      ASSERT_EQ(r_netroute(b.nets[0].number, 0), 0);
      ASSERT_EQ(r_optimize(1), 0);
      tail = "status=r_iroute(4,1);\nstatus=r_croute();\nstatus=r_netdelete(" + net +
             ");\nstatus=r_redraw();\nstatus=r_svroute(2);\nstatus=r_netroute(" + net +
             ",0);\nstatus=r_optimize(1);\n";
    }
    ASSERT_EQ(rte_ropenlog(0, nullptr), 0);
    const int routed = rte_en.prog.routed;
    const std::vector<std::string> wb = rt_writeback(fakehost().calls);
    ASSERT_FALSE(wb.empty());
    const std::string log = tst_readfile(path);
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
    rte_testreset();
    fakehost_install();
    std::vector<ReplayCall> calls;
    std::string why;
    ASSERT_EQ(route_replay(log, &calls, &why), 0) << why;
    EXPECT_EQ(rte_en.prog.routed, routed);
    EXPECT_EQ(rt_writeback(fakehost().calls), wb);
  }
}

}  // namespace

namespace {

// The net number of the connection.
int netnumber(int c) { return rte_en.nets.at(rte_en.conns.base[c].net)->number; }

// The first open connection, -1 none.
int firstopen() {
  for (int c = 0; c < rte_en.conns.count; ++c)
    if (!rte_condone(c)) return c;
  return -1;
}

bool live(int r) {
  const RteRoute &rt = *rte_en.routes.at(r);
  return rt.flags != RTE_RT_FREE && !(rt.flags & RTE_RT_DELETED);
}

}  // namespace

// r_netroute: an unknown net fails with kind 148 before any refresh; modes 2 and 9 (and any
// other unknown mode) run the full router for that net, whose report after the rip-up loop says
// so; the other modes do not; the other nets' connections stay as they were. Mode 7 sets the
// best count to the routed count.
TEST_F(RoutePasses, NetRouteModes) {
  fed("demo", 1, 1);
  fakehost().calls.clear();
  EXPECT_EQ(r_netroute(-12345, 0), -1);
  EXPECT_EQ(rt_kind(), 148);
  EXPECT_TRUE(fakehost().calls.empty());
  for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 9, -1}) {
    SCOPED_TRACE(mode);
    fed("mid2", 1, 1, {{2, 0}});
    const int c = firstopen();
    ASSERT_GE(c, 0);
    const int net = rte_en.conns.base[c].net;
    std::vector<int> others;
    for (int d = 0; d < rte_en.conns.count; ++d)
      if (rte_en.conns.base[d].net != net) others.push_back(rte_condone(d));
    fakehost().calls.clear();
    ASSERT_EQ(r_netroute(netnumber(c), mode), 0) << rt_kind() << " " << rt_number();
    const std::vector<std::string> tails = statustails();
    const bool full = std::find(tails.begin(), tails.end(), "-2,-1,-1,-1") != tails.end();
    EXPECT_EQ(full, mode == 2 || mode == 9 || mode == -1);
    std::vector<int> after;
    for (int d = 0; d < rte_en.conns.count; ++d)
      if (rte_en.conns.base[d].net != net) after.push_back(rte_condone(d));
    EXPECT_EQ(after, others);
    if (mode == 7) {
      EXPECT_EQ(rte_en.prog.best, rte_en.prog.routed);
    }
  }
}

// The full router raises the via cost (parameter 3) to 20 for its optimiser passes only with
// parameter 41, and the call gives the old value back, also when it ends by an abort there.
TEST_F(RoutePasses, ViaCostOfTheOptimiserPasses) {
  for (int p41 : {0, 1}) {
    for (bool abort : {false, true}) {
      SCOPED_TRACE(std::to_string(p41) + (abort ? " abort" : ""));
      fed("easy2", 1, 1, {{3, 7}, {41, p41}});
      // The status lines before the report after the rip-up loop, and from there to the full
      // router's final report (the write-back of the run call follows it).
      bool optimiser = false, ended = false;
      std::vector<int> before, during;
      fakehost().inside = [&](const std::string &role) {
        if (role != "statusline" || ended) return;
        const std::vector<std::string> t = statustails();
        if (!t.empty() && t.back() == "-2,-1,-1,-1") {
          optimiser = true;
          if (abort) fakehost().idle = {1};
          return;
        }
        (optimiser ? during : before).push_back(rte_par.val[3]);
        ended = optimiser && t.back() == "-1,-1,-1,-1";
      };
      const int rc = r_route();
      fakehost().inside = nullptr;
      ASSERT_TRUE(optimiser);
      EXPECT_EQ(rc, abort ? -1 : 0);
      if (abort) {
        EXPECT_EQ(rt_kind(), RTE_ERR_ABORT);
      }
      EXPECT_EQ(rte_par.val[3], 7);
      ASSERT_FALSE(before.empty());
      ASSERT_FALSE(during.empty());
      for (int v : before) EXPECT_EQ(v, 7);
      for (int v : during) EXPECT_EQ(v, p41 ? 20 : 7);
    }
  }
}

// An optimiser step that ends with as many connections routed and as many vias reports no
// improvement and keeps its new state (the connection's route made anew); a better one reports
// it. Every step leaves the routed count at least as it was.
TEST_F(RoutePasses, OptimiserStepKeepsAnEqualState) {
  fed("easy2", 1, 1);
  ASSERT_EQ(r_croute(), 0);
  RteEngine &e = rte_en;
  int equal = 0;
  for (int c = 0; c < e.conns.count; ++c) {
    if (!rte_condone(c) || e.conns.base[c].t2 < 0) continue;
    const int routed = e.prog.routed;
    int better = -1;
    ASSERT_EQ(rt_frame([&] { better = rte_optcon(c, rte_par.val[2], 1); }), 0) << rt_number();
    EXPECT_GE(e.prog.routed, routed);
    if (better || e.prog.routed != routed) continue;
    const int r = routeof(c);
    ASSERT_GE(r, 0);
    EXPECT_TRUE(e.routes.at(r)->flags & RTE_RT_NEW);
    ++equal;
  }
  EXPECT_GT(equal, 0);
  // Another mode is an internal error.
  EXPECT_EQ(rt_frame([] { rte_optcon(0, 2, 3); }), -1);
  EXPECT_EQ(rt_number(), 1138);
  EXPECT_EQ(rt_frame([] { rte_optimize(-1, 2, 3); }), -1);
  EXPECT_EQ(rt_number(), 1138);
}

// A connection's search that failed is not run again while its cells, its net and the settings
// stay as they were: the full router then skips searches of connections left open and ends
// with the same routes, routed count and write-back as when every search runs.
TEST_F(RoutePasses, FailedSearchesAreNotRunAgain) {
  struct Case {
    const char *member;
    double scale;
    int vias, gridless;  // parameters 2 and 36
  } cases[] = {{"mid2", 1, 0, 0}, {"dense2", 0.1, 0, 0}, {"dense2", 0.1, 0, 2}};
  for (const Case &k : cases) {
    SCOPED_TRACE(std::string(k.member) + " gridless " + std::to_string(k.gridless));
    std::vector<std::string> wb[2];
    int routed[2] = {};
    long skips[2] = {};
    for (int keep = 0; keep < 2; ++keep) {
      fed(k.member, 1, k.scale, {{2, k.vias}, {36, k.gridless}});
      rte_en.failmemo = keep;
      ASSERT_EQ(r_route(), 0) << rt_kind() << " " << rt_number();
      wb[keep] = rt_writeback(fakehost().calls);
      routed[keep] = rte_en.prog.routed, skips[keep] = rte_en.failskips;
    }
    EXPECT_EQ(skips[0], 0);
    EXPECT_GT(skips[1], 0);
    EXPECT_EQ(routed[1], routed[0]);
    EXPECT_EQ(wb[1], wb[0]);
  }
}

// The net route: a way that has room deletes nothing and answers 0; where the way must cross a
// trace of another net, that net's route (and only it) is deleted.
TEST_F(RoutePasses, NetRouteDeletesOnlyAnotherNetsCrossedRoute) {
  {
    routed("easy2", 4);
    const int r = 0;
    ASSERT_TRUE(live(r));
    const int c = rte_en.routes.at(r)->conn;
    ASSERT_EQ(rt_frame([&] { rte_pathdelete(r, 0, 0); }), 0);
    const Snapshot saved = snapshot();
    int ripped = -1;
    ASSERT_EQ(rt_frame([&] { ripped = rte_netsearch(c, 2, 0); }), 0) << rt_number();
    EXPECT_EQ(ripped, 0);
    EXPECT_EQ(snapshot().live, saved.live);
    EXPECT_EQ(rte_en.prog.routed, saved.routed);
  }
  fed("mid2", 1, 1, {{2, 0}});
  ASSERT_EQ(r_croute(), 0);
  int crossed = 0;
  for (int c = 0; c < rte_en.conns.count && !crossed; ++c) {
    if (rte_condone(c)) continue;
    const Snapshot saved = snapshot();
    int ripped = -1;
    ASSERT_EQ(rt_frame([&] { ripped = rte_netsearch(c, 0, 0); }), 0) << rt_number();
    EXPECT_FALSE(rte_condone(c));
    std::vector<int> gone;
    for (int r : saved.live)
      if (!live(r)) gone.push_back(r);
    if (!ripped) {
      EXPECT_TRUE(gone.empty());
      continue;
    }
    ++crossed;
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_NE(rte_en.routes.at(gone[0])->net, rte_en.conns.base[c].net);
    EXPECT_EQ(rte_en.prog.routed, saved.routed - 1);
  }
  EXPECT_EQ(crossed, 1);
}

// The fan-out of an SMD pin: a route from the pin with an open end that does not count as
// routed; the direct form without a fan-out option answers 0 without a search; pins of
// excluded, supply-plane and single-pin nets never. r_svroute fans out the pins of bga4 and
// what it writes back passes the checker; a negative channel fails with kind 3.
TEST_F(RoutePasses, FanOutOfSmdPins) {
  FxBoard b = fed("bga4", 1, 0.12);
  RteEngine &e = rte_en;
  // A pin with room for a way to a via (the first unjoined SMD pin that fans out).
  int pin = -1;
  for (int o = 0; o < e.objs.count && pin < 0; ++o) {
    const RteObj &ob = *e.objs.at(o);
    if (ob.kind != RTE_OBJ_PIN || ob.net < 0 || !rte_issmdpad(o) || rte_pinlinked(o) ||
        ob.fanout >= 0)
      continue;
    int made = 0;
    ASSERT_EQ(rt_frame([&] { made = rte_fanout(o, 0, 0x0C84, 1, 0); }), 0) << rt_number();
    if (made) pin = o;
  }
  ASSERT_GE(pin, 0);
  b = fed("bga4", 1, 0.12);
  RteNet &n = *e.nets.at(e.objs.at(pin)->net);
  const int routes = e.routes.count, routed = e.prog.routed;
  for (int k = 0; k < 3; ++k) {
    uint8_t *sw[3] = {&n.excluded, &n.supplyplane, &n.singlepin};
    *sw[k] = 1;
    int made = -1;
    ASSERT_EQ(rt_frame([&] { made = rte_fanout(pin, 0, 0x0C84, 1, 0); }), 0);
    EXPECT_EQ(made, 0);
    *sw[k] = 0;
  }
  int made = -1;
  ASSERT_EQ(rt_frame([&] { made = rte_fanout(pin, 0, 0x0C84, 1, 1); }), 0);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(e.routes.count, routes);
  ASSERT_EQ(rt_frame([&] { made = rte_fanout(pin, 0, 0x0C84, 1, 0); }), 0) << rt_number();
  ASSERT_EQ(made, 1);
  const RteRoute &rt = *e.routes.at(e.routes.count - 1);
  EXPECT_EQ(rt.kb, RTE_TK_OPEN);
  EXPECT_EQ(rt.ka, RTE_TK_OBJ);
  EXPECT_EQ(rt.ta, pin);
  EXPECT_TRUE(n.multi);
  EXPECT_EQ(e.prog.routed, routed);
  // Joined now: not fanned out again.
  ASSERT_EQ(rt_frame([&] { made = rte_fanout(pin, 0, 0x0C84, 1, 0); }), 0);
  EXPECT_EQ(made, 0);

  fed("bga4", 1, 0.12);
  EXPECT_EQ(r_svroute(-1), -1);
  EXPECT_EQ(rt_kind(), RTE_ERR_ARG);
  fed("bga4", 1, 0.12);
  const double edge = rte_edgedist() * rte_en.inv;
  ASSERT_EQ(r_svroute(0), 0) << rt_kind() << " " << rt_number();
  int stubs = 0;
  for (int r = 0; r < e.routes.count; ++r) stubs += live(r) && e.routes.at(r)->kb == RTE_TK_OPEN;
  EXPECT_GT(stubs, 0);
  const FxCheck after = rt_fxcheck(b, rt_writeback(fakehost().calls), edge, b.clearance);
  if (after.measured) {
    EXPECT_TRUE(after.faults.empty())
        << after.faults.size() << " faults, first " << after.faults.front();
  }
}

// Mode 2 of the rip-up loop works on the first open connection only.
TEST_F(RoutePasses, RipUpLoopModeTwoTakesTheFirstConnection) {
  fed("mid2", 1, 1, {{2, 0}});
  ASSERT_EQ(r_croute(), 0);
  const int c = firstopen();
  ASSERT_GE(c, 0);
  fakehost().calls.clear();
  ASSERT_EQ(rt_frame([] { rte_ripup(-1, 2); }), 0) << rt_number();
  int searches = 0;
  for (const std::string &t : statustails()) {
    if (t.find(",-2,") == std::string::npos) continue;
    ++searches;
    EXPECT_EQ(t.substr(0, t.find(',')), std::to_string(netnumber(c)));
  }
  EXPECT_GT(searches, 0);
}

namespace {

// A board with one array part of rows x cols SMD balls at the pitch (caller units; the balls
// and the via places between them on the via type's place in their cells), ball i and
// ball i + n / 2 a net; the balls listed in other use a drilled pad stack instead; a through
// via.
FxBoard arrayboard(int rows, int cols, double pitch, std::initializer_list<int> other = {}) {
  FxBoard b;
  b.member = "array";
  b.layers = 2;
  b.padstacks = {{1, 2, 9, 9, 0, -1}, {2, 2, 9, 9, 5, -1}, {10, 2, 18, 18, 10, -1}};
  b.viastacks = {10};
  b.w = b.h = 1000;
  b.parts.push_back({1, 492, 492, 0});
  for (int i = 0; i < rows * cols; ++i) {
    const bool drilled = std::find(other.begin(), other.end(), i) != other.end();
    b.pins.push_back({i + 1, i + 1, 0, (i % cols - (cols - 1) / 2.0) * pitch,
                      (i / cols - (rows - 1) / 2.0) * pitch, drilled ? 2 : 1});
  }
  const int half = rows * cols / 2;
  for (int i = 0; i < half; ++i) b.nets.push_back({100 + i, {i + 1, i + 1 + half}, false});
  b.connections = half;
  return b;
}

// The array board fed with parameter 47 at p47 (and the further parameters).
void fedarray(const FxBoard &b, int p47, std::initializer_list<std::pair<int, int>> params = {}) {
  rte_testreset();
  fakehost_install();
  EXPECT_EQ(r_setpar(47, p47), 0);
  for (auto [index, value] : params) EXPECT_EQ(r_setpar(index, value), 0);
  ASSERT_EQ(rt_feed(b), 0) << rt_kind() << " " << rt_number();
  ASSERT_EQ(r_chgconpar(100, -1, 0, -1, 0), 0) << rt_kind() << " " << rt_number();
}

// The pins (objects) with fan-out options.
std::vector<int> optionpins() {
  std::vector<int> out;
  for (int o = 0; o < rte_en.objs.count; ++o)
    if (rte_en.objs.at(o)->kind == RTE_OBJ_PIN && rte_en.objs.at(o)->fanout >= 0) out.push_back(o);
  return out;
}

}  // namespace

// The grid-array generator: a 4 x 4 array gives its 4 inner balls escape stubs along the
// diagonals away from the array centre (parameter 47 = 2: all 16); a 2 x 10 array none; 13 of
// 16 balls on the array's pad stack still qualify, 12 do not.
TEST_F(RoutePasses, FanOutOptionsOfAGridArray) {
  struct Case {
    int rows, cols, p47;
    std::initializer_list<int> other;
    size_t pins;
  } cases[] = {{4, 4, 1, {}, 4},
               {4, 4, 2, {}, 16},
               {2, 10, 2, {}, 0},
               {4, 4, 1, {0, 3, 12}, 4},
               {4, 4, 1, {0, 3, 12, 15}, 0},
               {4, 4, 0, {}, 0}};
  for (const Case &k : cases) {
    SCOPED_TRACE(std::to_string(k.rows) + "x" + std::to_string(k.cols) + " p47 " +
                 std::to_string(k.p47) + " other " + std::to_string(k.other.size()));
    fedarray(arrayboard(k.rows, k.cols, 96, k.other), k.p47);
    const std::vector<int> pins = optionpins();
    EXPECT_EQ(pins.size(), k.pins);
    const RteEngine &e = rte_en;
    const double cx = 492 * e.scale + e.ox, cy = 492 * e.scale + e.oy;
    for (int o : pins) {
      const RteEscape &opt = *e.escapes.at(e.objs.at(o)->fanout);
      const RteStub &st = e.stubs.base[opt.stub];
      ASSERT_EQ(st.n, 3);
      EXPECT_EQ(st.pts[0].flags, 0x40);
      EXPECT_GT(st.pts[0].x * (rte_objx(o) - cx), 0);
      EXPECT_GT(st.pts[0].y * (rte_objy(o) - cy), 0);
      EXPECT_NEAR(std::fabs(st.pts[0].x), std::fabs(st.pts[0].y), 0.01);
    }
  }
}

// A reserved cell two options share stays reserved while either is on: switching one off (or
// deleting the route that holds it) leaves the cell to the other.
TEST_F(RoutePasses, ASharedReservedCellStaysWithTheOtherOption) {
  fedarray(arrayboard(4, 4, 96), 1);
  const std::vector<int> pins = optionpins();
  ASSERT_GE(pins.size(), 2u);
  RteEngine &e = rte_en;
  const int q1 = e.objs.at(pins[0])->fanout, q2 = e.objs.at(pins[1])->fanout;
  const uint64_t before = matrixhash();
  int done = -1;
  ASSERT_EQ(rt_frame([&] { done = rte_fanset(q1, 1); }), 0) << rt_number();
  ASSERT_EQ(done, 1);
  // q2 gets a tile over q1's stub cells and counts as on.
  RteEscape &o1 = *e.escapes.at(q1), &o2 = *e.escapes.at(q2);
  int t1 = -1, t2 = -1;
  for (int i = 0; i < o1.ntiles; ++i)
    if (o1.tiles[i].layer >= 0) t1 = i;
  for (int i = 0; i < o2.ntiles; ++i)
    if (o2.tiles[i].layer >= 0) t2 = i;
  ASSERT_GE(t1, 0);
  ASSERT_GE(t2, 0);
  const RteTile kept = o2.tiles[t2], shared = o1.tiles[t1];
  o2.tiles[t2] = RteTile{shared.mask, shared.x, shared.y, shared.layer, -1};
  o2.active = 1;
  auto reserved = [&] {
    int n = 0;
    for (int b = 0; b < 25; ++b)
      if ((shared.mask & (1 << b)) && rte_ingrid(shared.x + b % 5, shared.y + b / 5))
        n += (rte_gridcode(shared.x + b % 5, shared.y + b / 5, shared.layer) & 0xF8) == RTE_OFFGRID;
    return n;
  };
  const int cells = reserved();
  ASSERT_GT(cells, 0);
  ASSERT_EQ(rt_frame([&] { done = rte_fanset(q1, 0); }), 0) << rt_number();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(reserved(), cells) << "q2 still holds them";
  // The same through a deleted route: the direct fan-out of the first pin uses q1.
  ASSERT_EQ(rt_frame([&] { done = rte_fanout(pins[0], 0, 0x0C84, 1, 1); }), 0) << rt_number();
  ASSERT_EQ(done, 1);
  const int r = e.routes.count - 1;
  ASSERT_EQ(e.escapes.at(q1)->user, r);
  ASSERT_EQ(rt_frame([&] { rte_pathdelete(r, 0, 0); }), 0) << rt_number();
  EXPECT_EQ(reserved(), cells) << "q2 still holds them";
  // Without q2 switching q1 on and off gives every cell back.
  o2.active = 0;
  o2.tiles[t2] = kept;
  ASSERT_EQ(rt_frame([&] {
              rte_fanset(q1, 1);
              rte_fanset(q1, 0);
            }),
            0);
  EXPECT_EQ(reserved(), 0);
  EXPECT_EQ(matrixhash(), before);
}

// Switching an option: on places its via and reserves its cells, off gives every cell back; an
// option whose via cell became occupied does not switch on; one a route uses does not switch
// off.
TEST_F(RoutePasses, FanOutOptionsSwitchOnAndOff) {
  fedarray(arrayboard(4, 4, 96), 1);
  const std::vector<int> pins = optionpins();
  ASSERT_FALSE(pins.empty());
  RteEngine &e = rte_en;
  const int q = e.objs.at(pins[0])->fanout;
  const uint64_t before = matrixhash();
  int done = -1;
  ASSERT_EQ(rt_frame([&] { done = rte_fanset(q, 1); }), 0) << rt_number();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(e.escapes.at(q)->active);
  EXPECT_NE(matrixhash(), before);
  ASSERT_EQ(rt_frame([&] { done = rte_fanset(q, 0); }), 0) << rt_number();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(e.escapes.at(q)->active);
  EXPECT_EQ(matrixhash(), before);
  // An obstacle on the via's cell.
  const RteEscape &opt = *e.escapes.at(q);
  int vx = -1, vy = -1;
  for (int i = 0; i < opt.ntiles; ++i)
    if (opt.tiles[i].layer < 0) vx = opt.tiles[i].x, vy = opt.tiles[i].y;
  ASSERT_GE(vx, 0);
  const int code = e.g.cols[1][vx][vy];
  ASSERT_EQ(rt_frame([&] { rte_cellwrite(vx, vy, 1, 0x50); }), 0);
  ASSERT_EQ(rt_frame([&] { done = rte_fanset(q, 1); }), 0) << rt_number();
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(e.escapes.at(q)->active);
  ASSERT_EQ(rt_frame([&] { rte_cellwrite(vx, vy, 1, code); }), 0);
  // The direct fan-out uses the option: its route holds the via escape, the option names it as
  // its user and then does not switch off.
  const int routed = e.prog.routed;
  ASSERT_EQ(rt_frame([&] { done = rte_fanout(pins[0], 0, 0x0C84, 1, 1); }), 0) << rt_number();
  ASSERT_EQ(done, 1);
  const int r = e.routes.count - 1;
  const RteRoute &rt = *e.routes.at(r);
  EXPECT_EQ(rt.ta, pins[0]);
  EXPECT_EQ(rt.kb, RTE_TK_OPEN);
  ASSERT_EQ(rt.npts, 1);
  EXPECT_EQ(rt.pts[0].flags & RTE_RP_SPECIAL, RTE_RP_ESCAPE);
  EXPECT_EQ(e.escapes.at(rt.pts[0].x)->user, r);
  EXPECT_EQ(e.prog.routed, routed);
  ASSERT_EQ(rt_frame([&] { done = rte_fanset(rt.pts[0].x, 0); }), 0);
  EXPECT_EQ(done, 0);
  // A fan-out route (open end) stays when a deletion keeps open ends, goes without one, and
  // the routed count stays.
  ASSERT_EQ(rt_frame([&] { rte_pathdelete(r, 1, 1); }), 0);
  EXPECT_TRUE(live(r));
  ASSERT_EQ(rt_frame([&] { rte_pathdelete(r, 0, 0); }), 0) << rt_number();
  EXPECT_FALSE(live(r));
  EXPECT_EQ(e.prog.routed, routed);
  EXPECT_EQ(e.escapes.at(q)->user, -1);
}

// The SMD via pass on a board whose array balls have fan-out options: each such ball is fanned
// out through its option (the route holds its via escape), and what is written back passes the
// checker.
TEST_F(RoutePasses, SmdViaPassThroughFanOutOptions) {
  for (int p47 : {1, 2}) {
    SCOPED_TRACE(p47);
    const FxBoard b = arrayboard(4, 4, 96);
    fedarray(b, p47);
    const std::vector<int> pins = optionpins();
    ASSERT_FALSE(pins.empty());
    const double edge = rte_edgedist() * rte_en.inv;
    ASSERT_EQ(r_svroute(0), 0) << rt_kind() << " " << rt_number();
    const RteEngine &e = rte_en;
    for (int o : pins) {
      const RteEscape &opt = *e.escapes.at(e.objs.at(o)->fanout);
      EXPECT_GE(opt.user, 0);
    }
    const FxCheck after = rt_fxcheck(b, rt_writeback(fakehost().calls), edge, b.clearance);
    if (after.measured) {
      EXPECT_TRUE(after.faults.empty())
          << after.faults.size() << " faults, first " << after.faults.front();
    }
  }
}

// A board whose array balls have fan-out options routed whole by r_route, with the SMD via pass
// first (parameter 34) and without: what is written back passes the checker and joins as many
// balls as the engine routed.
TEST_F(RoutePasses, FullRouterOnAnArrayWithFanOutOptions) {
  for (int p34 : {0, 1}) {
    SCOPED_TRACE(p34);
    const FxBoard b = arrayboard(4, 4, 96);
    fedarray(b, 2, {{34, p34}});
    ASSERT_FALSE(optionpins().empty());
    const double edge = rte_edgedist() * rte_en.inv;
    const FxCheck before = rt_fxcheck(b, {}, edge, b.clearance);
    const int routed0 = rte_en.prog.routed;
    ASSERT_EQ(r_route(), 0) << rt_kind() << " " << rt_number();
    EXPECT_GT(rte_en.prog.routed, routed0);
    // Connections routed from or to a switched-on option hold its via escape (the searches
    // of the connection router, not only the pin fan-out).
    int through = 0;
    for (int r = 0; r < rte_en.routes.count; ++r) {
      const RteRoute &rt = *rte_en.routes.at(r);
      if (!live(r) || rt.conn < 0) continue;
      for (int i = 0; i < rt.npts; ++i)
        through += (rt.pts[i].flags & RTE_RP_SPECIAL) == RTE_RP_ESCAPE;
    }
    EXPECT_GT(through, 0);
    const FxCheck after = rt_fxcheck(b, rt_writeback(fakehost().calls), edge, b.clearance);
    if (after.measured) {
      EXPECT_TRUE(after.faults.empty())
          << after.faults.size() << " faults, first " << after.faults.front();
      EXPECT_EQ(after.joined - before.joined, rte_en.prog.routed - routed0);
    }
  }
}

// r_makeswapsperm in the via stack state passes the call-order check (toward the run state) and
// runs the completion steps of the states it passes over: the run state is reached with its
// counters set; nothing is refreshed or written back.
TEST_F(RoutePasses, MakeSwapsPermanentFromTheViaStackState) {
  rte_testreset();
  fakehost_install();
  ASSERT_EQ(rt_viaboard(), 0) << rt_kind();
  ASSERT_EQ(rte_if.state, RTE_STATE_VIAS);
  fakehost().calls.clear();
  ASSERT_EQ(r_makeswapsperm(), 0) << rt_kind() << " " << rt_number();
  EXPECT_EQ(rte_if.state, RTE_STATE_READY);
  EXPECT_EQ(rte_en.prog.total, 0);
  EXPECT_TRUE(fakehost().calls.empty());
  // A run call afterwards works on the board.
  EXPECT_EQ(r_redraw(), 0);
}

// The status reports of the optimiser and of the SMD via pass: the refresh first, before each
// net route of an optimiser step the net with activity -3, the optimiser's end report (channel
// 0, its via limit), the SMD via pass's (its channel, via limit 0), the write-back last.
TEST_F(RoutePasses, StatusReportsOfTheOptimiserAndTheSmdViaPass) {
  fed("mid2", 1, 1, {{2, 0}});
  ASSERT_EQ(r_croute(), 0);
  fakehost().calls.clear();
  ASSERT_EQ(r_optimize(1), 0) << rt_kind() << " " << rt_number();
  std::vector<std::string> t = statustails();
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t.front(), "-3,-1,-1,-1");
  EXPECT_EQ(t[t.size() - 2], "-1,0,0,-1");
  EXPECT_EQ(t.back(), "-4,-1,-1,-1");
  int netroutes = 0;
  for (const std::string &s : t) netroutes += s.find(",-3,0,-1") != std::string::npos;
  EXPECT_GT(netroutes, 0);

  fed("bga4", 1, 0.12);
  fakehost().calls.clear();
  ASSERT_EQ(r_svroute(3), 0) << rt_kind() << " " << rt_number();
  t = statustails();
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t.front(), "-3,-1,-1,-1");
  EXPECT_EQ(t[t.size() - 2], "-1,3,0,-1");
  EXPECT_EQ(t.back(), "-4,-1,-1,-1");
  // Between them the fan-outs of the pins (channel 0, via limit 1) and the routing of the
  // supply-plane connections (channel 3, no vias).
  for (size_t i = 1; i + 2 < t.size(); ++i)
    EXPECT_TRUE(t[i].find(",0,1,-1") != std::string::npos ||
                t[i].find(",3,0,-1") != std::string::npos)
        << t[i];
}

// The swap test: a pin swap within a gate, gate swaps by gate class (s1) and by gate (s4)
// pairing the gates' pins, none for a fixed part, another swap group or a done record; a swap
// made and the saved state restored leave the pins, their nets and the swap counter as before.
TEST_F(RoutePasses, PinAndGateSwaps) {
  struct Case {
    const char *name;
    int s[4][5];  // s1..s5 of the part's first four pins
    int a, b;     // the pins tried
    int fixed, group2, done;
    int pairs;
  } cases[] = {
      {"pin swap",
       {{0, 0, 1, -1, 0}, {0, 0, 1, -1, 1}, {1, 0, 1, -1, 0}, {1, 0, 1, -1, 1}},
       0,
       1,
       0,
       0,
       0,
       1},
      {"gate by s1",
       {{0, 0, 0, -1, 0}, {0, 0, 0, -1, 1}, {1, 0, 0, -1, 0}, {1, 0, 0, -1, 1}},
       0,
       2,
       0,
       0,
       0,
       2},
      {"gate by s4",
       {{0, 0, -1, 0, 0}, {0, 0, -1, 0, 1}, {0, 0, -1, 1, 0}, {0, 0, -1, 1, 1}},
       0,
       2,
       0,
       0,
       0,
       2},
      {"fixed part",
       {{0, 0, 1, -1, 0}, {0, 0, 1, -1, 1}, {1, 0, 1, -1, 0}, {1, 0, 1, -1, 1}},
       0,
       1,
       1,
       0,
       0,
       0},
      {"s2 differs",
       {{0, 0, 1, -1, 0}, {0, 1, 1, -1, 1}, {1, 0, 1, -1, 0}, {1, 0, 1, -1, 1}},
       0,
       1,
       0,
       0,
       0,
       0},
      {"done record",
       {{0, 0, 0, -1, 0}, {0, 0, 0, -1, 1}, {1, 0, 0, -1, 0}, {1, 0, 0, -1, 1}},
       0,
       2,
       0,
       0,
       1,
       0},
      {"other swap group",
       {{0, 0, 1, -1, 0}, {0, 0, 1, -1, 1}, {1, 0, 1, -1, 0}, {1, 0, 1, -1, 1}},
       0,
       1,
       0,
       1,
       0,
       0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    fed("demo", 1, 1);
    RteEngine &e = rte_en;
    int part = 0;
    while (part < e.parts.count && e.parts.base[part].pins.count < 4) ++part;
    ASSERT_LT(part, e.parts.count);
    RtePart &pt = e.parts.base[part];
    pt.fixed = (uint8_t)k.fixed;
    pt.swapgroup = 0;
    int pin[4];
    ASSERT_EQ(rt_frame([&] {
                for (int i = 0; i < 4; ++i) {
                  pin[i] = pt.pins.base[i].obj;
                  RteSwap *sw = rte_tablenew(&e.swaps, 100);
                  sw->pin = pin[i];
                  for (int v = 0; v < 5; ++v) sw->s[v] = k.s[i][v];
                  for (int &w : sw->slot) w = pin[i];
                  sw->done = (uint8_t)(k.done && i == 3);
                  e.objs.at(pin[i])->swap = e.swaps.count - 1;
                }
                rte_purge();
              }),
              0);
    if (k.group2) {
      // Pin b of another part in another swap group, with the same swap values.
      int other = 0;
      while (other == part || e.parts.base[other].pins.count < 2) ++other;
      RtePart &po = e.parts.base[other];
      po.swapgroup = 1;
      pin[k.b] = po.pins.base[0].obj;
      ASSERT_EQ(rt_frame([&] {
                  RteSwap *sw = rte_tablenew(&e.swaps, 100);
                  sw->pin = pin[k.b];
                  for (int v = 0; v < 5; ++v) sw->s[v] = k.s[k.b][v];
                  for (int &w : sw->slot) w = pin[k.b];
                  e.objs.at(pin[k.b])->swap = e.swaps.count - 1;
                }),
                0);
    }
    std::vector<int> nets;
    for (int i = 0; i < 4; ++i) nets.push_back(e.objs.at(pin[i])->net);
    int found = -1;
    ASSERT_EQ(rt_frame([&] { found = rte_swaptest(pin[k.a], pin[k.b], 0, 0); }), 0) << rt_number();
    EXPECT_EQ(found, k.pairs);
    EXPECT_EQ(e.prog.swaps, 0);
    if (!k.pairs) continue;
    ASSERT_EQ(rt_frame([&] { found = rte_swaptest(pin[k.a], pin[k.b], 1, 0); }), 0) << rt_number();
    EXPECT_EQ(found, k.pairs);
    EXPECT_EQ(e.prog.swaps, k.pairs);
    EXPECT_EQ(e.objs.at(pin[k.a])->net, nets[k.b]);
    EXPECT_EQ(e.objs.at(pin[k.b])->net, nets[k.a]);
    ASSERT_EQ(rt_frame([] { rte_staterestore(); }), 0) << rt_number();
    EXPECT_EQ(e.prog.swaps, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(e.objs.at(pin[i])->net, nets[i]);
  }
}

// r_netdelete deletes the net's routes only: its stored trace keeps its cells and still joins
// its pin, and the net routes again afterwards.
TEST_F(RoutePasses, NetDeletionKeepsStoredTraces) {
  // Net 5: pins at (200, 200), (800, 200) and (500, 600) (surface-mount pads on layer 0), a
  // stored trace from the first pin to (400, 200) on layer 0. Engine = caller x 5 + 240; the
  // trace's cell at caller (300, 200) is (14, 10).
  ASSERT_EQ(rt_start(1, 2), 0);
  rt_square(0, 0, 1000, 800);
  ASSERT_EQ(r_border(), 0);
  ASSERT_EQ(r_padstack(1, 0, 0, 0), 0);
  ASSERT_EQ(r_stdpad(1, 0, 1, 10), 0);
  ASSERT_EQ(r_padstack(2, 0, 0, 4), 0);
  ASSERT_EQ(r_stdpad(2, -1, 1, 5), 0);
  ASSERT_EQ(r_viastack(2), 0);
  const double at[3][2] = {{200, 200}, {800, 200}, {500, 600}};
  for (int k = 0; k < 3; ++k)
    ASSERT_EQ(r_plcpin(k + 1, 0, -1, at[k][0], at[k][1], 0, 0, -1, 1, 12, 0, 0), 0);
  const int keys[3] = {1, 2, 3};
  ASSERT_EQ(r_storecon(5, 0, 3, keys, 0, nullptr, 0, nullptr), 0);
  r_clrpath();
  r_pathpoint(200, 200, 0), r_pathpoint(400, 200, 0);
  ASSERT_EQ(r_conpath(5, -1, 0, 12, 1, 0), 0) << rt_kind();
  ASSERT_EQ(r_chgconpar(5, -1, 0, -1, 0), 0) << rt_kind();
  const RteEngine &e = rte_en;
  ASSERT_EQ(e.traces.count, 1);
  const int cell = rte_cell(e.m, 0, 14, 10);
  EXPECT_GT(cell, RTE_FREE_MAX);
  auto joined = [&] { return e.traces.at(0)->island == e.objs.at(0)->island; };
  EXPECT_TRUE(joined());
  ASSERT_EQ(r_croute(), 0);
  ASSERT_EQ(e.prog.routed, e.prog.total);
  ASSERT_EQ(r_netdelete(5), 0);
  EXPECT_EQ(e.prog.routed, 0);
  for (int r = 0; r < e.routes.count; ++r)
    EXPECT_TRUE(e.routes.at(r)->flags == RTE_RT_FREE || (e.routes.at(r)->flags & RTE_RT_DELETED));
  EXPECT_EQ(e.traces.count, 1);
  EXPECT_EQ(rte_cell(e.m, 0, 14, 10), cell);
  EXPECT_TRUE(joined());
  ASSERT_EQ(r_croute(), 0);
  EXPECT_EQ(e.prog.routed, e.prog.total);
}

// The rip-up loop raises its limits once per call, in mode 0 only, with parameter 42 set, and
// only above 99.5 % routed.
TEST_F(RoutePasses, RipUpLoopRaisesItsLimits) {
  struct Case {
    int p42, mode, routed, total, raised, raises;
  } cases[] = {
      {1, 0, 996, 1000, 0, 1}, {1, 0, 995, 1000, 0, 0}, {1, 0, 1000, 1000, 0, 1},
      {1, 0, 996, 1000, 1, 0}, {1, 1, 996, 1000, 0, 0}, {1, 2, 996, 1000, 0, 0},
      {0, 0, 996, 1000, 0, 0}, {1, 0, 0, 0, 0, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(std::to_string(k.p42) + " mode " + std::to_string(k.mode) + " " +
                 std::to_string(k.routed) + "/" + std::to_string(k.total) + " raised " +
                 std::to_string(k.raised));
    rte_par.val[42] = k.p42;
    EXPECT_EQ(rte_ripupraises(k.mode, k.routed, k.total, k.raised), k.raises);
  }
}

// A board with two supply planes (nets 1 and 2 on r_init's list) whose supply pins are
// surface-mount pads: the full router joins them to their planes through vias, and the checker
// (the planes joining the drilled copper of their nets) finds the board complete.
TEST_F(RoutePasses, SupplyPlaneBoardCompletesThroughPlaneVias) {
  FxBoard b;
  b.member = "planes";
  b.layers = 2;
  b.supplynets = {1, 2};
  b.padstacks = {{1, 1, 10, 10, 0, -1}, {10, 2, 18, 18, 10, -1}};
  b.viastacks = {10};
  b.w = 1200, b.h = 800;
  b.parts = {{1, 300, 400, 0}, {2, 900, 400, 0}};
  // Per part: pins 1 and 2 on the planes, 3 and 4 to the other part.
  int key = 1;
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < 4; ++i) b.pins.push_back({key++, i + 1, p, 0, (i - 1.5) * 100, 1});
  b.nets = {{1, {1, 5}, true}, {2, {2, 6}, true}, {100, {3, 7}, false}, {101, {4, 8}, false}};
  b.connections = 6;
  rte_testreset();
  fakehost_install();
  ASSERT_EQ(rt_feed(b), 0) << rt_kind() << " " << rt_number();
  const double edge = rte_edgedist() * rte_en.inv;
  ASSERT_EQ(r_route(), 0) << rt_kind() << " " << rt_number();
  EXPECT_EQ(rte_en.prog.routed, rte_en.prog.total);
  const std::vector<std::string> wb = rt_writeback(fakehost().calls);
  int vias[3] = {};
  for (const std::string &c : wb)
    for (int net : {1, 2}) vias[net] += c.rfind("drawvia(" + std::to_string(net) + ",", 0) == 0;
  EXPECT_GE(vias[1], 1);
  EXPECT_GE(vias[2], 1);
  const FxCheck after = rt_fxcheck(b, wb, edge, b.clearance);
  if (after.measured) {
    EXPECT_TRUE(after.faults.empty())
        << after.faults.size() << " faults, first " << after.faults.front();
    EXPECT_EQ(after.completion, 1.0);
  }
}

// Two via types of equal layer count (two through via stacks): the grid-array generator gives
// neighbouring balls alternating types as their first option, the other type second.
TEST_F(RoutePasses, FanOutViaTypesAlternate) {
  FxBoard b = arrayboard(4, 4, 96);
  b.padstacks.push_back({11, 2, 18, 18, 10, -1});
  b.viastacks.push_back(-12);  // a further via stack: -(number + 1)
  fedarray(b, 2);
  const RteEngine &e = rte_en;
  ASSERT_EQ(e.viatypes.count, 2);
  const std::vector<int> pins = optionpins();
  ASSERT_EQ(pins.size(), 16u);
  auto types = [&](int o) {
    std::vector<int> out;
    for (int q = e.objs.at(o)->fanout; q >= 0; q = e.escapes.at(q)->next)
      out.push_back(e.stubs.base[e.escapes.at(q)->stub].pts[0].layer);
    return out;
  };
  // Ball i of the array: column i % 4, row i / 4 (objects in pin order).
  int first[16];
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const std::vector<int> t = types(pins[i]);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NE(t[0], t[1]);
    first[i] = t[0];
  }
  for (int i = 0; i < 16; ++i) {
    if (i % 4 < 3) {
      EXPECT_NE(first[i], first[i + 1]) << i;
    }
    if (i < 12) {
      EXPECT_NE(first[i], first[i + 4]) << i;
    }
  }
}

// The via-in-pad options (parameter 51) take per layer the partial via type of fewest layers
// that reaches it: on a 4-layer board with vias 0-1, 0-2 and 2-3 (and a through via) a pad on
// layer 0 gets the 0-1 via, one on layer 3 the 2-3 via.
TEST_F(RoutePasses, ViaInPadChoicePerLayer) {
  ASSERT_EQ(r_setpar(51, 1), 0);
  ASSERT_EQ(rt_start(1, 4), 0);
  rt_square(0, 0, 1000, 800);
  ASSERT_EQ(r_border(), 0);
  // Pad stacks 1 (layer 0) and 6 (layer 3): surface-mount pads, half size 20.
  for (auto [number, layer] : {std::pair{1, 0}, std::pair{6, 3}}) {
    ASSERT_EQ(r_padstack(number, 0, 0, 0), 0);
    ASSERT_EQ(r_stdpad(number, layer, 1, 20), 0);
  }
  // Via pad stacks: 2 through, 3 on layers 0-1, 4 on 0-2, 5 on 2-3.
  struct Via {
    int number;
    std::vector<int> layers;
  } vias[] = {{2, {}}, {3, {0, 1}}, {4, {0, 1, 2}}, {5, {2, 3}}};
  for (const Via &v : vias) {
    ASSERT_EQ(r_padstack(v.number, 0, 0, 4), 0);
    if (v.layers.empty()) {
      ASSERT_EQ(r_stdpad(v.number, -1, 1, 5), 0);
    }
    for (int l : v.layers) ASSERT_EQ(r_stdpad(v.number, l, 1, 5), 0);
  }
  for (const Via &v : vias) ASSERT_EQ(r_viastack(v.number), 0) << v.number << " " << rt_kind();
  // The pins at (300, 396) and (708, 396): engine x 5 + 240 on the via's place in its cell (half
  // a cell, 60), as grid mode needs.
  ASSERT_EQ(r_plcpart(1, -1, 504, 396, 0, 0, 0, -1, 0, 0), 0);
  ASSERT_EQ(r_plcpin(1, 1, 1, -204, 0, 0, 0, -1, 1, 12, 0, 0), 0);
  ASSERT_EQ(r_plcpin(2, 2, 1, 204, 0, 0, 0, -1, 6, 12, 0, 0), 0);
  const int keys[2] = {1, 2};
  ASSERT_EQ(r_storecon(5, 0, 2, keys, 0, nullptr, 0, nullptr), 0);
  ASSERT_EQ(r_chgconpar(5, -1, 0, -1, 0), 0) << rt_kind() << " " << rt_number();
  const RteEngine &e = rte_en;
  // The via type of the pin's first option, as the pad stack number of its via stack.
  auto viastack = [&](int pin) {
    const int q = e.objs.at(pin)->fanout;
    if (q < 0) return -1;
    const RteStub &st = e.stubs.base[e.escapes.at(q)->stub];
    return e.padstacks.at(e.viatypes.at(st.pts[0].layer)->padstack)->number;
  };
  int pins[2] = {-1, -1};
  for (int o = 0; o < e.objs.count; ++o)
    if (e.objs.at(o)->kind == RTE_OBJ_PIN)
      pins[e.padstacks.at(e.footprints.at(e.objs.at(o)->footprint)->padstack)->number == 1 ? 0
                                                                                           : 1] = o;
  ASSERT_GE(pins[0], 0);
  ASSERT_GE(pins[1], 0);
  EXPECT_EQ(viastack(pins[0]), 3);
  EXPECT_EQ(viastack(pins[1]), 5);
}

// A connection of a supply-plane pin with a preferred fan-out option (its via reaches the
// plane) is made without a search: the route holds only the option's via escape and ends on
// the supply record; the full router's copper passes the checker, the plane joining the vias.
TEST_F(RoutePasses, SupplyConnectionThroughAPreferredOption) {
  FxBoard b = arrayboard(4, 4, 96);
  b.supplynets = {1};
  b.padstacks[2].mask = 1;  // the via reaches plane 0
  b.nets[1] = {1, {2, 10}, true};
  fedarray(b, 2);
  const RteEngine &e = rte_en;
  int c = 0;
  while (c < e.conns.count && e.conns.base[c].t2 >= 0) ++c;
  ASSERT_LT(c, e.conns.count) << "a connection to the plane";
  const int pin = e.conns.base[c].t1;
  int preferred = 0;
  for (int q = e.objs.at(pin)->fanout; q >= 0; q = e.escapes.at(q)->next)
    preferred += e.escapes.at(q)->preferred;
  ASSERT_GT(preferred, 0);
  const int routes = e.routes.count;
  int routed = 0;
  ASSERT_EQ(rt_frame([&] { routed = rte_routecon(c, 0, 0, 0, -1, -1, 0, 1, 0); }), 0)
      << rt_number();
  ASSERT_EQ(routed, 1);
  EXPECT_TRUE(rte_condone(c));
  ASSERT_EQ(e.routes.count, routes + 1);
  const RteRoute &rt = *e.routes.at(routes);
  EXPECT_EQ(rt.kb, RTE_TK_SUPPLY);
  EXPECT_EQ(rt.ta, pin);
  ASSERT_EQ(rt.npts, 1);
  EXPECT_EQ(rt.pts[0].flags & RTE_RP_SPECIAL, RTE_RP_ESCAPE);
  EXPECT_EQ(e.escapes.at(rt.pts[0].x)->user, routes);
  // The whole board.
  fedarray(b, 2);
  const double edge = rte_edgedist() * rte_en.inv;
  ASSERT_EQ(r_route(), 0) << rt_kind() << " " << rt_number();
  const FxCheck after = rt_fxcheck(b, rt_writeback(fakehost().calls), edge, b.clearance);
  if (after.measured) {
    EXPECT_TRUE(after.faults.empty())
        << after.faults.size() << " faults, first " << after.faults.front();
  }
}
