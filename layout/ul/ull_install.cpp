// Installation of the layout functions into the interpreter, their reset, and the argument
// helpers of the handlers.
#include "ul_tables.h"
#include "ull_int.h"

void ull_install() {
  uli_idxhooks = {uli_idxcast,   uli_idxnext,     uli_idxofnext,
                  uli_idxmember, uli_idxofmember, uli_idxmemberval};
  uli_installfuncs(ull_infofuncs, ull_ninfofuncs);
  uli_installfuncs(ull_scanfuncs, ull_nscanfuncs);
  uli_installfuncs(ull_rulefuncs, ull_nrulefuncs);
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
