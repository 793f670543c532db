// The interpreter's interface for the tests and fuzz targets of its hosts: a program context
// of their own for direct calls of system function handlers, and the test switches of a run.
// Implemented in uli_test.cpp. Never used by a product.
#pragma once

#include "uli.h"

// uli_progmake: a program context with no code, an empty stack and no open files, on which a
// test pushes arguments (uli_pushval) and calls a handler (uli_gethandler). Null on memory
// failure. uli_progfree: pops what is left on its stack, closes the files its calls opened and
// frees it; null is ignored.
UliProgram *uli_progmake();
void uli_progfree(UliProgram *p);
// UliTestProg: a context of uli_progmake for a test's scope, freed at its end; it stands for
// its program pointer wherever a UliProgram * is asked for.
struct UliTestProg {
  UliProgram *p = uli_progmake();
  UliTestProg() = default;
  UliTestProg(const UliTestProg &) = delete;
  UliTestProg &operator=(const UliTestProg &) = delete;
  ~UliTestProg() { uli_progfree(p); }
  operator UliProgram *() const { return p; }
};

// uli_fcloseall: closes every file the program's calls opened (fopen), as the end of a run does.
void uli_fcloseall(UliProgram *p);

// Test switches of a run, both off in every product. uli_singleops nonzero: a program loaded
// while it is set runs every opcode alone (no fused sequences), with the same results, errors
// and step budget. uli_stepbudget: the opcodes a run may still execute, -1 unlimited; a run
// that uses it up stops with an error, and the budget left is written back when a run ends.
extern int uli_singleops;
extern long uli_stepbudget;
