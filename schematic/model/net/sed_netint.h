// Schematic data model: what the connectivity modules share.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sed_net.h"

// The tables of the loaded plan's connectivity.
struct SedNetTables {
  std::vector<SedNet> nets;       // by net index
  std::vector<SedNetName> names;  // by id; a free id has refs -1
  std::vector<int> freeids;
  std::map<std::pair<int, std::string>, int> order;  // (scope, name) -> id, the table order
  std::vector<int> ordered;  // the ids in table order as the last rebuild left them
  std::vector<int> numuse;   // number -> entries carrying it (the number map: 0 free)
  int lowfree = 0;           // no free number lies below it
  // By net index: the live nodes carrying it at some point. Every node carrying the net is
  // listed; a listed node may have lost it since (retired, its points dissolved or joined into
  // another net): users check the node's points. Made whole by every sed_netpack, added to by
  // every assignment of a net to a point. carriersok false: a list could not grow (lack of
  // memory) and is incomplete until the next sed_netpack.
  std::vector<std::vector<SedNode *>> carriers;
  bool carriersok = true;
};
extern SedNetTables sed_nt;

// sed_netcarry: the node listed under net (unless it is the last one listed). On lack of memory
// the lists are marked incomplete (carriersok).
void sed_netcarry(int net, SedNode *node);

// When set, the flooding's searches visit every node instead of the cells of their box: the
// plain path whose nets the grid index must equal (tests compare the two; 0 otherwise).
extern int sed_netfloodplain;
// When set, every partition walks the chains (dissolving by the master chain, flooding through a
// grid of the wanted cells, packing the table) instead of taking the change log: the path the
// partition limited to the log must equal (tests compare the two; 0 otherwise).
// sed_netlocalruns counts the partitions limited to the log.
extern int sed_netlocalplain;
extern long sed_netlocalruns;

// Numbers: the lowest free one (taken by one entry), a use more, a use less (freed at 0).
int sed_numalloc();
void sed_numuse(int number);
void sed_numdrop(int number);

// sed_netnameget: the id of (name, scope), created with a new number when missing; an empty
// name creates a generated name. Throws std::bad_alloc on lack of memory.
int sed_netnameget(const char *name, int scope);
// sed_netnamedel: removes an entry without references (its number dropped).
void sed_netnamedel(int id);
// sed_netaddname: adds the entry to the net's names unless listed (one reference more). false
// on lack of memory.
bool sed_netaddname(int net, int id);
// sed_netnamesclear: the net's names released (their references dropped).
void sed_netnamesclear(SedNet &net);
// sed_netnew: a new net record at the end of the table, its index. Throws std::bad_alloc.
int sed_netnew();
// sed_netpack: the net table after joins and removals: map[i] is the new index of net i or
// SED_NET_UNSET (removed; its names are released); every live node's points are rewritten, the
// touched nodes marked for redraw, the table compacted in order.
void sed_netpack(const std::vector<int> &map);

// sed_netflood: floods every unassigned point of the live nodes into nets (new ones, or joining
// the assigned nets they meet). Throws std::bad_alloc on lack of memory; -1 when a walk failed.
int sed_netflood();
// sed_netfloodlocal: the same for the unassigned points of the given live nodes only (every node
// with such points must be among them), searching through the kept cell index below, and joined
// nets rewritten through their carrier lists (the joined net left empty in the table, its names
// released) instead of a renumbering of every node. Throws std::bad_alloc; -1 when a walk failed.
int sed_netfloodlocal(const std::vector<SedNode *> &pending);

// The cell index of the live nodes' boxes kept between floods (the cells of the flood's grid;
// connection lines without bus taps left out: the local flood finds them through the model's
// line index):
// built by the first local flood that needs it, then kept by every rebuild and partition from the
// nodes whose visibility changed (sed_netgridput, sed_netgridtake; a node whose box is computed
// again leaves it first). A node freed while entered stays listed with its netgrid byte clear and
// is passed over; after many such, or when the chains are reset, the next local flood builds the
// index again. sed_netgridready: built and current. Put throws std::bad_alloc.
bool sed_netgridready();
void sed_netgridput(SedNode *node);
void sed_netgridtake(SedNode *node);
void sed_netgriddrop();
