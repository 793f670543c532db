// The fuzz targets' direct call of a system function handler: the arguments are pushed last
// argument first (strings copied by the push, other cells normalised), the handler runs and its
// result and the arguments are released again. The program is the test's own (UliTestProg).
#pragma once

#include <vector>

#include "ul_tables.h"
#include "uli.h"
#include "uli_test.h"

namespace ulfuzz {

// Calls system function name with args (argument 1 first) on program p.
inline void call(UliProgram *p, const char *name, const std::vector<UliCell> &args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    UliCell c = *it;
    if (c.type != ULI_STR) uli_cellnorm(&c);
    uli_pushval(p, &c);
  }
  UliCell *res = uli_cellalloc();
  uli_gethandler(opk_findsysfunc(name))(p, res);
  uli_cellfree(&res);
  uli_popn(p, uli_depth(p));
}

}  // namespace ulfuzz
