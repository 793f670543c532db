// Schematic data model: the records of the loaded schematic element.
//
// One schematic element (a plan, symbol, marker or label) is loaded per process. Every record of
// it and of every macro (symbol, label or marker element) it places is owned by a row of the
// object table (SedObject, addressed by a stable index, -1 meaning none); the top-level figures of
// the element are the nodes of the figure list (SedNode). A figure is never changed in place: a
// command makes a new object version and a new node and retires the old node, and each node
// carries the range of undo generations in which it is visible (sed_table.h).
//
// Units: coordinates, sizes and widths in internal units of 1/960 inch as 32-bit floats; angles in
// radians, counter-clockwise; connection lines in integer connection units of 0.1 mm
// (SED_CONUNIT internal units each). Names hold at most 40 bytes, texts and values 200.
//
// Object kinds and what their records hold (the kind equals the record code of the figure in the
// element file):
//   1 SedMacro       a placed element; next: its first content object; first: -1
//   2 SedPlace       unnamed placement; first: its attachments (5, 6, 8), ending in its macro
//   3 SedNamedPlace  symbol, label, port, or a pin inside a symbol; first as for 2
//   4 SedMarkerRef   a marker role (0 junction marker); first: the marker macro
//   5 SedTextPos     position of a placement's name or attribute text
//   6 SedAttrVal     attribute value; first: its SedAttrName
//   7 SedAttrName    interned attribute name (list through prev/next, head in the table)
//   8 SedTag         tag link of a tag pin; first: the tag pin (a kind 3 inside the tag macro)
//   16 SedPoly       polygon
//   17 SedText       text; first: the SedAttrName of a "$" text
//   18 SedConLine    connection line with its segments; first: its bus taps
//   19 SedBusTap     bus tap; first: the macro of its tap symbol
//   20 SedNamePat    name pattern of a symbol
#pragma once

#include "geo_point.h"

inline constexpr int SED_NAMELEN = 40;   // element, placement, attribute and pin names (bytes)
inline constexpr int SED_TEXTLEN = 200;  // texts, attribute values, comments, file names (bytes)

// Connection units: 0.1 mm. A world coordinate v becomes floor(v * SED_UNITCON + 0.5).
inline constexpr double SED_CONUNIT = 3.7795275590551185;  // internal units per connection unit
inline constexpr double SED_UNITCON = 0.2645833333333333;  // connection units per internal unit
// The element's coordinate space (GEO_COORDMAX, about 1,000 km): a coordinate or size read from a
// record lies within it, so that its connection units stay well inside int.
inline constexpr double SED_COORDMAX = GEO_COORDMAX;
inline constexpr int SED_CONLIMIT = 32512;  // connection coordinates lie within -32512..32512
// sed_conint: a whole number of connection units (already rounded) as an int, held within
// +-10^9: figures stored far off the grid, or with coordinates that are not numbers, still get
// an int (beyond every connection coordinate).
inline int sed_conint(double u) {
  constexpr double kFar = 1e9;
  if (!(u > -kFar)) return -static_cast<int>(kFar);
  return u > kFar ? static_cast<int>(kFar) : static_cast<int>(u);
}
inline constexpr double SED_UNITSPERMETRE = 37795.27559055118;  // rule lengths are metres

inline constexpr int SED_NET_UNSET = -16384;  // a node's connection points not yet assigned
inline constexpr int SED_ALLVARIANTS = 100;   // variant and rotation visibility of "always"

enum SedObjKind {
  SED_OBJ_FREE = -1,
  SED_OBJ_MACRO = 1,
  SED_OBJ_PLACE = 2,
  SED_OBJ_NAMEDPLACE = 3,
  SED_OBJ_MARKERREF = 4,
  SED_OBJ_TEXTPOS = 5,
  SED_OBJ_ATTRVAL = 6,
  SED_OBJ_ATTRNAME = 7,
  SED_OBJ_TAG = 8,
  SED_OBJ_POLY = 16,
  SED_OBJ_TEXT = 17,
  SED_OBJ_CONLINE = 18,
  SED_OBJ_BUSTAP = 19,
  SED_OBJ_NAMEPAT = 20,
};

// Element classes of schematic elements (the macro record's cls and the loaded element's).
enum {
  SED_CLASS_PLAN = 800,
  SED_CLASS_SYMBOL = 801,
  SED_CLASS_MARKER = 802,
  SED_CLASS_LABEL = 803,
};

// Polygon types (SedPoly::type); 0 and 5 are open lines, the others closed areas.
enum {
  SED_POLY_LINE = 0,     // "Grafiklinie"
  SED_POLY_AREA = 1,     // "Grafikflaeche"
  SED_POLY_HEAD = 3,     // area kept ahead of every other figure
  SED_POLY_CONTACT = 4,  // "Kontaktbereich"
  SED_POLY_DOTLINE = 5,  // "Punktlinie"
  SED_POLY_SELECT = 17,  // "Selektionsbereich"
};

// Node flags (SedNode::flags).
enum {
  SED_NODE_FIXED = 0x01,   // fixed figure (record code bit 0x40 of the element file)
  SED_NODE_GROUP = 0x02,   // selected into the group
  SED_NODE_REDRAW = 0x04,  // must be redrawn
  SED_NODE_MARK1 = 0x08,   // marks of the attribute and tag commands
  SED_NODE_MARK2 = 0x10,
  SED_NODE_GLUED = 0x40,  // rule "glued" set (never on connection line nodes)
};

// Segment flags (SedConSeg::flags) and point flags (SedConSeg::sflags, eflags).
enum {
  SED_SEG_GROUP = 0x02,  // selected into the group
  SED_SEG_GLUED = 0x40,  // rule "glued" of the segment
  SED_PT_PIN = 0x01,     // a pin contact at this end (stops merges and joins)
  SED_PT_SEG = 0x02,     // contact with another segment; both bits: a junction
  SED_PT_SYMPIN = 0x04,  // the pin contact is a symbol's pin (with SED_PT_PIN: 5)
};

// ---- Object table and figure list ------------------------------------------------------------

// A row of the object table. The refcount counts exactly the links that point at the object: a
// node showing it, another object's first or next link (a free row: next is the next free row).
struct SedObject {
  void *data;    // the record, owned by the row; null for a free row
  int refcount;  // links to the object; 0 or less with data: garbage
  int kind;      // SedObjKind, -1 for a free row
  int next;      // next object of the chain the object belongs to
  int first;     // first object attached to or referenced by this one
};

// A node of the figure list. Visible at generation g when first <= g < end (signed bytes).
struct SedNode {
  int object;      // index of the object it shows
  int rule;        // rule object number of the figure (rule class 1), -1 none
  SedNode *next;   // live chain (also the free chain of the node pool)
  SedNode *mnext;  // master chain
  SedNode *prev;   // live chain
  int *nets;       // one net per connection point when netcount > 1
  int netcount;    // SED_NET_UNSET until connectivity has run for the node
  int net;         // the net when netcount is 0 or 1
  int box[4];      // min x, min y, max x, max y in connection units, valid when boxok
  int *tags;       // tag objects (kind 8) whose target is this node
  int ntags, captags;
  unsigned char boxok;
  signed char first, end;  // generations
  unsigned char flags;     // SED_NODE_*
  unsigned char scratch;   // cleared by the post-command update
  unsigned char netlive;   // live at the last connectivity rebuild (its points are its nets)
  unsigned char netother;  // its points were flooded in another connection mode than the last
                           // complete rebuild's (a partition): flooded again by the next one
  unsigned char netlog;    // listed on the figure list's change log (SedFig::netlog)
  unsigned char netgrid;   // entered in the connectivity's cell index of node boxes
};

// sed_nodenets: the node's net entries (inline when the count is below 2), null without any.
inline int *sed_nodenets(SedNode *n) {
  if (n->netcount <= 0) return nullptr;
  return n->netcount > 1 ? n->nets : &n->net;
}

// ---- Object records (field order as the element file and the undo copies rely on) -----------

// Kind 1: a macro, the element a placement places.
struct SedMacro {
  float x1, y1, x2, y2;    // box
  float ox, oy;            // origin
  int refidx;              // reference-table index cached while the element is written, else -1
  int cls;                 // 800 plan, 801 symbol, 802 marker, 803 label
  unsigned char mode;      // macro mode: tag mode of a symbol (1 virtual, 2 netlist), 2 net label
  unsigned char state;     // load state: 0 not loaded, 1 contents loaded, 2 missing; bit 4 excluded
  unsigned char boxok;     // box computed from the contents
  unsigned char pinflags;  // rule "pin_move" 0..7, plus 8 for rule "pin_con"
  char name[SED_NAMELEN + 1];
};

// Kind 2: unnamed placement.
struct SedPlace {
  float x, y, angle;
  int selmatch;  // shown under a placement whose selector equals it
  int selector;  // passed to the contents
  unsigned char mirror;
};

// Kind 3: named placement.
struct SedNamedPlace {
  float x, y, angle;
  int selmatch, selector;
  int tagtype;             // tag type of a tag pin, 1..6; 0 otherwise
  int netref;              // cached net reference index: -1 not looked up, -2 absent
  unsigned char mirror;    // bit 0 mirrored; bit 7 marks a merged placement for renaming
  unsigned char pinflags;  // as SedMacro::pinflags
  char name[SED_NAMELEN + 1];
};

// Kind 4: marker reference.
struct SedMarkerRef {
  unsigned char role;  // 0 junction marker
};

// Kind 5: position of a placement's name text (key 0, name empty) or of the attribute ("$...")
// or pin text named by name (key 1); coordinates of the placed macro, relative to its origin.
struct SedTextPos {
  float x, y, angle, size;
  unsigned char mirror;
  unsigned char key;
  char name[SED_NAMELEN + 1];
};

// Kind 6: attribute value.
struct SedAttrVal {
  int pin;  // the pin (a named placement inside the placed macro), -1 for the whole part
  char value[SED_TEXTLEN + 1];
};

// Kind 7: attribute name, unique byte for byte.
struct SedAttrName {
  int prev, next;  // list of all attribute names
  char name[SED_NAMELEN + 1];
};

// Kind 8: tag link of a placed tag symbol's pin.
struct SedTag {
  float x, y;                  // resolved target point
  SedNode *target;             // target node, null when not resolved
  SedNode *owner;              // node of the placed tag symbol
  int size;                    // bytes of the record with both strings
  int type;                    // 1..6
  unsigned char resolve;       // set when the target node went away
  char *value;                 // value string, stored behind the name in this record
  char name[SED_NAMELEN + 1];  // target name
};

// Kind 16: polygon; count points follow (GeoPoint: corners and arc centres with their sense).
struct SedPoly {
  float width;    // plot width
  float dashlen;  // dash length (75.59055, 2 mm, by default)
  float dashgap;  // dash gap as a fraction of the dash length (0.4 by default)
  int selmatch;
  unsigned char type;     // SED_POLY_*
  unsigned char netarea;  // 1: a graphic area with a non-empty "tag_netarea" rule
  unsigned char dash;     // rule "poly_dash" 0..3 times 4
  unsigned char rotvis;   // rule "rot_vis", 100 always
  int variant;            // rule "vardocvis", 100 all variants
  int subtype;            // kept from the element file
  int count;
  GeoPoint points[1];
};

// Kind 17: text.
struct SedText {
  float x, y, angle, size;
  float width;  // plot width
  int selmatch;
  int tclass;   // rule "text_class" (a bit set)
  int variant;  // 100 all variants
  unsigned char mirror;
  unsigned char mode;    // alignment and frame bits
  unsigned char rotvis;  // 100 always
  int reserved;          // kept from the element file
  char text[SED_TEXTLEN + 1];
};

// A segment of a connection line: [start, end] along the line, start < end.
struct SedConSeg {
  int start, end;
  int rule;              // rule object number (rule class 4), -1 none
  unsigned char bus;     // 1 bus segment
  unsigned char flags;   // SED_SEG_*
  unsigned char sflags;  // start point flags SED_PT_*
  unsigned char eflags;  // end point flags
};

// Kind 18: the segments of one straight line of the connection grid, sorted by start, never
// overlapping; consecutive segments touch only where something meets.
struct SedConLine {
  int fixed;             // x of a vertical line, y of a horizontal one
  int count;             // segments, at least 1
  unsigned char orient;  // 1 vertical (x fixed), 0 horizontal (y fixed)
  SedConSeg segs[1];
};

// Kind 19: bus tap on a connection line.
struct SedBusTap {
  float angle;
  int pos;       // position along the line (connection units)
  int seg;       // index of the segment it sits on
  int selector;  // for the tap symbol's contents
  unsigned char mirror;
  char name[SED_NAMELEN + 1];  // tapped bus signal
};

// Kind 20: name pattern for automatic part names.
struct SedNamePat {
  char name[SED_NAMELEN + 1];
};

// Sizes for sed_recdup: head (with one item) and item of the records with items.
inline constexpr int SED_POLYHEAD = sizeof(SedPoly), SED_POLYITEM = sizeof(GeoPoint);
inline constexpr int SED_LINEHEAD = sizeof(SedConLine), SED_LINEITEM = sizeof(SedConSeg);
