// lyt_bench section: trace commands on the synthetic board.
#include "lyt_benchfx.h"

void lytbench::tracebench() {}
