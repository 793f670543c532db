// Router engine: the engine state, its reset at r_init and its release at r_term.
#include "geo_edge.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_search_int.h"

// Holds the single engine state shared by the engine's files and takes it back to its initial
// values. The teardown releases what the state points to and finishes with the reset, which frees
// nothing itself, so a reset alone on a filled state would lose the blocks. Where records own
// further blocks, these are released first and the table or array holding the records after them.
RteEngine rte_en;

void rte_reset() { rte_en = RteEngine{}; }

const RteProgress *rte_progress() { return &rte_en.prog; }
void rte_setprogress(const RteProgress &p) { rte_en.prog = p; }

namespace {

template <class T, class F>
void eachrecord(RteRecTable<T> &t, F f) {
  for (int i = 0; i < t.count; ++i) f(*t.at(i));
}

// Releases whole pages through the page table, whether or not their nodes were given back, so no
// node pointer may be used afterwards. A slot can be null because rte_nodefree empties it when it
// releases a page.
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
  rte_mazememofree();
  rte_failfree();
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
    if (e.stubs.base[i].hnd) rte_free(e.stubs.base[i].hnd);
  }
  rte_arrayfree(&e.stubs);
  rte_arrayfree(&e.tiles);
  rte_arrayfree(&e.ints);
  rte_arrayfree(&e.fanpending);
  rte_arrayfree(&e.objcells);
  eachrecord(e.areas, [](RteArea &a) {
    if (a.pts) rte_free(a.pts);
  });
  rte_tablefree(&e.areas);
  rte_tablefree(&e.coppers);
  eachrecord(e.supareas, [](RteSupArea &a) {
    if (a.edges) geo_freeedgecopy(a.edges);
  });
  rte_tablefree(&e.supareas);
  for (int i = 0; i < e.parts.count; ++i) rte_arrayfree(&e.parts.base[i].pins);
  rte_arrayfree(&e.parts);
  rte_tablefree(&e.swaps);
  rte_arrayfree(&e.pinkeys);
  rte_arrayfree(&e.conns);
  rte_arrayfree(&e.pathbuf);
  for (int i = 0; i < e.gridpaths.count; ++i)
    if (e.gridpaths.base[i].pts) rte_free(e.gridpaths.base[i].pts);
  rte_arrayfree(&e.gridpaths);
  rte_arrayfree(&e.gridvias);
  eachrecord(e.traces, [](RteGeoTrace &t) {
    if (t.pts) rte_free(t.pts);
    if (t.hnd) rte_free(t.hnd);
  });
  rte_tablefree(&e.traces);
  rte_tablefree(&e.rects);
  eachrecord(e.routes, [](RteRoute &r) {
    if (r.geo) rte_free(r.geo);
    if (r.hnd) rte_free(r.hnd);
    if (r.pts) rte_free(r.pts);
  });
  rte_tablefree(&e.routes);
  rte_arrayfree(&e.rpbuf);
  rte_arrayfree(&e.k.viaitems);
  rte_arrayfree(&e.k.work);
  rte_pqfree();
  rte_arrayfree(&e.geobuild);
  if (e.pswork) rte_free(e.pswork);
  // The pointer alone does not decide here: the points are released only when the allocated flag
  // is set as well.
  if (e.clr.allocated && e.clr.pts) rte_free(e.clr.pts);
  // Must come last: without it pswork and clr.pts would keep the addresses just released, and a
  // second teardown would release them again.
  rte_reset();
}
