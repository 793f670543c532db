// Layout data model: macro table, placed items, undo levels and the element-wide values.
//
// Macro table: an array of pointers to LdmEntry records; entries come in blocks of 100 and the
// pointer array grows by 100 slots. An index names the same entry until the entry is released;
// released indexes are reused last-released first (free chain through NXT).
//
// Placed items: LdmNode records from a node pool (blocks of 100, released nodes reused first).
// Two lists: the list of all nodes that exist at some level (singly linked, nextall) and the
// live list (doubly linked) of the nodes alive at the current level.
//
// Undo levels run from 0 to the undo depth N (at most LDM_MAXDEPTH, since INSAGE and DELAGE are
// signed bytes). Invariants:
//   1. a node is alive at level L when INSAGE <= L < DELAGE;
//   2. the live list holds exactly the nodes of the all list alive at the current level, in
//      all-list order;
//   3. the live list is ordered: board outline polygons and via definitions first, then the part
//      references in ascending byte order of their names, then all other items in creation order;
//   4. every node holds one REFCNT on its entry; every reference, via definition and chain holds
//      one on what its REF names; an attribute value one on its name; a chain head one on the
//      next element of its NXT chain.
//
// Which function changes which state:
//   ldm_newnode, ldm_delnode, ldm_killnode, ldm_linknode, ldm_unlinknode -> live list, all list
//   ldm_undolevel, ldm_redolevel, ldm_undostep, ldm_redostep             -> current level
//   ldm_undotrim, ldm_undoflatten, ldm_undoreset                        -> levels of all nodes
// Not reentrant; one loaded element per process.
#pragma once

#include "ldm_types.h"

inline constexpr int LDM_POOLSTEP = 100;  // entries, nodes and pointer slots per growth
inline constexpr int LDM_MAXDEPTH = 126;  // largest undo depth the byte levels can hold
inline constexpr int LDM_DEFDEPTH = 20;   // undo depth unless the layout setup says otherwise

// A pool of fixed-size records addressed by index: pointer array and record blocks, both grown
// by blocksize records at a time (100 for the layout's tables; other users set their own).
struct LdmPool {
  void **slots = nullptr;  // slot i points at record i
  int count = 0;           // slots ever handed out
  int capacity = 0;
  void **blocks = nullptr;  // the record blocks, freed at ldm_cleartable / node pool reset
  int nblocks = 0, blockcap = 0;
  int recsize = 0;
  int blocksize = LDM_POOLSTEP;  // records per block and pointer slots per growth
};

// Process-wide state of the macro table, the placed items and the undo levels.
struct LdmTable {
  LdmPool entries;    // LdmEntry records
  int freehead = -1;  // head of the free chain of entries
  LdmPool nodes;      // LdmNode records
  LdmNode *freenodes = nullptr;
  LdmNode *livehead = nullptr, *livetail = nullptr;
  LdmNode *allhead = nullptr;
  int current = LDM_DEFDEPTH, previous = LDM_DEFDEPTH;
  int depth = LDM_DEFDEPTH;  // N
  LdmNode *lastcreated = nullptr;
  int itemschanged = 0;
  int newlevel = 0;           // "new level needed"
  LdmState *slots = nullptr;  // N + 1 element state records
  int curslot = LDM_DEFDEPTH, prevslot = LDM_DEFDEPTH;
  LdmNode **figcache = nullptr;  // one node per entry, built on demand
  LdmNode *conflicts = nullptr;  // conflict list of the design rule check (nextconf)
  int drcrun = 0;                // run state of the design rule check, 0 none
  int figcount = 0;
};
extern LdmTable ldm_tab;

// Element-wide values of the loaded element.
struct LdmElem {
  int cls = -1;  // loaded class, -1 none
  char name[LDM_NAMELEN + 1] = "";
  char file[LDM_TEXTLEN + 1] = "";
  char comment[LDM_TEXTLEN + 1] = "";
  char pagespec[LDM_NAMELEN + 1] = "";
  char font[LDM_NAMELEN + 1] = "standard";
  LdmState state{};  // workspace, origin, layer model
  int second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;  // element date
  int modified = 0;                   // modified flags (bit 0 element, bit 1 netlist)
  int bapending = 0;                  // backannotation pending
  double drcdefaults[3] = {0, 0, 0};  // default minimum distances (record 34)
  int drcin160 = 0;                   // design rule parameters kept in class 160
  double drcdist6 = 0;                // fourth check distance (parameter (6, 1, -1, 0))
  // Report of the last read: dropped polygons and paths, polygon nets missing from the netlist.
  int dropped = 0, droplayer = 0, dropclass = 0;
  double dropx = 0, dropy = 0;
  char dropname[LDM_NAMELEN + 1] = "";
  int missingnets = 0;
  char missingnet[LDM_NAMELEN + 1] = "";
  // Values of the plan rules.
  int variant = 0, viapadtrc = 0, editwide = 0, viachkrange = 0;
  double pcbthick = 0;
  // Layer stack: position -> layer code (-16384 unused); layer -> position (-1 none).
  int stack[LDM_STACKPOS];
  int sigpos[LDM_LAYER_SIGNALS];
  int powpos[LDM_POWERLAYERS];
  // Settings that the editor and User Language keep here.
  int pointcheckoff = 0;         // point checking of loaded polygons and paths off
  int outlinelayer = LDM_UNSET;  // layer for further board outlines, -16384 not set
  int drillmaskchg = 0;          // some drill hole's power-layer mask changed
  int connpending = 0;           // the connectivity must be updated (layer state changed)

  LdmElem() {
    for (int &p : stack) p = LDM_LAYER_NONE;
    for (int &p : sigpos) p = -1;
    for (int &p : powpos) p = -1;
    state.T = state.L = 1;
    for (int &n : state.pownet) n = -1;
  }
};
extern LdmElem ldm_elem;

// ---- Record helpers -----------------------------------------------------------------------

// ldm_allocrec: a record of head bytes holding one array element, plus n - 1 further elements
// of elem bytes (n < 1 counts as 1). Zero-filled. Null on lack of memory or an impossible size.
void *ldm_allocrec(int n, int head, int elem);
// ldm_newline: a trace record (LDM_ITEM_LINE) of the n points with the width, layer and tree,
// net reference none; null on lack of memory.
LdmLine *ldm_newline(const GeoPoint *points, int n, double width, int layer, int tree);
// ldm_reallocrec: resizes such a record to n elements; null on failure (p stays valid).
void *ldm_reallocrec(void *p, int n, int head, int elem);
// ldm_duprec: a copy of a record of n elements; null on lack of memory.
void *ldm_duprec(const void *p, int n, int head, int elem);
// ldm_poolslot: the next slot index never handed out; grows the pointer array by blocksize and
// adds a block of blocksize zero-filled records when all are used. -1 on lack of memory (pool
// unchanged).
int ldm_poolslot(LdmPool *pool);
// ldm_poolfree: frees a pool's blocks and pointer array; the pool is empty afterwards (record
// and block size kept).
void ldm_poolfree(LdmPool *pool);

// ---- Macro table --------------------------------------------------------------------------

// ldm_entry: the entry of index i, null when i is outside the table.
LdmEntry *ldm_entry(int i);
// ldm_entrycount: the number of slots ever handed out (indexes 0 .. count - 1).
int ldm_entrycount();
// ldm_newentry: a new entry (REFCNT 1, NXT -1, REF -1) owning data; -1 on lack of memory.
int ldm_newentry(void *data, int type);
// ldm_freeentry: detaches the macro rules of the entry (class 2), frees its data and puts the
// index on the free chain.
void ldm_freeentry(int index);
// ldm_freeunused: releases every entry whose count fell to 0 or below, following REF and NXT.
void ldm_freeunused();
// ldm_dropentry: gives back one reference of entry (ignored outside the table) and releases
// what became unused.
void ldm_dropentry(int entry);
// ldm_freetable: frees every entry's data (rules are not detached), the entry blocks and the
// pointer array, then ldm_cleartable. For the element discard and tests.
void ldm_freetable();
// ldm_cleartable: forgets all entries: count 0, free chain and figure cache empty.
void ldm_cleartable();
// ldm_internattr: the LDM_ITEM_ATTRNAME entry of name (byte for byte); a new one with REFCNT 0
// when missing. -1 on lack of memory.
int ldm_internattr(const char *name);
// ldm_addattr: adds value under name to the attribute chain *head (new chain head). 0 or -1.
// ldm_addnetattr, ldm_addpartattr, ldm_addpinattr of the netlist tables use it.
int ldm_addattr(int *head, const char *name, const char *value);
// ldm_textattrref: binds a "$" text entry without REF to its attribute name. 0, or -1.
int ldm_textattrref(int index);
// ldm_ownerpart: the macro an entry refers to (REF, then NXT up to a macro); -1 none.
int ldm_ownerpart(int index);

// ---- Placed items -------------------------------------------------------------------------

// ldm_newnode: a node for entry index, alive from the current level, linked after `after` in
// the live list and the all list (null: at the heads). Null on lack of memory.
LdmNode *ldm_newnode(LdmNode *after, int index);
// ldm_entrynode: the node after which a new node for the entry belongs (null: the head).
LdmNode *ldm_entrynode(int index);
// ldm_placerec: enters rec (a heap record of type, taken over) as a new entry and
// makes its node where ldm_entrynode places it; the node holds the entry's one reference. Null
// on lack of memory or a null rec, with nothing left behind (rec freed, no entry, no node).
LdmNode *ldm_placerec(void *rec, int type);
// ldm_findnamedref: 1 with *out = the first live part named name; else 0 with *out = the node
// after which such a part belongs (null: the head).
int ldm_findnamedref(const char *name, LdmNode **out);
// ldm_headpos: the first via definition among the leading outlines, else the last leading
// outline, else null.
LdmNode *ldm_headpos();
// ldm_outlinefirst: 1 when the first live node is a board outline polygon.
int ldm_outlinefirst();
// ldm_linknode: links node into the live list after `after` (null: at the head).
// ldm_unlinknode: takes it out; the last created item is cleared when it is that node.
void ldm_linknode(LdmNode *node, LdmNode *after);
void ldm_unlinknode(LdmNode *node);
// ldm_delnode: unlinks the node and ends it at the current level.
void ldm_delnode(LdmNode *node);
// ldm_delitem: ldm_delnode unless the node is glued.
void ldm_delitem(LdmNode *node);
// ldm_killnode: unlinks the node and makes it alive at no level.
void ldm_killnode(LdmNode *node);
// ldm_itemalive, ldm_itemaliveprev: 1 when the node is alive at the current (previous) level.
// ldm_itembase: 1 when it exists since level 0 and was never deleted.
int ldm_itemalive(const LdmNode *node);
int ldm_itemaliveprev(const LdmNode *node);
int ldm_itembase(const LdmNode *node);

// ---- Undo levels --------------------------------------------------------------------------

// ldm_setundodepth: the undo depth N for the next ldm_undoinit, limited to 0..LDM_MAXDEPTH.
void ldm_setundodepth(int depth);
// ldm_undoinit: empties the node pool and lists, allocates N + 1 state slots, current =
// previous = N, new level needed set. -1 on lack of memory.
int ldm_undoinit();
// ldm_undolevel, ldm_redolevel: one level back (not below 0) or forward (not above N) and the
// live list rebuilt; an undo clears the last created item when it lives at only one of the two
// levels. ldm_undostep, ldm_redostep: the same with the element state of the level's slot, and
// a new level is needed afterwards.
void ldm_undolevel();
void ldm_redolevel();
void ldm_undostep();
void ldm_redostep();
// ldm_undotrim: opens a fresh level N on top of the current level and drops the redo levels.
void ldm_undotrim();
// ldm_undoflatten: what is alive now becomes the base (level 0 on), everything else is
// discarded. ldm_undoreset: the same, and every state slot takes the current element state.
// ldm_rebuildalive: the live list built again from the all list at the current level.
void ldm_undoflatten();
void ldm_undoreset();
void ldm_rebuildalive();
// ldm_undosavestate: the element state into the slot of the current level;
// ldm_undocopystate copies one slot to another.
void ldm_undosavestate();
void ldm_undocopystate(int dst, int src);
// ldm_takenewlevel: "new level needed", read and cleared (the editor's undo commit).
int ldm_takenewlevel();
// ldm_resetdata: element-wide values of an empty element.
void ldm_resetdata();
// ldm_freenodes: frees the node pool and the state slots (element discard, tests).
void ldm_freenodes();

// ldm_reset: frees every table of the loaded element (netlist, nodes, macro table, hidden error
// identifiers, rule binding state) and returns the element-wide values to their start, except
// the settings kept for the editor (point checking, layer for further outlines); the rule
// system's attachments are not touched. For tests and the element discard.
void ldm_reset();

// ---- Settings kept for the editor and User Language ---------------------------------------

void ldm_setpointcheckoff(int off);  // User Language integer parameter 19
int ldm_getpointcheckoff();
int ldm_getdropped();                 // User Language integer parameter 18
void ldm_setoutlinelayer(int layer);  // -16384: not set
int ldm_getoutlinelayer();
void ldm_setmodified(int flags);
int ldm_getmodified();
void ldm_setbapending(int on);
int ldm_getbapending();
