// Router engine: terminal objects (pins, stored vias, router vias): their footprint cells in the
// matrix, their net chains, the object buckets and the pad outlines; the pattern and footprint
// records they use.
//
// Buckets: one list per 32 x 32 block of cells; an object has one node in the list of every
// block its footprint box meets, newest first, and keeps the chain of its nodes.
#include <algorithm>
#include <cstring>

#include "geo_point.h"
#include "rte_clearance_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"
#include "utl_mem.h"

// Places and removes terminal objects while keeping the matrix cells, the net's object chain, the
// bucket lists and the free list of records in step. rte_objadd writes the footprint cells, takes
// a freed or new record, links it into its net and enters it into the buckets; rte_objremove
// undoes this except for the cells, which stay as they are. An object reaches its cells by index
// through its footprint to a pattern, so both records must exist first. rte_objat searches through
// the buckets, and rte_objcelllist fills one buffer in rte_en that its callers share.
int rte_patternnew(const RtePatternCell *cells, int n) {
  RteEngine &e = rte_en;
  RtePattern *p = rte_tablenew(&e.patterns, 100);
  if (n > 0) {
    p->cells = static_cast<RtePatternCell *>(rte_malloc(sizeof(RtePatternCell) * n));
    std::memcpy(p->cells, cells, sizeof(RtePatternCell) * n);
    p->count = n;
    // The extents start from the first cell; starting from the record's zeros would pull the
    // origin into each box.
    p->minx = p->maxx = cells[0].dx;
    p->miny = p->maxy = cells[0].dy;
    p->minl = p->maxl = cells[0].layer;
  }
  for (int i = 0; i < n; ++i) {
    const RtePatternCell &c = cells[i];
    // Adds layer + 2 dy + 4 dx, so the order of the cells does not matter. Different cells can
    // give the same sum: (dx 0, dy 2) and (dx 1, dy 0) on layer 0 both add 4.
    p->keysum += c.layer + 2 * (c.dy + 2 * c.dx);
    p->minx = std::min(p->minx, c.dx), p->maxx = std::max(p->maxx, c.dx);
    p->miny = std::min(p->miny, c.dy), p->maxy = std::max(p->maxy, c.dy);
    p->minl = std::min(p->minl, (int)c.layer), p->maxl = std::max(p->maxl, (int)c.layer);
  }
  return e.patterns.count - 1;
}

int rte_footprintnew(const RteFootprint &fp) {
  *rte_tablenew(&rte_en.footprints, 100) = fp;
  return rte_en.footprints.count - 1;
}

void rte_padcell(int x, int y, int layer, int special) {
  int c = rte_cell(rte_en.m, layer, x, y);
  int code;
  // Tested first, so a second pad on an even footprint code or an entry-blocked cell makes it
  // shared even when special is set. Writing the same pad twice therefore changes its cells.
  if ((c & 0xF1) == 0x40 || c == RTE_FOOTBLOCK)
    code = RTE_SHARED;
  else if (special)
    code = RTE_FOOTBLOCK;
  else if (!rte_occupied(c) || (c >= RTE_APPROACH && c <= 0x5F))
    code = RTE_FOOT;
  else if ((c >= RTE_BLOCKED && c <= RTE_SHARED) || (c >= RTE_COPPER && c <= 0xBF))
    return;
  else
    rte_fatal(1091, x, y, layer, 1);
  rte_cellwrite(x, y, layer, code);
}

namespace {

const RtePattern &patternof(int footprint) {
  const RteEngine &e = rte_en;
  // The reference survives new records, since rte_tablenew adds blocks without moving old ones;
  // rte_tableshrink may move those of the last block.
  return *e.patterns.at(e.footprints.at(footprint)->pattern);
}

bool inside(int x, int y, int layer) {
  const RteMatrix &m = rte_en.m;
  return x >= 0 && x < m.W && y >= 0 && y < m.H && layer >= 0 && layer < m.L;
}

// Writes the footprint cells of a new object; answers whether some fell outside the matrix.
bool writecells(int x, int y, int layer, int kind, int footprint, int wide, int shared) {
  const RtePattern &p = patternof(footprint);
  int p30 = rte_par.val[RTE_P_PINCORNERS];
  bool special = kind == RTE_OBJ_PIN && (p30 == 1 || (wide && p30 == 0));
  bool out = false;
  for (int i = 0; i < p.count; ++i) {
    const RtePatternCell &c = p.cells[i];
    int cx = x + c.dx, cy = y + c.dy, cl = layer + c.layer;
    // Tested before the side cells are skipped, so a pin with only side cells outside is also
    // reported. rte_objcelllist relies on that once allcells brings the side cells in.
    if (!inside(cx, cy, cl)) {
      if (kind != RTE_OBJ_PIN) rte_fatal(1090, x, y, layer, 0);
      out = true;
      continue;
    }
    if (c.flags & RTE_PC_SIDE) continue;
    if (kind != RTE_OBJ_VIA) {
      rte_padcell(cx, cy, cl,
                  (special && (c.flags & RTE_PC_CORNER)) || (c.flags & RTE_PC_NOCOPPER));
      continue;
    }
    int code = rte_cell(rte_en.m, cl, cx, cy);
    // A router via may replace free cells and the codes from RTE_OFFGRID to 0x7F. A shared pad
    // cell keeps its code and is accepted only if both the caller and the pattern cell allow it.
    if (!rte_occupied(code) || (code >= RTE_OFFGRID && code <= 0x7F))
      rte_cellwrite(cx, cy, cl, RTE_FOOT | 1);
    else if (!(code == RTE_SHARED && shared && (c.flags & RTE_PC_ONPAD)))
      rte_fatal(1092, cx, cy, cl, 0);
  }
  return out;
}

// One node per 32 x 32 block that the object's footprint box meets, pushed at the head of the
// block's list.
void enterbuckets(int obj) {
  RteEngine &e = rte_en;
  RteMatrix &m = e.m;
  RteObj &o = *e.objs.at(obj);
  const RtePattern &p = patternof(o.footprint);
  // Clipped to the matrix for pins that reach over the edge; one wholly outside gets an empty
  // range and no node. Columns 30 to 35 meet blocks 0 and 1.
  int x0 = std::max(0, o.x + p.minx), x1 = std::min(m.W - 1, o.x + p.maxx);
  int y0 = std::max(0, o.y + p.miny), y1 = std::min(m.H - 1, o.y + p.maxy);
  for (int bx = x0 >> 5; x0 <= x1 && bx <= x1 >> 5; ++bx)
    for (int by = y0 >> 5; y0 <= y1 && by <= y1 >> 5; ++by) {
      RteNode *n = rte_nodealloc();
      RteNode **head = &m.buckets[by * m.dw + bx];
      n->bucket.obj = obj;
      n->bucket.next = *head;
      if (*head) (*head)->bucket.back = &n->bucket.next;
      // back holds the address of the pointer that leads to this node, be it the list head or the
      // previous node's next, so rte_objremove can unlink it without a search.
      n->bucket.back = head;
      *head = n;
      n->bucket.objnext = o.nodes;
      o.nodes = n;
    }
}

}  // namespace

void rte_objlink(int obj) {
  RteEngine &e = rte_en;
  RteObj &o = *e.objs.at(obj);
  RteNet &n = *e.nets.at(o.net);
  o.next = n.firstobj;
  n.firstobj = obj;
}

int rte_objadd(int x, int y, int layer, int net, int island, int kind, int footprint, int owner,
               int wide, int shared, double width, int block) {
  RteEngine &e = rte_en;
  bool out = writecells(x, y, layer, kind, footprint, wide, shared);
  int obj;
  RteObj *o;
  // Freed records are chained through next, so it must be read here, before rte_objlink overwrites
  // it with the net's chain.
  if (e.objfree >= 0) {
    obj = e.objfree;
    o = e.objs.at(obj);
    if (o->kind != RTE_OBJ_FREE) rte_fatal(1160, x, y, layer, 0);
    e.objfree = o->next;
  } else {
    o = rte_tablenew(&e.objs, 100);
    obj = e.objs.count - 1;
    // The handle is made once per record and stays with it; a reused record keeps the one it has.
    if (e.p36 != 0) o->clr = rte_handlenew();
  }
  o->width = (float)width;
  o->nodes = nullptr;
  o->layer = (uint8_t)layer;
  o->island = island;
  o->kind = (uint8_t)kind;
  o->footprint = footprint;
  o->owner = owner;
  o->block = block;
  o->part = o->swap = -1;
  o->baseisland = kind != RTE_OBJ_VIA ? island : 0;
  o->x = x;
  o->y = y;
  o->net = net;
  o->fanout = -1;
  o->mark = 0;
  o->allcells = 0;
  o->end = kind != RTE_OBJ_STOREDVIA;
  o->partout = out;
  if (net >= 0)
    rte_objlink(obj);
  else
    o->next = -1;
  // Needs position and footprint filled in and nodes at null, as it pushes onto that chain.
  enterbuckets(obj);
  return obj;
}

void rte_objremove(int obj) {
  RteEngine &e = rte_en;
  RteObj &o = *e.objs.at(obj);
  if (o.kind == RTE_OBJ_FREE) rte_fatal(1157, o.x, o.y, o.layer, 1);
  if (o.net < 0) rte_fatal(1158, o.x, o.y, o.layer, 1);
  if ((o.kind & ~RTE_OBJ_TEMP) == RTE_OBJ_VIA && o.fanout >= 0) {
    // The fan-out option is switched off and its references to obj cleared, because the index may
    // soon belong to another object.
    RteEscape &opt = *e.escapes.at(o.fanout);
    for (int i = 0; i < opt.ntiles; ++i)
      if (opt.tiles[i].layer == -1 && opt.tiles[i].obj == obj) opt.tiles[i].obj = -1;
    opt.active = 0;
  }
  int *link = &e.nets.at(o.net)->firstobj;
  while (*link >= 0 && *link != obj) link = &e.objs.at(*link)->next;
  if (*link != obj) rte_fatal(1159, o.x, o.y, o.layer, 1);
  *link = o.next;
  for (RteNode *n = o.nodes; n;) {
    // Taken before rte_nodefree gives the node back.
    RteNode *objnext = n->bucket.objnext;
    *n->bucket.back = n->bucket.next;
    if (n->bucket.next) n->bucket.next->bucket.back = n->bucket.back;
    rte_nodefree(n);
    n = objnext;
  }
  o.nodes = nullptr;
  o.kind = RTE_OBJ_FREE;
  // next can serve the free list only now that the net's chain has been closed over this object.
  o.next = e.objfree;
  e.objfree = obj;
}

int rte_objat(int x, int y, int layer) {
  const RteEngine &e = rte_en;
  const RteMatrix &m = e.m;
  // A pin partly outside has nodes only in blocks inside, so an outside position is looked up in
  // the nearest edge block: with W 100, x 103 becomes 99, block 3. The comparisons below still use
  // the real x and y.
  int bx = std::clamp(x, 0, m.W - 1) >> 5, by = std::clamp(y, 0, m.H - 1) >> 5;
  for (RteNode *n = m.buckets[by * m.dw + bx]; n; n = n->bucket.next) {
    int obj = n->bucket.obj;
    const RteObj &o = *e.objs.at(obj);
    if (o.kind & RTE_OBJ_TEMP) continue;
    const RtePattern &p = patternof(o.footprint);
    if (x < o.x + p.minx || x > o.x + p.maxx || y < o.y + p.miny || y > o.y + p.maxy) continue;
    for (int i = 0; i < p.count; ++i) {
      const RtePatternCell &c = p.cells[i];
      if (!o.allcells && (c.flags & RTE_PC_SIDE)) continue;
      if (o.x + c.dx == x && o.y + c.dy == y && o.layer + c.layer == layer) return obj;
    }
  }
  return -1;
}

const RteObjCell *rte_objcelllist(int obj, int *n) {
  RteEngine &e = rte_en;
  const RteObj &o = *e.objs.at(obj);
  if (o.footprint < 0 || o.footprint >= e.footprints.count) rte_fatal(1093, o.x, o.y, o.layer, 1);
  const RtePattern &p = patternof(o.footprint);
  RteArray<RteObjCell> &buf = e.objcells;
  if (p.count > buf.cap)
    rte_arrayresize(reinterpret_cast<void **>(&buf.base), p.count, &buf.cap,
                    (int)sizeof(RteObjCell));
  buf.count = 0;
  for (int i = 0; i < p.count; ++i) {
    const RtePatternCell &c = p.cells[i];
    int cx = o.x + c.dx, cy = o.y + c.dy, cl = o.layer + c.layer;
    if (!o.allcells && (c.flags & RTE_PC_SIDE)) continue;
    if (o.partout && !inside(cx, cy, cl)) continue;
    // i is the cell's place in the pattern, not in this list; the two differ once a cell has been
    // skipped. The buffer was sized for the whole pattern, so no check is needed.
    buf.base[buf.count++] = RteObjCell{cx, cy, i, (uint8_t)cl, c.flags};
  }
  *n = buf.count;
  return buf.base;
}

void rte_objremark(int obj) {
  // Must come before the list is made, or the side cells would be left out of it.
  rte_en.objs.at(obj)->allcells = 1;
  int n;
  const RteObjCell *cells = rte_objcelllist(obj, &n);
  for (int i = 0; i < n; ++i) rte_padcell(cells[i].x, cells[i].y, cells[i].layer, 0);
}

float rte_objx(int obj) {
  const RteObj &o = *rte_en.objs.at(obj);
  return rte_en.footprints.at(o.footprint)->dx + (float)o.x * rte_en.cell;
}

float rte_objy(int obj) {
  const RteObj &o = *rte_en.objs.at(obj);
  return rte_en.footprints.at(o.footprint)->dy + (float)o.y * rte_en.cell;
}

void rte_objpolysfree(GeoPoint *out[RTE_MAXLAYERS], int n[RTE_MAXLAYERS]) {
  for (int l = 0; l < RTE_MAXLAYERS; ++l) {
    if (out[l]) rte_free(out[l]);
    out[l] = nullptr;
    n[l] = 0;
  }
}

void rte_objpolys(int obj, GeoPoint *out[RTE_MAXLAYERS], int n[RTE_MAXLAYERS]) {
  RteEngine &e = rte_en;
  // Cleared before the guard exists, since its destructor frees each pointer that is not null.
  for (int l = 0; l < RTE_MAXLAYERS; ++l) out[l] = nullptr, n[l] = 0;
  // The outlines made so far go with an unwind.
  struct Guard {
    GeoPoint **out;
    int *n;
    bool done = false;
    ~Guard() {
      if (!done) rte_objpolysfree(out, n);
    }
  } guard{out, n};
  const RteFootprint &fp = *e.footprints.at(e.objs.at(obj)->footprint);
  const RtePadstack &ps = *e.padstacks.at(fp.padstack);
  double px = rte_objx(obj), py = rte_objy(obj);
  for (int l = 0; l < e.layers; ++l) {
    int cnt = ps.nshape[l];
    if (cnt <= 0) continue;
    const GeoPoint *t;
    int r = geo_transpoly(&rte_if.work, &t, ps.shape[l], cnt, fp.angle, fp.mirror >= 0, 0);
    if (r < 0) rte_nomem();
    // On result 1 the points are a block to be released here. It is owned before the next
    // allocation, so a failure there does not leak it.
    RteOwned made(r == 1 ? const_cast<GeoPoint *>(t) : nullptr);
    GeoPoint *copy = static_cast<GeoPoint *>(rte_malloc(sizeof(GeoPoint) * cnt));
    for (int i = 0; i < cnt; ++i)
      copy[i] = GeoPoint{(float)(t[i].x + px), (float)(t[i].y + py), t[i].type};
    // Stored at once, which puts the copy under the guard before the next layer can fail.
    out[l] = copy;
    n[l] = cnt;
  }
  guard.done = true;
}
