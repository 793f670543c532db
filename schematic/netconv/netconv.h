// Shared pieces of the board and netlist converters (fremdin, linkport), the list generator and
// the packager: the layout netlist (class 200) read and written, the pins of a part macro
// (class 101), and the free-pin report (".fre").
//
// Layout netlist element (class 200, named like the layout), block form:
//   int 3                          block form: optional sub-records are tagged ints, each
//                                  followed by a block; a record ends with int 0
//   int 6, int mode, string layout header (mode 1 layout netlist and 0 logical layout netlist
//                                  from the packager, 2 from the converters; name at most 40
//                                  bytes)
//   records until int 0:
//     int 1, string net, int number, {sub-record}, int 0
//         sub-record 1: block {int priority}; 2: block {float minimum distance, internal
//         units of 1/960 inch}; 4: block {string name (40), string value (200)}, a net
//         attribute; other tags: block skipped
//     int 2, string part, string macro, int pincount, {sub-record}, int 0, then pincount pins:
//         string pin, int net (-1 unconnected), {sub-record}, int 0
//         part sub-records 1: block {int} (the packager's definition id); 2: block {int} (the
//           part index); 4: block {int n, n strings (40)} (alternative packages); 3: block
//           {string name (40), string value (200)}; other tags: block skipped
//         pin sub-records 2: block {five ints} (swap values); 3: block {two ints} (part index,
//           pin index: the pin's key); 1: block {float width, internal units}; 4: block
//           {string name (40), string value (200)}; other tags: block skipped, or with
//           NCV_READ_STRICTPINS a damaged element (error 6)
//     The writer puts the sub-records in the order listed here; the packager's logical layout
//     netlist (mode 0) names a symbol and its logical definition in a part record and gives it
//     attribute sub-records only, and its pins widths and attributes only.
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
//   with the net section: per net in the given order " /%s/ = %d;\n" (name, pin count); in the
//     joined form only nets whose pin count is not 0, each followed by "    Joined with /%s/;\n"
//     per net of the same number without pins whose name does not begin with "@", in the
//     given order; then "\n****\n"
//
// Results: 0, or -1 with the reason in the design database error (ddb_error, DDB_ERR_*); a
// damaged stream is DDB_ERR_DAMAGED or the token layer's own code, memory exhaustion
// DDB_ERR_NOMEM. Counts read from an element never size an allocation.
#pragma once

#include <string>
#include <vector>

#include "ddb.h"

enum {
  NCV_NAMELEN = 40,      // net, part, macro, pin and attribute names (bytes)
  NCV_VALUELEN = 200,    // attribute values (bytes)
  NCV_MODE_LOGICAL = 0,  // the packager's logical layout netlist
  NCV_MODE_LAYOUT = 1,   // the packager's layout netlist
  NCV_MODE_CONVERT = 2,
};

// Reader flags.
enum {
  NCV_READ_STRICTPINS = 1,  // a pin sub-record other than 1 to 4 is a damaged element (6)
  // The element must have the dated element header and the block form (leading 3); else the
  // read stops with NCV_READ_REFUSED.
  NCV_READ_DATED = 2,
  // Records in their order: every net before the first part, then 0; a net after a part or a
  // record code other than 0, 1 and 2 stops the read with NCV_READ_MISPLACED.
  NCV_READ_ORDERED = 4,
  // A part with a second sub-record 4 (alternative packages) is a damaged element (6).
  NCV_READ_ONEALTS = 8,
};

// Results of the reader besides 0 and -1 (the checks of NCV_READ_DATED and NCV_READ_ORDERED;
// ddb_error is left as it was).
enum {
  NCV_READ_REFUSED = -2,
  NCV_READ_MISPLACED = -3,
};

// Forms of the free-pin report's net section (ncv_freetext).
enum {
  NCV_FREE_PARTS = 0,   // no net section
  NCV_FREE_NETS = 1,    // every net
  NCV_FREE_JOINED = 2,  // nets with pins, each with the names joined into it
};

struct NcvAttr {
  std::string name;   // at most 40 bytes
  std::string value;  // at most 200 bytes
};

struct NcvNet {
  std::string name;  // at most 40 bytes
  int number = 0;
  int priority = 0;            // 0: none
  double mindist = 0.0;        // internal units; 0: none
  int pincount = 0;            // pins of the netlist bound to the number (filled by the reader)
  std::vector<NcvAttr> attrs;  // sub-record 4, element order
  // Filled by the reader only: every sub-record 4 in element order (attrs merges a repeated
  // name).
  std::vector<NcvAttr> sequence;
};

// One sub-record of a pin as it stands in the element.
struct NcvPinSub {
  int kind = 0;        // 1 width, 2 swap values, 3 key, 4 attribute
  int ints[5] = {};    // kind 2: the five swap values; kind 3: part index, pin index
  double width = 0.0;  // kind 1, internal units
  NcvAttr attr;        // kind 4
};

struct NcvPin {
  std::string name;                // at most 40 bytes
  int net = -1;                    // net number, negative when unconnected
  double width = 0.0;              // route width, internal units; 0: none (sub-record 1)
  int hasswap = 0;                 // sub-record 2 present
  int ints5[5] = {0, 0, 0, 0, 0};  // sub-record 2: swap values
  int haskey = 0;                  // sub-record 3 present
  int ints2[2] = {0, 0};           // sub-record 3: part index, pin index
  std::vector<NcvAttr> attrs;      // sub-record 4; a repeated name replaces the value
  // Filled by the reader only: every sub-record 1 to 4 in element order (a pin may carry
  // several keys, each followed by the attributes that belong to it).
  std::vector<NcvPinSub> subs;
};

struct NcvPart {
  std::string name;               // at most 40 bytes
  std::string macro;              // at most 40 bytes
  int has1 = 0, int1 = 0;         // sub-record 1 present, its value
  int has2 = 0, int2 = 0;         // sub-record 2 present, its value
  std::vector<std::string> alts;  // sub-record 4 (written when not empty), at most 40 bytes each
  std::vector<NcvAttr> attrs;     // sub-record 3, element order; a repeated name replaces the value
  std::vector<NcvPin> pins;       // element order
  std::vector<int> indexes;       // reader only: every sub-record 2 value in element order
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
// flags: NCV_READ_*; the checks they add answer NCV_READ_REFUSED or NCV_READ_MISPLACED.
// Errors: 128 when there is no such element; 6 for a record code other than 0, 1 and 2, a negative
// count of pins or alternatives, or (strict) a pin sub-record other than 1 to 4; the token layer's
// codes for a stream that ends early or holds a token of another kind; 1 without memory.
int ncv_readnetlist(DdbHandle h, const char *name, NcvNetlist *out, int flags = 0);

// ncv_readnetstream: the same on the element already open for reading in h (left open).
int ncv_readnetstream(DdbHandle h, NcvNetlist *out, int flags = 0);

// ncv_writenetlist: creates the element of class 200 named name in h (an existing one is
// replaced when the element is closed) and writes nl in block form: header with nl.mode and
// nl.layout; nets in the vector's order with sub-record 1 when the priority is not 0, 2 when
// the minimum distance is not 0 and 4 per attribute; parts in the vector's order with
// sub-records 1 and 2 when present, 4 when there are alternatives and 3 per attribute; pins
// with sub-record 2 and 3 when present, 1 when the width is not 0 and 4 per attribute (the
// reader's subs are not written). Closes the element. On failure the element stays unfinished
// in h; closing the file (ddb_close) discards it, so the file keeps what it had.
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
// vector's order, and the net section of the form netform (NCV_FREE_*) over the nets in the
// vector's order (the pin counts as they stand in nl).
std::string ncv_freetext(const NcvNetlist &nl, int netform);

// ncv_writefree: writes text into the file path (path-expanded) as a whole: the file takes its
// name only when complete, so a failure leaves the older file or none. 0, or -1 when creating,
// writing or renaming failed.
int ncv_writefree(const char *path, const std::string &text);
