// Installation of the layout functions into the interpreter, their reset, and the argument
// helpers of the handlers.
#include "ul_tables.h"
#include "ull_int.h"

void ull_install() {
  uli_idxhooks = {uli_idxcast, uli_idxnext, uli_idxofnext, uli_idxmember, uli_idxofmember};
  const struct {
    const UllFuncDef *defs;
    int n;
  } groups[] = {{ull_infofuncs, ull_ninfofuncs},
                {ull_scanfuncs, ull_nscanfuncs},
                {ull_rulefuncs, ull_nrulefuncs}};
  int bit = uli_modulebit();
  for (const auto &g : groups)
    for (int i = 0; i < g.n; i++) {
      int k = opk_findsysfunc(g.defs[i].name);
      if (k >= 0 && (opk_sysfuncs[k].callermask & bit)) uli_sethandler(k, g.defs[i].fn);
    }
}

void ull_reset() {
  ull_idxreset();
  ull_scanreset();
  ull_inforeset();
  ull_netpinreset();
  ull_params = nullptr;
  ull_setup = UllSetup{};
}

void ull_setparamtable(const LdmParamDesc *table) { ull_params = table; }
