// Placed items and undo levels.
#include <cassert>
#include <cstring>

#include "ldm_int.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "rul_rules.h"
#include "utl_mem.h"

// Keeps the placed items of the loaded element on two linked lists and steps them through undo
// levels. A node stays on the all-list from creation until a trim discards it, while the live list
// holds the nodes alive at ldm_tab.current, judged by INSAGE and DELAGE. Deleting only closes a
// node's range, so undo and redo move the current level and rebuild the live list from the
// all-list. A trim renumbers the ranges to make room for a new level and puts dead nodes on the
// free list. The element state moves alongside in one slot per level.
static const LdmEntry *nodeentry(const LdmNode *n) { return n ? ldm_entry(n->POOL) : nullptr; }

static bool isoutline(const LdmNode *n) {
  const LdmEntry *e = nodeentry(n);
  return e && e->data && e->TYP == LDM_ITEM_POLY &&
         static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_OUTLINE;
}

static bool isviadef(const LdmNode *n) {
  const LdmEntry *e = nodeentry(n);
  return e && e->TYP == LDM_ITEM_VIADEF;
}

// ---- Live list primitives -----------------------------------------------------------------

void ldm_linknode(LdmNode *node, LdmNode *after) {
  node->prev = after;
  node->next = after ? after->next : ldm_tab.livehead;
  if (node->next)
    node->next->prev = node;
  else
    ldm_tab.livetail = node;
  if (after)
    after->next = node;
  else
    ldm_tab.livehead = node;
}

void ldm_unlinknode(LdmNode *node) {
  // The head and tail tests matter for a node that is not linked: its null links must not empty
  // the list.
  if (node->prev)
    node->prev->next = node->next;
  else if (ldm_tab.livehead == node)
    ldm_tab.livehead = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else if (ldm_tab.livetail == node)
    ldm_tab.livetail = node->prev;
  // ldm_undotrim reads these links to tell whether a node is still on the live list.
  node->next = node->prev = nullptr;
  if (ldm_tab.lastcreated == node) ldm_tab.lastcreated = nullptr;
}

// ---- Nodes --------------------------------------------------------------------------------

LdmNode *ldm_newnode(LdmNode *after, int index) {
  LdmNode *n = ldm_tab.freenodes;
  if (n) {
    // Free nodes are chained through next, so the link is taken before the memset below clears it.
    ldm_tab.freenodes = n->next;
  } else {
    ldm_tab.nodes.recsize = sizeof(LdmNode);
    int slot = ldm_poolslot(&ldm_tab.nodes);
    if (slot < 0) return nullptr;
    n = static_cast<LdmNode *>(ldm_tab.nodes.slots[slot]);
  }
  std::memset(n, 0, sizeof(*n));
  n->POOL = index;
  n->RULEOBJID = -1;
  n->LEVN = n->levinline = n->TREE = LDM_LAYER_NONE;
  n->raslayer = LDM_LAYER_NONE;
  // With depth 5 and current 5 the range is 5 to 6: alive at level 5, gone after one undo.
  n->INSAGE = static_cast<int8_t>(ldm_tab.current);
  n->DELAGE = static_cast<int8_t>(ldm_tab.depth + 1);
  ldm_linknode(n, after);
  // The all-list gets the node behind the same neighbour, because ldm_rebuildalive takes the live
  // order from it.
  if (after) {
    n->nextall = after->nextall;
    after->nextall = n;
  } else {
    n->nextall = ldm_tab.allhead;
    ldm_tab.allhead = n;
  }
  ldm_tab.itemschanged = 1;
  const LdmEntry *e = ldm_entry(index);
  if (e && (e->TYP == LDM_ITEM_UREF || e->TYP == LDM_ITEM_NREF ||
            (e->TYP >= LDM_ITEM_POLY && e->TYP <= LDM_ITEM_DRILL)))
    ldm_tab.lastcreated = n;
  return n;
}

// Relies on the live list starting with outlines and via definitions, then references in ascending
// strcmp order. Returns 1 with the match, else 0 with the node to insert behind (null: the head).
// Among C1, R1 and U1, a search for R2 stops at U1 and gives R1.
int ldm_findnamedref(const char *name, LdmNode **out) {
  LdmNode *pos = nullptr;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (n->POOL < 0) break;
    if (isviadef(n) || isoutline(n)) {
      pos = n;
      continue;
    }
    const LdmEntry *e = nodeentry(n);
    if (!e || e->TYP != LDM_ITEM_NREF || !e->data) break;
    int cmp = std::strcmp(static_cast<const LdmRef *>(e->data)->NAME, name);
    if (cmp == 0) {
      *out = n;
      return 1;
    }
    if (cmp > 0) break;
    pos = n;
  }
  *out = pos;
  return 0;
}

LdmNode *ldm_headpos() {
  LdmNode *last = nullptr;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (isviadef(n)) return n;
    if (!isoutline(n)) break;
    last = n;
  }
  return last;
}

int ldm_outlinefirst() { return isoutline(ldm_tab.livehead) ? 1 : 0; }

// Picks the node behind which a new node for this entry belongs, keeping the order
// ldm_findnamedref needs. Null means the head, which is where outlines go.
LdmNode *ldm_entrynode(int index) {
  const LdmEntry *e = ldm_entry(index);
  if (!e) return ldm_tab.livetail;
  if (e->TYP == LDM_ITEM_VIADEF) return ldm_headpos();
  if (e->TYP == LDM_ITEM_NREF) {
    if (!e->data) return ldm_tab.livetail;
    LdmNode *pos = nullptr;
    ldm_findnamedref(static_cast<const LdmRef *>(e->data)->NAME, &pos);
    return pos;
  }
  if (e->TYP == LDM_ITEM_POLY && e->data &&
      static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_OUTLINE)
    return nullptr;
  return ldm_tab.livetail;
}

void ldm_delnode(LdmNode *node) {
  ldm_unlinknode(node);
  // The node stays on the all-list, so undo can revive it: deleted at level 5, it is alive again
  // at 4. An earlier deletion level is kept.
  if (ldm_tab.current < node->DELAGE) node->DELAGE = static_cast<int8_t>(ldm_tab.current);
  ldm_tab.itemschanged = 1;
}

void ldm_delitem(LdmNode *node) {
  if (!(node->flags & LDM_NODE_GLUED)) ldm_delnode(node);
}

void ldm_killnode(LdmNode *node) {
  ldm_unlinknode(node);
  // An empty range is alive at no level, so undo cannot bring the node back and the next trim
  // discards it.
  node->INSAGE = node->DELAGE = 0;
  ldm_tab.itemschanged = 1;
}

static bool aliveat(const LdmNode *n, int level) { return n->INSAGE <= level && level < n->DELAGE; }

int ldm_itemalive(const LdmNode *node) { return aliveat(node, ldm_tab.current) ? 1 : 0; }
int ldm_itemaliveprev(const LdmNode *node) { return aliveat(node, ldm_tab.previous) ? 1 : 0; }
int ldm_itembase(const LdmNode *node) {
  return node->INSAGE <= 0 && node->DELAGE > ldm_tab.depth ? 1 : 0;
}

// Releases a node: its rule object is detached, the node goes on the free list.
static void freenode(LdmNode *n) {
  if (n->RULEOBJID >= 0 && rul_detach(-1, n->RULEOBJID) != 0) ldm_keeprulerr();
  n->RULEOBJID = -1;
  n->next = ldm_tab.freenodes;
  ldm_tab.freenodes = n;
}

// Discards node n whose all-list predecessor is prev (null: the head).
static void discardnode(LdmNode *n, LdmNode *prev) {
  if (prev)
    prev->nextall = n->nextall;
  else
    ldm_tab.allhead = n->nextall;
  LdmEntry *e = ldm_entry(n->POOL);
  // Only the count drops here; ldm_undotrim calls ldm_freeunused once all nodes are handled.
  if (e) e->REFCNT--;
  // With LEVN 1 levlist points into the node itself and must not be freed.
  if (n->LEVN > 1) utl_free(n->levlist);
  n->levlist = nullptr;
  n->LEVN = LDM_LAYER_NONE;
  if (ldm_tab.lastcreated == n) ldm_tab.lastcreated = nullptr;
  freenode(n);
}

// ---- Undo levels --------------------------------------------------------------------------

void ldm_setundodepth(int depth) {
  if (depth < 0) depth = 0;
  // Levels are stored in int8_t fields, so the cap has to keep depth + 1 within 127.
  if (depth > LDM_MAXDEPTH) depth = LDM_MAXDEPTH;
  ldm_tab.depth = depth;
}

void ldm_freenodes() {
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) {
    if (n->LEVN > 1) utl_free(n->levlist);
    n->levlist = nullptr;
  }
  ldm_poolfree(&ldm_tab.nodes);
  ldm_tab.freenodes = ldm_tab.livehead = ldm_tab.livetail = ldm_tab.allhead = nullptr;
  ldm_tab.conflicts = nullptr;  // the conflict list links nodes of the pool
  ldm_tab.lastcreated = nullptr;
  utl_free(ldm_tab.slots);
  ldm_tab.slots = nullptr;
}

int ldm_undoinit() {
  ldm_freenodes();
  // One slot for each level 0 to depth, so the depth must be set before this call.
  int n = ldm_tab.depth + 1;
  ldm_tab.slots = static_cast<LdmState *>(utl_malloc(sizeof(LdmState) * n));
  if (!ldm_tab.slots) return -1;
  for (int i = 0; i < n; i++) ldm_tab.slots[i] = ldm_elem.state;
  ldm_tab.current = ldm_tab.previous = ldm_tab.depth;
  ldm_tab.curslot = ldm_tab.prevslot = ldm_tab.depth;
  ldm_tab.itemschanged = 0;
  ldm_tab.newlevel = 1;
  return 0;
}

void ldm_rebuildalive() {
  ldm_tab.livehead = ldm_tab.livetail = nullptr;
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) {
    n->next = n->prev = nullptr;
    if (aliveat(n, ldm_tab.current)) ldm_linknode(n, ldm_tab.livetail);
  }
  ldm_tab.itemschanged = 1;
}

void ldm_undolevel() {
  ldm_tab.previous = ldm_tab.current;
  if (ldm_tab.current > 0) ldm_tab.current--;
  LdmNode *last = ldm_tab.lastcreated;
  ldm_rebuildalive();
  // The last created item is forgotten when this undo step changed whether it is alive.
  if (last && aliveat(last, ldm_tab.current) != aliveat(last, ldm_tab.previous)) last = nullptr;
  ldm_tab.lastcreated = last;
}

void ldm_redolevel() {
  ldm_tab.previous = ldm_tab.current;
  if (ldm_tab.current < ldm_tab.depth) ldm_tab.current++;
  LdmNode *last = ldm_tab.lastcreated;
  ldm_rebuildalive();
  ldm_tab.lastcreated = last;
}

// The element state of slot `slot` becomes the element's; the slot index moves there.
static void stepslot(int slot) {
  if (slot < 0) slot = 0;
  if (slot > ldm_tab.depth) slot = ldm_tab.depth;
  ldm_tab.prevslot = ldm_tab.curslot;
  ldm_tab.curslot = slot;
  // This overwrites the element's state; changes not stored by ldm_undosavestate are lost.
  if (ldm_tab.slots) ldm_elem.state = ldm_tab.slots[slot];
  ldm_tab.newlevel = 1;
  ldm_freefigcache();
}

void ldm_undostep() {
  ldm_undolevel();
  stepslot(ldm_tab.curslot - 1);
}

void ldm_redostep() {
  ldm_redolevel();
  stepslot(ldm_tab.curslot + 1);
}

void ldm_undotrim() {
  // Shifts all levels by d so that the old current level becomes N - 1 and level N is free for new
  // changes. With N 5 and current 5, d is -1 and the oldest step merges into level 0; after two
  // undos current is 3 and d is 1. The state slots are not shifted here.
  const int N = ldm_tab.depth, d = N - 1 - ldm_tab.current;
  ldm_tab.previous = N - 1;
  ldm_tab.current = N;
  LdmNode *prev = nullptr;
  for (LdmNode *n = ldm_tab.allhead, *next; n; n = next) {
    next = n->nextall;
    int ins = n->INSAGE, del = n->DELAGE;
    bool drop = ins >= del;
    if (!drop && ins > 0) {
      // Created in an undone step: with N 5 and d 1, level 4 would become 5, so the node goes and
      // can no longer be redone.
      if (ins + d >= N)
        drop = true;
      else
        ins = ins + d < 0 ? 0 : ins + d;
    }
    if (!drop && del <= N) {
      // Deleted at or before the level that now becomes 0, so no remaining level shows the node. A
      // deletion that was itself undone lands at N or above and is cancelled with N + 1.
      if (del + d < 1)
        drop = true;
      else
        del = del + d >= N ? N + 1 : del + d;
    }
    if (drop) {
      // A discarded node is never alive at the current level (invariant 2).
      if (n->next || n->prev || ldm_tab.livehead == n) ldm_unlinknode(n);
      discardnode(n, prev);
      continue;
    }
    n->INSAGE = static_cast<int8_t>(ins);
    n->DELAGE = static_cast<int8_t>(del);
    prev = n;
  }
  ldm_freeunused();
}

// Makes the current items the base of every level; the others get an empty range, which the trim
// discards.
void ldm_undoflatten() {
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) {
    if (aliveat(n, ldm_tab.current)) {
      n->INSAGE = 0;
      n->DELAGE = static_cast<int8_t>(ldm_tab.depth + 1);
    } else {
      n->INSAGE = n->DELAGE = 0;
    }
  }
  ldm_undotrim();
  ldm_tab.lastcreated = nullptr;
}

void ldm_undoreset() {
  ldm_undoflatten();
  ldm_tab.curslot = ldm_tab.prevslot = ldm_tab.depth;
  if (ldm_tab.slots)
    for (int i = 0; i <= ldm_tab.depth; i++) ldm_tab.slots[i] = ldm_elem.state;
}

void ldm_undosavestate() {
  if (ldm_tab.slots) ldm_tab.slots[ldm_tab.curslot] = ldm_elem.state;
  ldm_elem.connpending = 1;
}

void ldm_undocopystate(int dst, int src) {
  if (!ldm_tab.slots || dst < 0 || src < 0 || dst > ldm_tab.depth || src > ldm_tab.depth) return;
  ldm_tab.slots[dst] = ldm_tab.slots[src];
}

// Reads and clears the flag, so each new level is reported once.
int ldm_takenewlevel() {
  int v = ldm_tab.newlevel;
  ldm_tab.newlevel = 0;
  return v;
}

void ldm_resetelemvalues(int keepfont) {
  // These two settings outlive the reset, so they are saved before ldm_elem is replaced.
  int pointcheckoff = ldm_elem.pointcheckoff, outlinelayer = ldm_elem.outlinelayer;
  ldm_elem = LdmElem();
  ldm_elem.pointcheckoff = pointcheckoff;
  ldm_elem.outlinelayer = outlinelayer;
  ldm_resetlayers();
  ldm_resetstack();
  ldm_scanreset();
  if (!keepfont) ldm_fontreset();
  ldm_drcparreset();
  ldm_powerreset();
}

void ldm_resetdata() {
  ldm_tab.curslot = ldm_tab.prevslot = ldm_tab.depth;
  ldm_resetelemvalues(0);
}
