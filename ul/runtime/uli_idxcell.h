// Cells of index-typed values for the hosts' index hooks and functions: an index written into a
// result, a by-reference variable or a member cell, and the preset value a member read starts
// from. Implemented in uli_fargs.cpp.
#pragma once

#include "uli.h"

// uli_setidx: the cell becomes an index value v (-1 none).
void uli_setidx(UliCell *c, int v);
// uli_refidx: the by-reference argument n takes the index v. 0; -1 when it is missing.
int uli_refidx(UliProgram *p, int n, int v);
// uli_preset: the cell takes the member's value type (ULI_INT, ULI_DBL, ULI_STR, ULI_IDX) with
// the preset value (0, 0.0, "", -1).
void uli_preset(UliCell *c, int type);
// uli_presetval: the same for a plain member value (inline: once per member read).
inline void uli_presetval(UliIdxVal *v, int type) {
  v->type =
      static_cast<uint8_t>(type == ULI_DBL || type == ULI_STR || type == ULI_IDX ? type : ULI_INT);
  v->i = type == ULI_IDX ? -1 : 0;
  v->d = 0;
  v->s = nullptr;
}
