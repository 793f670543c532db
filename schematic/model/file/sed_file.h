// Schematic data model: the element file format of plans, symbols, markers and labels (classes
// 800 to 803) and its record reader and writer.
//
// Tokens (design database element stream, through the layout data model's sticky wrappers):
// int, float (every real, also those held as doubles), name (string of at most 40 bytes), text
// (200), long text (250), ref (reference token: element by class and name). A byte field is an
// int holding the sign-extended byte; the reader keeps its low 8 bits.
//
// Element:
//   float x1, y1, x2, y2 (boundary), ox, oy (origin)
//   header records: 31 (element rules); plan: [46 when written as a group], 32, 33;
//                   symbol and label: 34; marker: none
//   figure records, each figure followed by its rule record 31 when its node carries rules
//   int 0
//
//   code  fields after the code                                              followed by
//    0    -                                                                  end
//    2    float x, y, angle, int selmatch, int selector, int mirror          ref of the macro
//    3    name, int tag pin type (absent in old elements: a float follows),  ref of the macro
//         float x, y, angle, int selmatch, int selector, int mirror
//    4    int marker role (0 junction marker)                                ref of the marker
//    5    int key (0 name text, 1 attribute or pin text), [name when key 1], chained: further 5,
//         float x, y, angle, size, int mirror                                then 2, 3, 4 or 18
//   16    int n >= 1, int subtype, int polygon type, n x (int point type,    -
//         float x, float y)
//   17    text, float x, y, angle, size, int reserved, int flags (bit 0      -
//         mirror, the mode byte above it)
//   18    int n (negative: the segments carry rule slots), int major, int    -
//         orientation (0 horizontal: major is y; 1 vertical: major is x),
//         |n| x (int lower, int upper, int bus, [rule slot: int 0 or a rule
//         record 31 with its fields])
//   19    name (tapped signal), float angle, int position, int segment,      ref; chained:
//         int selector, int mirror                                           further 19, then 18
//   20    name (name pattern)                                                -
//   31    int n: n = 0 none; n > 0 n rule names; n < 0 -n inline              -
//         assignments (name subject, name predicate, items int 20 + int,
//         21 + float, 22 + long text, ended by 5), then int m >= 0 and m names
//   32    name (font)                                                        -
//   33    name (block), int block kind (1 base, 0 sub-block, 2 single)       -
//   34    int macro mode                                                     -
//   46    -  (group mark)                                                    -
// Bit 0x40 of a figure record's code marks a fixed figure (never on header or rule records).
//
// Comment element (class + 8192, same name): int 1, text, int 0. Project rule list (class 1401,
// "dgr", plans): a rule record 31 and int 0.
//
// Reading is outside data: no count read sizes an allocation (points and segments are read one
// by one), impossible counts, codes and orientations, segments unsorted, overlapping, empty or
// beyond +-32512 connection units and chains without their owner are damage (ddb error 6 with
// file and element name); a merge whose lines leave that range fails with ddb error 7.
#pragma once

#include "ddb.h"
#include "sed_types.h"

// Results of sed_readrecs besides an object index.
enum { SED_RD_FAIL = -1, SED_RD_NONE = -2, SED_RD_END = -3 };

// Record codes besides the object kinds.
enum {
  SED_REC_END = 0,
  SED_REC_RULES = 31,
  SED_REC_FONT = 32,
  SED_REC_BLOCK = 33,
  SED_REC_MACROMODE = 34,
  SED_REC_GROUPMARK = 46,
  SED_FIXED_BIT = 0x40,
};

// What the last records read left for the loader.
struct SedReadInfo {
  int fixed;                   // the fixed bit of the last figure record
  int groupmark;               // a group mark was read
  int macromode;               // the value of the last macro mode record, -1 none
  char font[SED_NAMELEN + 1];  // the font record's name, "" none
};
extern SedReadInfo sed_rdinfo;

// The polygons dropped by the readers since the counters were reset (User Language integer
// parameter 18) with the first point as read, class and name of the first one's element; and the
// switch that turns the polygon checks off (parameter 19).
struct SedDropped {
  int count;
  double x, y;
  int cls;
  char name[SED_NAMELEN + 1];
};
extern SedDropped sed_dropped;
extern int sed_pointcheckoff;

// sed_readbegin: starts reading the element open on h: the sticky state cleared, no chain
// pending, the read info reset; rules of the next rule record go to (cls, number) (cls -1: read
// and dropped).
void sed_readbegin(DdbHandle h, int rulecls, int rulenumber);
// sed_setruleowner: the owner of the next rule record: class 0 and 3 number 0, class 1 the node
// (it gets a new rule object number), class 2 the object index; -1 read and dropped.
void sed_setruleowner(int cls, int number, SedNode *node);
// sed_readrecs: reads one record of the element open on h (after sed_readbegin). merge 0 reads
// unchanged; 1 and 2 merge with the transform from the stored origin (ox, oy) to (tx, ty) with
// angle and mirror (plans snap the four coordinates to connection units). macroload: a macro
// element or the project rule list is read. groupflag goes into every segment read (and the
// loader's nodes). Returns an object index, SED_RD_NONE (a record without object), SED_RD_END,
// or SED_RD_FAIL with ddb_error (1 lack of memory, 6 damaged, 7 a merged line out of range,
// else the token layer's code).
int sed_readrecs(DdbHandle h, double tx, double ty, double ox, double oy, double angle, int mirror,
                 int merge, int macroload, int groupflag);
// sed_macroobj: the macro object of (cls, name), created when missing (reference count 0, box and
// origin 0, not loaded). -1 on lack of memory.
int sed_macroobj(int cls, const char *name);
// sed_readheader: the six header floats of the element open on h (box and origin). 0, or -1
// with ddb_error (6 for a value that is no number or lies beyond SED_COORDMAX).
int sed_readheader(DdbHandle h, double v[6]);

// sed_writerec: object -1 writes the header records of the loaded element's class; else the
// records of the object (fixed: with bit 0x40 on its figure records) followed by its rule record
// when ruleobj >= 0. groupmode: only segments with the group flag and their bus taps, and the
// plan's group mark. 0, or -1 with ddb_error.
int sed_writerec(int fixed, int groupmode, int ruleobj, DdbHandle h, int object);
// sed_resetmacrorefs: every macro's cached reference-table index -1 (before each element).
void sed_resetmacrorefs();
