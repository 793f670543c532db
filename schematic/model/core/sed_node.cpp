// Figure list: node pool, live and master chains, tag lists and the figure-list order.
#include <cassert>
#include <cstring>
#include <new>
#include <set>
#include <unordered_map>
#include <vector>

#include "ldm_rule.h"
#include "rul_rules.h"
#include "sed_elem.h"
#include "sed_table.h"
#include "utl_mem.h"

// Keeps the figure list as two chains over one set of nodes: the master chain (mnext) spans the
// undo levels, while the live chain (prev, next) holds the nodes visible at the current one. A
// node is visible for levels first up to but not including end, so retiring it shortens that range
// and unlinks it from the live chain only, and sed_relink can bring it back once the level moves.
// Linking, unlinking and relinking also keep the line index, the change log of the connectivity
// and sed_figstamp in step, so the live chain must not be altered by other means.
SedFig sed_fig;

// ---- Pool -----------------------------------------------------------------------------------

SedNode *sed_nodealloc() {
  SedNode *n = sed_fig.freenodes;
  if (n) {
    sed_fig.freenodes = n->next;
  } else {
    sed_fig.pool.recsize = sizeof(SedNode);
    sed_fig.pool.blocksize = SED_POOLBLOCK;
    int slot = ldm_poolslot(&sed_fig.pool);
    if (slot < 0) return nullptr;
    n = static_cast<SedNode *>(sed_fig.pool.slots[slot]);
  }
  // Clears what a recycled node still holds, above all its free-chain link.
  std::memset(n, 0, sizeof *n);
  return n;
}

// Detaches the rules of a rule object number; "no rules" is no failure, others are kept.
static void detachrules(int cls, int number) {
  if (number >= 0 && rul_detach(cls, number) != 0) ldm_keeprulerr();
}

// The node must already be out of both chains, because next is reused here to link the free nodes.
void sed_nodefree(SedNode *node) {
  detachrules(1, node->rule);
  node->rule = -1;
  if (auto *line = static_cast<SedConLine *>(sed_objrec(node->object, SED_OBJ_CONLINE)))
    for (int i = 0; i < line->count; i++) {
      detachrules(4, line->segs[i].rule);
      line->segs[i].rule = -1;
    }
  utl_free(node->tags);
  node->tags = nullptr;
  node->ntags = node->captags = 0;
  // a freed node may stay listed on the change log: it is visible nowhere and is passed over
  // (the nets it carried went to netorphans with sed_noderemove)
  if (node->netgrid) sed_fig.netgridlost++;
  // The node may still be listed while its netlog mark is cleared, so after reuse it can be logged
  // a second time.
  node->netlog = node->netgrid = node->netlive = 0;
  // An empty range, visible at no level.
  node->first = node->end = 0;
  node->next = sed_fig.freenodes;
  sed_fig.freenodes = node;
}

// ---- Change log of the connectivity ----------------------------------------------------------

unsigned long sed_figepoch = 0;

namespace {

void logchange(SedNode *node) {
  // The netlog mark keeps a node from being listed twice. Once the log is full it is incomplete
  // anyway, so nothing more is added.
  if (node->netlog || sed_fig.netlogfull) return;
  try {
    sed_fig.netlog.push_back(node);
    node->netlog = 1;
  } catch (const std::bad_alloc &) {
    sed_fig.netlogfull = true;
  }
}

}  // namespace

// False means the log lost entries: out is then left alone and the caller has to treat the whole
// list as changed. Orphans are handed over in both cases, and the marks are cleared so that nodes
// can be logged again.
bool sed_netlogtake(std::vector<SedNode *> *out, std::vector<int> *orphans) {
  const bool whole = !sed_fig.netlogfull;
  for (SedNode *n : sed_fig.netlog) n->netlog = 0;
  orphans->swap(sed_fig.netorphans);
  sed_fig.netorphans.clear();
  if (whole && out) out->swap(sed_fig.netlog);
  sed_fig.netlog.clear();
  sed_fig.netlogfull = false;
  return whole;
}

void sed_nodenetsclear(SedNode *node) {
  // Only a count above 1 has an array of its own to free.
  if (node->netcount > 1) utl_free(node->nets);
  node->nets = nullptr;
  node->netcount = node->net = SED_NET_UNSET;
}

// ---- Index of the live connection lines ------------------------------------------------------

namespace {

// The live chain's connection line nodes by key (fixed coordinate * 2 + orientation), and each
// node's key as it was linked, and per orientation the fixed coordinates that have a key, in
// order (for the lines crossing a range). Kept by the chain's link, unlink and relink; unusable
// (every search plain) after lack of memory until it is rebuilt whole.
struct LineIndex {
  std::unordered_map<long long, std::vector<SedNode *>> bykey;
  std::unordered_map<const SedNode *, long long> keyof;
  std::set<int> fixed[2];  // [orientation]
  bool broken = false;
};
LineIndex lines;

const SedConLine *linerec(const SedNode *node) {
  SedObject *o = sed_obj(node->object);
  return o && o->kind == SED_OBJ_CONLINE ? static_cast<const SedConLine *>(o->data) : nullptr;
}

long long linekey(int orient, int fixed) {
  // Widened before doubling so that large coordinates cannot overflow int. Fixed -5 gives -10
  // horizontally and -9 vertically.
  return static_cast<long long>(fixed) * 2 + (orient != 0 ? 1 : 0);
}

void indexadd(const SedNode *node) {
  const SedConLine *l = lines.broken ? nullptr : linerec(node);
  if (!l) return;
  try {
    const long long key = linekey(l->orient, l->fixed);
    lines.fixed[l->orient != 0 ? 1 : 0].insert(l->fixed);
    lines.bykey[key].push_back(const_cast<SedNode *>(node));
    lines.keyof[node] = key;
  } catch (const std::bad_alloc &) {
    // The failure may have come between the three inserts, leaving them out of step, so the whole
    // index is given up.
    lines.broken = true;
  }
}

void indexremove(const SedNode *node) {
  // The key noted at linking is used, not the record's present one, so a line whose coordinate has
  // changed since still leaves the right bucket.
  auto it = lines.keyof.find(node);
  if (it == lines.keyof.end()) return;
  auto b = lines.bykey.find(it->second);
  if (b != lines.bykey.end()) {
    std::erase(b->second, node);
    if (b->second.empty()) {
      // the key is fixed * 2 + orientation
      const long long key = b->first, orient = key & 1;
      // Key -9 has low bit 1, and (-9 - 1) / 2 gives -5. Without the subtraction, division would
      // truncate to -4.
      lines.fixed[orient].erase(static_cast<int>((key - orient) / 2));
      lines.bykey.erase(b);
    }
  }
  lines.keyof.erase(it);
}

void indexclear() {
  lines.bykey.clear();
  lines.keyof.clear();
  lines.fixed[0].clear();
  lines.fixed[1].clear();
  lines.broken = false;
}

void indexrebuild() {
  indexclear();
  for (SedNode *n = sed_fig.head; n && !lines.broken; n = n->next) indexadd(n);
}

}  // namespace

int sed_linecandidates(int orient, int fixed, SedNode **one) {
  *one = nullptr;
  // A broken index gets a new chance at each query; -1 tells the caller to search the chain
  // itself.
  if (lines.broken) indexrebuild();
  if (lines.broken) return -1;
  auto b = lines.bykey.find(linekey(orient, fixed));
  if (b == lines.bykey.end()) return 0;
  *one = b->second.front();
  return static_cast<int>(b->second.size());
}

// Appends to out without clearing it, in ascending order of the fixed coordinate. Both bounds are
// included, and lo above hi finds nothing.
int sed_linesbetween(int orient, int lo, int hi, std::vector<SedNode *> *out) {
  if (lines.broken) indexrebuild();
  if (lines.broken) return -1;
  const std::set<int> &keys = lines.fixed[orient != 0 ? 1 : 0];
  try {
    for (auto it = keys.lower_bound(lo); it != keys.end() && *it <= hi; ++it) {
      auto b = lines.bykey.find(linekey(orient, *it));
      if (b != lines.bykey.end()) out->insert(out->end(), b->second.begin(), b->second.end());
    }
  } catch (const std::bad_alloc &) {
    return -1;
  }
  return 0;
}

void sed_lineindexreset() {
  sed_figstamp++;
  sed_figepoch++;
  // The emptied index counts as valid and answers "no line", so the live chain must be empty too
  // or be relinked next.
  indexclear();
  sed_fig.netlog.clear();
  sed_fig.netorphans.clear();
  // Makes the next sed_netlogtake return false, so that the emptied log is not taken for "nothing
  // changed".
  sed_fig.netlogfull = true;
}

// ---- Chains ---------------------------------------------------------------------------------

unsigned long sed_figstamp = 0;

// A null after puts the node at the head. The node's object must be set beforehand, since indexadd
// reads the line's orientation and coordinate from it.
void sed_nodelink(SedNode *node, SedNode *after) {
  sed_figstamp++;
  node->prev = after;
  node->next = after ? after->next : sed_fig.head;
  if (node->next)
    node->next->prev = node;
  else
    sed_fig.tail = node;
  if (after)
    after->next = node;
  else
    sed_fig.head = node;
  indexadd(node);
  logchange(node);
}

void sed_nodeunlink(SedNode *node) {
  sed_figstamp++;
  // a node off the chain (retired twice) leaves head and tail alone
  if (node->prev)
    node->prev->next = node->next;
  else if (sed_fig.head == node)
    sed_fig.head = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else if (sed_fig.tail == node)
    sed_fig.tail = node->prev;
  // Cleared links are what make a second unlink harmless.
  node->next = node->prev = nullptr;
  indexremove(node);
  logchange(node);
  if (sed_fig.lastfig == node) sed_fig.lastfig = nullptr;
  if (sed_fig.lastnamed == node) sed_fig.lastnamed = nullptr;
}

SedNode *sed_nodenew(SedNode *after, int object) {
  SedNode *n = sed_nodealloc();
  if (!n) return nullptr;
  n->netcount = n->net = SED_NET_UNSET;
  n->object = object;
  n->rule = -1;
  n->first = static_cast<signed char>(sed_fig.cur);
  // With cur 3 and n 20 the node is visible at levels 3 to 20.
  n->end = static_cast<signed char>(sed_fig.n + 1);
  sed_nodelink(n, after);
  // The master chain takes the node behind the same neighbour as the live chain, so sed_relink
  // reproduces this order.
  if (after) {
    n->mnext = after->mnext;
    after->mnext = n;
  } else {
    n->mnext = sed_fig.master;
    sed_fig.master = n;
  }
  sed_elem.changed = 1;
  sed_elem.netrebuild = 1;
  SedObject *o = sed_obj(object);
  int kind = o ? o->kind : SED_OBJ_FREE;
  if (kind == SED_OBJ_PLACE || kind == SED_OBJ_NAMEDPLACE || kind == SED_OBJ_POLY ||
      kind == SED_OBJ_TEXT || kind == SED_OBJ_CONLINE)
    sed_fig.lastfig = n;
  if (kind == SED_OBJ_NAMEDPLACE) sed_fig.lastnamed = n;
  sed_fig.lastseg = -1;
  return n;
}

int sed_nodevisible(const SedNode *node) {
  return node->first <= sed_fig.cur && sed_fig.cur < node->end ? 1 : 0;
}

int sed_nodewasvisible(const SedNode *node) {
  return node->first <= sed_fig.prev && sed_fig.prev < node->end ? 1 : 0;
}

void sed_noderetire(SedNode *node) {
  sed_nodeclrtags(node);
  sed_nodeunlink(node);
  // A node with range 3 to 21 retired at level 5 stays visible at 3 and 4, so undo shows it again.
  // The test keeps a second retirement at a later level from extending the range.
  if (sed_fig.cur < node->end) node->end = static_cast<signed char>(sed_fig.cur);
  sed_elem.changed = 1;
  sed_elem.netrebuild = 1;
}

void sed_nodedelete(SedNode *node) {
  if (!(node->flags & SED_NODE_GLUED)) sed_noderetire(node);
}

void sed_relink() {
  sed_figstamp++;
  sed_fig.head = sed_fig.tail = nullptr;
  for (SedNode *n = sed_fig.master; n; n = n->mnext) {
    if (sed_nodevisible(n)) {
      n->prev = sed_fig.tail;
      n->next = nullptr;
      if (sed_fig.tail)
        sed_fig.tail->next = n;
      else
        sed_fig.head = n;
      sed_fig.tail = n;
    } else {
      // Tags aimed at a node now hidden are released and marked to be resolved anew.
      sed_nodeclrtags(n);
    }
    // Logs only nodes whose visibility differs from netlive, not the whole list.
    if (sed_nodevisible(n) != n->netlive) logchange(n);
  }
  // The loop sets the links directly, without indexadd, so the index is rebuilt afterwards.
  indexrebuild();
  sed_elem.changed = 1;
}

// ---- Tag lists ------------------------------------------------------------------------------

void sed_nodeclrtags(SedNode *node) {
  for (int i = 0; i < node->ntags; i++) {
    auto *tag = static_cast<SedTag *>(sed_objrec(node->tags[i], SED_OBJ_TAG));
    if (!tag || tag->target != node) continue;
    tag->target = nullptr;
    // The tag lost its target but still wants one; sed_tagdetach, by contrast, clears resolve and
    // the position.
    tag->resolve = 1;
    if (tag->owner) tag->owner->flags |= SED_NODE_REDRAW;
  }
  utl_free(node->tags);
  node->tags = nullptr;
  node->ntags = node->captags = 0;
}

void sed_tagdetach(int index) {
  auto *tag = static_cast<SedTag *>(sed_objrec(index, SED_OBJ_TAG));
  if (!tag || !tag->target) return;
  SedNode *t = tag->target;
  int k = 0;
  while (k < t->ntags && t->tags[k] != index) k++;
  if (k < t->ntags) {
    // Closes the gap and keeps the order: removing entry 1 of 4 moves two numbers down.
    std::memmove(t->tags + k, t->tags + k + 1, sizeof(int) * (t->ntags - k - 1));
    if (--t->ntags == 0) {
      utl_free(t->tags);
      t->tags = nullptr;
      t->captags = 0;
    }
  }
  tag->target = nullptr;
  tag->x = tag->y = 0;
  tag->resolve = 0;
}

// ---- Figure-list order ----------------------------------------------------------------------

// The kind of the object a node shows, -1 for none; for polygons, type 3 gives -3.
static int nodekind(const SedNode *n) {
  SedObject *o = sed_obj(n->object);
  if (!o || !o->data) return -1;
  if (o->kind == SED_OBJ_POLY && static_cast<SedPoly *>(o->data)->type == SED_POLY_HEAD) return -3;
  return o->kind;
}

SedNode *sed_namepattern() {
  SedNode *h = sed_fig.head;
  return h && nodekind(h) == SED_OBJ_NAMEPAT ? h : nullptr;
}

// The head group is a name pattern, head polygons and then a marker reference, which ends it. Null
// means there is no such group, so an insertion goes to the front.
SedNode *sed_headgroupend() {
  SedNode *last = nullptr;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    int k = nodekind(n);
    if (k == SED_OBJ_MARKERREF) return n;
    if (k != SED_OBJ_NAMEPAT && k != -3) break;
    last = n;
  }
  return last;
}

// Named placements follow the head group, sorted by strcmp. Without a match, out is the node to
// insert behind: looking for B among A and C stops at C and gives A. Null stands for the front.
int sed_findsymbol(const char *name, SedNode **out) {
  SedNode *last = nullptr;
  int found = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    int k = nodekind(n);
    if (k == SED_OBJ_NAMEPAT || k == SED_OBJ_MARKERREF || k == -3) {
      last = n;
      continue;
    }
    if (k != SED_OBJ_NAMEDPLACE) break;
    auto *p = static_cast<SedNamedPlace *>(sed_obj(n->object)->data);
    int cmp = std::strcmp(p->name, name);
    if (cmp == 0) {
      auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO));
      // A label of the same name is no match and is passed over.
      if (!m || m->cls != SED_CLASS_LABEL) {
        last = n;
        found = 1;
        break;
      }
    } else if (cmp > 0) {
      break;
    }
    last = n;
  }
  if (out) *out = last;
  return found;
}

// The result is meant as the after argument of sed_nodenew or sed_nodelink, so null means the
// front of the list, not failure. A placement whose name exists already goes directly behind the
// one found.
SedNode *sed_insertpos(int object) {
  SedObject *o = sed_obj(object);
  if (!o || !o->data) return sed_fig.tail;
  switch (o->kind) {
    case SED_OBJ_NAMEDPLACE: {
      SedNode *at = nullptr;
      sed_findsymbol(static_cast<SedNamedPlace *>(o->data)->name, &at);
      return at;
    }
    case SED_OBJ_MARKERREF: return sed_headgroupend();
    case SED_OBJ_POLY:
      return static_cast<SedPoly *>(o->data)->type == SED_POLY_HEAD ? nullptr : sed_fig.tail;
    case SED_OBJ_NAMEPAT: return sed_namepattern();
    default: return sed_fig.tail;
  }
}
