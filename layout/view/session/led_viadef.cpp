// The standard via slots of the loaded element (led_viadef.h).
#include "led_viadef.h"

#include "ddb.h"
#include "ldm_scan.h"
#include "ldm_table.h"

namespace {

// Null-safe step from a live node to its table entry; the predicates below count on getting null
// back for a null node.
const LdmEntry *entryof(const LdmNode *n) { return n ? ldm_entry(n->POOL) : nullptr; }

}  // namespace

bool led_isoutlinenode(const LdmNode *n) {
  const LdmEntry *e = entryof(n);
  return e && e->data && e->TYP == LDM_ITEM_POLY &&
         static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_OUTLINE;
}

bool led_isviadefnode(const LdmNode *n) {
  const LdmEntry *e = entryof(n);
  return e && e->TYP == LDM_ITEM_VIADEF;
}

bool led_isstdvianode(const LdmNode *n) {
  const LdmEntry *e = entryof(n);
  return e && e->TYP == LDM_ITEM_VIADEF && e->data &&
         static_cast<const LdmViaDef *>(e->data)->TYP == 0;
}

const LdmMacro *led_padstackmacro(int entry) {
  const LdmEntry *e = ldm_entry(entry);
  if (!e || e->TYP != LDM_ITEM_MACRO || !e->data) return nullptr;
  const auto *m = static_cast<const LdmMacro *>(e->data);
  return m->CLASS == DDB_CLASS_LAYOUTPADSTACK ? m : nullptr;
}

LdmNode *led_outline() { return ldm_outlinefirst() ? ldm_tab.livehead : nullptr; }

LdmNode *led_viadefnode(int slot, int *found) {
  LdmNode *outline = nullptr, *lastdef = nullptr;
  int k = 0;
  if (found) *found = 0;
  for (LdmNode *n = ldm_tab.livehead; n && (led_isoutlinenode(n) || led_isviadefnode(n));
       n = n->next) {
    if (led_isoutlinenode(n)) {
      // Taken just while no via definition has been met, so the answer for slot -1 stays in front
      // of the definitions.
      if (!lastdef) outline = n;
      continue;
    }
    lastdef = n;
    if (!led_isstdvianode(n)) continue;
    // Counts standard definitions alone: with a standard one, one of non-zero TYP and another
    // standard one in a row, slot 1 is the third node. Slot -1 matches nothing here because k
    // starts at 0.
    if (k++ == slot) {
      if (found) *found = 1;
      return n;
    }
  }
  if (slot == -1) return outline;
  return lastdef ? lastdef : outline;
}

int led_viadefpstk(int slot) {
  int found = 0;
  LdmNode *n = led_viadefnode(slot, &found);
  if (!found) return -1;
  // A found node has passed led_isstdvianode, so its entry is not null; the fallback node returned
  // with found 0 may be null or the outline.
  const int ref = entryof(n)->REF;
  return led_padstackmacro(ref) ? ref : -1;
}
