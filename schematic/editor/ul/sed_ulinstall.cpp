// Installation of dgr's own User Language functions.
#include "sed_ul.h"
#include "ul_tables.h"

void sed_ulinstall() {
  const struct {
    const SedUlFunc *defs;
    int n;
  } groups[] = {{sed_ulparfuncs, sed_nulparfuncs}};
  const int bit = uli_modulebit();
  for (const auto &g : groups)
    for (int i = 0; i < g.n; i++) {
      const int k = opk_findsysfunc(g.defs[i].name);
      if (k >= 0 && (opk_sysfuncs[k].callermask & bit)) uli_sethandler(k, g.defs[i].fn);
    }
}
