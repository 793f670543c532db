// Schematic data model: tag references.
//
// A tag symbol's pins are tag pins (named placements inside the symbol macro with a tag type
// 1..6). A placed tag symbol links each tag pin to a target by name through a tag object (kind 8,
// SedTag) on its placement's attachment chain; the tag's first link is the tag pin. The target is
// resolved lazily into a node and a point (Manhattan distances, the first of equal candidates
// kept); the node lists the tags that point at it (grown by 5, freed when empty). When the target
// node is retired its list marks each tag for resolving and the tag's owner for redraw.
//
//   type  target                          name             value     point
//   1     a placed symbol                 symbol name      -         centre of the macro box
//   2     a pin of a placed symbol        symbol name      pin name  the pin's position
//   3     a net (global name)             net name         -         nearest segment point
//   4     a net pin (pin of a symbol)     symbol name      pin name  the pin's position
//   5     a net area (graphic area with   "tag_netarea"    -         nearest area corner
//         rule "tag_netarea")
//   6     a part area, as 5
//
// Record of a tag (SedTag): point, target node, owner node, size of the record with its two
// strings, type, needs-resolving byte, value (at most 40 bytes, stored behind the record), target
// name (at most 40 bytes). Records are made only by sed_tagnew (the value pointer points into
// the record itself), never by a plain record copy.
#pragma once

#include "ddb.h"
#include "sed_walk.h"

enum {
  SED_TAG_SYMBOL = 1,
  SED_TAG_PIN = 2,
  SED_TAG_NET = 3,
  SED_TAG_NETPIN = 4,
  SED_TAG_NETAREA = 5,
  SED_TAG_PARTAREA = 6,
};

// sed_tagnew: a registered tag {point 0, 0; no target; owner; type; needs resolving 0; value;
// target name} whose first link is the tag pin (one reference more). Not linked into any chain.
// -1 on lack of memory.
int sed_tagnew(int pin, int type, const char *name, const char *value, SedNode *owner);
// sed_rdtagrec: reads the fields of a tag record of a part list entry (int type, pin name, target
// name, value; names of at most 40 bytes) from the element open on h. For types 1..6, when the
// placement shown by node has a pin of that name whose tag type equals the type, a tag owned by
// node is put at the head of the placement's chain; other records are dropped. 0, or -1 with
// ddb_error (1 on lack of memory, else the token layer's code).
int sed_rdtagrec(DdbHandle h, SedNode *node);
// sed_tagresolve: finds the target of a tag without one from the tag pin's position (x, y):
// types 1, 2, 4 through the symbol of that name, 5 and 6 over the areas whose "tag_netarea"
// equals the name, 3 over the segments of the net of that global name (the nearest segment point).
// Nothing for other objects, a tag with a target or another type. 0, or -1 on lack of memory (a
// kept rule error).
int sed_tagresolve(int tag, double x, double y);
// sed_tagsettarget: the tag leaves its old target, joins the target node's tag list and takes the
// point and the node. 0, or -1 on lack of memory (the tag then has no target).
int sed_tagsettarget(int tag, double x, double y, SedNode *target);
// sed_scantaglink: during a walk at the marker level of a pin: *type the pin's tag type (-1 when
// the top level is no pin), and for a tag pin its tag among the enclosing placement's attachments:
// *found 1 with the pin position and the tag's point when the tag has a target, or when keep is
// set and it is marked for resolving (its old point, once), or when resolving finds one; the tag's
// mark is then cleared. *found 0 otherwise. Pending rules are applied first. 0, or -1 when that or
// the resolving ran out of memory.
int sed_scantaglink(int *type, int *found, double *px, double *py, double *tx, double *ty,
                    int keep);
// sed_tagtargetcb: the macro callback that finds the target point of types 1, 2 and 4 (the search
// set up by sed_tagresolve).
int sed_tagtargetcb(SedMacro *macro, int index, int inside, const char *name, int *pinnet,
                    int *busnet);
