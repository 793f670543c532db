// Design rule check: the crossing and proximity tests of trace editing. They use the candidate
// search, layer pairing and level rules of the copper check and record nothing:
//   drc_checkpoints  the placed items that a centre line (width 1 micrometre) crosses;
//   drc_arcnear, drc_segnear  whether an arc or straight segment of a width comes closer than
//                    the trace/trace distance (or a larger net distance) to one path item.
#include "drc_int.h"
#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "ldm_scan.h"

namespace {

// The point list of drc_checkpoints.
struct CrossState {
  const GeoPoint *points = nullptr;
  int count = 0;
  int level = DRC_NOLEVEL;  // checked level, DRC_NOLEVEL none
  int net = -1;             // its net, -1 none
  int crossed = 0;          // items counted
  int failed = 0;
  LdmNode *node = nullptr;  // candidate being scanned
};
CrossState cs;

bool onlevel(const int *level) { return level && cs.level != DRC_NOLEVEL && *level == cs.level; }

// A crossed item of net `net`: counted unless mode 2 finds it on the checked net; pushed once on
// the conflict list in the conflict list mode.
void crossed(int net) {
  if (drc_st.mode == DRC_MODE_COUNTNET && net >= 0 && net == cs.net) return;
  cs.crossed++;
  if (!drc_set.conflictlist) return;
  for (LdmNode *n = ldm_tab.conflicts; n; n = n->nextconf)
    if (n == cs.node) return;
  cs.node->nextconf = ldm_tab.conflicts;
  ldm_tab.conflicts = cs.node;
}

// Whether segment i of the point list starts a segment; *arc tells an arc.
bool segstart(const GeoPoint *p, int n, int i, bool *arc) {
  if (i + 1 >= n || p[i].type != GEO_PT_CORNER) return false;
  *arc = p[i + 1].type != GEO_PT_CORNER;
  return !*arc || (i + 2 < n && p[i + 2].type == GEO_PT_CORNER);
}

// Whether the point list touches a closed polygon (box b of the polygon grown by twice the
// tolerance for the straight pre-test). 1, 0, or -1 on failure.
int polytouch(const GeoPoint *poly, int pn, const double *b) {
  GeoWork &w = drc_st.work;
  const GeoPoint *p = cs.points;
  for (int i = 0; i < cs.count; i++) {
    bool arc;
    if (!segstart(p, cs.count, i, &arc)) continue;
    int r;
    if (arc) {
      r = geo_segpolycross(&w, poly, pn, p, cs.count, i, DRC_TOL);
    } else {
      const double x1 = p[i].x, y1 = p[i].y, x2 = p[i + 1].x, y2 = p[i + 1].y;
      if ((x1 < b[0] && x2 < b[0]) || (x1 > b[2] && x2 > b[2]) || (y1 < b[1] && y2 < b[1]) ||
          (y1 > b[3] && y2 > b[3]))
        continue;
      r = geo_linepolycross(&w, poly, pn, x1, y1, x2, y2, DRC_TOL);
    }
    if (r < 0) return -1;
    if (r > 0) return 1;
  }
  return 0;
}

int grownpolybox(const GeoPoint *pts, int n, double *b) {
  GeoWork &w = drc_st.work;
  if (geo_polybox(&w, pts, n) != 0) return -1;
  const double g = 2 * DRC_TOL;
  b[0] = w.box.xmin - g, b[1] = w.box.ymin - g, b[2] = w.box.xmax + g, b[3] = w.box.ymax + g;
  return 0;
}

int xmacro(LdmMacro *m, int, int marker, const char *, void *, int *level) {
  if (onlevel(level)) return 0;
  if (marker) return 1;
  if (m->CLASS == 101) return 2;
  return ldm_scantransform(m->MLX, m->MLY, m->MUX, m->MUY);
}

int xpoly(LdmPoly *poly, const GeoPoint *pts, int layer, int, int tree, int *level) {
  const int kind = poly->TYP;
  if (kind != LDM_POLY_COPPER && kind != LDM_POLY_POWER && kind != LDM_POLY_KEEPOUT) return 0;
  if (drc_skipkeepout(kind, static_cast<unsigned char>(poly->SUBTYP), layer)) return 0;
  if (onlevel(level)) return 0;
  double b[4];
  if (grownpolybox(pts, poly->PN, b) != 0) return cs.failed = 1;
  int r = polytouch(pts, poly->PN, b);
  if (r < 0) return cs.failed = 1;
  if (r == 0) return 0;
  int net = tree;
  if (kind == LDM_POLY_COPPER && net < 0) net = drc_levelnetp(level);
  crossed(net);
  return 0;
}

int xpath(LdmLine *path, const GeoPoint *q, int, int, int *level) {
  if (onlevel(level)) return 0;
  GeoWork &w = drc_st.work;
  const GeoPoint *p = cs.points;
  const double width = path->WIDTH, grow = DRC_TOL + width + DRC_TOL;
  int touch = 0;
  for (int j = 0; j < cs.count && !touch; j++) {
    bool arcj;
    if (!segstart(p, cs.count, j, &arcj)) continue;
    double bj[4];
    if (!arcj) {
      drc_segbox(p, cs.count, j, bj);
      bj[0] -= grow, bj[1] -= grow, bj[2] += grow, bj[3] += grow;
    }
    for (int k = 0; k < path->PN && !touch; k++) {
      bool arck;
      if (!segstart(q, path->PN, k, &arck)) continue;
      int r;
      if (arcj || arck) {
        r = geo_pathsegtouch(&w, p, cs.count, j, DRC_TOL, q, path->PN, k, width);
      } else {
        double bk[4];
        drc_segbox(q, path->PN, k, bk);
        if (bk[0] > bj[2] || bk[2] < bj[0] || bk[1] > bj[3] || bk[3] < bj[1]) continue;
        r = geo_segsegtouch(&w, p[j].x, p[j].y, p[j + 1].x, p[j + 1].y, DRC_TOL, q[k].x, q[k].y,
                            q[k + 1].x, q[k + 1].y, width);
      }
      if (r < 0) return cs.failed = 1;
      touch = r > 0;
    }
  }
  if (!touch) return 0;
  int net = path->TREE;
  if (net < 0) net = drc_levelnetp(level);
  crossed(net);
  return 0;
}

int xtext(LdmText *text, double x, double y, double angle, int mirror, int layer, double size,
          const char *shown, int) {
  if (layer >= LDM_LAYER_DOC) return 0;
  GeoPoint box[4];
  double b[4];
  if (drc_textcorners(text, x, y, angle, mirror, size, shown, box) != 0 ||
      grownpolybox(box, 4, b) != 0)
    return cs.failed = 1;
  int r = polytouch(box, 4, b);
  if (r < 0) return cs.failed = 1;
  if (r > 0) crossed(-1);
  return 0;
}

int xnode(LdmNode *n) {
  cs.node = n;
  int rc =
      ldm_scanelem(n, 0, 0, 0, 0, 0, xmacro, xpoly, xpath, xtext, nullptr, drc_layerpair, nullptr);
  return rc != 0 || cs.failed ? -1 : 0;
}

}  // namespace

int drc_checkpoints(int layer, const GeoPoint *points, int count, int level, int m,
                    int keepoutmask) {
  DrcRunGuard guard;
  if (!points || count < 1) return -1;
  cs = CrossState();
  cs.points = points, cs.count = count, cs.level = level;
  cs.net = level >= 0 ? drc_levelnet(level) : -1;
  drc_st.layer = layer;
  drc_st.level = level;
  drc_st.levelptr = nullptr;
  GeoWork &w = drc_st.work;
  if (geo_polybox(&w, points, count) != 0) return -1;
  drc_setwindow(w.box.xmin, w.box.ymin, w.box.xmax, w.box.ymax, DRC_TOL);
  drc_st.mode = m == 1 ? DRC_MODE_COUNTNET : DRC_MODE_COUNT;
  drc_st.shortsonly = 0;
  drc_st.counting = 1;
  drc_st.conflicts = 0;
  drc_st.keepoutmask = keepoutmask;
  drc_st.excluded = nullptr;
  drc_st.textnode = nullptr;
  ldm_tab.conflicts = nullptr;
  int rc = drc_walkcands(xnode, 0);
  const int n = cs.crossed;
  cs = CrossState();
  return rc != 0 ? -1 : n;
}

namespace {

int near(LdmNode *node, int levela, const GeoPoint *tested, int nt, double width, int levelb) {
  DrcRunGuard guard;
  const LdmEntry *e = node ? ldm_entry(node->POOL) : nullptr;
  if (!e || !e->data || e->TYP != LDM_ITEM_LINE) return 0;
  const LdmLine *l = static_cast<const LdmLine *>(e->data);
  drc_st.netdist = drc_netdist(levela >= 0 ? drc_levelnet(levela) : -1);
  const int netb = levelb >= 0 ? drc_levelnet(levelb) : -1;
  const double t = 2 * drc_pairdist(drc_dist(0), netb) + width;
  for (int i = 0; i < l->PN; i++) {
    bool arc;
    if (!segstart(l->P, l->PN, i, &arc)) continue;
    int r = geo_pathsegtouch(&drc_st.work, l->P, l->PN, i, l->WIDTH, tested, nt, 0, t);
    if (r == 1) return 1;
    if (r != 0 && r != -1) return -1;
  }
  return 0;
}

inline GeoPoint gp(double x, double y, int type) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<signed char>(type)};
}

}  // namespace

int drc_arcnear(LdmNode *node, int levela, double sx, double sy, double ex, double ey, double cx,
                double cy, int sense, double width, int levelb) {
  const GeoPoint arc[3] = {gp(sx, sy, GEO_PT_CORNER),
                           gp(cx, cy, sense == 2 ? GEO_PT_CW : GEO_PT_CCW),
                           gp(ex, ey, GEO_PT_CORNER)};
  return near(node, levela, arc, 3, width, levelb);
}

int drc_segnear(LdmNode *node, int levela, double sx, double sy, double ex, double ey, double width,
                int levelb) {
  const GeoPoint seg[2] = {gp(sx, sy, GEO_PT_CORNER), gp(ex, ey, GEO_PT_CORNER)};
  return near(node, levela, seg, 2, width, levelb);
}
