// Shared pieces of the board and netlist converters (fremdin, linkport) and of the list
// generator: the layout netlist (class 200) read and written, the pins of a part macro
// (class 101), and the free-pin report (".fre").
//
// Layout netlist element (class 200, named like the layout), block form as written here:
//   int 3                          block form: optional sub-records are tagged ints, each
//                                  followed by a block; a record ends with int 0
//   int 6, int mode, string layout header (mode 0/1 from the packager, 2 from the converters;
//                                  layout name at most 40 bytes)
//   records until int 0:
//     int 1, string net, int number, {sub-record}, int 0
//         sub-record 1: block {int priority}; 2: block {float minimum distance, internal
//         units of 1/960 inch}; other tags: block skipped
//     int 2, string part, string macro, int pincount, {sub-record}, int 0, then pincount pins:
//         string pin, int net (-1 unconnected), {sub-record}, int 0
//         part sub-records 1: block {int}; 2: block {int}; 3: block {string name (40),
//           string value (200)}; pin sub-records 1: block {float width, internal units};
//           2: block {five ints}; 3: block {two ints}; 4: block {string name (40), string
//           value (200)}; other tags: block skipped
// Old form (no leading 3, no header): a net record reads int 1, name, number, and a number of
// -2 is followed by int number, int priority, float minimum distance; there are no
// sub-records and no closing 0 in a net record; a part record reads int 2, name, macro,
// pincount, then per pin name and net, where a net of -2 is followed by int net and float
// width.
//
// Part macro (class 101), as far as its pins go: six floats (workspace box and origin), then
// records, each an int code (flag 0x40 ignored) and its fields:
//   3  string name (40), float x, float y, float angle, reference          a pin
//   6  string name (40), float x, float y, float angle, int, int, reference  a pin
//   4  int, reference                                       read over
//   7  int, four floats, int                                read over
//   31 int n; n < 0: -n groups {string (40), string (40), items until code 5: 20 int,
//      21 float, 22 string (200)}, then int n again; then n strings (40)   read over
// Any other code (the end code 0 included) ends the pin list.
//
// Free-pin report (text):
//   "****\n\n"
//   per part in the given order: "%s : %s :\n" (part, macro), then "  %s\n" per pin whose net
//     is negative, in pin order
//   "\n****\n"
//   with the net section: per net in the given order " /%s/ = %d;\n" (name, pin count), then
//     "\n****\n"
//
// Results: 0, or -1 with the reason in the design database error (ddb_error, DDB_ERR_*); a
// damaged stream is DDB_ERR_DAMAGED or the token layer's own code, memory exhaustion
// DDB_ERR_NOMEM. Counts read from an element never size an allocation.
#pragma once

#include <string>
#include <vector>

#include "ddb.h"

enum {
  NCV_NAMELEN = 40,    // net, part, macro, pin and attribute names (bytes)
  NCV_VALUELEN = 200,  // attribute values (bytes)
  NCV_MODE_CONVERT = 2,
};

struct NcvAttr {
  std::string name;   // at most 40 bytes
  std::string value;  // at most 200 bytes
};

struct NcvNet {
  std::string name;  // at most 40 bytes
  int number = 0;
  int priority = 0;      // 0: none
  double mindist = 0.0;  // internal units; 0: none
  int pincount = 0;      // pins of the netlist bound to the number (filled by the reader)
};

struct NcvPin {
  std::string name;                // at most 40 bytes
  int net = -1;                    // net number, negative when unconnected
  double width = 0.0;              // route width, internal units; 0: none
  int ints5[5] = {0, 0, 0, 0, 0};  // pin sub-record 2 (kept, not written)
  int ints2[2] = {0, 0};           // pin sub-record 3 (kept, not written)
  std::vector<NcvAttr> attrs;      // pin sub-record 4, in element order
};

struct NcvPart {
  std::string name;            // at most 40 bytes
  std::string macro;           // at most 40 bytes
  int int1 = 0;                // part sub-record 1 (kept, not written)
  int int2 = 0;                // part sub-record 2 (read over)
  std::vector<NcvAttr> attrs;  // sub-record 3, element order; a repeated name replaces the value
  std::vector<NcvPin> pins;    // element order
};

struct NcvNetlist {
  int blockform = 1;  // 1 block form, 0 old form
  int mode = NCV_MODE_CONVERT;
  std::string layout;          // header's layout name (empty without header)
  std::vector<NcvNet> nets;    // element order
  std::vector<NcvPart> parts;  // element order
};

// ncv_readnetlist: opens the element of class 200 named name in the open file h, reads it into
// *out (replacing its content) and closes the element. Nets count the pins bound to them.
// Errors: 128 when there is no such element; 6 for a record code other than 0, 1 and 2 or a
// negative pin count; the token layer's codes for a stream that ends early or holds a token
// of another kind; 1 without memory.
int ncv_readnetlist(DdbHandle h, const char *name, NcvNetlist *out);

// ncv_readnetstream: the same on the element already open for reading in h (left open).
int ncv_readnetstream(DdbHandle h, NcvNetlist *out);

// ncv_writenetlist: creates the element of class 200 named name in h (an existing one is
// replaced when the element is closed) and writes nl in block form: header with nl.mode and
// nl.layout; nets in the vector's order with sub-record 1 when the priority is not 0 and 2
// when the minimum distance is not 0; parts in the vector's order without part sub-records;
// pins with sub-record 1 when the width is not 0. Closes the element. On failure the element
// stays unfinished in h; closing the file (ddb_close) discards it, so the file keeps what it
// had.
int ncv_writenetlist(DdbHandle h, const char *name, const NcvNetlist &nl);

// A pin of a part macro: name and position in macro coordinates (internal units).
struct NcvMacroPin {
  std::string name;  // at most 40 bytes
  double x = 0.0, y = 0.0;
};

// ncv_readmacropins: opens the part macro (class 101) named name in h and appends its pins in
// element order to *pins, then closes the element. Error 128 (pins untouched) when there is
// no such element; a damaged record stream gives the token layer's code or 6 and leaves the
// pins read so far.
int ncv_readmacropins(DdbHandle h, const char *name, std::vector<NcvMacroPin> *pins);

// ncv_readmacrostream: the pins of the element already open for reading in h (left open).
int ncv_readmacrostream(DdbHandle h, std::vector<NcvMacroPin> *pins);

// ncv_deleteconn: deletes every connectivity cache (class 151) of the open file h. 0, or -1
// with the error of the first failure other than "not found".
int ncv_deleteconn(DdbHandle h);

// ncv_freetext: the free-pin report of nl as text: the part section over the parts in the
// vector's order, and with withnets the net section over the nets in the vector's order.
std::string ncv_freetext(const NcvNetlist &nl, int withnets);

// ncv_writefree: writes text into the file path (path-expanded, created or truncated). 0, or
// -1 when creating, writing or closing failed.
int ncv_writefree(const char *path, const std::string &text);
