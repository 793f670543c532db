// The index hooks of the schematic index types (VUXPARAM, C_ATTRIBUTE to C_UREF, GLOBALVAR):
// the global list orders, the sub-lists of a parent element and the member readers.
//
// Index values: object-table indices for the object types (a type's kind checked at every read),
// running segment numbers for C_CONSEG, net name ids for C_CNET, net indices for C_LEVEL,
// point numbers for C_POINT and table positions for VUXPARAM. Every index a program hands in is
// checked against the current figure list, object table and net tables: a stale or foreign one
// reads the preset value (index members -1) and ends a loop.
//
// Caches: the node the last figure-list step returned (C_FIGURE and the kind types) and the
// running segment sums of the connection lines (C_CONSEG, C_BUSTAP); both are dropped whenever
// sed_figstamp says the live chain changed, so a forall loop over the list is linear.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "sed_elem.h"
#include "sed_net.h"
#include "sed_table.h"
#include "sed_types.h"
#include "ul_tables.h"
#include "uli_host.h"
#include "uli_idxcell.h"
#include "ulsch_int.h"

namespace {

// The values are positions in opk_idxtypes (see membertype), so they have to match that table's
// order. From T_ATTRIBUTE = 14 they run without a gap to T_GLOBALVAR = 30, which ours() relies on;
// types 1 to 13 belong to other hooks.
enum Type {
  T_VUXPARAM = 0,
  T_ATTRIBUTE = 14,
  T_BUSTAP,
  T_CNET,
  T_CONBASE,
  T_CONSEG,
  T_FIGURE,
  T_INIREF,
  T_LEVEL,
  T_MACRO,
  T_NREF,
  T_POINT,
  T_POLY,
  T_POOL,
  T_REFTEXT,
  T_TEXT,
  T_UREF,
  T_GLOBALVAR,
};

constexpr double M = ULI_TOMETRES;                     // internal units -> metres
constexpr double kConMetres = 0.00010000000000000002;  // 0.1 mm -> metres
constexpr double kSizeMetres = 0.00254;                // 0.1 inch -> metres

UliIdxHooks next;  // the hooks installed before (the connection list types and the rest)

// Borrowed from the caller of ulsch_setparamtable, not copied, so the table must outlive its use
// here. nparams is 0 whenever params is null, which keeps readparam from touching a null table.
const UlschParam *params = nullptr;
int nparams = 0;

// The index after i in a list of n (from 0), -1 past its end; i < 0 starts the list.
int after(int i, int n) { return i < 0 ? (n > 0 ? 0 : -1) : i < n - 1 ? i + 1 : -1; }

// Decides in each hook whether the type is handled here or passed on to next.
bool ours(int type) { return type == T_VUXPARAM || (type >= T_ATTRIBUTE && type <= T_GLOBALVAR); }

// The object kind a type stands for; 0 for the types that are not one kind.
int kindof(int type) {
  switch (type) {
    case T_ATTRIBUTE: return SED_OBJ_ATTRVAL;
    case T_BUSTAP: return SED_OBJ_BUSTAP;
    case T_CONBASE: return SED_OBJ_CONLINE;
    case T_INIREF: return SED_OBJ_MARKERREF;
    case T_MACRO: return SED_OBJ_MACRO;
    case T_NREF: return SED_OBJ_NAMEDPLACE;
    case T_POLY: return SED_OBJ_POLY;
    case T_REFTEXT: return SED_OBJ_TEXTPOS;
    case T_TEXT: return SED_OBJ_TEXT;
    case T_UREF: return SED_OBJ_PLACE;
    // To nodenext and poolnext 0 means any kind, so globalnext calls this only for types that have
    // a case above.
    default: return 0;
  }
}

// ---- Figure list ----------------------------------------------------------------------------

// The node the last step returned, valid while the chain has not changed since.
struct Cursor {
  SedNode *node = nullptr;
  unsigned long stamp = 0;
} cursor;

// The stamp is compared before the node is used, so a pointer kept across a chain change is never
// followed.
SedNode *cursornode() { return cursor.stamp == sed_figstamp ? cursor.node : nullptr; }
void setcursor(SedNode *n) { cursor = {n, sed_figstamp}; }

// The live node of object idx: the loop's node, the node created last, then the chain.
SedNode *findnode(int idx) {
  // Two shortcuts are tried before the linear walk: the cursor serves a loop that reads members of
  // the figure it just reached, and lastfig serves a program that has just created a figure. Null
  // means the object is not in the live chain, even if its record still exists in the object
  // table.
  if (idx < 0) return nullptr;
  if (SedNode *c = cursornode(); c && c->object == idx) return c;
  if (sed_fig.lastfig && sed_fig.lastfig->object == idx) return sed_fig.lastfig;
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (n->object == idx) return n;
  return nullptr;
}

// An entry without a record counts as free whatever its kind field says, so an emptied slot
// matches no kind.
int objkind(int idx) {
  const SedObject *o = sed_obj(idx);
  return o && o->data ? o->kind : SED_OBJ_FREE;
}

// The next node after the one of idx (the head for idx < 0) whose object has kind (0: any).
int nodenext(int idx, int kind) {
  SedNode *n = sed_fig.head;
  if (idx >= 0) {
    // In a loop this hits the cursor set by the previous step, which makes each step cheap. If the
    // figure has left the chain meanwhile, at is null, the walk below does not start and the loop
    // ends with -1.
    SedNode *at = findnode(idx);
    n = at ? at->next : nullptr;
  }
  for (; n; n = n->next)
    if (!kind || objkind(n->object) == kind) break;
  // Set also when n is null; the cursor then simply offers no shortcut.
  setcursor(n);
  return n ? n->object : -1;
}

// The next object of kind after idx in object-table order (kind 0: any object with a record).
int poolnext(int idx, int kind) {
  const int count = sed_objcount();
  // after() gives -1 at the end of the table, which stops the loop at once. Unlike nodenext, this
  // also finds objects that are not in the live chain.
  for (int i = after(idx, count); i >= 0 && i < count; i++) {
    const int k = objkind(i);
    if (k != SED_OBJ_FREE && (!kind || k == kind)) return i;
  }
  return -1;
}

// ---- Connection segments --------------------------------------------------------------------

// Running segment sums: for each connection line of the chain, its node and the number of
// segments of the lines before it.
struct SegCache {
  // Parallel to before: nodes[k] is a line and before[k] the segments ahead of it. Lines of 3, 2
  // and 4 segments give before = 0, 3, 5 and total = 9.
  std::vector<SedNode *> nodes;
  std::vector<int> before;
  int total = 0;
  unsigned long stamp = 0;
  bool valid = false;
} segs;

// Cleared by ulsch_segcache(0); the lookups then count along the chain each time, with the same
// numbering.
bool usecache = true;

// Null for a node that is not a connection line; the chain walks use this to skip other figures.
const SedConLine *lineof(const SedNode *n) {
  return static_cast<const SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
}

void segrebuild() {
  segs.nodes.clear();
  segs.before.clear();
  segs.total = 0;
  // Stays false until the whole chain is summed, so a rebuild that breaks off is not taken for a
  // usable table.
  segs.valid = false;
  try {
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      const SedConLine *l = lineof(n);
      if (!l) continue;
      segs.nodes.push_back(n);
      segs.before.push_back(segs.total);
      segs.total += l->count;
    }
  } catch (const std::bad_alloc &) {
    // Running out of memory is not an error for the caller: valid stays false and the lookups fall
    // back to counting along the chain.
    segs.nodes.clear();
    segs.before.clear();
    return;
  }
  segs.stamp = sed_figstamp;
  segs.valid = true;
}

// The line node holding segment `number` and the segments before that line; null when none.
SedNode *seglookup(int number, int *before) {
  if (number < 0) return nullptr;
  if (usecache && (!segs.valid || segs.stamp != sed_figstamp)) segrebuild();
  if (usecache && segs.valid) {
    // Finds the first line that starts after number; the line before it is the candidate. With
    // before = 0, 3, 5 and number 4 it stops at 5, so k = 1 and the segment is 4 - 3 = 1 of the
    // second line. Lines without segments share their start with the next line, and taking the
    // last equal entry steps over them.
    auto it = std::upper_bound(segs.before.begin(), segs.before.end(), number);
    // The first entry is 0 and number is not negative, so this happens only when the chain has no
    // connection line.
    if (it == segs.before.begin()) return nullptr;
    const size_t k = static_cast<size_t>(it - segs.before.begin()) - 1;
    const SedConLine *l = lineof(segs.nodes[k]);
    // The count comes from the live record, not from the cache, so a line that was shortened in
    // place is noticed here.
    if (l && number - segs.before[k] < l->count) {
      *before = segs.before[k];
      return segs.nodes[k];
    }
    // A number past the last line is the normal end of a loop over the segments; answering here
    // keeps the cache valid and saves the walk.
    if (l && k + 1 == segs.nodes.size()) return nullptr;
    segs.valid = false;  // a line changed without a chain change: count plainly
  }
  int sum = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    const SedConLine *l = lineof(n);
    if (!l) continue;
    // The lines before were ruled out already, so number is at least sum here and number - sum is
    // a valid segment position in this line.
    if (number < sum + l->count) {
      *before = sum;
      return n;
    }
    sum += l->count;
  }
  return nullptr;
}

// The running number of the first segment of line object `line` (a live node), -1 when none.
int linefirstseg(int line) {
  // The inverse direction of seglookup: from a line to its number instead of from a number to its
  // line. The line must be in the live chain, because only chain lines are numbered.
  int sum = 0;
  const SedNode *at = findnode(line);
  if (!at || !lineof(at)) return -1;
  if (usecache && (!segs.valid || segs.stamp != sed_figstamp)) segrebuild();
  if (usecache && segs.valid) {
    // The table is sorted by segment number, not by object, so the node has to be searched for
    // from the front.
    for (size_t k = 0; k < segs.nodes.size(); k++)
      if (segs.nodes[k] == at) return segs.before[k];
  }
  for (const SedNode *n = sed_fig.head; n; n = n->next) {
    if (n == at) return sum;
    if (const SedConLine *l = lineof(n)) sum += l->count;
  }
  return -1;
}

// The live line that holds bus tap object tap, with the running number of its first segment.
SedNode *taplineof(int tap, int *first) {
  // Counts the segments itself while it looks through the tap list of each line, because the tap's
  // owner is not known before the search ends. It does not use the segment cache.
  int sum = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    const SedConLine *l = lineof(n);
    if (!l) continue;
    const SedObject *o = sed_obj(n->object);
    // The step limit is the size of the object table: a list without repeats cannot be longer, so
    // links that form a ring still end the loop.
    for (int k = o->first, steps = sed_objcount(); k >= 0 && steps-- > 0;) {
      if (k == tap) {
        *first = sum;
        return n;
      }
      const SedObject *t = sed_obj(k);
      // The first entry that is not a bus tap ends this line's list; the search goes on with the
      // next line.
      if (!t || t->kind != SED_OBJ_BUSTAP) break;
      k = t->next;
    }
    sum += l->count;
  }
  return nullptr;
}

// A point of a line at position pos along it, in metres.
void linept(const SedConLine *l, int pos, double *x, double *y) {
  *x = (l->orient ? l->fixed : pos) * kConMetres;
  *y = (l->orient ? pos : l->fixed) * kConMetres;
}

// ---- Nets -----------------------------------------------------------------------------------

int nameidcount() { return sed_netnameidcount(); }

int netnamenext(int id) {
  // Ids without a name entry are skipped, so the ids a loop sees may have gaps.
  for (int k = after(id, nameidcount()); k >= 0 && k < nameidcount(); k++)
    if (sed_netname(k)) return k;
  return -1;
}

// The C_CNET index of the first name of the bus net whose number is scope, -1 none.
int busnetof(int scope) {
  if (scope < 0) return -1;
  int net = -1;
  // One net is enough for the answer, so the result array has room for one only; a count below 1
  // covers both no net and a failed query.
  if (sed_netsofnumber(scope, &net, 1) < 1) return -1;
  const SedNet *n = sed_netrec(net);
  return n && n->nnames > 0 ? n->names[0] : -1;
}

// ---- Member readers -------------------------------------------------------------------------

int str(UliCell *c, const char *s) { return uli_setstr(c, s) < 0 ? -1 : 0; }
// The setters expect the cell already preset to the member's type, which loadiv and loadoiv do
// before they call a reader.
int num(UliCell *c, int v) { return uli_setint(c, v), 0; }
int dbl(UliCell *c, double v) { return uli_setdbl(c, v), 0; }
int idx(UliCell *c, int v) { return uli_setidx(c, v), 0; }
// Serves the members that offer the same object under a more specific index type: the object's own
// index if its kind fits, -1 if not. A program can so test what a C_FIGURE or C_POOL entry is.
int self(UliCell *c, int object, int kind) { return idx(c, objkind(object) == kind ? object : -1); }

// Readers use the null result as their check for a stale index or one of another kind, and then
// return 0 with the cell still at its preset value.
const void *rec(int i, int kind) { return sed_objrec(i, kind); }

int readparam(int i, int member, UliCell *c) {
  if (i < 0 || i >= nparams) return 0;
  const UlschParam &d = params[i];
  switch (member) {
    case 0: return num(c, d.id);
    // Only the types 1, 2 and 4 have a value member below; any other type reads -1 here.
    case 1: return num(c, d.type == 1 || d.type == 2 || d.type == 4 ? d.type : -1);
    case 2:
      if (d.type != 2 || !d.dval) return 0;
      // Values are fetched through the table's functions at each read, so a program sees the
      // current setting. Unit 1 converts from internal units, unit 2 from tenths of an inch,
      // others stay as they are: a unit 2 value of 5 reads 0.0127.
      return dbl(c, d.dval() * (d.unit == 1 ? M : d.unit == 2 ? kSizeMetres : 1.0));
    case 3: return d.type == 1 && d.ival ? num(c, d.ival()) : 0;
    case 4: {
      const char *t = d.type == 4 && d.sval ? d.sval() : nullptr;
      return t ? str(c, t) : 0;
    }
    default: return 0;
  }
}

int readfigure(int i, int member, UliCell *c) {
  // Only objects in the live chain count as figures. The same index may still be readable as
  // C_POOL, which needs just a record in the object table.
  const SedNode *n = findnode(i);
  if (!n) return 0;
  const int kind = objkind(i);
  // An object has one kind, so at most one of these six pointers is set. The conditional chains
  // below pick the source by kind and end in a neutral value for kinds that lack the property.
  const auto *pl = static_cast<const SedPlace *>(rec(i, SED_OBJ_PLACE));
  const auto *np = static_cast<const SedNamedPlace *>(rec(i, SED_OBJ_NAMEDPLACE));
  const auto *tx = static_cast<const SedText *>(rec(i, SED_OBJ_TEXT));
  const auto *po = static_cast<const SedPoly *>(rec(i, SED_OBJ_POLY));
  const auto *ln = static_cast<const SedConLine *>(rec(i, SED_OBJ_CONLINE));
  const auto *pat = static_cast<const SedNamePat *>(rec(i, SED_OBJ_NAMEPAT));
  switch (member) {
    case 0: return dbl(c, pl ? pl->angle : np ? np->angle : tx ? tx->angle : 0);
    case 1: return self(c, i, SED_OBJ_CONLINE);
    case 2: return num(c, n->end);
    case 3:
      // Two independent bits: fixed gives 1, glued gives 2, both give 3.
      return num(c, ((n->flags & SED_NODE_FIXED) ? 1 : 0) | ((n->flags & SED_NODE_GLUED) ? 2 : 0));
    case 4: return num(c, (n->flags & SED_NODE_GROUP) ? 1 : 0);
    case 5: return num(c, n->first);
    case 6: return num(c, n->netcount > 0 ? n->netcount : 0);
    case 7: return num(c, pl ? pl->mirror & 1 : np ? np->mirror & 1 : tx ? tx->mirror : 0);
    // For placements only bit 0 of the field is the mirror flag reported here; texts hand out the
    // whole field.
    case 8: return str(c, np ? np->name : tx ? tx->text : pat ? pat->name : "");
    case 9: return self(c, i, SED_OBJ_NAMEDPLACE);
    case 10: return self(c, i, SED_OBJ_POLY);
    case 11: return idx(c, i);
    case 12:
    case 13:
    case 15:
    case 16: {
      // Without a valid box the four members keep their preset value instead of showing old
      // coordinates.
      if (!n->boxok) return 0;
      // Member 14 is not part of the box, so the members 12, 13, 15 and 16 map to box[0] to
      // box[3].
      const int k = member == 12 ? 0 : member == 13 ? 1 : member == 15 ? 2 : 3;
      return dbl(c, n->box[k] * kConMetres);
    }
    case 14: return num(c, n->rule);
    case 17: return dbl(c, tx ? tx->size * kSizeMetres : 0);
    case 18: return self(c, i, SED_OBJ_TEXT);
    case 19: {
      // These codes are what programs compare against, so they are independent of the SED_OBJ_
      // values. Every other kind reads 7.
      const int typ = kind == SED_OBJ_POLY         ? 1
                      : kind == SED_OBJ_CONLINE    ? 2
                      : kind == SED_OBJ_NAMEDPLACE ? 3
                      : kind == SED_OBJ_PLACE      ? 4
                      : kind == SED_OBJ_TEXT       ? 5
                      : kind == SED_OBJ_NAMEPAT    ? 6
                                                   : 7;
      return num(c, typ);
    }
    case 20: return self(c, i, SED_OBJ_PLACE);
    case 21:
    case 22: {
      double x = 0, y = 0;
      if (pl) x = pl->x * M, y = pl->y * M;
      if (np) x = np->x * M, y = np->y * M;
      if (tx) x = tx->x * M, y = tx->y * M;
      // Polygons and connection lines have no origin of their own: the first point, or the start
      // of the first segment, stands in. An empty one reads 0, 0.
      if (po && po->count > 0) x = po->points[0].x * M, y = po->points[0].y * M;
      // Line coordinates are in the coarser connection unit, so linept converts them with
      // kConMetres rather than M.
      if (ln && ln->count > 0) linept(ln, ln->segs[0].start, &x, &y);
      return dbl(c, member == 21 ? x : y);
    }
    default: return 0;
  }
}

int readpool(int i, int member, UliCell *c) {
  const SedObject *o = sed_obj(i);
  // The kind is left open on purpose of this type: any entry with a record is readable, whether or
  // not it is in the figure list.
  if (!o || !o->data) return 0;
  switch (member) {
    case 0: return self(c, i, SED_OBJ_BUSTAP);
    case 1: return self(c, i, SED_OBJ_CONLINE);
    case 2: return self(c, i, SED_OBJ_MARKERREF);
    case 3: return self(c, i, SED_OBJ_MACRO);
    case 4: return self(c, i, SED_OBJ_NAMEDPLACE);
    // The raw links of the object table. Following them is how a program walks tap and attachment
    // lists by itself.
    case 5: return idx(c, o->next);
    case 6: return self(c, i, SED_OBJ_POLY);
    case 7: return idx(c, o->first);
    case 8: return num(c, o->refcount);
    case 9: return self(c, i, SED_OBJ_TEXTPOS);
    case 10: return self(c, i, SED_OBJ_TEXT);
    case 11: return num(c, o->kind);
    case 12: return self(c, i, SED_OBJ_PLACE);
    default: return 0;
  }
}

int readmacro(int i, int member, UliCell *c) {
  const auto *m = static_cast<const SedMacro *>(rec(i, SED_OBJ_MACRO));
  if (!m) return 0;
  switch (member) {
    case 0: return num(c, m->cls);
    case 1: return num(c, m->mode);
    case 2: return dbl(c, m->x1 * M);
    case 3: return dbl(c, m->y1 * M);
    case 4: return dbl(c, m->ox * M);
    case 5: return dbl(c, m->oy * M);
    case 6: return dbl(c, m->x2 * M);
    case 7: return dbl(c, m->y2 * M);
    case 8: return str(c, m->name);
    case 9: {
      if (m->cls != SED_CLASS_SYMBOL) return 0;
      const char *pattern = nullptr;
      // A symbol always answers with a pattern: its own, or this default if the lookup fails or
      // gives none. Macros of another class left above with the preset value.
      return str(c, sed_macronamepat(i, &pattern) == 0 && pattern ? pattern : "n????");
    }
    case 10: return num(c, m->cls == SED_CLASS_SYMBOL && m->mode != 0 ? 1 : 0);
    default: return 0;
  }
}

int readnamed(int i, int member, UliCell *c) {
  const auto *p = static_cast<const SedNamedPlace *>(rec(i, SED_OBJ_NAMEDPLACE));
  if (!p) return 0;
  switch (member) {
    case 2: return dbl(c, p->angle);
    // The macro is not stored in the placement record but found through the object, as for C_UREF.
    case 3: return idx(c, sed_objmacro(i));
    case 4: return num(c, p->mirror & 1);
    case 5: return str(c, p->name);
    case 6: return num(c, p->tagtype);
    case 7: return dbl(c, p->x * M);
    case 8: return dbl(c, p->y * M);
    default: return 0;
  }
}

int readplace(int i, int member, UliCell *c) {
  const auto *p = static_cast<const SedPlace *>(rec(i, SED_OBJ_PLACE));
  if (!p) return 0;
  switch (member) {
    case 0: return dbl(c, p->angle);
    case 1: return idx(c, sed_objmacro(i));
    case 2: return num(c, p->mirror & 1);
    case 3: return dbl(c, p->x * M);
    case 4: return dbl(c, p->y * M);
    default: return 0;
  }
}

int readattr(int i, int member, UliCell *c) {
  const auto *v = static_cast<const SedAttrVal *>(rec(i, SED_OBJ_ATTRVAL));
  if (!v) return 0;
  if (member == 1) return str(c, v->value);
  // The name is not in the value's record: it belongs to the object that the value's first link
  // points to. If that is no attribute name, the member keeps its preset value.
  const auto *name = static_cast<const SedAttrName *>(rec(sed_obj(i)->first, SED_OBJ_ATTRNAME));
  return member == 0 && name ? str(c, name->name) : 0;
}

int readreftext(int i, int member, UliCell *c) {
  const auto *t = static_cast<const SedTextPos *>(rec(i, SED_OBJ_TEXTPOS));
  if (!t) return 0;
  switch (member) {
    case 0: return dbl(c, t->angle);
    case 1: return num(c, t->mirror & 1);
    case 2: return num(c, t->key);
    case 3: return dbl(c, t->size * kSizeMetres);
    // A text position without a name of its own reads as "$", never as an empty string.
    case 4: return str(c, t->name[0] ? t->name : "$");
    case 5: return dbl(c, t->x * M);
    case 6: return dbl(c, t->y * M);
    default: return 0;
  }
}

int readtext(int i, int member, UliCell *c) {
  const auto *t = static_cast<const SedText *>(rec(i, SED_OBJ_TEXT));
  if (!t) return 0;
  switch (member) {
    case 0: return dbl(c, t->angle);
    case 1: return num(c, t->tclass);
    case 2: return num(c, t->mirror);
    case 3: return num(c, t->mode);
    case 4: return num(c, t->rotvis);
    case 5: return dbl(c, t->size * kSizeMetres);
    case 6: return str(c, t->text);
    case 7: return dbl(c, t->width * M);
    case 8: return dbl(c, t->x * M);
    case 9: return dbl(c, t->y * M);
    default: return 0;
  }
}

int readpoly(int i, int member, UliCell *c) {
  const auto *p = static_cast<const SedPoly *>(rec(i, SED_OBJ_POLY));
  if (!p) return 0;
  switch (member) {
    case 1: return num(c, p->dash);
    case 2: return dbl(c, p->dashlen * M);
    // dashgap is a factor of the dash length, not a length: with dashlen 200 and dashgap 0.5 the
    // gap is 100 internal units, then converted to metres.
    case 3: return dbl(c, p->dashgap * p->dashlen * M);
    case 4: return num(c, p->count);
    case 5: return num(c, p->rotvis);
    case 6: return num(c, p->subtype);
    case 7: return num(c, p->type);
    case 8: return dbl(c, p->width * M);
    default: return 0;
  }
}

// Point k of polygon poly: while a scan's polygon function runs for it, the points as the scan
// transformed them, else the record's own.
int readpoint(int poly, int k, int member, UliCell *c) {
  const auto *p = static_cast<const SedPoly *>(rec(poly, SED_OBJ_POLY));
  // The limit is the record's count also when the points come from a scan, so the scan's array
  // must hold at least that many points.
  if (!p || k < 0 || k >= p->count) return 0;
  const GeoPoint *pts = ulsch_scanpolypoints(poly);
  const GeoPoint &pt = pts ? pts[k] : p->points[k];
  switch (member) {
    case 0: return num(c, pt.type);
    case 1: return dbl(c, pt.x * M);
    case 2: return dbl(c, pt.y * M);
    default: return 0;
  }
}

int readline(int i, int member, UliCell *c) {
  const auto *l = static_cast<const SedConLine *>(rec(i, SED_OBJ_CONLINE));
  if (!l) return 0;
  double x, y;
  // A line without segments has no start, so position 0 along it is used with its fixed
  // coordinate.
  linept(l, l->count > 0 ? l->segs[0].start : 0, &x, &y);
  switch (member) {
    case 2: return dbl(c, l->fixed * kConMetres);
    case 3: return num(c, l->orient);
    case 4: return num(c, l->count);
    case 5: return dbl(c, x);
    case 6: return dbl(c, y);
    default: return 0;
  }
}

int readseg(int number, int member, UliCell *c) {
  int before = 0;
  SedNode *n = seglookup(number, &before);
  if (!n) return 0;
  const SedConLine *l = lineof(n);
  // seglookup guarantees that number - before lies within the line's segments, so no further check
  // is needed.
  const SedConSeg &s = l->segs[number - before];
  double x1, y1, x2, y2;
  linept(l, s.start, &x1, &y1);
  linept(l, s.end, &x2, &y2);
  switch (member) {
    // Three flag fields in one value: the segment's in the low bits, the start's from bit 8, the
    // end's from bit 16. Flags 1, 2 and 3 give 1 + 512 + 196608 = 197121.
    case 0: return num(c, s.flags | s.sflags << 8 | s.eflags << 16);
    case 1: return num(c, s.bus);
    case 2: return idx(c, n->object);
    case 3: return num(c, (s.flags & SED_SEG_GROUP) ? 1 : 0);
    case 4: return dbl(c, s.start * kConMetres);
    case 5: return dbl(c, s.end * kConMetres);
    case 6: return num(c, s.rule);
    // One coordinate is the same at both ends: with orient 0 the positions run in x and both y
    // values are the line's fixed one, otherwise the other way round.
    case 7: return dbl(c, x1);
    case 8: return dbl(c, x2);
    case 9: return dbl(c, y1);
    case 10: return dbl(c, y2);
    default: return 0;
  }
}

int readtap(int i, int member, UliCell *c) {
  const auto *b = static_cast<const SedBusTap *>(rec(i, SED_OBJ_BUSTAP));
  if (!b) return 0;
  // These members come from the tap's record alone. Those after this switch need the line that
  // holds the tap, which costs a walk over the chain, so that search is put off until one of them
  // is asked for.
  switch (member) {
    case 0: return dbl(c, b->angle);
    case 2: return idx(c, sed_obj(i)->first);
    case 3: return dbl(c, b->pos * kConMetres);
    case 4: return num(c, b->mirror & 1);
    case 5: return str(c, b->name);
    case 7: return num(c, b->seg);
    default: break;
  }
  int first = 0;
  const SedNode *n = taplineof(i, &first);
  // A tap whose line is not in the live chain still answers the members above, but keeps the
  // preset value for these.
  if (!n) return 0;
  const SedConLine *l = lineof(n);
  double x, y;
  linept(l, b->pos, &x, &y);
  switch (member) {
    case 1: return idx(c, n->object);
    // The tap stores its segment relative to its line, while C_CONSEG counts through all lines:
    // with 5 segments before the line, seg 2 is index 7. A position outside the line reads -1.
    case 6: return idx(c, b->seg >= 0 && b->seg < l->count ? first + b->seg : -1);
    case 8: return dbl(c, x);
    case 9: return dbl(c, y);
    default: return 0;
  }
}

int readcnet(int id, int member, UliCell *c) {
  const SedNetName *e = sed_netname(id);
  if (!e) return 0;
  switch (member) {
    case 0: return num(c, e->scope);
    // Turns the scope, a net number, into an index the program can follow; member 0 gives the
    // number itself.
    case 1: return idx(c, busnetof(e->scope));
    case 2: return num(c, e->first);
    case 3: return str(c, e->name);
    case 4: return num(c, e->global);
    case 5: return num(c, e->number);
    case 6: return num(c, e->refs);
    default: return 0;
  }
}

int readlevel(int i, int member, UliCell *c) {
  const SedNet *n = sed_netrec(i);
  if (!n) return 0;
  switch (member) {
    case 1: return num(c, n->bus);
    case 2: return num(c, n->nnames);
    case 3: return num(c, n->color);
    case 4: return num(c, n->openend);
    case 5: return num(c, n->highlight);
    case 6: return num(c, n->number);
    // Bit 0 tells that the net has an owner, bit 1 marks the special owner value -2. They exclude
    // each other, so the result is 0, 1 or 2.
    case 7: return num(c, (n->owner >= 0 ? 1 : 0) | (n->owner == -2 ? 2 : 0));
    default: return 0;
  }
}

// Shared by loadiv and loadoiv: apart from C_POINT, a member depends only on the index itself, not
// on the parent it was reached through.
int readmember(int type, int i, int member, UliCell *c) {
  switch (type) {
    case T_VUXPARAM: return readparam(i, member, c);
    case T_GLOBALVAR: return uli_globalvarmember(i, member, c);
    case T_ATTRIBUTE: return readattr(i, member, c);
    case T_BUSTAP: return readtap(i, member, c);
    case T_CNET: return readcnet(i, member, c);
    case T_CONBASE: return readline(i, member, c);
    case T_CONSEG: return readseg(i, member, c);
    case T_FIGURE: return readfigure(i, member, c);
    case T_INIREF: {
      const auto *r = static_cast<const SedMarkerRef *>(rec(i, SED_OBJ_MARKERREF));
      return r && member == 0 ? num(c, r->role) : 0;
    }
    case T_LEVEL: return readlevel(i, member, c);
    case T_MACRO: return readmacro(i, member, c);
    case T_NREF: return readnamed(i, member, c);
    case T_POOL: return readpool(i, member, c);
    case T_REFTEXT: return readreftext(i, member, c);
    case T_TEXT: return readtext(i, member, c);
    case T_UREF: return readplace(i, member, c);
    case T_POLY: return readpoly(i, member, c);
    default: return 0;  // C_POINT only through its polygon
  }
}

// The member's value type, 0 outside the type's member list.
int membertype(int type, int member) {
  // type has passed ours() in both callers, so only the member number needs a check before the
  // table is read.
  if (member < 0 || member >= opk_idxtypes[type].nmembers) return 0;
  return opk_idxtypes[type].members[member].type;
}

// ---- Hooks ----------------------------------------------------------------------------------

int globalnext(int type, int i) {
  switch (type) {
    case T_VUXPARAM: return after(i, nparams);
    case T_GLOBALVAR: return after(i, uli_varcount());
    // Types stepped with nodenext follow the order of the live figure list; those stepped with
    // poolnext follow the object table and include objects outside the list.
    case T_FIGURE: return nodenext(i, 0);
    case T_ATTRIBUTE:
    case T_CONBASE:
    case T_INIREF:
    case T_NREF:
    case T_POLY:
    case T_TEXT:
    case T_UREF: return nodenext(i, kindof(type));
    case T_BUSTAP:
    case T_MACRO:
    case T_REFTEXT: return poolnext(i, kindof(type));
    case T_POOL: return poolnext(i, 0);
    case T_CONSEG: {
      int before = 0;
      // The number of segments is not known beforehand, so INT_MAX stands for the length: it keeps
      // i + 1 from overflowing, and seglookup decides where the list ends.
      const int n = after(i, INT_MAX);
      return seglookup(n, &before) ? n : -1;
    }
    case T_CNET: return netnamenext(i);
    case T_LEVEL: return after(i, sed_netcount());
    default: return -1;
  }
}

// The attachment after `after` (the first for -1) of placement p with kind, up to the macro link.
int attachnext(int p, int after, int kind) {
  if (!rec(p, SED_OBJ_NAMEDPLACE)) return -1;
  const SedObject *o = sed_obj(p);
  int k = o->first;
  bool passed = after < 0;
  for (int steps = sed_objcount(); k >= 0 && steps-- > 0;) {
    const SedObject *a = sed_obj(k);
    // The macro link closes the part of the list that belongs to the placement; what follows it is
    // not an attachment.
    if (!a || !a->data || a->kind == SED_OBJ_MACRO) return -1;
    // Tested before passed is set for this entry, so the entry equal to after is never returned
    // again. Attribute values with a pin other than -1 are left out, as they belong to a pin and
    // not to the placement as a whole.
    if (passed && a->kind == kind &&
        (kind != SED_OBJ_ATTRVAL || static_cast<const SedAttrVal *>(a->data)->pin == -1))
      return k;
    if (k == after) passed = true;
    k = a->next;
  }
  return -1;
}

int childnext(int ptype, int pidx, int type, int i) {
  switch (ptype) {
    case T_CONBASE: {
      // The line must have its record and also be in the live chain, since its segments are
      // numbered only there.
      if (!rec(pidx, SED_OBJ_CONLINE) || !findnode(pidx)) return -1;
      if (type == T_CONSEG) {
        const int count = static_cast<const SedConLine *>(rec(pidx, SED_OBJ_CONLINE))->count;
        if (i < 0) return linefirstseg(pidx);
        int before = 0;
        const SedNode *n = seglookup(i, &before);
        if (!n || n->object != pidx) return -1;  // a segment of another line
        // Stays inside this line: with 3 segments before it and 2 of its own, index 3 is followed
        // by 4, and after 4 comes -1 because 5 - 3 is no longer below 2.
        return i + 1 - before < count ? i + 1 : -1;
      }
      if (type != T_BUSTAP) return -1;
      int k = sed_obj(pidx)->first;
      bool passed = i < 0;
      for (int steps = sed_objcount(); k >= 0 && steps-- > 0;) {
        const SedObject *t = sed_obj(k);
        if (!t || !t->data || t->kind != SED_OBJ_BUSTAP) return -1;
        // Returned before i is looked for, so the tap after i is found. If i is not a tap of this
        // line, passed stays false and the result is -1.
        if (passed) return k;
        if (k == i) passed = true;
        k = t->next;
      }
      return -1;
    }
    case T_LEVEL: {
      const SedNet *n = sed_netrec(pidx);
      if (!n || type != T_CNET) return -1;
      int pos = 0;
      if (i >= 0) {
        while (pos < n->nnames && n->names[pos] != i) pos++;
        // Moves past i itself. If i is not a name of this net, pos is already at the end and the
        // loop stops.
        pos++;
      }
      return pos < n->nnames ? n->names[pos] : -1;
    }
    case T_NREF:
      if (type == T_ATTRIBUTE) return attachnext(pidx, i, SED_OBJ_ATTRVAL);
      if (type == T_REFTEXT) return attachnext(pidx, i, SED_OBJ_TEXTPOS);
      return -1;
    case T_POLY: {
      const auto *p = static_cast<const SedPoly *>(rec(pidx, SED_OBJ_POLY));
      return p && type == T_POINT ? after(i, p->count) : -1;
    }
    default: return -1;
  }
}

int castoiv(int ptype, int pidx, int type, int i, int *out) {
  // An index keeps its value whether it was reached directly or through a parent, so for parents
  // handled here the cast needs no conversion.
  if (!ours(ptype)) return next.castoiv(ptype, pidx, type, i, out);
  *out = i;
  return 0;
}

int getidx(int type, int i, int *out) {
  if (!ours(type)) return next.getidx(type, i, out);
  *out = globalnext(type, i < 0 ? -1 : i);
  return 0;
}

int getidxof(int ptype, int pidx, int type, int i, int *out) {
  // The parent decides who handles the step, in contrast to loadoiv, where the type of the element
  // read decides.
  if (!ours(ptype)) return next.getidxof(ptype, pidx, type, i, out);
  *out = ours(type) ? childnext(ptype, pidx, type, i < 0 ? -1 : i) : -1;
  return 0;
}

int loadiv(int type, int i, int member, UliCell *out) {
  if (!ours(type)) return next.loadiv(type, i, member, out);
  const int t = membertype(type, member);
  if (!t) return 0;
  // Has to come before the reader: readers return without writing for a stale index, and the
  // program then gets this preset value.
  uli_preset(out, t);
  return readmember(type, i, member, out);
}

int loadoiv(int ptype, int pidx, int type, int i, int member, UliCell *out) {
  if (!ours(type)) return next.loadoiv(ptype, pidx, type, i, member, out);
  const int t = membertype(type, member);
  if (!t) return 0;
  uli_preset(out, t);
  // A point number means nothing without its polygon, so this is the one member read that uses the
  // parent.
  if (type == T_POINT) return ptype == T_POLY ? readpoint(pidx, i, member, out) : 0;
  return readmember(type, i, member, out);
}

}  // namespace

// Gives access to the segment inside the line's record, not a copy, so changes through the pointer
// change the line. node may be null and is left unset when there is no such segment.
SedConSeg *ulsch_segment(int number, SedNode **node) {
  int before = 0;
  SedNode *n = seglookup(number, &before);
  if (!n) return nullptr;
  if (node) *node = n;
  return &static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE))->segs[number - before];
}

// The inverse of ulsch_segment: a node and a position in its line give the running number, or -1
// if the node is no line, the position is out of range or the line is not in the live chain.
int ulsch_segnumber(const SedNode *node, int seg) {
  const SedConLine *l = node ? lineof(node) : nullptr;
  if (!l || seg < 0 || seg >= l->count) return -1;
  const int first = linefirstseg(node->object);
  return first < 0 ? -1 : first + seg;
}

void ulsch_setparamtable(const UlschParam *table, int count) {
  params = table;
  nparams = table ? count : 0;
}

// The old hooks must be saved before they are replaced, as every type not handled here is passed
// to them. Running this again while its own hooks are in place would make next point back to them,
// and a foreign type would then recurse without end.
void ulsch_idxinstall() {
  next = uli_idxhooks;
  uli_idxhooks = {castoiv, getidx, getidxof, loadiv, loadoiv};
  cursor = {};
  segs = SegCache{};
}

// Dropping the table in both directions makes the next cached lookup rebuild it from the current
// chain.
void ulsch_segcache(int on) {
  usecache = on != 0;
  segs.valid = false;
}
