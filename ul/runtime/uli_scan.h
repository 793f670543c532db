// Shared pieces of the hosts' scan and rule functions (layout and schematic): the scan and
// vector-text levels, the argument cells of one callback, the rule list argument, rule names
// and the rule query string.
#pragma once

#include <string>
#include <vector>

#include "uli.h"

// ---- Levels ------------------------------------------------------------------------------------

inline constexpr int ULI_SCANLEVELS = 4;  // nested scans (and vector texts) at most

// uli_scanenter, uli_vecenter: enter the next scan or vector-text level: the new level (0..3),
// or -1 with runtime error 7 when four are active. uli_scanleave, uli_vecleave: back one level.
// uli_scanlevel, uli_vectlevel: the current level, -1 when none runs.
int uli_scanenter();
void uli_scanleave();
int uli_vecenter();
void uli_vecleave();
int uli_scanlevel();
int uli_vectlevel();
// uli_scanresetlevels: both levels back to -1 (a host's reset).
void uli_scanresetlevels();

// Enters a level on construction and leaves it on destruction, whatever the exit of the handler
// (also when the program is aborted inside a callback): both levels are back at -1 whenever the
// outermost program run has ended. level: the level entered, -1 when refused (error 7 set).
struct UliLevelGuard {
  bool vect;
  int level;
  explicit UliLevelGuard(bool v) : vect(v), level(v ? uli_vecenter() : uli_scanenter()) {}
  ~UliLevelGuard() {
    if (level >= 0) vect ? uli_vecleave() : uli_scanleave();
  }
  UliLevelGuard(const UliLevelGuard &) = delete;
  UliLevelGuard &operator=(const UliLevelGuard &) = delete;
};

// The argument cells of one callback (at most 10), released on destruction; filled in order.
struct UliCallArgs {
  static constexpr int MAX = 10;
  UliCell cells[MAX];
  UliCell *ptrs[MAX];
  int n = 0;
  UliCallArgs();
  ~UliCallArgs();
  UliCallArgs(const UliCallArgs &) = delete;
  UliCallArgs &operator=(const UliCallArgs &) = delete;
  void i(int v);
  void x(int v);  // an index value
  void d(double v);
  bool s(const char *t);  // false when the copy cannot be made
};

// ---- Rules -------------------------------------------------------------------------------------

// uli_rulename: normalises a rule name in place (lower case outside single quotes); 0, or -1
// when it is refused (blank or control character outside quotes, a plain name of more than 40
// bytes). A name that begins with ":" is an inline assignment (no length limit).
int uli_rulename(char *name);
// uli_rulelist: the rule list of argument n (a string, or an array of strings whose empty
// entries are skipped) into names. 0, or -1 with rule error 3 (a missing argument, an empty
// string, a non-string entry, a refused name).
int uli_rulelist(UliProgram *p, int n, std::vector<std::string> *names);
// uli_rulefailed: after a failed rule call: rule error 1 (lack of memory) stops the program
// (-1, runtime error -1); any other leaves result -1 (0).
int uli_rulefailed(UliCell *r);
// uli_rulequery: the query over the rule object (cls, num) and, with count 2, the loaded
// element (class 0, number 0) after it: arguments 3 subject, 4
// predicate, 5 query string, 6 the result, further values from 7 on. The query string: blanks
// and tabs skipped, case ignored, at most one leading "+" or "-" (the direction, "+" default),
// "%d", "%f", "%s" value items taking the further arguments in turn (a string non-empty), one
// "?d", "?f" or "?s" result item. r: the number of values found (the result argument takes the
// value when it is above 0 and a result item was given), -1 with rule error 3 for a bad query
// or a missing argument, -1 when the query failed. The handler's return (-1: program stopped).
int uli_rulequery(UliProgram *p, UliCell *r, int cls, int num, int count);
// uli_ruleerr: the code and detail text of the last rule error into arguments 1 and 2 (a number
// for codes 2 and 135, the name for 134, 138 and 139, else empty); clears the code.
int uli_ruleerr(UliProgram *p);
