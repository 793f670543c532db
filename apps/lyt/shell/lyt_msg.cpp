// The shell's message slots.
#include "lyt_msg.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "la_msg.h"

namespace {

// The built-in texts, from lyt_msg.msgtab (keys at most LA_MAXKEY bytes, capitals, unique).
constexpr LaBuiltin kBuiltins[] = {
#include "lyt_msg.inc"
};

LaSlots<LYT_M_COUNT> g_slots(kBuiltins);

}  // namespace

const char *lyt_msg(int id) { return g_slots.text(id); }

int lyt_loadmsgs() { return g_slots.load("lytmsg"); }

void lyt_msgreset() { g_slots.reset(); }
