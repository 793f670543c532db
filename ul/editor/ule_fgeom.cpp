// The internal point list, geometry queries and the dash callbacks: vux_clearpoints,
// vux_storepoint, vux_getpolyrange, vux_cleardistpoly, vux_storedistpoly, vux_querydist,
// vux_crosslineline, vux_crosslinepoly, vux_crosssegseg, vux_crosssegarc, vux_crossarcarc,
// vux_dashpolyline.
//
// The list holds internal units; programs give and get metres. Change guard: the list may be
// changed while the editor allows it (no command, or a view command at depth 1) or after the
// program switched the guard off with point type 101 (102 switches it on again).
// Arc senses: argument 1 is the counterclockwise sense (centre type 1), any other value the
// clockwise one (centre type 2).
#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "ule_int.h"

namespace {

constexpr double U = ULI_TOUNITS;
constexpr double M = ULI_TOMETRES;

int rev(int sense) { return sense == 1 ? 0 : 1; }

int f_clearpoints(UliProgram *, UliCell *) {
  if (ule_maychange() == 0) geo_clearpoly(&ule_st.points);
  return 0;
}

int f_storepoint(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 3)) return uli_resint(res, -1);
  int type = uli_aint(p, 3);
  if (type == 101 || type == 102) {
    ule_st.guardoff = type == 101;
    return uli_resint(res, 0);
  }
  if (type < 0 || type > 2 || ule_maychange() != 0) return uli_resint(res, -1);
  int rc = geo_addpoint(&ule_st.points, uli_adbl(p, 1) * U, uli_adbl(p, 2) * U, type);
  if (rc == -2) return uli_fail(ULI_ERR_NOMEM);
  return uli_resint(res, rc < 0 ? -1 : 0);
}

int f_getpolyrange(UliProgram *p, UliCell *res) {
  GeoWork w;
  if (geo_polybox(&w, ule_st.points.points, ule_st.points.count) < 0) return uli_resint(res, -1);
  uli_refdbl(p, 1, w.box.xmin * M);
  uli_refdbl(p, 2, w.box.ymin * M);
  uli_refdbl(p, 3, w.box.xmax * M);
  uli_refdbl(p, 4, w.box.ymax * M);
  return uli_resint(res, 0);
}

int f_cleardistpoly(UliProgram *, UliCell *) {
  geo_freeedgecopy(ule_st.distpoly);
  ule_st.distpoly = nullptr;
  return 0;
}

// Closes a copy of the list (the list itself keeps its points), prepares it and keeps the edges.
int f_storedistpoly(UliProgram *, UliCell *res) {
  if (ule_st.distpoly) return uli_resint(res, -2);
  if (ule_maychange() != 0 || ule_st.points.count < 2) return uli_resint(res, -1);
  GeoWork w;
  int rc = 0;
  for (int i = 0; i < ule_st.points.count && rc == 0; i++) {
    const GeoPoint &pt = ule_st.points.points[i];
    rc = geo_addpoint(&w.list, pt.x, pt.y, pt.type);
  }
  if (rc == 0) rc = geo_closepoly(&w);
  if (rc == 0) rc = geo_preppoly(&w, w.list.points, w.list.count);
  if (rc == 0 && !(ule_st.distpoly = geo_copyedges(&w))) rc = -2;
  geo_freeedges(&w);
  geo_clearpoly(&w.list);
  if (rc == -2) return uli_fail(ULI_ERR_NOMEM);
  return uli_resint(res, rc < 0 ? -1 : 0);
}

int f_querydist(UliProgram *p, UliCell *res) {
  if (!ule_st.distpoly || ule_maychange() != 0 || !uli_has(p, 2)) return uli_resint(res, -1);
  GeoWork w;
  geo_setedges(&w, ule_st.distpoly);
  double d = geo_pointpolydist(&w, uli_adbl(p, 1) * U, uli_adbl(p, 2) * U);
  w.edges = nullptr, w.nedges = 0;  // the set keeps its edges
  uli_refdbl(p, 3, d * M);
  return uli_resint(res, 0);
}

int f_crosslineline(UliProgram *p, UliCell *res) {
  double a[10];
  for (int i = 0; i < 10; i++) a[i] = uli_adbl(p, i + 1) * U;
  GeoWork w;
  int rc = geo_segsegtouch(&w, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
  return uli_resint(res, rc == 1 ? 1 : 0);
}

int f_crosslinepoly(UliProgram *p, UliCell *res) {
  double a[5];
  for (int i = 0; i < 5; i++) a[i] = uli_adbl(p, i + 1) * U;
  GeoWork w;
  int rc = geo_linepolycross(&w, ule_st.points.points, ule_st.points.count, a[0], a[1], a[2], a[3],
                             a[4]);
  geo_freeedges(&w);
  return uli_resint(res, rc == 1 ? 1 : 0);
}

int f_crosssegseg(UliProgram *p, UliCell *res) {
  int mode = uli_aint(p, 1);
  if (mode != 0 && mode != 1) return uli_resint(res, 0);
  double a[8];
  for (int i = 0; i < 8; i++) a[i] = uli_adbl(p, i + 2) * U;
  GeoWork w;
  int rc = mode == 0 ? geo_segsegcross(&w, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7])
                     : geo_linecross(&w, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  if (rc != 0) {
    uli_refdbl(p, 10, w.result1.x * M);
    uli_refdbl(p, 11, w.result1.y * M);
  }
  return uli_resint(res, rc != 0 ? 1 : 0);
}

// Fills the by-reference points from argument first on: one point for 1, both for 2.
void crosspoints(UliProgram *p, int first, const GeoWork &w, int n) {
  if (n >= 1) uli_refdbl(p, first, w.result1.x * M), uli_refdbl(p, first + 1, w.result1.y * M);
  if (n >= 2) uli_refdbl(p, first + 2, w.result2.x * M), uli_refdbl(p, first + 3, w.result2.y * M);
}

// Segment x1 y1 x2 y2, arc start, centre, sense, end, end-points flag, four results.
int f_crosssegarc(UliProgram *p, UliCell *res) {
  double a[11];
  for (int i = 0; i < 4; i++) a[i] = uli_adbl(p, i + 1) * U;
  a[4] = uli_adbl(p, 5) * U, a[5] = uli_adbl(p, 6) * U;    // start
  a[6] = uli_adbl(p, 7) * U, a[7] = uli_adbl(p, 8) * U;    // centre
  a[8] = uli_adbl(p, 10) * U, a[9] = uli_adbl(p, 11) * U;  // end
  GeoWork w;
  int n = geo_segarccross(&w, a[0], a[1], a[2], a[3], a[4], a[5], a[8], a[9], a[6], a[7],
                          rev(uli_aint(p, 9)), uli_aint(p, 12) != 0 ? 1 : 0);
  if (n < 0) n = 0;
  crosspoints(p, 13, w, n);
  return uli_resint(res, n);
}

// Arc 1: start, centre, sense, end; arc 2 the same; four results.
int f_crossarcarc(UliProgram *p, UliCell *res) {
  auto d = [&](int n) { return uli_adbl(p, n) * U; };
  GeoWork w;
  int n = geo_arcarccross(&w, d(1), d(2), d(6), d(7), d(3), d(4), rev(uli_aint(p, 5)), d(8), d(9),
                          d(13), d(14), d(10), d(11), rev(uli_aint(p, 12)));
  if (n < 0) n = 0;
  crosspoints(p, 15, w, n);
  return uli_resint(res, n);
}

// --- dashes ----------------------------------------------------------------------------------

int dasherror = 0;  // a callback stopped the program (its error stays in ULI_ERR)

// Calls user function f with the doubles (metres) and an optional int; its int result, -1 when
// the call failed.
int dashcall(int f, const double *v, int nv, const int *iv) {
  UliCell *args[7] = {};
  int n = nv + (iv ? 1 : 0), result = -1, rc = -1;
  bool ok = true;
  for (int i = 0; i < n && ok; i++) {
    ok = (args[i] = uli_cellalloc()) != nullptr;
    if (ok) i < nv ? uli_setdbl(args[i], v[i]) : uli_setint(args[i], *iv);
  }
  if (ok) rc = uli_callback(ule_st.dashprog, f, args, n, &result);
  for (int i = 0; i < n; i++) uli_cellfree(&args[i]);
  if (rc < 0) {
    dasherror = 1;
    return -1;
  }
  return result;
}

int dashline(double x1, double y1, double x2, double y2) {
  const double v[4] = {x1 * M, y1 * M, x2 * M, y2 * M};
  return dashcall(ule_st.dashline, v, 4, nullptr);
}

int dasharc(double x1, double y1, double x2, double y2, double cx, double cy, int cw) {
  const double v[6] = {x1 * M, y1 * M, x2 * M, y2 * M, cx * M, cy * M};
  int sense = cw ? 2 : 1;
  return dashcall(ule_st.dasharc, v, 6, &sense);
}

int f_dashpolyline(UliProgram *p, UliCell *res) {
  double len = uli_adbl(p, 2), ratio = uli_adbl(p, 3);
  if (!uli_has(p, 1) || !(len > 0) || !(ratio > -0.5 && ratio < 0.5) || ule_st.dashing)
    return uli_resint(res, -1);
  int fl = uli_checkfuncref(p, uli_param(p, 4), ULI_INT, 4);
  if (fl == -2) return -1;
  int fa = uli_checkfuncref(p, uli_param(p, 5), ULI_INT, 7);
  if (fa == -2) return -1;
  ule_st.dashing = 1;
  ule_st.dashprog = p;
  ule_st.dashline = fl, ule_st.dasharc = fa;
  dasherror = 0;
  int rc = geo_dashpoly(ule_st.points.points, ule_st.points.count, len * U, ratio, uli_aint(p, 1),
                        fl >= 0 ? dashline : nullptr, fa >= 0 ? dasharc : nullptr);
  ule_st.dashing = 0;
  ule_st.dashprog = nullptr;
  if (dasherror) return -1;
  return uli_resint(res, rc);
}

const UliFuncDef kDefs[] = {
    {"vux_clearpoints", f_clearpoints},     {"vux_storepoint", f_storepoint},
    {"vux_getpolyrange", f_getpolyrange},   {"vux_cleardistpoly", f_cleardistpoly},
    {"vux_storedistpoly", f_storedistpoly}, {"vux_querydist", f_querydist},
    {"vux_crosslineline", f_crosslineline}, {"vux_crosslinepoly", f_crosslinepoly},
    {"vux_crosssegseg", f_crosssegseg},     {"vux_crosssegarc", f_crosssegarc},
    {"vux_crossarcarc", f_crossarcarc},     {"vux_dashpolyline", f_dashpolyline},
};

}  // namespace

const UliFuncGroup ule_grp_geom = {kDefs, int(sizeof kDefs / sizeof kDefs[0])};
