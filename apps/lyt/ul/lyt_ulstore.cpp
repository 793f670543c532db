// The layout editor's User Language functions that store new elements (polygons and paths from
// the program's point list, texts, drill holes, vias and pads, parts, net attribute values) and
// that change and delete placed elements named by L_FIGURE indexes (layer, position, angle,
// size, mirroring, fixed and group flags, moved attribute texts, packages and names of parts).
//
// A new element is a macro-table entry with a placed node at the current undo level; a change
// replaces the element by a copy (led_copyelem below) at the old node's place, so that the undo
// step of the running command takes it back, and the L_FIGURE index argument names the copy
// afterwards. A refused call leaves the layout and the index as they were; memory that runs out
// once an entry exists stops the program with User Language error -1 (the command's undo removes
// what was made). Lengths cross in metres (ULI_TOUNITS, ULI_TOMETRES), angles in radians,
// text heights of records in units of 96 internal units (0.1 inch).
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "drc.h"
#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_point.h"
#include "geo_poly.h"
#include "ldm_conn.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_netchange.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_choose.h"
#include "led_copy.h"
#include "led_draw.h"
#include "led_geom.h"
#include "led_hooks.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_batch.h"
#include "lyt_cmd.h"
#include "lyt_fillrun.h"
#include "lyt_groupsel.h"
#include "lyt_move.h"
#include "lyt_place.h"
#include "lyt_polyedit.h"
#include "lyt_text.h"
#include "lyt_ulfn.h"
#include "ule.h"
#include "ull.h"
#include "utl_mem.h"
#include "vis_names.h"

namespace {

constexpr int kLayout = DDB_CLASS_LAYOUTPLAN, kPart = DDB_CLASS_LAYOUTPART,
              kPadstack = DDB_CLASS_LAYOUTPADSTACK, kPad = DDB_CLASS_LAYOUTPAD;
constexpr int kCheckLayer = 767;       // layer argument of lyt_elemlaychg: check, no change
constexpr int kMaxDrillClass = 8095;   // drill class word of a stored drill hole
constexpr int kStyleBits = 0xFC0;      // text flag bits 6-11
constexpr int kPolyMirrorBits = 0x13;  // polygon MVIS bits the mirror value replaces
constexpr double kTextUnits = 96.0;    // internal units per text height unit (0.1 inch)
constexpr double kMetreToTenthInch = 393.7007874015748;
constexpr int kTextSizePar = 11, kTextAnglePar = 17, kTextFlagsPar = 48;  // text defaults
constexpr int kCornerStylePar = 110;  // corner style of polygon growth
constexpr char kNoName[] = "#";       // placeholder part name

int elemclass() { return led_st().elemclass; }
bool refused() { return led_ulmaychange() != 0; }
bool finite(double v) { return std::fabs(v) <= ULI_MAXUNITS; }  // false for NaN too
int bits(int layer) { return lyt_ullayerbits(layer); }

void drawnew(LdmNode *n) {
  if (!lyt_ulcovered()) led_drawnode(n, 2);
}
void erase(LdmNode *n) {
  if (!lyt_ulcovered()) led_erasenode(n);
}

void setindex(UliProgram *p, int n, int v) { led_ulsetfigure(p, n, v); }
LdmNode *figure(UliProgram *p, int n) { return ull_figurearg(p, n); }
int itemtype(const LdmNode *n) { return led_ulitemtype(n); }
template <class T>
T *rec(const LdmNode *n) {
  return led_ulrec<T>(n);
}

// Bits 0-3 of a text's flags on a layer: the documentary layer's side setting for the
// documentary codes of the handlers (sides 0..2), 1 on the origin layer -9, else 0.
int textside(int layer) { return lyt_textside(layer, 3); }

// A placed node for a new entry; null (entry released) on lack of memory.
LdmNode *placenew(int e) {
  LdmNode *n = ldm_newnode(ldm_entrynode(e), e);
  if (!n) ldm_dropentry(e);
  return n;
}
// Enters record rec of type as a placed, drawn item; 0, or User Language error -1.
int storerecord(void *rec, int type) { return led_storeitem(rec, type) != 0 ? uli_nomem() : 0; }

// True when a live netlist change record of kind rename or package names netlist part `part`.
bool pendingrecord(int part) {
  return led_partrecpending(part, (1u << LDM_NETCHG_RENAME) | (1u << LDM_NETCHG_PACKAGE));
}

// Loads definition (cls, name) for a new reference; a definition from the library is copied into
// the design file first, so that a failing copy leaves the layout without a reference to it.
// The entry; -1 not found; -2 the copy failed (the loaded definition released again).
int loaddef(int cls, const char *name) {
  int fromlib = 0;
  const std::string lib = lyt_set().library;
  const int m = led_loadmacro(cls, name, &fromlib, lib.c_str());
  if (m < 0) return -1;
  if (fromlib && led_copymacro(cls, name, lib.c_str()) != 0) {
    ldm_freeunused();
    return -2;
  }
  return m;
}

// The internal point list copied into w.list; false when a point is refused.
bool takepoints(GeoWork &w) {
  const GeoPointList *l = ule_points();
  for (int i = 0; i < l->count; i++)
    if (geo_addpoint(&w.list, l->points[i].x, l->points[i].y, l->points[i].type) == -2)
      return false;
  return true;
}
struct WorkRelease {
  GeoWork &w;
  ~WorkRelease() {
    geo_clearpoly(&w.list);
    geo_freeedges(&w);
  }
};

// A change of figure argument 1 on a copy (led_ulchange).
template <class F>
int change(UliProgram *p, UliCell *res, LdmNode *old, void *rec, F edit) {
  return led_ulchange(p, res, old, rec, edit);
}

// The figure of argument 1 when it may change: null with the result -1 set otherwise.
LdmNode *changeable(UliProgram *p, UliCell *res) {
  LdmNode *n = refused() ? nullptr : figure(p, 1);
  if (n && lyt_locked(n)) n = nullptr;
  if (!n) uli_resint(res, -1);
  return n;
}

// ---- Storing ----------------------------------------------------------------------------------

// Polygon kinds: element classes that take them (bit per class 100..103) and the layer test.
struct PolyKind {
  int kind, classes;
  int layerbits;  // layer class bits of which one is needed; 0: the outline layer -2
  bool net;       // the net is taken by name
};
constexpr int C(int cls) { return 1 << (cls - kLayout); }
constexpr PolyKind kPolyKinds[] = {
    {LDM_POLY_COPPER, C(kLayout) | C(kPart) | C(kPad), LYT_ULB_COPPER, false},
    {LDM_POLY_KEEPOUT, C(kLayout) | C(kPart) | C(kPadstack), LYT_ULB_KEEPOUT, false},
    {LDM_POLY_OUTLINE, C(kLayout), 0, false},
    {LDM_POLY_POWER, C(kLayout), LYT_ULB_COPPER, true},
    {LDM_POLY_DOCLINE, C(kLayout) | C(kPart) | C(kPadstack) | C(kPad), LYT_ULB_DOC, false},
    {LDM_POLY_DOCAREA, C(kLayout) | C(kPart) | C(kPadstack) | C(kPad), LYT_ULB_DOC, false},
    {LDM_POLY_FILL, C(kLayout) | C(kPart) | C(kPad), LYT_ULB_KEEPOUT, true},
    {LDM_POLY_SPLITPOWER, C(kLayout) | C(kPart) | C(kPadstack), LYT_ULB_POWER, true},
};

const PolyKind *polykind(int kind) {
  for (const PolyKind &k : kPolyKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// Layer test of a polygon kind on layer (the outline kind: layer -2).
bool polylayerok(const PolyKind &k, int layer) {
  return k.layerbits ? (bits(layer) & k.layerbits) != 0 : layer == LDM_LAYER_OUTLINE;
}

int storepoly(UliProgram *p, UliCell *res) {
  int layer, kind, flags;
  const char *net;
  if (refused()) return uli_resint(res, -1);
  if (!uli_argint(p, 1, &layer) || !uli_argint(p, 2, &kind) || !uli_argstr(p, 3, &net) ||
      !uli_argint(p, 4, &flags))
    return uli_resint(res, -2);
  const int cls = elemclass();
  const PolyKind *k = polykind(kind);
  if (cls < kLayout || cls > kPad || !k ||
      !(flags == 0 || flags == 1 || flags == 2 || flags == 17 || flags == 18))
    return uli_resint(res, -1);
  // A split power plane with a net name exists only on layouts.
  if (!(k->classes & C(cls)) || (kind == LDM_POLY_SPLITPOWER && net[0] && cls != kLayout))
    return uli_resint(res, -2);
  if (!polylayerok(*k, layer) || (kind == LDM_POLY_OUTLINE && ldm_outlinefirst()))
    return uli_resint(res, -1);
  if (ule_points()->count < 2) return uli_resint(res, -3);
  GeoWork w;
  WorkRelease release{w};
  if (!takepoints(w)) return uli_nomem();
  const int rc = kind == LDM_POLY_DOCLINE ? geo_cleanpoly(&w.list) : geo_closepoly(&w);
  if (rc == -2) return uli_nomem();
  if (rc != 0 || w.list.count < 2) return uli_resint(res, -3);
  int netnum = -1;
  if (k->net && (kind != LDM_POLY_FILL || cls == kLayout)) {
    const int i = net[0] ? ldm_findnet(net) : -1;
    if (i >= 0) netnum = ldm_net.nets[i].NUMBER;
  }
  if (led_newpoly(w.list.points, w.list.count, layer, kind, netnum, flags, 0) != 0)
    return uli_nomem();
  return 0;
}

int storepath(UliProgram *p, UliCell *res) {
  int layer;
  double width;
  const int cls = elemclass();
  if (refused() || (cls != kLayout && cls != kPart)) return uli_resint(res, -1);
  if (!uli_argint(p, 1, &layer) || !uli_argdbl(p, 2, &width)) return uli_resint(res, -2);
  double w;
  if (!((bits(layer) & LYT_ULB_SIGNAL) || layer == LDM_LAYER_TOP) || !uli_tounits(width, &w) ||
      !(w > 0))
    return uli_resint(res, -2);
  const int rc = led_storepathpts(ule_points(), layer, w);
  if (rc == -2) return uli_nomem();
  return rc != 0 ? uli_resint(res, rc) : 0;
}

int storetext(UliProgram *p, UliCell *res) {
  const char *text;
  double x, y, angle, size;
  int layer, flags;
  if (refused() || !uli_argstr(p, 1, &text) || !uli_argdbl(p, 2, &x) || !uli_argdbl(p, 3, &y) ||
      !uli_argdbl(p, 4, &angle) || !uli_argdbl(p, 5, &size) || !uli_argint(p, 6, &layer) ||
      !uli_argint(p, 7, &flags) || elemclass() < 0)
    return uli_resint(res, -1);
  const size_t len = std::strlen(text);
  if (len < 1 || len > size_t(LDM_TEXTLEN) || !uli_tounits(x, &x) || !uli_tounits(y, &y) ||
      !finite(angle) || !uli_tounits(size, &size) || !(size > 0))
    return uli_resint(res, -1);
  auto *t = static_cast<LdmText *>(ldm_allocrec(1, sizeof(LdmText), sizeof(LdmPoint)));
  if (t) {
    t->X = float(x), t->Y = float(y), t->ANGLE = float(angle);
    t->SIZE = float(size / kTextUnits), t->LAYER = layer, t->VAR = 100;
    t->MODE = textside(layer) | (flags & kStyleBits);
    t->MIRROR = char(flags & 1);
    std::memcpy(t->STR, text, len + 1);
  }
  const double height = size / kTextUnits;
  if (storerecord(t, LDM_ITEM_TEXT) != 0) return -1;
  // The defaults of the next text.
  lyt_dpar(kTextAnglePar) = angle;
  lyt_dpar(kTextSizePar) = height;
  lyt_ipar(kTextFlagsPar) = flags & (kStyleBits | 1);
  lyt_textmode() = flags & (kStyleBits | 1);
  return 0;
}

int storedrill(UliProgram *p, UliCell *res) {
  double x, y, r;
  int cls;
  if (refused() || !uli_argdbl(p, 1, &x) || !uli_argdbl(p, 2, &y) || !uli_argdbl(p, 3, &r) ||
      !uli_argint(p, 4, &cls) || elemclass() != kPadstack || !uli_tounits(x, &x) ||
      !uli_tounits(y, &y) || !uli_tounits(r, &r) || !(r > 0) || cls < 0 || cls > kMaxDrillClass)
    return uli_resint(res, -1);
  auto *d = static_cast<LdmDrill *>(ldm_allocrec(1, sizeof(LdmDrill), sizeof(LdmPoint)));
  if (d) d->X = float(x), d->Y = float(y), d->RAD = float(r), d->CLASS = cls;
  return storerecord(d, LDM_ITEM_DRILL);
}

int storeuref(UliProgram *p, UliCell *res) {
  const char *name;
  double x, y, angle;
  int layer, mirror;
  if (refused() || !uli_argstr(p, 1, &name) || !uli_argdbl(p, 2, &x) || !uli_argdbl(p, 3, &y) ||
      !uli_argdbl(p, 4, &angle) || !uli_argint(p, 5, &layer) || !uli_argint(p, 6, &mirror))
    return uli_resint(res, -1);
  const int cls = elemclass();
  if ((cls != kLayout && cls != kPart && cls != kPadstack) || !(bits(layer) & LYT_ULB_KEEPOUT) ||
      mirror < 0 || mirror > 1 || !uli_tounits(x, &x) || !uli_tounits(y, &y) || !finite(angle))
    return uli_resint(res, -1);
  // Angle and layer belong to pads in padstacks; a via on a layout is never mirrored.
  if (cls != kPadstack) angle = 0, layer = 0;
  if (cls == kLayout) mirror = 0;
  if (!name[0]) return uli_resint(res, -2);
  const int m = loaddef(cls == kPadstack ? kPad : kPadstack, name);
  if (m == -2) return uli_resint(res, -3);
  if (m < 0) return uli_resint(res, -2);
  return led_storevia(x, y, angle, layer, mirror, m) != 0 ? uli_nomem() : 0;
}

// A new part reference entry at the pose referring to macro (count raised); -1 on lack of memory.
int newref(const char *name, double x, double y, double angle, int mirror, int macro) {
  auto *r = static_cast<LdmRef *>(ldm_allocrec(1, sizeof(LdmRef), sizeof(LdmPoint)));
  const int e = r ? ldm_newentry(r, LDM_ITEM_NREF) : -1;
  if (e < 0) return utl_free(r), -1;
  r->X = float(x), r->Y = float(y), r->ANGLE = float(angle), r->MIRROR = char(mirror);
  std::snprintf(r->NAME, sizeof r->NAME, "%s", name);
  ldm_entry(e)->REF = macro;
  ldm_entry(macro)->REFCNT++;
  return e;
}

int storepart(UliProgram *p, UliCell *res) {
  const char *given, *macname;
  double x, y, angle;
  int mirror;
  const int cls = elemclass();
  if (refused() || !uli_argstr(p, 1, &given) || !uli_argstr(p, 2, &macname) ||
      !uli_argdbl(p, 3, &x) || !uli_argdbl(p, 4, &y) || !uli_argdbl(p, 5, &angle) ||
      !uli_argint(p, 6, &mirror) || (cls != kLayout && cls != kPart && cls != kPadstack) ||
      mirror < 0 || mirror > 1 || !uli_tounits(x, &x) || !uli_tounits(y, &y) || !finite(angle))
    return uli_resint(res, -1);
  const bool layout = cls == kLayout;
  char name[LDM_NAMELEN + 1];
  if (given[0]) {
    std::snprintf(name, sizeof name, "%s", given);
    if (vis_inputname(name) <= 0) return uli_resint(res, -1);
  } else {
    if (!layout) return uli_resint(res, -1);
    const int i = led_firstunplaced();
    if (i < 0) return uli_resint(res, -2);
    std::snprintf(name, sizeof name, "%s", ldm_net.parts[i].NAME);
  }
  LdmNode *placed = nullptr;
  if (std::strcmp(name, kNoName) != 0 && ldm_findnamedref(name, &placed) == 1)
    return uli_resint(res, -3);
  const int part = layout ? ldm_findpart(name) : -1;
  int macro = part >= 0 && ldm_entry(ldm_net.parts[part].MACRO) ? ldm_net.parts[part].MACRO : -1;
  if (macro < 0) {
    if (!macname[0]) return uli_resint(res, -4);
    macro = loaddef(cls + 1, macname);
    if (macro == -2) return uli_resint(res, -6);
    if (macro < 0) return uli_resint(res, -4);
  }
  const int bound = part >= 0 && ldm_bindpartpins(part) != 0 ? 1 : 0;
  const int e = newref(name, x, y, angle, mirror, macro);
  if (e < 0) return uli_nomem();
  LdmNode *n = placenew(e);
  if (!n || led_inirules(n, macro) != 0) return uli_nomem();
  drawnew(n);
  return uli_resint(res, bound);
}

// ---- Changing -----------------------------------------------------------------------------------

// The layer test of lyt_elemlaychg for the element's type; -2 unsupported, -1 refused, 0 fine.
int laytest(const LdmNode *n, int layer) {
  switch (itemtype(n)) {
    case LDM_ITEM_UREF: return elemclass() == kPadstack && (bits(layer) & LYT_ULB_KEEPOUT) ? 0 : -1;
    case LDM_ITEM_POLY: {
      const int kind = rec<LdmPoly>(n)->TYP;
      const PolyKind *k = kind == LDM_POLY_FILL ? nullptr : polykind(kind);
      if (kind == LDM_POLY_FILL) return bits(layer) & LYT_ULB_KEEPOUT ? 0 : -1;
      return k && polylayerok(*k, layer) ? 0 : -1;
    }
    case LDM_ITEM_LINE: return (bits(layer) & LYT_ULB_SIGNAL) || layer == LDM_LAYER_TOP ? 0 : -1;
    case LDM_ITEM_TEXT: return bits(layer) & (LYT_ULB_KEEPOUT | LYT_ULB_POWER) ? 0 : -1;
    case LDM_ITEM_DRILL: return layer >= 0 && layer <= kMaxDrillClass ? 0 : -1;
    default: return -2;
  }
}

int elemlaychg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  int layer;
  if (!n || !uli_argint(p, 2, &layer)) return uli_resint(res, -1);
  if (layer == kCheckLayer) {
    if (drc_checknode(led_drawdrcerror, n) != 0) return uli_nomem();
    return 0;
  }
  if (const int t = laytest(n, layer)) return uli_resint(res, t);
  const int side = textside(layer);
  return change(p, res, n, nullptr, [layer, side](LdmNode *c) { led_ulsetlayer(c, layer, side); });
}

int elemposchg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  double x, y;
  if (!n || !uli_argdbl(p, 2, &x) || !uli_argdbl(p, 3, &y) || !uli_tounits(x, &x) ||
      !uli_tounits(y, &y))
    return uli_resint(res, -1);
  if (!led_ulmovable(itemtype(n))) return uli_resint(res, -2);
  return change(p, res, n, nullptr, [x, y](LdmNode *c) { led_ulmoveto(c, x, y); });
}

int elemangchg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  double a;
  if (!n || !uli_argdbl(p, 2, &a) || !finite(a)) return uli_resint(res, -1);
  if (!led_ulturnable(itemtype(n))) return uli_resint(res, -2);
  const float fa = float(a);
  return change(p, res, n, nullptr, [fa](LdmNode *c) { led_ulsetangle(c, fa); });
}

// The polygon of node grown by dist (shrunk when negative) as a new record with the old header;
// null with *rc -1 when the offset is impossible, -2 on lack of memory.
LdmPoly *grownpoly(const LdmPoly *old, double dist, int *rc) {
  GeoPoint *out = nullptr;
  int nout = 0;
  int r = led_polyoffset(old, dist, lyt_ipar(kCornerStylePar) ? 1 : 0, &out, &nout);
  if (r == 0 && nout < 3) r = -1;
  if (r != 0) {
    utl_free(out);
    *rc = r == -2 ? -2 : -1;
    return nullptr;
  }
  auto *np = static_cast<LdmPoly *>(ldm_allocrec(nout, sizeof(LdmPoly), sizeof(LdmPoint)));
  if (np) {
    std::memcpy(np, old, offsetof(LdmPoly, P));
    np->PN = nout;
    std::memcpy(np->P, out, sizeof(LdmPoint) * size_t(nout));
  }
  utl_free(out);
  *rc = np ? 0 : -2;
  return np;
}

int elemsizechg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  double size;
  if (!n || !uli_argdbl(p, 2, &size) || !uli_tounits(size, &size)) return uli_resint(res, -1);
  const float fs = float(size);
  switch (itemtype(n)) {
    case LDM_ITEM_LINE:
    case LDM_ITEM_DRILL:
      if (!(size > 0)) return uli_resint(res, -1);
      return change(p, res, n, nullptr, [fs](LdmNode *c) {
        if (itemtype(c) == LDM_ITEM_LINE)
          rec<LdmLine>(c)->WIDTH = fs;
        else
          rec<LdmDrill>(c)->RAD = fs;
      });
    case LDM_ITEM_TEXT: {
      // Attribute texts may take a negative height (drawn with a connecting line).
      const bool attr = rec<LdmText>(n)->STR[0] == '$';
      if (!(size > 0) && !(attr && size >= -0.01 * ULI_TOUNITS)) return uli_resint(res, -1);
      const float h = float(size / kTextUnits);
      return change(p, res, n, nullptr, [h](LdmNode *c) { rec<LdmText>(c)->SIZE = h; });
    }
    case LDM_ITEM_POLY: {
      const LdmPoly *old = rec<LdmPoly>(n);
      if (old->TYP == LDM_POLY_DOCLINE) return uli_resint(res, -1);
      int rc = 0;
      LdmPoly *np = grownpoly(old, size, &rc);
      if (rc == -2) return uli_nomem();
      if (!np) return uli_resint(res, -1);
      return change(p, res, n, np, [](LdmNode *) {});
    }
    default: return uli_resint(res, -2);
  }
}

int elemmirrchg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  int m;
  if (!n || !uli_argint(p, 2, &m)) return uli_resint(res, -1);
  bool ok = false;
  switch (itemtype(n)) {
    case LDM_ITEM_UREF: ok = m == 0 || (m == 1 && elemclass() != kLayout); break;
    case LDM_ITEM_NREF:
    case LDM_ITEM_TEXT: ok = m == 0 || m == 1; break;
    case LDM_ITEM_POLY: ok = m == 0 || m == 1 || m == 2 || m == 17 || m == 18; break;
    default: return uli_resint(res, -2);
  }
  if (!ok) return uli_resint(res, -1);
  return change(p, res, n, nullptr, [m](LdmNode *c) { led_ulsetmirror(c, m, kPolyMirrorBits); });
}

int elemfixchg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  int fixed;
  if (!n || !uli_argint(p, 2, &fixed)) return uli_resint(res, -1);
  const int t = itemtype(n);
  if (t != LDM_ITEM_UREF && t != LDM_ITEM_NREF && t != LDM_ITEM_POLY && t != LDM_ITEM_LINE &&
      t != LDM_ITEM_TEXT)
    return uli_resint(res, -2);
  if (fixed < 0 || fixed > 1) return uli_resint(res, -1);
  return change(p, res, n, nullptr, [fixed](LdmNode *c) { led_ulsetfixed(c, fixed); });
}

// Item types that take the group flag.
bool groupable(int t) {
  return t == LDM_ITEM_UREF || t == LDM_ITEM_NREF || t == LDM_ITEM_POLY || t == LDM_ITEM_LINE ||
         t == LDM_ITEM_TEXT || t == LDM_ITEM_DRILL;
}

// Sets the group flag of n by mode bits 0-1 (1 select, 2 or 3 toggle, 0 deselect) in place and
// redraws it; true when the flag changed.
bool setgroup(LdmNode *n, int mode) {
  const bool was = (n->flags & LDM_NODE_GROUP) != 0;
  const bool now = (mode & 2) ? !was : (mode & 1) != 0;
  if (now == was) return false;
  if (!now) erase(n);
  if (now)
    n->flags |= LDM_NODE_GROUP;
  else
    n->flags &= uint8_t(~LDM_NODE_GROUP);
  drawnew(n);
  return true;
}

int elemgrpchg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  int mode;
  if (!n || !uli_argint(p, 2, &mode) || mode < 0 || mode > 6) return uli_resint(res, -1);
  if (!groupable(itemtype(n))) return uli_resint(res, -2);
  const bool changed = setgroup(n, mode);
  if (!(n->flags & LDM_NODE_GROUP) && !lyt_ulcovered()) led_drawgrids();
  if (changed && (mode & 4)) led_groupmsg(n, (n->flags & LDM_NODE_GROUP) ? 1 : 0, 1);
  return 0;
}

// The layer of a placed item as the layer group selection compares it; LDM_UNSET for none.
int itemlayer(const LdmNode *n) {
  switch (itemtype(n)) {
    case LDM_ITEM_UREF: return rec<LdmVia>(n)->LAYOFF;
    case LDM_ITEM_NREF: return rec<LdmRef>(n)->LAYOFF;
    case LDM_ITEM_POLY: return rec<LdmPoly>(n)->LAYER;
    case LDM_ITEM_LINE: return rec<LdmLine>(n)->LAYER;
    case LDM_ITEM_TEXT: return rec<LdmText>(n)->LAYER;
    default: return LDM_UNSET;
  }
}

int layergrpchg(UliProgram *p, UliCell *res) {
  int layer, mode;
  if (refused() || !uli_argint(p, 1, &layer) || !uli_argint(p, 2, &mode) || mode < 0 || mode > 2 ||
      layer == LDM_UNSET)
    return uli_resint(res, -1);
  int count = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data || !groupable(e->TYP) || lyt_locked(n) || itemlayer(n) != layer) continue;
    setgroup(n, mode);
    ++count;
  }
  if (mode == 0 && !lyt_ulcovered()) led_drawgrids();
  return uli_resint(res, count);
}

int delelem(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  if (!n) return 0;
  if (!groupable(itemtype(n)) && !lyt_anchoroverride()) return uli_resint(res, -2);
  erase(n);
  if (lyt_anchoroverride())
    ldm_delnode(n);
  else
    ldm_delitem(n);
  setindex(p, 1, -1);
  if (!lyt_ulcovered()) led_drawgrids();
  return 0;
}

int drawelem(UliProgram *p, UliCell *) {
  LdmNode *n = figure(p, 1);
  int mode;
  if (!n || !uli_argint(p, 2, &mode) || mode < 0 || mode > 4) return 0;
  if (mode == 4) return ldm_applyruleattrs(n) != 0 ? uli_nomem() : 0;
  if (!lyt_ulcovered()) led_drawnode(n, mode);
  return 0;
}

// ---- Parts --------------------------------------------------------------------------------------

int attachtextpos(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  const char *attr;
  int layer, mirror;
  double x, y, angle, size;
  if (!n || !uli_argstr(p, 2, &attr) || !uli_argint(p, 3, &layer) || !uli_argdbl(p, 4, &x) ||
      !uli_argdbl(p, 5, &y) || !uli_argdbl(p, 6, &angle) || !uli_argdbl(p, 7, &size) ||
      !uli_argint(p, 8, &mirror))
    return uli_resint(res, -1);
  if (itemtype(n) != LDM_ITEM_NREF) return uli_resint(res, -2);
  const int cls = elemclass();
  if ((cls != kLayout && cls != kPart) || mirror < 0 || mirror > 1 || !uli_tounits(x, &x) ||
      !uli_tounits(y, &y) || !finite(angle) || !finite(size))
    return uli_resint(res, -1);
  LdmRefText t{};
  std::snprintf(t.STR, sizeof t.STR, "%s", attr);
  if (layer == LDM_LAYER_NONE) {
    if (!(size > 0)) return uli_resint(res, -1);
    t.MODE = 0, t.STR[0] = 0;
  } else {
    if (!t.STR[0] || !(bits(layer) & LYT_ULB_KEEPOUT)) return uli_resint(res, -1);
    if (t.STR[0] != '$')
      t.MODE = 1, size = 0;
    else if (size < -0.01)
      t.MODE = 2, size = -size;
    else
      t.MODE = 1;
  }
  t.LAYER = layer;
  t.SIZE = float(size * kMetreToTenthInch);
  led_undocommit();
  const LdmRef *r = rec<LdmRef>(n);
  const LdmEntry *def = ldm_entry(ldm_ownerpart(n->POOL));
  if (!def || !def->data) return uli_resint(res, -1);
  int shown = mirror;
  led_worldtodef(r, static_cast<const LdmMacro *>(def->data), LED_POSE_TEXT, &x, &y, &angle,
                 &shown);
  t.X = float(x), t.Y = float(y), t.ANGLE = float(angle), t.MIRROR = char(shown);
  LdmNode *copy = led_storemoved(n, t, LED_MOVED_MODE);
  if (!copy) return uli_nomem();
  erase(n);
  ldm_delnode(n);
  drawnew(copy);
  return 0;
}

// Points the end of placement entry's chain (the definition olddef) at newdef, moving the count.
void redirect(int entry, int olddef, int newdef) {
  int *link = &ldm_entry(entry)->REF;
  for (int guard = 0; guard < (1 << 20) && *link != olddef; ++guard) {
    LdmEntry *t = ldm_entry(*link);
    if (!t) return;
    link = &t->NXT;
  }
  if (*link != olddef) return;
  *link = newdef;
  ldm_entry(newdef)->REFCNT++;
  ldm_entry(olddef)->REFCNT--;
}

int partaltmacro(UliProgram *p, UliCell *res) {
  const char *name, *macname;
  if (refused() || elemclass() != kLayout || !uli_argstr(p, 1, &name) ||
      !uli_argstr(p, 2, &macname) || !name[0] || !macname[0])
    return uli_resint(res, -1);
  const int part = ldm_findpart(name);
  if (part < 0) return uli_resint(res, -3);
  if (pendingrecord(part)) return uli_resint(res, -7);
  LdmNode *placed = nullptr;
  if (ldm_findnamedref(name, &placed) != 1) placed = nullptr;
  if (placed && lyt_locked(placed)) return uli_resint(res, -1);
  if (placed && std::strcmp(lyt_defname(ldm_ownerpart(placed->POOL)), macname) == 0) return 0;
  bool alt = false;
  for (const std::string &s : led_altpackages(part)) alt = alt || s == macname;
  if (!alt) return uli_resint(res, -4);
  const int macro = loaddef(kPart, macname);
  if (macro == -2) return uli_resint(res, -6);
  if (macro < 0) return uli_resint(res, -5);
  if (placed) {
    const int olddef = ldm_ownerpart(placed->POOL);
    LdmNode *copy = led_copyplacement(placed, rec<LdmRef>(placed)->NAME);
    if (!copy) return uli_nomem();
    redirect(copy->POOL, olddef, macro);
    const int rc = led_copynodeattr(copy, placed);
    if (rc != 0) {
      ldm_delnode(copy);
      return rc == -2 ? uli_nomem() : uli_resint(res, -8);
    }
    erase(placed);
    ldm_delnode(placed);
    drawnew(copy);
    ldm_tab.itemschanged = 1;
  }
  LdmPart &np = ldm_net.parts[part];
  const int olddef = np.MACRO;
  if (olddef != macro) {
    if (LdmEntry *o = ldm_entry(olddef)) o->REFCNT--;
    ldm_entry(macro)->REFCNT++;
    np.MACRO = np.bound = macro;
    if (led_addpkgrec(part, olddef, macro) != 0) return uli_nomem();
  }
  return uli_resint(res, ldm_bindpartpins(part) != 0 ? -2 : 0);
}

int partnamechg(UliProgram *p, UliCell *res) {
  const char *oldname, *newname;
  const int cls = elemclass();
  if (refused() || (cls != kLayout && cls != kPart) || !uli_argstr(p, 1, &oldname) ||
      !uli_argstr(p, 2, &newname) || !oldname[0] || !newname[0] ||
      std::strlen(newname) > size_t(LDM_NAMELEN))
    return uli_resint(res, -1);
  if (std::strcmp(oldname, newname) == 0) return 0;
  LdmNode *node = nullptr;
  if (ldm_findnamedref(newname, &node) == 1) return uli_resint(res, -4);
  node = nullptr;
  LdmNode *preset = led_st().pickpreset;
  if (std::strcmp(oldname, kNoName) == 0 && preset && ldm_itemalive(preset) &&
      ldm_entry(preset->POOL) && ldm_entry(preset->POOL)->TYP == LDM_ITEM_NREF &&
      std::strcmp(rec<LdmRef>(preset)->NAME, kNoName) == 0)
    node = preset;
  else if (ldm_findnamedref(oldname, &node) != 1)
    return uli_resint(res, -2);
  if (lyt_locked(node)) return uli_resint(res, -1);
  const int part = cls == kLayout ? ldm_findpart(oldname) : -1;
  if (part >= 0) {
    if (pendingrecord(part)) return uli_resint(res, -5);
    if (ldm_findpart(newname) >= 0) return uli_resint(res, -4);
  }
  LdmNode *copy = led_copyplacement(node, newname);
  if (!copy) return uli_nomem();
  const int rc = led_copynodeattr(copy, node);
  if (rc != 0) {
    ldm_delnode(copy);
    return rc == -2 ? uli_nomem() : uli_resint(res, -6);
  }
  if (part >= 0 && led_addrenamerec(part, node->POOL, copy->POOL) != 0) return uli_nomem();
  if (node == preset) led_st().pickpreset = copy;
  erase(node);
  ldm_delnode(node);
  drawnew(copy);
  ldm_tab.itemschanged = 1;
  return 0;
}

}  // namespace

const LytUlFunc lyt_ulstorefuncs[] = {
    {"lyt_storepoly", storepoly},
    {"lyt_storepath", storepath},
    {"lyt_storetext", storetext},
    {"lyt_storedrill", storedrill},
    {"lyt_storeuref", storeuref},
    {"lyt_storepart", storepart},
    {"lyt_setnetattrib", led_ulsetnetattrib},
    {"lyt_elemlaychg", elemlaychg},
    {"lyt_elemposchg", elemposchg},
    {"lyt_elemangchg", elemangchg},
    {"lyt_elemsizechg", elemsizechg},
    {"lyt_elemmirrchg", elemmirrchg},
    {"lyt_elemfixchg", elemfixchg},
    {"lyt_elemgrpchg", elemgrpchg},
    {"lyt_layergrpchg", layergrpchg},
    {"lyt_delelem", delelem},
    {"lyt_drawelem", drawelem},
    {"lyt_attachtextpos", attachtextpos},
    {"lyt_partaltmacro", partaltmacro},
    {"lyt_partnamechg", partnamechg},
};
const int lyt_nulstorefuncs = int(sizeof lyt_ulstorefuncs / sizeof lyt_ulstorefuncs[0]);
