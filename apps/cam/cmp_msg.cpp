// The shell's message slots, merged from the message set "cammsg".
#include <cassert>
#include <vector>

#include "cmp_shell.h"
#include "la_msg.h"

namespace {

// The built-in texts, from cmp_msg.msgtab (keys at most LA_MAXKEY bytes, capitals, unique).
constexpr LaBuiltin kBuiltins[] = {
#include "cmp_msg.inc"
};

LaSlots<CMP_M_COUNT> g_slots(kBuiltins);

}  // namespace

const char *cmp_msg(int id) { return g_slots.text(id); }

int cmp_loadmsgs() { return g_slots.load("cammsg"); }
