// Router engine: the pin/gate swaps reported to the host and made permanent. Slots of a swap
// record: 0 the current pin (the routing's), 1 the host's (what the host was last told), 2 the
// saved one (rte_purge), 3 the host snapshot (what r_makeswapsperm fixed).
#include <utility>

#include "rte_frame_int.h"
#include "rte_int.h"
#include "rte_writeback_int.h"

namespace {

// Part index and pin number of the record's pin (fatal 1270 without pin, 1178 without part,
// 1179 when the part does not list it).
void partpin(const RteSwap &s, int *part, int *pin) {
  const RteEngine &e = rte_en;
  if (s.pin < 0) rte_fatal(1270, -1, 0, 0, 1);
  const RteObj &o = *e.objs.at(s.pin);
  if (o.part < 0) rte_fatal(1178, o.x, o.y, o.layer, 1);
  *part = o.part;
  *pin = rte_partpin(o.part, s.pin);
  if (*pin < 0) rte_fatal(1179, o.x, o.y, o.layer, 1);
}

}  // namespace

int rte_partpin(int part, int obj) {
  const RtePart &p = rte_en.parts.base[part];
  for (int i = 0; i < p.pins.count; ++i)
    if (p.pins.base[i].obj == obj) return p.pins.base[i].pin;
  return -1;
}

void rte_swapcommit(int permanent) {
  RteEngine &e = rte_en;
  const bool keep = rte_par.val[RTE_P_SWAPKEEP] != 0;
  if (keep && permanent) return;
  const int n = e.swaps.count;
  for (int i = 0; i < n; ++i) {
    RteSwap &a = *e.swaps.at(i);
    if (a.slot[0] == a.slot[1]) continue;
    int j = i + 1;
    while (j < n && e.swaps.at(j)->slot[1] != a.slot[0]) ++j;
    if (j == n) rte_fatal(1269, -1, 0, 0, 1);
    RteSwap &b = *e.swaps.at(j);
    int pa = 0, na = 0, pb = 0, nb = 0;
    partpin(a, &pa, &na);
    partpin(b, &pb, &nb);
    std::swap(a.slot[1], b.slot[1]);
    if (!permanent) rte_swapnotify(e.parts.base[pa].number, na, e.parts.base[pb].number, nb);
  }
  if (keep) return;
  for (int i = 0; i < n; ++i) {
    RteSwap &s = *e.swaps.at(i);
    if (permanent)
      s.slot[3] = s.slot[1];
    else
      s.slot[1] = s.slot[3];
  }
}

int r_makeswapsperm() {
  return rte_call(
      {RTE_STATE_READY, RTE_STATE_VIAS, 1},
      [](RteLogLine &l) { l.f("status=r_makeswapsperm();\n"); },
      [] {
        rte_swapcommit(1);
        return 0;
      });
}
