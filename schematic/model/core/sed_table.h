// Schematic data model: object table, figure list and undo generations.
//
// Object table: rows (SedObject) from a slot pool in blocks of 1000; freed rows go onto a free
// chain through next and are reused first (last freed first). Row indices appear in stored data
// (generated net names), so rows are freed in exactly the order of sed_objgc: passes over the rows
// in index order, each released row's next chain released at once, repeated while a release
// reached a row behind the scan.
//
// Figure list: nodes (SedNode) from a slot pool in blocks of 1000, freed nodes reused first. The
// master chain (singly linked) holds every node ever created for the element in figure-list
// order; the live chain (doubly linked) holds the nodes visible at the current generation, in
// master-chain order. Figure-list order, from the head:
//   1. the name pattern (kind 20; symbols only)
//   2. areas of polygon type 3 (a new one goes to the very head, ahead of the name pattern)
//   3. marker references (kind 4; a new one after the first)
//   4. named placements (kind 3) sorted by name in byte order; a label's name sorts as smaller
//   5. every other figure in creation order.
//
// Generations: N undo levels (1..126, 20 by default), cur and prev in 0..N. A node is visible at
// g when first <= g < end. A node created at cur gets first = cur, end = N + 1; retiring it at
// cur sets end = cur. Generation N is the newest state; after an undo step was opened
// (sed_genshift) cur = N and N - 1 shows the state before the last command. Invariants:
//   1. the live chain holds exactly the master-chain nodes visible at cur, in master order;
//   2. every node on the master chain holds one reference on its object;
//   3. nodes removed by sed_genshift are visible at no kept generation.
// Which function changes which state:
//   sed_nodenew, sed_noderetire, sed_nodelink, sed_nodeunlink -> live chain (nodenew: master)
//   sed_genback, sed_genfwd, sed_undostep, sed_redostep       -> cur, prev, live chain
//   sed_genshift, sed_genflatten, sed_undoreset               -> generations of all nodes
//   sed_objnew, sed_objfree, sed_objgc                        -> rows and free chain
// Not reentrant; one loaded element per process; no walk may run over a list it changes.
#pragma once

#include <vector>

#include "ldm_table.h"
#include "sed_types.h"

inline constexpr int SED_POOLBLOCK = 1000;  // rows and nodes per pool block
inline constexpr int SED_MAXLEVELS = 126;   // N + 1 must fit the signed generation bytes
inline constexpr int SED_DEFLEVELS = 20;

struct SedTable {
  LdmPool rows;       // SedObject rows
  int freehead = -1;  // head of the free chain of rows
  int attrhead = -1;  // head of the list of attribute names (kind 7)
};
extern SedTable sed_tab;

struct SedFig {
  LdmPool pool;                              // SedNode records
  SedNode *freenodes = nullptr;              // free chain through next
  SedNode *master = nullptr;                 // head of the master chain
  SedNode *head = nullptr, *tail = nullptr;  // live chain
  int levels = SED_DEFLEVELS;                // N as the setup gives it; sed_undoinit takes it over
  int n = SED_DEFLEVELS;                     // N in force
  int cur = SED_DEFLEVELS, prev = SED_DEFLEVELS;
  SedNode *lastfig = nullptr;    // last node created for a kind 2, 3, 16, 17 or 18 object
  SedNode *lastnamed = nullptr;  // last node created for a named placement
  int lastseg = -1;              // segment inserted last into a connection line, -1 none
  // The change log of the connectivity: every node linked into or unlinked from the live chain
  // since the connectivity last took the log (each once, its netlog byte set), so that a net
  // update can find the nodes whose visibility may differ from their netlive byte without a walk
  // of the master chain. A relink lists exactly the nodes whose visibility differs from netlive.
  // netlogfull: the log is incomplete (lack of memory, a listed node with nets freed, the chains
  // reset): only a walk of the master chain finds them. netgridlost: nodes freed while entered in
  // the connectivity's cell index (their netgrid byte cleared, so the index passes over them).
  // netorphans: the nets of the nodes removed while they carried nets (sed_noderemove), to be
  // dissolved by the next update, which no walk of the master chain would find (lack of memory
  // for the list marks the log incomplete and loses them).
  std::vector<SedNode *> netlog;
  std::vector<int> netorphans;
  bool netlogfull = true;
  long netgridlost = 0;
};
extern SedFig sed_fig;
// sed_figstamp: changes with every change of the live chain (a node linked or unlinked, the
// chain rebuilt or emptied, the model reset); never reset itself, so that a cache of nodes or
// of running segment numbers is known stale by comparing it.
extern unsigned long sed_figstamp;
// sed_figepoch: changes whenever the node pool and the chains are emptied (sed_undoinit,
// sed_modelreset): node addresses held from before mean nothing any more.
extern unsigned long sed_figepoch;
// sed_netlogtake: the change log and the orphaned nets handed over (the nodes' netlog bytes
// cleared); false when the log is incomplete (netlogfull), which the taking clears as well: the
// caller walks the master chain. With out null the log is emptied for such a walk, only the
// orphaned nets handed over.
bool sed_netlogtake(std::vector<SedNode *> *out, std::vector<int> *orphans);

// ---- Object table ---------------------------------------------------------------------------

// sed_obj: the row of index i, null outside the table. sed_objcount: rows ever handed out.
SedObject *sed_obj(int i);
int sed_objcount();
// sed_objrec: the record of row i when the row holds an object of that kind, else null.
void *sed_objrec(int i, int kind);
// sed_objnew: a row {data, refcount 1, kind, next -1, first -1}, the free chain's head first;
// the row owns data from now on. -1 on lack of memory (data stays the caller's).
int sed_objnew(void *data, int kind);
// sed_objfree: frees one row: detaches the rules of rule class 2 (a failure other than "no
// rules" is kept as rule error), detaches a tag from its target, unlinks an attribute name from
// the list, frees the record; the row becomes the free chain's head. Only for sed_objgc and the
// release of rows that were never linked.
void sed_objfree(int index);
// sed_objgc: frees every row that holds data and no reference, following the chains.
void sed_objgc();
// sed_objreset: row count 0, free chain and attribute-name list empty (the caller has freed the
// row blocks, or none exist).
void sed_objreset();
// sed_objmacro: the kind 1 object on the object's first chain; -1 none or index < 0.
int sed_objmacro(int index);
// sed_recdup: a heap copy of a record of a head and count - 1 further items (head + (count - 1)
// * item bytes); null on lack of memory. Records are freed with utl_free.
void *sed_recdup(const void *record, int count, int head, int item);
// sed_macronamepat: 0 with *pattern = the name pattern (kind 20) among the macro's contents;
// 1 when it has none or index is no macro.
int sed_macronamepat(int macro, const char **pattern);

// ---- Figure list ----------------------------------------------------------------------------

// sed_nodenew: a node for object, visible from cur on, inserted after `after` on both chains
// (null: at both heads); sets the changed flag and the last-node caches. Null on lack of memory
// (nothing linked).
SedNode *sed_nodenew(SedNode *after, int object);
// sed_nodedelete: sed_noderetire unless the node is glued.
void sed_nodedelete(SedNode *node);
// sed_noderetire: releases the tag list, unlinks the node from the live chain and ends it at
// cur (when cur < end); sets the changed flag. The object is untouched.
// Both sed_nodenew and sed_noderetire mark the connectivity for the next rebuild (netrebuild):
// whatever made the change, the next net update floods the nodes it touched.
void sed_noderetire(SedNode *node);
// sed_nodevisible, sed_nodewasvisible: 1 when visible at cur (at prev), else 0.
int sed_nodevisible(const SedNode *node);
int sed_nodewasvisible(const SedNode *node);
// sed_nodelink: into the live chain after `after` (null: head). sed_nodeunlink: out of it; the
// last-node caches that hold the node are emptied.
void sed_nodelink(SedNode *node, SedNode *after);
void sed_nodeunlink(SedNode *node);
// sed_nodeclrtags: every tag on the node's tag list that targets it loses its target, is marked
// for resolving and its owner for redraw; the list is freed.
void sed_nodeclrtags(SedNode *node);
// sed_tagdetach: a tag object (kind 8) with a target leaves the target's tag list (freed when it
// becomes empty) and loses target, point and resolving mark; other objects are left alone.
void sed_tagdetach(int index);
// sed_nodealloc: a node from the free chain or the pool, all zero; null on lack of memory.
// sed_nodefree: detaches the rules of the node and of a connection line's segments, releases
// the tag list and puts the node on the free chain.
SedNode *sed_nodealloc();
void sed_nodefree(SedNode *node);
// sed_nodenetsclear: frees a node's net array; its nets become SED_NET_UNSET.
void sed_nodenetsclear(SedNode *node);
// sed_relink: rebuilds the live chain for cur; nodes left out release their tag lists.
void sed_relink();
// The index of the live chain's connection lines by orientation and fixed coordinate, kept by
// sed_nodelink, sed_nodeunlink and sed_relink (emptied with the chains by sed_undoinit and
// sed_lineindexreset). sed_linecandidates: the number of live line nodes indexed under the key,
// *one one of them; -1 when the index is unusable (lack of memory), the caller then searching
// the chain.
int sed_linecandidates(int orient, int fixed, SedNode **one);
// sed_linesbetween: the live line nodes of the orientation whose fixed coordinate lies in
// [lo, hi], appended to *out by coordinate; 0, or -1 when the index is unusable (the caller then
// searching the chain).
int sed_linesbetween(int orient, int lo, int hi, std::vector<SedNode *> *out);
void sed_lineindexreset();
// sed_insertpos: the node after which a node for object belongs (null: the head).
SedNode *sed_insertpos(int object);
// sed_findsymbol: 1 with *out = the live named placement (not a label) of that name; else 0
// with *out = the insertion point for the name (null: the head). out may be null.
int sed_findsymbol(const char *name, SedNode **out);
// sed_namepattern: the head node when it shows a name pattern, else null.
SedNode *sed_namepattern();
// sed_headgroupend: the last node of the leading name pattern and type-3 areas, or the first
// marker reference after them; null when the first node is none of these.
SedNode *sed_headgroupend();

// ---- Generations and undo levels ------------------------------------------------------------

// sed_undoinit: N := the setup's levels (refused with -1 outside 1..126); cur = prev = N; node
// pool and chains empty; N + 1 header level copies allocated (-1 on lack of memory, the old ones
// kept); changed flag 0, caches empty, commit-pending flag 1.
int sed_undoinit();
// sed_genback: prev := cur, cur one down (not below 0), relink; a last-node cache is emptied
// when its node's visibility differs between prev and cur. sed_genfwd: one up (not above N).
void sed_genback();
void sed_genfwd();
// sed_undostep, sed_redostep: sed_genback / sed_genfwd with the undo position and the header of
// the new level; commit-pending flag set; the connectivity marked for rebuild (the nodes whose
// visibility the step changed are flooded again, so a save writes the step's own netlist).
void sed_undostep();
void sed_redostep();
// sed_genshift: opens a new generation: the state of cur becomes N - 1 and N (cur = N, prev =
// N - 1); nodes of undone steps and nodes older than level 0 are removed, then sed_objgc.
void sed_genshift();
// sed_genflatten: what is visible at cur becomes visible at every level, everything else is
// removed; caches emptied.
void sed_genflatten();
// sed_undoreset: sed_genflatten; undo position N; the rule lists attached now are those of the
// load (rulesets 0); every level copy takes the current header.
void sed_undoreset();
// sed_noderemove: takes a node that is off the live chain from the master chain (pred: the node
// before it, null at the head) and frees it with one reference less on its object.
void sed_noderemove(SedNode *pred, SedNode *n);

// sed_modelreset: frees every node, row, record and level copy and returns the object table,
// the figure list and the element state to their start (program end and tests). Rules attached
// to the freed objects are not detached.
void sed_modelreset();
