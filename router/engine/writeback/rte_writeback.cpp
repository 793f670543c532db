// Router engine: the display refresh and the write-back of the routing state to the host. Both
// run between the host's draw begin and (for the write-back) draw end; the host stores what a
// write-back (store switch 1) hands it.

#include "rte_emit_int.h"
#include "rte_frame_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_writeback_int.h"

namespace {

// The end point g of route r (on its layer) meets the copper of another route of the net: the
// two overlap by more than 0.01 units (as the conversion's end snap asks).
bool endmeets(const RteRoute &r, int route, const RteGeoPt &g) {
  const RteEngine &e = rte_en;
  for (int o = e.nets.at(r.net)->firstroute; o >= 0; o = e.routes.at(o)->next) {
    const RteRoute &q = *e.routes.at(o);
    if (o != route && !(q.flags & RTE_RT_DELETED) && q.geo && rte_pointmeets(q, g, r.width))
      return true;
  }
  return false;
}

// A route with an end on another route of the net whose copper that end does not meet.
bool endapart(int route) {
  const RteRoute &r = *rte_en.routes.at(route);
  if ((r.flags & RTE_RT_DELETED) || !r.geo || r.ngeo < 2) return false;
  const RteGeoPt &a = r.geo[0], &b = r.geo[r.ngeo - 1];
  return (r.ka == RTE_TK_ROUTE && !(a.flags & RTE_GP_OBJ) && !endmeets(r, route, a)) ||
         (r.kb == RTE_TK_ROUTE && !(b.flags & RTE_GP_OBJ) && !endmeets(r, route, b));
}

}  // namespace

void rte_drawnets(int mode) {
  RteEngine &e = rte_en;
  for (int n = e.nethead; n >= 0; n = e.nets.at(n)->next) {
    const RteNet &net = *e.nets.at(n);
    if (rte_par.val[RTE_P_CONNLINES] && e.prog.routed < e.prog.total) rte_connlines(n, 1);
    for (int o = net.firstobj; o >= 0; o = e.objs.at(o)->next) {
      const RteObj &ob = *e.objs.at(o);
      // A stored via without pad stack has nothing the host could draw.
      if (ob.kind != RTE_OBJ_STOREDVIA || ob.footprint < 0 || ob.footprint >= e.footprints.count ||
          e.footprints.at(ob.footprint)->padstack < 0)
        continue;
      rte_drawvia(net.number, ob.owner, 1, rte_objpadnum(o), 1, (rte_objx(o) - e.ox) * e.inv,
                  (rte_objy(o) - e.oy) * e.inv);
      if (e.wbmode == 1) rte_emitpadoutline(o, 1);
    }
    if (mode != 1 || e.p36 == 0) {
      for (int r = net.firstroute; r >= 0; r = e.routes.at(r)->next) rte_drawroute(r, mode);
      continue;
    }
    // Gridless modes: every route of the net straightened before any is drawn, then the routes
    // whose end on another route no longer meets its copper (that route was straightened
    // after it and moved) straightened again against the final copper, a few rounds at most.
    for (int r = net.firstroute; r >= 0; r = e.routes.at(r)->next)
      if (!(e.routes.at(r)->flags & RTE_RT_DELETED)) rte_straighten(r);
    bool again = net.multi;
    for (int round = 0; again && round < 4; ++round) {
      again = false;
      for (int r = net.firstroute; r >= 0; r = e.routes.at(r)->next)
        if (endapart(r)) rte_straighten(r), again = true;
    }
    for (int r = net.firstroute; r >= 0; r = e.routes.at(r)->next) rte_drawroute(r, 4);
  }
}

namespace {

// The head of a refresh (code -3, store 0) and of a write-back (code -4, store 1): the status
// line, the host's draw begin, the outlines and the connection lines.
void drawhead(int code, int store) {
  const RteProgress &p = rte_en.prog;
  rte_statusline(p.total, p.routed, p.best, p.pins, p.vias, p.deepest, code, -1, -1, -1, p.swaps,
                 p.blocked);
  rte_drawbegin(store);
  rte_emitoutlines();
  rte_allconnlines();
}

}  // namespace

void rte_refresh() {
  drawhead(-3, 0);
  rte_drawnets(4);
}

void rte_redraw() {
  drawhead(-4, 1);
  rte_swapcommit(0);
  rte_drawnets(1);
  rte_drawend();
}
