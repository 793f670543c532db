// Split power plane areas, the net of a power layer at a point, and the removal of connectivity
// trees.
#include "ldm_power.h"

#include <cmath>
#include <vector>

#include "geo_edge.h"
#include "geo_poly.h"
#include "ldm_box.h"
#include "ldm_int.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "utl_mem.h"

// Keeps a nesting tree of split plane areas for each power layer and finds the net at a point by
// descending it. After a change, ldm_powareas drops stale records, adds new ones and lets
// ldm_nestareas rebuild the layers concerned; ldm_powlaynetat relies on the result. Changed
// nesting is noted in the areas or in ldm_power, and the connectivity trees of affected areas are
// removed through ldm_droptree, which keeps tree numbers without gaps. The geometry tests share
// one work area, so these functions must not run concurrently.
LdmPowerState ldm_power;

// Only the roots and flags are reset; the area entries themselves are not touched.
void ldm_powerreset() {
  for (int i = 0; i < LDM_POWERLAYERS; i++) ldm_power.root[i] = -1, ldm_power.changed[i] = 0;
}

// ---- Trees ------------------------------------------------------------------------------------

int ldm_droptree(int tree, int replacement, int onlymarked) {
  // Tree numbers stay dense by giving the last tree the removed number. With 5 trees, dropping 1
  // in favour of 4 makes rep 1, because tree 4 is itself renumbered to 1.
  const int last = ldm_net.ntrees - 1;
  if (tree < 0 || tree > last) return -1;
  const int rep = replacement == last ? tree : replacement;
  auto renumber = [&](int &p) -> bool {
    if (p == tree) {
      p = rep;
      return true;
    }
    if (p == last) p = tree;
    return false;
  };
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) {
    if (n->LEVN <= 0 || !n->levlist) continue;
    // Unmarked nodes keep their numbers, so the caller must have marked each node that may carry
    // the removed or the last tree.
    if (onlymarked && !(n->wflags & 2)) continue;
    bool changed = false;
    for (int i = 0; i < n->LEVN; i++) changed |= renumber(n->levlist[i]);
    // Flags only nodes with a point that was on the removed tree; mere renumbering of the last
    // tree does not count.
    if (changed) n->wflags |= 1;
  }
  for (int &t : ldm_net.powtree) renumber(t);
  ldm_net.treemap[tree] = ldm_net.treemap[last];
  ldm_net.ntrees--;
  if (ldm_net.ntrees == 0) {
    utl_free(ldm_net.treemap);
    ldm_net.treemap = nullptr;
    ldm_net.captrees = 0;
  }
  // The replacement tree may have gained points, so its old net entry is discarded for -2, the
  // value ldm_readcache gives new trees.
  if (rep >= 0 && rep < ldm_net.ntrees) ldm_net.treemap[rep] = -2;
  return 0;
}

void ldm_dropnodetrees(LdmNode *node) {
  if (node->LEVN <= 0 || !node->levlist) return;
  // The list is read afresh at each step because ldm_droptree renumbers it in place. With 4 as the
  // last tree, {2, 4} becomes {-1, 2} after the first drop, and the second then drops 2.
  for (int i = 0; i < node->LEVN; i++)
    if (node->levlist[i] >= 0) ldm_droptree(node->levlist[i], -1, 0);
}

// ---- Area trees -------------------------------------------------------------------------------

namespace {

GeoWork work;

LdmPowArea *area(int index) {
  const LdmEntry *e = ldm_entry(index);
  return e && e->TYP == LDM_ITEM_POWAREA ? static_cast<LdmPowArea *>(e->data) : nullptr;
}

// Serves as type test and accessor in one: null for a missing node and for every other kind of
// item or polygon.
const LdmPoly *splitpoly(const LdmNode *node) {
  const LdmEntry *e = node ? ldm_entry(node->POOL) : nullptr;
  if (!e || !e->data || e->TYP != LDM_ITEM_POLY) return nullptr;
  const LdmPoly *p = static_cast<const LdmPoly *>(e->data);
  return p->TYP == LDM_POLY_SPLITPOWER ? p : nullptr;
}

// Layer code 770 gives index 2; codes outside the power layers give -1.
int powerlayer(const LdmPoly *p) {
  int i = p->LAYER - LDM_LAYER_POWER;
  return i >= 0 && i < LDM_POWERLAYERS ? i : -1;
}

// Depth-first walk: calls fn(index, parent) for every record of the tree at root.
template <class Fn>
void walktree(int root, int parent, Fn fn, int depth = 0) {
  for (int i = root, guard = 0; i >= 0 && guard < (1 << 20); guard++) {
    const LdmEntry *e = ldm_entry(i);
    if (!e || e->TYP != LDM_ITEM_POWAREA) break;
    // The links are read after fn returns, so fn must not relink the record it is given.
    fn(i, parent);
    if (depth < 1000) walktree(e->REF, i, fn, depth + 1);
    i = e->NXT;
  }
}

// A change at top level has no enclosing area to carry the flag, so the layer's flag takes it.
void marknest(int layer, int parent) {
  if (LdmPowArea *p = area(parent))
    p->nestchg = 1;
  else
    ldm_power.changed[layer] = 1;
}

}  // namespace

// An area moves only under a sibling or, when still at top level, under any area containing it;
// repeated passes thus sink it to its innermost container. For A around B around C in that order,
// the first pass puts B and C under A, then C under B, and the second pass changes nothing. parent
// holds positions in records, not entry indexes.
int ldm_nestareas(const int *records, int n, int layer, int *root) {
  std::vector<int> parent(static_cast<size_t>(n), -1);
  // Nothing here tests for null, so each record must have a split plane polygon; ldm_powareas
  // filters for that.
  auto poly = [&](int k) { return splitpoly(area(records[k])->node); };
  const LdmPoly *outline = nullptr;
  if (ldm_outlinefirst())
    outline = static_cast<const LdmPoly *>(ldm_entry(ldm_tab.livehead->POOL)->data);
  bool changed = true;
  for (int pass = 0; changed && pass <= n + 1; pass++) {
    changed = false;
    const bool first = pass == 0;
    for (int k = 0; k < n; k++) {
      const LdmPoly *ak = poly(k);
      for (int j = k + 1; j < n; j++) {
        const LdmPoly *aj = poly(j);
        const bool samek = parent[k] < 0 || parent[k] == parent[j];
        const bool samej = parent[j] < 0 || parent[k] == parent[j];
        bool kinj = false, jink = false;
        // The first pass tests each pair both ways, because the overlap check needs both answers.
        if (first || samek) {
          int r = geo_polywithin(&work, aj->P, aj->PN, ak->P, ak->PN, 0);
          if (r < 0) return -1;
          kinj = r == 1;
        }
        if (first || samej) {
          int r = geo_polywithin(&work, ak->P, ak->PN, aj->P, aj->PN, 0);
          if (r < 0) return -1;
          jink = r == 1;
        }
        if (kinj && !jink) {
          if (samek && parent[k] != j) parent[k] = j, changed = true;
        } else if (jink && !kinj) {
          if (samej && parent[j] != k) parent[j] = k, changed = true;
        } else if (!kinj && !jink && first) {
          int r = geo_polyoverlap(&work, ak->P, ak->PN, aj->P, aj->PN);
          if (r < -1) return -1;
          if (r == 1 || r == -1) area(records[k])->overlap = area(records[j])->overlap = 1;
        }
      }
      if (first && outline) {
        int r = geo_polywithin(&work, outline->P, outline->PN, ak->P, ak->PN, 0);
        if (r < -1) return -1;
        if (r == 0) area(records[k])->outside = 1;
      }
    }
  }
  *root = -1;
  // Each record is put in front of its list, so siblings end up in reverse order: top-level
  // records 10, 11 give root 11 with NXT 10.
  for (int k = 0; k < n; k++) {
    LdmEntry *e = ldm_entry(records[k]);
    const LdmPowArea *a = area(records[k]);
    if (parent[k] < 0) {
      e->NXT = *root;
      *root = records[k];
    } else {
      LdmEntry *p = ldm_entry(records[parent[k]]);
      e->NXT = p->REF;
      p->REF = records[k];
    }
    // An area that was not alive before changes the nesting of whatever encloses it.
    if (!ldm_itemaliveprev(a->node)) marknest(layer, parent[k] < 0 ? -1 : records[parent[k]]);
  }
  return 0;
}

int ldm_powareas(int full) {
  bool mark[LDM_POWERLAYERS] = {};
  // 1. Records whose node is no longer the same live item.
  for (int i = 0; i < LDM_POWERLAYERS; i++) {
    walktree(ldm_power.root[i], -1, [&](int idx, int parent) {
      LdmPowArea *a = area(idx);
      if (a && a->node) {
        const bool now = ldm_itemalive(a->node), before = ldm_itemaliveprev(a->node);
        if (!full && now && before) return;
        // A node that has become alive again also loses its old record, since step 2 makes a new
        // one and would otherwise duplicate it. One that died keeps its node until step 3 sorts it
        // out.
        if (full || (now && !before)) a->node = nullptr;
      }
      mark[i] = true;
      marknest(i, parent);
    });
  }
  // 2. New split power plane polygons.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (!full && ldm_itemaliveprev(n)) continue;
    const LdmPoly *p = splitpoly(n);
    int i = p ? powerlayer(p) : -1;
    if (i < 0) continue;
    LdmPowArea *a = static_cast<LdmPowArea *>(utl_malloc(sizeof(LdmPowArea)));
    if (!a) return -1;
    *a = LdmPowArea{n, 0, 0, 0};
    int idx = ldm_newentry(a, LDM_ITEM_POWAREA);
    if (idx < 0) {
      utl_free(a);
      return -1;
    }
    // New records go to the top level for now; step 3 finds their real place.
    ldm_entry(idx)->NXT = ldm_power.root[i];
    ldm_power.root[i] = idx;
    mark[i] = true;
  }
  // 3. Rebuild the marked layers.
  for (int i = 0; i < LDM_POWERLAYERS; i++) {
    if (!mark[i]) continue;
    std::vector<int> all, kept;
    // The indexes are collected first because the loop below clears the links the walk depends on.
    walktree(ldm_power.root[i], -1, [&](int idx, int) { all.push_back(idx); });
    for (int idx : all) {
      LdmEntry *e = ldm_entry(idx);
      e->NXT = e->REF = -1;
      LdmPowArea *a = area(idx);
      if (!a || !a->node || !ldm_itemalive(a->node) || !splitpoly(a->node)) {
        e->REFCNT = 0;
        continue;
      }
      e->REFCNT = 1;
      // ldm_nestareas only ever sets these flags, so they must be cleared beforehand.
      a->overlap = a->outside = 0;
      kept.push_back(idx);
    }
    ldm_power.root[i] = -1;
    if (ldm_nestareas(kept.data(), static_cast<int>(kept.size()), i, &ldm_power.root[i]) != 0)
      return -1;
    for (int idx : kept) {
      LdmPowArea *a = area(idx);
      // The copper of such an area now has a different shape, so its connection trees have to be
      // computed again.
      if (a->nestchg) {
        ldm_dropnodetrees(a->node);
        a->nestchg = 0;
      }
    }
  }
  return 0;
}

// ---- Net at a point ---------------------------------------------------------------------------

int ldm_powlaynetat(double x, double y, int i, double tolerance, int **level) {
  if (i < 0 || i >= LDM_POWERLAYERS) {
    if (level) *level = nullptr;
    return -1;
  }
  const int net = ldm_elem.state.pownet[i];
  // The layer's own net is the answer as long as no area contains the point.
  int result = net >= 0 && net < ldm_net.nnets ? ldm_net.nets[net].NUMBER : -1;
  int *lev = &ldm_net.powtree[i];
  int16_t cx0, cx1, cy0, cy1;
  ldm_rasterbox(x, x, &cx0, &cx1);
  ldm_rasterbox(y, y, &cy0, &cy1);
  int idx = ldm_power.root[i];
  for (int guard = 0; idx >= 0 && guard < (1 << 20); guard++) {
    const LdmEntry *e = ldm_entry(idx);
    if (!e || e->TYP != LDM_ITEM_POWAREA) break;
    const LdmPowArea *a = static_cast<const LdmPowArea *>(e->data);
    const LdmNode *n = a ? a->node : nullptr;
    const LdmPoly *p = splitpoly(n);
    // The raster boxes spare most exact tests; a node without a raster layer has no usable box and
    // goes straight to the exact one.
    bool inraster =
        n && (n->raslayer == LDM_LAYER_NONE ||
              (ldm_rastercmp(n->RLX, n->RUX, cx0, cx1) && ldm_rastercmp(n->RLY, n->RUY, cy0, cy1)));
    if (p && inraster && p->PN >= 3) {
      int r = geo_preppoly(&work, p->P, p->PN);
      if (r == -2) return -2;
      if (r == 0) {
        double d = geo_pointpolydist(&work, x, y);
        // With width 2 and tolerance 0.5 the limit is 1.5: distance -1.2 lies on the border, -1.6
        // inside.
        if (std::fabs(d) <= p->WIDTH / 2 + tolerance) {
          if (level) *level = nullptr;
          return -1;
        }
        // Inside, the search goes on among the inner areas only, and this area's values stand
        // unless one of them contains the point. An area with a negative net ends the search at
        // once.
        if (d < 0) {
          result = p->TREE;
          lev = n->LEVN > 0 ? n->levlist : nullptr;
          if (result < 0) break;
          idx = e->REF;
          continue;
        }
      }
    }
    idx = e->NXT;
  }
  if (level) *level = lev;
  return result;
}
