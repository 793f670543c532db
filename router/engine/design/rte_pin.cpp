// Router engine: pins (r_plcpin) and the completion step of the parts state: the design tables
// closed, the part pin lists closed to their counts, the geometry cache refreshed, the pin-key
// table sorted by key.
#include <algorithm>
#include <cmath>

#include "geo_point.h"
#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"

// Takes the pin from design coordinates through its part's placement to a cell and a footprint,
// then adds the object and its key. The part and the pad stack must already exist.
int r_plcpin(int key, int pin, int part, double x, double y, int layer, double angle, int padlayer,
             int padstack, double width, int mark, int block) {
  return rte_call(
      RTE_OWNCHECK,
      [&](RteLogLine &l) {
        l.f("status=r_plcpin(%d,%d,%d,%.16f,%.16f,%d,%.16f,%d,%d,%.16f,%d,%d);\n", key, pin, part,
            x, y, layer, angle, padlayer, padstack, width, mark, block);
      },
      [&] {
        RteEngine &e = rte_en;
        // Before the pads there is no matrix; from the connections on the pin-key table is
        // sorted, then freed.
        if (rte_if.state < RTE_STATE_PADS || rte_if.state > RTE_STATE_PARTS)
          rte_fail(RTE_ERR_ORDER);
        rte_realarg(x), rte_realarg(y), rte_realarg(angle), rte_realarg(width);
        double w = width * e.scale;
        if (key < 0 || pin < -1 || part < -1 || layer < 0 || layer >= e.layers || padlayer < -1 ||
            padlayer >= e.layers || !(w >= -1e-20) || !(w < (double)e.m.W * e.cell) ||
            !(w < (double)e.m.H * e.cell) || mark < 0 || mark > 1)
          rte_fail(RTE_ERR_ARG);
        int pi = -1;
        if (part >= 0) {
          pi = rte_findpart(part);
          if (pi < 0) rte_fail(RTE_ERR_NOPART);
        }
        int ps = rte_findpadstack(padstack);
        if (ps < 0) rte_fail(RTE_ERR_PSMISSING);
        if (w < 0.01) w = 0.01;
        // Flags pins wider than the standard width, with 0.01 of tolerance.
        int wide = w > e.stdwidth + 0.01;
        double px = x * e.scale, py = y * e.scale, a = angle;
        int mirror = padlayer;
        if (pi >= 0) {
          const RtePart &p = e.parts.base[pi];
          // The pin is placed relative to the part's reference point. On a mirrored part y and the
          // pin's own angle change sign, and a pad that is itself mirrored cancels out to -1. With
          // part angle 0, reference (0,0) and part position (500,300), a mirrored pin at (20,10)
          // lands at (520,290).
          double dx = px - p.rx, dy = py - p.ry;
          if (p.mirror >= 0) {
            dy = -dy;
            a = p.angle - angle;
            mirror = padlayer >= 0 ? -1 : p.mirror;
          } else {
            a = p.angle + angle;
          }
          double tx, ty;
          geo_turnpoint(dx, dy, 0, p.aclass, std::sin(p.angle), std::cos(p.angle), &tx, &ty);
          px = p.x + tx, py = p.y + ty;
        }
        // The extra hundredth of a cell keeps a pin that rounding left just below a grid line in
        // the upper cell: with cell 100, 299.5 gives 3, not 2, and the footprint offset becomes
        // -0.5.
        double fx = std::floor((px + e.ox) / e.cell + 0.01);
        double fy = std::floor((py + e.oy) / e.cell + 0.01);
        if (!(fx >= 0 && fx < e.m.W && fy >= 0 && fy < e.m.H)) rte_fail(RTE_ERR_PINOUT);
        int cx = (int)fx, cy = (int)fy;
        double margin = e.p36 >= 2 && e.m.glarea && (e.m.glarea[cx][cy] & 2) ? 0 : e.halfpitch;
        int fp = rte_footprint(ps, px + e.ox - cx * (double)e.cell, py + e.oy - cy * (double)e.cell,
                               a, mirror, margin, 0);
        // Pattern layers are relative to the pin's layer, so their range can be checked only once
        // the footprint is known.
        const RtePattern &pat = *e.patterns.at(e.footprints.at(fp)->pattern);
        if (pat.count > 0 && (layer + pat.minl < 0 || layer + pat.maxl >= e.layers))
          rte_fail(RTE_ERR_PINOUT);
        // The pin starts without a net (-1) and with island 0.
        int obj = rte_objadd(cx, cy, layer, -1, 0, RTE_OBJ_PIN, fp, -1, wide, 0, w, block);
        RteObj &o = *e.objs.at(obj);
        o.part = pi;
        o.mark = mark;
        // A pin numbered -1 or without a part stays out of the pin lists, so r_setpingateswap
        // cannot find it; its key is recorded all the same.
        if (pi >= 0 && pin >= 0) *rte_push(&e.parts.base[pi].pins, 10) = RtePinRef{pin, obj};
        *rte_push(&e.pinkeys, 100) = RtePinKey{key, obj};
        if (e.p36 != 0) rte_clrinsert(RTE_CLR_PAD, obj, -1);
        return 0;
      });
}

void rte_stage6() {
  RteEngine &e = rte_en;
  rte_tableshrink(&e.areas, e.areas.count, (int)sizeof(RteArea));
  rte_tableshrink(&e.coppers, e.coppers.count, (int)sizeof(RteCopper));
  rte_tableshrink(&e.supareas, e.supareas.count, (int)sizeof(RteSupArea));
  // Empty arrays and those already at their exact size are left alone.
  if (e.parts.count > 0 && e.parts.count != e.parts.cap)
    rte_arrayresize(reinterpret_cast<void **>(&e.parts.base), e.parts.count, &e.parts.cap,
                    (int)sizeof(RtePart));
  for (int i = 0; i < e.parts.count; ++i) {
    RteArray<RtePinRef> &pins = e.parts.base[i].pins;
    if (pins.count > 0 && pins.count != pins.cap)
      rte_arrayresize(reinterpret_cast<void **>(&pins.base), pins.count, &pins.cap,
                      (int)sizeof(RtePinRef));
  }
  rte_geomcache();
  // Equal keys are not rejected when pins are placed; the stable sort keeps such pins in the order
  // they were placed.
  std::stable_sort(e.pinkeys.base, e.pinkeys.base + e.pinkeys.count,
                   [](const RtePinKey &a, const RtePinKey &b) { return a.key < b.key; });
}
