// The pick layer's slots of dgr's message table.
#include "sed_pickmsg.h"

#include <cassert>
#include <iterator>

namespace {

// The built-in texts, from sed_pickmsg.msgtab.
const LaBuiltin kBuiltins[] = {
#include "sed_pickmsg.inc"
};

LaSlots<SED_PM_COUNT> g_slots(kBuiltins);

}  // namespace

const char *sed_pickmsg(int id) { return g_slots.text(id); }

std::vector<LaMsgEntry> sed_pickmsgslots() { return g_slots.table(); }

void sed_pickmsgreset() { g_slots.reset(); }
