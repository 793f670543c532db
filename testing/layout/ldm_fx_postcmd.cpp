// Test-only post-command update of the data model.
#include "ldm_fx_postcmd.h"

#include "drc.h"
#include "ldm_airline.h"
#include "ldm_table.h"

namespace ldmfix {

void begincmd() {
  if (!ldm_takenewlevel()) return;
  // The levels move down so that the current one becomes N - 1; the element states of the
  // levels move with them, and the fresh level N starts with the current state.
  const int n = ldm_tab.depth, shift = ldm_tab.current - (n - 1);
  ldm_undotrim();
  if (!ldm_tab.slots) return;
  if (shift >= 0) {
    for (int k = 0; k < n; k++) ldm_undocopystate(k, k + shift <= n ? k + shift : n);
  } else {
    for (int k = n - 1; k >= 0; k--) ldm_undocopystate(k, k + shift >= 0 ? k + shift : 0);
  }
  ldm_tab.slots[n] = ldm_elem.state;
  ldm_tab.curslot = n;
  ldm_tab.prevslot = n - 1;
}

int postcmd(LdmProgress progress) {
  drc_flagshorts();
  int rc = ldm_connect(1, 0, progress);
  if (rc < 0) return rc;
  if (ldm_updmincon(nullptr) < 0) return -1;
  if (drc_checknew(drc_getselfexcl(), drc_getkeepoutmask(), nullptr) < 0) return -1;
  return rc;
}

int undo() {
  ldm_undostep();
  return postcmd();
}

int redo() {
  ldm_redostep();
  return postcmd();
}

}  // namespace ldmfix
