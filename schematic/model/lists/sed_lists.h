// Schematic data model: the small lists that the net highlight, the net join warning and the
// connection commands share, the name pattern check, and the pin point tests.
//
// Named net highlight list: entries sorted by net name (byte order), each with two marks a and
// b; an entry lives while at least one mark is set; grows by 20 entries; freed when it becomes
// empty. Names are kept up to SED_HLNAMELEN bytes.
// Joined net pair list: pairs of net names known to name one net, the smaller name (byte order)
// first, sorted by (first, second), without duplicates; grows by 5 entries.
// Integer list: ascending, without duplicates; grows by 10 entries.
// Every insertion answers -1 on lack of memory and leaves its list as it was.
// Process-global; not reentrant.
#pragma once

#include "sed_types.h"

// Remembered names: a net name, a block-local name with its block name (81 bytes), or a bus
// path of byte 3 and five names of 40 bytes with four separators.
inline constexpr int SED_HLNAMELEN = 205;
struct SedHlNet {
  char name[SED_HLNAMELEN + 1];
  int marka, markb;
};
struct SedNetPair {
  char first[SED_NAMELEN + 1], second[SED_NAMELEN + 1];
};

// The schematic's message mask (User Language integer parameter 7): bit value 1 no layout
// reference warning on rename, bit value 2 no net join warning; 8 the renaming message.
inline constexpr int SED_MSGMASK_NOJOINWARN = 2;
extern int sed_msgmask;

// ---- Named net highlight list ----------------------------------------------------------------

// sed_hlnetset: add set: a missing name is inserted with (a, b); an existing entry takes mark b
// when b is not 0, else mark a. add clear: with b not 0, the entry's mark b is cleared when mark a
// is set, else the entry goes; with b 0, mark a is cleared when mark b is set, else the entry
// goes; a missing name changes nothing. Names are cut to SED_HLNAMELEN bytes. 0, or -1 on lack of
// memory.
int sed_hlnetset(const char *name, int add, int a, int b);
// sed_hlnetfree: empties the list.
void sed_hlnetfree();
// sed_hlnetcount, sed_hlnetat: the entries in name order (null outside).
int sed_hlnetcount();
const SedHlNet *sed_hlnetat(int i);
// sed_hlnetfind: the entry of that name, null when missing.
const SedHlNet *sed_hlnetfind(const char *name);

// ---- Joined net pairs ------------------------------------------------------------------------

// sed_netpairknown: 1 when (a, b) is listed in either order, else 0.
int sed_netpairknown(const char *a, const char *b);
// sed_netpairadd: inserts the pair (smaller name first); 0 also when it is listed; -1 on lack
// of memory.
int sed_netpairadd(const char *a, const char *b);
// sed_netpairdel: removes entry i (nothing outside); the list is freed when it becomes empty.
void sed_netpairdel(int i);
// sed_netpaircollect: nothing when the message mask has SED_MSGMASK_NOJOINWARN; else adds every
// two differently named global entries of the net name table (not generated, not beginning with
// "@") that carry the same net number. 0, or -1 on lack of memory.
int sed_netpaircollect();
// sed_freenetpairs: empties the list.
void sed_freenetpairs();
int sed_netpaircount();
const SedNetPair *sed_netpairat(int i);

// ---- Integer list ----------------------------------------------------------------------------

// sed_intlistadd: inserts value in ascending order; 0 also when listed; -1 on lack of memory.
int sed_intlistadd(int value);
// sed_intlistfree: empties the list.
void sed_intlistfree();
int sed_intlistcount();
// sed_intlist: the values in ascending order (null when empty).
const int *sed_intlist();

// ---- Name patterns ---------------------------------------------------------------------------

// sed_checknamepat: normalises pattern in place (at most 40 bytes kept): blanks are skipped,
// only the first word is kept, lower-cased; a control character or "$" anywhere, no placeholder,
// a second run of "?", a "*" after "?" or a second "*" make it invalid. The length of the
// normalised pattern, or 0 with the pattern emptied when it is not valid.
int sed_checknamepat(char *pattern);
