// The object walk: chains, levels, the nets handed out in walk order, and the polygon,
// connection and text drivers.
#include "sed_walk.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "ldm_rule.h"
#include "sed_elem.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_walkint.h"
#include "utl_mem.h"

namespace {

// The scan state a walk saves on entry and restores on every exit.
struct Saved {
  int depth, base, visited, scanobj, flags;
  SedMacro *symbol;
  int topnamed;
};

Saved savescan() {
  const SedWalk &w = sed_walk;
  return {w.depth, w.base, w.visited, w.scanobj, w.flags, w.symbol, w.topnamed};
}

void restorescan(const Saved &s) {
  SedWalk &w = sed_walk;
  w.depth = s.depth;
  w.base = s.base;
  w.visited = s.visited;
  w.scanobj = s.scanobj;
  w.flags = s.flags;
  w.symbol = s.symbol;
  w.topnamed = s.topnamed;
}

// One walk: its callbacks and the nets it hands out.
struct Run {
  int flags;  // walk flags
  SedMacroFn macro;
  SedConFn con;
  SedPolyFn poly;
  SedTextFn text;
  int rule;      // the walked node's rule object number
  int hidden;    // hidden text classes
  int *nets;     // the node's nets, null without
  int netcount;  // entries of nets
  int n = 0;     // next net to hand out
  int *pinnet = nullptr;
  int pinlevel = -1;  // depth of the open pin level, -1 none
  int *busnet = nullptr;
  int buslevel = -1;
};

bool nested() { return sed_walk.depth > sed_walk.base; }
SedXform &top() { return sed_walk.stack[sed_walk.depth - 1]; }

// The inside value reported to the item callbacks.
int insideval(const Run &r) { return nested() ? top().inside : (r.flags & ~SED_WALK_RAWCON); }

// An entry pushed at the walk's base level (absolute: no scan offset or angle was pushed)
// takes the walk's initial inside value, as a relative one takes its parent's.
void baseinside(const Run &r) { top().inside = (r.flags & ~SED_WALK_RAWCON) ? 1 : 0; }

// Pushes the identity entry of an object met at the walk's base level.
int pushbase(const Run &r, int cont) {
  if (sed_xformpush(0, cont, 0, 0, 0, 0, nullptr, 0) != 0) return -1;
  baseinside(r);
  return 0;
}

// Whether a figure inside a macro is left out under the top entry's selector.
bool selskip(int selmatch) { return nested() && !sed_walk.indexmode && selmatch != top().selector; }

// Connection points of a macro whose contents are skipped, when the walk goes on after it.
int skipcount(int macro) {
  for (int d = sed_walk.base; d < sed_walk.depth; d++)
    if (sed_walk.stack[d].cont >= 0)
      return sed_conpointsin(sed_obj(macro)->next, 1, top().selector, 0,
                             SED_MAXDEPTH - sed_walk.depth);
  return 0;
}

int visitmacro(Run &r, int index, SedMacro *m, int *next) {
  if (!nested() && pushbase(r, -1) != 0) return -1;
  SedXform &t = top();
  t.ox = m->ox;
  t.oy = m->oy;
  t.cls = m->cls;
  if (m->cls == SED_CLASS_MARKER && r.pinlevel < 0 && r.n < r.netcount) {
    r.pinnet = &r.nets[r.n++];
    r.pinlevel = sed_walk.depth;
  }
  if (m->cls == SED_CLASS_SYMBOL) sed_walk.symbol = m;
  int answer = r.macro ? r.macro(m, index, t.inside, t.name, r.pinnet, r.busnet) : 2;
  sed_walk.scanobj = -1;
  if (answer == 0) {
    if (r.pinlevel < 0) r.n += skipcount(index);
    *next = -1;
  } else if (answer == 1) {
    top().inside = 1;
  } else if (answer != 2) {
    return -1;
  }
  return 0;
}

// The text position keyed by a pin's name among the attachments from `from` (the first found).
const SedTextPos *pintextpos(int from, const char *pin) {
  for (int i = from, steps = 0; i >= 0 && steps <= sed_objcount(); steps++) {
    SedObject *o = sed_obj(i);
    if (!o || !o->data) break;
    if (o->kind == SED_OBJ_TEXTPOS) {
      auto *tp = static_cast<const SedTextPos *>(o->data);
      if (tp->key == 1 && tp->name[0] != '$' && std::strcmp(tp->name, pin) == 0) return tp;
    }
    i = o->next;
  }
  return nullptr;
}

int visitnamed(const Run &r, int index, SedObject *o, int *next) {
  auto *p = static_cast<SedNamedPlace *>(o->data);
  if (selskip(p->selmatch)) return 0;
  bool inner = nested();
  int enccls = inner ? top().cls : 0, encattach = inner ? top().firstattach : -1;
  bool pin = inner && (enccls == SED_CLASS_SYMBOL || enccls == SED_CLASS_LABEL);
  double x = p->x, y = p->y, angle = p->angle;
  int mirror = p->mirror & 1, pinflags = 0;
  if (pin) {
    auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(index), SED_OBJ_MACRO));
    pinflags = p->pinflags | (m ? m->pinflags : 0);
    const SedTextPos *tp = (pinflags & 1) ? pintextpos(encattach, p->name) : nullptr;
    if (tp) x = tp->x, y = tp->y, angle = tp->angle, mirror = tp->mirror & 1;
  }
  if (sed_xformpush(mirror, *next, x, y, angle, p->selector, p->name, inner) != 0) return -1;
  if (!inner) baseinside(r);
  if (pin) {
    SedXform &t = top();
    t.parentattach = encattach;
    t.pinplace = index;
    if (pinflags & 2) t.mirror = 0;
    if (pinflags & 4) t.angle = 0, t.angclass = 0;
  }
  sed_walk.scanobj = index;
  *next = o->first;
  return 0;
}

int walkpoly(Run &r, SedPoly *p, int inside) {
  bool inner = nested();
  if (!sed_walk.indexmode) {
    if (selskip(p->selmatch) || sed_walk.plotpass2) return 0;
    if (sed_elem.cls == SED_CLASS_PLAN && p->variant != SED_ALLVARIANTS &&
        p->variant != sed_elem.variant)
      return 0;
  }
  const GeoPoint *pts = p->points;
  int owned = inner ? sed_xformpoints(&pts, p->points, p->count) : 0;
  if (owned < 0) return -1;
  int *net = p->type == SED_POLY_CONTACT ? r.pinnet : nullptr;
  int rc = r.poly(p, pts, inside, net, inner ? top().cls : sed_elem.cls, inner ? top().bustap : -1);
  if (owned == 1) utl_free(const_cast<GeoPoint *>(pts));
  return rc != 0 ? -1 : 0;
}

// A connection unit point through the top entry, back in connection units (through float
// points, as point lists are).
void conxform(int *x, int *y) {
  double px, py;
  sed_xformapply(top(), static_cast<float>(*x * SED_CONUNIT), static_cast<float>(*y * SED_CONUNIT),
                 &px, &py);
  *x = sed_conint(std::floor(static_cast<float>(px) * SED_UNITCON + 0.5));
  *y = sed_conint(std::floor(static_cast<float>(py) * SED_UNITCON + 0.5));
}

int walkconline(Run &r, SedConLine *l, int inside, bool transform, int *nets, int m) {
  for (int i = 0; i < l->count; i++) {
    const SedConSeg &s = l->segs[i];
    sed_walk.flags = s.flags;
    int x1 = l->orient ? l->fixed : s.start, y1 = l->orient ? s.start : l->fixed;
    int x2 = l->orient ? l->fixed : s.end, y2 = l->orient ? s.end : l->fixed;
    if (transform) conxform(&x1, &y1), conxform(&x2, &y2);
    int *net = i < m ? &nets[i] : nullptr;
    if (r.con(l, i, 0, x1, y1, x2, y2, s.bus, inside, net) != 0) return -1;
    bool jstart = (i > 0 && s.start == l->segs[i - 1].end) || (s.sflags & 3) == 3;
    if (jstart && r.con(l, i, 1, x1, y1, x1, y1, s.bus, inside, net) != 0) return -1;
    if ((s.eflags & 3) == 3 && r.con(l, i, 1, x2, y2, x2, y2, s.bus, inside, net) != 0) return -1;
  }
  return 0;
}

int visitline(Run &r, int index, SedObject *o, int *next) {
  auto *l = static_cast<SedConLine *>(o->data);
  int m = r.netcount - r.n < l->count ? r.netcount - r.n : l->count;
  if (m < 0) m = 0;
  int first = m > 0 ? r.n : -1;
  if (r.con) {
    int flags = sed_walk.flags;
    bool transform = nested() && !(r.flags & SED_WALK_RAWCON);
    if (walkconline(r, l, insideval(r), transform, m > 0 ? &r.nets[r.n] : nullptr, m) != 0)
      return -1;
    sed_walk.flags = flags;
  }
  r.n += m;
  if (o->first >= 0) {
    bool inner = nested();
    if (sed_xformpush(0, *next, 0, 0, 0, 0, nullptr, inner) != 0) return -1;
    if (!inner) baseinside(r);
    top().line = index;
    top().linenet = first;
    top().linenets = m;
    *next = o->first;
  }
  sed_walk.scanobj = -1;
  return 0;
}

// A bus tap sits on the line whose tap level encloses it; one met by itself is passed over.
int visittap(Run &r, int index, SedObject *o, int *next) {
  const SedXform *enc = nested() ? &top() : nullptr;
  auto *l = enc ? static_cast<SedConLine *>(sed_objrec(enc->line, SED_OBJ_CONLINE)) : nullptr;
  if (!l) return 0;
  auto *b = static_cast<SedBusTap *>(o->data);
  int linenet = enc->linenet, linenets = enc->linenets;
  double px = (l->orient ? l->fixed : b->pos) * SED_CONUNIT;
  double py = (l->orient ? b->pos : l->fixed) * SED_CONUNIT;
  if (sed_xformpush(b->mirror & 1, *next, px, py, b->angle, b->selector, b->name, 1) != 0)
    return -1;
  top().bustap = index;
  if (r.buslevel < 0) {
    r.busnet = b->seg >= 0 && b->seg < linenets ? &r.nets[linenet + b->seg] : nullptr;
    r.buslevel = sed_walk.depth;
  }
  if (b->seg >= 0 && b->seg < l->count) sed_walk.flags = l->segs[b->seg].flags;
  sed_walk.scanobj = index;
  *next = o->first;
  return 0;
}

// Visits one object with data; *next is its next link and may be changed.
int visit(Run &r, int index, SedObject *o, int *next) {
  switch (o->kind) {
    case SED_OBJ_MACRO: return visitmacro(r, index, static_cast<SedMacro *>(o->data), next);
    case SED_OBJ_PLACE: {
      auto *p = static_cast<SedPlace *>(o->data);
      if (selskip(p->selmatch)) return 0;
      const bool inner = nested();
      if (sed_xformpush(p->mirror & 1, *next, p->x, p->y, p->angle, p->selector, nullptr, inner) !=
          0)
        return -1;
      if (!inner) baseinside(r);
      sed_walk.scanobj = index;
      *next = o->first;
      return 0;
    }
    case SED_OBJ_NAMEDPLACE: return visitnamed(r, index, o, next);
    case SED_OBJ_TEXTPOS:
    case SED_OBJ_ATTRVAL:
    case SED_OBJ_TAG:
      if (!nested() && pushbase(r, -1) != 0) return -1;
      if (top().firstattach < 0) top().firstattach = index;
      return 0;
    case SED_OBJ_POLY:
      if (r.poly && walkpoly(r, static_cast<SedPoly *>(o->data), insideval(r)) != 0) return -1;
      break;
    case SED_OBJ_TEXT:
      if (r.text && sed_walktext(r.text, static_cast<SedText *>(o->data), insideval(r), nested(),
                                 o->first, r.rule, r.hidden) != 0)
        return -1;
      break;
    case SED_OBJ_CONLINE: return visitline(r, index, o, next);
    case SED_OBJ_BUSTAP: return visittap(r, index, o, next);
    default: break;
  }
  sed_walk.scanobj = -1;
  return 0;
}

int walkchain(Run &r, int cur) {
  while (cur >= 0) {
    SedObject *o = sed_obj(cur);
    if (!o) break;
    sed_walk.visited = cur;
    int next = o->next;
    if (o->data) {
      if (visit(r, cur, o, &next) != 0) return -1;
      while (next < 0 && sed_walk.depth > sed_walk.base)
        next = sed_walk.stack[--sed_walk.depth].cont;
      if (sed_walk.depth < r.pinlevel) r.pinnet = nullptr, r.pinlevel = -1;
      if (sed_walk.depth < r.buslevel) r.busnet = nullptr, r.buslevel = -1;
    }
    cur = next;
  }
  return 0;
}

// The hidden text classes of a walk: the element's, with a plan node's own "text_class_dis"
// (both 0 or more). -1 when the query ran out of memory; another failure is dropped.
int hiddenclasses(const SedNode *node) {
  int mask = sed_elem.hiddenclasses;
  if (sed_walk.topnamed < 0 || node->rule < 0) return mask;
  int kept = ldm_rules.kept, value = 0;
  int found = sed_ruleask(SED_ROBJ_FIG, node->rule, "text_class_dis", 0, INT_MAX, 1, &value);
  if (found < 0) {
    if (ldm_rules.kept && ldm_rules.code == RUL_ERR_NOMEM) return -1;
    if (!kept) ldm_rules.kept = 0;
  } else if (found > 0) {
    mask |= value;
  }
  return mask;
}

int run(SedNode *node, double x, double y, double angle, int flags, SedMacroFn macro, SedConFn con,
        SedPolyFn poly, SedTextFn text) {
  Run r{flags, macro, con, poly, text, node->rule, 0, sed_nodenets(node), 0};
  r.netcount = r.nets ? node->netcount : 0;
  if (x != 0 || y != 0 || angle != 0) {
    if (sed_xformpush(0, -1, x, y, angle, 0, nullptr, 0) != 0) return -1;
    top().inside = (flags & ~SED_WALK_RAWCON) ? 1 : 0;
  }
  sed_walk.flags = node->flags;
  sed_walk.topnamed = sed_elem.cls == SED_CLASS_PLAN && sed_objrec(node->object, SED_OBJ_NAMEDPLACE)
                          ? node->object
                          : -1;
  r.hidden = hiddenclasses(node);
  if (r.hidden < 0) return -1;
  return walkchain(r, node->object);
}

}  // namespace

int sed_walkobject(SedNode *node, double x, double y, double angle, int flags, SedMacroFn macro,
                   SedConFn con, SedPolyFn poly, SedTextFn text) {
  if (!node) return 0;
  // restored on every exit, lack of memory thrown through a callback included
  struct Guard {
    Saved saved = savescan();
    ~Guard() { restorescan(saved); }
  } guard;
  sed_walk.base = sed_walk.depth;
  return run(node, x, y, angle, flags, macro, con, poly, text);
}

int sed_walkindex(int object, double x, double y, double angle, int flags, SedMacroFn macro,
                  SedConFn con, SedPolyFn poly, SedTextFn text) {
  SedNode tmp{};
  tmp.object = object;
  tmp.rule = -1;
  struct Guard {
    int mode = sed_walk.indexmode;
    ~Guard() { sed_walk.indexmode = mode; }
  } guard;
  sed_walk.indexmode = 1;
  return sed_walkobject(&tmp, x, y, angle, flags, macro, con, poly, text);
}
