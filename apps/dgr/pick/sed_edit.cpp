// Editing helpers shared by the commands and engines.
#include "sed_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "ldm_table.h"
#include "led_state.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_pickmsg.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "utl_mem.h"
#include "vis_mbox.h"

namespace {

// One list for the whole program, reached through sed_conpts. Whoever needs its entries across
// other list users must copy them, as sed_groupmove does.
SedConPtList g_conpts;
SedRtState g_rt;
SedPtList g_ptlist;

// Grows an array of T by step; false when memory runs out (the array unchanged).
template <class T>
bool grow(T **arr, int count, int *cap, int step) {
  // Ensures room for one more entry only. The first call works with a null array too, as nothing
  // is copied and deleting null has no effect.
  if (count < *cap) return true;
  // The non-throwing form lets lack of memory come back as false; the old array is released only
  // after the copy.
  T *a = new (std::nothrow) T[*cap + step];
  if (!a) return false;
  for (int i = 0; i < count; i++) a[i] = (*arr)[i];
  delete[] * arr;
  *arr = a;
  *cap += step;
  return true;
}

}  // namespace

// Gives 0 to 3 for multiples of 90 degrees, -1 for any other or non-finite angle. For -90 degrees
// r is -1, the remainder is -1 and the result 3. The remainder is taken before the cast, so large
// angles still fit an int.
int sed_quarterclass(double angle) {
  double q = angle / (M_PI / 2), r = std::round(q);
  if (!std::isfinite(q) || std::fabs(q - r) > 1e-9) return -1;
  int k = static_cast<int>(std::fmod(r, 4.0));
  return k < 0 ? k + 4 : k;
}

// Unmarks everything and returns how many elements were marked, counted as in sed_grpsize: per
// segment for connection lines, per node otherwise.
int sed_grpclear() {
  int n = 0;
  for (SedNode *node = sed_fig.head; node; node = node->next) {
    if (auto *l = static_cast<SedConLine *>(sed_objrec(node->object, SED_OBJ_CONLINE))) {
      for (int i = 0; i < l->count; i++)
        if (l->segs[i].flags & SED_SEG_GROUP) {
          l->segs[i].flags &= static_cast<unsigned char>(~SED_SEG_GROUP);
          ++n;
        }
    } else if (node->flags & SED_NODE_GROUP) {
      ++n;
    }
    node->flags &= static_cast<unsigned char>(~SED_NODE_GROUP);
  }
  return n;
}

// Returns 1 if marked elements remain, 0 if none, -1 if the user quit. With query set it only
// tells whether a group exists, without asking or unmarking.
int sed_grpanchored(int query) {
  int any = 0, asked = 0, deselect = 0, count = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    if (!(n->flags & SED_NODE_GROUP)) continue;
    if (query) return 1;
    if ((n->flags & SED_NODE_GLUED) && !sed_st().editanchored) {
      // The question comes at the first anchored element and its answer holds for all later ones.
      // Quitting is only possible at that moment, before any mark has been removed.
      if (!asked) {
        asked = 1;
        int a = vis_msgboxverifyquit(sed_pickmsg(SED_PM_ANCHQ), "");
        if (a < 0) return -1;
        deselect = a == 1;
      }
      if (deselect) {
        n->flags &= static_cast<unsigned char>(~SED_NODE_GROUP);
        ++count;
        continue;
      }
    }
    any = 1;
  }
  if (count > 0) {
    char text[LA_TEXTSIZE + 16];
    std::snprintf(text, sizeof text, sed_pickmsg(SED_PM_ANCHDESEL), count);
    vis_msgbox(1, text, "");
  }
  return any;
}

// Returns 1 when fewer than three visible segment ends but at least one hidden end meet at the
// point, -1 on failure. Two visible and one hidden give 1, three visible and one hidden give 0.
// The number of marked segments is left in SED_IP_JUNCMARKED.
int sed_junctioncheck(int x, int y) {
  int visible = 0, hidden = 0;
  int &marked = sed_ipar(SED_IP_JUNCMARKED);
  marked = 0;
  for (SedNode *n = sed_fig.tail; n; n = n->prev) {
    auto *l = static_cast<const SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
    if (!l) continue;
    int along;
    // Fixed is the x of a vertical line and the y of a horizontal one; lines that do not run
    // through the point are skipped.
    if (l->orient == 1 && l->fixed == x)
      along = y;
    else if (l->orient == 0 && l->fixed == y)
      along = x;
    else
      continue;
    for (int i = 0; i < l->count; i++) {
      const SedConSeg &s = l->segs[i];
      // Relies on the segments being sorted by start: once one starts beyond the point, no later
      // one can reach it.
      if (s.start > along) break;
      bool end = s.start == along || s.end == along;
      if (!end) continue;
      // A segment counts as visible unless its rule yields the value 1; no rule or no answer
      // leaves -1.
      int v = -1;
      if (s.rule >= 0) {
        int r = sed_ruleask(SED_ROBJ_SEG, s.rule, sed_elem.varplotkey, 0, 1, 0, &v);
        if (r < 0) return -1;
        if (r == 0) v = -1;
      }
      if (v == 1)
        ++hidden;
      else
        ++visible;
      if (s.flags & SED_SEG_GROUP) ++marked;
      if (s.start == along) break;
    }
  }
  return visible < 3 && hidden >= 1 ? 1 : 0;
}

// Returns the marker reference with role 0 and sets found. Otherwise it returns the last node of
// the leading run of name patterns and marker references, or null if there is none.
SedNode *sed_junctionref(int *found) {
  *found = 0;
  SedNode *last = nullptr, *n = sed_fig.head;
  while (n && sed_obj(n->object) && sed_obj(n->object)->kind == SED_OBJ_NAMEPAT) {
    last = n;
    n = n->next;
  }
  for (; n; n = n->next) {
    auto *m = static_cast<const SedMarkerRef *>(sed_objrec(n->object, SED_OBJ_MARKERREF));
    // The search relies on the node order and stops at the first other object.
    if (!m) break;
    last = n;
    if (m->role == 0) {
      *found = 1;
      return n;
    }
  }
  return last;
}

// Applies a placement to a point and its orientation: mirror in y relative to the origin, then
// turn, then shift. Origin (0, 0), point (10, 4), mirrored, 90 degrees, placed at (100, 50): (10,
// -4) turns to (4, 10) and lands at (104, 60).
void sed_plcxform(double px, double py, double pa, int pm, double ox, double oy, double *x,
                  double *y, double *angle, int *mirror) {
  double dx = *x - ox, dy = *y - oy, tx, ty;
  if (pm) dy = -dy;
  // Quarter turns only swap and negate coordinates, so no rounding from sine and cosine creeps in.
  switch (sed_quarterclass(pa)) {
    case 0: tx = dx, ty = dy; break;
    case 1: tx = -dy, ty = dx; break;
    case 2: tx = -dx, ty = -dy; break;
    case 3: tx = dy, ty = -dx; break;
    default: {
      double c = std::cos(pa), s = std::sin(pa);
      tx = dx * c - dy * s, ty = dx * s + dy * c;
    }
  }
  *x = tx + px, *y = ty + py;
  // A mirror reverses the sense of the inner angle, hence the subtraction. The sum is not reduced
  // to one full turn.
  if (*angle == 0)
    *angle = pa;
  else
    *angle = pm ? pa + 2 * M_PI - *angle : pa + *angle;
  *mirror = (*mirror != 0) != (pm != 0) ? 1 : 0;
}

// Finds where the name text "$" stands. A text position with key 0 overrides the place given by
// the text itself, but the mode still comes from the text. If nothing is found, the element's
// origin and the defaults remain.
void sed_nametextpos(int object, double *x, double *y, double *angle, int *mirror, double *size,
                     int *mode) {
  *x = sed_elem.hdr.ox, *y = sed_elem.hdr.oy, *angle = 0, *size = 1, *mirror = 0, *mode = 0;
  bool placed = false;
  // The step limit ends the walk even if the chain should run in a circle.
  for (int i = sed_obj(object) ? sed_obj(object)->first : -1, steps = 0;
       i >= 0 && steps <= sed_objcount(); steps++) {
    SedObject *o = sed_obj(i);
    if (!o || !o->data) break;
    // Only the first matching position counts. The placement's own entries come before the macro's
    // contents in the chain, so they win.
    if (o->kind == SED_OBJ_TEXTPOS && !placed) {
      auto *tp = static_cast<const SedTextPos *>(o->data);
      if (tp->key == 0) {
        *x = tp->x, *y = tp->y, *angle = tp->angle, *size = tp->size, *mirror = tp->mirror & 1;
        placed = true;
      }
    } else if (o->kind == SED_OBJ_MACRO) {
      i = o->next;  // into the macro's contents
      continue;
    } else if (o->kind == SED_OBJ_TEXT) {
      auto *t = static_cast<const SedText *>(o->data);
      if (std::strcmp(t->text, "$") == 0) {
        *mode = t->mode;
        if (!placed)
          *x = t->x, *y = t->y, *angle = t->angle, *size = t->size, *mirror = t->mirror & 1;
        return;
      }
    }
    i = o->next;
  }
}

// Finds the tag pin with the zero-based number n in the symbol's macro and returns 1, or 0 if
// there is none. With skip set, pins that already have a tag are not counted. The name returned
// points into the record and is not a copy.
int sed_tagpin(const SedNode *node, const char **name, int *type, int skip, int n) {
  if (!node || !sed_objrec(node->object, SED_OBJ_NAMEDPLACE)) return 0;
  int mac = sed_objmacro(node->object);
  auto *m = static_cast<const SedMacro *>(sed_objrec(mac, SED_OBJ_MACRO));
  if (!m || m->cls != SED_CLASS_SYMBOL) return 0;
  int k = 0;
  for (int i = sed_obj(mac)->next, steps = 0; i >= 0 && steps <= sed_objcount(); steps++) {
    SedObject *o = sed_obj(i);
    if (!o || !o->data) break;
    auto *pin =
        o->kind == SED_OBJ_NAMEDPLACE ? static_cast<const SedNamedPlace *>(o->data) : nullptr;
    if (pin && pin->tagtype != 0) {
      bool linked = false;
      // The placement's own chain runs up to the macro; a tag in it refers to its pin by the
      // object index.
      if (skip)
        for (int a = sed_obj(node->object)->first; a >= 0 && a != mac; a = sed_obj(a)->next)
          if (sed_obj(a)->kind == SED_OBJ_TAG && sed_obj(a)->first == i) linked = true;
      // The counter advances only for pins that qualify: with the first of three pins linked and
      // skip set, n = 0 gives the second.
      if (!linked && k++ == n) {
        if (name) *name = pin->name;
        if (type) *type = pin->tagtype;
        return 1;
      }
    }
    i = o->next;
  }
  return 0;
}

SedRtState &sed_rtstate() { return g_rt; }

int sed_rtsymorient(SedMacro *macro, int, int, const char *, int *, int *) {
  const SedXform *t = sed_xformtop();
  if (macro->cls == SED_CLASS_SYMBOL && t) {
    // One bit for each quarter turn: classes 0 to 3 give 1, 2, 4 and 8, and an angle off the
    // quarters is treated as class 0. The mirror state uses the bits 16 and 32.
    g_rt.rotmask = t->angclass < 0 ? 1 : 1 << t->angclass;
    g_rt.mirmask = t->mirror ? 16 : 32;
  }
  return macro->cls == SED_CLASS_MARKER && sed_ipar(SED_IP_MARKERPICK) == 0 ? 0 : 1;
}

// Walk callback for sed_bustappinpos: labels with another tap index return 0, and a marker leaves
// its position, rounded to connection units, in the shared state.
int sed_rtbustappin(SedMacro *macro, int, int, const char *, int *, int *) {
  const SedXform *t = sed_xformtop();
  if (macro->cls == SED_CLASS_LABEL && sed_scanbustapidx() != g_rt.tap) return 0;
  if (macro->cls == SED_CLASS_MARKER && t) {
    g_rt.tapx = sed_conint(std::floor(t->x * SED_UNITCON + 0.5));
    g_rt.tapy = sed_conint(std::floor(t->y * SED_UNITCON + 0.5));
    g_rt.tapfound = 1;
    return 0;
  }
  return 1;
}

int sed_bustappinpos(SedNode *node, int tap, int *x, int *y) {
  // The callback gets the wanted tap and returns its find through the shared state, so both fields
  // must be set before the walk.
  g_rt.tap = tap;
  g_rt.tapfound = 0;
  const int found =
      sed_walkobject(node, 0, 0, 0, 0, sed_rtbustappin, nullptr, nullptr, nullptr) == 0 &&
      g_rt.tapfound;
  g_rt.tap = -1;
  // The outputs are written only on success; otherwise the caller's values stay.
  if (found) *x = g_rt.tapx, *y = g_rt.tapy;
  return found ? 1 : 0;
}

// Creates a polygon object from copied points and enters it as a node. Returns null for an empty
// point list or when a step fails, with nothing left behind.
SedNode *sed_storepoly(const GeoPoint *points, int count, int type, double width) {
  if (count < 1) return nullptr;
  auto *p = static_cast<SedPoly *>(ldm_allocrec(count, sizeof(SedPoly), sizeof(GeoPoint)));
  if (!p) return nullptr;
  p->type = static_cast<unsigned char>(type);
  p->width = static_cast<float>(width);
  p->dashlen = 75.5905532836914f;
  p->dashgap = 0.4f;
  p->rotvis = p->variant = SED_ALLVARIANTS;
  p->count = count;
  for (int i = 0; i < count; i++) p->points[i] = points[i];
  int o = sed_objnew(p, SED_OBJ_POLY);
  if (o < 0) {
    // Until the object exists, the record belongs to this function; afterwards sed_rownode cleans
    // up.
    utl_free(p);
    return nullptr;
  }
  return sed_rownode(o);
}

SedNode *sed_rownode(int o) {
  // The node holds the object's one reference; without a node it goes again.
  SedNode *n = sed_nodenew(sed_insertpos(o), o);
  if (!n) {
    sed_obj(o)->refcount = 0;
    sed_objgc();
  }
  return n;
}

int sed_openconmark(double x1, double y1, double x2, double y2) {
  GeoPoint pts[2] = {{static_cast<float>(x1), static_cast<float>(y1), 0},
                     {static_cast<float>(x2), static_cast<float>(y2), 0}};
  int n = std::hypot(x2 - x1, y2 - y1) < 0.01 ? 1 : 2;
  SedNode *node = n == 2 ? sed_storepoly(pts, n, SED_POLY_DOTLINE, 0) : nullptr;
  if (!node || sed_setrulestr(SED_ROBJ_FIG, node->rule, node, "grpname", "open", "") != 0) {
    vis_errnomem();
    return -1;
  }
  sed_drawnode(node, 2);
  return 0;
}

// Moves to the grid line next to the nearest one. With a spacing of 5 and c = 12 the nearest line
// is 10, so up gives 15 and down 5.
int sed_gridstep(int c, int axis, int up) {
  double s = (axis ? led_st().gridy : led_st().gridx) * SED_UNITCON;
  // A grid no coarser than about one connection unit cannot be resolved in whole numbers, so the
  // step is one unit.
  if (s <= 1.01) return up ? c + 1 : c - 1;
  double n = std::floor(c / s + 0.5);
  return static_cast<int>(std::floor(s * (up ? n + 1 : n - 1) + 0.5));
}

// Adds the weighted overlap of the intervals a1 to b1 and a2 to b2; note the order of the
// parameters. For 0 to 10 and 4 to 20 with weight 2 it adds 2 * (10 - 4) = 12. Empty intervals add
// nothing.
void sed_intervalsum(int a1, int weight, int b1, int b2, int a2, int *sum) {
  if (a1 >= b1 || a2 >= b2) return;
  *sum += weight * (std::min(b1, b2) - std::max(a1, a2));
}

void sed_erasenode(SedNode *node) { sed_drawnode(node, 1); }

SedConPtList &sed_conpts() { return g_conpts; }

// Takes y before x. Each point is kept once; returns -1 only when memory runs out.
int sed_conptadd(int y, int x, int value) {
  SedConPtList &l = g_conpts;
  for (int i = 0; i < l.count; i++)
    if (l.pts[i].x == x && l.pts[i].y == y) {
      // A value of -1 is filled in by a later call, any other is kept: -1 followed by 5 and then 7
      // stays at 5.
      if (l.pts[i].value == -1) l.pts[i].value = value;
      return 0;
    }
  if (!grow(&l.pts, l.count, &l.cap, 20)) return -1;
  l.pts[l.count++] = SedConPt{x, y, 0, 0, 0, value};
  return 0;
}

void sed_conptfree() {
  delete[] g_conpts.pts;
  // Resetting pointer, count and capacity together lets the list be used or freed again at once.
  g_conpts = SedConPtList{};
}

SedPtList &sed_ptlist() { return g_ptlist; }

// Appends a zeroed point and returns its index, or -1. Growing moves the array, so pointers to
// points from before the call must not be used any more.
int sed_ptlistgrow() {
  SedPtList &l = g_ptlist;
  if (!grow(&l.pts, l.count, &l.cap, 10)) return -1;
  l.pts[l.count] = GeoPoint{0, 0, 0};
  return l.count++;
}

// Opens a gap of n points before index k; k equal to the count appends. The caller has to fill the
// gap, which may still hold old points.
int sed_polyinsert(int n, int k) {
  SedPtList &l = g_ptlist;
  if (n < 1 || k < 0 || k > l.count) return -1;
  const int old = l.count;
  for (int i = 0; i < n; i++) {
    if (sed_ptlistgrow() < 0) {
      // The points already appended are taken back, so the list keeps its old length and contents.
      l.count = old;
      return -1;
    }
  }
  // Runs from the end so that no point is overwritten before it is moved. With 4 points, n = 2 and
  // k = 1, point 3 goes to 5, 2 to 4 and 1 to 3.
  for (int i = old - 1; i >= k; i--) l.pts[i + n] = l.pts[i];
  return 0;
}

void sed_ptlistfree() {
  delete[] g_ptlist.pts;
  g_ptlist = SedPtList{};
}

// Moves the closing mark, type 16, to the end of the contour: old marks are cleared first, so at
// most one remains. With clearonly set, none does.
void sed_ptlistclose(GeoPoint *points, int count, int closed, int clearonly) {
  if (!closed || count <= 0) return;
  for (int i = 0; i < count; i++)
    if (points[i].type == 16) points[i].type = 0;
  if (clearonly) return;
  int k = count - 1;
  // A last point that still has a type keeps it, and the one before takes the mark: of 5 points
  // with a typed last one, index 3 gets it. A single point is marked in any case.
  if (points[k].type != 0 && count >= 2) --k;
  points[k].type = 16;
}
