// Router engine: the engine state, its reset at r_init and its release at r_term.
#include "rte_int.h"

RteEngine rte_en;

void rte_reset() { rte_en = RteEngine{}; }

namespace {

template <class T, class F>
void eachrecord(RteRecTable<T> &t, F f) {
  for (int i = 0; i < t.count; ++i) f(*t.at(i));
}

void freepool() {
  RtePool &p = rte_en.pool;
  for (int i = 0; i < p.pages.count; ++i)
    if (p.pages.base[i]) rte_free(p.pages.base[i]);
  rte_arrayfree(&p.pages);
  p.first = -1;
}

}  // namespace

void rte_teardown() {
  RteEngine &e = rte_en;
  rte_matrixfree();
  freepool();
  rte_tablefree(&e.objs);
  rte_tablefree(&e.nets);
  rte_tablefree(&e.supply);
  eachrecord(e.padstacks, [](RtePadstack &ps) {
    for (int i = 0; i < ps.pads.count; ++i)
      if (ps.pads.base[i].pts) rte_free(ps.pads.base[i].pts);
    rte_arrayfree(&ps.pads);
  });
  rte_tablefree(&e.padstacks);
  rte_tablefree(&e.footprints);
  eachrecord(e.patterns, [](RtePattern &p) {
    if (p.cells) rte_free(p.cells);
  });
  rte_tablefree(&e.patterns);
  rte_tablefree(&e.viatypes);
  eachrecord(e.escapes, [](RteEscape &o) {
    if (o.tiles) rte_free(o.tiles);
  });
  rte_tablefree(&e.escapes);
  for (int i = 0; i < e.stubs.count; ++i) {
    if (e.stubs.base[i].pts) rte_free(e.stubs.base[i].pts);
    if (e.stubs.base[i].chk) rte_free(e.stubs.base[i].chk);
  }
  rte_arrayfree(&e.stubs);
  rte_arrayfree(&e.tiles);
  rte_arrayfree(&e.ints);
  rte_arrayfree(&e.objcells);
  rte_reset();
}
