// Typed forms of the expression statements: their run with no step budget counted, and the entry
// that chooses the run (the loop and its state in uli_qrun.h).
#include "uli_qrun.h"

uint64_t uli_qepochs = 0;
UliXStmt uli_qnone;

QRes uli_qrun(UliProgram *p, UliXStmt *s, UliCell *cells, int sp, int fb, uint64_t budget,
              bool limited) {
  return limited ? uli_qrunlimited(p, s, cells, sp, fb, budget)
                 : qrun<false>(p, s, cells, sp, fb, budget);
}
