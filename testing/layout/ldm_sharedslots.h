// Test support: a parameter table over the shared record's meanings (ldm_sharedparams), each id
// bound to a slot of its type, with the record's mark; reads a set as any program of the shared
// meanings reads it.
#pragma once

#include "ldm_layer.h"

namespace ldmtest {

struct SharedSlots {
  int ints[LDM_NSHAREDPARAMS] = {};
  double dbls[LDM_NSHAREDPARAMS] = {};
  char strs[LDM_NSHAREDPARAMS][256] = {};
  int mark = 0;
  LdmParamDesc table[LDM_NSHAREDPARAMS + 2];

  SharedSlots() {
    const LdmSharedParam *m = ldm_sharedparams();
    for (int k = 0; k < LDM_NSHAREDPARAMS; k++) {
      void *dest = m[k].type == LDM_PAR_INT      ? static_cast<void *>(&ints[k])
                   : m[k].type == LDM_PAR_DOUBLE ? static_cast<void *>(&dbls[k])
                                                 : static_cast<void *>(strs[k]);
      table[k] = {dest, m[k].type, m[k].id, m[k].maxlen, m[k].length};
    }
    table[LDM_NSHAREDPARAMS] = {&mark, LDM_PAR_INT, LDM_PARMARK_ID, 0, 0};
    table[LDM_NSHAREDPARAMS + 1] = {nullptr, LDM_PAR_END, -1, 0, 0};
  }
  // The position of id among the meanings, or -1.
  static int at(int id) {
    const LdmSharedParam *m = ldm_sharedparams();
    for (int k = 0; k < LDM_NSHAREDPARAMS; k++)
      if (m[k].id == id) return k;
    return -1;
  }
  // The number under id (int or double), 0 for an unknown id.
  double number(int id) const {
    const int k = at(id);
    if (k < 0) return 0;
    return ldm_sharedparams()[k].type == LDM_PAR_INT ? ints[k] : dbls[k];
  }
  const char *text(int id) const {
    const int k = at(id);
    return k < 0 ? "" : strs[k];
  }
};

}  // namespace ldmtest
