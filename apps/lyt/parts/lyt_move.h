// Moves of a placed part's name, attribute texts and pins for that placement only: commands
// "%Nam&en bewegen" (605), "%Att&ribut bewegen" (609) and "%Bewegen Pin" (314). The library
// definition stays as it is; the new position goes into a moved-text entry of the placement.
//
// Chain of a placement (LDM_ITEM_NREF entry): REF leads to its newest moved-text entry
// (LDM_ITEM_REFTEXT), NXT from there through older ones to the definition (LDM_ITEM_MACRO), whose
// NXT starts the definition's own items (pin references, texts). A moved-text record holds, in
// the definition's coordinates (internal units, radians):
//   X, Y, ANGLE, SIZE (tenths of an inch; 0 for pins), MIRROR (relative to the placement),
//   LAYER  the attribute text's layer, -16384 for the part name, -1 for a pin,
//   MODE   0 part name position, 1 attribute or pin position, 2 attribute position drawn with a
//          connecting line,
//   STR    the attribute text's stored string or the pin name; empty for MODE 0.
// A chain holds at most one entry per (name or attribute, layer, string): a move replaces the
// entry it matches.
#pragma once

#include "ldm_types.h"

// Angle conventions of led_deftoworld / led_worldtodef.
enum {
  LED_POSE_PIN = 0,   // a nested placement (pin): angle r turns with the part, mirrored backwards
  LED_POSE_TEXT = 1,  // a text: its drawn angle is negated when it shows mirrored
};

// led_deftoworld: a pose (x, y, angle, mirror) given in the coordinates of definition def as
// placed by place, in place, to board coordinates: d = p - origin of def; d.y negated when place
// is mirrored; d turned by the placement angle a (quarter turns exact); position = place + d;
// mirror = mirror XOR place's mirror. Angle r: a pin gets a for r = 0, else a + r, or a + 2pi - r
// in a mirrored placement; a text gets a + r, or r - a when it shows mirrored (normalised to
// 0..2pi). led_worldtodef is the exact inverse (a mirrored text: r = angle + a, else
// r = angle - a; a pin in a mirrored placement: r = a - angle).
void led_deftoworld(const LdmRef *place, const LdmMacro *def, int conv, double *x, double *y,
                    double *angle, int *mirror);
void led_worldtodef(const LdmRef *place, const LdmMacro *def, int conv, double *x, double *y,
                    double *angle, int *mirror);

// led_nametextpos: the name text position of placement entry `entry` in the definition's
// coordinates: the first MODE 0 moved-text entry of its chain, else the definition's "$" text
// (text mode 1 in the low four bits), else the definition origin with angle 0, size 1, mirror
// 0. *mode is the "$" text's mode when there is one, else 0. 0, or -1 for an entry that is no
// placement of a definition.
int led_nametextpos(int entry, double *x, double *y, double *angle, int *mirror, double *size,
                    int *mode);

// Match rules of led_storemoved: which older moved-text entry of the chain gives way to the new
// one; in both the strings are equal too.
enum {
  LED_MOVED_CLASS = 0,  // the same kind class (MODE 0 versus 1 and 2), for 1 and 2 the same layer
  LED_MOVED_MODE = 1,   // the same MODE, for MODE 1 the same layer
};
// led_storemoved: a copy of placement node whose chain starts with a new moved-text entry of rec
// and keeps the older entries that rec does not replace under match rule match (LED_MOVED_*);
// the copy takes the node's flags and rules. The old node stays placed and drawn (the caller
// erases and deletes it). The copy, or null when memory ran out (nothing reported; what was
// entered is left to the pending undo step).
LdmNode *led_storemoved(LdmNode *node, const LdmRefText &rec, int match);

// led_attrmove: commands 605 (attribute 0: the part name) and 609 (attribute 1: an attribute
// text) in a layout or part definition: the picked text is dragged (led_placetext) and the
// placement replaced by a copy whose chain holds the new position. 0 (also cancelled or refused),
// -1 when memory ran out ("Zu wenig Speicherplatz!"; the pending undo step takes back what was
// entered).
int led_attrmove(int attribute);
// led_pinmove: command 314 in a layout: the picked pin of a part whose padstack, part definition
// or pin reference allows it is placed anew (led_placepart) and stored as a MODE 1 entry with
// layer -1. Results as led_attrmove.
int led_pinmove();

// lyt_movewire: wires 314, 605 and 609 into the command table.
void lyt_movewire();
