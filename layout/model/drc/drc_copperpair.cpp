// Design rule check: the other side of the copper distance check: the items of a candidate node
// compared with the checked item (drc_st).
//
// Required distance of a pair: the default D of the pair's kinds (copper/copper between
// polygons, trace/copper between a polygon and a path, trace/trace between paths; via pad
// copper takes the trace distances), raised to the checked and the other net's distances; a
// keepout with flag bit 3 requires 0. The touch tests fold the required distance into the width
// of the tested stroke (t = 2 x required + width); the exact distance is computed only for pairs
// that touch.
#include <algorithm>
#include <cmath>

#include "drc_int.h"
#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "ldm_net.h"
#include "ldm_text.h"

namespace {

constexpr int KEEPOUT_ZERO = 0x08;  // keepout flag bit 3: the pair is an error only on touch
constexpr int KEEPOUT_PAIR = 0x10;  // keepout flag bit 4: compared with other keepouts

// The other polygon of a comparison.
struct Other {
  const GeoPoint *pts;
  int n;
  int kind, flags, layer, net;
  int *level;
  int viapad;
};

// The record of the other polygon while it is compared (for the documentary pair).
LdmPoly *opolyrec = nullptr;

double dtt() { return drc_dist(0); }
double dtc() { return drc_dist(1); }
double dcc() { return drc_dist(2); }

bool onchecked(const int *level) {
  return level && drc_st.level != DRC_NOLEVEL && *level == drc_st.level;
}

bool zerokeepout(int kind, int flags) { return kind == LDM_POLY_KEEPOUT && (flags & KEEPOUT_ZERO); }

void grow(const double *b, double g, double *out) {
  out[0] = b[0] - g, out[1] = b[1] - g, out[2] = b[2] + g, out[3] = b[3] + g;
}

// Both ends beyond the same side of box.
bool beyond(const GeoPoint &a, const GeoPoint &b, const double *box) {
  return (a.x < box[0] && b.x < box[0]) || (a.x > box[2] && b.x > box[2]) ||
         (a.y < box[1] && b.y < box[1]) || (a.y > box[3] && b.y > box[3]);
}

// A distance result: -1 (no distance) counts as 0; other negative values fail.
bool distok(int r, double *d) {
  if (r == -1) *d = 0;
  return r >= 0 || r == -1;
}

int report(const double *a, const double *b, int layer, double req, double found, int *level) {
  return drc_report(drc_st.other, drc_st.checked, a, b, layer, req, found, DRC_ERR_DIST, 0, level,
                    drc_st.layer);
}

// Segment i of a path, for the segment loops: 1 arc, 0 straight, -1 no segment.
int segat(const GeoPoint *p, int n, int i, double *box) { return drc_segbox(p, n, i, box); }

// Polygon poly (pn points, box pbox) against path p (n points, width w) with required distance
// req: every segment of the path that touches. polyfirst: the polygon is the checked item.
int polypath(const GeoPoint *poly, int pn, const double *pbox, const GeoPoint *p, int n, double w,
             double req, const double *prebox, int otherlayer, int *level) {
  GeoWork *wk = &drc_st.work;
  const double t = 2 * req + w;
  double b1[4];
  grow(pbox, t / 2, b1);
  for (int i = 0; i + 1 < n; i++) {
    double sb[4];
    int arc = segat(p, n, i, sb);
    if (arc < 0) continue;
    int touch;
    if (arc) {
      touch = geo_segpolycross(wk, poly, pn, p, n, i, t);
    } else {
      if (beyond(p[i], p[i + 1], prebox)) continue;
      touch = geo_linepolycross(wk, poly, pn, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, t);
    }
    if (touch < 0) return -1;
    if (!touch) continue;
    double d = 0;
    if (!distok(geo_polysegdist(wk, poly, pn, p, n, i, w, &d), &d)) return -1;
    double b2[4];
    grow(sb, t / 2, b2);
    if (report(b1, b2, otherlayer, req, d, level) != 0) return -1;
  }
  return 0;
}

// Checked path (drc_st) against the other path q (m points, width wq).
int pathpath(const GeoPoint *q, int m, double wq, double req, int otherlayer, int *level) {
  GeoWork *wk = &drc_st.work;
  const GeoPoint *p = drc_st.points;
  const int n = drc_st.npoints;
  const double wp = drc_st.width, t = 2 * req + wq, g = (wp + t) / 2;
  for (int j = 0; j + 1 < n; j++) {
    double jb[4];
    int jarc = segat(p, n, j, jb);
    if (jarc < 0) continue;
    double pre[4];
    grow(jb, g, pre);
    for (int i = 0; i + 1 < m; i++) {
      double ib[4];
      int iarc = segat(q, m, i, ib);
      if (iarc < 0) continue;
      int touch;
      if (jarc || iarc) {
        touch = geo_pathsegtouch(wk, p, n, j, wp, q, m, i, t);
      } else {
        if (beyond(q[i], q[i + 1], pre)) continue;
        touch = geo_segsegtouch(wk, p[j].x, p[j].y, p[j + 1].x, p[j + 1].y, wp, q[i].x, q[i].y,
                                q[i + 1].x, q[i + 1].y, t);
      }
      if (touch < 0) return -1;
      if (!touch) continue;
      double d = 0;
      if (!distok(geo_pathsegdist(wk, p, n, j, wp, q, m, i, wq, &d), &d)) return -1;
      double b1[4], b2[4];
      grow(jb, g, b1);
      grow(ib, g, b2);
      if (report(b1, b2, otherlayer, req, d, level) != 0) return -1;
    }
  }
  return 0;
}

// Default distance of the checked polygon against another polygon.
double polypolydef(int otherviapad) {
  if (drc_st.viapad && otherviapad) return dtt();
  if (drc_st.viapad || otherviapad) return dtc();
  return dcc();
}

// The polygon comparison of the checked item and the other polygon o.
int polycheck(const Other &o) {
  GeoWork *wk = &drc_st.work;
  if (geo_polybox(wk, o.pts, o.n) != 0) return -1;
  double obox[4] = {wk->box.xmin, wk->box.ymin, wk->box.xmax, wk->box.ymax};
  if (drc_st.itemtype == DRC_CK_PATH) {
    double req = drc_pairdist(o.viapad ? dtt() : dtc(), o.net);
    if (zerokeepout(o.kind, o.flags)) req = 0;
    double pre[4];
    grow(obox, (2 * req + drc_st.width) / 2, pre);
    return polypath(o.pts, o.n, obox, drc_st.points, drc_st.npoints, drc_st.width, req, pre,
                    o.layer, o.level);
  }
  if (drc_st.layer >= LDM_LAYER_DOC) {
    if (drc_st.kind != LDM_POLY_KEEPOUT || o.kind != LDM_POLY_KEEPOUT) return 0;
    return drc_docpair(opolyrec, o.pts, o.n, o.layer);
  }
  const bool ckkeep = drc_st.kind == LDM_POLY_KEEPOUT, okeep = o.kind == LDM_POLY_KEEPOUT;
  if (ckkeep && okeep &&
      (!((drc_st.flags | o.flags) & KEEPOUT_PAIR) || drc_st.other == drc_st.checked))
    return 0;
  if (okeep && !(o.flags & KEEPOUT_PAIR) && drc_st.ispart) return 0;
  if (ckkeep && !(drc_st.flags & KEEPOUT_PAIR) && drc_st.otherpart) return 0;
  double req = drc_pairdist(polypolydef(o.viapad), o.net);
  if (zerokeepout(drc_st.kind, drc_st.flags) || zerokeepout(o.kind, o.flags)) req = 0;
  const double *cb = drc_st.ckbox;
  // Boxes farther apart than required cannot hold an error (the distance is at least the gap).
  double gx = std::max(obox[0] - cb[2], cb[0] - obox[2]);
  double gy = std::max(obox[1] - cb[3], cb[1] - obox[3]);
  double gap = std::hypot(std::max(gx, 0.0), std::max(gy, 0.0));
  if (gap > req + 0.01) return 0;
  double d = 0;
  int r = geo_polypolydist(wk, o.pts, o.n, drc_st.points, drc_st.npoints, &d);
  if (!distok(r, &d)) return -1;
  if (d > req) return 0;
  double b1[4], b2[4];
  grow(obox, dcc(), b1);
  grow(cb, dcc(), b2);
  return report(b1, b2, o.layer, req, d, o.level);
}

int omacro(LdmMacro *m, int, int marker, const char *refname, void *, int *level) {
  if (onchecked(level)) return 0;
  if (ldm_elem.viapadtrc == 1) {
    if (m->CLASS == 102) {
      drc_st.othervia = (!refname || !*refname) ? 1 : 0;
      drc_st.otherpadset = 0;
    } else if (m->CLASS == 103) {
      if (drc_st.othervia) drc_st.otherpadset = 1, drc_st.otherpaddepth = ldm_scandepth();
    } else {
      drc_st.otherpadset = 0;
    }
  }
  if (marker) return 1;
  if (m->CLASS == 101) return 2;
  return ldm_scantransform(m->MLX, m->MLY, m->MUX, m->MUY);
}

bool otherviapad() {
  return ldm_elem.viapadtrc == 1 && drc_st.otherpadset && ldm_scandepth() == drc_st.otherpaddepth;
}

int fail() {
  drc_st.failed = 1;
  return -1;
}

int opoly(LdmPoly *poly, const GeoPoint *points, int layer, int, int tree, int *level) {
  const int kind = poly->TYP, flags = (unsigned char)poly->SUBTYP;
  if (kind != LDM_POLY_COPPER && kind != LDM_POLY_KEEPOUT && kind != LDM_POLY_POWER) return 0;
  if (drc_skipkeepout(kind, flags, layer)) return 0;
  // A keepout on a documentary layer meets only one with no flags or a common flag bit.
  if (kind == LDM_POLY_KEEPOUT && layer >= LDM_LAYER_DOC && flags && drc_st.flags &&
      !(flags & drc_st.flags))
    return 0;
  if (onchecked(level)) return 0;
  int net = tree;
  if (kind == LDM_POLY_COPPER && net < 0 && level) net = drc_levelnet(*level);
  Other o{points, poly->PN, kind, flags, layer, net, level, otherviapad() ? 1 : 0};
  opolyrec = poly;
  int r = polycheck(o);
  opolyrec = nullptr;
  return r == 0 ? 0 : fail();
}

int opath(LdmLine *path, const GeoPoint *points, int layer, int, int *level) {
  if (onchecked(level)) return 0;
  int net = path->TREE;
  if (net < 0 && level) net = drc_levelnet(*level);
  int r;
  if (drc_st.itemtype == DRC_CK_POLY) {
    double req = drc_pairdist(drc_st.viapad ? dtt() : dtc(), net);
    if (zerokeepout(drc_st.kind, drc_st.flags)) req = 0;
    double pre[4];
    grow(drc_st.win, (2 * req + path->WIDTH) / 2, pre);
    r = polypath(drc_st.points, drc_st.npoints, drc_st.ckbox, points, path->PN, path->WIDTH, req,
                 pre, layer, level);
  } else {
    if (drc_st.partref >= 0 && ldm_scanpartidx() == drc_st.partref) return 0;
    r = pathpath(points, path->PN, path->WIDTH, drc_pairdist(dtt(), net), layer, level);
  }
  return r == 0 ? 0 : fail();
}

// The text stroke being compared (ldm_vecttext callback) and its text's layer and width.
int strokelayer;
double strokewidth;

int ostroke(double x1, double y1, double x2, double y2) {
  GeoPoint s[2] = {{(float)x1, (float)y1, GEO_PT_CORNER}, {(float)x2, (float)y2, GEO_PT_CORNER}};
  int r;
  if (drc_st.itemtype == DRC_CK_POLY) {
    double req = drc_pairdist(drc_st.viapad ? dtt() : dtc(), -1);
    if (zerokeepout(drc_st.kind, drc_st.flags)) req = 0;
    double pre[4];
    grow(drc_st.win, (2 * req + strokewidth) / 2, pre);
    r = polypath(drc_st.points, drc_st.npoints, drc_st.ckbox, s, 2, strokewidth, req, pre,
                 strokelayer, nullptr);
  } else {
    r = pathpath(s, 2, strokewidth, drc_pairdist(dtt(), -1), strokelayer, nullptr);
  }
  return r == 0 ? 0 : -1;
}

int otext(LdmText *text, double x, double y, double angle, int mirror, int layer, double size,
          const char *shown, int) {
  if (layer >= LDM_LAYER_DOC || !shown || !*shown) return 0;
  if (text->WIDTH > 0.01) {
    strokelayer = layer, strokewidth = text->WIDTH;
    int r = ldm_vecttext(x, y, angle, mirror, size, 0, 0, text->MODE, shown, ostroke);
    return r == 0 ? 0 : fail();
  }
  GeoPoint box[4];
  if (drc_textcorners(text, x, y, angle, mirror, size, shown, box) != 0) return fail();
  Other o{box, 4, LDM_POLY_COPPER, 0, layer, -1, nullptr, 0};
  return polycheck(o) == 0 ? 0 : fail();
}

}  // namespace

int drc_scanother(LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  drc_st.other = n;
  drc_st.otherpart = e && e->TYP == LDM_ITEM_NREF;
  drc_st.otherpoly = e && e->TYP == LDM_ITEM_POLY;
  drc_st.otherrule = n->RULEOBJID;
  drc_st.othervia = drc_st.otherpadset = 0;
  drc_st.otherpaddepth = -1;
  LdmScanTextFn text = drc_st.textbox ? nullptr : otext;
  int r =
      ldm_scanelem(n, 0, 0, 0, 0, 0, omacro, opoly, opath, text, nullptr, drc_layerpair, nullptr);
  return r == 0 ? 0 : -1;
}
