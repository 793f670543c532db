// Macro table, placed items and their pools.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "drc.h"
#include "drc_hidden.h"
#include "ldm_int.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "rul_rules.h"
#include "utl_mem.h"

LdmTable ldm_tab;
LdmElem ldm_elem;

// ---- Record helpers -----------------------------------------------------------------------

static size_t recsize(int n, int head, int elem) {
  if (n < 1) n = 1;
  if (head < 0 || elem < 0 || n > (1 << 24)) return 0;
  return static_cast<size_t>(head) + static_cast<size_t>(n - 1) * static_cast<size_t>(elem);
}

void *ldm_allocrec(int n, int head, int elem) {
  size_t size = recsize(n, head, elem);
  if (size == 0) return nullptr;
  void *p = utl_malloc(size);
  if (p) std::memset(p, 0, size);
  return p;
}

LdmLine *ldm_newline(const GeoPoint *points, int n, double width, int layer, int tree) {
  auto *l = static_cast<LdmLine *>(ldm_allocrec(n, sizeof(LdmLine), sizeof(LdmPoint)));
  if (!l) return nullptr;
  l->WIDTH = static_cast<float>(width);
  l->LAYER = layer;
  l->conmark = LDM_UNSET;
  l->TREE = tree;
  l->PN = n;
  std::copy(points, points + n, l->P);
  return l;
}

void *ldm_reallocrec(void *p, int n, int head, int elem) {
  size_t size = recsize(n, head, elem);
  if (size == 0) return nullptr;
  return utl_realloc(p, size);
}

void *ldm_duprec(const void *p, int n, int head, int elem) {
  size_t size = recsize(n, head, elem);
  if (size == 0) return nullptr;
  void *q = utl_malloc(size);
  if (q) std::memcpy(q, p, size);
  return q;
}

int ldm_poolslot(LdmPool *pool) {
  assert(pool->recsize > 0 && pool->blocksize > 0);
  if (pool->count >= pool->capacity) {
    int step = pool->blocksize;
    if (pool->nblocks >= pool->blockcap) {
      int cap = pool->blockcap + LDM_POOLSTEP;
      void *b = utl_realloc(pool->blocks, sizeof(void *) * cap);
      if (!b) return -1;
      pool->blocks = static_cast<void **>(b);
      pool->blockcap = cap;
    }
    int cap = pool->capacity + step;
    void *s = utl_realloc(pool->slots, sizeof(void *) * cap);
    if (!s) return -1;
    pool->slots = static_cast<void **>(s);
    size_t bytes = static_cast<size_t>(pool->recsize) * static_cast<size_t>(step);
    char *block = static_cast<char *>(utl_malloc(bytes));
    if (!block) return -1;
    std::memset(block, 0, bytes);
    pool->blocks[pool->nblocks++] = block;
    for (int i = 0; i < step; i++) pool->slots[pool->capacity + i] = block + i * pool->recsize;
    pool->capacity = cap;
  }
  return pool->count++;
}

void ldm_poolfree(LdmPool *pool) {
  for (int i = 0; i < pool->nblocks; i++) utl_free(pool->blocks[i]);
  utl_free(pool->blocks);
  utl_free(pool->slots);
  int size = pool->recsize, step = pool->blocksize;
  *pool = LdmPool();
  pool->recsize = size;
  pool->blocksize = step;
}

char *ldm_strdup(const char *s) {
  size_t n = std::strlen(s) + 1;
  char *p = static_cast<char *>(utl_malloc(n));
  if (p) std::memcpy(p, s, n);
  return p;
}

// ---- Macro table --------------------------------------------------------------------------

LdmEntry *ldm_entry(int i) {
  if (i < 0 || i >= ldm_tab.entries.count) return nullptr;
  return static_cast<LdmEntry *>(ldm_tab.entries.slots[i]);
}

int ldm_entrycount() { return ldm_tab.entries.count; }

int ldm_newentry(void *data, int type) {
  int i = ldm_tab.freehead;
  if (i >= 0) {
    ldm_tab.freehead = ldm_entry(i)->NXT;
  } else {
    ldm_tab.entries.recsize = sizeof(LdmEntry);
    i = ldm_poolslot(&ldm_tab.entries);
    if (i < 0) return -1;
  }
  LdmEntry *e = ldm_entry(i);
  e->data = data;
  e->TYP = type;
  e->REFCNT = 1;
  e->NXT = -1;
  e->REF = -1;
  return i;
}

void ldm_freeentry(int index) {
  LdmEntry *e = ldm_entry(index);
  assert(e && e->data);
  if (rul_detach(2, index) != 0) ldm_keeprulerr();
  utl_free(e->data);
  e->data = nullptr;
  e->REFCNT = 0;
  e->TYP = LDM_ITEM_FREE;
  e->REF = -1;
  e->NXT = ldm_tab.freehead;
  ldm_tab.freehead = index;
}

// What one release pass learns: entries whose count fell to 0 or below through a REF. The
// plain passes only note that another pass is needed for an index below the current one (the
// running pass meets the others); the worklist keeps them: below the current index for the next
// pass, above it for the running one (same is null in the first pass, a full scan).
struct Release {
  int cur = 0;
  bool again = false;
  std::set<int> *same = nullptr, *next = nullptr;

  void dropped(int index) {
    if (index < cur) {
      again = true;
      if (next) next->insert(index);
    } else if (same && index > cur) {
      same->insert(index);
    }
  }
};

// Step a of the release: the entry's REF loses the count the entry held on it.
static void droprefcount(int index, Release *rel) {
  const int ref = ldm_entry(index)->REF;
  LdmEntry *r = ldm_entry(ref);
  if (r && r->data && --r->REFCNT <= 0) rel->dropped(ref);
}

// Releases entry i (rel->cur) and the entries of its NXT chain whose count falls to 0.
static void releasechain(int i, Release *rel) {
  droprefcount(i, rel);
  int next = ldm_entry(i)->NXT;
  ldm_freeentry(i);
  while (next >= 0) {
    LdmEntry *n = ldm_entry(next);
    if (!n || !n->data || --n->REFCNT > 0) break;
    int after = n->NXT;
    droprefcount(next, rel);
    ldm_freeentry(next);
    next = after;
  }
}

// One full pass over the table (the count taken at its start).
static void fullpass(Release *rel) {
  int count = ldm_tab.entries.count;
  for (int i = 0; i < count; i++) {
    LdmEntry *e = ldm_entry(i);
    rel->cur = i;
    if (e->data && e->REFCNT <= 0) releasechain(i, rel);
  }
}

static bool plainsearch = false;  // ldm_setplainsearch

void ldm_setplainsearch(int on) { plainsearch = on != 0; }

// The passes as a worklist: the first pass scans the table; every later pass visits, in
// ascending order, only the entries whose count fell below 1 at an index the previous pass had
// passed, and those that fall at an index above its own position. The entries are released in
// the order of the plain passes, so the free chain comes out the same.
static void worklistpasses() {
  std::set<int> same, next;
  Release rel;
  rel.next = &next;
  fullpass(&rel);
  while (!next.empty()) {
    same = std::move(next);  // same is empty here
    next.clear();
    rel.same = &same;
    while (!same.empty()) {
      int i = *same.begin();
      same.erase(same.begin());
      LdmEntry *e = ldm_entry(i);
      rel.cur = i;
      if (e->data && e->REFCNT <= 0) releasechain(i, &rel);
    }
  }
}

void ldm_dropentry(int entry) {
  if (LdmEntry *e = ldm_entry(entry)) {
    e->REFCNT--;
    ldm_freeunused();
  }
}

LdmNode *ldm_placerec(void *rec, int type) {
  const int e = rec ? ldm_newentry(rec, type) : -1;
  if (e < 0) {
    utl_free(rec);
    return nullptr;
  }
  LdmNode *n = ldm_newnode(ldm_entrynode(e), e);
  if (!n) ldm_dropentry(e);
  return n;
}

void ldm_freeunused() {
  if (!plainsearch) {
    try {
      worklistpasses();
      return;
    } catch (const std::bad_alloc &) {
      // The plain passes below finish the job from whatever state the worklist left.
    }
  }
  Release rel;
  rel.again = true;
  while (rel.again) {
    rel.again = false;
    fullpass(&rel);
  }
}

void ldm_freetable() {
  for (int i = 0; i < ldm_tab.entries.count; i++) {
    LdmEntry *e = ldm_entry(i);
    utl_free(e->data);
    e->data = nullptr;
  }
  ldm_poolfree(&ldm_tab.entries);
  ldm_cleartable();
}

static void clearnameindexes();

void ldm_cleartable() {
  drc_resetlist();  // the error records go with the table
  ldm_tab.entries.slots = nullptr;
  ldm_tab.entries.blocks = nullptr;
  ldm_tab.entries.count = ldm_tab.entries.capacity = 0;
  ldm_tab.entries.nblocks = ldm_tab.entries.blockcap = 0;
  ldm_tab.freehead = -1;
  ldm_freefigcache();
  clearnameindexes();
}

// ---- Name indexes -------------------------------------------------------------------------
//
// Hash indexes of the macro definitions by (class, name) and of the attribute names by text.
// Entries of these two types are created only by ldm_findmacro and ldm_internattr, which add
// them; their class and name never change. An index maps a key to candidate indexes that may
// be stale (released, or the slot reused): a lookup validates each candidate against the entry
// and drops the stale ones. Slots handed out since the last lookup are scanned as well, and
// ldm_cleartable empties the indexes, so no entry of the type is ever missed; the lowest valid
// index is the answer, as the linear search would give it.
namespace {

struct NameIndex {
  std::unordered_map<std::string, std::vector<int>> keys;
  int scanned = 0;  // slots below this were scanned

  void clear() {
    keys.clear();
    scanned = 0;
  }
};
NameIndex attrindex, macroindex;

// The key of an entry of the index's type, or false for another entry.
bool keyof(const LdmEntry *e, int typ, std::string *key) {
  if (!e || !e->data || e->TYP != typ) return false;
  if (typ == LDM_ITEM_ATTRNAME) {
    *key = static_cast<const char *>(e->data);
  } else {
    const auto *m = static_cast<const LdmMacro *>(e->data);
    *key = std::to_string(m->CLASS) + ':' + m->NAME;
  }
  return true;
}

std::string macrokey(int cls, const char *name) { return std::to_string(cls) + ':' + name; }

NameIndex &indexof(int typ) { return typ == LDM_ITEM_ATTRNAME ? attrindex : macroindex; }

// Throws std::bad_alloc.
int indexfind(int typ, const std::string &key) {
  NameIndex &ix = indexof(typ);
  const int count = ldm_tab.entries.count;
  if (count < ix.scanned) ix.clear();
  std::string k;
  for (; ix.scanned < count; ix.scanned++)
    if (keyof(ldm_entry(ix.scanned), typ, &k)) ix.keys[k].push_back(ix.scanned);
  auto it = ix.keys.find(key);
  if (it == ix.keys.end()) return -1;
  std::vector<int> &cand = it->second;
  int best = -1;
  size_t kept = 0;
  for (int i : cand) {
    if (!keyof(ldm_entry(i), typ, &k) || k != key) continue;
    if (kept > 0 && std::find(cand.begin(), cand.begin() + kept, i) != cand.begin() + kept)
      continue;
    cand[kept++] = i;
    if (best < 0 || i < best) best = i;
  }
  cand.resize(kept);
  if (cand.empty()) ix.keys.erase(it);
  return best;
}

}  // namespace

static void clearnameindexes() {
  attrindex.clear();
  macroindex.clear();
}

int ldm_indexfind(int typ, int cls, const char *name) {
  if (plainsearch) return -2;
  try {
    return indexfind(typ, typ == LDM_ITEM_ATTRNAME ? std::string(name) : macrokey(cls, name));
  } catch (const std::bad_alloc &) {
    indexof(typ).clear();
    return -2;
  }
}

void ldm_indexadd(int typ, int index) {
  NameIndex &ix = indexof(typ);
  if (plainsearch || index >= ix.scanned) return;  // the next lookup scans it
  std::string k;
  try {
    if (keyof(ldm_entry(index), typ, &k)) ix.keys[k].push_back(index);
  } catch (const std::bad_alloc &) {
    ix.clear();
  }
}

int ldm_internattr(const char *name) {
  int found = ldm_indexfind(LDM_ITEM_ATTRNAME, 0, name);
  if (found >= 0) return found;
  if (found == -2) {
    for (int i = 0; i < ldm_tab.entries.count; i++) {
      LdmEntry *e = ldm_entry(i);
      if (e->data && e->TYP == LDM_ITEM_ATTRNAME &&
          std::strcmp(static_cast<char *>(e->data), name) == 0)
        return i;
    }
  }
  char *copy = ldm_strdup(name);
  if (!copy) return -1;
  int i = ldm_newentry(copy, LDM_ITEM_ATTRNAME);
  if (i < 0) {
    utl_free(copy);
    return -1;
  }
  ldm_entry(i)->REFCNT = 0;
  ldm_indexadd(LDM_ITEM_ATTRNAME, i);
  return i;
}

int ldm_addattr(int *head, const char *name, const char *value) {
  int n = ldm_internattr(name);
  if (n < 0) return -1;
  char *copy = ldm_strdup(value);
  if (!copy) return -1;
  int v = ldm_newentry(copy, LDM_ITEM_ATTRVAL);
  if (v < 0) {
    utl_free(copy);
    return -1;
  }
  ldm_entry(n)->REFCNT++;
  ldm_entry(v)->REF = n;
  ldm_entry(v)->NXT = *head;
  *head = v;
  return 0;
}

int ldm_textattrref(int index) {
  LdmEntry *e = ldm_entry(index);
  if (!e || !e->data || e->TYP != LDM_ITEM_TEXT || e->REF != -1) return 0;
  const LdmText *t = static_cast<const LdmText *>(e->data);
  if (t->STR[0] != '$') return 0;
  int n = ldm_internattr(t->STR);
  if (n < 0) return -1;
  ldm_entry(n)->REFCNT++;
  ldm_entry(index)->REF = n;
  return 0;
}

int ldm_ownerpart(int index) {
  LdmEntry *e = ldm_entry(index);
  if (!e) return -1;
  int i = e->REF;
  // A chain is at most as long as the table; a longer walk is a cycle.
  for (int steps = 0; steps <= ldm_tab.entries.count; steps++) {
    LdmEntry *c = ldm_entry(i);
    if (!c) return -1;
    if (c->TYP == LDM_ITEM_MACRO) return i;
    i = c->NXT;
  }
  return -1;
}

// ---- Settings kept for the editor and User Language ---------------------------------------

void ldm_setpointcheckoff(int off) { ldm_elem.pointcheckoff = off ? 1 : 0; }
int ldm_getpointcheckoff() { return ldm_elem.pointcheckoff; }
int ldm_getdropped() { return ldm_elem.dropped; }
void ldm_setoutlinelayer(int layer) { ldm_elem.outlinelayer = layer; }
int ldm_getoutlinelayer() { return ldm_elem.outlinelayer; }
void ldm_setmodified(int flags) { ldm_elem.modified = flags; }
int ldm_getmodified() { return ldm_elem.modified; }
void ldm_setbapending(int on) { ldm_elem.bapending = on ? 1 : 0; }
int ldm_getbapending() { return ldm_elem.bapending; }

void ldm_reset() {
  ldm_freenetlist();
  ldm_freenodes();
  ldm_freetable();
  drc_freehidden();
  ldm_freerules();
  geo_clearpoly(&ldm_io.work.list);
  ldm_resetelemvalues(0);
  ldm_tab.conflicts = nullptr;
  ldm_tab.drcrun = 0;
  ldm_tab.current = ldm_tab.previous = ldm_tab.depth;
  ldm_tab.itemschanged = ldm_tab.newlevel = 0;
}
