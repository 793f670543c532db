// Netlist tables: lookups, pin binding, the figure cache and the tree map.
#include "ldm_net.h"

#include <algorithm>
#include <cstring>

#include "ldm_int.h"
#include "utl_mem.h"
#include "utl_text.h"

// Holds the one set of netlist tables and searches them by bisection, which relies on names in
// byte order and, for net numbers, on the index that ldm_buildnetindex makes once the net table is
// filled. Nets, parts and pins refer to macro-table entries by index and hold counts in their
// REFCNT, so binding, rebinding and reset must give back what was taken. A reset keeps the table
// arrays for refilling; freeing resets first, then releases them.
LdmNetlist ldm_net;

// ---- Lookups ------------------------------------------------------------------------------

// Binary search of name in n records of stride size whose name field lies at offset off.
template <class T>
static int bisect(const T *recs, int n, const char *name, int *pos) {
  int lo = 0, hi = n;
  // The match lies in [lo, hi) if there is one. Searching D in A, C, E: mid 1 sets lo to 2, mid 2
  // sets hi to 2, and *pos becomes 2, the place to insert D. A hit leaves *pos untouched.
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int cmp = std::strcmp(recs[mid].NAME, name);
    if (cmp == 0) return mid;
    if (cmp < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  *pos = lo;
  return -1;
}

int ldm_findpart(const char *name) {
  return bisect(ldm_net.parts, ldm_net.nparts, name, &ldm_net.lastpos);
}

int ldm_findparthint(const char *name, int hint) {
  // A hint of 4 tries parts 5, 6 and 7; a hint of -1 starts at part 0. A hit here does not touch
  // lastpos.
  for (int i = hint + 1; i <= hint + 3 && i >= 0 && i < ldm_net.nparts; i++)
    if (std::strcmp(ldm_net.parts[i].NAME, name) == 0) return i;
  return ldm_findpart(name);
}

int ldm_findpartpin(int part, const char *pin) {
  if (part < 0 || part >= ldm_net.nparts) return -1;
  const LdmPart &p = ldm_net.parts[part];
  // A local position keeps a pin search from overwriting lastpos of an earlier part or net search.
  int pos = 0;
  return bisect(p.pins, p.PINN, pin, &pos);
}

int ldm_findnet(const char *name) {
  return bisect(ldm_net.nets, ldm_net.nnets, name, &ldm_net.lastpos);
}

int ldm_findnetnum(int number) {
  if (number < 0) return -1;
  int lo = 0, hi = ldm_net.nbynumber;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int v = ldm_net.nets[ldm_net.bynumber[mid]].NUMBER;
    if (v == number) return ldm_net.bynumber[mid];
    if (v < number)
      lo = mid + 1;
    else
      hi = mid;
  }
  return -1;
}

int ldm_buildnetindex() {
  ldm_net.nbynumber = 0;
  for (int i = 0; i < ldm_net.nnets; i++) {
    if (utl_arrayadd(&ldm_net.bynumber, &ldm_net.nbynumber, &ldm_net.capbynumber, 20) < 0)
      return -1;
    ldm_net.bynumber[i] = i;
  }
  // Stable, so nets that share a number stay in table order.
  std::stable_sort(ldm_net.bynumber, ldm_net.bynumber + ldm_net.nbynumber,
                   [](int a, int b) { return ldm_net.nets[a].NUMBER < ldm_net.nets[b].NUMBER; });
  return 0;
}

// ---- Pins, plans, attributes --------------------------------------------------------------

int ldm_bindpartpins(int part) {
  if (part < 0 || part >= ldm_net.nparts) return -1;
  LdmPart &p = ldm_net.parts[part];
  const LdmEntry *m = ldm_entry(p.bound);
  if (!m || m->TYP != LDM_ITEM_MACRO || !m->data) return -1;
  int rc = 0, j = 0, r = m->NXT;
  // Merges two name-ordered sequences. Pins A, C against references A, B, C: A binds, B is
  // skipped, C binds. Pins A, B against A, C: B stays unbound and C remains current for the next
  // pin. The step limit ends the walk even if the chain loops.
  for (int steps = 0; j < p.PINN && steps <= ldm_entrycount(); steps++) {
    LdmEntry *e = ldm_entry(r);
    if (!e || e->TYP != LDM_ITEM_NREF || !e->data) break;
    LdmPin &pin = p.pins[j];
    int cmp = std::strcmp(pin.NAME, static_cast<const LdmRef *>(e->data)->NAME);
    if (cmp > 0) {
      r = e->NXT;  // a pin reference without pin
      continue;
    }
    // The former binding is released first, so binding again to the same reference leaves its
    // count unchanged.
    if (LdmEntry *old = ldm_entry(pin.NREF)) old->REFCNT--;
    pin.NREF = -1;
    if (cmp == 0) {
      e->REFCNT++;
      pin.NREF = r;
      r = e->NXT;
    } else {
      rc = -1;
    }
    j++;
  }
  // Pins left when the walk ends must also give up their old bindings.
  for (; j < p.PINN; j++) {
    if (LdmEntry *old = ldm_entry(p.pins[j].NREF)) old->REFCNT--;
    p.pins[j].NREF = -1;
    rc = -1;
  }
  return rc;
}

int ldm_internplan(const char *plan) {
  for (int i = 0; i < ldm_net.nplans; i++)
    if (std::strcmp(ldm_net.plans[i], plan) == 0) return i;
  // Appended, not sorted in, because parts store these indexes and they must stay valid.
  int i = utl_arrayadd(&ldm_net.plans, &ldm_net.nplans, &ldm_net.capplans, 20);
  if (i < 0) {
    ddb_seterror(DDB_ERR_NOMEM);
    return -1;
  }
  utl_copyname(ldm_net.plans[i], plan);
  return i;
}

int ldm_addnetattr(int net, const char *name, const char *value) {
  return ldm_addattr(&ldm_net.nets[net].attrs, name, value);
}
int ldm_addpartattr(int part, const char *name, const char *value) {
  return ldm_addattr(&ldm_net.parts[part].attrs, name, value);
}
int ldm_addpinattr(int part, int pin, const char *name, const char *value) {
  return ldm_addattr(&ldm_net.parts[part].pins[pin].attrs, name, value);
}

// ---- Figure cache and trees ---------------------------------------------------------------

void ldm_freefigcache() {
  utl_free(ldm_tab.figcache);
  ldm_tab.figcache = nullptr;
  ldm_tab.figcount = 0;
}

int ldm_buildfigcache() {
  ldm_freefigcache();
  int n = ldm_entrycount();
  // At least one slot is requested, so an empty macro table is not mistaken for lack of memory.
  ldm_tab.figcache = static_cast<LdmNode **>(utl_malloc(sizeof(LdmNode *) * (n > 0 ? n : 1)));
  if (!ldm_tab.figcache) return -1;
  ldm_tab.figcount = n;
  for (int i = 0; i < n; i++) ldm_tab.figcache[i] = nullptr;
  // A dead node only fills an empty slot, while a live one replaces whatever is there; among
  // several live nodes the last in the list wins.
  for (LdmNode *node = ldm_tab.allhead; node; node = node->nextall)
    if (node->POOL >= 0 && node->POOL < n && (!ldm_tab.figcache[node->POOL] || ldm_itemalive(node)))
      ldm_tab.figcache[node->POOL] = node;
  return 0;
}

int ldm_newtree() {
  int i = utl_arrayadd(&ldm_net.treemap, &ldm_net.ntrees, &ldm_net.captrees, 100);
  if (i >= 0) ldm_net.treemap[i] = -2;
  return i;
}

int ldm_itemnet(int entry) {
  const LdmEntry *e = ldm_entry(entry);
  // Without nets even a part reference yields -1, not -2.
  if (!e || !e->data || ldm_net.nnets == 0) return -1;
  switch (e->TYP) {
    case LDM_ITEM_UREF: return static_cast<const LdmVia *>(e->data)->TREE;
    case LDM_ITEM_LINE: return static_cast<const LdmLine *>(e->data)->TREE;
    case LDM_ITEM_NREF: return -2;
    case LDM_ITEM_POLY: return static_cast<const LdmPoly *>(e->data)->TREE;
    default: return -1;
  }
}

// ---- Reset --------------------------------------------------------------------------------

// Gives up the counts one netlist holds on macro-table entries.
static void dropcount(int index) {
  if (LdmEntry *e = ldm_entry(index)) e->REFCNT--;
}

// Releases what one part owns besides its record.
static void clearpart(LdmPart &p) {
  dropcount(p.MACRO);
  dropcount(p.attrs);
  // Must precede freeing the pin array, which holds the indexes of the counted entries.
  for (int j = 0; j < p.PINN; j++) {
    dropcount(p.pins[j].NREF);
    dropcount(p.pins[j].attrs);
  }
  utl_free(p.pins);
  utl_free(p.plans);
  p.pins = nullptr;
  p.plans = nullptr;
  p.PINN = p.nplans = 0;
}

void ldm_resetnetlist() {
  for (int i = 0; i < ldm_net.nnets; i++) {
    dropcount(ldm_net.nets[i].attrs);
    dropcount(ldm_net.nets[i].viastk);
  }
  for (int i = 0; i < ldm_net.nparts; i++) clearpart(ldm_net.parts[i]);
  // Zeroed only after the loops above, which need the counts; the capacities stay, matching the
  // kept arrays.
  ldm_net.nnets = ldm_net.nparts = ldm_net.nplans = ldm_net.nbynumber = ldm_net.ntrees = 0;
  for (int &n : ldm_elem.state.pownet) n = -1;
  for (int &t : ldm_net.powtree) t = LDM_UNSET;
  ldm_net.maxrdist = 0;
  ldm_net.hasside = ldm_net.bapresent = ldm_net.baid = 0;
  ldm_net.baname[0] = '\0';
}

void ldm_freenetlist() {
  // Needs the net and part arrays still in place to find the counts and pin arrays to release.
  ldm_resetnetlist();
  utl_free(ldm_net.nets);
  utl_free(ldm_net.parts);
  utl_free(ldm_net.plans);
  utl_free(ldm_net.bynumber);
  utl_free(ldm_net.treemap);
  ldm_net = LdmNetlist();
  // powtree has no initializer in the struct, so the assignment above leaves zeros in it.
  for (int &t : ldm_net.powtree) t = LDM_UNSET;
}
