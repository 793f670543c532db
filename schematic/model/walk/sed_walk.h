// Schematic data model: the object walk and the placement transforms.
//
// One traversal hands every figure of a node or bare object to the caller in element coordinates:
// it follows the object chains into placements, their attachments, the placed macros and their
// contents, keeps a stack of at most 20 placement transforms (SedXform) and calls one callback per
// macro entered, polygon, text, connection segment and junction point. While it runs, the scan
// accessors tell where it stands. It also hands out, in walk order, the nets the connectivity
// stored in the node: one per pin (the outermost marker level of each placement path) and one per
// connection segment.
//
// Transform of a stack entry T, for a point p of the level's macro:
//   q = p - (T.ox, T.oy); mirrored: q.y = -q.y; q turned counter-clockwise by T.angle (quarter
//   turns exact: (x, y) -> (-y, x), (-x, -y), (y, -x)); result q + (T.x, T.y).
// Mirroring thus flips about the macro's horizontal axis through its origin before the turn.
//
// Walks nest only through callbacks; each walk pushes above its own base depth and restores the
// scan state when it ends, whatever the exit. Not reentrant otherwise; process-global state.
#pragma once

#include "sed_types.h"

inline constexpr int SED_MAXDEPTH = 20;         // transform stack entries
inline constexpr int SED_LEVELPTS = 10;         // points of the static buffer of each stack depth
inline constexpr int SED_WALK_RAWCON = 0x8000;  // segments in macros in their own units

struct SedXform {
  double x, y;       // position of the level in element coordinates
  double ox, oy;     // origin of the level's macro (0 until the macro is reached)
  double angle;      // radians, accumulated, not normalised
  const char *name;  // name of a named placement or bus tap level, else null
  int angclass;      // 0..3 quarter turns, -1 another angle
  int selector;      // passed to the contents
  int inside;        // 1 when the level lies wholly inside the caller's window
  int cont;          // object at which the walk resumes when the level ends, -1 none
  int firstattach;   // first text position, attribute value or tag met at the level, -1 none
  int mirror;        // 0 or 1, accumulated
  int cls;           // element class of the level (the macro's once reached)
  int parentattach;  // pin level: first attachment of the enclosing symbol or label level
  int pinplace;      // pin level: the pin (named placement), else -1
  int bustap;        // the bus tap whose level this is or encloses, -1 none
  double sn, cs;     // sine and cosine of the angle when the class is -1
  // Level of a connection line's bus taps: the line, the index of its first segment's net in the
  // walked node's nets (-1 none) and the number of its segments with a net; line -1 elsewhere.
  int line, linenet, linenets;
};

// Callbacks. A connection, polygon or text callback answering non-zero aborts the walk.
// Macro: 0 skip the contents, 1 enter them (the level lies wholly inside), 2 enter them; any
// other answer aborts. pinnet and busnet point at the net of the current pin and of the tapped
// bus segment, or are null.
typedef int (*SedMacroFn)(SedMacro *macro, int index, int inside, const char *name, int *pinnet,
                          int *busnet);
// Connection: kind 0 the segment from (x1, y1), its start, to (x2, y2); kind 1 a junction point
// at (x1, y1) = (x2, y2). Connection units. net points at the segment's net or is null.
typedef int (*SedConFn)(SedConLine *line, int seg, int kind, int x1, int y1, int x2, int y2,
                        int bus, int inside, int *net);
// Polygon: the record's point count; the points transformed (the record's own at the base
// level); net only for a contact area; cls the level's class; bustap the level's bus tap.
typedef int (*SedPolyFn)(SedPoly *poly, const GeoPoint *points, int inside, int *net, int cls,
                         int bustap);
// Text: position, angle, mirror and size as shown, the shown string, the level's class, and the
// variant flag (1 for a variant attribute value).
typedef int (*SedTextFn)(SedText *text, double x, double y, double angle, int mirror, double size,
                         const char *shown, int inside, int cls, int variant);

// Process-global walk state.
struct SedWalk {
  SedXform stack[SED_MAXDEPTH];
  int depth = 0;               // entries in use
  int base = 0;                // depth when the running walk was entered
  int visited = -1;            // object the walk looks at
  int scanobj = -1;            // placement, named placement or bus tap whose level was opened last
  int flags = 0;               // figure flags: the node's, a reported segment's, a tapped segment's
  SedMacro *symbol = nullptr;  // symbol macro entered last
  int topnamed = -1;           // in a plan: the walked node's named placement, else -1
  int indexmode = 0;           // set by sed_walkindex: no selector, variant or class tests
  int plotpass2 = 0;           // second plot pass: polygons and texts are skipped
  double win[4] = {0, 0, 0, 0};              // test window: min x, max x, min y, max y
  GeoPoint buf[SED_MAXDEPTH][SED_LEVELPTS];  // point buffer of each stack depth
  char text[SED_TEXTLEN + 1] = "";           // the shown text of the last text reported
};
extern SedWalk sed_walk;

// ---- Transforms ----------------------------------------------------------------------------

// sed_xformpush: pushes an entry; -1 when 20 are in use (nothing pushed). Absolute (relative 0):
// the given position, angle and mirror. Relative: composed with the top entry T: position = T
// applied to (x, y); angle T.angle when angle is 0, else T.angle + (2 pi - angle under a mirrored
// T, else angle); mirror = mirror != T.mirror; inside flag and bus tap from T. Origin 0, class
// the loaded element's, attachments and pin -1; bus tap -1 when absolute.
int sed_xformpush(int mirror, int cont, double x, double y, double angle, int selector,
                  const char *name, int relative);
// sed_xformpoints: the points transformed by the top entry into *out: the input itself with an
// empty stack (0), the static buffer of the depth for up to 10 points (0), else a new array the
// caller frees with utl_free (1); -1 on lack of memory. A mirrored entry reverses the order; the
// point types are copied.
int sed_xformpoints(const GeoPoint **out, const GeoPoint *points, int count);
// sed_xformpt: one point by the top entry (unchanged with an empty stack); 0.
int sed_xformpt(double x, double y, double *ox, double *oy);
// sed_xformbox: the box of the rectangle (x1, y1)-(x2, y2) of a macro with origin (ox, oy)
// placed at (x, y) with angle and mirror; 0, or -1 when the stack is full (depth kept).
int sed_xformbox(double x, double y, double angle, int mirror, double ox, double oy, double x1,
                 double y1, double x2, double y2, double *minx, double *miny, double *maxx,
                 double *maxy);
// sed_xformrectvis: the rectangle (x1, y1)-(x2, y2) in the top entry's macro coordinates
// against the test window: 0 outside, 1 inside, 2 partly inside or not known (another angle).
int sed_xformrectvis(double x1, double y1, double x2, double y2);
// sed_setwindow: the test window of sed_xformrectvis (element coordinates).
void sed_setwindow(double minx, double maxx, double miny, double maxy);

// ---- Walks ---------------------------------------------------------------------------------

// sed_walkobject: walks a node (x, y, angle offset the whole figure; flags: SED_WALK_RAWCON and
// the initial inside value). 0, or -1 when a push failed (more than 20 levels), a callback
// aborted, memory ran out, or the hidden text class query ran out of memory. Callbacks may be
// null; without a macro callback every macro is entered.
int sed_walkobject(SedNode *node, double x, double y, double angle, int flags, SedMacroFn macro,
                   SedConFn con, SedPolyFn poly, SedTextFn text);
// sed_walkindex: the same for a bare object outside the figure list (no rules, no nets), with
// the selector, variant, hidden class and second plot pass tests skipped.
int sed_walkindex(int object, double x, double y, double angle, int flags, SedMacroFn macro,
                  SedConFn con, SedPolyFn poly, SedTextFn text);
// sed_walktext: the text driver: reports one text with its visibility tests, its placement and
// the callback. 0, or -1 when the callback answered non-zero.
int sed_walktext(SedTextFn fn, SedText *text, int inside, int nested, int attrname, int rule,
                 int hidden);
// sed_walkreset: empty stack, scan state cleared, both modes off.
void sed_walkreset();

// ---- Scan accessors (for callbacks and the scan functions) -----------------------------------

// sed_scantop: the top entry's position, angle, mirror and selector (all 0 with an empty stack).
void sed_scantop(double *x, double *y, double *angle, int *mirror, int *selector);
int sed_scanangclass();   // the top entry's angle class; 0 with an empty stack
int sed_scancuridx();     // the object being visited
int sed_scanrefidx();     // the scan object
int sed_scanbustapidx();  // the top entry's bus tap; -1 with an empty stack
int sed_scanclass();      // above the walk's base: the top entry's class - 800, else the element's
int sed_scandepth();      // the stack depth
int sed_scanflags();      // the current figure flags
// sed_scantagpin: 1 when the top entry is a marker level whose pin is a tag pin, else 0.
int sed_scantagpin();
// sed_xformtop: the top entry, null with an empty stack.
const SedXform *sed_xformtop();
