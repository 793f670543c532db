// Router engine: placed parts (r_plcpart, the part table sorted by number) and the pin/gate swap
// data of their pins (r_setpingateswap).
#include <cmath>
#include <cstring>

#include "rte_design_int.h"
#include "rte_int.h"

// Binary search over the parts sorted by number. On a miss, at receives the index where the number
// would have to be inserted to keep the order: with parts 2, 5 and 9, a search for 7 returns -1
// and sets at to 2.
int rte_findpart(int number, int *at) {
  const RteArray<RtePart> &t = rte_en.parts;
  int lo = 0, hi = t.count;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int n = t.base[mid].number;
    if (n == number) {
      if (at) *at = mid;
      return mid;
    }
    if (n < number)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (at) *at = lo;
  return -1;
}

int r_plcpart(int number, int group, double x, double y, double refx, double refy, double angle,
              int mirror, int fixed, int swapgroup) {
  return rte_call(
      {RTE_STATE_PARTS, RTE_STATE_VIAS, 1},
      [&](RteLogLine &l) {
        l.f("status=r_plcpart(%d,%d,%.16f,%.16f,%.16f,%.16f,%.16f,%d,%d,%d);\n", number, group, x,
            y, refx, refy, angle, mirror, fixed, swapgroup);
      },
      [&] {
        RteEngine &e = rte_en;
        if (number < 0 || group < -1 || mirror < -1 || mirror >= e.layers || fixed < 0 || fixed > 1)
          rte_fail(RTE_ERR_ARG);
        rte_realarg(x), rte_realarg(y), rte_realarg(refx), rte_realarg(refy), rte_realarg(angle);
        int at;
        if (rte_findpart(number, &at) >= 0) rte_fail(RTE_ERR_PARTTWICE);
        rte_push(&e.parts, 100);
        RtePart *p = e.parts.base;
        // The push has already raised count, so count - 1 - at is the number of old parts behind
        // the gap. With three old parts and at = 1, two parts move up.
        std::memmove(p + at + 1, p + at, sizeof(RtePart) * (e.parts.count - 1 - at));
        RtePart &np = p[at];
        // After the move the slot can still hold the bytes of the part that went up, its pin list
        // included; without the reset two entries would share that list.
        np = RtePart{};
        np.x = (float)(x * e.scale), np.y = (float)(y * e.scale);
        np.rx = (float)(refx * e.scale), np.ry = (float)(refy * e.scale);
        np.angle = (float)angle;
        np.aclass = geo_angclass(angle);
        np.mirror = mirror;
        np.number = number;
        np.group = group;
        np.swapgroup = swapgroup;
        np.fixed = (uint8_t)fixed;
        // Pins refer to their part by table index, not by number, so each index at or behind the
        // insertion point has to follow its part.
        for (int i = 0; i < e.objs.count; ++i) {
          RteObj &o = *e.objs.at(i);
          if (o.kind == RTE_OBJ_PIN && o.part >= at) ++o.part;
        }
        return 0;
      });
}

int r_setpingateswap(int pin, int part, int s1, int s2, int s3, int s4, int s5) {
  return rte_call(
      {RTE_STATE_PARTS, RTE_STATE_VIAS, 1},
      [&](RteLogLine &l) {
        l.f("status=r_setpingateswap(%d,%d,%d,%d,%d,%d,%d);\n", pin, part, s1, s2, s3, s4, s5);
      },
      [&] {
        RteEngine &e = rte_en;
        int pi = rte_findpart(part);
        if (pi < 0) rte_fail(RTE_ERR_NOPART);
        const RtePart &p = e.parts.base[pi];
        int obj = -1;
        // Pins are matched by pin number within this part; the first match supplies the object
        // index.
        for (int i = 0; i < p.pins.count && obj < 0; ++i)
          if (p.pins.base[i].pin == pin) obj = p.pins.base[i].obj;
        if (obj < 0) rte_fail(RTE_ERR_NOPARTPIN);
        RteObj &o = *e.objs.at(obj);
        // A pin takes one swap record only; a second call for it fails before the table grows.
        if (o.swap >= 0) rte_fail(RTE_ERR_SWAPTWICE);
        RteSwap *s = rte_tablenew(&e.swaps, 100);
        s->pin = obj;
        s->s[0] = s1, s->s[1] = s2, s->s[2] = s3, s->s[3] = s4, s->s[4] = s5;
        // Each slot starts out with the pin's own object.
        for (int &w : s->slot) w = obj;
        o.swap = e.swaps.count - 1;
        return 0;
      });
}
