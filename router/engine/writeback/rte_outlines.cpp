// Router engine: the outlines of write-back mode 1: every area and every pad as the host's
// outline calls (kind 3 for a pad, the area's type for an area), in caller units.
#include "rte_frame_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_writeback_int.h"

// The offset is added before scaling, so dx and dy must be in engine units, not caller units.
void rte_outline(const GeoPoint *pts, int n, double dx, double dy, int mode, int layer, int kind) {
  const double s = rte_en.inv;
  rte_outlinebegin(n, mode, layer, kind);
  for (int i = 0; i < n; ++i)
    rte_outlinepoint((pts[i].x + dx) * s, (pts[i].y + dy) * s, pts[i].type);
  rte_outlineend();
}

void rte_emitpadoutline(int obj, int mode) {
  RteEngine &e = rte_en;
  const RteObj &o = *e.objs.at(obj);
  if (o.footprint < 0 || o.footprint >= e.footprints.count) rte_fatal(1142, o.x, o.y, o.layer, 1);
  const RteFootprint &fp = *e.footprints.at(o.footprint);
  if (fp.padstack < 0) return;
  const RtePadstack &ps = *e.padstacks.at(fp.padstack);
  // Shape points are relative to the object's position, so the offset carries that position as
  // well as the shift to the caller's origin; areas need the shift alone.
  const double dx = rte_objx(obj) - e.ox, dy = rte_objy(obj) - e.oy;
  for (int l = 0; l < RTE_MAXLAYERS; ++l) {
    if (ps.nshape[l] <= 0) continue;
    const GeoPoint *pts = nullptr;
    const int r =
        geo_transpoly(&rte_if.work, &pts, ps.shape[l], ps.nshape[l], fp.angle, fp.mirror >= 0, 0);
    if (r < 0) rte_nomem();
    // Only a result of 1 hands the points to the holder, which must stay in scope until
    // rte_outline has read them; otherwise pts is used without being taken over.
    RteOwned made(r == 1 ? const_cast<GeoPoint *>(pts) : nullptr);
    rte_outline(pts, ps.nshape[l], dx, dy, mode, ps.alllayers ? -1 : l, 3);
    if (ps.alllayers) break;
  }
}

void rte_emitoutlines() {
  RteEngine &e = rte_en;
  if (e.wbmode != 1) return;
  for (int a = 0; a < e.areas.count; ++a) {
    const RteArea &ar = *e.areas.at(a);
    rte_outline(ar.pts, ar.n, -e.ox, -e.oy, 1, ar.layer, ar.type);
  }
  for (int o = 0; o < e.objs.count; ++o) {
    const RteObj &ob = *e.objs.at(o);
    // Temporary objects must be skipped before the range check below, since their flag bit is part
    // of the kind value.
    if (ob.kind == RTE_OBJ_FREE || (ob.kind & RTE_OBJ_TEMP)) continue;
    if (ob.kind > RTE_OBJ_STOREDVIA) rte_fatal(1083, ob.x, ob.y, ob.layer, 1);
    // Stored vias pass the check but get no outline here: rte_drawnets emits theirs next to each
    // drawn via.
    if (ob.kind == RTE_OBJ_PIN) rte_emitpadoutline(o, 1);
  }
}
