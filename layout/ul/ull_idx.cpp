// The index hooks of the layout index types: first and next index per type, children of a
// parent in a forall loop with an of-part, the conversion of a child index into an index of its
// type, and the dispatch of member reads (into a cell or as a plain value) to the readers of
// ull_member.cpp.
//
// Iteration cursor: the placed node that the last first or next step of L_FIGURE or of a
// placed-item type returned (null after a step that ended the iteration). A step finds the node
// of its current index through the cursor at once, before it replaces the cursor; only a miss
// (the program changed the list or interleaved two loops) walks from the head.
// The cursor is checked to point into the current node pool and to be alive before every use, so
// that a program that loads another element between two steps never reaches freed memory.
#include <cstring>

#include "drc.h"
#include "ul_tables.h"
#include "ull_int.h"

namespace {

LdmNode *cursor = nullptr;

// Item type of each entry-based index type, 0 for the others.
int itemtype(int type) {
  switch (type) {
    case ULL_ATTRIBUTE: return LDM_ITEM_ATTRVAL;
    case ULL_CONCHANGE: return LDM_ITEM_NETCHANGE;
    case ULL_DRCERROR: return LDM_ITEM_DRCERR;
    case ULL_DRILL: return LDM_ITEM_DRILL;
    case ULL_INIREF: return LDM_ITEM_VIADEF;
    case ULL_LINE: return LDM_ITEM_LINE;
    case ULL_MACRO: return LDM_ITEM_MACRO;
    case ULL_NREF: return LDM_ITEM_NREF;
    case ULL_POLY: return LDM_ITEM_POLY;
    case ULL_REFTEXT: return LDM_ITEM_REFTEXT;
    case ULL_TEXT: return LDM_ITEM_TEXT;
    case ULL_UREF: return LDM_ITEM_UREF;
    default: return 0;
  }
}

bool placedwalk(int type) {
  switch (type) {
    case ULL_ATTRIBUTE:
    case ULL_CONCHANGE:
    case ULL_DRILL:
    case ULL_INIREF:
    case ULL_LINE:
    case ULL_NREF:
    case ULL_POLY:
    case ULL_TEXT:
    case ULL_UREF: return true;
    default: return false;
  }
}

LdmNode *listhead(bool collect) { return collect ? ldm_tab.conflicts : ldm_tab.livehead; }
LdmNode *listnext(const LdmNode *n, bool collect) { return collect ? n->nextconf : n->next; }

// The node of index n in the list (cursor, figure cache unless collecting, first match).
LdmNode *findnode(int n, bool collect) {
  if (ull_nodeok(cursor) && cursor->POOL == n) return cursor;
  if (!collect && ldm_tab.figcache && ldm_tab.figcount == ldm_entrycount() && n >= 0 &&
      n < ldm_tab.figcount) {
    LdmNode *c = ldm_tab.figcache[n];
    if (ull_nodeok(c) && c->POOL == n) return c;
  }
  int guard = ldm_tab.nodes.count + 1;
  for (LdmNode *x = listhead(collect); x && guard-- > 0; x = listnext(x, collect))
    if (x->POOL == n) return x;
  return nullptr;
}

bool nodetype(const LdmNode *n, int typ) {
  const LdmEntry *e = ldm_entry(n->POOL);
  return e && e->TYP == typ;
}

int placednext(int type, int idx) {
  int typ = itemtype(type);
  LdmNode *start;
  if (idx < 0) {
    start = ldm_tab.livehead;
  } else {
    LdmNode *n = findnode(idx, false);
    if (!n || !nodetype(n, typ)) return cursor = nullptr, -1;
    start = n->next;
  }
  cursor = nullptr;
  for (LdmNode *x = start; x; x = x->next)
    if (nodetype(x, typ)) return cursor = x, x->POOL;
  return -1;
}

int figurenext(int idx) {
  bool collect = ull_collectmode();
  LdmNode *n;
  if (idx < 0) {
    n = listhead(collect);
  } else {
    LdmNode *c = findnode(idx, collect);
    n = c ? listnext(c, collect) : nullptr;
  }
  cursor = n;
  return n ? n->POOL : -1;
}

// First entry of item type typ above idx.
int entrynext(int typ, int idx) {
  int count = ldm_entrycount();
  for (int i = idx < 0 ? 0 : idx + 1; i < count; i++) {
    const LdmEntry *e = ldm_entry(i);
    if (e && e->TYP == typ) return i;
  }
  return -1;
}

int tablenext(int idx, int count) {
  if (idx < 0) return count > 0 ? 0 : -1;
  return idx + 1 < count ? idx + 1 : -1;
}

int nextof(int type, int idx) {
  switch (type) {
    case ULL_VUXPARAM: return tablenext(idx, ull_paramcount());
    case ULL_GLOBALVAR: return tablenext(idx, uli_varcount());
    case ULL_ALTPLNAME: return tablenext(idx, ldm_net.nplans);
    case ULL_CNET: return tablenext(idx, ldm_net.nnets);
    case ULL_CPART: return tablenext(idx, ldm_net.nparts);
    case ULL_DRCERROROK: return tablenext(idx, drc_hidden.count);
    case ULL_LEVEL: return tablenext(idx, ldm_net.ntrees);
    case ULL_CPIN: return tablenext(idx, ull_pincount());
    case ULL_POOL: return tablenext(idx, ldm_entrycount());
    case ULL_POWLAYER: return tablenext(idx, LDM_POWERLAYERS);
    case ULL_DRCERROR:
    case ULL_MACRO:
    case ULL_REFTEXT: return entrynext(itemtype(type), idx);
    case ULL_FIGURE: return figurenext(idx);
    default: return placedwalk(type) ? placednext(type, idx) : -1;
  }
}

// ---- Children -------------------------------------------------------------------------------

// Next attribute value entry of a chain (head when idx < 0).
int attrnext(int head, int idx) {
  if (idx < 0) return ull_entry(head, LDM_ITEM_ATTRVAL) ? head : -1;
  const LdmEntry *e = ull_entry(idx, LDM_ITEM_ATTRVAL);
  if (!e) return -1;
  return ull_entry(e->NXT, LDM_ITEM_ATTRVAL) ? e->NXT : -1;
}

// Moved texts of a part reference: the REF chain up to its macro definition.
int reftextnext(int ref, int idx) {
  const LdmEntry *r = ull_entry(ref, LDM_ITEM_NREF);
  if (!r) return -1;
  bool after = idx < 0;
  int guard = ldm_entrycount() + 1;
  for (int i = r->REF; i >= 0 && guard-- > 0;) {
    const LdmEntry *e = ldm_entry(i);
    if (!e || e->TYP == LDM_ITEM_MACRO) return -1;
    if (e->TYP == LDM_ITEM_REFTEXT && e->data) {
      if (after) return i;
      if (i == idx) after = true;
    }
    i = e->NXT;
  }
  return -1;
}

// Alternative plan names of a part: the list position of the last child given out, so that a
// plan name that the list names twice is visited once per occurrence.
struct PlanPos {
  int part = -1, pos = -1, plan = -1;
};
PlanPos planpos;

int plannext(int part, int idx) {
  const LdmPart &pt = ldm_net.parts[part];
  int from = 0;
  if (idx >= 0) {
    if (planpos.part == part && planpos.plan == idx && planpos.pos >= 0 &&
        planpos.pos < pt.nplans && pt.plans[planpos.pos] == idx) {
      from = planpos.pos + 1;
    } else {
      from = -1;
      for (int k = 0; k < pt.nplans; k++)
        if (pt.plans[k] == idx) {
          from = k + 1;
          break;
        }
      if (from < 0) return -1;
    }
  }
  if (from >= pt.nplans) return -1;
  planpos = {part, from, pt.plans[from]};
  return pt.plans[from];
}

int partpinchild(int part, int idx) {
  int n = ldm_net.parts[part].PINN;
  if (idx < 0) return n > 0 ? 0 : -1;
  return idx + 1 < n ? idx + 1 : -1;
}

int netpinchild(int net, int idx) {
  int part, pin;
  int c = idx < 0 ? 0 : idx + 1;
  return ull_netpin(net, c, &part, &pin) == 0 ? c : -1;
}

int pointcount(int ptype, int pidx) {
  if (ptype == ULL_LINE) {
    const LdmEntry *e = ull_entry(pidx, LDM_ITEM_LINE);
    return e ? static_cast<const LdmLine *>(e->data)->PN : 0;
  }
  if (ptype == ULL_POLY) {
    const LdmEntry *e = ull_entry(pidx, LDM_ITEM_POLY);
    return e ? static_cast<const LdmPoly *>(e->data)->PN : 0;
  }
  return 0;
}

int childnext(int ptype, int pidx, int type, int idx) {
  switch (ptype) {
    case ULL_CNET:
      if (pidx < 0 || pidx >= ldm_net.nnets) return -1;
      if (type == ULL_ATTRIBUTE) return attrnext(ldm_net.nets[pidx].attrs, idx);
      if (type == ULL_CPIN) return netpinchild(ldm_net.nets[pidx].NUMBER, idx);
      return -1;
    case ULL_CPART:
      if (pidx < 0 || pidx >= ldm_net.nparts) return -1;
      if (type == ULL_ALTPLNAME) return plannext(pidx, idx);
      if (type == ULL_ATTRIBUTE) return attrnext(ldm_net.parts[pidx].attrs, idx);
      if (type == ULL_CPIN) return partpinchild(pidx, idx);
      return -1;
    case ULL_CPIN: {
      int part, pin;
      if (type != ULL_ATTRIBUTE || ull_pinsplit(pidx, &part, &pin) < 0) return -1;
      return attrnext(ull_pin(part, pin)->attrs, idx);
    }
    case ULL_LINE:
    case ULL_POLY: {
      if (type != ULL_POINT) return -1;
      int n = pointcount(ptype, pidx);
      if (idx < 0) return n > 0 ? 0 : -1;
      return idx + 1 < n ? idx + 1 : -1;
    }
    case ULL_NREF: return type == ULL_REFTEXT ? reftextnext(pidx, idx) : -1;
    default: return -1;
  }
}

bool typeok(int t) { return t >= 0 && t < OPK_NIDXTYPE; }

bool served(int t) {
  return t == ULL_VUXPARAM || t == ULL_GLOBALVAR || (t >= ULL_ALTPLNAME && t <= ULL_UREF) ||
         t == ULL_DRCERROROK;
}

// The member's value type, 0 when the type is not served or the member is outside it.
int membertype(int type, int member) {
  if (!typeok(type) || !served(type) || member < 0 || member >= opk_idxtypes[type].nmembers)
    return 0;
  return opk_idxtypes[type].members[member].type;
}

}  // namespace

int uli_idxnext(int type, int idx, int *out) {
  *out = -1;
  if (!typeok(type) || !served(type)) return 0;
  *out = nextof(type, idx < 0 ? -1 : idx);
  return 0;
}

int uli_idxofnext(int ptype, int pidx, int type, int idx, int *out) {
  *out = -1;
  if (!typeok(ptype) || !typeok(type)) return 0;
  *out = childnext(ptype, pidx, type, idx < 0 ? -1 : idx);
  return 0;
}

int uli_idxcast(int ptype, int pidx, int type, int idx, int *out) {
  *out = idx;
  if (type != ULL_CPIN) return 0;
  int part, pin;
  if (ptype == ULL_CNET && pidx >= 0 && pidx < ldm_net.nnets) {
    if (ull_netpin(ldm_net.nets[pidx].NUMBER, idx, &part, &pin) == 0)
      *out = ull_pinglobal(part, pin);
  } else if (ptype == ULL_CPART && pidx >= 0 && pidx < ldm_net.nparts) {
    *out = ull_pinglobal(pidx, 0) + idx;
  }
  return 0;
}

int uli_idxmember(int type, int idx, int member, UliCell *out) {
  int mt = membertype(type, member);
  if (!mt) return 0;
  uli_preset(out, mt);
  return ull_readmember(type, idx, member, out);
}

int uli_idxmemberval(int type, int idx, int member, UliIdxVal *out) {
  int mt = membertype(type, member);
  if (!mt) return 0;
  uli_presetval(out, mt);
  return ull_readmemberval(type, idx, member, out);
}

int uli_idxofmember(int ptype, int pidx, int type, int idx, int member, UliCell *out) {
  if (!typeok(ptype)) return 0;
  int mt = membertype(type, member);
  if (!mt) return 0;
  uli_preset(out, mt);
  int part, pin;
  switch (ptype) {
    case ULL_CNET:
      if (pidx < 0 || pidx >= ldm_net.nnets) return 0;
      if (type == ULL_ATTRIBUTE) return ull_readattr(idx, member, out);
      if (type == ULL_CPIN && ull_netpin(ldm_net.nets[pidx].NUMBER, idx, &part, &pin) == 0)
        return ull_readpin(part, pin, member, out);
      return 0;
    case ULL_CPART:
      if (pidx < 0 || pidx >= ldm_net.nparts) return 0;
      if (type == ULL_ALTPLNAME) return ull_readplan(idx, out);
      if (type == ULL_ATTRIBUTE) return ull_readattr(idx, member, out);
      if (type == ULL_CPIN) return ull_readpin(pidx, idx, member, out);
      return 0;
    case ULL_CPIN: return pidx >= 0 && type == ULL_ATTRIBUTE ? ull_readattr(idx, member, out) : 0;
    case ULL_LINE:
    case ULL_POLY: return type == ULL_POINT ? ull_readpoint(ptype, pidx, idx, member, out) : 0;
    case ULL_NREF: return type == ULL_REFTEXT ? ull_readreftext(idx, member, out) : 0;
    default: return 0;
  }
}

LdmNode *uli_figurenode(int idx) {
  if (idx < 0 || idx >= ldm_entrycount()) return nullptr;
  if (ull_nodeok(cursor) && cursor->POOL == idx) return cursor;
  LdmNode *last = ldm_tab.lastcreated;
  if (ull_nodeok(last) && last->POOL == idx) return last;
  bool collect = ull_collectmode();
  LdmNode *n = findnode(idx, collect);
  return ull_nodeok(n) ? n : nullptr;
}

LdmNode *ull_figurearg(UliProgram *p, int n) {
  int idx = -1;
  if (!uli_argint(p, n, &idx)) return nullptr;
  LdmNode *node = uli_figurenode(idx);
  const LdmEntry *e = node ? ldm_entry(node->POOL) : nullptr;
  return e && e->data ? node : nullptr;
}

void ull_idxreset() {
  cursor = nullptr;
  planpos = PlanPos{};
}
