// System functions of this group (filled in step by step).
#include "uli_int.h"

namespace {
const UliFuncDef defs[] = {{"", nullptr}};
}  // namespace

const UliFuncGroup uli_grp_syn = {defs, 0};
void uli_synreset() {}
