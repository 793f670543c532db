// dgr's User Language functions that change elements of the loaded schematic element: position,
// angle, mirror and size as new element versions (copy on change), group flags of elements and
// connection segments, deletion of elements and segments, and the answers fixed in this editor.
//
// Every change asks the change guard first (sed_ulmaychange) and is made in the pending undo
// step: new versions are new objects with new nodes, replaced and deleted nodes are retired, so
// that undo takes a program's changes back whole. Glued elements are refused unless the program
// switched the guard off (vux_storepoint point type 101, ule_guardoff).
#include <cmath>

#include "led_hooks.h"
#include "led_state.h"
#include "sed_attr.h"
#include "sed_attrchg.h"
#include "sed_con.h"
#include "sed_conscratch.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_group.h"
#include "sed_netupd.h"
#include "sed_route.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_types.h"
#include "sed_ul.h"
#include "ule.h"
#include "uli_host.h"
#include "uli_idxcell.h"
#include "ulsch.h"
#include "utl_mem.h"

namespace {

constexpr double U = ULI_TOUNITS;
constexpr double kTenthsIn = 393.7007874015748;  // metres -> 0.1 inch (text sizes)
constexpr double kFar = 1e9;                     // coordinates beyond every element (units)

bool glued(const SedNode *n) { return (n->flags & SED_NODE_GLUED) && !ule_guardoff(); }

int kindof(const SedNode *n) {
  const SedObject *o = sed_obj(n->object);
  return o && o->data ? o->kind : SED_OBJ_FREE;
}

}  // namespace

int sed_ulmaychange() {
  if (led_ulmaychange() != 0) return -1;
  if (sed_elem.commitpending && uli_rs.undohook) uli_rs.undohook();
  return 0;
}

void sed_ulmodified() {
  sed_elem.modified = 1;
  led_st().modified = 1;
}

void sed_uldraw(SedNode *node) {
  if (!sed_st().noredraw) sed_drawnode(node, 2);
}

void sed_ulerase(SedNode *node) {
  if (!sed_st().noredraw) sed_erasenode(node);
}

bool sed_ulfollow(int *reroute) {
  const int signal = sed_ipar(SED_IP_ROUTING) & 3;
  int keep = 0;
  sed_ulgetint(36, &keep);
  *reroute = signal == 1 || signal == 2;
  return *reroute || keep != 0;
}

namespace {

// A copy of the node's object as a new object of the same kind, linked as the old one is
// (placements to their macro, polygons to their attached object); -1 on lack of memory.
int copyobject(const SedNode *old) {
  const SedObject *o = sed_obj(old->object);
  void *copy = nullptr;
  switch (o->kind) {
    case SED_OBJ_PLACE: copy = sed_recdup(o->data, 1, sizeof(SedPlace), sizeof(SedPlace)); break;
    case SED_OBJ_NAMEDPLACE:
      copy = sed_recdup(o->data, 1, sizeof(SedNamedPlace), sizeof(SedNamedPlace));
      if (copy) static_cast<SedNamedPlace *>(copy)->netref = -1;
      break;
    case SED_OBJ_POLY: {
      const auto *p = static_cast<const SedPoly *>(o->data);
      copy = sed_recdup(p, p->count, SED_POLYHEAD, SED_POLYITEM);
      break;
    }
    case SED_OBJ_TEXT: copy = sed_recdup(o->data, 1, sizeof(SedText), sizeof(SedText)); break;
    default: return -1;
  }
  const int kind = o->kind;
  const int obj = copy ? sed_objnew(copy, kind) : -1;
  if (obj < 0) {
    utl_free(copy);
    return -1;
  }
  if (kind == SED_OBJ_PLACE || kind == SED_OBJ_NAMEDPLACE) {
    const int macro = sed_objmacro(old->object);
    sed_obj(obj)->first = macro;
    if (SedObject *m = sed_obj(macro)) m->refcount++;
  } else if (kind == SED_OBJ_POLY) {
    const int first = sed_obj(old->object)->first;
    sed_obj(obj)->first = first;
    if (SedObject *f = sed_obj(first)) f->refcount++;
  } else if (sed_textattrlink(obj) != 0) {  // a "$" text links to its attribute name
    sed_obj(obj)->refcount = 0;
    return -1;
  }
  return obj;
}

// Copy on change: a new version of the element with change applied to its record (before its
// node computes its box), the placement's attachments carried over (text positions as integer
// parameter 2 says), flags and rules taken over; the old node erased and retired. 0 and *idx the
// new object; -1 refused or not possible; -2 a kind that change does not fit; -3 lack of memory
// (the program stops).
template <typename Change>
int newversion(int *idx, const int *kinds, int nkinds, Change change) {
  if (sed_ulmaychange() != 0) return -1;
  SedNode *old = ulsch_livenode(*idx);
  if (!old || glued(old)) return -1;
  const int kind = kindof(old);
  bool fits = false;
  for (int k = 0; k < nkinds; k++) fits = fits || kinds[k] == kind;
  if (!fits) return -2;
  const int obj = copyobject(old);
  if (obj < 0) return -3;
  if (!change(sed_obj(obj)->data, kind)) {
    sed_obj(obj)->refcount = 0;  // garbage for the next collection
    return -1;
  }
  SedNode *n = sed_nodenew(sed_insertpos(obj), obj);
  if (!n) {
    sed_obj(obj)->refcount = 0;
    return -3;
  }
  int keep = 1;
  sed_ulgetint(2, &keep);
  if ((kind == SED_OBJ_PLACE || kind == SED_OBJ_NAMEDPLACE) &&
      sed_attachtextpos(n, old->object, -1, -1, keep ? 1 : 0, -1, "", nullptr, nullptr) != 0) {
    sed_noderetire(n);
    return -3;
  }
  if (const int rc = sed_copyrules(n, old); rc != 0) {
    sed_noderetire(n);
    return rc == -2 ? -3 : -1;  // a rule failure other than memory was shown
  }
  sed_ulerase(old);
  sed_noderetire(old);
  sed_uldraw(n);
  sed_ulmodified();
  *idx = obj;
  return 0;
}

// The handler side of a copy on change: the element by reference, the result, the new index.
template <typename Change>
int changehandler(UliProgram *p, UliCell *res, int nargs, const int *kinds, int nkinds,
                  Change change) {
  for (int k = 1; k <= nargs; k++)
    if (!uli_has(p, k)) return uli_resint(res, -1);
  int idx = uli_aint(p, 1);
  const int rc = newversion(&idx, kinds, nkinds, change);
  if (rc == -3) return uli_nomem();
  if (rc == 0) uli_refidx(p, 1, idx);
  return uli_resint(res, rc);
}

// dgr_elemposchg (index C_FIGURE &, double x, double y): placements and texts move to the point,
// a polygon so that its first point lands on it.
int h_elemposchg(UliProgram *p, UliCell *res) {
  static const int kinds[] = {SED_OBJ_PLACE, SED_OBJ_NAMEDPLACE, SED_OBJ_POLY, SED_OBJ_TEXT};
  const double x = uli_adbl(p, 2) * U, y = uli_adbl(p, 3) * U;
  if (!(std::fabs(x) < kFar) || !(std::fabs(y) < kFar)) return uli_resint(res, -1);
  return changehandler(p, res, 3, kinds, 4, [x, y](void *rec, int kind) {
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (kind == SED_OBJ_PLACE) {
      auto *r = static_cast<SedPlace *>(rec);
      r->x = fx, r->y = fy;
    } else if (kind == SED_OBJ_NAMEDPLACE) {
      auto *r = static_cast<SedNamedPlace *>(rec);
      r->x = fx, r->y = fy;
    } else if (kind == SED_OBJ_TEXT) {
      auto *r = static_cast<SedText *>(rec);
      r->x = fx, r->y = fy;
    } else {
      auto *r = static_cast<SedPoly *>(rec);
      if (r->count < 1) return false;
      const double dx = x - r->points[0].x, dy = y - r->points[0].y;
      for (int k = 0; k < r->count; k++) {
        r->points[k].x = static_cast<float>(r->points[k].x + dx);
        r->points[k].y = static_cast<float>(r->points[k].y + dy);
      }
    }
    return true;
  });
}

constexpr int kTurnKinds[] = {SED_OBJ_PLACE, SED_OBJ_NAMEDPLACE, SED_OBJ_TEXT};

// dgr_elemangchg (index C_FIGURE &, double angle): stored in radians as given.
int h_elemangchg(UliProgram *p, UliCell *res) {
  const double a = uli_adbl(p, 2);
  if (!std::isfinite(a) || std::fabs(a) > kFar) return uli_resint(res, -1);
  return changehandler(p, res, 2, kTurnKinds, 3, [a](void *rec, int kind) {
    const auto fa = static_cast<float>(a);
    if (kind == SED_OBJ_PLACE) static_cast<SedPlace *>(rec)->angle = fa;
    if (kind == SED_OBJ_NAMEDPLACE) static_cast<SedNamedPlace *>(rec)->angle = fa;
    if (kind == SED_OBJ_TEXT) static_cast<SedText *>(rec)->angle = fa;
    return true;
  });
}

// dgr_elemmirrchg (index C_FIGURE &, int mirror 0..1).
int h_elemmirrchg(UliProgram *p, UliCell *res) {
  const int m = uli_aint(p, 2);
  if (m != 0 && m != 1) return uli_resint(res, -1);
  return changehandler(p, res, 2, kTurnKinds, 3, [m](void *rec, int kind) {
    const auto bit = static_cast<unsigned char>(m);
    if (kind == SED_OBJ_PLACE) {
      auto *r = static_cast<SedPlace *>(rec);
      r->mirror = static_cast<unsigned char>((r->mirror & ~1) | bit);
    } else if (kind == SED_OBJ_NAMEDPLACE) {
      auto *r = static_cast<SedNamedPlace *>(rec);
      r->mirror = static_cast<unsigned char>((r->mirror & ~1) | bit);
    } else {
      static_cast<SedText *>(rec)->mirror = bit;
    }
    return true;
  });
}

// dgr_elemsizechg (index C_FIGURE &, double size): texts; above 0, a "$" text from -0.01 on.
int h_elemsizechg(UliProgram *p, UliCell *res) {
  static const int kinds[] = {SED_OBJ_TEXT};
  const double m = uli_adbl(p, 2);
  if (!std::isfinite(m) || m > kFar) return uli_resint(res, -1);
  return changehandler(p, res, 2, kinds, 1, [m](void *rec, int) {
    auto *t = static_cast<SedText *>(rec);
    if (!(m > 0) && !(t->text[0] == '$' && m >= -0.01)) return false;
    t->size = static_cast<float>(m * kTenthsIn);
    return true;
  });
}

// The selection mode of a group function's mode 0..6: 1 set, 2 toggle, 0 clear; -1 outside.
int groupmode(int mode) {
  if (mode < 0 || mode > 6) return -1;
  const int m = mode & 3;
  return m == 1 || m == 2 ? m : 0;
}

// dgr_elemgrpchg (index C_FIGURE, int mode 0..6).
int h_elemgrpchg(UliProgram *p, UliCell *res) {
  const int mode = uli_aint(p, 2), sel = groupmode(mode);
  SedNode *n = ulsch_livenode(uli_aint(p, 1));
  if (!uli_has(p, 2) || sel < 0 || !n) return uli_resint(res, -1);
  int track = -1, changed = 0;
  const int kind = kindof(n);
  if (auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE))) {
    for (int k = 0; k < l->count; k++) changed += sed_grpsegmark(k, sel, l, n, &track);
  } else if (kind == SED_OBJ_PLACE || kind == SED_OBJ_NAMEDPLACE || kind == SED_OBJ_POLY ||
             kind == SED_OBJ_TEXT) {
    changed = sed_grpnodemark(n, sel, &track);
  } else {
    return uli_resint(res, -2);
  }
  if (changed) sed_uldraw(n);
  if (changed && (mode & 4)) sed_grpreport(n, -1, sel, 1);
  return uli_resint(res, 0);
}

// dgr_conseggrpchg (index C_CONSEG, int mode 0..6): plans only.
int h_conseggrpchg(UliProgram *p, UliCell *res) {
  const int mode = uli_aint(p, 2), sel = groupmode(mode);
  SedNode *n = nullptr;
  SedConSeg *s = ulsch_segment(uli_aint(p, 1), &n);
  if (sed_elem.cls != SED_CLASS_PLAN || !uli_has(p, 2) || sel < 0 || !s) return uli_resint(res, -1);
  auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
  int track = -1;
  const int seg = static_cast<int>(s - l->segs);
  if (sed_grpsegmark(seg, sel, l, n, &track)) {
    sed_uldraw(n);
    if (mode & 4) sed_grpreport(n, seg, sel, 1);
  }
  return uli_resint(res, 0);
}

// dgr_delelem (index C_FIGURE &): placements, polygons and texts; named placements in the base
// variant only; other kinds (never connection lines) and glued elements with the guard off.
int h_delelem(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1) || sed_ulmaychange() != 0) return uli_resint(res, -1);
  SedNode *n = ulsch_livenode(uli_aint(p, 1));
  if (!n || glued(n)) return uli_resint(res, -1);
  const int kind = kindof(n);
  const bool plain = kind == SED_OBJ_PLACE || kind == SED_OBJ_POLY || kind == SED_OBJ_TEXT ||
                     (kind == SED_OBJ_NAMEDPLACE && sed_elem.variant == 0);
  if (kind == SED_OBJ_CONLINE || (!plain && !ule_guardoff())) return uli_resint(res, -1);
  sed_ulerase(n);
  // With the element replacement switch on, the next dgr_storelabel makes the connections of the
  // element's pins follow the label: the pins that touch others without a connection are
  // collected and the element remembered.
  const bool replacing = sed_ipar(SED_IP_REPLACING) != 0;
  if (replacing) {
    if (sed_pinconpoints(n, nullptr) != 0) return uli_nomem();
    sed_st().repldeleted = n->object;
  }
  sed_noderetire(n);
  sed_ulmodified();
  if (replacing && sed_netupdate() < 0) return uli_nomem();
  uli_refidx(p, 1, -1);
  return uli_resint(res, 0);
}

// dgr_delconseg (index C_CONSEG): plans only; the segment deleted with tidying, then the bus taps
// at both of its end points; the net update requested.
int h_delconseg(UliProgram *p, UliCell *res) {
  SedNode *n = nullptr;
  const SedConSeg *s = ulsch_segment(uli_aint(p, 1), &n);
  if (sed_elem.cls != SED_CLASS_PLAN || !uli_has(p, 1) || !s || sed_ulmaychange() != 0)
    return uli_resint(res, -1);
  const auto *l = static_cast<const SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
  const int seg = static_cast<int>(s - l->segs);
  int x1, y1, x2, y2;
  if (sed_consegends(n, seg, &x1, &y1, &x2, &y2) != 0) return uli_resint(res, -1);
  const int rc = sed_delconseg(n, seg, 1, 0, sed_conredraw);
  if (rc == 1) return uli_resint(res, -1);
  if (rc != 0 || sed_bustapedit(x1, y1, x1, y1, 0, 1, nullptr) < 0 ||
      sed_bustapedit(x2, y2, x2, y2, 0, 1, nullptr) < 0)
    return uli_nomem();
  sed_ulsetint(4, 1);
  sed_ulmodified();
  return uli_resint(res, 0);
}

// dgr_findpartplc (string): always 0.
int h_findpartplc(UliProgram *, UliCell *res) { return uli_resint(res, 0); }

// dgr_selectgenericprinter (double &, double &): both 0, result 0.
int h_selectgenericprinter(UliProgram *p, UliCell *res) {
  uli_refdbl(p, 1, 0.0);
  uli_refdbl(p, 2, 0.0);
  return uli_resint(res, 0);
}

}  // namespace

const SedUlFunc sed_ulelemfuncs[] = {
    {"dgr_elemposchg", h_elemposchg},   {"dgr_elemangchg", h_elemangchg},
    {"dgr_elemmirrchg", h_elemmirrchg}, {"dgr_elemsizechg", h_elemsizechg},
    {"dgr_elemgrpchg", h_elemgrpchg},   {"dgr_conseggrpchg", h_conseggrpchg},
    {"dgr_delelem", h_delelem},         {"dgr_delconseg", h_delconseg},
    {"dgr_findpartplc", h_findpartplc}, {"dgr_selectgenericprinter", h_selectgenericprinter},
};
const int sed_nulelemfuncs = static_cast<int>(sizeof sed_ulelemfuncs / sizeof sed_ulelemfuncs[0]);
