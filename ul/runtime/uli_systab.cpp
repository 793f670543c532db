// The system function table: 714 handlers numbered as the shared table numbers the functions
// (ul/common/ul_tables.h). Each group of general functions lives in its own source file and
// exports one UliFuncGroup; the groups listed here are entered by name when the runtime starts.
// A function whose caller mask lacks the running module's bit answers "not available"
// (error 10); one of this module that no group provides answers "not implemented" (error 11).
// A host adds its own functions with uli_sethandler after uli_init.
#include <cassert>

#include "../common/ul_tables.h"
#include "uli_felem.h"
#include "uli_int.h"

namespace {

const UliFuncGroup *const groups[] = {
    &uli_grp_str,  &uli_grp_math, &uli_grp_file, &uli_grp_proc, &uli_grp_fmt,
    &uli_grp_conv, &uli_grp_syn,  &uli_grp_sql,  &uli_grp_ddb,  &uli_grp_lzw,
    &uli_grp_sort, &uli_grp_elem, &uli_grp_path, &uli_grp_con,
};

int notavail(UliProgram *, UliCell *) { return uli_fail(ULI_ERR_OTHERMOD); }
int notimpl(UliProgram *, UliCell *) { return uli_fail(ULI_ERR_NOTIMPL); }

// Index hooks of a host without index types: no element, no value.
int nocast(int, int, int, int, int *out) { return *out = -1, 0; }
int nogetidx(int, int, int *out) { return *out = -1, 0; }
int nogetidxof(int, int, int, int, int *out) { return *out = -1, 0; }
int noloadiv(int, int, int, UliCell *out) { return uli_setint(out, -1), 0; }
int noloadoiv(int, int, int, int, int, UliCell *out) { return uli_setint(out, -1), 0; }

}  // namespace

UliHandler uli_systable[OPK_NSYSFUNC];
namespace {
UliHandler *const table = uli_systable;
}  // namespace

UliIdxHooks uli_idxhooks = {nocast, nogetidx, nogetidxof, noloadiv, noloadoiv};

void uli_idxhooksreset() { uli_idxhooks = {nocast, nogetidx, nogetidxof, noloadiv, noloadoiv}; }

void uli_systabinit(int modulebit) {
  for (int k = 0; k < OPK_NSYSFUNC; k++)
    table[k] = (opk_sysfuncs[k].callermask & modulebit) ? notimpl : notavail;
  for (const UliFuncGroup *g : groups)
    for (int i = 0; i < g->count; i++) {
      int k = opk_findsysfunc(g->defs[i].name);
      assert(k >= 0);  // every group names functions of the shared table
      if (k >= 0 && (opk_sysfuncs[k].callermask & modulebit)) table[k] = g->defs[i].fn;
    }
}

UliHandler uli_sethandler(int k, UliHandler fn) {
  if (k < 0 || k >= OPK_NSYSFUNC) return nullptr;
  UliHandler old = table[k];
  table[k] = fn ? fn : notimpl;
  return old;
}

UliHandler uli_gethandler(int k) {
  if (k < 0 || k >= OPK_NSYSFUNC) return notimpl;
  return table[k] ? table[k] : notimpl;
}

int uli_installfuncs(const UliFuncDef *defs, int n) {
  const int bit = uli_modulebit();
  int unknown = 0;
  for (int i = 0; i < n; i++) {
    const int k = opk_findsysfunc(defs[i].name);
    if (k < 0)
      unknown++;
    else if (opk_sysfuncs[k].callermask & bit)
      uli_sethandler(k, defs[i].fn);
  }
  return unknown;
}
