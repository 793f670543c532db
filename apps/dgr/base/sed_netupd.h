// The post-command connectivity update of the schematic editor with its net merge warning, and
// the hooks through which it reaches the tag update.
#pragma once

// sed_tagupdatehook: the tag update of tag symbols whose tag rules are not attached yet (null:
// none pending). It answers 0 when nothing was pending, 1 when it updated, -1 on failure (its
// message shown).
extern int (*sed_tagupdatehook)();

// The net merge check is editor integer parameter 4 (sed_ipar(SED_IP_NETJOIN)): 0 off, 1 or 2
// armed; commands that change connectivity arm it, sed_netupdate always clears it. The warning
// mask is integer parameter 7 (the model's sed_msgmask).
//
// sed_netupdate: brings the plan's connectivity up to date:
//   1. an overdrawn work area is redrawn first (the element, or the start screen without one);
//   2. (the rebuild keeps each name entry's number of the last rebuild as its previous one)
//   3. the rebuild runs inside one drawing path group, closed on every return;
//   4. after a rebuild with the check armed and the warning mask (sed_msgmask) lacking bit 2:
//      each named entry (not "@") whose number changed is compared with the first other named
//      entry of the same number and another name; an unknown pair gives the box "WARNUNG: Netze
//      '%s' und '%s' wurden zusammengefasst!" once and is listed; then every listed pair whose
//      names no longer share a number (or are gone) is dropped, from the last to the first;
//   5. the check is cleared; pending tag updates run, then the connectivity is rebuilt again;
//   6. without an element the changed flag is cleared;
//   7. after a rebuild the workspace limits follow the element boundary; a plan redraws its
//      marked nets and flagged nodes;
//   8. a rule system error kept during the rebuild is shown.
// 1 rebuilt, 0 nothing to do, -1 after "Zu wenig Speicherplatz!" or a failed tag update.
int sed_netupdate();
