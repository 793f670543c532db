// Object table: rows, the free chain, the attribute-name list and the release of unreferenced
// objects.
#include <cassert>
#include <cstring>

#include "ldm_rule.h"
#include "rul_rules.h"
#include "sed_table.h"
#include "utl_mem.h"

SedTable sed_tab;

SedObject *sed_obj(int i) {
  if (i < 0 || i >= sed_tab.rows.count) return nullptr;
  return static_cast<SedObject *>(sed_tab.rows.slots[i]);
}

int sed_objcount() { return sed_tab.rows.count; }

void *sed_objrec(int i, int kind) {
  SedObject *o = sed_obj(i);
  return o && o->data && o->kind == kind ? o->data : nullptr;
}

int sed_objnew(void *data, int kind) {
  int i = sed_tab.freehead;
  if (i >= 0) {
    sed_tab.freehead = sed_obj(i)->next;
  } else {
    sed_tab.rows.recsize = sizeof(SedObject);
    sed_tab.rows.blocksize = SED_POOLBLOCK;
    i = ldm_poolslot(&sed_tab.rows);
    if (i < 0) return -1;
  }
  SedObject *o = sed_obj(i);
  o->data = data;
  o->refcount = 1;
  o->kind = kind;
  o->next = -1;
  o->first = -1;
  return i;
}

// Takes an attribute name out of the list of all names.
static void attrunlink(int index, SedAttrName *a) {
  auto *prev = static_cast<SedAttrName *>(sed_objrec(a->prev, SED_OBJ_ATTRNAME));
  auto *next = static_cast<SedAttrName *>(sed_objrec(a->next, SED_OBJ_ATTRNAME));
  if (prev) prev->next = a->next;
  if (next) next->prev = a->prev;
  if (sed_tab.attrhead == index) sed_tab.attrhead = a->next;
  a->prev = a->next = -1;
}

void sed_objfree(int index) {
  SedObject *o = sed_obj(index);
  assert(o && o->data);
  if (rul_detach(2, index) != 0) ldm_keeprulerr();
  if (o->kind == SED_OBJ_TAG) sed_tagdetach(index);
  if (o->kind == SED_OBJ_ATTRNAME) attrunlink(index, static_cast<SedAttrName *>(o->data));
  utl_free(o->data);
  o->data = nullptr;
  o->refcount = 0;
  o->kind = SED_OBJ_FREE;
  o->first = -1;
  o->next = sed_tab.freehead;
  sed_tab.freehead = index;
}

// Drops one link to row i; true when i holds data and now has no reference left.
static bool droplink(int i) {
  SedObject *o = sed_obj(i);
  if (!o || !o->data) return false;
  return --o->refcount <= 0;
}

// Releases the unreferenced row i met by the scan at row `scan`, then the rows its next chain
// leaves without reference, at once. A first link whose row drops to no reference behind the
// scan needs another pass.
static void releasechain(int i, int scan, bool *repeat) {
  while (i >= 0) {
    SedObject *o = sed_obj(i);
    int next = o->next, first = o->first;
    if (first >= 0 && droplink(first) && first < scan) *repeat = true;
    sed_objfree(i);
    i = next >= 0 && droplink(next) ? next : -1;
  }
}

void sed_objgc() {
  bool repeat = true;
  while (repeat) {
    repeat = false;
    for (int i = 0; i < sed_tab.rows.count; i++) {
      SedObject *o = sed_obj(i);
      if (o->data && o->refcount <= 0) releasechain(i, i, &repeat);
    }
  }
}

void sed_objreset() {
  sed_tab.rows.count = 0;
  sed_tab.freehead = -1;
  sed_tab.attrhead = -1;
}

int sed_objmacro(int index) {
  SedObject *o = sed_obj(index);
  if (!o) return -1;
  for (int i = o->first, steps = 0; i >= 0 && steps <= sed_tab.rows.count; steps++) {
    SedObject *r = sed_obj(i);
    if (!r || !r->data) return -1;
    if (r->kind == SED_OBJ_MACRO) return i;
    i = r->next;
  }
  return -1;
}

void *sed_recdup(const void *record, int count, int head, int item) {
  return ldm_duprec(record, count, head, item);
}

int sed_macronamepat(int macro, const char **pattern) {
  SedObject *m = sed_obj(macro);
  if (!m || !m->data || m->kind != SED_OBJ_MACRO) return 1;
  for (int i = m->next, steps = 0; i >= 0 && steps <= sed_tab.rows.count; steps++) {
    SedObject *r = sed_obj(i);
    if (!r || !r->data) break;
    if (r->kind == SED_OBJ_NAMEPAT) {
      *pattern = static_cast<SedNamePat *>(r->data)->name;
      return 0;
    }
    i = r->next;
  }
  return 1;
}
