// Scans of the loaded schematic element with callbacks into the running program (cap_scanall,
// cap_scanfelem, cap_scanpool), the walk position queries a callback may ask, the vector text
// with a stroke callback (cap_vecttext), and library macros loaded for scanning.
//
// Levels: a scan started from inside a callback of another runs one level deeper (0 to 3, the
// interpreter's scan levels); each level keeps its own four user functions, its visibility
// context and the pin net met last, so that a nested scan leaves the scan around it alone.
//
// Coordinates handed to callbacks: metres in the scan's coordinate system (the walk applies the
// offset (-x, -y) and the angle as the outermost placement transform); element coordinates are
// internal units, connection coordinates 0.1 mm.
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_table.h"
#include "sed_tag.h"
#include "sed_text.h"
#include "sed_walk.h"
#include "uli_host.h"
#include "uli_idxcell.h"
#include "uli_scan.h"
#include "ulsch_int.h"

namespace {

constexpr double U = ULI_TOUNITS;
constexpr double M = ULI_TOMETRES;
constexpr double kConMetres = 0.00010000000000000002;  // 0.1 mm -> metres
constexpr double kSizeMetres = 0.00254;                // 0.1 inch -> metres
constexpr double kSizeUnits = 393.7007874015748;       // metres -> 0.1 inch
constexpr int kModeFlip = 0x8000;  // mode bit 15, inverted into the walk's flags
constexpr int kAllRot = 100;       // visibility byte of a figure shown at every rotation
constexpr int kMirrorBit = 16, kPlainBit = 32;

enum Kind { K_MACRO, K_CON, K_POLY, K_TEXT, NKINDS };
constexpr int maxparams[NKINDS] = {6, 10, 5, 10};

struct Level {
  UliProgram *prog = nullptr;
  int func[NKINDS] = {-1, -1, -1, -1};
  int rotbit = 1, mirbit = kPlainBit;  // visibility context
  int pinnet = -1;                     // net of the pin met last in this walk
  int polyobj = -1;                    // polygon whose callback runs, its transformed points
  const GeoPoint *polypts = nullptr;
  bool failed = false;  // a callback failed: the program is stopped when the scan returns
};

Level levels[ULI_SCANLEVELS];
UliProgram *vprog[ULI_SCANLEVELS] = {};
int vfunc[ULI_SCANLEVELS] = {-1, -1, -1, -1};
bool vfailed[ULI_SCANLEVELS] = {};

// Macros handed out by cap_macload in this interpreter: object index -> references not released.
std::map<int, int> loaded;

Level &cur() { return levels[uli_scanlevel()]; }

// Calls the user function of kind k at the current level; its int answer, or -1 when the call
// failed (the level is then marked failed).
int call(int k, UliCallArgs &a) {
  Level &l = cur();
  int result = 0;
  if (uli_callback(l.prog, l.func[k], a.ptrs, maxparams[k], &result) < 0) {
    l.failed = true;
    return -1;
  }
  return result;
}

// Whether a figure with rotation visibility byte rv shows in the current context.
bool visible(int rv) {
  const Level &l = cur();
  return rv == kAllRot || ((rv & l.rotbit) && (rv & l.mirbit));
}

int cb_macro(SedMacro *macro, int index, int inside, const char *name, int *pinnet, int *busnet) {
  Level &l = cur();
  if (pinnet) l.pinnet = *pinnet;
  if (macro && macro->cls == SED_CLASS_SYMBOL) {
    const int q = sed_scanangclass();
    l.rotbit = q >= 0 ? 1 << q : 1;
    const SedXform *t = sed_xformtop();
    l.mirbit = t && t->mirror ? kMirrorBit : kPlainBit;
  }
  if (l.func[K_MACRO] < 0) return 2;
  UliCallArgs a;
  a.x(index), a.x(index), a.i(inside);
  if (!a.s(name)) return l.failed = true, -1;
  a.i(l.pinnet), a.i(busnet ? *busnet : -1);
  return call(K_MACRO, a);
}

int cb_con(SedConLine *, int seg, int kind, int x1, int y1, int x2, int y2, int bus, int inside,
           int *net) {
  UliCallArgs a;
  a.x(sed_scancuridx()), a.i(seg), a.i(kind);
  a.d(x1 * kConMetres), a.d(y1 * kConMetres), a.d(x2 * kConMetres), a.d(y2 * kConMetres);
  a.i(bus), a.i(inside), a.i(net ? *net : -1);
  return call(K_CON, a) != 0 ? -1 : 0;
}

int cb_poly(SedPoly *poly, const GeoPoint *points, int inside, int *net, int cls, int) {
  if (!visible(poly->rotvis)) return 0;
  UliCallArgs a;
  a.x(sed_scancuridx()), a.i(inside), a.i(net ? *net : -1), a.i(cls);
  a.x(sed_scandepth() > sed_walk.base ? sed_walk.topnamed : -1);
  // the points are read through C_POINT in the scan's coordinates while the function runs
  Level &l = cur();
  l.polyobj = sed_scancuridx(), l.polypts = points;
  const int rc = call(K_POLY, a);
  l.polyobj = -1, l.polypts = nullptr;
  return rc != 0 ? -1 : 0;
}

// Whether a text inside a placement shows an attribute value: a "$" name other than the page
// references whose shown string the placement's attachments replaced.
bool attrvalue(const SedText *text, const char *shown) {
  const char *t = text->text;
  return sed_scandepth() > sed_walk.base && t[0] == '$' && t[1] && std::strcmp(t, "$pageref") &&
         std::strcmp(t, "$pagecref") && std::strcmp(t, shown);
}

int cb_text(SedText *text, double x, double y, double angle, int mirror, double size,
            const char *shown, int inside, int cls, int variant) {
  if (!visible(text->rotvis)) return 0;
  const int attr = variant || attrvalue(text, shown);
  UliCallArgs a;
  a.x(sed_scancuridx()), a.d(x * M), a.d(y * M), a.d(angle), a.i(mirror), a.d(size * kSizeMetres);
  if (!a.s(shown)) return cur().failed = true, -1;
  a.i(inside), a.i(cls), a.i(attr ? 1 : 0);
  return call(K_TEXT, a) != 0 ? -1 : 0;
}

}  // namespace

const GeoPoint *ulsch_scanpolypoints(int poly) {
  for (int k = uli_scanlevel(); k >= 0 && k < ULI_SCANLEVELS; k--)
    if (levels[k].polyobj == poly && levels[k].polypts) return levels[k].polypts;
  return nullptr;
}

namespace {

struct Scan {
  double x, y, angle;
  int flags;
};

// Starts a scan: parameters from `first` (x, y, angle, mode, four references); runs walk at the
// new level. The handler's return: 0 with the walk's result, or -1 (the program stops).
template <typename Walk>
int runscan(UliProgram *p, UliCell *r, int first, Walk walk) {
  uli_setint(r, -1);
  for (int i = 1; i < first + 8; i++)
    if (!uli_has(p, i)) return 0;
  UliLevelGuard g(false);
  if (g.level < 0) return -1;
  Level &l = levels[g.level];
  l = Level{};
  l.prog = p;
  for (int k = 0; k < NKINDS; k++) {
    const int f = uli_checkfuncref(p, uli_param(p, first + 4 + k), ULI_INT, maxparams[k]);
    if (f == -2) return -1;
    l.func[k] = f;
  }
  const Scan s{-uli_adbl(p, first) * U, -uli_adbl(p, first + 1) * U, uli_adbl(p, first + 2),
               uli_aint(p, first + 3) ^ kModeFlip};
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.angle)) return 0;
  const int rc = walk(s, l);
  if (l.failed) return -1;
  uli_setint(r, rc);
  return 0;
}

// Walks one node; the visibility context starts at the scan's own orientation.
int scanone(SedNode *node, const Scan &s, Level &l) {
  l.rotbit = 1, l.mirbit = kPlainBit;
  return sed_walkobject(
      node, s.x, s.y, s.angle, s.flags, cb_macro, l.func[K_CON] >= 0 ? cb_con : nullptr,
      l.func[K_POLY] >= 0 ? cb_poly : nullptr, l.func[K_TEXT] >= 0 ? cb_text : nullptr);
}

// Whether node is still on the live chain (a callback may have changed the list).
bool stillalive(const SedNode *node) {
  for (const SedNode *n = sed_fig.head; n; n = n->next)
    if (n == node) return true;
  return false;
}

int h_scanall(UliProgram *p, UliCell *r) {
  return runscan(p, r, 1, [](const Scan &s, Level &l) {
    int rc = 0;
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      rc = scanone(n, s, l);
      if (rc < 0 || !stillalive(n)) return rc < 0 ? rc : -1;
    }
    return rc;
  });
}

int h_scanfelem(UliProgram *p, UliCell *r) {
  SedNode *node = ulsch_livenode(uli_aint(p, 1));
  if (!node) return uli_resint(r, -1);
  return runscan(p, r, 2, [node](const Scan &s, Level &l) { return scanone(node, s, l); });
}

int h_scanpool(UliProgram *p, UliCell *r) {
  const int index = uli_aint(p, 1);
  const SedObject *o = sed_obj(index);
  if (!o || !o->data) return uli_resint(r, -1);
  return runscan(p, r, 2, [index](const Scan &s, Level &l) {
    l.rotbit = 1, l.mirbit = kPlainBit;
    return sed_walkindex(
        index, s.x, s.y, s.angle, s.flags, cb_macro, l.func[K_CON] >= 0 ? cb_con : nullptr,
        l.func[K_POLY] >= 0 ? cb_poly : nullptr, l.func[K_TEXT] >= 0 ? cb_text : nullptr);
  });
}

// ---- Walk position ----------------------------------------------------------------------------

int h_maccoords(UliProgram *p, UliCell *) {
  double x = 0, y = 0, a = 0;
  int mirror = 0, selector = 0;
  sed_scantop(&x, &y, &a, &mirror, &selector);
  uli_refdbl(p, 1, x * M);
  uli_refdbl(p, 2, y * M);
  uli_refdbl(p, 3, a);
  uli_refint(p, 4, mirror);
  return 0;
}

// cap_mactaglink (int & tag pin type, double & x1, y1, x2, y2): for a pin marker level of a tag
// pin, 1 with the pin position and the target point of its tag link; 0 without a link; the type
// -1 for any other level.
int h_mactaglink(UliProgram *p, UliCell *r) {
  int type = -1, found = 0;
  double px = 0, py = 0, tx = 0, ty = 0;
  if (uli_scanlevel() >= 0 && sed_scantaglink(&type, &found, &px, &py, &tx, &ty, 0) != 0)
    return uli_nomem();
  uli_refint(p, 1, type);
  if (found) {
    uli_refdbl(p, 2, px * M);
    uli_refdbl(p, 3, py * M);
    uli_refdbl(p, 4, tx * M);
    uli_refdbl(p, 5, ty * M);
  }
  return uli_resint(r, found ? 1 : 0);
}

int h_getscrefpidx(UliProgram *, UliCell *r) {
  uli_setidx(r, uli_scanlevel() >= 0 ? sed_scanrefidx() : -1);
  return 0;
}
int h_getscbustapidx(UliProgram *, UliCell *r) {
  uli_setidx(r, uli_scanlevel() >= 0 ? sed_scanbustapidx() : -1);
  return 0;
}
int h_getscclass(UliProgram *, UliCell *r) { return uli_resint(r, sed_scanclass()); }
int h_getscstkcnt(UliProgram *, UliCell *r) { return uli_resint(r, sed_scandepth()); }

// ---- Vector text ------------------------------------------------------------------------------

int cb_stroke(double x1, double y1, double x2, double y2) {
  const int v = uli_vectlevel();
  if (v < 0) return -1;
  UliCallArgs a;
  a.d(x1 * M), a.d(y1 * M), a.d(x2 * M), a.d(y2 * M);
  int result = 0;
  if (uli_callback(vprog[v], vfunc[v], a.ptrs, 4, &result) < 0) {
    vfailed[v] = true;
    return -1;
  }
  return result;
}

// cap_vecttext (double x, y, angle, int mirror, double size, int mode, string text, int func).
int h_vecttext(UliProgram *p, UliCell *r) {
  uli_setint(r, -1);
  for (int i = 1; i <= 8; i++)
    if (!uli_has(p, i)) return 0;
  const int mirror = uli_aint(p, 4), mode = uli_aint(p, 6);
  const double x = uli_adbl(p, 1) * U, y = uli_adbl(p, 2) * U, angle = uli_adbl(p, 3);
  const double size = uli_adbl(p, 5);
  if ((mirror != 0 && mirror != 1) || !(size >= 0) || mode < 0 || !std::isfinite(size) ||
      !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle))
    return 0;
  const std::string text = uli_astr(p, 7);  // the program's cell may change in the callbacks
  if (text.empty()) return uli_resint(r, 0);
  UliLevelGuard g(true);
  if (g.level < 0) return -1;
  vprog[g.level] = p;
  vfailed[g.level] = false;
  const int f = uli_checkfuncref(p, uli_param(p, 8), ULI_INT, 4);
  if (f == -2) return -1;
  if (f < 0) return uli_resint(r, 0);  // no stroke function: nothing to call
  vfunc[g.level] = f;
  const int rc = sed_vectext(x, y, angle, mirror, size * kSizeUnits, mode, text.c_str(), cb_stroke);
  if (vfailed[g.level]) return -1;
  return uli_resint(r, rc);
}

// ---- Macros for scanning ----------------------------------------------------------------------

// cap_macload (index C_POOL & pool, string file, string macro, int class).
int h_macload(UliProgram *p, UliCell *r) {
  const char *file = uli_astr(p, 2), *name = uli_astr(p, 3);
  if (!uli_has(p, 1) || !uli_has(p, 4) || !file[0] || !name[0]) return uli_resint(r, -2);
  const int m = sed_loadmacro(file, uli_aint(p, 4), name, 0);
  SedObject *o = m >= 0 ? sed_obj(m) : nullptr;
  if (!o || o->kind != SED_OBJ_MACRO) {
    uli_refidx(p, 1, m == -2 ? -2 : -1);
    return uli_resint(r, m == -2 ? 1 : -1);
  }
  o->refcount++;
  loaded[m]++;
  uli_refidx(p, 1, m);
  return uli_resint(r, 0);
}

// cap_macrelease (index C_POOL): releases one reference that cap_macload handed out; any other
// index, and any release while a scan runs, does nothing.
int h_macrelease(UliProgram *p, UliCell *) {
  const int m = uli_aint(p, 1);
  auto it = loaded.find(m);
  SedObject *o = sed_obj(m);
  if (it == loaded.end() || !o || o->kind != SED_OBJ_MACRO || o->refcount <= 0 ||
      uli_scanlevel() >= 0)
    return 0;
  if (--it->second == 0) loaded.erase(it);
  o->refcount--;
  sed_objgc();
  return 0;
}

// cap_pointpoolidx: in a plan the macro of the first marker reference object (the junction
// point marker); -1 otherwise.
int h_pointpoolidx(UliProgram *, UliCell *r) {
  int macro = -1;
  if (sed_elem.cls == SED_CLASS_PLAN)
    for (int k = 0, n = sed_objcount(); k < n && macro < 0; k++)
      if (sed_objrec(k, SED_OBJ_MARKERREF)) macro = sed_objmacro(k);
  uli_setidx(r, macro);
  return 0;
}

}  // namespace

void ulsch_scanreset() {
  for (Level &l : levels) l = Level{};
  loaded.clear();
  uli_scanresetlevels();
}

const UliFuncDef ulsch_scanfuncs[] = {
    {"cap_scanall", h_scanall},
    {"cap_scanfelem", h_scanfelem},
    {"cap_scanpool", h_scanpool},
    {"cap_vecttext", h_vecttext},
    {"cap_maccoords", h_maccoords},
    {"cap_mactaglink", h_mactaglink},
    {"cap_getscrefpidx", h_getscrefpidx},
    {"zz0052_cap_getscbustapidx", h_getscbustapidx},
    {"zz0056_cap_getscclass", h_getscclass},
    {"cap_getscstkcnt", h_getscstkcnt},
    {"cap_macload", h_macload},
    {"cap_macrelease", h_macrelease},
    {"cap_pointpoolidx", h_pointpoolidx},
};
const int ulsch_nscanfuncs = static_cast<int>(sizeof ulsch_scanfuncs / sizeof ulsch_scanfuncs[0]);
