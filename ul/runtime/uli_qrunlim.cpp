// Typed forms of the expression statements: their run with the step budget counted (a test's
// or a fuzzer's; the loop and its state in uli_qrun.h).
#include "uli_qrun.h"

QRes uli_qrunlimited(UliProgram *p, UliXStmt *s, UliCell *cells, int sp, int fb, uint64_t budget) {
  return qrun<true>(p, s, cells, sp, fb, budget);
}
