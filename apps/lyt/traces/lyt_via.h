// Standard vias of the layout editor: the ordered list of via definitions of a layout or part
// definition, the command that edits it, and the choice of a via padstack for a trace that
// changes layer; plus the element-list lookups these rely on.
//
// The standard via slots themselves (led_viadef.h) live with the display library.
//
// Widths are internal units (1/960 inch); the padstack rules "pstk_minwidth" and
// "pstk_maxwidth" are metres (accepted in -0.01 .. 1, 37795.27559055118 units per metre).
#pragma once

#include "ldm_types.h"
#include "led_viadef.h"

inline constexpr int LYT_VIASLOTS = LED_VIASLOTS;

// led_pstkonlayers: 1 when padstack definition entry pstk has copper pads on both layers (the
// pad layer matching of the via choice; -1 and layer2 -16384 as wildcards), 0 when not, -1 when
// the entry is no padstack or the scan failed.
int led_pstkonlayers(int pstk, int layer1, int layer2);

// led_findvia: scans the live vias (LDM_ITEM_UREF) without the work mark (LDM_NODE_EDIT) at
// (x, y) (within 0.01 per axis); unless both layers are -1, only vias whose padstack has copper
// on both layers count. 0 none, 1 one (*via set), 2 a second one matches or, with strict, the
// one found is anchored (LDM_NODE_GLUED); -1 on failure. via may be null.
int led_findvia(double x, double y, int layer1, int layer2, int strict, LdmNode **via);

// led_viaforwidth: the via padstack definition entry for a trace of width (internal units)
// between layer1 and layer2 (-5 the top layer, -1 all layers): the net's own via padstack when
// net (net number as items carry it in TREE, -1 none) names one, else the best standard via (ranked
// by layer span, distance to the middle of its width window and pad weight). -1 none, -2 out of
// memory.
int led_viaforwidth(int layer1, int layer2, int net, double width);

// led_addviadef: loads padstack pstkname (design file, else the current library; led_loadmacro)
// and enters a standard via definition for it after the via definition in slot pos (-1: before
// the first); a padstack that came from the library is copied into the design file. 0, or -1
// ("Zu viele Via Definitionen!" when slot 11 is taken, "Zu wenig Speicherplatz!", or the
// loader's message).
int led_addviadef(const char *pstkname, int pos);

// led_defvias: the command "%Definieren &Via(s)" (308): the dialog "Via(s) definieren", or side
// menu 133 with the prompt "Neu/Loeschen: Via Padstack Name ? " when dialogs are not in use.
// Adds a named padstack in name order or removes an existing standard via of that name; the
// first change opens an undo step. 0 ended, -1 refused or failed (the reason shown).
int led_defvias();

// lyt_viawire: wires 308 and fills the command helpers viadefpstk, viaconnects, viaat, viafor.
void lyt_viawire();
