// The connectivity update: change records of the undo levels, split power plane areas, boxes and
// point counts, removal of the trees that a change may have split, the generation, and the nets
// of vias, paths and part pins taken from the trees.
//
// Order of one update (ldm_connect):
//   1 nothing pending: 0            7 point counts of the new nodes
//   2 work flags cleared            8 element state into the current undo slot
//   3 pending rule changes          9 generation of every unset point, power layer sweeps
//   4 change records, power areas   10 nets of vias and paths, pins into the tree-to-net map
//   5 boxes, node nets              11 drill mask flags cleared
//   6 trees dropped: changed power  12 unused entries freed, pending state cleared, new level
//     layers, layer model, nodes
//     no longer alive
// A dropped tree leaves its points at -1; the generation computes every such point again against
// all trees, so that a removal splits a tree exactly into the parts that still touch. A full
// generation after a load first makes the vias and paths whose points were never computed forget
// the nets they were stored with (forgetnets); step 10 gives them the nets of their trees.
#include <cstring>
#include <new>
#include <vector>

#include "ldm_box.h"
#include "ldm_conn_int.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_power.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "utl_mem.h"

namespace {

int nodecount() {
  int n = 0;
  for (LdmNode *p = ldm_tab.livehead; p; p = p->next) n++;
  return n;
}

const LdmEntry *nodeentry(const LdmNode *n) { return ldm_entry(n->POOL); }

int nodetype(const LdmNode *n) {
  const LdmEntry *e = nodeentry(n);
  return e && e->data ? e->TYP : -1;
}

const LdmPoly *nodepoly(const LdmNode *n) {
  return nodetype(n) == LDM_ITEM_POLY ? static_cast<const LdmPoly *>(nodeentry(n)->data) : nullptr;
}

// 4.1 Change records whose liveness changed; records of the base state are dropped.
int netchanges(bool *applied) {
  std::vector<int> undone;
  std::vector<LdmNode *> base;
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) {
    if (nodetype(n) != LDM_ITEM_NETCHANGE) continue;
    const int now = ldm_itemalive(n), before = ldm_itemaliveprev(n);
    if (now && !before) {
      if (ldm_applynetchange(n->POOL) < 0) return -1;
      *applied = true;
    } else if (!now && before) {
      undone.push_back(n->POOL);
    }
    if (n->INSAGE < n->DELAGE && ldm_itembase(n)) base.push_back(n);
  }
  for (size_t i = undone.size(); i-- > 0;) {
    if (ldm_applynetchange(undone[i]) < 0) return -1;
    *applied = true;
  }
  for (LdmNode *n : base) ldm_killnode(n);
  return 0;
}

bool splitchanged() {
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) {
    const LdmPoly *p = nodepoly(n);
    if (p && p->TYP == LDM_POLY_SPLITPOWER && ldm_itemalive(n) != ldm_itemaliveprev(n)) return true;
  }
  return false;
}

// 4.4 Nodes holding a drill hole whose power-layer mask changed lose their trees.
bool maskdrill;
int findmask(LdmDrill *d, double, double, int, int, int *) {
  if (d->maskchg) maskdrill = true;
  return 0;
}
int dropmasked() {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (n->LEVN <= 0) continue;
    maskdrill = false;
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, findmask, nullptr,
                     nullptr) != 0)
      return -1;
    if (maskdrill) ldm_dropnodetrees(n);
  }
  return 0;
}

// 6.2 Items whose plan layer follows the top layer, the layer limit or the mirroring switch.
bool layerdependent(const LdmNode *n) {
  const LdmEntry *e = nodeentry(n);
  if (!e || !e->data) return false;
  switch (e->TYP) {
    case LDM_ITEM_UREF:
    case LDM_ITEM_NREF: return true;  // their macros may hold such items at any depth
    case LDM_ITEM_POLY: {
      const LdmPoly *p = static_cast<const LdmPoly *>(e->data);
      return (p->TYP == LDM_POLY_COPPER || p->TYP == LDM_POLY_POWER) &&
             (p->LAYER == LDM_LAYER_TOP || p->LAYER == LDM_LAYER_INNER);
    }
    case LDM_ITEM_LINE: {
      const int l = static_cast<const LdmLine *>(e->data)->LAYER;
      return l == LDM_LAYER_TOP || l == LDM_LAYER_INNER;
    }
    default: return false;
  }
}

// 10 The nets of the trees: pins of part references into the map, vias and paths from it.
int evalpart;  // netlist part of the reference being walked, -1 none
int pinnet(LdmMacro *m, int, int, const char *, void *netrec, int *level) {
  if (m->CLASS != 102 || !netrec || !level) return 2;
  const LdmPin *pin = static_cast<const LdmPin *>(netrec);
  if (pin->NREF < 0 || pin->TREE < 0) return 2;
  const int t = *level;
  if (t >= 0 && t < ldm_net.ntrees) {
    int &m2 = ldm_net.treemap[t];
    if (m2 == -2 || m2 == -3)
      m2 = pin->TREE;
    else if (m2 != pin->TREE)
      m2 = -1;
  }
  ldm_markairlines(pin->TREE);
  return 2;
}

int evalnode(LdmNode *n, std::vector<LdmNode *> *vias) {
  const LdmEntry *e = nodeentry(n);
  if (!e || !e->data) return 0;
  if (e->TYP == LDM_ITEM_UREF || e->TYP == LDM_ITEM_LINE) {
    if (n->LEVN != 1 || n->levlist[0] < 0 || n->levlist[0] >= ldm_net.ntrees) return 0;
    const int net = ldm_net.treemap[n->levlist[0]];
    if (net < 0 || net == n->TREE) return 0;
    int &item = e->TYP == LDM_ITEM_UREF ? static_cast<LdmVia *>(e->data)->TREE
                                        : static_cast<LdmLine *>(e->data)->TREE;
    const bool changed = item != net;
    ldm_markairlines(n->TREE);
    n->TREE = item = net;
    ldm_markairlines(net);
    if (changed && e->TYP == LDM_ITEM_UREF) vias->push_back(n);
    return 0;
  }
  if (e->TYP != LDM_ITEM_NREF) return 0;
  const int part = ldm_findpart(static_cast<const LdmRef *>(e->data)->NAME);
  if (part >= 0) ldm_net.parts[part].USED |= 1;
  evalpart = part;
  return ldm_scanelem(n, 0, 0, 0, 0, 1, pinnet, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr);
}

// A part reference that is no longer alive leaves its netlist part unplaced (a live reference
// of the same name, walked by evaluate afterwards, places it again).
void clearplaced(const LdmNode *n) {
  const LdmEntry *e = nodeentry(n);
  if (!e || !e->data || e->TYP != LDM_ITEM_NREF) return;
  const int part = ldm_findpart(static_cast<const LdmRef *>(e->data)->NAME);
  if (part >= 0) ldm_net.parts[part].USED &= ~1;
}

// The nets a node carries, for its airlines.
void marknodenets(const LdmNode *n) {
  const LdmEntry *e = nodeentry(n);
  if (!e || !e->data) return;
  if (e->TYP == LDM_ITEM_NREF) {
    const int part = ldm_findpart(static_cast<const LdmRef *>(e->data)->NAME);
    if (part < 0) return;
    const LdmPart &p = ldm_net.parts[part];
    for (int i = 0; i < p.PINN; i++) ldm_markairlines(p.pins[i].TREE);
    return;
  }
  ldm_markairlines(ldm_itemnet(n->POOL));
}

bool powerinuse() {
  for (int i = 0; i < LDM_POWERLAYERS; i++)
    if (ldm_elem.state.pownet[i] >= 0 || ldm_power.root[i] >= 0) return true;
  return false;
}

// Steps 10.2 and the power layer joins of vias that took another net: a via whose net changed
// drops its tree, which is generated again with the via's new net (at most a few rounds).
int evaluate(int full) {
  for (int round = 0; round < 4; round++) {
    std::vector<LdmNode *> vias;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      if (!(full && round == 0) && !(n->wflags & 1) && ldm_itemaliveprev(n)) continue;
      if (evalnode(n, &vias) != 0) return -1;
    }
    if (vias.empty() || !powerinuse()) return 0;
    for (LdmNode *n : vias) {
      conn_dropnode(n);
      const int k = conn_ordinal(n);
      if (k >= 0) conn_run.geo[static_cast<size_t>(k)].built = 0;
    }
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) n->wflags &= static_cast<uint8_t>(~1u);
    if (conn_generate(0, nullptr) != 0) return -1;
    conn_marktrees();
    full = 0;
  }
  return 0;
}

// Before a full generation (not the regeneration of ldm_regenconnect): every via and path whose
// points were never computed, as after a load without connectivity cache, forgets its net, the
// node's and the record's TREE alike (-1, none: the stored value of an item without net). The
// drill of such a via joins no power layer by a net read from the file, and step 10 gives each
// item the net of its tree again, a via with its power layer joins.
void forgetnets() {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data || (e->TYP != LDM_ITEM_UREF && e->TYP != LDM_ITEM_LINE)) continue;
    bool unset = false;
    for (int i = 0; i < n->LEVN && !unset; i++) unset = n->levlist[i] == LDM_UNSET;
    if (!unset) continue;
    n->TREE = -1;
    if (e->TYP == LDM_ITEM_UREF)
      static_cast<LdmVia *>(e->data)->TREE = -1;
    else
      static_cast<LdmLine *>(e->data)->TREE = -1;
  }
}

void cleardrillmasks() {
  for (int i = 0; i < ldm_entrycount(); i++) {
    LdmEntry *e = ldm_entry(i);
    if (e && e->data && e->TYP == LDM_ITEM_DRILL) static_cast<LdmDrill *>(e->data)->maskchg = 0;
  }
  ldm_elem.drillmaskchg = 0;
}

// Steps 6 and 9 with the update flag (the run state of the generation is alive meanwhile).
int gensteps(int full, const LdmState *before, bool *powchanged) {
  if (conn_begin() != 0) return -1;
  // 6.1 Power layers whose net or areas changed.
  for (int i = 0; i < LDM_POWERLAYERS; i++) {
    const bool netchg = before && before->pownet[i] != ldm_elem.state.pownet[i];
    powchanged[i] = full || netchg || ldm_power.changed[i];
    if ((netchg || ldm_power.changed[i]) && ldm_net.powtree[i] >= 0)
      conn_droptree(ldm_net.powtree[i], -1);
    if (ldm_net.powtree[i] == -1) ldm_net.powtree[i] = LDM_UNSET;
    ldm_power.changed[i] = 0;
  }
  // 6.2 The layer model changed.
  if (before && (before->T != ldm_elem.state.T || before->L != ldm_elem.state.L ||
                 before->mirror != ldm_elem.state.mirror)) {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (layerdependent(n)) conn_dropnode(n);
  }
  // 6.3 Nodes no longer alive give up their trees and points.
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) {
    if (ldm_itemalive(n) || n->LEVN == LDM_UNSET) continue;
    conn_dropnode(n);
    conn_freepoints(n);
  }
  // 7 Point counts of the nodes that have a box.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (n->raslayer != LDM_LAYER_NONE && n->LEVN == LDM_UNSET && conn_pointcount(n) != 0) return -1;
  return 0;
}

}  // namespace

void ldm_setconnplain(int on) { conn_run.plain = on ? 1 : 0; }

void ldm_setswaphook(LdmSwapHook hook) { conn_run.swaphook = hook; }

void ldm_setairlinenotify(LdmAirlineNotify notify) { conn_run.airnotify = notify; }

void ldm_markairlines(int number) {
  const int i = ldm_findnetnum(number);
  if (i < 0) return;
  ldm_net.nets[i].dirty = 1;
  if (conn_run.airnotify) conn_run.airnotify(i);
}

int ldm_takeconnrefused(int *count) {
  const int r = conn_run.refused;
  if (count) *count = conn_run.nrefused;
  conn_run.refused = -1;
  conn_run.nrefused = 0;
  return r;
}

void ldm_freeconnpoints() {
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) conn_freepoints(n);
  utl_free(ldm_net.treemap);
  ldm_net.treemap = nullptr;
  ldm_net.ntrees = ldm_net.captrees = 0;
  for (int &t : ldm_net.powtree) t = LDM_UNSET;
}

int ldm_regenconnect(LdmProgress progress) {
  ldm_freeconnpoints();
  conn_run.regen = 1;
  return ldm_connect(1, 1, progress);
}

int ldm_genconnect(LdmProgress progress) { return ldm_connect(1, 0, progress); }

namespace {

int connect(int update, int full, LdmProgress progress) {
  // 1. Nothing pending.
  if (!full && !ldm_tab.itemschanged && !ldm_rules.changed && !ldm_elem.connpending) return 0;
  const int savedfilter = ldm_scanset.filter;
  ldm_scanset.filter = 0;
  struct Restore {
    int filter;
    ~Restore() {
      ldm_scanset.filter = filter;
      conn_end();
    }
  } restore{savedfilter};
  conn_run.swapped.clear();
  // 2. Work flags.
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) n->wflags = 0;
  if (progress && progress(-1, nodecount(), 0, nullptr) != 0) return -1;
  // 3. Rule changes.
  if (ldm_rules.changed && ldm_applyruleattrs(nullptr) != 0) return -1;
  // 4. Change records and power areas.
  bool drillmasks = ldm_elem.drillmaskchg != 0;
  const bool regen = conn_run.regen != 0;
  conn_run.regen = 0;
  if (update) {
    bool applied = false;
    if (!regen && netchanges(&applied) != 0) return -1;
    const bool areas = splitchanged();
    if (applied) conn_marktrees();
    // The pins of swapped parts carry other nets to the power layers: their trees are computed
    // again.
    if (powerinuse())
      for (int part : conn_run.swapped) {
        LdmNode *n = nullptr;
        if (part >= 0 && part < ldm_net.nparts && ldm_findnamedref(ldm_net.parts[part].NAME, &n))
          ldm_dropnodetrees(n);
      }
    conn_run.swapped.clear();
    if (drillmasks && dropmasked() != 0) return -1;
    if ((areas || full) && ldm_powareas(full) != 0) return -1;
  }
  // 5. Boxes and nets of the nodes.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (n->raslayer == LDM_LAYER_NONE && ldm_nodebox(n) != 0) return -1;
    if (n->TREE == LDM_UNSET) n->TREE = ldm_itemnet(n->POOL);
  }
  const LdmState before =
      ldm_tab.slots ? ldm_tab.slots[ldm_tab.prevslot] : ldm_elem.state;  // state before
  bool powchanged[LDM_POWERLAYERS] = {};
  if (update) {
    if (gensteps(full, &before, powchanged) != 0) return -1;
  } else {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (n->raslayer != LDM_LAYER_NONE && n->LEVN == LDM_UNSET && conn_pointcount(n) != 0)
        return -1;
  }
  // 8. The element state of this level.
  ldm_undosavestate();
  if (update) {
    // 9. Generation, the power layer sweeps, and the marks of the joined trees.
    if (full && !regen) forgetnets();
    if (conn_generate(full, progress) != 0) return -1;
    for (int i = 0; i < LDM_POWERLAYERS; i++)
      if (powchanged[i] && conn_powersweep(i) != 0) return -1;
    conn_marktrees();
    // 10. Nets.
    if (ldm_elem.cls == 100) {
      for (LdmNode *n = ldm_tab.allhead; n && !regen; n = n->nextall)
        if (ldm_itemalive(n) != ldm_itemaliveprev(n)) {
          marknodenets(n);
          if (!ldm_itemalive(n)) clearplaced(n);
        }
      if (full)  // every placement is walked again
        for (int i = 0; i < ldm_net.nparts; i++) ldm_net.parts[i].USED &= ~1;
      if (evaluate(full) != 0) return -1;
      if (full)
        for (int i = 0; i < ldm_net.nnets; i++) ldm_markairlines(ldm_net.nets[i].NUMBER);
    }
  }
  // 11. Drill masks.
  if (drillmasks) cleardrillmasks();
  // 12. Done.
  ldm_freeunused();
  ldm_tab.itemschanged = 0;
  ldm_elem.connpending = 0;
  ldm_setmodified(ldm_getmodified() | 1);
  ldm_tab.newlevel = 1;
  return 1;
}

}  // namespace

int ldm_connect(int update, int full, LdmProgress progress) {
  try {
    return connect(update, full, progress);
  } catch (const std::bad_alloc &) {  // the containers of the run state
    return -1;
  }
}
