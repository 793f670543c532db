// The index type GLOBALVAR: the process-wide named variables seen from a forall loop, the same
// in every program that carries an interpreter (each host's index hooks call this reader).
#include "uli_int.h"

int uli_globalvarmember(int idx, int member, UliCell *out) {
  if (idx < 0 || idx >= uli_varcount()) return 0;
  if (member == 0) return uli_setstr(out, uli_varname(idx)) < 0 ? -1 : 0;
  if (member == 1) uli_setint(out, uli_vartype(idx));
  return 0;
}
