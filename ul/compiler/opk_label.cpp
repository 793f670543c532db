// Jump-label stack of the unit being compiled: pending jumps and scopes of statements and
// expressions, element counters of brace initialisers and conditional directives (kind 26).
#include "opk_int.h"

int opk_labelpush(int kind, int pos, int flag) {
  if (opk_tablefull(opk_g.labels.size()) < 0) return -1;
  opk_g.labels.push_back({kind, pos, flag});
  if (flag && opk_g.optlevel > 0 && kind != OPK_L_PPCOND) opk_g.suppress = 1;
  return 0;
}

int opk_labelfind(int kind) {
  for (int k = (int)opk_g.labels.size() - 1; k >= 0; k--) {
    if (opk_g.labels[k].kind == kind) return k;
  }
  return -1;
}

void opk_labelpop(int index) {
  bool flagged = opk_g.labels[index].flag && opk_g.labels[index].kind != OPK_L_PPCOND;
  opk_g.labels.erase(opk_g.labels.begin() + index);
  if (!flagged) return;
  opk_g.suppress = 0;
  if (opk_g.optlevel <= 0) return;
  for (int k = 0; k < index; k++) {
    if (opk_g.labels[k].flag && opk_g.labels[k].kind != OPK_L_PPCOND) opk_g.suppress = 1;
  }
}
