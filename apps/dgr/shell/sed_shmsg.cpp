// The shell's message slots.
#include "sed_shmsg.h"

#include <cassert>
#include <vector>

#include "la_msg.h"
#include "sed_msg.h"
#include "sed_pickmsg.h"

namespace {

// The built-in texts, from sed_shmsg.msgtab (keys capitals, unique within the set).
constexpr LaBuiltin kBuiltins[] = {
#include "sed_shmsg.inc"
};

LaSlots<SED_SH_COUNT> g_slots(kBuiltins);

}  // namespace

const char *sed_shmsg(int id) { return g_slots.text(id); }

int sed_shloadmsgs() {
  std::vector<LaMsgEntry> view = sed_msgslots();
  if (!view.empty() && view.back().text == nullptr) view.pop_back();  // its end slot
  std::vector<LaMsgEntry> pick = sed_pickmsgslots();
  if (!pick.empty() && pick.back().text == nullptr) pick.pop_back();
  view.insert(view.end(), pick.begin(), pick.end());
  return g_slots.load("dgrmsg", view);
}

void sed_shmsgreset() { g_slots.reset(); }
