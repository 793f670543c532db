// lyt_bench section: group commands on the synthetic board.
#include "lyt_benchfx.h"

void lytbench::groupbench() {}
