// The shell's message slots, merged from the message set "artsmsg" (the data library's slots
// from the same set).
#include <cassert>
#include <vector>

#include "cvw_host.h"
#include "cvw_shell.h"
#include "la_msg.h"

namespace {

// The built-in texts, from cvw_shellmsg.msgtab (keys at most LA_MAXKEY bytes, capitals, unique).
constexpr LaBuiltin kBuiltins[] = {
#include "cvw_shellmsg.inc"
};

LaSlots<CVW_M_COUNT> g_slots(kBuiltins);

}  // namespace

const char *cvw_shellmsg(int id) { return g_slots.text(id); }

int cvw_loadmsgs() {
  if (g_slots.load("artsmsg") < 0) return -1;
  return la_loadlang("artsmsg", cvw_msgtable());
}
