// Creation of netlist change records (pin and gate swaps, part renames, package exchanges):
// the editing commands, the layout User Language functions and the placer bridge record each
// change of the netlist as an undoable item of the loaded layout instead of writing it into
// the netlist tables; the connectivity update (ldm_conn.h) applies the records that became
// alive in creation order and reverts those that died newest first.
//
// A record is an LDM_ITEM_NETCHANGE entry holding one LedNetChange (ldm_conn.h; five 32-bit
// ints PART1, PART2, ITEM1, ITEM2, MODE), entered with REFCNT 1 and made a placed node at the
// current undo level, so that its life follows the undo levels like any placed item. Created
// not applied: renames and package records carry the part in PART1 and -1 in PART2; a swap
// carries both parts (the same part twice for a swap inside one part).
#pragma once

// led_addswaprec: a swap of pin pin1 of netlist part part1 with pin pin2 of part part2 (pin
// indexes in the parts' pin lists). 0, or -1 when memory or the table is exhausted (nothing
// entered; the caller reports it).
int led_addswaprec(int part1, int pin1, int part2, int pin2);
// led_addrenamerec: a rename of netlist part `part` from the name of placement entry oldref to
// that of newref (both LDM_ITEM_NREF entries). 0 or -1 as above.
int led_addrenamerec(int part, int oldref, int newref);
// led_addpkgrec: an exchange of part's package definition olddef for newdef (LDM_ITEM_MACRO
// entries). The record's REF keeps the definition not in use referenced (olddef, whose count
// is raised). 0 or -1 as above.
int led_addpkgrec(int part, int olddef, int newdef);
