// The shell's message slots, merged from the message set "atrkmsg".
#include <cassert>
#include <vector>

#include "la_msg.h"
#include "rtp_shell.h"

namespace {

// The built-in texts, from rtp_msg.msgtab (keys at most LA_MAXKEY bytes, capitals, unique).
constexpr LaBuiltin kBuiltins[] = {
#include "rtp_msg.inc"
};

LaSlots<RTP_M_COUNT> g_slots(kBuiltins);

}  // namespace

const char *rtp_msg(int id) { return g_slots.text(id); }

int rtp_loadmsgs() { return g_slots.load("atrkmsg"); }
