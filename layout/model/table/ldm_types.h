// Layout data model: the records of the loaded layout element.
//
// One layout element (a layout, library part, padstack or pad) is loaded per process. Its
// definitions and items live in the macro table (LdmEntry, addressed by a stable index), the
// items placed in the element itself in the placed-item list (LdmNode). Every entry's data
// points to one of the item records below, chosen by the entry's TYP.
//
// Units: coordinates, widths, radii and sizes in internal units of 1/960 inch, held as 32-bit
// floats; text SIZE in tenths of an inch (1.0 = 96 units); angles in radians.
#pragma once

#include <cstdint>

#include "geo_point.h"

// Item types of the macro table (LdmEntry::TYP); -1 marks a free slot.
enum {
  LDM_ITEM_FREE = -1,
  LDM_ITEM_MACRO = 1,       // macro definition; NXT = first item of the macro
  LDM_ITEM_VIADEF = 4,      // via definition; REF = the padstack macro
  LDM_ITEM_UREF = 5,        // via; REF = the padstack macro
  LDM_ITEM_NREF = 6,        // part reference; REF = macro, or chain of moved texts ending in it
  LDM_ITEM_REFTEXT = 7,     // moved name or attribute text of a reference
  LDM_ITEM_ATTRVAL = 8,     // attribute value (text); REF = name entry, NXT = next value
  LDM_ITEM_ATTRNAME = 9,    // attribute name (text), one entry per distinct name
  LDM_ITEM_POLY = 16,       // polygon; a hatch area owns its chain of parts through REF
  LDM_ITEM_LINE = 17,       // path
  LDM_ITEM_TEXT = 18,       // text; REF = attribute name entry of a "$" text
  LDM_ITEM_DRILL = 19,      // drill hole
  LDM_ITEM_NETCHANGE = 20,  // netlist change record
  LDM_ITEM_POWAREA = 22,    // split power plane area record
  LDM_ITEM_DRCERR = 48,     // design rule error record
};

// Polygon kinds (LdmPoly::TYP).
enum {
  LDM_POLY_COPPER = 1,      // copper area
  LDM_POLY_KEEPOUT = 2,     // keepout area
  LDM_POLY_OUTLINE = 3,     // board outline
  LDM_POLY_POWER = 4,       // power plane area (with net)
  LDM_POLY_DOCLINE = 5,     // documentary line (open)
  LDM_POLY_DOCAREA = 6,     // documentary area
  LDM_POLY_FILL = 7,        // fill area (with net)
  LDM_POLY_HATCH = 8,       // hatch area; owns chained polygons and paths
  LDM_POLY_SPLITPOWER = 9,  // split power plane (with net)
  LDM_POLY_SELECT = 16,     // selection area; never written
};

// Layer codes (LdmLayerCode).
enum {
  LDM_LAYER_ALL = -1,       // all signal layers
  LDM_LAYER_OUTLINE = -2,   // board outline
  LDM_LAYER_OLDDOC = -3,    // old code, read as 1025
  LDM_LAYER_AIRLINES = -4,  // airlines; paths on it are not loaded
  LDM_LAYER_TOP = -5,       // the top signal layer
  LDM_LAYER_INNER = -6,     // the inner layers
  LDM_LAYER_DRILL = -7,     // drill holes
  LDM_LAYER_WORK = -8,      // workspace
  LDM_LAYER_ORIGIN = -9,    // origin
  LDM_LAYER_DRCERR = -10,   // design rule errors; hidden error identifiers (texts)
  LDM_LAYER_HIGHLIGHT = -11,
  LDM_LAYER_FIXED = -39,
  LDM_LAYER_ANCHORED = -40,
  LDM_LAYER_NONE = -16384,  // no layer (-0x4000)
  LDM_LAYER_SIGNALS = 100,  // signal layers 0..99
  LDM_LAYER_POWER = 768,    // power layers 768..779
  LDM_POWERLAYERS = 12,
  LDM_LAYER_DOC = 1024,  // documentary layer n, side s: 1024 + 16 n + s
  LDM_STACKPOS = 112,    // layer-stack positions
};
typedef int LdmLayerCode;

// Not-computed marker of connectivity fields and not-set marker of layer settings.
inline constexpr double LDM_UNITS_PER_MM = 37.795275590551185;  // internal units per mm
inline constexpr int LDM_UNSET = -0x4000;
// The element's coordinate space (GEO_COORDMAX): a coordinate, size, width or radius read from a
// record, and the box and origin of an element, lie within it; beyond it (or not a number) the
// element is damaged.
inline constexpr double LDM_COORDMAX = GEO_COORDMAX;

// Name and text limits (bytes, without the terminator).
inline constexpr int LDM_NAMELEN = 40;    // element, part, net, attribute, rule names
inline constexpr int LDM_TEXTLEN = 200;   // texts of the layout, comments
inline constexpr int LDM_VALUELEN = 250;  // string values of inline rule assignments

// An entry of the macro table. data is owned by the entry (utl_malloc); null in a free slot.
struct LdmEntry {
  void *data;
  int REFCNT;  // holders of the entry; released once 0 or less
  int TYP;     // LDM_ITEM_*, -1 in a free slot
  int NXT;     // next entry of its chain, -1 at the end; next free slot in a free slot
  int REF;     // entry referred to, -1 none
};

// A placed item. Alive at undo level L when INSAGE <= L < DELAGE.
struct LdmNode {
  int POOL;                    // macro-table index of the item's entry
  int RULEOBJID;               // rule object (slot) in the rule system, -1 none
  LdmNode *next;               // live list; next free node in a free node
  LdmNode *nextall;            // list of all nodes
  LdmNode *prev;               // live list
  LdmNode *nextconf;           // conflict list of the design rule check
  int *levlist;                // connectivity levels: &levinline when LEVN is 1, else owned
  int LEVN;                    // number of connectivity levels; -16384 until computed
  int levinline;               // the single level when LEVN is 1
  int TREE;                    // tree (net) number; -16384 until computed
  int16_t RLX, RLY, RUX, RUY;  // raster box (cells of 0.01 inch)
  int16_t raslayer;            // layer of the raster box; -16384 while not computed
  int8_t INSAGE;               // level of creation
  int8_t DELAGE;               // level of deletion; undo depth + 1 while not deleted
  uint8_t flags;               // LDM_NODE_*
  uint8_t wflags;              // work flags of the connectivity update
};

// Node flag bits.
enum {
  LDM_NODE_FIXED = 0x01,
  LDM_NODE_GROUP = 0x02,
  LDM_NODE_SHORT = 0x04,
  LDM_NODE_GLUED = 0x08,  // rule "glued": ldm_delitem keeps the item
  LDM_NODE_EDIT = 0x10,   // used by the editing commands
};

// A point of a stored polygon or path (same layout as GeoPoint).
typedef GeoPoint LdmPoint;

// Item records (the data of an entry, by TYP). Fields not read from the element file are set
// by the reader as commented.

struct LdmVia {  // LDM_ITEM_UREF
  float X, Y, ANGLE;
  int TREE;    // -1 in a layout element; read from the traces element
  int LAYOFF;  // layer offset
  char MIRROR;
  char padflag;  // 0 on reading; rule "pad_ftdflag"
};

struct LdmRef {  // LDM_ITEM_NREF
  float X, Y, ANGLE;
  int LAYOFF;
  char MIRROR;
  char pinmove;  // 0 on reading; rule "pin_move"
  char NAME[LDM_NAMELEN + 1];
};

struct LdmViaDef {  // LDM_ITEM_VIADEF
  char TYP;
};

struct LdmRefText {  // LDM_ITEM_REFTEXT; coordinates relative to the reference
  float X, Y, ANGLE, SIZE;
  int LAYER;  // -16384 when the record has no name
  char MIRROR;
  char MODE;                  // 0, 1 or 2
  char STR[LDM_NAMELEN + 1];  // empty when MODE is 0
};

struct LdmPoly {  // LDM_ITEM_POLY, allocated with ldm_allocrec(PN, ...)
  float WIDTH;    // 0 on reading; rule "plotwidth"
  float DASHLEN;  // 75.59055 (2 mm)
  float DASHSPC;  // 0.4
  int LAYER;
  int TREE;     // net number, -1 none
  char TYP;     // LDM_POLY_*
  char SUBTYP;  // 0 on reading; rule "poly_subtype"
  char MVIS;    // bits 0-1 and 4 visibility, bits 2-3 dash mode
  int VAR;      // 100; rule "vardocvis"
  int PN;
  LdmPoint P[1];
};

struct LdmLine {  // LDM_ITEM_LINE, allocated with ldm_allocrec(PN, ...)
  float WIDTH;
  int LAYER;
  int conmark;  // -16384 on reading (connectivity)
  int TREE;     // as stored; -1 not yet joined
  int PN;
  LdmPoint P[1];
};

struct LdmText {  // LDM_ITEM_TEXT
  float X, Y, ANGLE, SIZE;
  float WIDTH;  // 0 on reading; rule "plotwidth"
  int LAYER;
  int VAR;  // 100 on reading; rule "vardocvis"
  int MODE;
  char MIRROR;
  char STR[LDM_TEXTLEN + 1];
};

struct LdmDrill {  // LDM_ITEM_DRILL
  float X, Y, RAD;
  int CLASS;
  int powmask;  // 0 on reading; rule "drl_powlaymask"
  int htmask;   // 0 on reading; rule "drl_htmask"
  char maskchg;
  char written;
};

struct LdmMacro {                      // LDM_ITEM_MACRO
  float MLX, MLY, MUX, MUY, MNX, MNY;  // 0 until loaded
  int refidx;  // reference-table index in the element being written, -1 none yet
  int CLASS;
  char COMP;     // 0 not loaded, 1 loaded, 2 not found; bit 0x04 excluded from a pass
  char boxdone;  // the stored box has been computed (ldm_macroboxes)
  char pinmove;  // rule "pin_move"
  char NAME[LDM_NAMELEN + 1];
};

// Element state record: kept per undo level.
struct LdmState {
  double MLX, MLY, MUX, MUY;    // workspace box
  double MNX, MNY;              // origin
  int T;                        // top layer
  int B;                        // inner base: 0, or 1 with layer 2 plus inner layers
  int L;                        // layer limit
  int pownet[LDM_POWERLAYERS];  // net table index per power layer, -1 none
  unsigned char mirror;         // 0 mirroring active, 1 inactive
};
