// Router engine emission: a route's vias and stored geometry to the host, and the display of a
// route.
#include "rte_emit_int.h"
#include "rte_frame_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_writeback_int.h"

namespace {

// Sends vias and stored route geometry to the host, with engine coordinates turned into caller
// units by subtracting the origin and scaling. Vias are converted here and go straight to the via
// call, while path points go through rte_emitpoint, which converts them itself. Drawing a route
// replays its stored points or, while they are stale, converts its grid points anew.
double callerx(double x) { return (x - rte_en.ox) * rte_en.inv; }
double callery(double y) { return (y - rte_en.oy) * rte_en.inv; }

}  // namespace

int rte_objpadnum(int obj) {
  const RteEngine &e = rte_en;
  const RteObj &o = *e.objs.at(obj);
  if (o.footprint < 0 || o.footprint >= e.footprints.count) rte_fatal(1142, o.x, o.y, o.layer, 1);
  return e.padstacks.at(e.footprints.at(o.footprint)->padstack)->number;
}

void rte_emitvia(int obj, int mode, int netcode) {
  const RteObj &o = *rte_en.objs.at(obj);
  if (o.kind != RTE_OBJ_VIA) rte_fatal(1087, o.x, o.y, o.layer, 1);
  const double x = rte_objx(obj), y = rte_objy(obj);
  // The object index goes into the point's layer field, where rte_emitgeom reads it back as
  // p.layer.
  if (mode == 2 || mode == 3) rte_geomadd(x, y, RTE_GP_OBJ, obj);
  if (mode != 2) {
    rte_drawvia(netcode, -1, mode, rte_objpadnum(obj), 0, callerx(x), callery(y));
    if (rte_en.wbmode == 1) rte_emitpadoutline(obj, mode);
  }
}

void rte_emitescapevias(int escape, int mode, int netcode) {
  const RteEscape &opt = *rte_en.escapes.at(escape);
  for (int t = 0; t < opt.ntiles; ++t) {
    // A negative layer marks a via record.
    if (opt.tiles[t].layer >= 0) continue;
    if (opt.tiles[t].obj < 0) rte_fatal(1230, opt.tiles[t].x, opt.tiles[t].y, -1, 1);
    rte_emitvia(opt.tiles[t].obj, mode, netcode);
  }
}

void rte_emitgeom(int route, int mode) {
  RteEngine &e = rte_en;
  const RteRoute &rt = *e.routes.at(route);
  if (rt.flags & RTE_RT_DELETED) return;
  // Stored points bypass the pen, so a point still pending there is dropped and no later flush
  // emits it.
  e.pen.pending = 0;
  const int netcode = e.nets.at(rt.net)->number;
  for (int i = 0; i < rt.ngeo; ++i) {
    const RteGeoPt &p = rt.geo[i];
    if ((p.flags & RTE_GP_ROLE) == RTE_GP_OBJ) {
      rte_drawvia(netcode, -1, mode, rte_objpadnum(p.layer), 0, callerx(p.x), callery(p.y));
      if (e.wbmode == 1) rte_emitpadoutline(p.layer, mode);
      continue;
    }
    // Any nonzero mode becomes 1, so the geometry build list gets nothing.
    rte_emitpoint(p.layer, mode != 0 ? 1 : 0, p.x, p.y, p.flags & RTE_GP_TYPE,
                  !(p.flags & RTE_GP_FIRST), rt.width, 0, netcode, -1);
    if (p.flags & RTE_GP_LAST) rte_pathend();
  }
}

void rte_drawroute(int route, int mode) {
  RteEngine &e = rte_en;
  if (e.routes.at(route)->flags & RTE_RT_DELETED) return;
  switch (mode) {
    case 1:
      rte_straighten(route);
      // Read after straightening, which clears the mark when p36 is nonzero but returns at once
      // when it is 0.
      if (e.routes.at(route)->stale)
        rte_emitroute(route, 3);
      else
        rte_emitgeom(route, 1);
      break;
    case 4: rte_emitgeom(route, 1); break;
    case 0: rte_emitgeom(route, 0); break;
    default: break;
  }
}
