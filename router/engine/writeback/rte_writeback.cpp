// Router engine: the display refresh and the write-back of the routing state to the host. Both
// run between the host's draw begin and (for the write-back) draw end; the host stores what a
// write-back (store switch 1) hands it.
#include "rte_int.h"

void rte_drawnets(int mode) {
  RteEngine &e = rte_en;
  for (int n = e.nethead; n >= 0; n = e.nets.at(n)->next) {
    const RteNet &net = *e.nets.at(n);
    if (rte_par.val[22] && e.prog.routed < e.prog.total) rte_connlines(n, 1);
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
    for (int r = net.firstroute; r >= 0; r = e.routes.at(r)->next) rte_drawroute(r, mode);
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
