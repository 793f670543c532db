// Router engine: island numbers of the engine's copper and their merging: the joins of routed
// terminals, the load-time merges of objects, stored traces, copper areas and supply areas, the
// nesting of supply areas with the point lookup, and the completion step of the run state.
//
// An island is 0 or more; once joined to a supply plane or a plane-type copper area it is the
// one's complement of the island it came from (negative). Objects and stored traces keep their
// load-time island beside the current one.
#include <algorithm>
#include <cmath>

#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "rte_design_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "rte_kernel_int.h"
#include "rte_rip_int.h"

namespace {

// Record kinds taken by rte_islandref and rte_mergeislands. The values are range-checked there: 0
// to 3 name records that hold an island of their own, while 4 names a bare supply layer and is
// accepted as the second partner only.
enum { K_OBJ = 0, K_TRACE = 1, K_COPPER = 2, K_SUPAREA = 3, K_LAYER = 4 };

// Every object, route and stored trace of the net with island from gets island to.
void renumber(int net, int from, int to) {
  // Only the current island changes here. The load-time baseisland stays as it was, which is what
  // lets rte_stage8 undo its trial joins afterwards.
  RteEngine &e = rte_en;
  const RteNet &n = *e.nets.at(net);
  for (int o = n.firstobj; o >= 0; o = e.objs.at(o)->next)
    if (e.objs.at(o)->island == from) e.objs.at(o)->island = to;
  for (int r = n.firstroute; r >= 0; r = e.routes.at(r)->next) {
    RteRoute &rt = *e.routes.at(r);
    // Deleted routes are passed over and keep their old number.
    if (!(rt.flags & RTE_RT_DELETED) && rt.island == from) rt.island = to;
  }
  for (int t = n.firsttrace; t >= 0; t = e.traces.at(t)->next)
    if (e.traces.at(t)->island == from) e.traces.at(t)->island = to;
}

// The load-time replacement of island from by to over the net's records; with changed set,
// every record that then has island to is marked changed.
void replaceload(int net, int from, int to, bool changed) {
  RteEngine &e = rte_en;
  const RteNet &n = *e.nets.at(net);
  for (int o = n.firstobj; o >= 0; o = e.objs.at(o)->next) {
    RteObj &ob = *e.objs.at(o);
    bool hit = false;
    // The current and the load-time island are compared separately, since either one alone may
    // equal from. Both must follow the merge, or restoring baseisland later would split what was
    // joined at load time.
    if (ob.island == from) ob.island = to, hit = true;
    if (ob.baseisland == from) ob.baseisland = to, hit = true;
    if (hit && ob.swap >= 0) e.swaps.at(ob.swap)->done = 1;
    // This also catches records that had island to before the call, so the mark spreads over both
    // halves of the merged island.
    if (changed && ob.island == to) ob.changed = 1;
  }
  for (int t = n.firsttrace; t >= 0; t = e.traces.at(t)->next) {
    RteGeoTrace &tr = *e.traces.at(t);
    if (tr.island == from) tr.island = to;
    if (tr.baseisland == from) tr.baseisland = to;
    if (changed && tr.island == to) tr.changed = 1;
  }
  for (int c = n.firstcopper; c >= 0; c = e.coppers.at(c)->next) {
    RteCopper &cp = *e.coppers.at(c);
    if (cp.island == from) cp.island = to;
    if (changed && cp.island == to) cp.changed = 1;
  }
  for (int s = n.firstsupplyarea; s >= 0; s = e.supareas.at(s)->next) {
    RteSupArea &sa = *e.supareas.at(s);
    if (sa.island == from) sa.island = to;
    if (changed && sa.island == to) sa.changed = 1;
  }
}

// The object's cell box (footprint pattern extents) grown by g cells; layers in l0..l1.
void objbox(int o, int g, int b[4], int *l0, int *l1) {
  const RteEngine &e = rte_en;
  const RteObj &ob = *e.objs.at(o);
  // Pattern extents are relative to the object's own cell and layer, so adding the object's
  // position gives absolute cells. The box is inclusive at both ends.
  const RtePattern &p = *e.patterns.at(e.footprints.at(ob.footprint)->pattern);
  b[0] = ob.x + p.minx - g, b[1] = ob.y + p.miny - g, b[2] = ob.x + p.maxx + g,
  b[3] = ob.y + p.maxy + g;
  *l0 = ob.layer + p.minl, *l1 = ob.layer + p.maxl;
}

bool boxesmeet(const int a[4], const int b[4]) {
  // Boxes that share just one column or row of cells meet. For example, columns 2..4 and 5..6 do
  // not meet, but once the first is grown by one cell to 1..5 they do.
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

// Per layer the pad shapes of an object at its position (released with the record).
struct Polys {
  GeoPoint *p[RTE_MAXLAYERS];
  // A count of 0 marks a layer on which the object has no shape; the join loops skip such layers.
  int n[RTE_MAXLAYERS];
  explicit Polys(int o) { rte_objpolys(o, p, n); }
  ~Polys() { rte_objpolysfree(p, n); }
};

int geocheck(int r, int number) {
  // Result -2 means memory ran out, and other negative results stop the run with the caller's
  // error number. What comes back is therefore 0 or more and can be used directly as a yes or no.
  if (r == -2) rte_nomem();
  if (r < 0) rte_fatal(number, -1, 0, 0, 1);
  return r;
}

// The distance of (x, y) to a supply area's outline (negative inside).
double areadist(const RteSupArea &a, double x, double y) {
  GeoWork &w = rte_if.work;
  // The work record is shared by the geometry calls and holds one set of edges at a time, so the
  // area's edges are installed anew on each call. rte_areainside depends on this when it switches
  // between two areas.
  geo_setedges(&w, a.edges);
  return geo_pointpolydist(&w, x, y);
}

double planedist() { return rte_par.dist[5] * rte_en.ratio; }

// The supply layers an object's pad stack reaches, when the object counts for supply joins:
// its drill point in *x, *y; 0 when it does not count.
int supplylayers(int o, double *x, double *y) {
  const RteEngine &e = rte_en;
  const RteObj &ob = *e.objs.at(o);
  if (ob.net < 0) return 0;
  const RtePadstack &ps = *e.padstacks.at(e.footprints.at(ob.footprint)->padstack);
  // A stack counts only if it is drilled or spans all layers, and its net must have a supply area
  // or a supply of its own. On these early returns *x and *y are left unset, so callers must test
  // the mask first.
  if (!(ps.drill > 0) && !ps.alllayers) return 0;
  const RteNet &n = *e.nets.at(ob.net);
  if (n.firstsupplyarea < 0 && n.supply <= 0) return 0;
  *x = rte_objx(o) + ps.offx, *y = rte_objy(o) + ps.offy;
  // Bit l of the mask stands for supply layer l.
  return ps.supplymask;
}

}  // namespace

void rte_ownernet(int kind, int index, int *net, int *island) {
  const RteEngine &e = rte_en;
  switch (kind) {
    case RTE_TK_OBJ: *net = e.objs.at(index)->net, *island = e.objs.at(index)->island; return;
    case RTE_TK_ROUTE: *net = e.routes.at(index)->net, *island = e.routes.at(index)->island; return;
    // A supply has no island of its own and reports 0, so callers must not read this 0 as an end
    // that is still waiting for its number.
    case RTE_TK_SUPPLY: *net = e.supply.at(index)->net, *island = 0; return;
    case RTE_TK_TRACE: *net = e.traces.at(index)->net, *island = e.traces.at(index)->island; return;
    default: rte_fatal(1252, -1, 0, 0, 1);
  }
}

void rte_joinislands(int ka, int kb, int ia, int ib, int redraw) {
  (void)redraw;  // the connection lines belong to the write-back
  // A supply may only be the first partner; callers with a supply at the other end have to swap
  // the ends.
  if (kb == RTE_TK_SUPPLY) rte_fatal(1078, -1, 0, 0, 1);
  int na, isa, nb, isb;
  rte_ownernet(ka, ia, &na, &isa);
  rte_ownernet(kb, ib, &nb, &isb);
  // The ends must belong to one net and lie in different islands. Because a supply reports island
  // 0, its partner needs a nonzero island to get past this test.
  if (na != nb || isa == isb) rte_fatal(1079, -1, 0, 0, 1);
  if (ka == RTE_TK_SUPPLY) {
    if (isb < 0) rte_fatal(1081, -1, 0, 0, 1);
    // The complement marks the island as joined to a plane and keeps its origin readable: island 3
    // becomes -4, and ~(-4) is 3 again.
    renumber(nb, isb, ~isb);
  } else if (isb < 0) {
    // A negative number has to survive the join, so the other side takes it over. With isa 2 and
    // isb -8, island 2 becomes -8. Two islands that are both negative cannot be joined.
    if (isa < 0) rte_fatal(1141, -1, 0, 0, 1);
    renumber(nb, isa, isb);
  } else {
    renumber(nb, isb, isa);
  }
}

void rte_setislands(int route, int net, int island) {
  RteEngine &e = rte_en;
  const RteRoute &rt = *e.routes.at(route);
  for (int i = 0; i < rt.ngeo; ++i) {
    // In a path point with the object role, the layer field holds an object index instead of a
    // layer.
    if ((rt.geo[i].flags & RTE_GP_ROLE) != RTE_GP_OBJ) continue;
    RteObj &o = *e.objs.at(rt.geo[i].layer);
    if (o.net != net) rte_fatal(1077, -1, 0, 0, 1);
    o.island = island;
  }
}

void rte_routeislands() {
  RteEngine &e = rte_en;
  for (int ni = 0; ni < e.nets.count; ++ni) {
    if (!e.nets.at(ni)->multi) continue;
    // A route may end on another route that has no island yet, so the sweeps repeat until one of
    // them numbers nothing. Every repeat needs at least one newly numbered route, which bounds the
    // loop.
    for (bool again = true; again;) {
      again = false;
      for (int r = e.nets.at(ni)->firstroute; r >= 0; r = e.routes.at(r)->next) {
        RteRoute &rt = *e.routes.at(r);
        // Island 0 on a route means that it has not been numbered yet.
        if ((rt.flags & RTE_RT_DELETED) || rt.island != 0) continue;
        int na, isa, nb = -1, isb = 0;
        rte_ownernet(rt.ka, rt.ta, &na, &isa);
        bool open = rt.kb == RTE_TK_OPEN;
        if (!open) rte_ownernet(rt.kb, rt.tb, &nb, &isb);
        // The route waits for a later sweep while an end is still unnumbered. A supply end is
        // exempt because its 0 is final, and an open end has nothing to wait for.
        if (isa == 0 || (!open && rt.kb != RTE_TK_SUPPLY && isb == 0)) continue;
        if (!open) {
          if (na != nb) rte_fatal(1075, -1, 0, 0, 1);
          if (isa != isb) {
            if (rt.kb == RTE_TK_SUPPLY)
              rte_joinislands(rt.kb, rt.ka, rt.tb, rt.ta, 0);
            else
              rte_joinislands(rt.ka, rt.kb, rt.ta, rt.tb, 0);
          }
        }
        // The join may have renumbered the first end, so its island is read again. An end in
        // island 5 that was just joined to a supply is now in -6, and the route must take that
        // number.
        rte_ownernet(rt.ka, rt.ta, &na, &isa);
        if (na != rt.net) rte_fatal(1076, -1, 0, 0, 1);
        rt.island = isa;
        rte_setislands(r, rt.net, isa);
        again = true;
      }
    }
  }
}

void rte_detachfreed() {
  RteEngine &e = rte_en;
  for (int r = 0; r < e.routes.count; ++r) {
    RteRoute &rt = *e.routes.at(r);
    // A free record is recognised by its whole flags value, whereas deletion is a single bit among
    // others.
    if (rt.flags == RTE_RT_FREE || (rt.flags & RTE_RT_DELETED) || rt.island != 0) continue;
    if (!e.nets.at(rt.net)->multi) continue;
    // Kind and index are taken by reference, so the route's own end is cut loose and no longer
    // names a freed record.
    auto detach = [&](uint8_t &k, int &t) {
      if (k == RTE_TK_ROUTE && e.routes.at(t)->flags == RTE_RT_FREE) k = RTE_TK_DETACHED, t = -1;
    };
    detach(rt.ka, rt.ta);
    detach(rt.kb, rt.tb);
  }
}

void rte_islandref(int index, int kind, int *net, int *island, uint8_t **changed) {
  // The island is handed out as a copy but the changed mark as a pointer into the record. Callers
  // can set the mark directly, while a new island number has to go through replaceload.
  RteEngine &e = rte_en;
  switch (kind) {
    case K_OBJ: {
      RteObj &o = *e.objs.at(index);
      *net = o.net, *island = o.island, *changed = &o.changed;
      return;
    }
    case K_TRACE: {
      RteGeoTrace &t = *e.traces.at(index);
      *net = t.net, *island = t.island, *changed = &t.changed;
      return;
    }
    case K_COPPER: {
      RteCopper &c = *e.coppers.at(index);
      *net = c.net, *island = c.island, *changed = &c.changed;
      return;
    }
    case K_SUPAREA: {
      RteSupArea &s = *e.supareas.at(index);
      *net = s.net, *island = s.island, *changed = &s.changed;
      return;
    }
    default: rte_fatal(1251, -1, 0, 0, 1);
  }
}

void rte_mergeislands(int k1, int i1, int k2, int i2) {
  RteEngine &e = rte_en;
  if (k1 < 0 || k1 > 3 || k2 < 0 || k2 > 4) rte_fatal(1150, -1, 0, 0, 1);
  int n1, is1, n2 = -1, is2 = 0;
  uint8_t *c1, *c2 = nullptr;
  rte_islandref(i1, k1, &n1, &is1, &c1);
  if (k2 < 4) {
    rte_islandref(i2, k2, &n2, &is2, &c2);
    if (n1 != n2) rte_fatal(1151, -1, 0, 0, 1);
  }
  // A plane-type copper area acts like a supply layer: its own island number plays no part, and
  // the partner's island turns into its complement.
  bool plane1 = k1 == K_COPPER && e.coppers.at(i1)->plane;
  bool plane2 = k2 == K_LAYER || (k2 == K_COPPER && e.coppers.at(i2)->plane);
  int from, to;
  bool changed = true;
  if (plane1) {
    // Nothing is done when both sides are planes or the partner is already negative. Taking the
    // complement a second time would turn the number back into an ordinary island.
    if (plane2 || is2 < 0) return;
    from = is2, to = ~is2;
  } else if (plane2) {
    if (is1 < 0) return;
    from = is1, to = ~is1;
  } else if (is1 < 0) {
    // Two islands already on planes keep their separate numbers. Otherwise the negative number
    // wins, whichever side has it.
    if (is2 < 0) return;
    from = is2, to = is1;
    // An ordinary merge passes on a changed mark that one partner already has; a merge with a
    // plane marks the joined island in any case.
    changed = *c1 || *c2;
  } else {
    from = is1, to = is2;
    changed = *c1 || (c2 && *c2);
  }
  if (changed) {
    *c1 = 1;
    if (c2) *c2 = 1;
  }
  // With equal numbers there is nothing to replace, and at most the two partners themselves have
  // been marked above.
  if (from != to) replaceload(n1, from, to, changed);
  // A stored via joined to a pin or a stored trace takes the larger width.
  auto widen = [&](int via, float w) {
    RteObj &v = *e.objs.at(via);
    if (v.kind == RTE_OBJ_STOREDVIA) v.width = std::max(v.width, w);
  };
  if (k1 == K_OBJ && k2 == K_OBJ) {
    if (e.objs.at(i2)->kind == RTE_OBJ_PIN) widen(i1, e.objs.at(i2)->width);
    if (e.objs.at(i1)->kind == RTE_OBJ_PIN) widen(i2, e.objs.at(i1)->width);
  } else if (k1 == K_OBJ && k2 == K_TRACE) {
    widen(i1, e.traces.at(i2)->width);
  }
}

int rte_areainside(int outer, int inner) {
  const RteEngine &e = rte_en;
  const RteSupArea &o = *e.supareas.at(outer), &i = *e.supareas.at(inner);
  // Every corner of the inner area must lie in the outer one, with 0.01 allowed for shared edges.
  // The second loop rejects an outer outline whose corner reaches into the inner area, such as a
  // notch between inner corners that all pass the first test.
  for (int k = 0; k < i.n; ++k)
    if (i.pts[k].type == GEO_PT_CORNER && areadist(o, i.pts[k].x, i.pts[k].y) > 0.01) return 0;
  for (int k = 0; k < o.n; ++k)
    if (o.pts[k].type == GEO_PT_CORNER && areadist(i, o.pts[k].x, o.pts[k].y) < -0.01) return 0;
  return 1;
}

void rte_nestareas(int layer) {
  RteEngine &e = rte_en;
  RteTemp<int> ids;
  for (int s = 0; s < e.supareas.count; ++s)
    if (e.supareas.at(s)->plane == layer) *rte_push(&ids, 20) = s;
  for (int k = 0; k < ids.count; ++k) {
    RteSupArea &a = *e.supareas.at(ids.base[k]);
    // The links are cleared first, so the nesting can be rebuilt by calling this again.
    a.parent = a.child = a.sibling = -1;
  }
  // An area moves one level down when it and its container have the same parent. Take A around B
  // around C, visited as C, A, B: the first sweep gives C and B the parent A, and only the second
  // can move C under B.
  for (bool again = true; again;) {
    again = false;
    for (int x = 0; x < ids.count; ++x)
      for (int y = x + 1; y < ids.count; ++y) {
        int i = ids.base[x], j = ids.base[y];
        RteSupArea &a = *e.supareas.at(i), &b = *e.supareas.at(j);
        bool iin = rte_areainside(j, i), jin = rte_areainside(i, j);
        // Areas with matching outlines lie inside each other both ways; neither becomes the
        // parent, which keeps the tree free of cycles.
        if (iin && !jin && (a.parent < 0 || a.parent == b.parent) && a.parent != j) {
          a.parent = j, again = true;
        } else if (jin && !iin && (b.parent < 0 || b.parent == a.parent) && b.parent != i) {
          b.parent = i, again = true;
        }
      }
  }
  e.suptop[layer] = -1;
  for (int k = 0; k < ids.count; ++k) {
    int s = ids.base[k];
    RteSupArea &a = *e.supareas.at(s);
    // The head is either the layer's top list or the parent's child list, and both are chained
    // through sibling. Inserting at the head leaves the area with the highest index first.
    int &head = a.parent < 0 ? e.suptop[layer] : e.supareas.at(a.parent)->child;
    a.sibling = head;
    head = s;
  }
}

void rte_nestall() {
  for (int l = 0; l < rte_en.nsupply; ++l) rte_nestareas(l);
}

int rte_supplyareaat(double x, double y, int col, int row, int layer, int any, int edgecheck) {
  const RteEngine &e = rte_en;
  if (col < 0 || row < 0) {
    // A negative column or row asks for the nearest cell: with a cell of 50, x = 130 gives
    // floor(2.6 + 0.5) = 3.
    col = (int)std::floor(x / e.cell + 0.5);
    row = (int)std::floor(y / e.cell + 0.5);
  }
  if (layer < 0 || layer >= RTE_MAXSUPPLY) return -1;
  int found = -1;
  for (int s = e.suptop[layer]; s >= 0;) {
    const RteSupArea &a = *e.supareas.at(s);
    // The cell box rules an area out cheaply before its outline distance is computed. Its children
    // are skipped along with it.
    if (col < a.x0 || col > a.x1 || row < a.y0 || row > a.y1) {
      s = a.sibling;
      continue;
    }
    double d = areadist(a, x, y);
    // Result -2 means too close to an outline to decide, and differs from -1, which means no area
    // contains the point.
    if (edgecheck && std::fabs(d) <= planedist()) return -2;
    if (d < 0) {
      // With any set, the outermost containing area is the answer. Otherwise the search goes down
      // to the innermost one, and an area without a net ends it early.
      if (any || a.net < 0) return s;
      found = s;
      s = a.child;
    } else {
      s = a.sibling;
    }
  }
  return found;
}

void rte_objsupply(int o) {
  RteEngine &e = rte_en;
  double x, y;
  int mask = supplylayers(o, &x, &y);
  if (mask == 0) return;
  int net = e.objs.at(o)->net;
  // A net without supply areas of its own asks for the outermost area only.
  int any = e.nets.at(net)->firstsupplyarea < 0;
  for (int l = 0; l < e.nsupply; ++l) {
    if (!(mask & (1 << l))) continue;
    int a = rte_supplyareaat(x, y, -1, -1, l, any, 0);
    if (a >= 0 && e.supareas.at(a)->net == net)
      rte_mergeislands(K_OBJ, o, K_SUPAREA, a);
    else if (a == -1 && e.supplynet[l] == net)
      rte_mergeislands(K_OBJ, o, K_LAYER, l);
  }
}

int rte_onplane(double x, double y, int net, int o) {
  RteEngine &e = rte_en;
  double dx, dy;
  // Only the mask is used from this call; the drill point is worked out below from the position
  // passed in, so a place can be tested without moving the object.
  int mask = supplylayers(o, &dx, &dy);
  if (mask == 0) return 0;
  const RtePadstack &ps = *e.padstacks.at(e.footprints.at(e.objs.at(o)->footprint)->padstack);
  int any = e.nets.at(net)->firstsupplyarea < 0;
  for (int l = 0; l < e.nsupply; ++l) {
    if (!(mask & (1 << l))) continue;
    int a = rte_supplyareaat(x + ps.offx, y + ps.offy, -1, -1, l, any, 0);
    if ((a >= 0 && e.supareas.at(a)->net == net) || (a == -1 && e.supplynet[l] == net)) return 1;
  }
  return 0;
}

void rte_objjoins() {
  RteEngine &e = rte_en;
  GeoWork &w = rte_if.work;
  for (int o = 0; o < e.objs.count; ++o) {
    const RteObj &ob = *e.objs.at(o);
    if (ob.kind == RTE_OBJ_FREE || ob.net < 0) continue;
    Polys mine(o);
    rte_objsupply(o);
    int box[4], l0, l1;
    // One extra cell of reach keeps pads that touch from neighbouring cells in the running; the
    // exact shapes decide afterwards.
    objbox(o, 1, box, &l0, &l1);
    // Starting after o visits each pair once. The load-time island of o is read again for each j
    // because an earlier merge in this loop may have changed it.
    for (int j = o + 1; j < e.objs.count; ++j) {
      const RteObj &q = *e.objs.at(j);
      if (q.kind == RTE_OBJ_FREE || q.net != ob.net || q.baseisland == e.objs.at(o)->baseisland)
        continue;
      int qb[4], m0, m1;
      objbox(j, 0, qb, &m0, &m1);
      if (!boxesmeet(box, qb) || m1 < l0 || m0 > l1) continue;
      Polys theirs(j);
      for (int l = 0; l < e.layers; ++l) {
        if (!mine.n[l] || !theirs.n[l]) continue;
        if (geocheck(geo_polyoverlap(&w, mine.p[l], mine.n[l], theirs.p[l], theirs.n[l]), 1145)) {
          // One overlapping layer is enough to join the two objects.
          rte_mergeislands(K_OBJ, o, K_OBJ, j);
          break;
        }
      }
    }
    const RteNet &n = *e.nets.at(ob.net);
    for (int t = n.firsttrace; t >= 0; t = e.traces.at(t)->next) {
      const RteGeoTrace &tr = *e.traces.at(t);
      if (tr.island == e.objs.at(o)->island || !mine.n[tr.layer]) continue;
      int tb[4] = {tr.x0, tr.y0, tr.x1, tr.y1};
      if (!boxesmeet(box, tb)) continue;
      for (int s = 0; s + 1 < tr.n; ++s) {
        if (tr.pts[s].type != GEO_PT_CORNER) continue;
        if (geocheck(
                geo_segpolycross(&w, mine.p[tr.layer], mine.n[tr.layer], tr.pts, tr.n, s, tr.width),
                1146)) {
          rte_mergeislands(K_OBJ, o, K_TRACE, t);
          break;
        }
      }
    }
    for (int c = n.firstcopper; c >= 0; c = e.coppers.at(c)->next) {
      const RteCopper &cp = *e.coppers.at(c);
      for (int l = 0; l < e.layers; ++l) {
        // A negative copper layer stands for all layers.
        if (!mine.n[l] || (cp.layer >= 0 && cp.layer != l)) continue;
        if (geocheck(geo_polyoverlap(&w, mine.p[l], mine.n[l], cp.pts, cp.n), 1147)) {
          rte_mergeislands(K_OBJ, o, K_COPPER, c);
          break;
        }
      }
    }
  }
}

void rte_tracejoins() {
  RteEngine &e = rte_en;
  GeoWork &w = rte_if.work;
  for (int ni = 0; ni < e.nets.count; ++ni) {
    const RteNet &n = *e.nets.at(ni);
    for (int a = n.firsttrace; a >= 0; a = e.traces.at(a)->next) {
      const RteGeoTrace &ta = *e.traces.at(a);
      int ab[4] = {ta.x0 - 1, ta.y0 - 1, ta.x1 + 1, ta.y1 + 1};
      // Starting at the next trace in the net's list visits each pair once.
      for (int b = ta.next; b >= 0; b = e.traces.at(b)->next) {
        const RteGeoTrace &tb = *e.traces.at(b);
        int bb[4] = {tb.x0, tb.y0, tb.x1, tb.y1};
        if (tb.layer != ta.layer || !boxesmeet(ab, bb)) continue;
        bool hit = false;
        for (int i = 0; i + 1 < ta.n && !hit; ++i)
          for (int j = 0; j + 1 < tb.n && !hit; ++j)
            hit =
                geocheck(geo_pathsegtouch(&w, ta.pts, ta.n, i, ta.width, tb.pts, tb.n, j, tb.width),
                         1148) > 0;
        if (hit) rte_mergeislands(K_TRACE, a, K_TRACE, b);
      }
      for (int c = n.firstcopper; c >= 0; c = e.coppers.at(c)->next) {
        const RteCopper &cp = *e.coppers.at(c);
        if (cp.layer >= 0 && cp.layer != ta.layer) continue;
        for (int i = 0; i + 1 < ta.n; ++i)
          if (geocheck(geo_segpolycross(&w, cp.pts, cp.n, ta.pts, ta.n, i, ta.width), 1149)) {
            rte_mergeislands(K_TRACE, a, K_COPPER, c);
            break;
          }
      }
    }
  }
}

void rte_areajoins() {
  RteEngine &e = rte_en;
  GeoWork &w = rte_if.work;
  for (int ni = 0; ni < e.nets.count; ++ni) {
    const RteNet &n = *e.nets.at(ni);
    for (int a = n.firstcopper; a >= 0; a = e.coppers.at(a)->next)
      for (int b = e.coppers.at(a)->next; b >= 0; b = e.coppers.at(b)->next) {
        const RteCopper &ca = *e.coppers.at(a), &cb = *e.coppers.at(b);
        // Areas on different layers are skipped only when both name a definite layer, since a
        // negative layer meets every other.
        if (ca.layer != cb.layer && ca.layer >= 0 && cb.layer >= 0) continue;
        if (geocheck(geo_polyoverlap(&w, ca.pts, ca.n, cb.pts, cb.n), 1171))
          rte_mergeislands(K_COPPER, a, K_COPPER, b);
      }
  }
}

void rte_joinall() {
  rte_objjoins();
  rte_tracejoins();
  rte_areajoins();
}

void rte_stage8() {
  RteEngine &e = rte_en;
  if (rte_par.val[RTE_P_BGAFANOUT])
    for (int p = 0; p < e.parts.count; ++p) rte_gridfan(p);
  if (rte_par.val[RTE_P_MICROVIA]) {
    rte_fanvia();
    for (int o = 0; o < e.objs.count; ++o) rte_padfan(o);
  }
  rte_tableshrink(&e.footprints, e.footprints.count, (int)sizeof(RteFootprint));
  rte_tableshrink(&e.patterns, e.patterns.count, (int)sizeof(RtePattern));
  rte_tableshrink(&e.nets, e.nets.count, (int)sizeof(RteNet));
  rte_tableshrink(&e.traces, e.traces.count, (int)sizeof(RteGeoTrace));
  // The nesting must be built before rte_joinall, whose supply joins look areas up through these
  // links.
  rte_nestall();
  rte_allreenter();
  rte_joinall();
  // No route may exist yet, as the progress counts below are taken from the loaded copper alone.
  for (int r = 0; r < e.routes.count; ++r)
    if (e.routes.at(r)->flags != RTE_RT_FREE) rte_fatal(1152, -1, 0, 0, 1);
  int open = 0;
  for (int c = 0; c < e.conns.count; ++c) {
    RteConn &cn = e.conns.base[c];
    if (rte_condone(c)) {
      cn.donestart = 1;
      continue;
    }
    ++open;
    // A negative t2 encodes a supply index as -1 - t2, so -1 is supply 0 and -3 is supply 2. The
    // supply goes first, as rte_joinislands requires.
    if (cn.t2 < 0)
      rte_joinislands(RTE_TK_SUPPLY, RTE_TK_OBJ, -1 - cn.t2, cn.t1, 0);
    else
      rte_joinislands(RTE_TK_OBJ, RTE_TK_OBJ, cn.t1, cn.t2, 0);
  }
  // Connections not found open count as routed: 10 connections with 3 open give 7.
  e.prog.routed = e.prog.best = e.conns.count - open;
  e.prog.total = e.conns.count;
  e.prog.blocked = 0;
  e.passctr[0] = e.passctr[1] = 0;
  // The joins of open connections were only for counting. Going back to the load-time islands
  // drops them and keeps the merges made by rte_joinall, which changed both numbers.
  for (int o = 0; o < e.objs.count; ++o) e.objs.at(o)->island = e.objs.at(o)->baseisland;
  for (int t = 0; t < e.traces.count; ++t) e.traces.at(t)->island = e.traces.at(t)->baseisland;
}
