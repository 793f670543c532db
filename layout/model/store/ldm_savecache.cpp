// The connectivity cache of a layout (class 151): writing it after a save and checking it at a
// load (format in ldm_elem.h).
#include <cassert>
#include <vector>

#include "ldm_elem.h"
#include "ldm_int.h"
#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"

namespace {

bool istrace(const LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  return e && (e->TYP == LDM_ITEM_UREF || e->TYP == LDM_ITEM_LINE);
}

int *points(LdmNode *n) { return n->LEVN == 1 ? &n->levinline : n->levlist; }

// The drill mask walk: every drill hole record met once, in the walk's order.
struct MaskWalk {
  DdbHandle h = -1;
  int reading = 0;  // 1: compare with the stored masks, 0: write them
  int failed = 0;   // a token failed (writing) or a mask differed or was unreadable (reading)
};
MaskWalk walk;

int maskdrill(LdmDrill *d, double, double, int, int, int *) {
  if (d->written) return 0;
  d->written = 1;
  if (walk.reading) {
    int v = 0;
    if (ddb_readint(walk.h, &v) != 0 || (v & 0xfff) != (d->powmask & 0xfff)) walk.failed = 1;
  } else if (ddb_writeint(walk.h, d->powmask) != 0) {
    walk.failed = 1;
  }
  return walk.failed;
}

// 1 when some drill hole record of the macro table has a nonzero power-layer mask; clears the
// written flags of all drill holes.
bool anymask() {
  bool any = false;
  for (int i = 0; i < ldm_entrycount(); i++) {
    LdmEntry *e = ldm_entry(i);
    if (!e->data || e->TYP != LDM_ITEM_DRILL) continue;
    auto *d = static_cast<LdmDrill *>(e->data);
    d->written = 0;
    if (d->powmask != 0) any = true;
  }
  return any;
}

// Writes (reading 0) or checks (reading 1) the masks over the nodes. 0, or -1.
int masks(DdbHandle h, const std::vector<LdmNode *> &order, int reading) {
  if (!anymask()) return 0;
  walk = MaskWalk{h, reading, 0};
  for (LdmNode *n : order) {
    int rc = ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, maskdrill, nullptr,
                          nullptr);
    if (walk.failed || rc != 0) return -1;
  }
  return 0;
}

// A power layer's tree: a tree of the map, or none (-0x4000) for a layer without net.
bool powok(int layer, int tree, long ntrees) {
  if (tree == LDM_UNSET) return ldm_elem.state.pownet[layer] < 0;
  return tree >= 0 && tree < ntrees;
}

}  // namespace

// The nodes in the order of the cache: elements first, then vias and paths.
static std::vector<LdmNode *> cacheorder() {
  std::vector<LdmNode *> order;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (!istrace(n)) order.push_back(n);
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (istrace(n)) order.push_back(n);
  return order;
}

int ldm_writecache(DdbHandle h, const char *name) {
  std::vector<LdmNode *> order = cacheorder();
  // Only complete connectivity is cached: a tree not computed would make the cache invalid.
  // A node without count (no geometry) has no points.
  for (int i = 0; i < LDM_POWERLAYERS; i++)
    if (!powok(i, ldm_net.powtree[i], ldm_net.ntrees)) return 1;
  for (LdmNode *n : order) {
    const int *p = points(n);
    for (int k = 0; k < n->LEVN; k++)
      if (p[k] < 0 || p[k] >= ldm_net.ntrees) return 1;
  }
  if (ddb_elemcreate(h, DDB_CLASS_LAYOUTCONN, name, 1) != 0) return -1;
  if (ddb_writeint(h, LDM_CACHEHEAD) != 0) return -1;
  for (int t : ldm_net.powtree)
    if (ddb_writeint(h, t) != 0) return -1;
  for (LdmNode *n : order) {
    const int *p = points(n);
    for (int k = 0; k < n->LEVN; k++)
      if (ddb_writeint(h, p[k]) != 0) return -1;
  }
  if (masks(h, order, 0) != 0) {
    if (ddb_error.code == 0) ddb_seterror(DDB_ERR_NOMEM);
    return -1;
  }
  if (ddb_writeint(h, LDM_CACHEEND) != 0) return -1;
  return ddb_elemclose(h) == 0 ? 0 : -1;
}

// Reads the cache body into pow and pts (one int per connection point of order). false when
// the cache is invalid.
static bool readcache(DdbHandle h, const std::vector<LdmNode *> &order, int *pow,
                      std::vector<int> &pts, int *ntrees) {
  long total = LDM_POWERLAYERS;
  for (LdmNode *n : order) total += n->LEVN > 0 ? n->LEVN : 0;
  // Trees are dense and every tree holds a connection point or a power layer.
  auto tree = [&](int *v) {
    if (ddb_readint(h, v) != 0 || *v < 0 || *v >= total) return false;
    if (*v + 1 > *ntrees) *ntrees = *v + 1;
    return true;
  };
  int head = 0;
  if (ddb_readint(h, &head) != 0 || head != LDM_CACHEHEAD) return false;
  for (int i = 0; i < LDM_POWERLAYERS; i++) {
    if (ddb_readint(h, &pow[i]) != 0 || !powok(i, pow[i], total)) return false;
    if (pow[i] + 1 > *ntrees) *ntrees = pow[i] + 1;
  }
  for (LdmNode *n : order) {
    for (int k = 0; k < n->LEVN; k++) {
      int v = 0;
      if (!tree(&v)) return false;
      pts.push_back(v);
    }
  }
  if (masks(h, order, 1) != 0) return false;
  int end = 0;
  return ddb_readint(h, &end) == 0 && end == LDM_CACHEEND;
}

// Sets every connection point of the nodes and the power layer trees to v.
static void setpoints(const std::vector<LdmNode *> &order, const int *pow, const int *pts) {
  for (int i = 0; i < LDM_POWERLAYERS; i++) ldm_net.powtree[i] = pow ? pow[i] : LDM_UNSET;
  size_t at = 0;
  for (LdmNode *n : order) {
    int *p = points(n);
    for (int k = 0; k < n->LEVN; k++) p[k] = pts ? pts[at++] : LDM_UNSET;
  }
}

int ldm_readcache(DdbHandle h, const char *name) {
  std::vector<LdmNode *> order = cacheorder();
  int pow[LDM_POWERLAYERS];
  std::vector<int> pts;
  int ntrees = 0;
  bool valid = false;
  if (ddb_elemopen(h, DDB_CLASS_LAYOUTCONN, name) == 0) {
    DdbError keep = ddb_error;
    valid = readcache(h, order, pow, pts, &ntrees);
    // A damaged or short cache is only a reason to rebuild it.
    ddb_error = keep;
    ddb_elemclose(h);
    ddb_error = keep;
  }
  ldm_net.ntrees = 0;
  if (valid) {
    for (int i = 0; i < ntrees; i++) {
      if (ldm_newtree() >= 0) continue;
      ldm_net.ntrees = 0;
      setpoints(order, nullptr, nullptr);
      return ddb_seterror(DDB_ERR_NOMEM);
    }
    setpoints(order, pow, pts.data());
    return 1;
  }
  setpoints(order, nullptr, nullptr);
  return 0;
}
