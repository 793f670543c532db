// Jump-label stack of the unit being compiled: pending jumps and scopes of statements and
// expressions, element counters of brace initialisers and conditional directives (kind 26).
// Entries are pushed on top and removed anywhere; the index by kind (OpkLabelIndex) follows
// every change. Removals happen near the top (pending jumps of the innermost construct), so
// renumbering the entries above a removed one stays cheap.
#include <algorithm>
#include <cassert>

#include "opk_int.h"

namespace {

OpkLabelIndex &X() { return opk_g.labelidx; }

bool flaggedkind(const OpkLabel &l) { return l.flag && l.kind != OPK_L_PPCOND; }

// unindex: drops index from list (ascending) and renumbers the indices above it.
void unindex(std::vector<int> &list, int index) {
  auto at = std::lower_bound(list.begin(), list.end(), index);
  if (at != list.end() && *at == index) at = list.erase(at);
  for (; at != list.end(); ++at) --*at;
}

#ifndef NDEBUG
// indexok: the index agrees with the stack (checked in debug builds after every change near
// the top, where it costs little).
bool indexok() {
  size_t total = 0;
  for (int kind = 0; kind < OPK_L_KINDS; ++kind) {
    const std::vector<int> &list = X().bykind[kind];
    total += list.size();
    if (!list.empty() && opk_g.labels[list.back()].kind != kind) return false;
  }
  return total == opk_g.labels.size();
}
#endif

}  // namespace

int opk_labelpush(int kind, int pos, int flag) {
  assert(kind >= 0 && kind < OPK_L_KINDS);
  if (opk_tablefull(opk_g.labels.size()) < 0) return -1;
  int index = (int)opk_g.labels.size();
  opk_g.labels.push_back({kind, pos, flag});
  X().bykind[kind].push_back(index);
  if (flaggedkind(opk_g.labels.back())) X().flagged.push_back(index);
  if (flag && opk_g.optlevel > 0 && kind != OPK_L_PPCOND) opk_g.suppress = 1;
  assert(indexok());
  return 0;
}

int opk_labelfind(int kind) {
  if (kind < 0 || kind >= OPK_L_KINDS) return -1;
  const std::vector<int> &list = X().bykind[kind];
  return list.empty() ? -1 : list.back();
}

int opk_labelabove(int kind, int base) {
  int k = opk_labelfind(kind);
  return k > base ? k : -1;
}

int opk_labelcount(int kind, int base) {
  const std::vector<int> &list = X().bykind[kind];
  return (int)(list.end() - std::upper_bound(list.begin(), list.end(), base));
}

void opk_labelpop(int index) {
  assert(index >= 0 && index < (int)opk_g.labels.size());
  bool flagged = flaggedkind(opk_g.labels[index]);
  for (std::vector<int> &list : X().bykind)
    if (!list.empty() && list.back() >= index) unindex(list, index);
  if (!X().flagged.empty() && X().flagged.back() >= index) unindex(X().flagged, index);
  opk_g.labels.erase(opk_g.labels.begin() + index);
  assert(indexok());
  if (!flagged) return;
  // The suppression stays while a flagged entry below the removed one remains.
  opk_g.suppress = 0;
  if (opk_g.optlevel <= 0) return;
  if (!X().flagged.empty() && X().flagged.front() < index) opk_g.suppress = 1;
}

void opk_labelclear() {
  opk_g.labels.clear();
  X() = OpkLabelIndex();
}
