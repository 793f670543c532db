// Layout data model: the element stream of layouts, parts, padstacks and pads (classes 100 to
// 103) and of the traces element of a layout (class 150).
//
// Tokens: int = integer token (bytes of a record are written as ints and read back as their
// low byte); num = float token (kept as a 32-bit float); name = string of at most 40 bytes;
// text = string of at most 200 bytes; ref = reference token (element by class and name).
//
// Element of class 100..103:
//   num MLX, MLY, MUX, MUY (workspace box), num MNX, MNY (origin)
//   records: int code (bit 0x40 = item fixed) and the fields below
//   int 0
// Traces element (class 150): no header; records 2, 5, 17, 31; a via carries int TREE between
// its fields and its ref; int 0.
//
//   code  fields after the code                                          item
//    2    num X, Y, ANGLE, ref                                           via, LAYOFF/MIRROR 0
//    3    name NAME, num X, Y, ANGLE, ref                                part, LAYOFF/MIRROR 0
//    4    int TYP, ref                                                   via definition
//    5    num X, Y, ANGLE, int LAYOFF, int MIRROR, ref                   via
//    6    name NAME, num X, Y, ANGLE, int LAYOFF, int MIRROR, ref        part reference
//    7    int MODE, [MODE 1, 2: name STR, int LAYER], num X, Y, ANGLE, SIZE, int MIRROR
//                                                                        moved text (chained)
//   16    int n, int LAYER, int kind | flags << 8, [kinds 4, 7, 9: name net], n points
//                                                                        polygon
//   17    int n, int LAYER, num WIDTH, int TREE, n points                path
//   18    text STR, num X, Y, ANGLE, SIZE, int LAYER, int flags          text (layer -10: a
//                                                                        hidden error id)
//   19    num X, Y, RAD, int CLASS                                       drill hole
//   21    as 17, chained, no merge offset                                path
//   23    as 16, chained, no merge offset                                polygon
//   31    rule record (ldm_rule.h)
//   32    int v, [v = 100 or -101: int a, 0..98]                         layer record
//   33    int v (12 or -13 with stack), |v| names, [v < 0: int m, m rule records]
//   34    int n (0: parameters in class 160; 3: three num)               rule defaults
//   35    name font                                                      font
//   point: int type (0 corner, 1 ccw centre, 2 cw centre), num x, num y
// Chains (7, 21, 23) belong to the record that follows them: a reference (2 to 6) or a hatch
// polygon (kind 8); the owner's REF list holds them, ending in the macro for a reference.
// Text flags: bit 0 MIRROR, bits 1-4 and 6-11 MODE, bit 5 set in every written text (clear:
// an old text, upper-cased on reading).
#pragma once

#include "ddb.h"
#include "ldm_types.h"

// Record codes.
enum {
  LDM_REC_END = 0,
  LDM_REC_UREFSHORT = 2,
  LDM_REC_NREFSHORT = 3,
  LDM_REC_VIADEF = 4,
  LDM_REC_UREF = 5,
  LDM_REC_NREF = 6,
  LDM_REC_REFTEXT = 7,
  LDM_REC_POLY = 16,
  LDM_REC_LINE = 17,
  LDM_REC_TEXT = 18,
  LDM_REC_DRILL = 19,
  LDM_REC_LINEABS = 21,
  LDM_REC_POLYABS = 23,
  LDM_REC_RULES = 31,
  LDM_REC_LAYERS = 32,
  LDM_REC_POWLAYERS = 33,
  LDM_REC_DRCDEFAULTS = 34,
  LDM_REC_FONT = 35,
  LDM_REC_FIXED = 0x40,
};
typedef int LdmRecCode;

// Results of the record readers besides an entry index.
enum { LDM_RD_ERROR = -1, LDM_RD_END = -2, LDM_RD_NOENTRY = -3 };

// Sticky error state of the stream wrappers.
enum { LDM_IO_OK = 0, LDM_IO_TOKEN = -1, LDM_IO_NOMEM = -2, LDM_IO_FORMAT = -3 };

// Layout of the default DASHLEN and DASHSPC of polygons (2 mm, 0.4).
inline constexpr float LDM_DASHLEN = 75.59055f;
inline constexpr float LDM_DASHSPC = 0.4f;
// SIZE of the texts that carry hidden error identifiers.
inline constexpr double LDM_HIDDENSIZE = 0.37795275590551186;

// ---- Token wrappers: nothing while the sticky state is set; a failing token sets -1 ---------

// ldm_iobegin: handle h for the following wrappers; clears the sticky state.
void ldm_iobegin(DdbHandle h);
// ldm_iostate: the sticky state (LDM_IO_*); ldm_ioset: sets it unless one is set.
int ldm_iostate();
void ldm_ioset(int state);
void ldm_rdint(int *v);
void ldm_rdchar(char *v);
// ldm_rdfloat, ldm_rddouble: a value that is not finite (NaN or infinite: no save writes one)
// marks the element damaged.
void ldm_rdfloat(float *v);
void ldm_rddouble(double *v);
void ldm_rdname(char *buf);      // 41 bytes
void ldm_rdtext(char *buf);      // 201 bytes
void ldm_rdlongtext(char *buf);  // 251 bytes
void ldm_rdrefentry(int *cls, const char **name, int *value);
void ldm_setrefval(int value);
void ldm_wrint(int v);
void ldm_wrdouble(double v);
void ldm_wrname(const char *s);
void ldm_wrtext(const char *s);
void ldm_wrlongtext(const char *s);
int ldm_addref(int cls, const char *name);  // reference-table index, -1 on failure
void ldm_wrrefidx(int index);

// ---- Reading ------------------------------------------------------------------------------

// ldm_rdheader: the six values before an element's records (lower left, upper right corner,
// origin). 0, or -1 with ddb_error set (a value that is no number or lies beyond LDM_COORDMAX:
// damaged element).
int ldm_rdheader(DdbHandle h, double v[6]);

// ldm_rdrecord: reads one record of a layout element (with the chain before it). merge: the
// element is merged into the loaded one, (dx, dy) added to its coordinates; macro: it is read
// as a library macro. Returns the new entry's index, LDM_RD_NOENTRY, LDM_RD_END, or
// LDM_RD_ERROR with ddb_error set (1 memory, 6 damaged element, else the token layer's code).
int ldm_rdrecord(int merge, DdbHandle h, double dx, double dy, int macro);
// ldm_rdtrace: the same for a traces element.
int ldm_rdtrace(int merge, DdbHandle h, double dx, double dy);
// ldm_rdfixed: the fixed bit of the last record read (0 or 1).
int ldm_rdfixed();

// ---- Writing ------------------------------------------------------------------------------

// ldm_wrrecord: what = -1 the element-level records, -2 the hidden error identifiers, an entry
// index the placed item of that entry followed by its rule record when ruleobj >= 0.
// wholelayout: an element save of a layout (netlist macros and via padstacks referenced).
// Returns 0 or the sticky state.
int ldm_wrrecord(int what, DdbHandle h, int fixed, int ruleobj, int wholelayout = 0);
// ldm_wrtrace: one via or path into the traces element; entry -1 writes nothing.
int ldm_wrtrace(DdbHandle h, int fixed, int ruleobj, int entry);
// ldm_findmacro: the macro definition entry of (cls, name), created with REFCNT 0 when missing;
// -1 on lack of memory.
int ldm_findmacro(int cls, const char *name);
// ldm_resetrefidx: every macro definition's reference index -1 (before each element written).
void ldm_resetrefidx();
