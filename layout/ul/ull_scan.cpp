// Scans of the loaded layout with callbacks into the running program (lay_scanall,
// lay_scanfelem, lay_scanpool), the scan state functions that a callback reads, and the vector
// text with a stroke callback (lay_vecttext).
//
// Levels: a scan started from inside a callback of another runs one level deeper (0 to 3); each
// level keeps its own user functions, so that a nested scan leaves the callbacks of the scan
// around it alone. The vector text keeps a level of its own. A level is entered by an object
// that leaves it on every path out of the handler, also when the program is aborted inside a
// callback, so that both levels are back at -1 whenever the outermost program run has ended.
//
// Coordinates handed to callbacks: the item's plan coordinate rotated by the scan's angle about
// the origin and moved by (-x, -y), in metres.
#include <cmath>
#include <string>

#include "ldm_scan.h"
#include "ldm_text.h"
#include "uli_scan.h"
#include "ull_int.h"

UllScanPoints ull_scanpts;

namespace {

constexpr double U = ULI_TOUNITS;
constexpr double M = ULI_TOMETRES;
constexpr int NLEVELS = ULI_SCANLEVELS;

enum Kind { K_MACRO, K_POLY, K_PATH, K_TEXT, K_DRILL, K_LAYER, K_PIN, NKINDS };
constexpr int maxparams[NKINDS] = {5, 5, 4, 9, 6, 1, 1};

struct Level {
  UliProgram *prog = nullptr;
  int func[NKINDS] = {-1, -1, -1, -1, -1, -1, -1};
  bool failed = false;  // a callback failed: the program is aborted when the scan returns
};

struct State {
  Level levels[NLEVELS];
  UliProgram *vprog[NLEVELS] = {};
  int vfunc[NLEVELS] = {-1, -1, -1, -1};
  bool vfailed[NLEVELS] = {};
};
State st;

using Args = UliCallArgs;

// Calls the user function of kind k at the current level; its int answer, or -1 when the level
// is wrong or the call failed (the level is then marked failed).
int call(int k, Args &a) {
  const int level = uli_scanlevel();
  if (level < 0) {
    uli_err.code = ULI_ERR_UNDERFLOW;
    return -1;
  }
  Level &l = st.levels[level];
  int result = 0;
  if (uli_callback(l.prog, l.func[k], a.ptrs, maxparams[k], &result) < 0) {
    l.failed = true;
    return -1;
  }
  return result;
}

int lev(const int *level) { return level ? *level : -1; }

int cb_macro(LdmMacro *, int index, int marker, const char *refname, void *, int *level) {
  if (!ull_entry(index, LDM_ITEM_MACRO)) return 2;
  Args a;
  a.x(index), a.x(index), a.i(marker);
  if (!a.s(refname)) return st.levels[uli_scanlevel()].failed = true, -1;
  a.x(lev(level));
  return call(K_MACRO, a);
}

// Calls with the record's transformed points standing in the scan context for L_POINT reads.
int withpoints(int k, Args &a, const void *rec, const GeoPoint *points, int count) {
  UllScanPoints saved = ull_scanpts;
  ull_scanpts = {rec, points, count};
  int r = call(k, a);
  ull_scanpts = saved;
  return r;
}

int cb_poly(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree, int *level) {
  Args a;
  a.x(ldm_scanmacidx()), a.i(layer), a.i(marker), a.i(tree), a.x(lev(level));
  return withpoints(K_POLY, a, poly, points, poly->PN);
}

int cb_path(LdmLine *path, const GeoPoint *points, int layer, int marker, int *level) {
  Args a;
  a.x(ldm_scanmacidx()), a.i(layer), a.i(marker), a.x(lev(level));
  return withpoints(K_PATH, a, path, points, path->PN);
}

int cb_text(LdmText *, double x, double y, double angle, int mirror, int layer, double size,
            const char *shown, int marker) {
  Args a;
  a.x(ldm_scanmacidx()), a.d(x * M), a.d(y * M), a.d(angle), a.i(mirror), a.i(layer);
  a.d(size * ULL_METRES_PER_TENTH);
  if (!a.s(shown)) return st.levels[uli_scanlevel()].failed = true, -1;
  a.i(marker);
  return call(K_TEXT, a);
}

int cb_drill(LdmDrill *, double x, double y, int marker, int tree, int *level) {
  Args a;
  a.x(ldm_scanmacidx()), a.d(x * M), a.d(y * M), a.i(marker), a.i(tree), a.x(lev(level));
  return call(K_DRILL, a);
}

int cb_layer(int layer) {
  Args a;
  a.i(layer);
  return call(K_LAYER, a);
}

int cb_pin(int *level) {
  Args a;
  a.x(lev(level));
  return call(K_PIN, a);
}

// Checks the seven function references from parameter first on into the level. 0, or -1 with
// runtime error 13 or 14.
int takefuncs(UliProgram *p, Level &l, int first) {
  l.prog = p;
  l.failed = false;
  for (int k = 0; k < NKINDS; k++) {
    l.func[k] = -1;
    int f = uli_checkfuncref(p, uli_param(p, first + k), ULI_INT, maxparams[k]);
    if (f == -2) return -1;
    l.func[k] = f;
  }
  return 0;
}

struct Scan {
  double x, y, angle;
  int mark, textflag;
};

// Starts a scan: parameters from `first` (x, y, angle, mark, netinfo, seven references); runs
// walk at the new level. The scanner's result, or -1 (program aborted) as the handler's return.
template <typename Walk>
int runscan(UliProgram *p, UliCell *r, int first, Walk walk) {
  uli_setint(r, -1);
  for (int i = 1; i < first + 12; i++)
    if (!uli_has(p, i)) return 0;
  UliLevelGuard e(false);
  if (e.level < 0) return -1;
  Level &l = st.levels[e.level];
  if (takefuncs(p, l, first + 5) < 0) return -1;
  Scan s{-uli_adbl(p, first) * U, -uli_adbl(p, first + 1) * U, uli_adbl(p, first + 2),
         uli_aint(p, first + 3), uli_aint(p, first + 4) != 0 || l.func[K_TEXT] >= 0};
  int rc = walk(s, l);
  if (l.failed) return -1;
  uli_setint(r, rc);
  return 0;
}

int scanone(LdmNode *node, const Scan &s, const Level &l) {
  return ldm_scanelem(
      node, s.x, s.y, s.angle, s.mark, s.textflag, l.func[K_MACRO] >= 0 ? cb_macro : nullptr,
      l.func[K_POLY] >= 0 ? cb_poly : nullptr, l.func[K_PATH] >= 0 ? cb_path : nullptr,
      l.func[K_TEXT] >= 0 ? cb_text : nullptr, l.func[K_DRILL] >= 0 ? cb_drill : nullptr,
      l.func[K_LAYER] >= 0 ? cb_layer : nullptr, l.func[K_PIN] >= 0 ? cb_pin : nullptr);
}

int h_scanall(UliProgram *p, UliCell *r) {
  return runscan(p, r, 1, [](const Scan &s, const Level &l) {
    for (LdmNode *n = ldm_tab.livehead; n;) {
      int rc = scanone(n, s, l);
      if (rc < 0) return rc;
      // A callback may have changed the list: go on only from a node that is still alive.
      if (!ull_nodeok(n)) return -1;
      n = n->next;
    }
    return 0;
  });
}

int h_scanfelem(UliProgram *p, UliCell *r) {
  LdmNode *node = uli_figurenode(uli_aint(p, 1));
  if (!node) return uli_setint(r, -1), 0;
  return runscan(p, r, 2, [node](const Scan &s, const Level &l) { return scanone(node, s, l); });
}

int h_scanpool(UliProgram *p, UliCell *r) {
  int index = uli_aint(p, 1);
  const LdmEntry *e = ldm_entry(index);
  if (!e || !e->data) return uli_setint(r, -1), 0;
  return runscan(p, r, 2, [index](Scan s, const Level &l) {
    int mirror = 0, saved = ldm_getrefmirror();
    if (s.angle < -3 * M_PI) s.angle += 4 * M_PI, mirror = 1;
    if (mirror) ldm_setrefmirror(1);
    int rc = ldm_scanentry(
        index, s.x, s.y, s.angle, s.mark, s.textflag, l.func[K_MACRO] >= 0 ? cb_macro : nullptr,
        l.func[K_POLY] >= 0 ? cb_poly : nullptr, l.func[K_PATH] >= 0 ? cb_path : nullptr,
        l.func[K_TEXT] >= 0 ? cb_text : nullptr, l.func[K_DRILL] >= 0 ? cb_drill : nullptr,
        l.func[K_LAYER] >= 0 ? cb_layer : nullptr, nullptr);
    if (mirror) ldm_setrefmirror(saved);
    return rc;
  });
}

// ---- Scan state -------------------------------------------------------------------------------

int h_maccoords(UliProgram *p, UliCell *) {
  double x, y, a;
  int mirror, layoff;
  ldm_scanmacpos(&x, &y, &a, &mirror, &layoff);
  if (UliCell *c = uli_param(p, 1)) uli_setdbl(c, x * M);
  if (UliCell *c = uli_param(p, 2)) uli_setdbl(c, y * M);
  if (UliCell *c = uli_param(p, 3)) uli_setdbl(c, a);
  if (UliCell *c = uli_param(p, 4)) uli_setint(c, mirror);
  if (UliCell *c = uli_param(p, 5)) uli_setint(c, layoff);
  return 0;
}

int h_getscrefpidx(UliProgram *, UliCell *r) { return uli_setidx(r, ldm_scanpoolidx()), 0; }
int h_getscpartrpidx(UliProgram *, UliCell *r) { return uli_setidx(r, ldm_scanpartidx()), 0; }
int h_getscclass(UliProgram *, UliCell *r) { return uli_setint(r, ldm_scanclass()), 0; }
int h_getscstkcnt(UliProgram *, UliCell *r) { return uli_setint(r, ldm_scandepth()), 0; }

int h_getsctextdest(UliProgram *p, UliCell *r) {
  double x, y;
  if (!ldm_scantextpos(&x, &y)) return uli_setint(r, 0), 0;
  if (UliCell *c = uli_param(p, 1)) uli_setdbl(c, x * M);
  if (UliCell *c = uli_param(p, 2)) uli_setdbl(c, y * M);
  return uli_setint(r, 1), 0;
}

// ---- Vector text ------------------------------------------------------------------------------

int cb_stroke(double x1, double y1, double x2, double y2) {
  const int v = uli_vectlevel();
  if (v < 0) return -1;
  Args a;
  a.d(x1 * M), a.d(y1 * M), a.d(x2 * M), a.d(y2 * M);
  int result = 0;
  if (uli_callback(st.vprog[v], st.vfunc[v], a.ptrs, 4, &result) < 0) {
    st.vfailed[v] = true;
    return -1;
  }
  return result;
}

int h_vecttext(UliProgram *p, UliCell *r) {
  uli_setint(r, -1);
  for (int i = 1; i <= 10; i++)
    if (!uli_has(p, i)) return 0;
  int mirror = uli_aint(p, 4), a = uli_aint(p, 6), b = uli_aint(p, 7), flags = uli_aint(p, 8);
  double size = uli_adbl(p, 5);
  const char *text = uli_astr(p, 9);
  if ((mirror != 0 && mirror != 1) || !(size >= 0) || flags < 0 || (a != 0 && a != 1) || b < 0 ||
      b > 2 || !*text)
    return 0;
  UliLevelGuard e(true);
  if (e.level < 0) return -1;
  const int v = e.level;
  st.vprog[v] = p;
  st.vfailed[v] = false;
  st.vfunc[v] = -1;
  int f = uli_checkfuncref(p, uli_param(p, 10), ULI_INT, 4);
  if (f == -2) return -1;
  if (f < 0) return 0;  // no stroke function: the vectoriser is not run
  st.vfunc[v] = f;
  std::string copy = text;  // the program's cell may change during the callbacks
  int rc = ldm_vecttext(uli_adbl(p, 1) * U, uli_adbl(p, 2) * U, uli_adbl(p, 3), mirror,
                        size * 393.7007874015748, a, b, flags, copy.c_str(), cb_stroke);
  if (st.vfailed[v]) return -1;
  uli_setint(r, rc);
  return 0;
}

}  // namespace

void ull_scanreset() {
  st = State{};
  uli_scanresetlevels();
  ull_scanpts = UllScanPoints{};
}

const UllFuncDef ull_scanfuncs[] = {
    {"lay_scanall", h_scanall},
    {"lay_scanfelem", h_scanfelem},
    {"lay_scanpool", h_scanpool},
    {"lay_maccoords", h_maccoords},
    {"lay_getscrefpidx", h_getscrefpidx},
    {"lay_getscpartrpidx", h_getscpartrpidx},
    {"zz0055_lay_getscclass", h_getscclass},
    {"lay_getscstkcnt", h_getscstkcnt},
    {"lay_getsctextdest", h_getsctextdest},
    {"lay_vecttext", h_vecttext},
};
const int ull_nscanfuncs = sizeof ull_scanfuncs / sizeof ull_scanfuncs[0];
