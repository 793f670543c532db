// Optimiser of the compiled code (not built yet: the code is stored as generated).

#include "opk_int.h"

int opk_optimize(OpkUnit *) { return 0; }
