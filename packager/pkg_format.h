// The elements a packager run writes for a layout name, their readers for the next run, the
// part list update with the clean-up, and the free-pin report.
//
// Layout netlist (class 200, the layout name; mode 1) and logical layout netlist (class 200,
// the layout name followed by "_log"; mode 0), written through vux_netconv's model
// (netconv.h):
//   header int 3, int 6, int mode, string name (the element's own name)
//   nets: every net with pins except "n.c.", in name order: name, number, sub-records 1
//     priority (not 0), 2 minimum distance (not 0), 4 per attribute
//   mode 1 parts: every part that is neither virtual nor excluded, in part table order: name,
//     macro, count of the pins not on "n.c.", sub-records 1 definition id (0 or more), 2 part
//     index (always), 4 alternatives (more than one), 3 per attribute; the pins not on "n.c.":
//     name, net number (-1 unconnected), sub-records 2 swap values (S1 0 or more), 3 part
//     index and pin index (always), 1 routing width (above 0.01), 4 per attribute, and 4
//     "$llname" with an empty value when the pin has none
//   mode 0 parts: every symbol that has a layout part (not virtual, or virtual with the
//     logical flag) and a definition, in name order: symbol, definition name, count of its
//     logical pins on a physical pin not on "n.c.", the part's attributes as sub-records 3; per
//     such logical pin: name, net number, 1 routing width (above 0.01), 4 per attribute of the
//     physical pin
// Assignment list (class 201, the layout name): records until int 0:
//   1  symbol (40), part (40), count n, n x {logical pin (40), physical pin (40), part index,
//      pin index}: every symbol on a part that is not virtual, in name order
//   2  part (40), macro (40), part index: every part that is not virtual (excluded ones too), in
//      part table order; readers also take it without the macro (the token after the part name
//      is an integer, or the element has the old format)
//   3  net (40), attribute (40), symbol (40), source (40): every attribute a symbol set on a
//      net with pins
// Part name marker (class 250): per layout part name (not virtual, not removed by the
// optimisation) an element holding int 0; every marker is deleted before they are written.
// Part list update (class 850, Part list format in pkg_lognet.h), for every symbol on a part of
// the top plan or a single block that is no test point or architecture part: the plan record
// first when the old list had one; the old records in their order but part attributes "$",
// "$spname", "$ulname" and pin attributes "$" or (on a part that is not virtual) named like an
// attribute of the physical pin now behind the logical pin (a record equal to a kept one is
// dropped); for a part that is not
// virtual "$" (part name), "$ulname" (macro), and per logical pin on a physical pin (pin, "$",
// physical pin) and (pin, name, value) per attribute of the physical pin but "$llname"; int 0.
// Free-pin report: ncv_freetext's joined form over the parts that are neither virtual nor
// excluded and the nets in name order.
#pragma once

#include <string>
#include <vector>

#include "ddb.h"

// ---- Record formats, shared with the backannotation -----------------------------------------

// One pin of assignment list kind 1.
struct PkgAssignPin {
  std::string lpin, ppin;  // logical and physical pin name (40 each)
  int part = 0, pin = 0;   // part index, physical pin index
};
// One record of the assignment list: kind 1 a symbol, b part, pins; kind 2 a part, b macro
// (empty when the record has none), index; kind 3 a net, b attribute, c symbol, d source;
// kind 0 the end.
struct PkgAssignRec {
  int kind = 0;
  std::string a, b, c, d;
  std::vector<PkgAssignPin> pins;
  int index = 0;
};
// pkg_readassignrec: the next record of the assignment list open for reading in h (kind 0 at the
// end). Kind 2 takes the macro only when the next token is a string of an element of the new
// format (else the part index follows at once); another kind is error 6. 0 or -1.
int pkg_readassignrec(DdbHandle h, PkgAssignRec *r);
// pkg_writeassignrec: writes r (kinds 0 to 3) into the element being written in h. 0 or -1.
int pkg_writeassignrec(DdbHandle h, const PkgAssignRec &r);

// A record of a part list (format in pkg_lognet.h): kind 1 (a: plan), 2 (a: name, b: value), 3
// (a: pin, b: name, c: value), 4 (type; a, b, c: the three names).
struct PkgListRec {
  int kind = 0, type = 0;
  std::string a, b, c;
  bool operator==(const PkgListRec &o) const {
    return kind == o.kind && type == o.type && a == o.a && b == o.b && c == o.c;
  }
};
// pkg_readpartlist: the records of the part list name of h (without the closing 0). 0, or -1
// with ddb_error (128 when there is none, 6 for an unknown record kind).
int pkg_readpartlist(DdbHandle h, const std::string &name, std::vector<PkgListRec> *out);
// pkg_writepartlist: writes the part list name with recs and the closing 0, replacing the old
// one. 0 or -1.
int pkg_writepartlist(DdbHandle h, const std::string &name, const std::vector<PkgListRec> &recs);

// pkg_classnames: the names of the elements of class cls of h, in name order. 0 or -1.
int pkg_classnames(DdbHandle h, int cls, std::vector<std::string> *out);
// pkg_deleteall: deletes every element of class cls of h. 0 or -1.
int pkg_deleteall(DdbHandle h, int cls);
// pkg_writemarker: the part name marker (class 250) name holding int 0. 0 or -1.
int pkg_writemarker(DdbHandle h, const char *name);

// ---- A run's elements ------------------------------------------------------------------------

// pkg_readassign: the previous assignment list of the layout name: assignments (symbol and
// part lower-cased, sorted by symbol), packages of parts; then a placeholder part for every
// assignment whose symbol (without a numbered block's "[p<n>]") is a symbol of this run and
// whose part does not exist. 0 also without a list; -1 after a database error (6 for an
// unknown record kind).
int pkg_readassign(const char *design, const char *layout);
// pkg_readoldnet: the previous layout netlist of the layout name (either form; a pin
// sub-record other than 1 to 4 is damage): net names (lower-cased) with their numbers, a
// number of 0 or more that no earlier name holds reserved; parts with their pins and nets. 0
// also without a netlist; -1 after a database error.
int pkg_readoldnet(const char *design, const char *layout);

// The writers work on h, the design file open for writing: the write phase of a run is one
// change, which the caller gives up (ddb_abandon) when a writer fails. Each reports a database
// error through pkg_dberror and returns -1; else 0.
// pkg_writelognet: the connectivity caches (class 151) deleted, the logical layout netlist.
int pkg_writelognet(DdbHandle h, const char *name);
// pkg_writelaynet: the connectivity caches deleted, the layout netlist, the part name markers
// renewed; then the counted warning "Dem Netz 'n.c.' zugewiesene Pins wurden ignoriert." when
// a pin on "n.c." was left out.
int pkg_writelaynet(DdbHandle h, const char *layout);
int pkg_writeassign(DdbHandle h, const char *layout);
// pkg_writepartlists: the part lists of symbols that are no symbols of this run deleted, the
// part lists rewritten, in clean-up mode the logical definitions (class 900) the run did not
// use deleted, the backannotation request (class 202) of the layout name deleted.
int pkg_writepartlists(DdbHandle h, const char *layout);

// pkg_freepins: writes the free-pin report to base + ".fre" (path-expanded, truncated). 0, or
// -1 after the counted error "ASCII-Datei Schreibfehler".
int pkg_freepins(const char *base);
