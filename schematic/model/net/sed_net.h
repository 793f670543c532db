// Schematic data model: the connectivity of a plan: the net table, the net name table and the
// rebuild that floods connection points into nets and names them.
//
// Connection points of a node (sed_conpointcount order, the walk's order): one per pin (the
// outermost marker level of each placement path) and one per connection segment. Each holds a
// net index (SedNet) or SED_NET_UNSET. Nets are flooded through:
//   - touching segments of one line (both ends get point flag 2, "segment contact"),
//   - T and corner joins: a segment end on a line of the other orientation where one of its
//     segments ends (crossings are not joined),
//   - a segment end inside or on a pin's contact area (polygon type 4): point flag 1, 5 for a
//     pin of a symbol (flag 4), with 2 added when a segment meets there too,
//   - in connection mode 1 ("conmode") overlapping contact areas of pins; before the flood the
//     lines are tidied at contact areas (a break point inside an area where exactly two ends meet
//     is joined, a segment crossing an area without ending in it is cut in the area's middle).
// A rebuild keeps the nets of unchanged nodes: the nets of nodes created or retired since the
// last rebuild are dissolved and flooded again; "conmode" and "pin_drc" changes flood all.
//
// Names: a label's pin named "#" gives the net at that pin the label's name; a label on a bus
// (bus tap label) names a member net in the scope of the bus (the scope is the bus net's number;
// the bus net gets the bus flag). Name entries (SedNetName) are sorted by scope, then name in
// byte order. Every name and net has a number from one allocator (lowest free number); all names
// of a net carry the number of its first name, and nets sharing a name share that number; names
// that met and no longer meet (an edit undone, a segment deleted) part again: the group holding
// the name created with the number keeps it, every other group gets a new one. A net
// without a global name (scope -1) gets a generated name "@" + (10000 + an allocated number);
// generated names go when a global name arrives, or when several of them meet on one net (it
// then gets a new one).
#pragma once

#include <vector>

#include "sed_con.h"
#include "sed_types.h"

struct SedNet {
  int number;         // net number: the number of the net's first name
  int owner;          // connection mode 1: the one connection line object carrying it, -2 several
  unsigned char bus;  // bus segments or a bus label on it
  unsigned char visited;   // work byte of the rebuild
  unsigned char openend;   // a non-bus net with a segment end connected to nothing
  unsigned char redraw;    // to be redrawn (its segments changed their bus look)
  unsigned char renumber;  // work byte of the rebuild
  unsigned char highlight;
  int color;
  int nnames, capnames;
  int *names;  // name entries
};

struct SedNetName {
  int number;  // the net number (-1 until assigned)
  int first;   // the number it got when created
  int prev;    // the number before the last rebuild (the editor's net update compares them)
  int gen;     // allocator number of a generated name, -1 for others
  int scope;   // -1 global, else the number of the bus net it is scoped to
  int parent;  // scoped names: the number of the first name of the scope's net, -1 unset
  int refs;    // nets listing it
  unsigned char global;
  char name[SED_NAMELEN + 1];
};

// sed_netbuild: rebuilds the connectivity when the element is marked for it or rules are
// pending (redraw is the segment store's callback of the tidying in connection mode 1). 1 when
// rebuilt, 0 when nothing was pending, -1 on lack of memory (the nets are then empty and the
// element stays marked).
int sed_netbuild(SedRedrawFn redraw);
// sed_netcurrent: 1 when the nets are those a rebuild in connection mode conmode would give now:
// the last rebuild completed in that mode, the live chain has not changed since (sed_figstamp)
// and neither a rebuild nor a rule change is pending; else 0.
int sed_netcurrent(int conmode);
// sed_netpartition: in a plan, which connection points share a net brought up to date (rules
// applied, the nets of nodes created or retired since the last rebuild dissolved and flooded
// again) without the naming: names, numbers and the nets' bus, open-end and owner bytes stay
// those of the last complete rebuild, and the element stays marked for sed_netbuild, which
// completes them. For engines that need only the partition and the segments' end flags between
// their own edits; in other elements a complete rebuild. Flooded in another connection mode than
// the last complete rebuild's (the engines flood with "conmode" off), the nets it floods are
// flooded again in the rebuild's own mode by the next sed_netbuild (pins joined only through
// overlapping contact areas meet again). 1 when flooded, 0 when the partition
// is that of the unchanged live chain in this connection mode, -1 on lack of memory (the nets
// are then empty and the element stays marked).
int sed_netpartition();
// sed_netgridnear: from the connectivity's kept cell index of the live nodes' boxes, the live
// nodes whose boxes overlap the box (connection units, edges included), each once, in no
// particular order; the connection lines without bus taps, which the index leaves out, are not
// among them. False (out untouched) when the index is not current (not built, or the live chain
// changed since the last net update or partition took its change log) or the box spans more
// than the index's search limit: the caller then walks the live chain. Throws std::bad_alloc.
bool sed_netgridnear(const int *box, std::vector<SedNode *> *out);
// sed_netclear: frees both tables and the number map; every node's points unset.
void sed_netclear();

// The tables: nets by index, names in table order (scope, then name).
int sed_netcount();
SedNet *sed_netrec(int net);
int sed_netnamecount();
// sed_netnameat: the k-th name entry in table order, null outside.
const SedNetName *sed_netnameat(int k);
// sed_netnameidcount: the ids handed out so far (ids of removed names answer null below).
int sed_netnameidcount();
// sed_netname: the name entry of id (the ids that SedNet::names hold), null outside.
const SedNetName *sed_netname(int id);
// sed_findnetname: the id of the entry (name, scope), -1 when missing.
int sed_findnetname(const char *name, int scope);
// sed_netfirstnum: the number of the net's first name, -1 without one.
int sed_netfirstnum(int net);
// sed_netofnumber: every net index whose number is num, into out (at most max); the count.
int sed_netsofnumber(int num, int *out, int max);

// Net tags and pins (the resolution of net tags is part of sed_tagresolve).
// sed_tagnet: the net number a tag reaches: types 2 and 4 the net of the target pin, type 3
// the number of its global net name; -1 otherwise. 0, or -1 on failure.
int sed_tagnet(int tag, int *number);
// sed_tagpinnet: during a walk at the marker level of a tag pin: the net number reached
// through the pin's tag, -1 without one.
int sed_tagpinnet(int *number);
// sed_nettagresolve: the target of a net tag (type 3): the point of the net's segments nearest
// to (x, y) in Manhattan distance, over every line carrying the net. 0, or -1 on failure.
int sed_nettagresolve(int tag, double x, double y);
// sed_nettagcache: 1 lists the live chain's lines by the net numbers of their segments, so that
// net tags resolved during a pass that changes neither the chain nor the nets (the netlist
// writer's) search only their net's lines, in chain order as without the list; 0 drops the
// list. Without memory for it the searches go through the chain.
void sed_nettagcache(int on);

// sed_netnames: the names of net number num into out (size bytes) through format (one "%s"):
// its global names in table order joined by commas, at most 60 bytes (a name that would pass
// them is left out), generated names ("@...") only with generated set; "-unbenannt-" when none.
void sed_netnames(char *out, int size, const char *format, int num, int generated);
