// The scan and vector-text levels of the hosts' scan functions and the argument cells of one
// callback.
#include "uli_idxcell.h"
#include "uli_int.h"
#include "uli_scan.h"

namespace {

// Keeps two independent nesting levels, scans and vector texts, each -1 while none is open, and
// fills the argument cells of a callback in call order. Each successful enter needs one leave.
int scanlevel = -1, vectlevel = -1;

int enter(int *level) {
  // A refused enter leaves the level unchanged, so a leave after it would close the enclosing
  // level.
  if (*level >= ULI_SCANLEVELS - 1) {
    uli_err.code = ULI_ERR_OVERFLOW;
    return -1;
  }
  return ++*level;
}

void leave(int *level) {
  if (*level >= 0) --*level;
}

}  // namespace

int uli_scanenter() { return enter(&scanlevel); }
void uli_scanleave() { leave(&scanlevel); }
int uli_vecenter() { return enter(&vectlevel); }
void uli_vecleave() { leave(&vectlevel); }
int uli_scanlevel() { return scanlevel; }
int uli_vectlevel() { return vectlevel; }
void uli_scanresetlevels() { scanlevel = vectlevel = -1; }

UliCallArgs::UliCallArgs() {
  for (int k = 0; k < MAX; k++) {
    uli_celltemplate(&cells[k]);
    cells[k].ptr = nullptr;
    cells[k].slab = -1;
    ptrs[k] = &cells[k];
  }
}

UliCallArgs::~UliCallArgs() {
  // Storing an int frees the text a cell may hold.
  for (UliCell &c : cells) uli_setint(&c, 0);
}

void UliCallArgs::i(int v) { uli_setint(&cells[n++], v); }
void UliCallArgs::x(int v) { uli_setidx(&cells[n++], v); }
void UliCallArgs::d(double v) { uli_setdbl(&cells[n++], v); }
// A null text becomes the empty string; the cell counts as used even when storing fails.
bool UliCallArgs::s(const char *t) { return uli_setstr(&cells[n++], t ? t : "") == 0; }
