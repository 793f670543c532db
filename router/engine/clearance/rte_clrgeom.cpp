// Router engine: what the clearance index and check see of an object: its box on every signal
// layer with the net of its handle, its outline on one layer, its handle slot and whether it
// counts as a pad for the distance rules.
#include <algorithm>
#include <cmath>

#include "geo_outline.h"
#include "rte_clearance_int.h"
#include "rte_grid_int.h"
#include "rte_int.h"

namespace {

// Equal x ends mark a layer as empty, so zeroing leaves no layer occupied until an object fills in
// its own boxes.
void clearboxes() {
  for (auto &b : rte_en.clr.box) b[0] = b[1] = b[2] = b[3] = 0;
}

// Sets the object box of layer l (fatal number when l is not a layer of the index).
void setbox(int l, double x0, double x1, double y0, double y1, int number) {
  if (l < 0 || l >= rte_en.clr.L) rte_fatal(number, -1, 0, 0, 1);
  // The new box replaces what the layer held and is not merged with it, so a second call for the
  // same layer would lose the first box.
  float *b = rte_en.clr.box[l];
  // These floats become the search keys of the index. Insertion and removal each compute the box
  // afresh and the trees compare keys exactly, so an object's geometry must not change while it is
  // in the index.
  b[0] = (float)x0, b[1] = (float)x1, b[2] = (float)y0, b[3] = (float)y1;
}

// Only the x ends are compared: a box of zero width counts as absent even if it has height.
bool anybox() {
  for (int l = 0; l < rte_en.clr.L; ++l)
    if (rte_en.clr.box[l][0] != rte_en.clr.box[l][1]) return true;
  return false;
}

// The box of a point list (arcs included) into b: xmin, xmax, ymin, ymax.
void polybox(const GeoPoint *p, int n, double b[4]) {
  GeoWork &w = rte_if.work;
  // A failed box becomes all zeros. Shifting it by a pad position keeps both x ends equal, so the
  // layer still reads as empty.
  if (geo_polybox(&w, p, n) != 0)
    b[0] = b[1] = b[2] = b[3] = 0;
  else
    b[0] = w.box.xmin, b[1] = w.box.xmax, b[2] = w.box.ymin, b[3] = w.box.ymax;
}

// The pad stack's shape turned and mirrored by the footprint; heap results are owned by own.
const GeoPoint *turned(const RteFootprint &fp, const GeoPoint *pts, int n, RteOwned &own) {
  const GeoPoint *t;
  int r = geo_transpoly(&rte_if.work, &t, pts, n, fp.angle, fp.mirror >= 0, 0);
  if (r < 0) rte_nomem();
  // Only result 1 hands over a heap block, so own has to live as long as the returned points are
  // read.
  if (r == 1) own.p = const_cast<GeoPoint *>(t);
  return t;
}

// The layer of pad layer slot i of an object on base layer b with mirror layer m.
int slotlayer(int b, int m, int i) { return m >= 0 && m >= i ? b + m - i : b + i; }

// A segment of a point sequence (straight or arc), given as three GeoPoints at most.
struct Seg {
  // A straight segment fills two entries, start and end; an arc fills three in the order start,
  // centre, end.
  GeoPoint p[3];
  int n = 0;
};

// The box of a segment's outline with the width: a straight segment's box widened by half the
// width, an arc's outline box.
void segbox(const Seg &s, double width, double b[4]) {
  // Callers drop segments with n 0 first, since anything but 2 is taken for an arc here. With
  // width 10, the segment (0,0) to (100,0) gives x -5 to 105 and y -5 to 5.
  if (s.n == 2) {
    double hw = width / 2;
    b[0] = std::min(s.p[0].x, s.p[1].x) - hw, b[1] = std::max(s.p[0].x, s.p[1].x) + hw;
    b[2] = std::min(s.p[0].y, s.p[1].y) - hw, b[3] = std::max(s.p[0].y, s.p[1].y) + hw;
    return;
  }
  const GeoPoint *o;
  int no = 0;
  // An arc can bulge past its end points, so its box is taken from the real outline and not from
  // the three points.
  geo_segoutline(&rte_if.work, s.p, 3, 0, width, &o, &no);
  if (no == 0) {
    b[0] = b[1] = b[2] = b[3] = 0;
    return;
  }
  polybox(o, no, b);
}

// The segment of an object made of points: point row to the next (straight), or an arc through
// row, row + 1, row + 2 when the next point is an arc centre (fatal arcnum when it is missing).
// n 0: point row starts no segment (the last point, an arc centre).
template <class Pt, class TypeOf>
Seg segat(const Pt *pts, int n, int row, TypeOf typeof_, int arcnum) {
  Seg s;
  // For the rows corner, centre, corner, row 0 yields the whole arc, while row 1 (a centre) and
  // row 2 (the last point) yield nothing, so each piece belongs to exactly one row. The caller has
  // already checked row against n.
  if (row == n - 1 || typeof_(pts[row]) != 0) return s;
  int t = typeof_(pts[row + 1]);
  auto gp = [](const Pt &p, int type) {
    return GeoPoint{(float)p.x, (float)p.y, (signed char)type};
  };
  s.p[0] = gp(pts[row], GEO_PT_CORNER);
  if (t == 0) {
    s.p[1] = gp(pts[row + 1], GEO_PT_CORNER);
    s.n = 2;
    return s;
  }
  if (row + 2 >= n) rte_fatal(arcnum, -1, 0, 0, 1);
  // Type 2 is a clockwise arc; any other nonzero type is taken as counter-clockwise.
  s.p[1] = gp(pts[row + 1], t == 2 ? GEO_PT_CW : GEO_PT_CCW);
  s.p[2] = gp(pts[row + 2], GEO_PT_CORNER);
  s.n = 3;
  return s;
}

const RteObj &objat(int index, int number) {
  if (index < 0 || index >= rte_en.objs.count) rte_fatal(number, -1, 0, 0, 1);
  return *rte_en.objs.at(index);
}

// Boxes of a pad object on every layer it has pad copper.
void padboxes(int index) {
  RteEngine &e = rte_en;
  const RteObj &o = objat(index, 1271);
  const RteFootprint &fp = *e.footprints.at(o.footprint);
  const RtePadstack &ps = *e.padstacks.at(fp.padstack);
  double cx = rte_objx(index), cy = rte_objy(index);
  for (int i = 0; i < RTE_MAXLAYERS; ++i) {
    // A slot without points has no copper, and its layer keeps the empty box.
    if (ps.nshape[i] <= 0) continue;
    RteOwned own;
    double b[4];
    polybox(turned(fp, ps.shape[i], ps.nshape[i], own), ps.nshape[i], b);
    // With alllayers set, the first filled slot stands for every layer of the index, so the
    // remaining slots are not looked at.
    if (ps.alllayers) {
      for (int l = 0; l < e.clr.L; ++l) setbox(l, b[0] + cx, b[1] + cx, b[2] + cy, b[3] + cy, 1280);
      return;
    }
    // With base layer 2 and mirror layer 3, slot 0 lands on layer 2 + 3 - 0 = 5 and slot 3 on
    // layer 2, while slot 4 lies beyond the mirrored range and goes to layer 6.
    setbox(slotlayer(o.layer, fp.mirror, i), b[0] + cx, b[1] + cx, b[2] + cy, b[3] + cy, 1280);
  }
}

int geotype(const RteGeoPt &p) { return p.flags & RTE_GP_TYPE; }
int tracetype(const GeoPoint &p) { return p.type; }
int stubtype(const RteStubPoint &) { return 0; }

// The chk points take precedence over pts when present. Box, outline and pad test all choose
// through this function, so they see the same geometry; either array is indexed up to the stub's
// n.
const RteStubPoint *stubpts(const RteStub &s) { return s.chk ? s.chk : s.pts; }

void viaboxes(int v) {
  const RteViaType &t = *rte_en.viatypes.at(v);
  for (int l = 0; l < rte_en.clr.L; ++l)
    if (t.layers[l]) setbox(l, t.box[l][0], t.box[l][1], t.box[l][2], t.box[l][3], 1304);
}

// The outline buffer takes n points, shifted by (dx, dy).
void outset(const GeoPoint *p, int n, double dx, double dy) {
  RteClrIndex &x = rte_en.clr;
  // The old buffer goes first, so p must not point into the current outline.
  rte_clroutlinefree();
  GeoPoint *d = x.fixed;
  // Up to RTE_CLRFIXED points stay in the built-in array; a larger outline gets a heap block, and
  // the allocated flag tells rte_clroutlinefree to release it.
  if (n > RTE_CLRFIXED) {
    d = static_cast<GeoPoint *>(rte_malloc(sizeof(GeoPoint) * n));
    x.allocated = 1;
  }
  for (int i = 0; i < n; ++i)
    d[i] = GeoPoint{(float)(p[i].x + dx), (float)(p[i].y + dy), p[i].type};
  x.pts = d;
  x.n = n;
}

void segoutline(const Seg &s, double width) {
  // Nothing is written for a row that starts no segment; the outline stays empty because
  // rte_clroutline cleared it beforehand.
  if (s.n == 0) return;
  const GeoPoint *o;
  int no = 0;
  geo_segoutline(&rte_if.work, s.p, s.n, 0, width, &o, &no);
  outset(o, no, 0, 0);
}

// The outline of a pad object on the current layer.
void padoutline(int index, int number) {
  RteEngine &e = rte_en;
  const RteObj &o = objat(index, number);
  const RteFootprint &fp = *e.footprints.at(o.footprint);
  const RtePadstack &ps = *e.padstacks.at(fp.padstack);
  // The pad's slots count upwards from its base layer, so a layer below that has no slot.
  int rel = e.clr.layer - o.layer;
  if (rel < 0) return;
  // This inverts slotlayer, whose mirrored half is its own inverse: with base layer 2 and mirror
  // layer 3, current layer 5 gives rel 3 and slot 0, the slot that padboxes put on layer 5.
  int slot = fp.mirror >= 0 && fp.mirror >= rel ? fp.mirror - rel : rel;
  if (ps.alllayers) slot = 0;
  if (slot < 0 || slot >= RTE_MAXLAYERS) rte_fatal(1282, -1, 0, 0, 1);
  if (ps.nshape[slot] <= 0) return;
  RteOwned own;
  const GeoPoint *t = turned(fp, ps.shape[slot], ps.nshape[slot], own);
  outset(t, ps.nshape[slot], rte_objx(index), rte_objy(index));
}

void viaoutline(int v) {
  RteEngine &e = rte_en;
  const RteViaType &t = *e.viatypes.at(v);
  int l = e.clr.layer;
  if (l < 0 || l >= RTE_MAXLAYERS || !t.layers[l]) return;
  const RtePadstack &ps = *e.padstacks.at(t.padstack);
  // Via pad stacks are indexed by the signal layer directly, with no base layer, turning or
  // mirroring.
  int slot = ps.alllayers ? 0 : l;
  if (ps.nshape[slot] > 0) outset(ps.shape[slot], ps.nshape[slot], t.px, t.py);
}

}  // namespace

// Returns 1 when at least one layer has a box, else 0. The boxes stay in the shared index state
// until the next call overwrites them, so callers must read them before asking for another object.
// The net stays -1 for kinds that carry none, such as via types, stubs and probes.
int rte_clrbox(int kind, int index, int row, int *net) {
  RteEngine &e = rte_en;
  clearboxes();
  *net = -1;
  double b[4];
  switch (kind) {
    case RTE_CLR_PAD:
      padboxes(index);
      *net = e.objs.at(index)->net;
      break;
    case RTE_CLR_ROUTE: {
      if (index < 0 || index >= e.routes.count) rte_fatal(1290, -1, 0, 0, 1);
      const RteRoute &r = *e.routes.at(index);
      *net = r.net;
      // A deleted route has no box, and rte_clrremove gives up when there is none. Its rows must
      // therefore leave the index before the flag is set.
      if (r.flags & RTE_RT_DELETED) break;
      if (row < 0 || row >= r.ngeo) rte_fatal(1293, -1, 0, 0, 1);
      const RteGeoPt &p = r.geo[row];
      // In an object point the layer field holds an object index, not a layer, so the row takes
      // the boxes of that pad.
      if ((p.flags & RTE_GP_ROLE) == RTE_GP_OBJ) {
        padboxes(p.layer);
        break;
      }
      Seg s = segat(r.geo, r.ngeo, row, geotype, 1298);
      if (s.n == 0) break;
      segbox(s, r.width, b);
      setbox(p.layer, b[0], b[1], b[2], b[3], 1296);
      break;
    }
    case RTE_CLR_AREA: {
      if (index < 0 || index >= e.areas.count) rte_fatal(1274, -1, 0, 0, 1);
      const RteArea &a = *e.areas.at(index);
      // Only a copper area with a valid copper reference has a net; other areas keep -1.
      if (a.type == RTE_AREA_COPPER && a.value >= 0) *net = e.coppers.at(a.value)->net;
      if (a.type == RTE_AREA_OUTLINE) break;
      polybox(a.pts, a.n, b);
      // A negative layer means that the area applies to every signal layer.
      if (a.layer < 0) {
        for (int l = 0; l < e.clr.L; ++l) setbox(l, b[0], b[1], b[2], b[3], 1285);
      } else {
        setbox(a.layer, b[0], b[1], b[2], b[3], 1285);
      }
      break;
    }
    case RTE_CLR_TRACE: {
      if (index < 0 || index >= e.traces.count) rte_fatal(1277, -1, 0, 0, 1);
      const RteGeoTrace &t = *e.traces.at(index);
      *net = t.net;
      if (row < 0 || row >= t.n) rte_fatal(1281, -1, 0, 0, 1);
      Seg s = segat(t.pts, t.n, row, tracetype, 1301);
      if (s.n == 0) break;
      segbox(s, t.width, b);
      setbox(t.layer, b[0], b[1], b[2], b[3], 1288);
      break;
    }
    case RTE_CLR_VIATYPE:
      if (index < 0 || index >= e.viatypes.count) rte_fatal(1304, -1, 0, 0, 1);
      viaboxes(index);
      break;
    case RTE_CLR_STUB: {
      if (index < 0 || index >= e.stubs.count) rte_fatal(1219, -1, 0, 0, 1);
      const RteStub &st = e.stubs.base[index];
      if (row < 0 || row >= st.n) rte_fatal(1220, -1, 0, 0, 1);
      const RteStubPoint *pts = stubpts(st);
      // Here the layer field of an object point is a via type index.
      if (pts[row].flags & RTE_GP_OBJ) {
        viaboxes(pts[row].layer);
        break;
      }
      Seg s = segat(pts, st.n, row, stubtype, 1226);
      if (s.n == 0) break;
      segbox(s, st.width, b);
      setbox(st.layer, b[0], b[1], b[2], b[3], 1221);
      break;
    }
    case RTE_CLR_RECT: {
      RteProbe &p = e.clr.probe;
      // The swap changes the probe itself, so the outline built later finds x1 <= x2 and y1 <= y2,
      // which its corner arithmetic relies on.
      if (p.x1 > p.x2) std::swap(p.x1, p.x2);
      if (p.y1 > p.y2) std::swap(p.y1, p.y2);
      if (p.layer >= 0 && p.layer < e.clr.L) setbox(p.layer, p.x1, p.x2, p.y1, p.y2, 1306);
      break;
    }
    case RTE_CLR_SEG: {
      const RteProbe &p = e.clr.probe;
      // A probe off the indexed layers simply gets no box, whereas setbox would treat it as fatal.
      // The half width is added because the probe coordinates are the centre line; for a rectangle
      // they are already the outer edges.
      if (p.layer >= 0 && p.layer < e.clr.L)
        setbox(p.layer, std::min(p.x1, p.x2) - p.hw, std::max(p.x1, p.x2) + p.hw,
               std::min(p.y1, p.y2) - p.hw, std::max(p.y1, p.y2) + p.hw, 1306);
      break;
    }
    default: rte_fatal(1306, -1, 0, 0, 1);
  }
  return anybox() ? 1 : 0;
}

// The index stores this pointer and removal finds the entry by comparing it, so the handle must
// keep its address while the object is indexed. Kinds with rows have one handle per row; both
// probe kinds share a single one.
RteClrHandle *rte_clrhandle(int kind, int index, int row) {
  RteEngine &e = rte_en;
  RteClrHandle *h = nullptr;
  auto node = [](RteNode *n) { return n ? &n->hnd : nullptr; };
  switch (kind) {
    case RTE_CLR_PAD:
      if (index >= 0 && index < e.objs.count) h = node(e.objs.at(index)->clr);
      break;
    case RTE_CLR_ROUTE:
      if (index >= 0 && index < e.routes.count && e.routes.at(index)->hnd && row >= 0 &&
          row < e.routes.at(index)->ngeo)
        h = &e.routes.at(index)->hnd[row];
      break;
    case RTE_CLR_AREA:
      if (index >= 0 && index < e.areas.count) h = node(e.areas.at(index)->clr);
      break;
    case RTE_CLR_TRACE:
      if (index >= 0 && index < e.traces.count && e.traces.at(index)->hnd && row >= 0 &&
          row < e.traces.at(index)->n)
        h = &e.traces.at(index)->hnd[row];
      break;
    case RTE_CLR_VIATYPE:
      if (index >= 0 && index < e.viatypes.count) h = node(e.viatypes.at(index)->clrnode);
      break;
    case RTE_CLR_STUB:
      if (index >= 0 && index < e.stubs.count && e.stubs.base[index].hnd && row >= 0 &&
          row < e.stubs.base[index].n)
        h = &e.stubs.base[index].hnd[row];
      break;
    case RTE_CLR_RECT:
    case RTE_CLR_SEG: h = &e.clr.probehandle; break;
    default: rte_fatal(1317, -1, 0, 0, 1);
  }
  // An object without a handle slot is fatal, with a number that depends on the kind, so callers
  // never get null.
  if (!h) rte_fatal(1311 + kind, -1, 0, 0, 1);
  return h;
}

void rte_clroutlinefree() {
  RteClrIndex &x = rte_en.clr;
  if (x.allocated && x.pts) rte_free(x.pts);
  x.allocated = 0;
  // Pointing back to the built-in array makes repeated calls harmless and leaves pts usable even
  // with no points.
  x.pts = x.fixed;
  x.n = 0;
}

// The object and layer come from kind, index, row and layer in the index state, which the caller
// sets first; the result is left in pts and n. An n of 0 means that the object has no copper on
// that layer.
void rte_clroutline(double dx, double dy) {
  RteEngine &e = rte_en;
  RteClrIndex &x = e.clr;
  rte_clroutlinefree();
  int index = x.index, row = x.row;
  switch (x.kind) {
    case RTE_CLR_PAD: padoutline(index, 1272); break;
    case RTE_CLR_ROUTE: {
      if (index < 0 || index >= e.routes.count) rte_fatal(1291, -1, 0, 0, 1);
      const RteRoute &r = *e.routes.at(index);
      if (r.flags & RTE_RT_DELETED) break;
      if (row < 0 || row >= r.ngeo) rte_fatal(1294, -1, 0, 0, 1);
      const RteGeoPt &p = r.geo[row];
      if ((p.flags & RTE_GP_ROLE) == RTE_GP_OBJ) {
        padoutline(p.layer, 1297);
        break;
      }
      if (p.layer != x.layer) break;
      segoutline(segat(r.geo, r.ngeo, row, geotype, 1299), r.width);
      break;
    }
    case RTE_CLR_AREA: {
      if (index < 0 || index >= e.areas.count) rte_fatal(1275, -1, 0, 0, 1);
      const RteArea &a = *e.areas.at(index);
      if (a.type == RTE_AREA_OUTLINE || (a.layer >= 0 && a.layer != x.layer)) break;
      // The points are copied, so the shift at the end moves the outline and leaves the area's own
      // points alone.
      outset(a.pts, a.n, 0, 0);
      break;
    }
    case RTE_CLR_TRACE: {
      if (index < 0 || index >= e.traces.count) rte_fatal(1278, -1, 0, 0, 1);
      const RteGeoTrace &t = *e.traces.at(index);
      if (row < 0 || row >= t.n) rte_fatal(1283, -1, 0, 0, 1);
      if (t.layer != x.layer) break;
      segoutline(segat(t.pts, t.n, row, tracetype, 1302), t.width);
      break;
    }
    case RTE_CLR_VIATYPE:
      if (index < 0 || index >= e.viatypes.count) rte_fatal(1305, -1, 0, 0, 1);
      viaoutline(index);
      break;
    case RTE_CLR_STUB: {
      if (index < 0 || index >= e.stubs.count) rte_fatal(1222, -1, 0, 0, 1);
      const RteStub &st = e.stubs.base[index];
      if (row < 0 || row >= st.n) rte_fatal(1223, -1, 0, 0, 1);
      const RteStubPoint *pts = stubpts(st);
      if (pts[row].flags & RTE_GP_OBJ) {
        viaoutline(pts[row].layer);
        break;
      }
      if (st.layer != x.layer) break;
      segoutline(segat(pts, st.n, row, stubtype, 1225), st.width);
      break;
    }
    case RTE_CLR_RECT: {
      const RteProbe &p = x.probe;
      if (p.layer != x.layer) break;
      double h = p.hw, x1 = p.x1, x2 = p.x2, y1 = p.y1, y2 = p.y2;
      const int C = GEO_PT_CORNER, A = GEO_PT_CCW;
      // A rectangle at most 0.01 across its narrow direction has no room for four rounded corners,
      // so it becomes a bar of width 2h with round ends; orient tells which direction is the
      // narrow one.
      bool thin = p.orient ? x2 - x1 <= 0.01 : y2 - y1 <= 0.01;
      if (thin && p.orient) {
        double xc = (x1 + x2) / 2;
        // With x 10, y 0 to 100 and h 4, the lower arc runs from (6,4) about (10,4) to (14,4) and
        // just touches y 0, so the round ends stay within the given length.
        GeoPoint o[6] = {
            {(float)(xc - h), (float)(y1 + h), C}, {(float)xc, (float)(y1 + h), A},
            {(float)(xc + h), (float)(y1 + h), C}, {(float)(xc + h), (float)(y2 - h), C},
            {(float)xc, (float)(y2 - h), A},       {(float)(xc - h), (float)(y2 - h), C}};
        outset(o, 6, 0, 0);
      } else if (thin) {
        double yc = (y1 + y2) / 2;
        // The list is closed: its last entry is an arc centre, and that arc ends at the first
        // point.
        GeoPoint o[6] = {
            {(float)(x1 + h), (float)(yc - h), C}, {(float)(x2 - h), (float)(yc - h), C},
            {(float)(x2 - h), (float)yc, A},       {(float)(x2 - h), (float)(yc + h), C},
            {(float)(x1 + h), (float)(yc + h), C}, {(float)(x1 + h), (float)yc, A}};
        outset(o, 6, 0, 0);
      } else {
        // Each corner is an arc of radius h, listed counter-clockwise. For 0 to 20 by 0 to 10 with
        // h 2, the first runs from (18,0) about (18,2) to (20,2).
        GeoPoint o[12] = {
            {(float)(x2 - h), (float)y1, C},       {(float)(x2 - h), (float)(y1 + h), A},
            {(float)x2, (float)(y1 + h), C},       {(float)x2, (float)(y2 - h), C},
            {(float)(x2 - h), (float)(y2 - h), A}, {(float)(x2 - h), (float)y2, C},
            {(float)(x1 + h), (float)y2, C},       {(float)(x1 + h), (float)(y2 - h), A},
            {(float)x1, (float)(y2 - h), C},       {(float)x1, (float)(y1 + h), C},
            {(float)(x1 + h), (float)(y1 + h), A}, {(float)(x1 + h), (float)y1, C}};
        outset(o, 12, 0, 0);
      }
      break;
    }
    case RTE_CLR_SEG: {
      const RteProbe &p = x.probe;
      if (p.layer != x.layer) break;
      Seg s;
      s.p[0] = GeoPoint{(float)p.x1, (float)p.y1, GEO_PT_CORNER};
      s.p[1] = GeoPoint{(float)p.x2, (float)p.y2, GEO_PT_CORNER};
      s.n = 2;
      // The probe holds half the width, while the outline call takes the full one.
      segoutline(s, 2 * p.hw);
      break;
    }
    default: rte_fatal(1307, -1, 0, 0, 1);
  }
  // The shift comes after every kind has filled the buffer, so arc centres move together with
  // their corners.
  if ((dx != 0 || dy != 0) && x.n > 0)
    for (int i = 0; i < x.n; ++i)
      x.pts[i].x = (float)(x.pts[i].x + dx), x.pts[i].y = (float)(x.pts[i].y + dy);
}

int rte_padlike(int kind, int index, int row) {
  RteEngine &e = rte_en;
  // Setting 0 counts all pad objects and vias as pads, 1 counts only pins, and any other value
  // counts all pad objects but no vias. Areas count under every setting.
  int p56 = rte_par.val[RTE_P_VIACOLUMN];
  switch (kind) {
    case RTE_CLR_PAD:
      if (index < 0 || index >= e.objs.count) rte_fatal(1321, -1, 0, 0, 1);
      return !(p56 == 1 && e.objs.at(index)->kind != RTE_OBJ_PIN);
    case RTE_CLR_AREA: return 1;
    case RTE_CLR_VIATYPE: return p56 == 0;
    case RTE_CLR_STUB: {
      if (index < 0 || index >= e.stubs.count) rte_fatal(1322, -1, 0, 0, 1);
      const RteStub &st = e.stubs.base[index];
      if (row < 0 || row >= st.n) rte_fatal(1322, -1, 0, 0, 1);
      // Only the via points of a stub can count; its track segments never do.
      return (stubpts(st)[row].flags & RTE_GP_OBJ) && p56 == 0;
    }
    // Routes are never pad-like, even at a row that refers to a pad object.
    case RTE_CLR_ROUTE:
    case RTE_CLR_TRACE:
    case RTE_CLR_RECT:
    case RTE_CLR_SEG: return 0;
    default: rte_fatal(1323, -1, 0, 0, 1);
  }
}
