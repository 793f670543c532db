// Lookups over the shared tables of ul_tables_data.cpp.
#include "ul_tables.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool less(const char *a, const char *b) { return strcmp(a, b) < 0; }

// Numbers of the named entries of a table, sorted by name; built once.
template <typename T, size_t N>
std::vector<int> sortedindex(const T (&table)[N]) {
  std::vector<int> order;
  for (size_t k = 0; k < N; k++) {
    if (table[k].name[0] != '\0') order.push_back((int)k);
  }
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return less(table[a].name, table[b].name); });
  return order;
}

template <typename T, size_t N>
int findsorted(const T (&table)[N], const std::vector<int> &order, const char *name) {
  if (!name) return -1;
  auto it = std::lower_bound(order.begin(), order.end(), name,
                             [&](int k, const char *n) { return less(table[k].name, n); });
  if (it == order.end() || strcmp(table[*it].name, name) != 0) return -1;
  return *it;
}

template <size_t N>
int findalias(const OpkAlias (&table)[N], const char *type_name, const char *name) {
  if (!name) return -1;
  for (size_t k = 0; k < N; k++) {
    if (type_name && (!table[k].type_name || strcmp(table[k].type_name, type_name) != 0)) continue;
    if (strcmp(table[k].oldname, name) == 0) return (int)k;
  }
  return -1;
}

}  // namespace

int opk_findsysfunc(const char *name) {
  static const std::vector<int> order = sortedindex(opk_sysfuncs);
  return findsorted(opk_sysfuncs, order, name);
}

int opk_findsysalias(const char *name) { return findalias(opk_sysaliases, nullptr, name); }

int opk_findidxtype(const char *name) {
  static const std::vector<int> order = sortedindex(opk_idxtypes);
  return findsorted(opk_idxtypes, order, name);
}

int opk_findidxalias(const char *name) { return findalias(opk_idxaliases, nullptr, name); }

const char *opk_idxaliastarget(int alias) {
  if (alias < 0 || alias >= OPK_NIDXALIAS) return nullptr;
  return opk_idxaliases[alias].newname;
}

int opk_findidxmember(int idxtype, const char *name, int *mtype, int *midx) {
  if (idxtype < 0 || idxtype >= OPK_NIDXTYPE || !name) return -1;
  const OpkIdxType &t = opk_idxtypes[idxtype];
  const OpkIdxMember *end = t.members + t.nmembers;
  const OpkIdxMember *m = std::lower_bound(
      t.members, end, name, [](const OpkIdxMember &a, const char *n) { return less(a.name, n); });
  if (m == end || strcmp(m->name, name) != 0) return -1;
  if (mtype) *mtype = m->type;
  if (midx) *midx = m->idxtype;
  return (int)(m - t.members);
}

int opk_findmemberalias(int idxtype, const char *name) {
  if (idxtype < 0 || idxtype >= OPK_NIDXTYPE) return -1;
  return findalias(opk_memberaliases, opk_idxtypes[idxtype].name, name);
}
