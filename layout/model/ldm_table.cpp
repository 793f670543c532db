// Macro table, placed items and their pools.
#include <cassert>
#include <cstddef>
#include <cstring>

#include "drc_hidden.h"
#include "ldm_int.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "rul_rules.h"
#include "utl_mem.h"

// Holds the layout's global state and the table of counted entries that items refer to by index.
// Entries come from a pool whose blocks stay where they are while only the slot array is
// reallocated, so entry pointers survive growth. Freed entries form a list through NXT and are
// reused before the pool grows, so an index may later stand for another entry. Counts are lowered
// first, and a separate sweep releases what has reached 0. A reset drops all of the table at once,
// without regard to counts.
LdmTable ldm_tab;
LdmElem ldm_elem;

// ---- Record helpers -----------------------------------------------------------------------

static size_t recsize(int n, int head, int elem) {
  // head already includes the first element, so n - 1 more are added: head 40, elem 12 and n 5
  // give 40 + 48 = 88 bytes. An n below 1 still gets the full head. A result of 0 means refused,
  // and the callers turn it into null.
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

// Unlike a new record, the bytes gained by growing are not cleared here; the caller has to fill
// them.
void *ldm_reallocrec(void *p, int n, int head, int elem) {
  size_t size = recsize(n, head, elem);
  if (size == 0) return nullptr;
  return utl_realloc(p, size);
}

// A byte copy: p must hold at least n elements, and pointers inside the record end up shared by
// both copies.
void *ldm_duprec(const void *p, int n, int head, int elem) {
  size_t size = recsize(n, head, elem);
  if (size == 0) return nullptr;
  void *q = utl_malloc(size);
  if (q) std::memcpy(q, p, size);
  return q;
}

int ldm_poolslot(LdmPool *pool) {
  assert(pool->recsize > 0);
  if (pool->count >= pool->capacity) {
    if (pool->nblocks >= pool->blockcap) {
      int cap = pool->blockcap + LDM_POOLSTEP;
      void *b = utl_realloc(pool->blocks, sizeof(void *) * cap);
      if (!b) return -1;
      pool->blocks = static_cast<void **>(b);
      pool->blockcap = cap;
    }
    // capacity is raised only after the block exists. If the block cannot be had, the slot array
    // is merely larger than recorded and the next call asks for the same size again.
    int cap = pool->capacity + LDM_POOLSTEP;
    void *s = utl_realloc(pool->slots, sizeof(void *) * cap);
    if (!s) return -1;
    pool->slots = static_cast<void **>(s);
    char *block =
        static_cast<char *>(utl_malloc(static_cast<size_t>(pool->recsize) * LDM_POOLSTEP));
    if (!block) return -1;
    std::memset(block, 0, static_cast<size_t>(pool->recsize) * LDM_POOLSTEP);
    pool->blocks[pool->nblocks++] = block;
    for (int i = 0; i < LDM_POOLSTEP; i++)
      pool->slots[pool->capacity + i] = block + i * pool->recsize;
    pool->capacity = cap;
  }
  return pool->count++;
}

// Frees the records but not what they point to. The record size is kept because the next slot
// request asserts it.
void ldm_poolfree(LdmPool *pool) {
  for (int i = 0; i < pool->nblocks; i++) utl_free(pool->blocks[i]);
  utl_free(pool->blocks);
  utl_free(pool->slots);
  int size = pool->recsize;
  *pool = LdmPool();
  pool->recsize = size;
}

char *ldm_strdup(const char *s) {
  size_t n = std::strlen(s) + 1;
  char *p = static_cast<char *>(utl_malloc(n));
  if (p) std::memcpy(p, s, n);
  return p;
}

// ---- Macro table --------------------------------------------------------------------------

LdmEntry *ldm_entry(int i) {
  // A released entry is still returned, with null data, so callers have to test data as well as
  // the pointer.
  if (i < 0 || i >= ldm_tab.entries.count) return nullptr;
  return static_cast<LdmEntry *>(ldm_tab.entries.slots[i]);
}

int ldm_entrycount() { return ldm_tab.entries.count; }

// On success the entry takes over data, which ldm_freeentry later frees; on -1 it still belongs to
// the caller. The count of 1 stands for the caller's own reference.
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

// Does not lower the counts of the REF and NXT entries, and overwrites both links, so the caller
// must deal with them first. Freeing an entry twice would put it on the free list twice, hence the
// assertion.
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

// Step a of the release: the entry's REF loses the count the entry held on it. A count that
// falls to 0 at an index below cur asks for another pass.
static void droprefcount(int index, int cur, bool *again) {
  // With the sweep at 7, a REF of 3 that falls to 0 has already been passed and needs another
  // pass, whereas a REF of 9 is still ahead in this one.
  LdmEntry *r = ldm_entry(ldm_entry(index)->REF);
  if (r && r->data && --r->REFCNT <= 0 && ldm_entry(index)->REF < cur) *again = true;
}

// Releases entry i and the entries of its NXT chain whose count falls to 0.
static void releasechain(int i, bool *again) {
  droprefcount(i, i, again);
  // Must be read before the entry is freed, since freeing reuses NXT for the free list.
  int next = ldm_entry(i)->NXT;
  ldm_freeentry(i);
  while (next >= 0) {
    LdmEntry *n = ldm_entry(next);
    // The first entry that is still counted ends the walk; it keeps its link, and with it the rest
    // of the chain.
    if (!n || !n->data || --n->REFCNT > 0) break;
    int after = n->NXT;
    droprefcount(next, i, again);
    ldm_freeentry(next);
    next = after;
  }
}

void ldm_freeunused() {
  bool again = true;
  while (again) {
    again = false;
    int count = ldm_tab.entries.count;
    for (int i = 0; i < count; i++) {
      LdmEntry *e = ldm_entry(i);
      if (e->data && e->REFCNT <= 0) releasechain(i, &again);
    }
  }
}

void ldm_freetable() {
  // The data goes first, because the entries pointing to it live in the pool blocks freed below.
  for (int i = 0; i < ldm_tab.entries.count; i++) {
    LdmEntry *e = ldm_entry(i);
    utl_free(e->data);
    e->data = nullptr;
  }
  ldm_poolfree(&ldm_tab.entries);
  ldm_cleartable();
}

// Forgets the pool pointers without freeing them, so the blocks must already be gone. The free
// list has to be set to -1, as 0 would name a real entry.
void ldm_cleartable() {
  ldm_tab.entries.slots = nullptr;
  ldm_tab.entries.blocks = nullptr;
  ldm_tab.entries.count = ldm_tab.entries.capacity = 0;
  ldm_tab.entries.nblocks = ldm_tab.entries.blockcap = 0;
  ldm_tab.freehead = -1;
  ldm_freefigcache();
}

int ldm_internattr(const char *name) {
  for (int i = 0; i < ldm_tab.entries.count; i++) {
    LdmEntry *e = ldm_entry(i);
    if (e->data && e->TYP == LDM_ITEM_ATTRNAME &&
        std::strcmp(static_cast<char *>(e->data), name) == 0)
      return i;
  }
  char *copy = ldm_strdup(name);
  if (!copy) return -1;
  int i = ldm_newentry(copy, LDM_ITEM_ATTRNAME);
  if (i < 0) {
    utl_free(copy);
    return -1;
  }
  // The name starts without a reference. The caller must raise the count before the next
  // ldm_freeunused, or the sweep releases the name.
  ldm_entry(i)->REFCNT = 0;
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
  // Nothing can fail from here on, so the links and the count change together. The old head's
  // count needs no change: the reference *head held passes to the new entry's NXT.
  ldm_entry(n)->REFCNT++;
  ldm_entry(v)->REF = n;
  ldm_entry(v)->NXT = *head;
  *head = v;
  return 0;
}

int ldm_textattrref(int index) {
  LdmEntry *e = ldm_entry(index);
  // An entry that already has a REF is skipped, so a repeated call does not count the name twice.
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
  // The search starts at REF and then follows NXT up to the first macro entry; a REF of -1 finds
  // no entry and gives -1.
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
  // The assignment below returns every field of ldm_elem to its default, so a setting that should
  // outlive a reset has to be saved here and put back after it.
  int pointcheckoff = ldm_elem.pointcheckoff, outlinelayer = ldm_elem.outlinelayer;
  ldm_elem = LdmElem();
  ldm_elem.pointcheckoff = pointcheckoff;
  ldm_elem.outlinelayer = outlinelayer;
  ldm_resetlayers();
  ldm_resetstack();
  ldm_scanreset();
  ldm_fontreset();
  // This also drops the bindings of the standard distances; ldm_drcparinit has to make them again
  // before a load can reach those variables.
  ldm_drcparreset();
  ldm_powerreset();
  ldm_tab.conflicts = nullptr;
  ldm_tab.drcrun = 0;
  // depth itself is not reset; both levels are set to its present value.
  ldm_tab.current = ldm_tab.previous = ldm_tab.depth;
  ldm_tab.itemschanged = ldm_tab.newlevel = 0;
}
