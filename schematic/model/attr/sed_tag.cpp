// Tag references: records, reading them from part list entries, resolving their targets and
// the link line of a tag pin during a walk.
#include "sed_tag.h"

#include <cmath>
#include <cstring>

#include "ldm_rule.h"
#include "rul_rules.h"
#include "sed_attr.h"
#include "sed_attrint.h"
#include "sed_elem.h"
#include "sed_net.h"
#include "sed_rule.h"
#include "utl_mem.h"
#include "utl_text.h"

namespace {

// A null answer from the rule lookup can mean that the rule has no value or that memory ran out;
// this tells the two apart through the kept error.
bool rulenomem() { return ldm_rules.kept && ldm_rules.code == RUL_ERR_NOMEM; }

// The running search of sed_tagtargetcb and the candidate walks.
struct Search {
  const char *pin = nullptr;  // types 2 and 4: the pin; null for type 1
  int found = 0;
  double ox = 0, oy = 0;  // the tag pin's position (candidate walks)
  double x = 0, y = 0;    // the point found
  double best = 0;        // its Manhattan distance from the tag pin
};
// The walk callbacks are plain functions without a context argument, so they share this one
// record. Each resolver resets it before walking, and only one search can run at a time.
Search search;

// A candidate point of the walk over node: kept when nearer than the best so far.
void candidate(double px, double py) {
  double d = std::fabs(px - search.ox) + std::fabs(py - search.oy);
  // Equal distances keep the earlier point. With the tag pin at 0, 0 a corner at 3, 4 scores 7 and
  // one at 5, 1 scores 6 and replaces it; a later 6 changes nothing. The found flag is tested
  // first because best starts at 0.
  if (search.found && d >= search.best) return;
  search.found = 1;
  search.best = d;
  search.x = px, search.y = py;
}

}  // namespace

int sed_tagnew(int pin, int type, const char *name, const char *value, SedNode *owner) {
  char v[SED_NAMELEN + 1];
  utl_copyname(v, value ? value : "");
  size_t len = std::strlen(v);
  // One block holds the record and its value with the closing 0, so the value "A1" adds 3 bytes
  // and a single utl_free releases both.
  size_t size = sizeof(SedTag) + len + 1;
  auto *t = static_cast<SedTag *>(utl_malloc(size));
  if (!t) return -1;
  std::memset(t, 0, size);
  t->owner = owner;
  t->size = static_cast<int>(size);
  t->type = type;
  t->value = reinterpret_cast<char *>(t + 1);
  std::memcpy(t->value, v, len + 1);
  utl_copyname(t->name, name ? name : "");
  int i = sed_objnew(t, SED_OBJ_TAG);
  if (i < 0) {
    utl_free(t);
    return -1;
  }
  // The link is counted on the pin object, as the tag now refers to it. The caller still has to
  // put the tag on a chain.
  sed_obj(i)->first = pin;
  if (SedObject *p = sed_obj(pin)) p->refcount++;
  return i;
}

int sed_rdtagrec(DdbHandle h, SedNode *node) {
  int type = 0;
  char pin[SED_NAMELEN + 1], name[SED_NAMELEN + 1], value[SED_NAMELEN + 1];
  // All four fields are read before anything is checked, so a record that is dropped still leaves
  // the element positioned behind it.
  if (ddb_readint(h, &type) != 0 || ddb_readstr(h, pin, SED_NAMELEN) != 0 ||
      ddb_readstr(h, name, SED_NAMELEN) != 0 || ddb_readstr(h, value, SED_NAMELEN) != 0)
    return -1;
  if (type < SED_TAG_SYMBOL || type > SED_TAG_PARTAREA || !node) return 0;
  SedObject *place = sed_obj(node->object);
  int p = sed_placepin(node->object, pin);
  auto *rec = static_cast<SedNamedPlace *>(sed_objrec(p, SED_OBJ_NAMEDPLACE));
  if (!place || !rec || rec->tagtype != type) return 0;
  int t = sed_tagnew(p, type, name, value, node);
  if (t < 0) return ddb_seterror(DDB_ERR_NOMEM);
  // Tags go in at the head, so records read as A, B stand on the chain as B, A.
  sed_obj(t)->next = place->first;
  place->first = t;
  return 0;
}

int sed_tagsettarget(int tag, double x, double y, SedNode *target) {
  auto *t = static_cast<SedTag *>(sed_objrec(tag, SED_OBJ_TAG));
  if (!t) return 0;
  // Detaching comes before the null test, so a call with a null target simply releases the tag
  // from its old node.
  sed_tagdetach(tag);
  if (!target) return 0;
  // The list grows from 0 to 5 to 10 entries. Pointer and capacity are stored only after the
  // realloc succeeded, so a failure leaves the node's old list intact.
  if (target->ntags >= target->captags) {
    int cap = target->captags + 5;
    void *p = utl_realloc(target->tags, sizeof(int) * static_cast<size_t>(cap));
    if (!p) return -1;
    target->tags = static_cast<int *>(p);
    target->captags = cap;
  }
  target->tags[target->ntags++] = tag;
  t->x = static_cast<float>(x);
  t->y = static_cast<float>(y);
  t->target = target;
  return 0;
}

// ---- Resolving ------------------------------------------------------------------------------

int sed_tagtargetcb(SedMacro *macro, int, int, const char *name, int *, int *) {
  // Once a point is found, later macros of the same walk must not overwrite it.
  if (search.found) return 0;
  if (!search.pin) {
    if (macro->cls != SED_CLASS_SYMBOL) return 2;
    // Both box corners are transformed before averaging, so the centre is right for a rotated or
    // mirrored placement too, whichever corner ends up lower. An untransformed box from 0, 0 to
    // 10, 4 gives 5, 2.
    double x1, y1, x2, y2;
    sed_xformpt(macro->x1, macro->y1, &x1, &y1);
    sed_xformpt(macro->x2, macro->y2, &x2, &y2);
    search.x = (x1 + x2) / 2, search.y = (y1 + y2) / 2;
    search.found = 1;
    return 0;
  }
  if (macro->cls == SED_CLASS_SYMBOL) return 2;
  if (macro->cls == SED_CLASS_MARKER && name && std::strcmp(name, search.pin) == 0) {
    double angle;
    int mirror, selector;
    sed_scantop(&search.x, &search.y, &angle, &mirror, &selector);
    search.found = 1;
  }
  return 0;
}

namespace {

// Types 1, 2 and 4: the symbol of the tag's name, walked for its centre or the pin's position.
int resolvesymbol(int tag, const SedTag *t) {
  SedNode *node = nullptr;
  // An unknown symbol name is no error: the tag stays without a target, and a later call can try
  // again.
  if (!sed_findsymbol(t->name, &node)) return 0;
  search = Search{};
  search.pin = t->type == SED_TAG_SYMBOL ? nullptr : t->value;
  if (sed_walkobject(node, 0, 0, 0, 0, sed_tagtargetcb, nullptr, nullptr, nullptr) != 0) return -1;
  if (!search.found) return 0;
  return sed_tagsettarget(tag, search.x, search.y, node);
}

int areacorners(SedPoly *poly, const GeoPoint *pts, int, int *, int, int) {
  // A figure of two points or fewer encloses nothing and offers no corners.
  if (poly->count <= 2) return 0;
  for (int i = 0; i < poly->count; i++)
    if (pts[i].type == GEO_PT_CORNER) candidate(pts[i].x, pts[i].y);
  return 0;
}

// Types 5 and 6: the corners of the areas whose "tag_netarea" is the tag's name.
int resolvearea(int tag, const SedTag *t, double x, double y) {
  // The search is reset once for all areas, not per area, so the corners of every matching area
  // compete for the same best distance.
  search = Search{};
  search.ox = x, search.oy = y;
  SedNode *best = nullptr;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    auto *poly = static_cast<SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY));
    if (!poly || n->rule < 0 || !poly->netarea) continue;
    const char *area = sed_rulestr(SED_ROBJ_FIG, n->rule, "tag_netarea");
    if (!area) {
      if (rulenomem()) return -1;
      continue;
    }
    if (std::strcmp(area, t->name) != 0) continue;
    // The state before the walk shows whether this area improved the result. If the first area
    // reaches 12 and the second 7, best moves to the second; a third that also reaches 7 leaves
    // it. Node and point thus always belong together.
    int before = search.found;
    double was = search.best;
    if (sed_walkobject(n, 0, 0, 0, 0, nullptr, nullptr, areacorners, nullptr) != 0) return -1;
    if (search.found && (!before || search.best < was)) best = n;
  }
  if (!best) return 0;
  return sed_tagsettarget(tag, search.x, search.y, best);
}

}  // namespace

int sed_tagresolve(int tag, double x, double y) {
  auto *t = static_cast<SedTag *>(sed_objrec(tag, SED_OBJ_TAG));
  if (!t || t->target) return 0;
  switch (t->type) {
    case SED_TAG_SYMBOL:
    case SED_TAG_PIN:
    case SED_TAG_NETPIN: return resolvesymbol(tag, t);
    case SED_TAG_NET: return sed_nettagresolve(tag, x, y);
    case SED_TAG_NETAREA:
    case SED_TAG_PARTAREA: return resolvearea(tag, t, x, y);
    default: return 0;
  }
}

int sed_scanpintag() {
  const SedXform *top = sed_xformtop();
  auto *pin = top && top->cls == SED_CLASS_MARKER
                  ? static_cast<SedNamedPlace *>(sed_objrec(top->pinplace, SED_OBJ_NAMEDPLACE))
                  : nullptr;
  if (!pin || pin->tagtype == 0) return -1;
  int tag = -1;
  const int pinplace = top->pinplace;
  // The walk stops at the first tag linked to this pin, so with several the one nearest the
  // chain's head counts.
  sed_forattach(top->parentattach, [&](int i, SedObject *o) {
    if (o->kind == SED_OBJ_TAG && o->first == pinplace) tag = i;
    return tag < 0;
  });
  return tag;
}

int sed_scantaglink(int *type, int *found, double *px, double *py, double *tx, double *ty,
                    int keep) {
  *found = 0;
  if (sed_applyrules(nullptr) != 0) return -1;
  const SedXform *top = sed_xformtop();
  auto *pin = top && top->cls == SED_CLASS_MARKER
                  ? static_cast<SedNamedPlace *>(sed_objrec(top->pinplace, SED_OBJ_NAMEDPLACE))
                  : nullptr;
  if (!pin) {
    *type = -1;
    return 0;
  }
  *type = pin->tagtype;
  // An ordinary pin has tag type 0 and yields no tag here, so the caller gets that type with
  // *found 0.
  int tag = sed_scanpintag();
  auto *t = static_cast<SedTag *>(sed_objrec(tag, SED_OBJ_TAG));
  if (!t) return 0;
  // The position is copied before resolving, which may start a walk of its own; top is not read
  // again after that.
  const double x = top->x, y = top->y;
  // With keep set, a tag marked for resolving is first reported with its old point and its mark
  // cleared; the next call finds no target and no mark and resolves it by name.
  if (!t->target && !(keep && t->resolve)) {
    if (sed_tagresolve(tag, x, y) != 0) return -1;
    if (!t->target) return 0;
  }
  *found = 1;
  *px = x, *py = y;
  *tx = t->x, *ty = t->y;
  t->resolve = 0;
  return 0;
}
