// Router engine: the connection lines the host shows for the connections still open, one line
// per pair of islands that a net still has to join.
#include <vector>

#include "rte_design_int.h"
#include "rte_frame_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_writeback_int.h"

namespace {

double callerx(double x) { return (x - rte_en.ox) * rte_en.inv; }
double callery(double y) { return (y - rte_en.oy) * rte_en.inv; }

}  // namespace

void rte_connline(int c, int show, int force) {
  RteEngine &e = rte_en;
  RteConn &cn = e.conns.base[c];
  if (!force && cn.line == show) return;
  const int net = e.nets.at(cn.net)->number;
  rte_pathbegin(net, -1, show, cn.donestart ? -2 : -1, 0, 0, callerx(rte_objx(cn.t1)),
                callery(rte_objy(cn.t1)), 0);
  if (cn.t2 >= 0) rte_pathpoint(callerx(rte_objx(cn.t2)), callery(rte_objy(cn.t2)), 0);
  rte_pathend();
  cn.line = (uint8_t)show;
}

// Islands serve as labels here. Done connections are hidden at once; the open ones are collected
// and run through in list order, each shown line merging two labels so that a later connection
// between the same islands is hidden.
void rte_connlines(int net, int force) {
  RteEngine &e = rte_en;
  struct Open {
    int conn, a, b;
  };
  std::vector<Open> open;
  int single = -1;
  for (int c = e.nets.at(net)->firstconn; c >= 0; c = e.conns.base[c].next) {
    const RteConn &cn = e.conns.base[c];
    const int kind = cn.t2 < 0;
    if (single >= 0 && single != kind) rte_fatal(1086, -1, 0, 0, 1);
    single = kind;
    if (rte_condone(c)) {
      rte_connline(c, 0, force);
      continue;
    }
    open.push_back({c, e.objs.at(cn.t1)->island, kind ? 0 : e.objs.at(cn.t2)->island});
  }
  for (size_t i = 0; i < open.size(); ++i) {
    const Open o = open[i];
    const bool show = single == 1 ? o.a >= 0 : o.a != o.b;
    rte_connline(o.conn, show, force);
    if (!show) continue;
    // A connection without a second end has no other island to merge with, so the label becomes
    // its complement: 4 turns into -5, and later connections from island 4 fail the a >= 0 test.
    const int to = single == 1 ? ~o.a : o.b;
    // Only later entries need the new label. With pairs 1-2, 2-3 and 1-3, the first is shown and
    // turns the third into 2-3; the second is shown and turns it into 3-3, which is hidden.
    for (size_t k = i + 1; k < open.size(); ++k) {
      if (open[k].a == o.a) open[k].a = to;
      if (single != 1 && open[k].b == o.a) open[k].b = to;
    }
  }
}

void rte_allconnlines() {
  RteEngine &e = rte_en;
  if (rte_par.val[RTE_P_CONNLINES] || e.prog.routed >= e.prog.total) return;
  for (int n = e.nethead; n >= 0; n = e.nets.at(n)->next)
    if (!e.nets.at(n)->excluded) rte_connlines(n, 1);
}
