// Group transformations of the layout editor: the one transformation of a group operation
// (rotation centre, angle with its quarter class, mirror, scale, target point, quadrant and
// area filters, target selection), the helpers that apply it to points, angles, arc senses and
// layers, the interactive placement that sets it, the re-creation of the matching placed items
// under the undo step, the group move and copy commands, the quick group settings, text move
// and copy, trace move and copy on the marked run, and the group time stamp with the fresh text
// identifiers of copied and loaded items.
//
// Units: internal units of 1/960 inch; angles in radians. Node flags: bit 1 group member
// (LDM_NODE_GROUP), bit 3 anchored (LDM_NODE_GLUED), bit 4 work mark (LDM_NODE_EDIT). Every
// change replaces items under the current undo step, so an undo restores the old items with
// their flags.
#pragma once

#include "ldm_types.h"
#include "led_stamp.h"

// ---- The transformation -----------------------------------------------------------------------

// LedGroupXf: valid for one operation; reset by led_grouprotate (and led_xformreset).
// Invariant: quarter is 0..3 exactly when angle is a multiple of pi/2 (within 1e-9), else -1
// with cosa/sina the cosine and sine of angle.
struct LedGroupXf {
  double cx = 0, cy = 0;  // rotation centre
  double angle = 0;       // rotation, [0, 2 pi)
  int quarter = 0;        // 0..3 quarter turns, -1 a general angle
  double cosa = 1, sina = 0;
  int mirror = 0;         // mirror about the horizontal axis (other board side)
  double scale = 1;       // negative: mirror about the vertical axis too
  double tx = 0, ty = 0;  // target point
  int quadrant = -1;      // -1 none; 0 upper right, 1 upper left, 2 lower left, 3 lower right
  double qx = 0, qy = 0;  // quadrant origin
  int area = 0;           // an area filter is installed (led_setareafilter)
  int targetsel = 0;      // the transformed items become the group
  int running = 0;        // a placement runs (lyt_getgroupdata reads the transformation)
};
// led_groupxf: the editor's transformation (process state).
LedGroupXf &led_groupxf();
// led_xformreset: angle 0, scale 1, no mirror, no quadrant, no area (freed), no target selection;
// the centre and the target point stay.
void led_xformreset();
// led_setareafilter: the polygon (n >= 3 points) is prepared as the area filter (null or n < 3
// only frees the old one). 0; -1 for lack of memory, -2 a polygon that cannot be prepared (no
// filter then).
int led_setareafilter(const GeoPoint *pts, int n);

// led_setrotation: the rotation angle (radians, normalised into [0, 2 pi)) with its quarter
// class.
void led_setrotation(double angle);
// led_xformpoint: transforms (x, y) in place: 1 moved; 0 left alone (outside the quadrant, or
// outside or on the area's outline). Steps: offset from the centre, mirror (dy negated), rotation
// by the quarter class or by the angle, x = dx * scale + tx, y = dy * |scale| + ty.
int led_xformpoint(double *x, double *y);
// led_xformangle: parts and vias (istext 0): rotation + (mirror ? -a : a); texts: a + rotation,
// the rotation negated when exactly one of the group mirror and textmirror is set. Result in
// [0, 2 pi).
double led_xformangle(double a, int istext, int textmirror);
// led_xformarcsense: arc types 1 and 2 exchange when exactly one of mirror and a negative scale
// applies; other types stay.
int led_xformarcsense(int arctype);
// led_xformlayer: with mirror only: documentary sides 0 and 1 exchange, signal layer 0 and the
// component side code -5 exchange, inner layer n <= top t becomes t - n, t < n < upper limit c
// becomes c - n + 1; other codes stay.
int led_xformlayer(int layer);

// ---- Placement and the transformation of placed items ------------------------------------------

// led_grouprotate: the interactive placement (the caller set the rotation centre cx, cy):
// resets the transformation, lets the user turn, mirror, scale and limit it (popup menu 128),
// and on finishing sets the target point and the rotation. dispentry: a macro-table entry drawn
// at the pointer (-1 none); (refx, refy) the reference point of the coordinate inputs and of
// the part area. 0 placed, -1 aborted.
int led_grouprotate(int dispentry, const char *prompt, double refx, double refy);
// led_groupplace: the placement of the items whose flags meet mask (anchored ones only with all
// set or the anchor override) about the rotation centre (cx, cy): led_grouprotate without a
// display entry (no moving display is drawn yet). 0 placed, -1 aborted.
int led_groupplace(const char *prompt, int all, int mask);
// led_grouptransform: re-creates every current placed item whose flags meet mask (anchored ones
// only with all set or the anchor override) transformed, under the current undo step; *count
// (may be null) the number re-created. 0, -1 for lack of memory ("Zu wenig Speicherplatz!"; items
// handled so far stay changed).
int led_grouptransform(int all, int mask, int *count);

// ---- Group time stamp and fresh text identifiers ------------------------------------------------

// The stamp itself (led_grouptimestamp, led_groupclearstamp, led_groupstamp) is shared with the
// schematic editor: led_stamp.h.
// led_groupnewids: while the stamp is set, gives node's rule object new values "<stamp>_<n>" for
// "mtextid", "autokeepout" and "measureid" (in this order, non-empty ones): n numbers the old
// values in order of first appearance over all three keys within the operation. 0 (also without
// stamp or rule object); -2 for lack of memory.
int led_groupnewids(LdmNode *node);

// ---- Commands ----------------------------------------------------------------------------------

int led_groupmove();
int led_groupcopy();
int led_setmovedisp();
int led_setanglerel();
int led_setelemsnap();
int led_setoutlinelayer();
// led_textmovecopy: move 1 moves a picked text, 0 copies it.
int led_textmovecopy(int move);
int led_cmdtracemove();
int led_cmdtracecopy();

// lyt_groupxfwire: wires 415, 416, 601, 602, 703, 704, 711..714 and the id restamp helper.
void lyt_groupxfwire();
