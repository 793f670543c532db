// Drill holes of the layout editor: the interactive drill placement inside a padstack
// definition (position, diameter, drill class and mirror drill class, and the keepout area
// offered over a hole of a padstack without copper) and the commands "%Bo&hrung setzen" (607),
// "Bohrung l&oeschen" (608) and "%Bohrun&g aendern" (610).
//
// Drill record (LdmDrill, an LDM_ITEM_DRILL entry): X, Y position and RAD radius (internal
// units, 1/960 inch); CLASS bits 0-4 the drill class (0 "-", 1..26 "A".."Z"), bit 7 set when a
// mirror drill class is given, bits 8-12 the mirror drill class (used for a padstack placed
// mirrored); other bits are kept.
//
// The drill class layers are the layer codes -12 down to -38; the commands make them visible
// (colour 15) before they pick or place.
#pragma once

// Drill class word fields.
constexpr int LYT_DRL_CLASS = 0x1f;      // bits 0-4
constexpr int LYT_DRL_HASMIRROR = 0x80;  // bit 7
constexpr int LYT_DRL_MIRRORSHIFT = 8;   // bits 8-12
constexpr int LYT_DRL_MIRROR = 0x1f << 8;

// The last drill diameter (internal units): the default of the next diameter question, set by
// every placement. 0 at start.
double &lyt_drilldiam();

// led_placedrill: places a drill hole interactively in the loaded padstack, starting at (x, y)
// with radius rad and class word cls (internal units); change 1 when it replaces a drill hole
// the caller has deleted (the point input then draws a reference line from the start). Popup
// 110 moves it, sets diameter and classes, places or aborts. After the placement a padstack
// with no item on a signal layer, all layers or the inner layers is offered a keepout area on
// all layers over the hole. 0 placed; 1 aborted (the pending edit undone); -1 out of memory
// ("Zu wenig Speicherplatz!").
int led_placedrill(double x, double y, double rad, int cls, int change);

// led_drillhassignal: element-scanner layer test of the placement's scan: notes a layer code
// that is a signal layer (0..99), all layers (-1) or the inner layers (-6). Returns 0 (the
// item need not be looked at further).
int led_drillhassignal(int layer);

// Commands: 0 (done, cancelled or refused with the reason shown), -1 out of memory.
int led_cmdsetdrill();  // 607
int led_deletedrill();  // 608
int led_changedrill();  // 610

// lyt_drillwire: wires 607, 608 and 610 into the command table.
void lyt_drillwire();
