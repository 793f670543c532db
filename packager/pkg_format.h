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

#include "ddb.h"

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
