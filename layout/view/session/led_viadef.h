// The standard vias of a layout or part definition as the live list holds them: the board
// outline (at most one) first, then the via definitions in slot order, then every other placed
// item. A standard via definition is a macro-table entry of type LDM_ITEM_VIADEF whose data
// (LdmViaDef) has TYP 0 (an empty data string) and whose REF is a padstack definition
// (LDM_ITEM_MACRO of class padstack). Via definitions with a non-zero TYP are skipped by the
// slot numbering. Slots 0 .. 11 (LED_VIASLOTS).
#pragma once

#include "ldm_types.h"

inline constexpr int LED_VIASLOTS = 12;  // standard via slots 0 .. 11

// led_isoutlinenode, led_isviadefnode, led_isstdvianode: the node is the board outline polygon,
// a via definition, a standard via definition (false for null).
bool led_isoutlinenode(const LdmNode *n);
bool led_isviadefnode(const LdmNode *n);
bool led_isstdvianode(const LdmNode *n);
// led_padstackmacro: the padstack definition of macro-table entry `entry`, null when the entry
// is no padstack (LDM_ITEM_MACRO of class padstack).
const LdmMacro *led_padstackmacro(int entry);

// led_outline: the board outline polygon's node when the first live node is one, else null.
LdmNode *led_outline();

// led_viadefnode: the node of the standard via in slot (*found 1). For slot -1 the node before
// the first via definition (the outline or null, *found 0). When the slot is not used: the last
// via definition node, else the outline, else null, with *found 0. Used as insertion point.
LdmNode *led_viadefnode(int slot, int *found);

// led_viadefpstk: the padstack definition entry of the standard via in slot when it is a
// padstack, else -1.
int led_viadefpstk(int slot);
