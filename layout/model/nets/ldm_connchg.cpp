// Netlist change records: pin swaps, part renames and package changes, applied to the netlist
// tables and toggled so that applying a record again undoes it.
#include <cstring>
#include <new>
#include <vector>

#include "ldm_conn_int.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"

namespace {

// Attributes that stay with their pin in a swap: names longer than four bytes ending in "_lay".
bool staysput(int value) {
  const LdmEntry *v = ldm_entry(value);
  const LdmEntry *n = v ? ldm_entry(v->REF) : nullptr;
  const char *name = n && n->data ? static_cast<const char *>(n->data) : "";
  const size_t len = std::strlen(name);
  return len > 4 && std::strcmp(name + len - 4, "_lay") == 0;
}

// Splits an attribute chain into the values that move and those that stay (chain order kept).
void splitchain(int head, std::vector<int> &move, std::vector<int> &stay) {
  for (int i = head, guard = 0; i >= 0 && guard < (1 << 24); guard++) {
    const LdmEntry *e = ldm_entry(i);
    if (!e || e->TYP != LDM_ITEM_ATTRVAL) break;
    (staysput(i) ? stay : move).push_back(i);
    i = e->NXT;
  }
}

// Links values into a chain (moved ones first) in `all` (reserved by the caller); the head, -1
// when empty.
int linkchain(std::vector<int> &all, const std::vector<int> &first,
              const std::vector<int> &second) {
  all.insert(all.end(), first.begin(), first.end());
  all.insert(all.end(), second.begin(), second.end());
  for (size_t k = 0; k < all.size(); k++)
    ldm_entry(all[k])->NXT = k + 1 < all.size() ? all[k + 1] : -1;
  return all.empty() ? -1 : all[0];
}

void marknet3(int net) {
  for (int t = 0; t < ldm_net.ntrees; t++) {
    const int m = ldm_net.treemap[t];
    if (m == -1 || (net >= 0 && m == net)) ldm_net.treemap[t] = -3;
  }
}

int pinswap(LedNetChange *c) {
  const int pa = c->PART1 >= 0 ? c->PART1 : c->PART2;
  const int pb = c->PART2 >= 0 ? c->PART2 : c->PART1;
  if (pa < 0 || pa >= ldm_net.nparts || pb < 0 || pb >= ldm_net.nparts) return 0;
  LdmPart &A = ldm_net.parts[pa], &B = ldm_net.parts[pb];
  if (c->ITEM1 < 0 || c->ITEM1 >= A.PINN || c->ITEM2 < 0 || c->ITEM2 >= B.PINN) return 0;
  if (conn_run.swaphook) conn_run.swaphook(pa, c->ITEM1, pb, c->ITEM2);
  LdmPin &a = A.pins[c->ITEM1], &b = B.pins[c->ITEM2];
  // The lists first: nothing is changed when they cannot be built.
  std::vector<int> amove, astay, bmove, bstay, newa, newb;
  splitchain(a.attrs, amove, astay);
  splitchain(b.attrs, bmove, bstay);
  newa.reserve(bmove.size() + astay.size());
  newb.reserve(amove.size() + bstay.size());
  conn_run.swapped.reserve(conn_run.swapped.size() + 2);
  std::swap(a.TREE, b.TREE);
  std::swap(a.IDNUM1, b.IDNUM1);
  std::swap(a.IDNUM2, b.IDNUM2);
  std::swap(a.RWIDTH, b.RWIDTH);
  a.attrs = linkchain(newa, bmove, astay);
  b.attrs = linkchain(newb, amove, bstay);
  conn_run.swapped.push_back(pa);
  conn_run.swapped.push_back(pb);
  ldm_markairlines(a.TREE);
  ldm_markairlines(b.TREE);
  marknet3(a.TREE);
  marknet3(b.TREE);
  // A swap is its own inverse; a record naming one part moves that index to the other field.
  if ((c->PART1 >= 0) != (c->PART2 >= 0)) std::swap(c->PART1, c->PART2);
  return 0;
}

// The name of a part-reference entry, null when it is none.
const char *refname(int entry) {
  const LdmEntry *e = ldm_entry(entry);
  if (!e || !e->data || e->TYP != LDM_ITEM_NREF) return nullptr;
  const char *n = static_cast<const LdmRef *>(e->data)->NAME;
  return n[0] ? n : nullptr;
}

// Part index o after the part at `from` moved to `to` (indexes of the table after the move).
int movedindex(int o, int from, int to) {
  if (o == from) return to;
  if (o > from) o--;
  if (o >= to) o++;
  return o;
}

// The fill areas whose "fill_part" names `from` get `to`.
int renamefills(const char *from, const char *to) {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data || e->TYP != LDM_ITEM_POLY || n->RULEOBJID < 0) continue;
    if (static_cast<const LdmPoly *>(e->data)->TYP != LDM_POLY_FILL) continue;
    const char *s = ldm_rulestr(1, n->RULEOBJID, "fill_part");
    if (!s || std::strcmp(s, from) != 0) continue;
    if (ldm_setrulestr(1, n->RULEOBJID, n, "fill_part", to, "") != 0) return -1;
  }
  return 0;
}

int rename(int entry, LedNetChange *c) {
  const bool fwd = c->PART1 >= 0;
  const int part = fwd ? c->PART1 : c->PART2;
  const char *to = refname(fwd ? c->ITEM2 : c->ITEM1);
  if (part < 0 || part >= ldm_net.nparts || !to || std::strlen(to) > LDM_NAMELEN ||
      ldm_findpart(to) >= 0) {
    if (conn_run.refused < 0) conn_run.refused = entry;
    conn_run.nrefused++;
    return LDM_NETCHG_REFUSED;
  }
  char from[LDM_NAMELEN + 1];
  std::strcpy(from, ldm_net.parts[part].NAME);
  // The record moves to its sorted place under the new name.
  LdmPart rec = ldm_net.parts[part];
  std::strcpy(rec.NAME, to);
  LdmPart *p = ldm_net.parts;
  const int n = ldm_net.nparts;
  std::memmove(p + part, p + part + 1, sizeof(LdmPart) * static_cast<size_t>(n - part - 1));
  ldm_net.nparts = n - 1;
  ldm_findpart(to);
  const int at = ldm_net.lastpos;
  std::memmove(p + at + 1, p + at, sizeof(LdmPart) * static_cast<size_t>(n - 1 - at));
  p[at] = rec;
  ldm_net.nparts = n;
  ldm_scanset.parthint = 0;
  // Part indexes held by change records.
  for (int i = 0; i < ldm_entrycount(); i++) {
    LdmEntry *e = ldm_entry(i);
    if (!e || !e->data || e->TYP != LDM_ITEM_NETCHANGE) continue;
    LedNetChange *r = static_cast<LedNetChange *>(e->data);
    if (r->PART1 >= 0) r->PART1 = movedindex(r->PART1, part, at);
    if (r->PART2 >= 0) r->PART2 = movedindex(r->PART2, part, at);
  }
  // Toggle: the other field now names the renamed part.
  const int now = fwd ? c->PART1 : c->PART2;
  c->PART1 = fwd ? -1 : now;
  c->PART2 = fwd ? now : -1;
  if (renamefills(from, to) != 0) return -1;
  return 0;
}

int package(int entry, LedNetChange *c) {
  const bool fwd = c->PART1 >= 0;
  const int part = fwd ? c->PART1 : c->PART2;
  const int target = fwd ? c->ITEM2 : c->ITEM1, other = fwd ? c->ITEM1 : c->ITEM2;
  LdmEntry *t = ldm_entry(target);
  if (part < 0 || part >= ldm_net.nparts || !t || !t->data || t->TYP != LDM_ITEM_MACRO) return 0;
  LdmPart &p = ldm_net.parts[part];
  if (LdmEntry *old = ldm_entry(p.MACRO)) old->REFCNT--;
  t->REFCNT++;
  p.MACRO = p.bound = target;
  LdmEntry *e = ldm_entry(entry);
  if (e->REF != other) {
    if (LdmEntry *r = ldm_entry(e->REF)) r->REFCNT--;
    if (LdmEntry *r = ldm_entry(other)) r->REFCNT++;
    e->REF = other;
  }
  ldm_bindpartpins(part);
  for (int i = 0; i < p.PINN; i++) ldm_markairlines(p.pins[i].TREE);
  std::swap(c->PART1, c->PART2);
  return 0;
}

}  // namespace

static int applynetchange(int entry) {
  LdmEntry *e = ldm_entry(entry);
  if (!e || !e->data || e->TYP != LDM_ITEM_NETCHANGE) return 0;
  LedNetChange *c = static_cast<LedNetChange *>(e->data);
  int r = 0;
  switch (c->MODE) {
    case LDM_NETCHG_PINSWAP: r = pinswap(c); break;
    case LDM_NETCHG_RENAME: r = rename(entry, c); break;
    case LDM_NETCHG_PACKAGE: r = package(entry, c); break;
    default: return 0;
  }
  if (r == 0) ldm_setbapending(1);
  return r;
}

int ldm_applynetchange(int entry) {
  try {
    return applynetchange(entry);
  } catch (const std::bad_alloc &) {  // the attribute lists of a swap
    return -1;
  }
}
