// Commands on the whole group that need no placement: delete (705, also the second half of a
// cut), fix and release (709, 710) and the macro change of the group's parts, pins or pads (708)
// with the netlist bookkeeping of a package change.
//
// Anchored members (node flag bit 3) are skipped by delete and macro change unless the anchor
// override (lyt_groupsel.h) is on; fix and release change them too. Every command opens its
// undo step first; items are re-created (new placed node, old one deleted under the step), so
// that undo brings back the old items with their flags.
//
// Macro change by loaded element class:
//   layout (100)   parts (named references, LDM_ITEM_NREF)   to part macros (101)
//   part (101)     pins (named references, LDM_ITEM_NREF)    to padstacks (102)
//   padstack (102) pads (unnamed references, LDM_ITEM_UREF)  to pads (103)
#pragma once

// led_groupdelete: erases and deletes every member that is not anchored; status "%d Elemente
// geloescht.", or with anchored members the error "%d Element(e) geloescht, %d verankerte(s)
// unveraendert!". 0 (also refused without an element).
int led_groupdelete();

// led_groupfix: re-creates every member with a macro-table entry with flag bit 0 set (fix 1) or
// cleared (fix 0); status "%d Elemente fixiert." / "%d Elemente freigegeben." with the number
// whose bit changed. 0; -1 when memory ran out ("Zu wenig Speicherplatz!") or the attribute
// copy failed (reported by it).
int led_groupfix(int fix);

// led_groupmacro: the library element chosen in the library dialog (the current library and
// the last chosen name first) becomes the macro of every unanchored member of the class's item
// type. In a layout a netlist part with another macro changes only when the new name is one of
// its alternative packages: the netlist part takes the macro, its pins are bound again
// ("Einige angeschlossene Pins fehlen!" when a pin has no counterpart) and a package change
// record is added; a netlist part that already has it gets its pins bound again; parts outside
// the netlist, pins and pads change without bookkeeping. A macro taken from the library file is
// copied into the design file before anything refers to it; when that copy fails the pending
// step is aborted (the database error shown). 0 (also cancelled or refused); -1 when memory ran
// out or the copy failed.
int led_groupmacro();

// lyt_groupeditwire: the handlers of commands 705, 708, 709 and 710.
void lyt_groupeditwire();
