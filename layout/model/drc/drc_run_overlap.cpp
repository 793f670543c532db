// Design rule check: the scan for overlapping trace segments of one connectivity level (error
// kind 10) and the segment bodies it compares.
//
// A segment's body is its outline without the round end caps, so that two consecutive segments
// of a trace (which share an end cap) never overlap, while a trace that runs back over itself or
// a segment drawn twice does.
#include <cmath>
#include <new>
#include <vector>

#include "drc_int.h"
#include "geo_poly.h"

namespace {

inline GeoPoint pt(double x, double y, int type = GEO_PT_CORNER) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<signed char>(type)};
}

// Twice the signed area of the corners (arcs taken as chords): negative for a clockwise list.
double cornerarea(const GeoPoint *p, int n) {
  double a = 0;
  int first = -1, prev = -1;
  for (int k = 0; k < n; k++) {
    if (p[k].type != GEO_PT_CORNER) continue;
    if (prev >= 0) a += double(p[prev].x) * p[k].y - double(p[k].x) * p[prev].y;
    if (first < 0) first = k;
    prev = k;
  }
  if (prev >= 0 && first >= 0) a += double(p[prev].x) * p[first].y - double(p[first].x) * p[prev].y;
  return a;
}

// Reverses a closed list in place (the first point stays first) with its arc senses, so that it
// runs the other way round.
void reverseoutline(GeoPoint *p, int n) {
  geo_reversepoly(p, n);
  for (int k = 0; k < n; k++)
    if (p[k].type == GEO_PT_CCW)
      p[k].type = GEO_PT_CW;
    else if (p[k].type == GEO_PT_CW)
      p[k].type = GEO_PT_CCW;
}

}  // namespace

int drc_segbody(const GeoPoint *p, double w, double *box, int count, int i, GeoPoint *out,
                int *nout) {
  *nout = 0;
  if (!p || i < 0 || i > count - 2 || p[i].type != GEO_PT_CORNER) return -1;
  const double h = w / 2;
  const double ax = p[i].x, ay = p[i].y;
  int n = 0;
  if (p[i + 1].type == GEO_PT_CORNER) {
    const double bx = p[i + 1].x, by = p[i + 1].y;
    const double len = std::hypot(bx - ax, by - ay);
    if (len <= 0.01) return -1;
    const double ux = (bx - ax) / len, uy = (by - ay) / len, nx = uy, ny = -ux;
    if (len > w - 0.02) {
      const double e = h + 0.01;
      out[0] = pt(ax + e * ux + h * nx, ay + e * uy + h * ny);
      out[1] = pt(bx - e * ux + h * nx, by - e * uy + h * ny);
      out[2] = pt(bx - e * ux - h * nx, by - e * uy - h * ny);
      out[3] = pt(ax + e * ux - h * nx, ay + e * uy - h * ny);
    } else {
      const double mx = (ax + bx) / 2, my = (ay + by) / 2;
      out[0] = pt(ax + 0.01 * ux, ay + 0.01 * uy);
      out[1] = pt(mx + h * nx, my + h * ny);
      out[2] = pt(bx - 0.01 * ux, by - 0.01 * uy);
      out[3] = pt(mx - h * nx, my - h * ny);
    }
    n = 4;
  } else {
    if (i + 2 > count - 1 || p[i + 2].type != GEO_PT_CORNER) return -1;
    const int sense = p[i + 1].type;
    const double cx = p[i + 1].x, cy = p[i + 1].y, ex = p[i + 2].x, ey = p[i + 2].y;
    const double r = std::hypot(ax - cx, ay - cy);
    if (r <= 0.01) return -1;
    const double ri = r - h, ro = r + h;
    const double a0 = std::atan2(ay - cy, ax - cx);
    double a1 = std::atan2(ey - cy, ex - cx);
    const double twopi = 6.283185307179586;
    if (sense == GEO_PT_CCW) {
      while (a1 < a0) a1 += twopi;
    } else {
      while (a1 > a0) a1 -= twopi;
    }
    const double s = a1 - a0;
    auto at = [&](double rad, double a) {
      return pt(cx + rad * std::cos(a0 + a), cy + rad * std::sin(a0 + a));
    };
    if (std::fabs(s) * ri >= w - 0.02) {
      double d = h / ri * 1.01;
      if (sense == GEO_PT_CW) d = -d;
      out[0] = at(ro, d);
      out[1] = at(ri, d);
      out[2] = pt(cx, cy, sense);
      out[3] = at(ri, s - d);
      out[4] = at(ro, s - d);
      out[5] = pt(cx, cy, sense == GEO_PT_CCW ? GEO_PT_CW : GEO_PT_CCW);
      n = 6;
    } else {
      out[0] = at(r, 0.01 * s);
      out[1] = at(ri, s / 2);
      out[2] = at(r, 0.99 * s);
      out[3] = at(ro, s / 2);
      n = 4;
    }
  }
  // The kernel's relations take counterclockwise outlines; the band of a counterclockwise arc
  // comes out clockwise.
  if (cornerarea(out, n) < 0) reverseoutline(out, n);
  GeoWork &work = drc_st.work;
  if (geo_polybox(&work, out, n) != 0) return -1;
  box[0] = work.box.xmin, box[1] = work.box.ymin, box[2] = work.box.xmax, box[3] = work.box.ymax;
  *nout = n;
  return 0;
}

namespace {

// A segment body of the checked path.
struct Body {
  int seg;
  double box[4];
  GeoPoint pts[6];
  int n;
};

// The checked path of the overlap scan.
struct OvState {
  LdmNode *node = nullptr;  // N
  const LdmLine *line = nullptr;
  GeoPoint first{};  // its first plan point (tells the path apart from others of the node)
  int layer = 0;
  double width = 0;
  int level = DRC_NOLEVEL;
  std::vector<Body> bodies;
  LdmNode *other = nullptr;  // M
  int failed = 0;
};
OvState ov;

bool boxesmeet(const double *a, const double *b) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

int samelayer(int layer) { return layer == ov.layer; }

// Path of M: every segment pair of the same level whose bodies overlap is reported.
int otherpath(LdmLine *l, const GeoPoint *pts, int layer, int, int *level) {
  const int lev = level ? *level : DRC_NOLEVEL;
  if (lev != ov.level) return 0;
  const bool same =
      ov.other == ov.node && l == ov.line && pts[0].x == ov.first.x && pts[0].y == ov.first.y;
  Body bj;
  for (int j = 0; j + 1 < l->PN; j++) {
    if (drc_segbody(pts, l->WIDTH, bj.box, l->PN, j, bj.pts, &bj.n) != 0) continue;
    for (const Body &bi : ov.bodies) {
      if (same && bi.seg == j) continue;
      if (!boxesmeet(bi.box, bj.box)) continue;
      int r = geo_polyoverlap(&drc_st.work, bi.pts, bi.n, bj.pts, bj.n);
      if (r < 0) return ov.failed = 1;
      if (r == 0) continue;
      if (drc_report(ov.other, ov.node, bi.box, bj.box, layer, ov.width, l->WIDTH, DRC_ERR_DUPSEG,
                     0, level, ov.layer) != 0)
        return ov.failed = 1;
    }
  }
  return 0;
}

bool pathorpart(const LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  return e && e->data && (e->TYP == LDM_ITEM_LINE || e->TYP == LDM_ITEM_NREF);
}

int othernode(LdmNode *m) {
  if (!pathorpart(m)) return 0;
  ov.other = m;
  int rc = ldm_scanelem(m, 0, 0, 0, 0, 0, nullptr, nullptr, otherpath, nullptr, nullptr, samelayer,
                        nullptr);
  return rc != 0 || ov.failed ? -1 : 0;
}

// Path of N: its segment bodies against the paths of the nodes whose raster cells meet N's.
int checkedpath(LdmLine *l, const GeoPoint *pts, int layer, int, int *level) {
  ov.line = l;
  ov.first = pts[0];
  ov.layer = layer;
  ov.width = l->WIDTH;
  ov.level = level ? *level : DRC_NOLEVEL;
  ov.bodies.clear();
  try {
    for (int i = 0; i + 1 < l->PN; i++) {
      Body b;
      b.seg = i;
      if (drc_segbody(pts, l->WIDTH, b.box, l->PN, i, b.pts, &b.n) == 0) ov.bodies.push_back(b);
    }
  } catch (const std::bad_alloc &) {
    return -1;
  }
  if (ov.bodies.empty()) return 0;
  drc_st.level = ov.level;
  drc_st.levelptr = level;
  drc_st.layer = layer;
  drc_st.excluded = nullptr;
  const LdmNode *n = ov.node;
  drc_st.range[0] = n->RLX, drc_st.range[1] = n->RUX;
  drc_st.range[2] = n->RLY, drc_st.range[3] = n->RUY;
  return drc_walkcands(othernode, 0) != 0 ? -1 : 0;
}

}  // namespace

int drc_overlapscan(DrcMarkerFn marker, DrcProgressFn progress) {
  DrcRunGuard guard;
  int total = 0;
  for (LdmNode *p = ldm_tab.livehead; p; p = p->next) total++;
  drc_delkind(marker, DRC_ERR_DUPSEG);
  if (progress && progress(0, total, 0, nullptr)) return 1;
  drc_setmarker(marker);
  drc_st.shortsonly = 0;
  drc_st.mode = DRC_MODE_RECORD;
  drc_st.counting = 0;
  drc_st.conflicts = 0;
  drc_bucketsbuild();  // without memory for it the walk is plain
  int done = 0, rc = 0;
  for (LdmNode *n = ldm_tab.livetail; n && rc == 0; n = n->prev) {
    done++;
    if (!pathorpart(n)) continue;
    ov = OvState();
    ov.node = n;
    drc_st.checked = n;
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, nullptr, checkedpath, nullptr, nullptr, nullptr,
                     nullptr) != 0)
      rc = -1;
    else if (progress && progress(done, total, drc_errcount(), n))
      rc = 1;
  }
  drc_bucketsdrop();
  drc_st.checked = nullptr;
  ov = OvState();
  return rc;
}
