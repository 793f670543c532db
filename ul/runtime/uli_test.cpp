// Program contexts and test switches for the hosts' tests (uli_test.h).
#include "uli_test.h"

#include <new>

#include "uli_int.h"

UliProgram *uli_progmake() { return new (std::nothrow) UliProgram(); }

void uli_progfree(UliProgram *p) {
  if (!p) return;
  uli_popn(p, uli_depth(p));
  uli_fcloseall(p);
  delete p;
}
