// Code checks and the interpreter access mask.

#include "opk_int.h"

// Access mask: with no caller pragma in the source, the modules that offer every system
// function, index type and index member the code uses (every item counts as live until the
// code checks find the dead ones); otherwise the pragma mask. The no-undo flag is kept.
int opk_accessmask(OpkUnit *unit) {
  int pragma = unit->callermask;
  if (!(pragma & OPK_CALLER_NOPRAGMA)) {
    unit->accessmask = pragma;
    return 0;
  }
  int mask = 0xFFFF, lastint = -1;
  for (int k = 0; k < unit->codecount; k++) {
    const OpkCodeItem &it = unit->code[k];
    if (it.kind == OPK_ARG_SYSFUNC && it.value >= 0 && it.value < OPK_NSYSFUNC) {
      mask &= opk_sysfuncs[it.value].callermask;
    } else if (it.kind == OPK_ARG_INDEXTYPE && it.value >= 0 && it.value < OPK_NIDXTYPE) {
      mask &= opk_idxtypes[it.value].mask;
    } else if (it.kind == OPK_ARG_MEMBER && lastint >= 0 && lastint < OPK_NIDXTYPE &&
               it.value >= 0 && it.value < opk_idxtypes[lastint].nmembers) {
      mask &= opk_idxtypes[lastint].mask;
    }
    if (it.kind == OPK_ARG_INT) lastint = it.value;
  }
  unit->accessmask = mask | (pragma & OPK_CALLER_NOUNDO);
  return 0;
}

// Not built yet.
int opk_checkprog(OpkUnit *) { return 0; }
