// Part placement of the layout editor: parts onto a layout, pins (padstacks) onto a part
// definition, pads onto a padstack definition and vias onto a layout or part definition; the
// interactive placement loops that also serve the moves of later commands; deleting placements;
// the standard angle and the airline display while moving; the initial rules of a placement.
//
// A placement is a macro-table entry of type LDM_ITEM_NREF (named: part or pin) or
// LDM_ITEM_UREF (via or pad; TREE -1 when created) whose REF is the definition
// (LDM_ITEM_MACRO) or the newest of its moved texts (LDM_ITEM_REFTEXT, chained through NXT to
// the definition). Positions in internal units (1/960 inch), angles in radians.
//
// Editor state (lyt_placest): the last placement for "next" placements; the standard angle and
// mirror are layout double parameter 2 and integer parameter 20, the airline display while
// moving is integer parameter 22 (led_st().airlinedisp), the trace-end mode integer parameter
// 113 (0 none, 1 trace ends follow, 2 trace segments follow).
#pragma once

#include <string>

#include "ldm_types.h"
#include "led_copy.h"      // led_copyplacement
#include "led_shellcmd.h"  // led_angquadrant, led_stdangle

// led_reftoworld: the plan point of (lx, ly) given relative to a placement at (x, y) with angle
// and mirror (mirror negates y first, then the rotation; quarter turns exact).
// led_worldtoref: the inverse.
void led_reftoworld(double x, double y, double angle, int mirror, double lx, double ly, double *wx,
                    double *wy);
void led_worldtoref(double x, double y, double angle, int mirror, double wx, double wy, double *lx,
                    double *ly);

// The last placement (for "next" placements in part definitions) and the library of the last
// definition. Reset by lyt_placereset (tests, element loads leave it).
struct LytPlaceState {
  std::string lastlib;      // last library definition name
  std::string lastlibfile;  // library file it came from ("" from the design file)
  std::string lastname;     // last placed name
  double lastx = 0, lasty = 0, lastangle = 0;
  int lastmirror = 0;
};
LytPlaceState &lyt_placest();
void lyt_placereset();

// Arguments of the interactive placement loops.
struct LedPlaceArgs {
  int macro = -1;           // the definition (LDM_ITEM_MACRO entry)
  int texts = -1;           // first moved text entry of a placement being moved, -1 none
  int named = 0;            // 1: LDM_ITEM_NREF with name; 0: LDM_ITEM_UREF
  const char *name = "";    // the name of a named placement (at most 40 bytes)
  const char *prompt = "";  // the loop's prompt
  double x = 0, y = 0;      // start point (and the reference of relative jumps)
  double angle = 0;         // radians
  int mirror = 0;           // 0 or 1
  int layer = 0;            // layer offset (a pad: its layer)
  int moving = 0;           // an existing placement is moved (reference line from the start)
  int via = 0;              // a via (no rotation)
  int checklayer = -16384;  // net hint: layer of the online check, -16384 none
};

// led_placepart: the interactive placement loop (popup 102 for a named part in a layout, 186
// otherwise): rotations by quarter turns, angle input, mirroring, coordinate jumps, the part's
// nets, trace-end mode; a point whose placed definition leaves the workspace asks for the
// dynamic element limits. The new placed node at the current undo level, or null when
// cancelled (the pending edit aborted) or out of memory ("Zu wenig Speicherplatz!").
LdmNode *led_placepart(const LedPlaceArgs &a);
// led_placepad: the loop inside a padstack definition (popup 121; layer input; the position
// starts at the element origin). Result as led_placepart.
LdmNode *led_placepad(const LedPlaceArgs &a);

// lyt_defname: the name of definition entry (an LDM_ITEM_MACRO entry); "" for other entries.
const char *lyt_defname(int entry);

// led_iniruletext: the initial rule of one definition text: for a text beginning with "$?s:"
// and its "inival" value, the assignment ":pcb_rules:<rest of the text lower-cased, at most 40
// bytes>='<value>';" into out (cap bytes). The rule name must consist of letters, digits and
// "_", the value must hold no "'" and no control character and fit 250 bytes; otherwise
// nothing is built. 1 built, 0 not.
int led_iniruletext(const char *text, const char *inival, char *out, int cap);
// led_inirules: attaches the initial rules of definition macro to the new placed node: the
// assignments of its texts with an "inival" rule (led_iniruletext) and its "ref_rule" rule
// name (letters, digits and "_" only); rules reloaded and applied. 0 (also when nothing was
// attached or the rule system refused: the placement stays without them), -1 on lack of
// memory.
int led_inirules(LdmNode *node, int macro);

// led_placecmd: commands 300 (next 0, via 0), 303 (next 1) and 413 (via 1); name and library
// definition name may be empty (then asked). 0 placed, cancelled or refused (the reason shown,
// "Zu wenig Speicherplatz!" when memory ran out), -1 when a library definition could not be
// copied into the design file (the database error shown, the placement aborted).
int led_placecmd(int next, int via, const char *name, const char *libname);
// led_deletepart: command 302.
int led_deletepart();
// led_deleteupdated: command 307; the number of parts deleted, -1 refused.
int led_deleteupdated();
// led_airlinemode: command 310 (popup 125).
int led_airlinemode();

// lyt_placewire: wires 300, 302 to 305, 307, 309, 310 and 413 into the command table and
// led_nextname as the display library's nextname helper.
void lyt_placewire();
