// Changes of placed items on copies (led_copy.h).
#include "led_copy.h"

#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "geo_point.h"
#include "ldm_airline.h"
#include "ldm_conn.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_draw.h"
#include "led_hooks.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "uli.h"
#include "uli_idxcell.h"
#include "utl_mem.h"
#include "vis_popup.h"

// True while a popup covers the drawing or the text screen is up. The functions below that draw,
// erase or refresh items test this first and then change the data only, so their results do not
// depend on it.
bool led_ulcovered() { return vis_pop.covered || led_st().textscreen; }

void led_closetextscreen() {
  if (led_st().textscreen) led_redraw();
}

// Puts copies of the reference texts starting at index texts in front of macro and returns the
// index to store as a reference's REF. Texts t1, t2 and macro 7 give c1 -> c2 -> 7 and return c1;
// with texts -1 the result is 7 itself. On failure it returns -1.
int led_chainto(int texts, int macro) {
  int head = -1, prev = -1;
  // The walk ends at the first entry that is not a reference text, which is how it stops before
  // the macro closing the source chain. The guard bounds it should the links form a ring.
  for (int t = texts, guard = 0; t >= 0 && guard < (1 << 20); ++guard) {
    const LdmEntry *src = ldm_entry(t);
    if (!src || src->TYP != LDM_ITEM_REFTEXT || !src->data) break;
    void *d = ldm_duprec(src->data, 1, sizeof(LdmRefText), sizeof(LdmPoint));
    const int c = d ? ldm_newentry(d, LDM_ITEM_REFTEXT) : -1;
    // Until ldm_newentry succeeds the duplicate belongs to this function and must be freed here;
    // the copies already linked are released through their head.
    if (c < 0) {
      utl_free(d);
      if (head >= 0) ldm_dropentry(head);
      return -1;
    }
    if (prev >= 0) ldm_entry(prev)->NXT = c;
    if (head < 0) head = c;
    prev = c;
    t = src->NXT;
  }
  // Counted only once the whole chain exists, so the failure return above leaves the macro's count
  // as it was.
  ldm_entry(macro)->REFCNT++;
  if (prev < 0) return macro;
  ldm_entry(prev)->NXT = macro;
  return head;
}

// Builds a second placement of the same macro with its own text copies, under the given name (null
// gives an empty name, a long one is cut to the field). The source node stays untouched; null is
// returned if it is not a placed part or something cannot be allocated.
LdmNode *led_copyplacement(LdmNode *node, const char *name) {
  const LdmEntry *e = node ? ldm_entry(node->POOL) : nullptr;
  if (!e || e->TYP != LDM_ITEM_NREF || !e->data) return nullptr;
  const auto *r = static_cast<const LdmRef *>(e->data);
  const int macro = ldm_ownerpart(node->POOL);
  if (macro < 0) return nullptr;
  const LdmEntry *first = ldm_entry(e->REF);
  // REF leads either to the first reference text or directly to the macro; -1 tells led_chainto
  // that there are no texts to copy.
  const int texts = first && first->TYP == LDM_ITEM_REFTEXT ? e->REF : -1;
  auto *c = static_cast<LdmRef *>(ldm_allocrec(1, sizeof(LdmRef), sizeof(LdmPoint)));
  const int fresh = c ? ldm_newentry(c, LDM_ITEM_NREF) : -1;
  if (fresh < 0) {
    utl_free(c);
    return nullptr;
  }
  c->X = r->X, c->Y = r->Y, c->ANGLE = r->ANGLE, c->LAYOFF = r->LAYOFF, c->MIRROR = r->MIRROR;
  c->pinmove = r->pinmove;
  std::snprintf(c->NAME, sizeof c->NAME, "%s", name ? name : "");
  const int ref = led_chainto(texts, macro);
  // The new entry has no REF yet, so only the entry itself is given back here. Once the chain
  // hangs on it, a failure goes through ldm_dropentry instead.
  if (ref < 0) {
    ldm_freeentry(fresh);
    return nullptr;
  }
  ldm_entry(fresh)->REF = ref;
  LdmNode *n = ldm_newnode(ldm_entrynode(fresh), fresh);
  if (!n) ldm_dropentry(fresh);
  return n;
}

namespace {

// The bytes of a one-piece item record; 0 for other types.
size_t recordsize(const LdmEntry *e) {
  switch (e->TYP) {
    case LDM_ITEM_UREF: return sizeof(LdmVia);
    case LDM_ITEM_TEXT: return sizeof(LdmText);
    case LDM_ITEM_DRILL: return sizeof(LdmDrill);
    default: return 0;
  }
}

}  // namespace

// Replaces old by a copy and returns the new node in *out. A non-null rec becomes the copy's
// record and is owned by this function from the call on, also when it fails; null duplicates the
// old record. Returns 0, -1 when the item cannot be copied this way, or -2 when a step of the
// copying fails; *out is set only on 0.
int led_copyelem(LdmNode *old, void *rec, LdmNode **out) {
  const LdmEntry *e = ldm_entry(old->POOL);
  if (!e || !e->data) return utl_free(rec), -1;
  LdmNode *nn = nullptr;
  if (e->TYP == LDM_ITEM_NREF && rec) return utl_free(rec), -1;  // parts are copied whole
  if (e->TYP == LDM_ITEM_NREF) {
    nn = led_copyplacement(old, static_cast<const LdmRef *>(e->data)->NAME);
    if (!nn) return -2;
  } else {
    void *d = rec;
    if (!d) {
      switch (e->TYP) {
        case LDM_ITEM_POLY: {
          const int pn = static_cast<const LdmPoly *>(e->data)->PN;
          d = ldm_duprec(e->data, pn, sizeof(LdmPoly), sizeof(LdmPoint));
          break;
        }
        case LDM_ITEM_LINE: {
          const int pn = static_cast<const LdmLine *>(e->data)->PN;
          d = ldm_duprec(e->data, pn, sizeof(LdmLine), sizeof(LdmPoint));
          break;
        }
        default: {
          const size_t size = recordsize(e);
          // Types without a known record size are refused before anything has been allocated.
          if (!size) return -1;
          d = ldm_duprec(e->data, 1, int(size), 0);
        }
      }
      if (!d) return -2;
    }
    const int ne = ldm_newentry(d, e->TYP);
    if (ne < 0) return utl_free(d), -2;
    LdmEntry *n = ldm_entry(ne);
    // The copy shares the entry its original refers to, so that entry's count must rise; otherwise
    // deleting old below would take away a reference the copy still needs.
    if ((e->TYP == LDM_ITEM_UREF || e->TYP == LDM_ITEM_POLY) && e->REF >= 0) {
      n->REF = e->REF;
      ldm_entry(e->REF)->REFCNT++;
    }
    if (e->TYP == LDM_ITEM_TEXT && ldm_textattrref(ne) != 0) return ldm_dropentry(ne), -2;
    nn = ldm_newnode(old, ne);
    if (!nn) return ldm_dropentry(ne), -2;
  }
  // Attributes are copied while old still exists. Only -2 counts as failure, and then the new node
  // is removed and old remains in place.
  if (led_copynodeattr(nn, old) == -2) {
    ldm_delnode(nn);
    return -2;
  }
  // Erasing needs the node's data, so it comes before the deletion.
  if (!led_ulcovered()) led_erasenode(old);
  ldm_delnode(old);
  *out = nn;
  return 0;
}

int led_ulgetmincon(UliProgram *, UliCell *res) { return uli_resint(res, ldm_getminconmode()); }

// Accepts modes 0 to 8 and answers -1 for others or when changes are not allowed. Setting the
// current mode again returns early without a recomputation.
int led_ulsetmincon(UliProgram *p, UliCell *res) {
  int v;
  if (!uli_argint(p, 1, &v) || led_ulmaychange() != 0 || v < 0 || v > 8) return uli_resint(res, -1);
  if (v == ldm_getminconmode()) return 0;
  ldm_setminconmode(v);
  led_closetextscreen();
  // The recomputation works on dirty nets, and a new mode affects all of them.
  for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].dirty = 1;
  return ldm_updmincon(led_drawdefcb) != 0 ? uli_nomem() : 0;
}

// The limit is kept in internal units and converted to metres for the User Language;
// led_ulsetwidedraw converts the other way.
int led_ulgetwidedraw(UliProgram *, UliCell *res) {
  return uli_resdbl(res, led_st().widthlimit * ULI_TOMETRES);
}

int led_ulsetwidedraw(UliProgram *p, UliCell *res) {
  double v;
  // Written as !(v > 0) so that a NaN is rejected along with zero and negative widths.
  if (!uli_argdbl(p, 1, &v) || !uli_tounits(v, &v) || !(v > 0)) return uli_resint(res, -1);
  led_st().widthlimit = v;
  if (!led_ulcovered()) led_refresh();
  return 0;
}

// Takes ownership of rec: it ends up in a table entry or is released. A null rec yields -2, so
// callers can pass on a failed allocation unchecked.
int led_storeitem(void *rec, int type) {
  const int e = rec ? ldm_newentry(rec, type) : -1;
  if (e < 0) {
    utl_free(rec);
    return -2;
  }
  if (type == LDM_ITEM_TEXT && ldm_textattrref(e) != 0) {
    ldm_dropentry(e);
    return -2;
  }
  LdmNode *n = ldm_newnode(ldm_entrynode(e), e);
  if (!n) {
    ldm_dropentry(e);
    return -2;
  }
  if (!led_ulcovered()) led_drawnode(n, 2);
  return 0;
}

// Works on a private copy of the points because geo_cleanpoly changes the list it is given.
// Returns 0, -2 when memory runs out, or -3 when geo_cleanpoly answers -1.
int led_storepathpts(const GeoPointList *points, int layer, double width) {
  GeoPointList l;
  int rc = 0;
  for (int i = 0; i < points->count && rc == 0; i++)
    if (geo_addpoint(&l, points->points[i].x, points->points[i].y, points->points[i].type) == -2)
      rc = -2;
  if (rc == 0) rc = geo_cleanpoly(&l);
  if (rc == -1) rc = -3;
  LdmLine *t = nullptr;
  if (rc == 0) {
    // The count is read after the cleaning, which may have changed it, and sizes both the record
    // and the copy. The memcpy relies on the list's points having the layout of LdmPoint.
    const int n = l.count;
    t = static_cast<LdmLine *>(ldm_allocrec(n, sizeof(LdmLine), sizeof(LdmPoint)));
    if (t) {
      t->WIDTH = float(width), t->LAYER = layer, t->conmark = LDM_UNSET, t->TREE = -1, t->PN = n;
      std::memcpy(t->P, l.points, sizeof(LdmPoint) * size_t(n));
    }
  }
  geo_clearpoly(&l);
  // If the allocation failed, t is still null here and led_storeitem turns that into -2.
  return rc != 0 ? rc : led_storeitem(t, LDM_ITEM_LINE);
}

// The macro must be a valid table index, since its entry is used without a check. The via refers
// to it directly, and its count rises together with the REF.
int led_storevia(double x, double y, double angle, int layer, int mirror, int macro) {
  auto *v = static_cast<LdmVia *>(ldm_allocrec(1, sizeof(LdmVia), sizeof(LdmPoint)));
  const int e = v ? ldm_newentry(v, LDM_ITEM_UREF) : -1;
  if (e < 0) {
    utl_free(v);
    return -2;
  }
  v->X = float(x), v->Y = float(y), v->ANGLE = float(angle), v->TREE = -1;
  v->LAYOFF = layer, v->MIRROR = char(mirror);
  ldm_entry(e)->REF = macro;
  ldm_entry(macro)->REFCNT++;
  LdmNode *n = ldm_newnode(ldm_entrynode(e), e);
  if (!n) {
    ldm_dropentry(e);
    return -2;
  }
  if (ldm_applyruleattrs(n) != 0) return -2;
  if (!led_ulcovered()) led_drawnode(n, 2);
  return 0;
}

// Returns the index of the first netlist part without a placement of its name, or -1 when all are
// placed. Any lookup result other than 1 counts as unplaced.
int led_firstunplaced() {
  for (int i = 0; i < ldm_net.nparts; i++) {
    LdmNode *n = nullptr;
    if (ldm_findnamedref(ldm_net.parts[i].NAME, &n) != 1) return i;
  }
  return -1;
}

// Bit n of modes selects records with MODE n, so modes 5 looks for MODE 0 and 2. The part may
// stand on either side of the record.
bool led_partrecpending(int part, unsigned modes) {
  for (const LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data || e->TYP != LDM_ITEM_NETCHANGE) continue;
    // The range test keeps the shift within the 32 bits of the mask.
    const auto *c = static_cast<const LedNetChange *>(e->data);
    if (c->MODE >= 0 && c->MODE < 32 && (modes & (1u << c->MODE)) &&
        (c->PART1 == part || c->PART2 == part))
      return true;
  }
  return false;
}

// Replaces the value of an attribute the net already has; it does not add one. Errors are -1 for
// no permitted change or no layout loaded, -2 for bad or empty names, -3 for an unknown net and -4
// for an attribute the net lacks. An empty value is accepted.
int led_ulsetnetattrib(UliProgram *p, UliCell *res) {
  const char *net, *attr, *value;
  if (led_ulmaychange() != 0 || led_st().elemclass != DDB_CLASS_LAYOUTPLAN)
    return uli_resint(res, -1);
  if (!uli_argstr(p, 1, &net) || !uli_argstr(p, 2, &attr) || !uli_argstr(p, 3, &value) || !net[0] ||
      !attr[0])
    return uli_resint(res, -2);
  const int i = ldm_findnet(net);
  if (i < 0) return uli_resint(res, -3);
  for (int a = ldm_net.nets[i].attrs, guard = 0; a >= 0 && guard < (1 << 24); ++guard) {
    LdmEntry *e = ldm_entry(a);
    if (!e || e->TYP != LDM_ITEM_ATTRVAL) break;
    const LdmEntry *nm = ldm_entry(e->REF);
    if (nm && nm->data && std::strcmp(static_cast<const char *>(nm->data), attr) == 0) {
      const size_t n = std::strlen(value);
      // The new string is complete before the old one is freed, so running out of memory leaves
      // the old value intact.
      auto *copy = static_cast<char *>(utl_malloc(n + 1));
      if (!copy) return uli_nomem();
      std::memcpy(copy, value, n + 1);
      utl_free(e->data);
      e->data = copy;
      ldm_setmodified(ldm_getmodified() | 1);
      return 0;
    }
    a = e->NXT;
  }
  return uli_resint(res, -4);
}

void led_ulsetfigure(UliProgram *p, int n, int v) {
  if (UliCell *c = uli_param(p, n)) uli_setidx(c, v);
}

// Turns the result of a copying change into the User Language result. On success the caller's
// first parameter is set to the copy's index, because led_copyelem has deleted the item it named
// before.
int led_ulchanged(UliProgram *p, UliCell *res, int rc, LdmNode *copy) {
  if (rc == -2) return uli_nomem();
  if (rc != 0) return uli_resint(res, -1);
  if (!led_ulcovered()) led_drawnode(copy, 2);
  led_ulsetfigure(p, 1, copy->POOL);
  return 0;
}

// These are the types led_ulmoveto handles; a type added to one must be added to the other.
bool led_ulmovable(int t) {
  return t == LDM_ITEM_UREF || t == LDM_ITEM_NREF || t == LDM_ITEM_TEXT || t == LDM_ITEM_DRILL ||
         t == LDM_ITEM_POLY || t == LDM_ITEM_LINE;
}

namespace {

// Moves points so that the first lands on (x, y).
void movepoints(LdmPoint *pts, int n, double x, double y) {
  if (n < 1) return;
  // The offset is fixed before the loop because the first pass overwrites pts[0]. Points (2,3) and
  // (5,3) moved to (10,10) give the offset (8,7) and become (10,10) and (13,10).
  const double dx = x - pts[0].x, dy = y - pts[0].y;
  for (int i = 0; i < n; i++) pts[i].x = float(pts[i].x + dx), pts[i].y = float(pts[i].y + dy);
}

}  // namespace

void led_ulmoveto(LdmNode *c, double x, double y) {
  const float fx = float(x), fy = float(y);
  switch (led_ulitemtype(c)) {
    case LDM_ITEM_UREF: led_ulrec<LdmVia>(c)->X = fx, led_ulrec<LdmVia>(c)->Y = fy; break;
    case LDM_ITEM_NREF: led_ulrec<LdmRef>(c)->X = fx, led_ulrec<LdmRef>(c)->Y = fy; break;
    case LDM_ITEM_TEXT: led_ulrec<LdmText>(c)->X = fx, led_ulrec<LdmText>(c)->Y = fy; break;
    case LDM_ITEM_DRILL: led_ulrec<LdmDrill>(c)->X = fx, led_ulrec<LdmDrill>(c)->Y = fy; break;
    case LDM_ITEM_POLY:
      movepoints(led_ulrec<LdmPoly>(c)->P, led_ulrec<LdmPoly>(c)->PN, x, y);
      break;
    case LDM_ITEM_LINE:
      movepoints(led_ulrec<LdmLine>(c)->P, led_ulrec<LdmLine>(c)->PN, x, y);
      break;
  }
}

// Matches the cases of led_ulsetangle, which ignores other types.
bool led_ulturnable(int t) {
  return t == LDM_ITEM_UREF || t == LDM_ITEM_NREF || t == LDM_ITEM_TEXT;
}

void led_ulsetangle(LdmNode *c, float a) {
  switch (led_ulitemtype(c)) {
    case LDM_ITEM_UREF: led_ulrec<LdmVia>(c)->ANGLE = a; break;
    case LDM_ITEM_NREF: led_ulrec<LdmRef>(c)->ANGLE = a; break;
    case LDM_ITEM_TEXT: led_ulrec<LdmText>(c)->ANGLE = a; break;
  }
}

// For polygons only the bits in polybits are replaced by m: MVIS 0x12 with polybits 3 and m 1
// becomes 0x11. The other types take m as the whole value.
void led_ulsetmirror(LdmNode *c, int m, int polybits) {
  switch (led_ulitemtype(c)) {
    case LDM_ITEM_UREF: led_ulrec<LdmVia>(c)->MIRROR = char(m); break;
    case LDM_ITEM_NREF: led_ulrec<LdmRef>(c)->MIRROR = char(m); break;
    case LDM_ITEM_TEXT: led_ulrec<LdmText>(c)->MIRROR = char(m); break;
    case LDM_ITEM_POLY: {
      LdmPoly *q = led_ulrec<LdmPoly>(c);
      q->MVIS = char((q->MVIS & ~polybits) | m);
      break;
    }
  }
}

// Drills keep the layer in CLASS. Placed parts have no case here and stay unchanged.
void led_ulsetlayer(LdmNode *c, int layer, int textside) {
  constexpr int kStyleBits = 0xFC0;  // text mode bits 6-11, kept on a layer change
  switch (led_ulitemtype(c)) {
    case LDM_ITEM_UREF: led_ulrec<LdmVia>(c)->LAYOFF = layer; break;
    case LDM_ITEM_POLY: led_ulrec<LdmPoly>(c)->LAYER = layer; break;
    case LDM_ITEM_LINE: led_ulrec<LdmLine>(c)->LAYER = layer; break;
    case LDM_ITEM_DRILL: led_ulrec<LdmDrill>(c)->CLASS = layer; break;
    case LDM_ITEM_TEXT: {
      LdmText *t = led_ulrec<LdmText>(c);
      t->LAYER = layer;
      // The style bits survive and all others come from textside: mode 0xC5 with textside 2
      // becomes 0xC2.
      t->MODE = textside | (t->MODE & kStyleBits);
      break;
    }
  }
}

void led_ulsetfixed(LdmNode *c, int fixed) {
  if (fixed)
    c->flags |= LDM_NODE_FIXED;
  else
    c->flags &= uint8_t(~LDM_NODE_FIXED);
}
