// Router engine: what the engine's modules share (records, process-global state, internal
// operations). Hosts use rte_api.h only.
//
// Units. Engine units are 1/4800 inch times the automatic-grid ratio (1.0 for the grid codes
// 0..9). A caller length L is L x rte_en.scale on entry; an engine length goes back times
// rte_en.inv. Cell (x, y) of the matrix stands for the engine point (x x cell, y x cell); the
// engine coordinates include the origin offsets rte_en.ox, rte_en.oy.
//
// Failure. Every failure inside a call unwinds to the call's recovery point (rte_frame) with
// an RteUnwind after the error is recorded: rte_fail (a kind), rte_nomem (kind 1), rte_fatal
// (kind 5 with a number), a failing host hook (kind 7). The unwind never leaves the engine. What
// a call allocates for itself only is owned (RteOwned) so that the unwind frees it; everything
// the engine keeps hangs in rte_en and is freed by rte_teardown (r_term).
//
// Records. Tables of records addressed by index (objects, nets, pad stacks, footprints, ...) are
// record tables (RteRecTable): blocks of records reached through a pointer table, so a record
// never moves while its table grows. Small list nodes (object buckets, clearance trees) come
// from the node pool (RteNode). Plain growable arrays (RteArray) grow by a fixed step.
//
// Module files: frame/ (call frame, log, r_init and r_term, parameters, dumps, host hooks),
// grid/ (memory, tables, node pool, matrix and cell code, terminal objects, rasterisation),
// design/ (outline, areas, pad stacks, parts, nets and supply records), clearance/ (clearance
// index and object geometry). See README.md for what each holds.
#pragma once

// Private to vux_router: built only in its folder (VUX_OWN_vux_router, cmake/vux.cmake).
#ifndef VUX_OWN_vux_router
#error "rte_int.h is private to vux_router: include its public header"
#endif

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <utility>

#include "geo_point.h"
#include "rte_api.h"

enum {
  RTE_MAXLAYERS = 16,  // routing layers of the matrix, 2..16
  RTE_MAXSUPPLY = 16,  // supply planes of r_init
  RTE_NPAR = 58,       // integer parameters
  RTE_NDIST = 9,       // distance parameters
};

// Engine units per inch before the automatic-grid ratio.
inline constexpr double RTE_UNITS_INCH = 4800.0;
// The largest outline width or height, engine units (100 inch).
inline constexpr double RTE_MAXEXTENT = 480000.0;

// ==== Frame: errors, recovery point, call-order check (frame/rte_frame.cpp) ================

// What the recovery point catches; the error is recorded before it is thrown.
struct RteUnwind {};

// rte_seterror: records error kind (the error flag too from state 1 on: in state 0 nothing can
// be pending, and r_term could not clear it there). Does not unwind.
void rte_seterror(int kind);
// rte_fail: rte_seterror(kind), then unwinds to the recovery point.
[[noreturn]] void rte_fail(int kind);
// rte_nomem: the out-of-memory failure (kind 1).
[[noreturn]] void rte_nomem();
// rte_fatal: an internal consistency error. The first one of a call records kind 5 with its
// number, writes trkerr.log when x is 0 or more (the first such error of the program run only:
// "Error %d\n", the matrix window around (x, y) on layer, half window 30), runs the write-back
// when redraw is not 0, and unwinds. One met while that dump or write-back runs (the fatal
// guard is set) unwinds at once and keeps the first number. The guard clears when the call
// returns through its recovery point.
[[noreturn]] void rte_fatal(int number, int x, int y, int layer, int redraw);

// A call's place in the call-order check: target state, minimum state, stay switch. Target -1:
// the call tests the state itself (r_term, r_clrpoly, r_polypoint, r_plcpin).
struct RteCallSpec {
  int target, min, stay;
};
inline constexpr RteCallSpec RTE_OWNCHECK = {-1, 0, 0};

// rte_statecheck: the call-order check. Goes on when stay is set and the state is the target;
// else kind 2 when the state is the target or more, or below min. Kind 4 while an error is
// pending. Then the completion step of each state k = 4..8 with target >= k > state runs (in
// this order, reading the state again after each), and the state becomes the target.
void rte_statecheck(int target, int stay, int min);

// Completion steps of the states 4..8, run by the call-order check when a call passes over
// their state (null: nothing to do yet). Index = state.
typedef void (*RteStageStep)();
extern RteStageStep rte_stagestep[RTE_STATE_READY + 1];

// The call log's writer of one statement: text is collected and written at end() with one
// write per 4 KB; the statement is whole or the log write has failed.
class RteLogLine {
 public:
  // f: appends printf-formatted text ("%.16f" reals, "%d" ints, as the statement table says).
  void f(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
  void vf(const char *fmt, va_list ap);
  // end: writes what is left. 0, or -1 when a write failed (then the call does nothing).
  int end();

 private:
  int flush();
  char buf_[4096];
  size_t n_ = 0;
  bool failed_ = false;
};
// rte_logopen: 1 when the call log is open.
int rte_logopen();
// rte_logstmt: writes the printf-formatted statement when the call log is open. 0, or -1 when
// the write failed (the call then does nothing).
int rte_logstmt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// rte_frame: runs work(ctx) inside the frame of a call: refused (-1, nothing done) when a call
// runs already (a host hook calling back); the recovery point armed; the call-order check of
// spec unless its target is -1; the work's answer, or -1 when the call unwound. The fatal guard
// is clear afterwards.
int rte_frame(RteCallSpec spec, int (*work)(void *), void *ctx);
// rte_running: 1 while a call's frame runs.
int rte_running();

// rte_call: the frame of an interface call: refusal of a nested call, the log statement that
// log(RteLogLine &) writes (when the log is open; a failed write answers -1 with nothing done),
// then rte_frame with work() answering int.
template <class Log, class Work>
int rte_call(RteCallSpec spec, Log &&log, Work &&work) {
  if (rte_running()) return -1;
  if (rte_logopen()) {
    RteLogLine line;
    log(line);
    if (line.end() != 0) return -1;
  }
  using W = std::remove_reference_t<Work>;
  auto fn = [](void *ctx) -> int { return (*static_cast<W *>(ctx))(); };
  return rte_frame(spec, fn, &work);
}

// ==== Interface state ==========================================================================

struct RteIface {
  int state = 0;             // RteState 0..8
  int errflag = 0;           // 1: an error is pending (cleared by r_term only)
  int errkind = 0;           // RteError of the last error
  int errnum = 0;            // internal error number of the last kind 5
  int fatalguard = 0;        // 1 from a fatal error to the end of its call
  int running = 0;           // 1 while a call's frame runs
  std::FILE *log = nullptr;  // the call log (unbuffered), null when closed
  int trkerrdone = 0;        // the program run's trkerr.log is written
  RteHostHooks hooks{};
  RteSearchHook searchhook = nullptr;
  // The polygon buffer (work.list; engine units, points as r_polypoint appended them) and the
  // geometry work of the rasterisation.
  GeoWork work;
};
extern RteIface rte_if;

// ==== Host hooks (frame/rte_hooks.cpp) ==========================================================
// Each calls the host's hook of that role (nothing when the host gave none) with caller units;
// a failing answer records kind 7 (kept as it is while a fatal error is being handled) and
// unwinds. rte_idlepoll answers 0..3.
void rte_statusline(int total, int routed, int best, int pins, int vias, int deepest, int net,
                    int channel, int vialimit, int ripup, int swaps, int blocked);
int rte_idlepoll();
void rte_drawbegin(int store);
void rte_drawend();
void rte_pathbegin(int net, int owner, int mode, int layer, double width, int disponly, double x,
                   double y, int type);
void rte_pathpoint(double x, double y, int type);
void rte_pathend();
void rte_drawvia(int net, int owner, int mode, int padstack, int disponly, double x, double y);
void rte_swapnotify(int part1, int pin1, int part2, int pin2);
void rte_supplypin(int net, int layer, int connected, double radius, double x, double y);
void rte_outlinebegin(int count, int mode, int layer, int kind);
void rte_outlinepoint(double x, double y, int arc);
void rte_outlineend();
void rte_searchdisplay(double x, double y, double half, int colour);

// rte_redraw (writeback/): the write-back of the routing state to the host: the status line with
// code -4, drawbegin(1), the nets (rte_drawnets(1)), drawend.
void rte_redraw();

// ==== Parameters (frame/rte_param.cpp) ==========================================================

struct RteParamRow {
  int min, max, def;
};
extern const RteParamRow rte_partable[RTE_NPAR];
// Defaults of the distance parameters, 1/4800 inch.
extern const double rte_distdefault[RTE_NDIST];

// Integer and distance parameters and layer attributes: set at the first parameter call or
// r_init of the program run, kept across engine starts.
struct RteParams {
  int val[RTE_NPAR] = {};
  double dist[RTE_NDIST] = {};        // 1/4800 inch
  uint8_t layat[RTE_MAXLAYERS] = {};  // attribute bits per signal layer
  int laymask = 0;                    // routing-layer mask, bit n for layer n
  int pending = 1;                    // the defaults are not applied yet
};
extern RteParams rte_par;

// rte_rdefaults: gives every parameter its default when they are pending (once per run).
void rte_rdefaults();
// rte_paramreset: makes the defaults pending again (tests: a fresh program run).
void rte_paramreset();

// ==== Memory, arrays, record tables (grid/rte_mem.cpp) ==========================================
// Every engine allocation passes here: a request of 0 bytes is fatal 1240 (realloc 1241), a null
// free fatal 1250; a failed allocation is the out-of-memory failure.

void *rte_malloc(size_t size);
void *rte_zalloc(size_t size);  // rte_malloc, zero-filled
void *rte_realloc(void *block, size_t size);
void rte_free(void *block);
// rte_failalloc: the n-th engine allocation from now fails as if memory ran out (0: none).
void rte_failalloc(long n);
// rte_allocfired: 1 when the armed failure has happened.
int rte_allocfired();

// A growable array of fixed-size elements (a push into an empty array allocates step
// elements, into a full one grows it by step).
template <class T>
struct RteArray {
  T *base = nullptr;
  int count = 0;
  int cap = 0;
};
// rte_arraypush: the new element (index count - 1 afterwards), uninitialised.
void *rte_arraypush(void **base, int *count, int *cap, int elsize, int step);
// rte_arrayresize: reallocates to exactly n elements (n not 0 and not the capacity).
void rte_arrayresize(void **base, int n, int *cap, int elsize);
// rte_arrayfree: releases the block; base null, count and capacity 0.
void rte_arrayfree(void **base, int *count, int *cap);

template <class T>
T *rte_push(RteArray<T> *a, int step) {
  return static_cast<T *>(
      rte_arraypush(reinterpret_cast<void **>(&a->base), &a->count, &a->cap, (int)sizeof(T), step));
}
template <class T>
void rte_arrayfree(RteArray<T> *a) {
  rte_arrayfree(reinterpret_cast<void **>(&a->base), &a->count, &a->cap);
}

// A record table: blocks of step records, reached by index through ptr (ptr[i] is record i;
// the pointer table's capacity equals cap). Records never move while the table grows.
struct RteTable {
  void **ptr = nullptr;
  int count = 0;
  int cap = 0;
  RteArray<void *> blocks;  // block starts, grown by 10
  int lastfirst = 0;        // index of the first record of the last block
};
template <class T>
struct RteRecTable : RteTable {
  T *at(int i) const { return static_cast<T *>(ptr[i]); }
};
// rte_tablenew: a new zero-filled record (index count - 1 afterwards).
void *rte_tablenew(RteTable *t, int recsize, int step);
// rte_tableshrink: closes the table at n records (n from the last block's first index to the
// count): the last block shrinks to the records used, the pointer table to n.
void rte_tableshrink(RteTable *t, int n, int recsize);
// rte_tablefree: releases every block and the pointer table; the table is empty.
void rte_tablefree(RteTable *t);

template <class T>
T *rte_tablenew(RteRecTable<T> *t, int step) {
  return static_cast<T *>(rte_tablenew(static_cast<RteTable *>(t), (int)sizeof(T), step));
}

// RteOwned: a block a call allocated for itself; freed by the unwind unless released.
struct RteOwned {
  void *p = nullptr;
  RteOwned() = default;
  explicit RteOwned(void *q) : p(q) {}
  RteOwned(const RteOwned &) = delete;
  RteOwned &operator=(const RteOwned &) = delete;
  ~RteOwned() {
    if (p) rte_free(p);
  }
  void *release() { return std::exchange(p, nullptr); }
};

// rte_clampint: v rounded towards zero and clamped to +-2^30 (cell numbers of coordinates that
// may lie far outside the matrix).
inline int rte_clampint(double v) {
  return v != v ? 0 : v < -1073741824.0 ? -1073741824 : v > 1073741824.0 ? 1073741824 : (int)v;
}

// RteTemp: a growable array a call uses for itself; released by its end or by the unwind.
template <class T>
struct RteTemp : RteArray<T> {
  RteTemp() = default;
  RteTemp(const RteTemp &) = delete;
  RteTemp &operator=(const RteTemp &) = delete;
  ~RteTemp() {
    if (this->base) rte_free(this->base);
  }
};

// ==== Node pool (grid/rte_pool.cpp) ==============================================================

struct RteNode;

// A node of an object bucket: the next node of the bucket, the next node of the same object,
// the field that points to this node, the object.
struct RteBucketLink {
  RteNode *next;
  RteNode *objnext;
  RteNode **back;
  int obj;
};

// The clearance handle of an indexed or tested object (clearance/rte_clrindex.cpp): its kind
// (RTE_CLR_*), index and row (segment of a segmented object, else -1), the net it belongs to
// (-1 none), the stamp of the last query that reported it and the next handle of that query's
// result list.
struct RteClrHandle {
  int kind, index, row, net;
  unsigned stamp;
  RteClrHandle *next;
};

// A node of a clearance tree: interval [low, high] (x in a primary tree, y in a secondary one),
// split (the highest high end of the left subtree, 0 without one), size of the subtree, the
// children, chain (a primary node's secondary root, or a secondary node's next duplicate) and
// the clearance handle it stands for.
struct RteClrNode {
  float low, high, split;
  int size;
  RteNode *left, *right, *chain;
  RteClrHandle *handle;
};

// A cell of a candidate list of the clearance check: the next cell, the candidate.
struct RteCandLink {
  RteNode *next;
  RteClrHandle *handle;
};

// One node of the pool: in use as a bucket link, a tree node, a clearance handle or a candidate
// cell, or free (index of the next free node of its page, -1 ends). page: the page's slot in the
// page table.
struct RteNode {
  union {
    RteBucketLink bucket;
    RteClrNode clr;
    RteClrHandle hnd;
    RteCandLink cand;
    int nextfree;
  };
  int page;
};

enum { RTE_PAGENODES = 200 };

// A page of 200 nodes; the pages with free nodes form a list by ascending free count.
struct RtePage {
  RteNode nodes[RTE_PAGENODES];
  int prev, next;  // page list, -1 none
  int nfree;
  int freehead;  // first free node, -1 none
  uint8_t used[RTE_PAGENODES];
};

struct RtePool {
  RteArray<RtePage *> pages;  // page table (grown by 100); a free slot is null
  int first = -1;             // head of the list of pages with free nodes
};

// rte_nodealloc: a node of the pool (contents undefined), from the fullest page that has one.
RteNode *rte_nodealloc();
// rte_nodefree: returns a node (fatal 1206 when it is not a node in use of a page of the pool).
void rte_nodefree(RteNode *node);

// ==== Routing matrix and cell code (grid/rte_matrix.cpp) =========================================
//
// Cell code (one byte per cell and routing layer; 0x40..0xBF occupied, the rest free):
//   0x00..0x3F free; bits 0..3 search scratch (outside a search: bit 0 corridor mark of a stored
//              path, bit 1 under a stored via), bit 4 freed by rip-up, bit 5 reserved by a search
//   0x40..0x4F terminal footprint: bit 0 router via (else pin or stored via), bit 1 start mark,
//              bit 2 reached, bit 3 target
//   0x50 blocked  0x51 outside the outline  0x52 footprint cell blocked for entry  0x53 shared
//   0x54..0x57 approach cell of a pin (bits 0..1 back-step code toward the pin)
//   0x58..0x5F off-grid copper of a net: bit 0 corridor, bit 1 start, bit 2 target
//   0x60..0x7F trace: bits 0..1 back-step code, bit 2 reached, bit 3 target, bit 4 start
//   0x80..0xBF copper area: low 6 bits the copper slot (63: the supply-plane nets)
//   0xC0..0xFF free cell reached by a search: bits 0..1 arrival code, 2..3 search data
// Back-step and arrival codes: 0 entered from y - 1, 1 from y + 1, 2 from x + 1, 3 from x - 1.
//
// Storage: per layer W column pointers; a column holds H bytes (cell y of column x). Columns
// n = x x L + layer are carved from blocks of at most 65536 bytes, floor(65536 / H) columns a
// block; the side grids (net-class bits, bit areas) use the same carving and block descriptors.

enum {
  RTE_FREE_MAX = 0x3F,
  RTE_FOOT = 0x40,
  RTE_BLOCKED = 0x50,
  RTE_OUTSIDE = 0x51,
  RTE_FOOTBLOCK = 0x52,
  RTE_SHARED = 0x53,
  RTE_APPROACH = 0x54,
  RTE_OFFGRID = 0x58,
  RTE_TRACE = 0x60,
  RTE_COPPER = 0x80,
  RTE_REACHED = 0xC0,
};

inline bool rte_occupied(int code) { return code >= 0x40 && code <= 0xBF; }

// The cell classes (RteCellClass): one 256-byte table each, built by rte_celltables.
enum {
  RTE_CLS_OCCUPIED,     // 0x40..0xBF
  RTE_CLS_OBSTACLE,     // occupied except 0x5A..0x5D, 0x68..0x77; plus 0x20..0x3F, 0xE0..0xFF
  RTE_CLS_HARD,         // footprints, 0x50..0x53, 0x58, 0x59, 0x5E, 0x5F, copper areas
  RTE_CLS_PINTRACE,     // footprints and traces
  RTE_CLS_MARKED,       // traces and router-via footprints; free codes with bit 4
  RTE_CLS_APPROACH,     // 0x54..0x57 and unmarked traces 0x60..0x67
  RTE_CLS_UNMARKEDPIN,  // 0x40, 0x41, 0x44, 0x45
  RTE_NCLS
};
extern uint8_t rte_cls[RTE_NCLS][256];
void rte_celltables();

// rte_clearcode: a cell code after the mark clearing (a mask by the code's group of eight).
extern const uint8_t rte_clearmask[32];
inline int rte_clearcode(int code) { return code & rte_clearmask[code >> 3]; }

// A block of the carving: the matrix block and the side-grid blocks beside it (null when the
// grid does not exist).
struct RteColBlock {
  uint8_t *mat, *netbits, *bitarea;
};

struct RteMatrix {
  int W = 0, H = 0, L = 0;  // columns, rows, layers
  uint8_t **cols[RTE_MAXLAYERS] = {};
  uint8_t **netbits[RTE_MAXLAYERS] = {};  // RteNetBits, when r_init asked for it
  uint8_t **bitarea[RTE_MAXLAYERS] = {};  // RteBitArea, when r_init asked for it
  RteColBlock *blocks = nullptr;
  int nblocks = 0;
  int perblock = 0;            // columns per block
  uint8_t **glarea = nullptr;  // RteGlobalArea (one layer), gridless modes 2..4
  uint8_t **glblocks = nullptr;
  int nglblocks = 0;
  int *bcount[RTE_MAXLAYERS] = {};  // RteBlockCount: occupied cells per 16 x 16 block
  int bcw = 0, bch = 0;             // ceil(W / 16), ceil(H / 16)
  uint8_t *dirty = nullptr;         // RteDirtyMap: one flag per 32 x 32 block
  RteNode **buckets = nullptr;      // object buckets, one list per 32 x 32 block
  int dw = 0, dh = 0;               // ceil(W / 32), ceil(H / 32)
  int colbase = 0, rowbase = 0;     // cells from the 1/10-inch line below the origin
  int active = 0;                   // the active cell rectangle is on
  int ax0 = 0, ax1 = 0, ay0 = 0, ay1 = 0;
};

inline uint8_t &rte_cell(const RteMatrix &m, int layer, int x, int y) {
  return m.cols[layer][x][y];
}

// The geometry cache: the copy of the matrix size and layer column tables that the cell writer
// and the routing kernel work on. Made with the matrix, refreshed by rte_geomcache (the design
// data step of the parts state), emptied with the matrix.
struct RteGeomCache {
  int W = 0, H = 0, L = 0;
  uint8_t **cols[RTE_MAXLAYERS] = {};
};
// rte_geomcache: refreshes the geometry cache from the matrix.
void rte_geomcache();

// rte_matrixextent: the matrix size for the outline box (engine units, the origin offsets
// added): W, H, the parity bases, the origin offsets lowered so that cell (0, 0) lies 1.5 cells
// or more below and left of the box; *dx, *dy receive the shift the design data take. Kind 128
// when the box is wider or higher than 100 inch or not finite.
void rte_matrixextent(double minx, double miny, double maxx, double maxy, int *W, int *H,
                      double *dx, double *dy);
// rte_matrixalloc: allocates the matrix of W x H cells on rte_en.layers layers (all cells 0),
// the side grids r_init asked for, the block counters, the dirty map, the global-area grid
// (gridless modes above 1; all 3), the object buckets, the band limits and the design-rule
// tables. Fatal 1006 (H above 65536), 1007, 1008, 1010 (carving).
void rte_matrixalloc(int W, int H);
// rte_matrixbytes: bytes of the matrix with its side grids and global-area grid (statistics).
size_t rte_matrixbytes();

// rte_cellwrite: writes code into cell (x, y, layer); a change between free and occupied moves
// the block's counter (fatal 1094 above 256, 1095 below 0).
void rte_cellwrite(int x, int y, int layer, int code);
// rte_boxwrite: code into every cell of columns x1..x2, rows y1..y2, layers l1..l2 (fatal 1125,
// 1126 for the counters).
void rte_boxwrite(int x1, int y1, int x2, int y2, int l1, int l2, int code);
// rte_markcell: sets bit 0 of a free cell below 0x40 and flags its 32 x 32 block dirty.
void rte_markcell(int x, int y, int layer);
// rte_widthcells: cells a trace of width and clearance needs on each side beyond the standard
// one (engine units); fatal 1074 for a negative width.
int rte_widthcells(double width, double clearance);
// rte_padentrycost: extra cost of entering the footprint cell (x, y, layer) on the divided grid.
int rte_padentrycost(int x, int y, int layer);
// rte_glareaclear: every cell of the global-area grid to 0.
void rte_glareaclear();
// rte_matrixfree: releases the matrix and everything allocated with it.
void rte_matrixfree();

// ==== Pad stacks, footprints, patterns, via types ===============================================

// A pad shape of a pad stack: points taken over from the polygon buffer (engine units, relative
// to the stack's origin), layer (-1 all), kind (3 pad copper, 0 pad area without copper).
struct RtePad {
  GeoPoint *pts;
  int n;
  int layer;
  uint8_t kind;
};

struct RtePadstack {
  double drill;       // engine units, -1.0 without drill
  double offx, offy;  // centre offset (0 without drill)
  int supplymask;     // bit i: connects to supply plane i; -1 until given
  int number;         // the host's number, 0 or more
  RteArray<RtePad> pads;
  const GeoPoint *shape[RTE_MAXLAYERS];  // pad copper per signal layer (points of a pad)
  int nshape[RTE_MAXLAYERS];
  int single;         // the one layer with shapes, -1 several, -2 none yet
  uint8_t alllayers;  // the pad copper was given for all layers at once
};

// A cell of a pattern: offset from the footprint's cell, layer offset, flags, entry value.
enum {
  RTE_PC_SIDE = 0x01,    // side cell of a narrow pad (not written for the object)
  RTE_PC_CORNER = 0x02,  // corner cell
  RTE_PC_STRAIGHTX = 0x04,
  RTE_PC_STRAIGHTY = 0x0C,
  RTE_PC_ONPAD = 0x10,     // a via stands on a pad here
  RTE_PC_NOCOPPER = 0x20,  // pad area without copper (written blocked)
  RTE_PC_ENTRY = 0x40,     // entry offset in value (0x48: along y)
};
struct RtePatternCell {
  int dx, dy;
  int value;
  uint8_t layer;
  uint8_t flags;
};

// A cell pattern, shared by all footprints with the same cells.
struct RtePattern {
  int keysum;
  RtePatternCell *cells;
  int count;
  int minx, miny, minl, maxx, maxy, maxl;
};

// A footprint: a pad stack placed at a sub-cell offset, angle and mirror, with its pattern.
struct RteFootprint {
  float dx, dy;  // offset of the stack's origin from its cell point (engine units)
  float angle;   // radians
  float margin;
  int mirror;  // mirror layer, -1 none
  int padstack;
  int pattern;
  uint8_t mode;  // 0 pin, 1 via, 2 via with diagonal correction
};

// A via type (one per via stack and grid phase).
struct RteViaType {
  double cx, cy;                  // via centre within its cell (phase + the stack's centre offset)
  int ccx, ccy;                   // the same in whole cells
  double px, py;                  // the phase: the stack's origin within its cell
  uint8_t layers[RTE_MAXLAYERS];  // 1 where the stack has pad copper
  uint8_t joined[RTE_MAXLAYERS];
  int padstack;
  int number;    // the via stack's number (-n - 1 for a further via stack n)
  int fp1, fp2;  // via footprint (mode 1) and diagonal footprint (mode 2)
  int mode;      // 2 first phase, 1 second phase
  int nlayers;
  uint8_t partial, shared, centred, supply;
  int supplymask;
  RteNode *clrnode;             // clearance handle (gridless modes), null otherwise
  float box[RTE_MAXLAYERS][4];  // pad copper box per layer (xmin, xmax, ymin, ymax) at the phase
};

// rte_patternnew: a pattern of the n cells (copied), its extents computed. Index.
int rte_patternnew(const RtePatternCell *cells, int n);
// rte_footprintnew: appends the footprint record. Index.
int rte_footprintnew(const RteFootprint &fp);

// ---- Footprints (design/rte_footprint.cpp) ----

// rte_footprint: the footprint of pad stack ps (index) whose origin lies (x, y) from its cell
// point (offsets of at most 0.01 count as 0), turned by angle (radians), mirrored onto mirror
// (-1 none; a shape of layer L lands on mirror - L when L <= mirror), with the margin; mode 0
// pin, 1 via, 2 via with diagonal correction. An equal footprint (x, y and margin within 0.01,
// angle within 0.0001, same stack, mode and mirror) is reused; equal cell lists share one
// pattern. Index. Kind 3 for a pad wider or higher than the matrix; fatal 1127 (shape box), 1112
// (shape preparation).
int rte_footprint(int ps, double x, double y, double angle, int mirror, double margin, int mode);
// rte_entryflags: the flags of a cell at q (relative to the stack's origin) outside a pad (d its
// distance, 0 or more) with the normalised distance gradient g: 0x0C or 0x04 on a straight
// side; 0x40 or 0x48 with *value the entry offset in sub-grid steps for a corner cell the
// gradient points away from; else 0.
int rte_entryflags(double qx, double qy, double gx, double gy, double d, int *value);
// rte_patcellcmp: the pattern order (|dx| + |dy|, dx, dy, layer ascending); < 0, 0, > 0.
int rte_patcellcmp(const RtePatternCell &a, const RtePatternCell &b);

// ---- Via stacks (design/rte_via.cpp) ----

// rte_viafootprint: the mode 1 footprint of the via type's pad stack at the sub-cell offset
// (x, y), or -1 when its pattern lacks cell (0, 0) on a layer of the via type.
int rte_viafootprint(int viatype, double x, double y);
// rte_viatypecmp: the order of the standard via types at the end of the via stack state (mode,
// layer count and pattern size descending, types with an outer layer first, pad stack index);
// < 0 when a goes first.
int rte_viatypecmp(const RteViaType &a, const RteViaType &b);
// The completion steps of states 4 (pad stack table closed, a work word per pad stack), 5 (via
// type table closed, standard via types sorted, supply switches) and 6 (design tables and part
// pin lists closed, geometry cache refreshed, pin keys sorted; design/rte_pin.cpp).
void rte_stage4();
void rte_stage5();
void rte_stage6();

// ---- Pad stacks (design/rte_padstack.cpp) ----

// rte_findpadstack: index of the pad stack with the host's number, -1 none (linear).
int rte_findpadstack(int number);
// rte_viashapeok: 0 when the closed point list is usable as a via pad (its area exceeds 0.01
// square units, arcs included), else 1.
int rte_viashapeok(const GeoPoint *pts, int n);
// rte_polyarea: the signed area of a closed point list (counterclockwise positive), arcs
// included.
double rte_polyarea(const GeoPoint *pts, int n);

// ==== Terminal objects (grid/rte_obj.cpp) ========================================================

enum {
  RTE_OBJ_VIA = 0,  // via laid by the router
  RTE_OBJ_PIN = 1,
  RTE_OBJ_STOREDVIA = 2,
  RTE_OBJ_TEMP = 0x40,  // kind bit: a temporary object
  RTE_OBJ_FREE = 127,
};

struct RteObj {
  float width;     // engine units
  RteNode *nodes;  // chain of its bucket nodes
  int part;        // -1 none
  int swap;        // swap record, -1 none
  int net;         // net index, -1 none
  int island, baseisland;
  int owner;  // owner route, -1 none
  int footprint;
  int next;      // next object of the net; in a free record the next free record
  int fanout;    // first fan-out option, -1 none
  int block;     // own design-rule block
  RteNode *clr;  // clearance index entry (gridless modes)
  int mark;
  int x, y;  // cell
  uint8_t layer;
  uint8_t kind;      // RTE_OBJ_*
  uint8_t allcells;  // all footprint cells count (also the side cells)
  uint8_t end;       // 1 unless a stored via
  uint8_t partout;   // some footprint cells lie outside the matrix
  uint8_t changed;   // set by the load-time island merges
};

// One entry of an object's cell list: the cell, the pattern cell index, layer, flags.
struct RteObjCell {
  int x, y;
  int cell;
  uint8_t layer, flags;
};

// rte_padcell: writes a pin or stored-via footprint cell (special: the entry-blocked form).
void rte_padcell(int x, int y, int layer, int special);
// rte_objadd: places a terminal object of kind at cell (x, y, layer) with its footprint and
// enters it into its net's chain and the buckets. Index. wide: a pin wider than the standard
// width (with parameter 30 at 0 its corner cells are entry-blocked); shared: a router via may
// stand on shared pad cells.
int rte_objadd(int x, int y, int layer, int net, int island, int kind, int footprint, int owner,
               int wide, int shared, double width, int block);
// rte_objremove: takes an object out of its net's chain, its fan-out option and the buckets; the
// record becomes free. Its cells are not touched.
void rte_objremove(int obj);
// rte_objat: the newest object (not temporary) with a footprint cell at (x, y, layer), or -1.
int rte_objat(int x, int y, int layer);
// rte_objcelllist: the object's footprint cells (valid until the next call); *n the count.
const RteObjCell *rte_objcelllist(int obj, int *n);
// rte_objremark: sets the all-cells switch and writes every cell again (normal mode).
void rte_objremark(int obj);
// rte_objx, rte_objy: the object's world position (engine units).
float rte_objx(int obj);
float rte_objy(int obj);
// rte_objpolys: per layer the pad shape of the object's footprint turned, mirrored and moved
// to its position (heap points, count 0 for none). Release with rte_objpolysfree.
void rte_objpolys(int obj, GeoPoint *out[RTE_MAXLAYERS], int n[RTE_MAXLAYERS]);
void rte_objpolysfree(GeoPoint *out[RTE_MAXLAYERS], int n[RTE_MAXLAYERS]);
// rte_objlink: pushes the object on its net's object chain.
void rte_objlink(int obj);

// ==== Rasterisation (grid/rte_raster.cpp, grid/rte_tiles.cpp)
// ======================================

// Write kinds of the rasterisation.
enum {
  RTE_W_KEEPOUT = 0,  // 0x50 unless copper area
  RTE_W_COPPER = 1,   // 0x80 + (value AND 0x3F)
  RTE_W_OUTLINE = 2,  // 0x51
  RTE_W_OFFGRID = 5,  // off-grid trace footprint (0x58, 0x53 where two meet)
  RTE_W_COLLECT = 6,  // free and approach cells into the tile list
  RTE_W_GLOBAL = 7,   // global-area grid
  RTE_W_BITAREA = 8,  // value ORed into the bit-area grid
  RTE_W_RULE = 16,    // value ORed into the net-class grid (16 and more)
};

// rte_rasterpoly: the cells of the closed polygon (grown by the area threshold; for the outline:
// every cell outside it or within the edge distance inside) written with the kind on layer
// (-1 all). Fatal 1263 (empty), 1113 (polygon unusable).
int rte_rasterpoly(const GeoPoint *pts, int n, int layer, int type, int value);
// rte_rastercapsule: the cells within R of the straight segment (kinds 5 and 6; fatal 1227).
int rte_rastercapsule(double x1, double y1, double x2, double y2, int layer, double width,
                      double extra, int type);
// rte_rasterseg: segment index of a path (straight: capsule; arc: its outline polygon).
int rte_rasterseg(const GeoPoint *pts, int n, int index, int layer, double width, double extra,
                  int type);
// rte_fillcells, rte_fillbox: the writers of the kinds for one cell or a box on layers l1..l2
// (fatal 1013, 1124 for an unknown kind).
void rte_fillcells(int type, int l1, int l2, int x, int y, int value);
void rte_fillbox(int type, int x1, int x2, int y1, int y2, int l1, int l2, int value);
// rte_areathreshold: T = max(half pitch, cell / 2 + 0.01); rte_edgedist: distance parameter 0
// in engine units.
double rte_areathreshold();
double rte_edgedist();

// A record of the tile list (five ints): a 5 x 5 tile (mask, origin x, y, layer, -1; bit
// dx + 5 dy of the mask for cell (x + dx, y + dy)) or a via (via type, x, y, -1, object or -1).
struct RteTile {
  int mask;
  int x, y;
  int layer;
  int obj;
};
void rte_tileadd(int x, int y, int layer);
void rte_viapoint(int x, int y, int viatype);
void rte_intlistclear();
void rte_intlistadd(int value);
// rte_bandlimits: the 33 band limits i x H x cell / 32 of the clearance trees.
void rte_bandlimits();

// A point of a via escape stub: relative position, flags (0x40 via, 0x10 segment start, 0x20
// segment end), the via type (0x40) or the layer.
struct RteStubPoint {
  double x, y;
  int flags;
  int layer;
};
struct RteStub {
  double width;  // the standard trace width
  RteStubPoint *pts;
  RteStubPoint *chk;  // the checker's transformed copy (gridless modes)
  RteClrHandle *hnd;  // clearance handles, one per point (gridless modes)
  int n;
  int layer;
};
// rte_offgridgeom: appends a via escape stub (one via point, or with three on: via, segment
// start at (0, 0), segment end at (x, y)). Index.
int rte_offgridgeom(int three, double x, double y, int layer, int viatype);
// rte_viafits: 1 when a via of the type fits at cell (x, y) (strict: only free and marked
// cells; otherwise pads on layer too). rte_viaonpads: turns the pad cells under the via shared.
// fp: the via footprint for a position inside the cell (-1: the via type's first).
int rte_viafits(int viatype, int x, int y, int strict, int layer, int fp = -1);
void rte_viaonpads(int viatype, int x, int y, int fp = -1);

// A fan-out option of a pin: its stub and the cells (tiles) it occupies.
struct RteEscape {
  int next;  // next option of the pin, -1 ends
  int stub;
  int pin;
  RteTile *tiles;
  int ntiles;
  int user;  // route built from it, -1 none
  uint8_t active;
  uint8_t preferred;
};

// ---- Fan-out options (rip/rte_fanopts.cpp) ----
// rte_gridfan: the grid-array generator for one part (a regular array of one SMD pad stack,
// every quadrant holding an interior pin): escape stubs along the diagonals away from the array
// centre for the pins parameter 47 admits (1 interior, 2 all), neighbours alternating between
// via types of rising layer count; supply pins first where the via reaches their plane. Fatal
// 1245.
void rte_gridfan(int part);
// rte_fanvia: per layer the via-in-pad stub of the partial first-phase via type of fewest
// layers (then the smaller span, then the later). rte_padfan: a pin without options, a
// drill-less pad on one layer, offered that layer's stub.
void rte_fanvia();
void rte_padfan(int pin);
// rte_fanpath: offers the stub at the part pin (fatal 1218 otherwise): dropped when a point
// fails the clearance check (gridless modes) or a via has no footprint or does not fit; else
// its tiles are collected (the via pad cells turned shared) and the option appended to the
// pin's list, preferred when a via reaches a supply plane of the pin's net.
void rte_fanpath(int pin, int stub);
// rte_fanset: switches the option on (vias placed, free cells reserved 0x58) or off (vias out,
// the reservations freed). 1 done or already so; 0 refused (in use, or no longer fitting).
int rte_fanset(int option, int on);
// rte_escapeheld: 1 when the reserved cell (x, y) on the layer is held by something else than
// the via escape except: a tile cell of another option that is on, or a stored trace's net
// rectangle (the cell then stays when the escape lets it go).
int rte_escapeheld(int x, int y, int layer, int except);
// rte_fanon: the first option of the pin (preferred ones only when asked) that switches on,
// added to the active list (rte_intlistadd); -1 none. rte_fanoff: every option of the active
// list off, the list emptied. rte_fannet: the options of the net's pins of either terminal's
// island (all islands with all) at least width - 0.01 wide switched on.
int rte_fanon(int pin, int preferred);
void rte_fanoff();
void rte_fannet(int conn, int all, double width);
// rte_escapeusers: the options of the route's via-escape points record it as their user.
void rte_escapeusers(int route);

// ==== Nets and supply records (design/rte_net.cpp) ===============================================

struct RteNet {
  float clearance;  // engine units
  float value2;
  float usedlen;
  int firstobj, firstroute, firsttrace, firstrect, firstcopper, firstsupplyarea, firstconn;
  int nconn;
  int number;     // the caller's net number
  int next;       // net list, descending number
  int supply;     // supply record, -1 none (record 0 counts as none)
  int islandctr;  // next island number
  int typemask;
  int vialimit;           // own via limit, -1 none
  int firstvia, lastvia;  // allowed via types
  int par5, block, group;
  uint8_t nosearchroutes, excluded, multi, supplyplane, work, stored, singlepin;
};

// Supply record kinds.
enum { RTE_SUP_COPPER = 0, RTE_SUP_PLANE = 1, RTE_SUP_AREA = 2, RTE_SUP_NONE = 3 };
struct RteSupply {
  int net;  // net index, -1 none
  int kind;
  int plane;  // copper slot, supply plane or net index by kind
};

// rte_netfind: index of the net with the caller's number, -1 none.
int rte_netfind(int number);
// rte_netmake: the net with the number, made when missing (linked into the net list).
int rte_netmake(int number);
// rte_supplynew: appends a supply record. Index.
int rte_supplynew(int net, int kind, int plane);

// ==== Design data: outline, areas, parts and pins (design/) =====================================

// rte_takebuffer: closes and tests the polygon buffer (geo_closepoly) and takes its points over:
// the buffer is left empty, the caller owns the points (RteOwned). Kind 128 for bad polygon
// data; fatal error number for any other failure of the test.
GeoPoint *rte_takebuffer(int number, int *n);
// rte_testbuffer: the same test without taking the points over.
void rte_testbuffer(int number);
// rte_realarg: kind 3 unless v is finite.
void rte_realarg(double v);

// An area (area table): the points (engine units, origin offsets added; owned), its clearance
// handle (gridless modes), value (the copper-area or supply-area record, or -1), layer (-1
// all; the supply plane for type 4), type.
enum {
  RTE_AREA_KEEPOUT = 0,
  RTE_AREA_COPPER = 1,
  RTE_AREA_OUTLINE = 2,
  RTE_AREA_SUPPLY = 4,
  RTE_AREA_GLOBAL = 7,
  RTE_AREA_RULE = 16,
};
struct RteArea {
  GeoPoint *pts;
  int n;
  RteNode *clr;
  int value;
  int layer;
  uint8_t type;
};
// rte_areanew: appends an area record that takes over the points. Index.
int rte_areanew(GeoPoint *pts, int n, int layer, int type, int value);

// A copper-area record (per net list): the area's points, net, island, centre cell, layer,
// next record of the net; kind and plane bytes (0 r_plcjctcop, 1 r_plccopper: a plane-type
// area), changed switch of the island merges.
struct RteCopper {
  const GeoPoint *pts;
  int n;
  int net, island;
  int cx, cy;
  int layer;
  int next;
  uint8_t kind, plane, changed;
};

// A supply-area record (per net list, r_plcpowarea): points, the prepared edges, net (-1 none),
// island, supply plane, next record of the net, nesting (parent, first child, next sibling in
// the top or child list), cell box, done and changed bytes.
struct RteSupArea {
  const GeoPoint *pts;
  int n;
  GeoEdgeSet *edges;
  int net, island, plane, next;
  int parent, child, sibling;
  int x0, y0, x1, y1;
  uint8_t done, changed;
};

// A pin of a part's pin list; a pin key of the pin-key table.
struct RtePinRef {
  int pin, obj;
};
struct RtePinKey {
  int key, obj;
};

// A part (part table, sorted by number): pin list, placement and reference point (engine
// units, no origin offsets), angle (radians) and its quarter-turn class (-1 none), mirror layer
// (-1 none), number, group, swap group, fixed switch.
struct RtePart {
  RteArray<RtePinRef> pins;
  float x, y, rx, ry;
  float angle;
  int aclass;
  int mirror;
  int number, group, swapgroup;
  uint8_t fixed;
};
// rte_findpart: index of the part with the number (binary search), or -1; *at receives the
// insertion point when given.
int rte_findpart(int number, int *at = nullptr);

// A pin/gate swap record: pin object, the five swap values, four working slots (0 current,
// 2 saved), done byte.
struct RteSwap {
  int pin;
  int s[5];
  int slot[4];
  uint8_t done;
};

// ==== Connections ==============================================================================

// A connection: order word, priority, first and second terminal (objects; the second is -1 -
// supply record for a connection to the supply), net, next connection of the net, margin word;
// pass byte, bus member, second pass byte, done at start.
struct RteConn {
  int order, prio;
  int t1, t2;
  int net, next;
  int margin;
  uint8_t pass1, bus, pass2, donestart;
  uint8_t line;  // the host shows the connection's line
};
// rte_conweight: the weight of connection c for the ordering: 0 for a connection to the supply;
// negative for a bus member (parameter 33: at least 2 connections of the net share its vector,
// 10 percent or more of them); else its extent in cells against the matrix size plus the share
// of connections near it.
int rte_conweight(int c);
// rte_concmp: the connection order (priority, margin, supply connections first, weight, cells);
// < 0 when a goes first.
int rte_concmp(const RteConn &a, const RteConn &b);
// rte_conmargin: the connection's margin in cells (rte_widthcells of the smaller terminal width
// and the net's clearance, zero margins off).
int rte_conmargin(int c);
// rte_stage7: the completion step of state 7: connection table closed, pin-key table freed,
// connections weighed, ordered and relinked per net, bus members marked.
void rte_stage7();

// ==== Existing paths and vias ====================================================================

// A point of the path point buffer: engine units with the origin offsets, its cell (filled when
// stored), point type.
struct RtePathPt {
  double x, y;
  int cx, cy;
  int type;
};
// A grid path (r_conpath form 0): cells with their turn bytes, net number, layer.
struct RteGridPt {
  int x, y;
  uint8_t turn;
};
struct RteGridPath {
  RteGridPt *pts;
  int n;
  int net;
  uint8_t layer;
};
// A grid via (r_convia form 0): cell, net number, via type.
struct RteGridVia {
  int x, y, net, viatype;
};
// An off-grid stored trace: width, points (engine units, types), clearance handles (one per
// point, gridless modes), connection argument, net, island and load-time island, next trace of
// the net, design-rule block, cell box, layer, work byte, changed switch.
struct RteGeoTrace {
  float width;
  GeoPoint *pts;
  RteClrHandle *hnd;
  int n;
  int conn, net, island, baseisland, next, block;
  int x0, y0, x1, y1;
  uint8_t layer, work, changed;
};
// A net rectangle: the band around an axis-parallel segment of an off-grid trace: centre line
// coordinate, start and end along the segment, trace and segment, next rectangle of the net,
// the band's cell box and the inner band's (all -1 when the band is 3 cells wide or less),
// layer, vertical switch.
struct RteNetRect {
  float centre, from, to;
  int trace, seg, next;
  int x0, y0, x1, y1;
  int ix0, iy0, ix1, iy1;
  uint8_t layer, vertical;
};
// rte_netrect: the net rectangle of segment seg of the trace (none when its band holds no cell).
void rte_netrect(int trace, int seg);

// ==== Route records ==============================================================================

// A geometry point of a route: position (engine units), layer (or the object of a via point),
// flags: low 4 bits the point type, 0x10 first point of a path, 0x20 last point, 0x40 a via or
// pad point (the layer field is its object).
struct RteGeoPt {
  float x, y;
  int layer;
  int flags;
};
// A grid point of a route (16 bytes): offset, column (or the object, rectangle or escape of a
// special point), row, layer, flags (0x01 via, 0x02 pin centre, 0x04 rectangle, 0x08 offset
// point, 0x10 offset along y, 0x40 escape), corner class, spare.
struct RteRoutePoint {
  float off;
  int x, y;
  int8_t layer;
  uint8_t flags, corner, spare;
};
// Terminal kinds of a route (and of rte_ownernet).
enum {
  RTE_TK_OBJ = 0,
  RTE_TK_ROUTE = 1,
  RTE_TK_SUPPLY = 2,
  RTE_TK_TRACE = 3,
  RTE_TK_ESCAPE = 5,
  RTE_TK_OPEN = 64,
  RTE_TK_DETACHED = 127,
};
// Route flags.
enum { RTE_RT_NEW = 0x20, RTE_RT_DELETED = 0x40, RTE_RT_FREE = 127 };
struct RteRoute {
  RteGeoPt *geo;      // geometry (heap), ngeo points
  RteClrHandle *hnd;  // clearance handles, one per geometry point (gridless modes)
  int ngeo;
  RteRoutePoint *pts;  // grid points (heap)
  int npts;
  float width, widthclr, length;
  int cost, conn, net, island;
  int next;  // next route of the net; in a free slot the next free slot
  int pass1, pass2;
  int ta, tb;
  uint8_t ka, kb;
  int runr, termr;
  int seedx, seedy, spare;
  uint8_t flags, state, pb1, pb2, pb3;
  uint8_t stale, indexed;
};

// rte_routenew: a route of the connection (first free slot or a new record) taking over the
// route point buffer; at the head of its net's route list. Index.
int rte_routenew(int conn, int island, int ka, int ia, int kb, int ib, double width, int runr,
                 int termr, int cost, int passval, int net);
// rte_routefree: frees the route's lists and makes its slot free (fatal 1153, 1156).
void rte_routefree(int r);
// rte_routeindex, rte_routeunindex: enter or withdraw the route's segments (gridless modes);
// rte_indexall: indexes every route neither deleted nor indexed.
void rte_routeindex(int r);
void rte_routeunindex(int r);
void rte_indexall();
// rte_purge: frees the deleted routes and objects, clears the new flags, saves the swap slots.
void rte_purge();
// rte_netstored: 1 when the net keeps a grid path or grid via for corridor marking.
int rte_netstored(int net);
// rte_condist: the clearance of the connection's net.
double rte_condist(int c);
// rte_terminalwidth: the width of the connection's terminals: which 0 the smaller, 1 the first,
// 2 the second (fatal 1168 otherwise); a connection to the supply gives its pin's width.
double rte_terminalwidth(int c, int which);
// rte_totalcost: the cost sum of the connections that are not done.
double rte_totalcost();
// rte_issmdpad: 1 for an object whose pad stack has no drill and pad copper on one layer only.
int rte_issmdpad(int obj);

// rte_ownernet: net and island of a terminal (RTE_TK_OBJ, ROUTE, SUPPLY (its net, island 0),
// TRACE); fatal 1252 for another kind.
void rte_ownernet(int kind, int index, int *net, int *island);
// rte_joinislands: joins the islands of two terminals of one net (kind A 2: the supply plane).
void rte_joinislands(int ka, int kb, int ia, int ib, int redraw);
// rte_setislands: gives the island to the route's vias.
void rte_setislands(int route, int net, int island);
// rte_routeislands: joins the terminals of the routes without island, net by net, until a
// sweep changes nothing.
void rte_routeislands();
// rte_detachfreed: terminals of routes that name a free route slot are detached.
void rte_detachfreed();
// rte_mergeislands: the load-time merge of two records (kinds: 0 object, 1 stored trace,
// 2 copper area, 3 supply area, 4 a whole supply layer by its plane index).
void rte_mergeislands(int k1, int i1, int k2, int i2);
// rte_islandref: net, island and changed switch of a record of kind 0..3 (fatal 1251).
void rte_islandref(int index, int kind, int *net, int *island, uint8_t **changed);
// rte_nestareas, rte_nestall: the nesting of the supply areas of a supply layer / of all.
void rte_nestareas(int layer);
void rte_nestall();
// rte_supplyareaat: the innermost supply area with a net of the layer at (x, y) (cell (col,
// row); negative: from x, y); with any the first containing one; -1 none, -2 on an edge (with
// edgecheck: nearer than distance parameter 5).
int rte_supplyareaat(double x, double y, int col, int row, int layer, int any, int edgecheck);
// rte_areainside: 1 when supply area inner lies inside outer.
int rte_areainside(int outer, int inner);
// rte_objsupply: merges a drilled or all-layers object with the supply area (or the whole
// supply layer) its drill point lies on, for each supply layer of its stack's mask.
void rte_objsupply(int obj);
// rte_objjoins, rte_tracejoins, rte_areajoins: the load-time merges of overlapping pads, pads
// and traces or areas, traces, traces and areas, areas of one net; rte_joinall runs all three.
void rte_joinall();
// rte_onplane: 1 when (x, y) plus the object's drill offset lies on a supply plane of the net.
int rte_onplane(double x, double y, int net, int obj);
// rte_condone: 1 when the connection's terminals lie in one island (a connection to the supply:
// its pin's island is negative).
int rte_condone(int c);
// rte_pinlinked: 1 unless obj is a pin that no route (not deleted) or stored trace of its net
// reaches with the pin's island.
int rte_pinlinked(int obj);
// rte_stage8: the completion step of the run state: design tables closed, supply areas nested,
// load-time merges, connections done at the start marked, the islands of open connections
// joined once (so later ones they link count as done), then set back to their load-time values.
void rte_stage8();

// ==== Clearance objects and index (clearance/) ===================================================
//
// Every pad object, area, off-grid stored trace and routed trace segment of the gridless modes
// (parameter 36 above 0) is held as a box per signal layer in a grid of trees: per layer the
// matrix height is cut into 32 strips (bound i = i x H x cell / 32), a box enters every strip it
// touches, and each strip holds a two-level priority search tree (primary keyed by the box's x
// interval, each primary node carrying a secondary tree of the y intervals with that x
// interval; equal boxes chained on one secondary node). Tree invariants: low ends form a
// min-heap; every element of a node's left subtree has a high end <= the node's split (the
// highest high end there, 0 without a left child), every element of its right subtree >= it;
// the two subtrees of a node differ in size by at most one, a single child is a left one.

// Clearance object kinds (RteClrKind).
enum {
  RTE_CLR_PAD = 0,      // terminal object
  RTE_CLR_ROUTE = 1,    // segment of a routed path
  RTE_CLR_AREA = 2,     // area
  RTE_CLR_TRACE = 3,    // segment of an off-grid stored trace
  RTE_CLR_VIATYPE = 4,  // via type (tested only)
  RTE_CLR_STUB = 5,     // segment of a via escape stub (tested only)
  RTE_CLR_RECT = 6,     // rectangle probe
  RTE_CLR_SEG = 7,      // segment probe
};
enum { RTE_STRIPS = 32, RTE_CLRFIXED = 50 };

// The probe of the clearance check: rectangle x1..x2 x y1..y2 with corners rounded to hw
// (kind 6) or segment (x1, y1)-(x2, y2) of width 2 hw (kind 7), on layer; orient non-zero when
// it runs along y.
struct RteProbe {
  double x1, y1, x2, y2;
  int layer;
  double hw;
  int orient;
};

struct RteClrIndex {
  int W = 0, H = 0, L = 0;  // copies of the matrix size (rte_clrdims)
  RteNode *root[RTE_MAXLAYERS][RTE_STRIPS] = {};
  float box[RTE_MAXLAYERS][4] = {};  // object boxes: xmin, xmax, ymin, ymax per layer
  float q[4] = {};                   // query box: xmin, xmax, ymin, ymax
  unsigned stamp = 0;
  RteClrHandle *result = nullptr;
  RteNode *cand[RTE_MAXLAYERS] = {};  // candidate lists of the check
  // Outline of the tested object on the current layer: up to RTE_CLRFIXED points in the fixed
  // buffer, more from the heap (allocated set; rte_clroutlinefree releases it).
  GeoPoint fixed[RTE_CLRFIXED];
  GeoPoint *pts = nullptr;
  int n = 0;
  int allocated = 0;
  int layer = 0, kind = 0, index = 0, row = -1;  // current layer and tested object
  RteProbe probe{};
  RteClrHandle probehandle{};
};

// rte_clrbox: fills the object boxes of the object; nonzero when it has a box on some layer;
// *net the net of its handle.
int rte_clrbox(int kind, int index, int row, int *net);
// rte_clroutline: the outline of the tested object (rte_en.clr kind, index, row) on the current
// layer, shifted by (dx, dy) when either is not 0.
void rte_clroutline(double dx, double dy);
// rte_clroutlinefree: releases an allocated outline; the count becomes 0.
void rte_clroutlinefree();
// rte_padlike: 1 when the object counts as a pad for the distance rules.
int rte_padlike(int kind, int index, int row);

// rte_handlenew: a pool node holding a fresh clearance handle (all fields 0).
RteNode *rte_handlenew();
// rte_clrhandle: the handle slot of an object (fatal 1311 .. 1317 when it has none).
RteClrHandle *rte_clrhandle(int kind, int index, int row);
// rte_clrdims: the index takes the matrix size.
void rte_clrdims();
// rte_clrinsert: enters the object's boxes (nothing without a box); an object entered again
// keeps one node per box and takes the new net.
void rte_clrinsert(int kind, int index, int row);
// rte_clrremove: withdraws the object's boxes; 0 when found in some strip, else -1.
int rte_clrremove(int kind, int index, int row);
// rte_pstquery: adds every handle under the primary root whose box meets the query box (closed
// intervals) to the result list, once per stamp.
void rte_pstquery(RteNode *root);
// rte_clrquery: a new stamp and an empty result list, then the trees of the strips of layer
// that the query box meets are queried (from strip 16 when its lower edge lies above bound
// 16). The result list.
RteClrHandle *rte_clrquery(int layer);
// rte_clrfree: gives the cells of every candidate list back to the pool.
void rte_clrfree();

// ---- Clearance check (clearance/rte_clrcheck.cpp) ----
// rte_clrcheck: 1 when the object (kind, index, row; the probe rte_en.clr.probe for kinds 6
// and 7) shifted by (dx, dy) comes nearer than the required distance (engine units: dist, at
// least distance parameter 8 for a via type against pads; the design-rule blocks' pair distance
// when they are in force) to copper of the index on one of its layers; objects of net are
// ignored (not by a via type against pads and areas), and with traces 0 route segments (but
// their via points) and stored traces too; openends exempts routes with an open end. *path
// (when given): the one route in the way (several of one net: the first), else -1. A rectangle
// probe (kind 6) is shrunk across its run (orient) to its free part; all four coordinates 0:
// nothing is free.
int rte_clrcheck(int kind, int index, int row, double dist, double dx, double dy, int net,
                 int traces, int openends, int *path);
// rte_clrcollect: the candidates of the index near the object, tested against its outline on
// each of its layers: the conflicting ones stay in the candidate lists (rte_en.clr.cand).
void rte_clrcollect(int kind, int index, int row, double dist, double dx, double dy, int net,
                    int openends);
// rte_clrtest: 1 when the candidate comes nearer than d to the outline buffer on the current
// layer (rte_en.clr.layer; the tested object's kind decides the rectangle-probe forms).
int rte_clrtest(RteClrHandle *h, double d, int openends);
// rte_clrdist: the design-rule distance between the candidate and the tested object (kind,
// index, row of net) on the layer: the trace, trace-pad or pad column of their blocks (the
// group pair's block when both nets have groups); the smaller of the two with an own block of a
// pad or stored trace, else the largest of both net clearances and both block values.
double rte_clrdist(const RteClrHandle *h, int layer, int kind, int index, int row, int net);

// A tree element as the insertion and the take-out operations hand it on.
struct RtePstElem {
  float low, high;
  RteClrHandle *handle;
  RteNode *chain;
};
// rte_pstinsert: inserts the element into the non-empty tree at c (the element with the lower
// low end stays in c); sizes and splits of the tree stay right.
void rte_pstinsert(RteNode *c, RtePstElem e);
// rte_pstremove: removes the node with exactly the key from the tree at *root (freeing the root
// of a tree of one node: *root becomes null); sizes and splits stay right. 0, or -1 when not
// found; fatal 1190 when the node carries a chain.
int rte_pstremove(RteNode **root, float low, float high);
// rte_pstsplit: the highest high end of the left subtree (0 without one); rte_pstlow: the lowest
// high end of the subtree (0 when empty).
float rte_pstsplit(const RteNode *n);
float rte_pstlow(const RteNode *n);
// rte_pstfind: the node with exactly the key, or null.
RteNode *rte_pstfind(RteNode *n, float low, float high);

// ==== Routing kernel (kernel/)
// ====================================================================

// A cell rectangle of changed or marked cells; empty when x0 > x1.
struct RteCellBox {
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
};
// rte_boxgrow: widens the box to hold the rectangle x0..x1, y0..y1 (an empty box becomes it).
inline void rte_boxgrow(RteCellBox &b, int x0, int x1, int y0, int y1) {
  if (b.x0 > b.x1 || b.y0 > b.y1) {
    b = RteCellBox{x0, x1, y0, y1};
    return;
  }
  b.x0 = b.x0 < x0 ? b.x0 : x0;
  b.x1 = b.x1 > x1 ? b.x1 : x1;
  b.y0 = b.y0 < y0 ? b.y0 : y0;
  b.y1 = b.y1 > y1 ? b.y1 : y1;
}

// The kernel's switches, set by its callers for one walk or one search.
// A via placement of the running route: its cell and via type (a route point with flag 0x20
// holds its index until rte_rpfinish).
struct RteViaItem {
  int x, y, viatype;
  int layer = 0;  // the layer the way came from (the trace-back's lower layer)
};

struct RteKernel {
  RteCellBox searchbox, writebox;  // change boxes of the search and of the writers
  int escaping = -1;               // the via escape whose tile cells a walk visits, -1 none
  int reach = 0;                   // approach reach (cells)
  int apwrite = 0;                 // 1 writes approach codes, 0 erases them
  int runalongy = 0, rundec = 0;   // the walked run: along y; toward decreasing x or y
  int runr = 0, termr = 0;         // the radii of the approach walk
  int dir1 = 0, dir2 = 0;          // the search's direction switches (rte_writetraces)
  int corridor = 0;                // corridor width of the stored-path marks: 0, 1 or 2
  int neighbourcheck = 0;          // terminal marks skip cells beside traces and approach cells
  int targets = 0;                 // a target mark has been set for the running search
  int report = 0;                  // clearing reports freed cells: fill 0x10, freed box grown
  RteCellBox freedbox, markedbox;
  RteArray<RteViaItem> viaitems;
  RteArray<int> work;  // connection indexes for the passes
  int margin = 0;      // the margin value rte_setmargin stores
  // The via choice: per layer its class at the via's cell (1: the via has to reach it), and the
  // via types allowed to the running search (first .. last, -1 none).
  uint8_t layerclass[RTE_MAXLAYERS] = {};
  int viafirst = 0, vialast = -1;
  // Ring mode of the reached marks: reseeding around a ripped route with its run radius r1 and
  // terminal radius r2.
  int ring = 0, ringroute = -1, ringr1 = 0, ringr2 = 0;
  int ringpattern = -1;  // the probe pattern of the cell before (-1 none)
};

// ---- Change boxes and mark clearing (kernel/rte_kbox.cpp) ----
// rte_resetbox: empties the box (x0 = W, x1 = -1, y0 = H, y1 = -1); rte_resetsearchbox,
// rte_resetwritebox: the search or the write change box.
void rte_resetbox(RteCellBox &b);
void rte_resetsearchbox();
void rte_resetwritebox();
// rte_growsearchbox, rte_growwritebox: widen the box to hold the cell; rte_boxsearchbox,
// rte_boxwritebox: to hold the rectangle x0..x1, y0..y1.
void rte_growsearchbox(int x, int y);
void rte_growwritebox(int x, int y);
void rte_boxsearchbox(int x0, int x1, int y0, int y1);
void rte_boxwritebox(int x0, int x1, int y0, int y1);
// rte_flagblocks: flags every 32 x 32 block of the dirty map that meets the rectangle (clipped
// to the matrix).
void rte_flagblocks(int x0, int y0, int x1, int y1);
// rte_clearmarks: clears the search marks of every cell of the flagged blocks on every layer
// (rte_clearcode) and the flags; rte_cleardirty clears the flags only.
void rte_clearmarks();
void rte_cleardirty();
// rte_approachbox: with the write switch 1 every free or reached cell within the approach reach
// around the box gets the approach code pointing back toward it (left 0x56, right 0x57, below
// in its columns 0x55, above 0x54); with 0 every approach cell there becomes 0. The grown box is
// clipped to the matrix. rte_approachobj: the same around each footprint cell of the object.
void rte_approachbox(int x0, int y0, int x1, int y1, int layer);
void rte_approachobj(int obj);

// ---- Route point buffer, lookups, matrix writers (kernel/rte_khelp.cpp) ----
// rte_rpappend, rte_rpinsert (before position), rte_rpdelete (position), rte_rpclose (the
// buffer shrunk to its count): the route point buffer rte_en.rpbuf.
void rte_rpappend(int flags, int x, int y, int layer, double offset);
void rte_rpinsert(int pos, int flags, int x, int y, int layer, double offset);
void rte_rpdelete(int pos);
void rte_rpclose();
// rte_rpfinish: via items (flag 0x20) become router vias of the net, island, owner and width
// (flag 0x01, x the object); unowned vias of escape points take the owner; the via items are
// freed; pin-centre points with x -1 take the next point's via (fatal 1128 when it is none),
// -2 the previous point's (1129); another negative x is fatal 1130.
void rte_rpfinish(int net, double width, int owner, int island);
// rte_approachback: follows approach cells by their back-step codes from (x, y, layer) to the
// first other cell: its code and position; 0 when a step reverses the one before.
int rte_approachback(int x, int y, int layer, int *rx, int *ry);
// rte_viaout: takes a router via out of the matrix (its 0x41-family cells become 0), marks it
// removed, frees its escape's owner, lowers the stored-via count. rte_viain: puts it back for
// the net (fatal 1119 for another net, 1120 on a cell it cannot take).
void rte_viaout(int obj);
void rte_viain(int obj, int net, int island, int shared);
// rte_writetraces: the free, reached, approach and trace cells of the box become the trace code
// of the search's direction switches (dir1: 0x61, 0x60 with dir2; else 0x63 with dir2, 0x62).
void rte_writetraces(int x0, int y0, int x1, int y1, int layer);
// rte_tracerun: writes the straight run (x, y) .. (tx, ty) with the back-step code toward
// (x, y), or toward the target with reverse (then it stops at an unmarked trace cell); the via
// item's pattern cells (item -1 none) keep their code with the arrival bits; the target cell
// points to (px, py) when that is a neighbour.
void rte_tracerun(int item, int x, int y, int tx, int ty, int layer, int px, int py, int reverse);

// rte_freerun: 1 when every cell after (x0, y0) up to, not including, (x1, y1) is a reached free
// cell and, with the net-class grid, no class bit outside the net's type mask that a cell of
// the run sets ends before (x1, y1).
int rte_freerun(int x0, int y0, int x1, int y1, int layer, int net, double clearance, double width);

// rte_offgridcell: a free, reached or approach cell becomes off-grid copper 0x58; rte_nothing
// visits nothing. rte_rectcells: the free and approach cells of a net rectangle's band and inner
// band become 0x58.
void rte_offgridcell(int x, int y, int layer);
void rte_nothing(int x, int y, int layer);
void rte_rectcells(int rect);
// rte_countrects: the net's rectangles whose stored trace lies in the island and is at least
// width - 0.01 wide.
int rte_countrects(double width, int net, int island);
// rte_netrectat: for an off-grid copper cell the first net rectangle on the layer whose band or
// inner band holds it: 1 with its trace and rectangle, else 0.
int rte_netrectat(int x, int y, int layer, int *trace, int *rect);
// rte_offcentre: the object of a footprint cell (fatal 1048 without one); 1 when its centre
// lies off the cell point in x or y.
int rte_offcentre(int x, int y, int layer, int *obj);
// rte_pushwork: appends a connection to the work list.
void rte_pushwork(int index);
// rte_runprobe: the rectangle probe of a straight run between two cells (the box between the
// cell points grown by half the width, and across the run by another half cell) with the net
// and clearance; 1 when free.
int rte_runprobe(int x0, int y0, int x1, int y1, int layer, int net, double clearance,
                 double width);
// rte_segclear: 1 when the segment (ax, ay)-(bx, by) of the width (engine units) on the layer
// keeps the clearance to the copper of other nets than net: the segment probe in the gridless
// modes; on the grid (no clearance index) the outlines of the pads and vias around it.
int rte_segclear(double ax, double ay, double bx, double by, int layer, double width, int net,
                 double clearance);
// rte_probebox: the rectangle probe (orient 1: along y) of the box between the cell points grown
// by half the width (the corner radius); 0 when free, -1 otherwise (the probe then holds its
// free part).
int rte_probebox(int x0, int y0, int x1, int y1, int layer, double width, int net, double clearance,
                 int orient);
// rte_segfree: whether the straight segment between two cells (horizontal when y0 = y1) is free
// of the clearance check as it lies (the first test of rte_segshift).
int rte_segfree(int x0, int x1, int y0, int y1, int layer, int net, double clearance, double width);
// rte_segshift: the off-grid shift across a straight segment between two cells (horizontal when
// y0 = y1) that keeps it free of the clearance check: 1 with *shift (engine units; 0 when the
// segment is free as it lies), 0 when no shift frees it. The segment's box, then the box half a
// cell wider across (the free part it leaves: the overlap on one side, rounded up to half a
// cell, a quarter in gridless mode 4, in gridless modes 3 and 4), then a quarter cell to either
// side; with allow the centre of the wider box's free part (at most half a cell, 0 when nothing
// is left) answers 1 in the end.
int rte_segshift(int x0, int x1, int y0, int y1, int layer, int net, double clearance, double width,
                 int allow, double *shift);
// rte_segmiddle: that last answer alone: the shift to the centre of the free part of the wider
// box (at most half a cell; 0 when the box is free or nothing is left).
double rte_segmiddle(int x0, int x1, int y0, int y1, int layer, int net, double clearance,
                     double width);
// rte_viachain: the chain test of the via choice over the layer classes (rte_en.k.layerclass):
// 1 when the class-1 layers not in covered (bit n: layer n) from layer on (layer < 0: the
// first) can be reached by a chain of allowed via types (rte_en.k.viafirst .. vialast), each
// overlapping no covered layer and no other class-1 layer; the covered set grows by each via
// type taken.
int rte_viachain(int layer, unsigned covered);
// rte_visitcons: the done connections of the net's island: for a net without the
// multi-connection switch only the first done one of its list (its first terminal must lie in
// the island, fatal 1028). rte_setmargin: a visitor storing the kernel's margin value.
void rte_visitcons(int net, int island, void (*visitor)(int conn));
void rte_setmargin(int conn);

// ---- Path walks and approach cells (kernel/rte_walk.cpp) ----
typedef void (*RteSegVisit)(int x1, int y1, int x2, int y2, int layer);
typedef void (*RteObjVisit)(int obj);
typedef void (*RteCellVisit)(int x, int y, int layer);
enum {
  RTE_RP_VIA = 0x01,     // x: the router via object
  RTE_RP_PIN = 0x02,     // pin-centre point, x: the pin object (-1 next, -2 previous via)
  RTE_RP_RECT = 0x04,    // x: a stored-trace rectangle
  RTE_RP_OFFSET = 0x08,  // the offset moves the point along x (along y with 0x10)
  RTE_RP_OFFY = 0x10,
  RTE_RP_ITEM = 0x20,    // via point still holding a via item
  RTE_RP_ESCAPE = 0x40,  // x: a via escape
  RTE_RP_SPECIAL = 0x4F,
};
// rte_pathwalk: walks the route's grid points: runs (shortened by a cell at the first and last
// plain point) to the segment visitor as (x1, y1, x2, y2, layer) with x1 <= x2, y1 <= y2; vias
// to the terminal visitor; escapes: their vias to the terminal visitor, their tile cells to the
// cell visitor (when given). In approach mode the cell box around a pin-centre point's exact
// position goes to the segment visitor. Fatal 1072 (a run of one cell), 1073 (a slanted run).
void rte_pathwalk(int route, RteSegVisit seg, RteObjVisit term, RteCellVisit cell, int approach);
// The visitor sets of a route walk (rte_walkset): write (the runs become traces whose back-step
// codes lead along the route to its last point, escape cells off-grid copper), clear (traces,
// router vias and off-grid cells with the clearing fill), and the start, target and reached marks.
enum { RTE_WALK_WRITE, RTE_WALK_CLEAR, RTE_WALK_START, RTE_WALK_TARGET, RTE_WALK_REACHED };
void rte_walkset(int route, int set);
// rte_writeapproach: writes (mode 1) or erases (0) the route's approach cells with its run and
// terminal radii; nothing when neither is positive.
void rte_writeapproach(int route, int mode);
// rte_netapproach: writes or erases the terminal approach cells of the net's pins and stored
// vias with the radius rte_widthcells(standard width, net clearance).
void rte_netapproach(int net, int mode);
// rte_netreenter: the approach cells of the net's routes (not deleted) and terminals, written
// (mode 1) or erased (0); rte_allreenter writes them for every net.
void rte_netreenter(int mode, int net);
void rte_allreenter();
// The clearing visitors (fill 0, or 0x10 with the report switch, which also grows the freed box):
// rte_cleartraces: the trace cells of the box; rte_clearterminal: the router-via cells of the
// object, which is marked deleted, loses the owner of its escape and leaves the stored-via
// count; rte_clearoffgrid: an off-grid copper cell. rte_clearfreed: the free and reached cells
// inside the freed box become 0 on every layer and the box is reset (fatal 1132 when it lies
// outside the matrix).
void rte_cleartraces(int x0, int y0, int x1, int y1, int layer);
void rte_clearterminal(int obj);
void rte_clearoffgrid(int x, int y, int layer);
void rte_clearfreed();
// rte_objcells: the cells around the object's exact centre (floor and ceiling in x and y, on its
// layer) to the visitor; with window nothing when the active rectangle leaves out its cell.
void rte_objcells(int obj, RteCellVisit visitor, int window);
// rte_stubcells: the vias of the escape without owner to the via visitor, the cells of its
// 5 x 5 tile windows to the cell visitor (either may be null).
void rte_stubcells(int escape, RteObjVisit via, RteCellVisit cell);
// ---- Cell owners (kernel/rte_owner.cpp) ----
// The key of rte_routethrough that asks for no island.
inline constexpr int RTE_NOKEY = -2147483647 - 1;
// rte_cellowner: the owner of a cell: RTE_TK_SUPPLY with the supply record (copper area of a
// net's slot; fatal 1217 for a slot without net), RTE_TK_TRACE with the stored trace (off-grid
// copper in a net rectangle), RTE_TK_OBJ with the object (a pin or stored-via footprint cell),
// RTE_TK_ESCAPE with the escape (a router via without owner route of an unused escape; fatal
// 1247 for a used one, 1233 for an object that is no router via), RTE_TK_ROUTE with the route
// (its owner route, else the route of the net through the cell: first of the found island;
// fatal 1050 for none); -1 for anything else.
int rte_cellowner(int x, int y, int layer, int *owner);
// rte_traceowner: from a trace cell the back-step codes are followed to the first other cell:
// off-grid copper in a net rectangle gives its stored trace's net and island; a footprint the
// object's net, island and object (fatal 1052 without an object; 0 for an object without net),
// and its owner route when the cell itself is the footprint of another object than a stored
// via. 1 when found, else 0; a walk that ends on other off-grid copper is fatal 1164, on
// anything else 1051.
int rte_traceowner(int layer, int x, int y, int *net, int *island, int *obj, int *owner);
// rte_routethrough: the first route of the net (list order; not deleted; of the island key
// unless RTE_NOKEY) whose geometry has a horizontal or vertical straight segment on the layer
// through the cell (its line within half a cell across, its span meeting the cell's half-cell
// span along), the cell being neither of its first and last plain grid points; -1 none. across:
// the segment's offset from the cell point; along: a bend's inside the cell span, else 0; alongy:
// 1 for a vertical segment.
int rte_routethrough(int net, int x, int y, int layer, int key, float *across, float *along,
                     int *alongy = nullptr);
// rte_gridthrough: the first route of the net (list order; not deleted; of the island key unless
// RTE_NOKEY) with a plain grid point on the cell or a straight run between two consecutive plain
// points through it, on the layer; -1 none.
int rte_gridthrough(int net, int x, int y, int layer, int key);
// rte_tracepos: in gridless modes 2 to 4 on a trace cell (0x60..0x7F): the offsets of the route
// of its net through the cell (alongy: its segment is vertical); 1 when one exceeds 0.01.
int rte_tracepos(int x, int y, int layer, float *across, float *along, int *alongy = nullptr);
// rte_markcorridor: the corridor marks (rte_markcell) of the net's stored grid paths: their
// cells by a line walk or, where a path turns into a staircase, by unit steps, with the corridor
// width's neighbours; cells outside the matrix are never written (fatal 1082 for a staircase
// cell there).
void rte_markcorridor(int net);
// rte_markstoredvias: the corridor marks of the net's stored grid vias: on each copper layer of
// the via type the via's cell gets bit 1 when free, bit 2 on a trace, bit 0 on off-grid copper;
// the via type's pattern cells get rte_markcell; with corridor width 2 the same at the four
// neighbouring cells.
void rte_markstoredvias(int net);
// Target marks (the marked box grown, the blocks flagged, the targets-present switch set):
// rte_markruntarget: the unmarked traces 0x60..0x63 of the box get bit 3;
// rte_markterminaltarget: the object's plain footprint cells (0x40 pin or stored via, 0x41
// router via; with the neighbour check none beside a trace 0x60..0x67 or an approach cell) get
// bit 3 (nothing when the active rectangle leaves out the object's cell);
// rte_rectmarktarget: the 0x58 and 0x59 cells of a net rectangle's two boxes get bit 2.
void rte_markruntarget(int x0, int y0, int x1, int y1, int layer);
// rte_besidetrace: 1 when one of the cell's four neighbours is a trace 0x60..0x67 or an
// approach cell (the neighbour check of the terminal marks).
bool rte_besidetrace(int x, int y, int layer);
void rte_markterminaltarget(int obj);
void rte_rectmarktarget(int rect);

// ==== Maze search (search/) ======================================================================

// A queue entry of the maze search. Windows: 5 x 5 bitmaps around the entry's cell on its
// layer, bit 5 i + j for the cell (x - 2 + j, y - 2 + i): A the marked-or-bit-4 class, B the
// pin-or-trace class. A seed with ripped-path link -2 carries the crossed cell's x in window A
// and y in window B.
struct RteQueueEntry {
  uint32_t wa, wb;
  int steps;            // steps from the start (with a length limit only)
  uint32_t parx, pary;  // via parity histories: bit set for a via shifted by half a cell
  int link;             // next entry of a bucket, the drain list or the free list (-1 ends)
  uint32_t classmask;   // net-class bits collected on the way
  int ripped;           // -1 none, -2 a seed to bind to its owner, else the last ripped route
  int viatype;          // the via type of the last via (-1 none)
  int conglevel, congacc;
  int x, y;
  int vx, vy;  // where the way last changed layer (or started)
  int8_t layer;
  int8_t arrival;  // 0 to y + 1, 1 to y - 1, 2 to x - 1, 3 to x + 1, 4 seed, 12..15 via
  uint8_t sense;   // bit 1 after a step to y - 1, bit 0 after a step to x - 1
  int8_t vias;
  int8_t straight;  // straight-run counter
  uint8_t flags;    // RTE_QE_*
};
enum {
  RTE_QE_RESERVE = 0x08,  // reserve the via footprint when popped
  RTE_QE_SEED = 0x10,
  RTE_QE_MARKONLY = 0x20,  // only marks the cell as crossed
  RTE_QE_VIA = 0x40,       // made by a layer change
  RTE_QE_TARGET = 0x80,    // an occupied cell: reaching it ends the search
};
enum { RTE_BUCKETS = 512, RTE_MAXOFFSET = 510, RTE_WAVES = 13 };

// The bucket ring: entries by index (grown by 512), a free list, 512 FIFO buckets; an entry
// pushed with cost offset d lands in bucket (current + d + 1) mod 512.
struct RteQueue {
  RteArray<RteQueueEntry> ent;
  int freehead = -1;
  int head[RTE_BUCKETS], tail[RTE_BUCKETS];
  int cur = 0;      // the bucket being drained
  int drain = -1;   // the list taken from it, -1 used up
  int count = 0;    // entries in the queue
  int wave = 0;     // 0..12, advanced with each bucket step
  int changes = 0;  // bucket steps since the search set-up
  RteQueue() {
    for (int i = 0; i < RTE_BUCKETS; ++i) head[i] = tail[i] = -1;
  }
};

// The settings of one search (rte_mazesetup) and what it leaves for the trace-back.
struct RteSearch {
  int net = -1, supply = -1;
  double clr = 0, width = 0, hw = 0;         // clearance + 0.01, trace width and its half
  float clrwidth = 0;                        // clearance + width, the rip-up test of the blockers
  int viagrow = 0;                           // via footprint growth, cells
  int classmask = 0, classnot = 0;           // the net's class bits and their complement
  unsigned laymask = 0;                      // allowed layers
  int wx0 = 0, wx1 = -1, wy0 = 0, wy1 = -1;  // the window
  int inner = 0, ix0 = 0, ix1 = -1, iy0 = 0, iy1 = -1;  // the excluded inner rectangle
  int chfwd = 0, chbwd = 0, ch2 = 0;                    // channel limits
  int ystep[RTE_MAXLAYERS] = {}, xstep[RTE_MAXLAYERS] = {};
  int viacost = 0, viagrid = 0, congstep = 0, lenlimit = 0;  // lenlimit 0: none
  uint8_t pass[256] = {}, block[256] = {};  // passable codes; margin-blocking codes
  int ripup = -1, swap1 = -1, swap2 = -1, swapcheck = 0, candidates = 0;
  int noxstep = 0, noystep = 0, straightonly = 0;
  int divided = 0, targetline = 0, planetarget = 0, planeend = 0;
  // The distance parameter that limits a way into a supply plane: 3 (the maximum supply
  // connection length), 7 (the maximum SMD fan-out length) during the SMD via pass.
  int planelen = 3;
  int margin = 0, channel = 0, maxvias = 0, flags = 0, waves = 1, windowmode = 0;
  int abortctr = 1;
  int cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;  // the connection's cell box (window modes 1, 2)
  int tx = 0, ty = 0;                      // target column and row of the target-line cost
  int startx = 0, starty = 0;              // the start point a terminal preparation hands over
  // The result: cell, parity histories, via count and ripped-path link of the final entry.
  int rx = 0, ry = 0, rl = 0, rvias = 0, rripped = -1;
  uint32_t rparx = 0, rpary = 0;
  int abort = 0;                   // the abort request (rte_pollabort)
  int writeback = 0, refresh = 0;  // the write-back and refresh requests
  RteQueueEntry cur{};             // the entry being expanded
};

// ---- The bucket ring (search/rte_queue.cpp) ----
// rte_pqpush: a fresh entry (link -1; other fields to be filled at once) at the tail of bucket
// (current + d + 1) mod 512; a cost offset above 510 counts as 510 (it would wrap round the ring
// and pop before cheaper entries). The pointer is valid until the next push.
RteQueueEntry *rte_pqpush(int d);
// rte_pqpop: the entry at the head of the drain list (advancing first when it is used up); the
// entry is free again when the call returns, so the caller copies it at once. Fatal 1033 for an
// empty queue, 1034 when no bucket holds an entry although the count is positive.
const RteQueueEntry *rte_pqpop();
// rte_pqadvance: takes the next non-empty bucket as the drain list, the wave counter (mod 13)
// and the bucket steps advanced by each bucket passed.
void rte_pqadvance();
// rte_pqreset: empties the queue (entries stay allocated).
void rte_pqreset();
// rte_pqfree: releases the queue's entries (r_term).
void rte_pqfree();

// ---- Search settings and via checks (search/rte_setup.cpp, search/rte_viacheck.cpp) ----
// rte_mazesetup: the settings of a search (rte_en.s) for the net and the supply target (-1
// none): the margin (one more on the divided grid outside the gridless modes), the net's via
// limit capping max vias, the clearance (+ 0.01) and width, the via footprint growth, the
// window (the matrix less max(margin + 1, 2) cells, the active rectangle, in window modes 1 and
// 2 the connection's box rte_en.s.cx0.. grown), the passable and margin-blocking codes, the
// channel limits, the step, via and congestion costs, the via grid step (parameter 12: 1/10 or
// 1/20 inch), the length limit; the wave counter and bucket steps 0, the first pop polls.
void rte_mazesetup(int net, int supply, int channel, int maxvias, int ripup, int flags, int nowaves,
                   int margin, int windowmode, int swap1, int swap2, double clr, double width);
// rte_pollabort: the idle poll; its answers 1, 2, 3 set the abort, write-back and refresh
// requests of rte_en.s.
void rte_pollabort();
// The via a check picked: its type, layers (bit n: layer n), the shift of its footprint cell
// (one cell lower in x, in y), whether its footprint is to be reserved when the entry is popped.
struct RteViaPick {
  int viatype = -1;
  unsigned layers = 0;
  int sx = 0, sy = 0, reserve = 0;
};
// rte_viacheck: 1 when a via can stand at the cell of the running search: on the via grid, of
// the first via type of the allowed range (reversed as parameters 50 and 55 say) that reaches
// the layer and fits (footprint inside the matrix, no obstacle, no bit-area "no vias", the grown
// cells too, its clearance cells or the geometric check); a via type of half a cell's phase
// stands one cell lower as the arrival and sense bits say. The footprint (parameter 50 of 2 or
// more: the via cell on each layer, reserve set) gets the search's reserved bit; the cell's
// search mark notes the via.
int rte_viacheck(int x, int y, int layer, int arrival, int sense, int under32, RteViaPick *pick);
// rte_viareserve: the reserved bit into the free and reached cells within half the largest via
// pattern plus one cell around the cell, on every layer of the via type.
void rte_viareserve(int viatype, int x, int y);
// rte_viaarea: 1 when a via of the type at the cell joins a supply plane of the search's net
// (fatal 1268 for a negative via type).
int rte_viaarea(int x, int y, int viatype);
// rte_findblock: the first margin-blocking cell of the search within its margin m of the new
// cell (x, y): for a planar step in direction dir (0 y + 1, 1 y - 1, 2 x - 1, 3 x + 1) the line
// of 2m + 1 cells across it m cells beyond, for a layer change (-1) the square of side 2m + 1.
// 1 with the cell.
int rte_findblock(int x, int y, int layer, int dir, int *bx, int *by);
// rte_halfstep: the step switches of the divided grid at the cell (no x steps beside a trace or
// approach above or below, or an unmarked pin there with one beside it; no y steps likewise).
void rte_halfstep(int x, int y, int layer);
// rte_offgridcheck: the rectangle probe of a planar step from (x, y) to (nx, ny): 1 free (as it
// lies, or lengthened by half a cell at both ends, or a quarter cell aside), 2 free toward one
// side only, 0 blocked; 0 too where rte_segshift finds no room for the trace's segment, but for
// a step onto or off a footprint cell of the way's own pad (rte_ownpad), laid as the pad's
// entry.
int rte_offgridcheck(int x, int y, int nx, int ny, int layer);
// rte_ownpad: the object of net whose footprint cell on the layer the cell is; -1 for none.
int rte_ownpad(int x, int y, int layer, int net);

// ---- The maze search (search/rte_maze.cpp) ----
// rte_maze: the search of one connection from the seeds in the queue to the target-marked
// cells (the caller has emptied the queue, cleared the marks, pushed the seeds and marked the
// targets). Flags: 0x0001 direction, 0x0002 hugging, 0x0004 bend, 0x0008 target-line, 0x0010
// gap, 0x0020 freed-cell, 0x0040 congestion cost, 0x0080, 0x0100 layer costs, 0x0400 equal-wave
// marking, 0x0800 off-grid, 0x1000 coarse-grid, 0x2000 net-class cost. The arrival code of the
// target cell, with the result cell, parity histories, via count and ripped link in rte_en.s
// (and its plane-end switch); -1 when nothing was found or the host asked to abort (the first
// pop polls it).
int rte_maze(int net, int supply, int channel, int maxvias, int ripup, int flags, int nowaves,
             int margin, int windowmode, int swap1, int swap2, double clr, double width);

// ---- Path buffer refinements (search/rte_bufrun.cpp) ----
// rte_bufrun: appends the straight run to (x2, y2) to the route point buffer (fatal 1210 unless
// the ends differ in one coordinate): with flag 0x04 only its end when one off-grid shift frees
// the whole run (rte_segshift); otherwise step by step, a point at each cell where the shift
// changes (with the shift before it) and the end with the last (fatal 1211 for a step without
// answer); a step onto or off a footprint cell of the way's own pad where no shift has room is
// the pad's entry: of the shift onto the pad's axis along it (within half a cell), none and the
// middle of the free part, the first whose copper up to the pin's line keeps the clearance, else
// the last.
void rte_bufrun(int x1, int y1, int x2, int y2, int layer, int net, int flags, double clearance,
                double width);
// rte_viachoice: the via type for a layer change at cell (x, y) from the layer: the layers'
// classes (1 reached with a via noted, 2 start-marked trace or off-grid copper) into
// rte_en.k.layerclass; for each other layer of a class, the allowed via types reaching both
// layers, with no other class-1 layer, passing the via chain, whose footprint at the shifted
// cell is free or marked copper and whose clearance holds: the one of the higher priority (the
// first grid phase, mode 2, before the second), then of fewer footprint cells (first found on
// ties; with a single allowed via type the first layer that fits).
// -1 none; *outlayer the layer it reaches.
int rte_viachoice(int from, int *outlayer, int fanout, int xshift, int yshift, int net,
                  double clearance, int y, int x);
// rte_stairfree: the number of steps of a one-cell staircase from the start cell toward the end
// cell (steps alternating between step 2 and step 1, step 2 first) until it reaches the end's
// column (step 1 along x) or row; -1 when a cell on the way is occupied (on the divided grid
// also the cells beside it), the geometric check of a step fails (gridless modes 2 and up), a
// foreign net class entered is left, or the ends share a row or column.
int rte_stairfree(int sx, int sy, int ex, int ey, int s1x, int s1y, int s2x, int s2y, int layer,
                  int net, double clearance, double width);

// rte_clearbufrun: clears the trace cells of the box spanned by two buffer points on the
// second's layer.
void rte_clearbufrun(int a, int b);
// rte_cutcorner: replaces the L-shaped corner at buffer points k, k + 1, k + 2 (plain, one
// layer, no offset at the corner and after it) by a one-cell staircase when one fits: from
// point k's cell (the next when it has an offset) toward the corner over traces, footprints and
// reached cells while three or more cells are left, the first trace cell whose staircase to
// point k + 2 is free (rte_stairfree) starts it; the legs' cells it replaces are cleared, its
// cells written as traces and inserted as points, its end takes the corner's place; a point
// that then equals its neighbour goes.
void rte_cutcorner(int k, int net, double clearance, double width);

// rte_viastraighten: for every via placed by the trace-back (a point of flag 0x20 alone, x its
// via item), on each side: when the last leg reaches the via's band of rows (columns: two when
// the pad has height, else its own) one cell short or beyond, and the run along the band to the
// via is free (rte_freerun), the corner moves onto the band and the entry runs straight into
// the via; a corner that then lies on the point before it goes (that point too where the run
// continues over a cell that is no target trace and no copper area).
void rte_viastraighten(int net, double clearance, double width);

// ---- The trace-back (search/rte_traceback.cpp) ----
// rte_traceback: the way the search found (rte_en.s: end cell, via count and parity histories;
// the arrival code, planeend: it ended at a via into a supply plane) into the route point
// buffer from the end to the start and into the matrix as trace cells. The marks are walked
// back to a start-marked cell; each layer change takes its via (rte_viachoice at the recorded
// shifts, the first 32 vias only, else the four shift combinations; fatal 1169 for none) into
// the via items (parameter 2 of them at most, fatal 1040) and its via mark is cleared. The end
// cell gives its object's points (a copper area: the point moved onto the area beside the way;
// a net rectangle's stored-trace point, an off-centre pin's pin-centre point, a route's offset
// points in the gridless modes) before the end point, the start cell likewise after the start
// point; corners become points (in gridless modes 2 and up with their off-grid shifts,
// rte_bufrun); a via gives the point where the way enters its footprint, a pin-centre point -1
// when its centre lies off that cell, the via point (flag 0x20, x its item), and where the way
// leaves the footprint a pin-centre point -2 and the exit point (a way that leaves the footprint
// on its layer before the change and comes back enters it where it comes back, the way round it
// written as traces and corners). Flag 0x0200 cuts the corners
// (rte_cutcorner); the via approaches are straightened. Fatal 1039 for a negative arrival,
// 1041 and 1047 for a walk leaving the matrix, 1042 and 1045 for a cell without search mark,
// 1043 for a copper-area end reached by a via, 1046 for a layer change outside the next via.
void rte_traceback(int arrival, int planeend, int net, int flags, double clearance, double width);

// ---- Routing one connection (search/rte_routecon.cpp) ----
// rte_seedgroup: seeds from one island of the net for a trace of the width: its routes (unless
// the net keeps routes out of the search), stored-trace rectangles and terminals wide enough
// (with a width of at most the standard one also every stored via and every unowned router via
// with a fan-out option). The seeds in the queue.
int rte_seedgroup(int net, int island, double width);
// rte_routecon: routes the open connection (fatal 1020 for a done one): trace width by the
// seeding mode (0 the narrower end, 1 the first, 2 the second object's), the net's clearance,
// margins; the net's approach cells erased; mode 0 seeds the start island chosen by parameter 43
// (a connection to the supply: its pin's island, the plane-joined copper as target) and marks
// the other as target; modes 1 and 2 (multi-connection nets) seed the first or second object's
// island with every other island as target (fatal 1021 for another mode); with a corridor (a
// net number, -1 none) the search keeps to that net's corridor cells without wave numbers. A
// way found is traced back and stored as a route between the owners of its two ends, whose
// islands it joins (fatal 1022..1027, 1111), straightened and drawn. 1 when a route was stored.
int rte_routecon(int conn, int channel, int maxvias, int flags, int depth, int corridor,
                 int windowmode, int direct, int mode);
// rte_routeretry: rte_routecon after a status report, a connection to the supply first within 50
// cells of its pin, a connection of a net of more than parameter 57 connections first in the two
// ends' box grown by 50 cells (then the whole matrix; in mode 0 only); a failure without vias
// and with a channel is tried once more on the channel's other side.
int rte_routeretry(int conn, int channel, int maxvias, int flags, int depth, int windowmode,
                   int mode, int direct);
// rte_routecorridor: the connection routed inside its net's corridor (channel 0, depth -1,
// window 2 with parameter 46), a supply connection first near its pin.
int rte_routecorridor(int conn, int maxvias, int flags, int mode);

// ---- Failed searches kept (search/rte_failmemo.cpp) ----
// A connection's search that failed fails again while nothing it reads changed: its arguments,
// the settings, its net's terminals, islands and routes, and the cells of the 32 x 32 blocks it
// marked and of the blocks around them. Per connection its last failures (one per key) are kept:
// the key (a hash of all but the cells), the blocks, and a hash of their cells on every layer
// outside a search.
// rte_failkey: the key of a search of the connection with the arguments (the settings, the
// rip-up state, the active rectangle, the pass kind and the net's state hashed with them).
uint64_t rte_failkey(int conn, const int *args, int nargs);
// rte_failknown: 1 when the connection's last failure had the key and its blocks' cells are as
// they were then (the search would fail again).
int rte_failknown(int conn, uint64_t key);
// rte_failmark: a failed search of the connection with the key: its blocks from the dirty map
// (before the marks are cleared). rte_failseal: the blocks' cells after they are (the failure
// counts from then on). rte_failforget: the connection's failures dropped (it was routed).
void rte_failmark(int conn, uint64_t key);
void rte_failseal(int conn, uint64_t key);
void rte_failforget(int conn);
// rte_failclear: every failure dropped (each run call starts without); rte_failfree: the
// memory released too (with the engine).
void rte_failclear();
void rte_failfree();

// ---- Seeds and search marks (search/rte_seeds.cpp) ----
// rte_showcell: the search display hook (when set) with the cell's caller position, half a cell
// and the colour.
void rte_showcell(int x, int y, int colour);
// rte_seedcell: pushes a seed at the cell: cost offset rte_padentrycost with the pin switch and
// no route, else 0; arrival 4, straight-run counter 3 with the pin switch, flags 0x10 with a
// route (the pending terminal, -1 none); shows it with layer + 3 L.
void rte_seedcell(int x, int y, int layer, int pin, int route);
// rte_prepterminal: empties the queue, resets the marked box, sets the object's start marks and
// hands its cell to the search as the start point.
void rte_prepterminal(int obj);
// Start marks (the marked box grown, the blocks flagged; each marked cell becomes a seed):
// rte_markrunstart: unmarked traces 0x60..0x63 of the box get bit 4; rte_markterminalstart: the
// object's plain footprint cells (as rte_markterminaltarget) get bit 1, seeds with the pin
// switch; rte_rectmarkstart: the 0x58, 0x59 cells of a net rectangle's boxes (clipped to the
// active rectangle) get bit 1.
void rte_markrunstart(int x0, int y0, int x1, int y1, int layer);
void rte_markterminalstart(int obj);
void rte_rectmarkstart(int rect);
// Reached marks: without ring mode the traces 0x60..0x67 of the box get bit 2 and the router-via
// cells 0x41 of the object become 0x45 (shown with layer + 2 L). In ring mode (rte_en.k.ring,
// reseeding around a ripped route with its radii) the run's cells and the object's cells give
// seeds around them (shown with layer + L).
void rte_markrunreached(int x0, int y0, int x1, int y1, int layer);
void rte_markterminalreached(int obj);

// ==== Emission (emit/)
// ============================================================================

// ---- Route to geometry (emit/rte_convert.cpp) ----
// rte_otherrouteend: -1 when another route of the net (not deleted, two grid points or more)
// starts or ends at the cell on the layer with a point that is no via, pin centre or rectangle.
int rte_otherrouteend(int net, int x, int y, int layer);
// rte_pinflags: the pattern cell flags of the object's footprint cell at (x, y) on the layer (0
// for none) and its entry value; an entry cell with a value gets the crowding bit 0x8000 when a
// neighbour at one cell (two on the divided grid) is a foreign pin or stored-via footprint cell.
int rte_pinflags(int obj, int layer, int x, int y, int *value);
// rte_clippinexit: the point (x, y) beside a pin-centre point moved onto the pin's axis lines
// (the first of four rules that applies), (ax, ay) the other neighbour.
void rte_clippinexit(double ax, double ay, double *x, double *y, int pin);
// rte_pinwayclear: whether the way between the footprint cell (x, y) on the layer and the centre
// of its object, where that lies off the cell point, keeps the clearance to other nets' copper
// as the conversion lays it (the entry points of rte_pinentry, or the way along the pad's axes):
// 1 when it does or the object lies on the cell point. clip: the cell point as the entry into
// the pin moves it (rte_clippinexit, (ox, oy) the cell before it on the way); else as the exit
// from the pin takes it.
int rte_pinwayclear(int x, int y, int layer, int clip, int ox, int oy, double width, int net,
                    double clearance);
// rte_pinentry: the points between the grid point (x2, y2) and the pin at (x1, y1) through the
// pen by the pad cell flags and entry value n: along a straight pad side, or along an axis and a
// diagonal (the entry offset on the divided entry grid, lowered for crowded cells); in listed
// order for an exit (dir 0), reversed for an entry (dir 1). Nothing on a 45-degree line.
void rte_pinentry(double x1, double y1, double x2, double y2, int flags, int n, int dir, int mode,
                  int layer, double width, int netcode);
// Corner classes of a route's points (0 none, 1 half-grid chamfer, 2 full-grid chamfer):
// rte_cornersnone clears them; rte_cornersimple cuts a corner fully when the first cell inward
// past traces and approach cells is free (corners toward -y in a second sweep); rte_cornerfull
// by the cell diagonally inward (half chamfers only in gridless modes 2 and up), staircases of
// short legs cut into one diagonal. Never a corner that another route of the net ends on.
void rte_cornersnone(RteRoutePoint *pts, int count);
void rte_cornersimple(RteRoutePoint *pts, int count, int net);
void rte_cornerfull(RteRoutePoint *pts, int count, int net);
// rte_jointee: the run from (x1, y1) to (x2, y2) split where the first or last grid point of
// another route of the net lies on it (nearest first, then the smaller offset; again while more
// than one was counted): the path ends there and a new one begins.
void rte_jointee(int x1, int y1, int x2, int y2, int layer, double off1, double off2, int mode,
                 double width, int route, int netcode, int net);
// rte_snaprect: the end of the rectangle's stored-trace segment nearer to (x, y) (a tie: the
// second) through the pen.
void rte_snaprect(int rect, int mode, double width, int netcode, int cont, double x, double y);
// rte_emitstub: the stub of a via escape through the pen, forward (dir 0, a new path) or
// backward (dir 1, continuing); via points skipped; *started: a path is left open (fatal 1231
// for a point type other than 0..2, 1232 for a point without layer).
void rte_emitstub(int escape, int mode, int netcode, int dir, int *started);
// rte_emitroute: the route's grid points through the pen in the mode (0, 1: to the host; 2:
// into its geometry; 3: both): vias and escape vias, corner classes (parameter 23), stubs,
// tee joins, offsets and jogs, pin entries and exits, chamfers (in gridless modes 2 and up only
// where the diagonal keeps its clearance). Modes 2 and 3 replace the route's geometry, length
// and clearance index entries (fatal 1088 for a chamfered corner of non-perpendicular legs).
void rte_emitroute(int route, int mode);

// ---- Vias, stored geometry and the display of a route (emit/rte_draw.cpp) ----
// rte_objpadnum: the host's number of the pad stack of the object's footprint (fatal 1142).
int rte_objpadnum(int obj);
// rte_emitvia: a router via (fatal 1087 for another object) as a geometry point (modes 2, 3)
// and to the host (modes other than 2). rte_emitescapevias: the vias of a via escape (fatal
// 1230 for a via record without object).
void rte_emitvia(int obj, int mode, int netcode);
void rte_emitescapevias(int escape, int mode, int netcode);
// rte_emitgeom: the route's stored geometry to the host (vias to the via hook, paths begun at
// their start points and ended at their end points).
void rte_emitgeom(int route, int mode);
// rte_drawroute: a route to the host's display: mode 1 straightened first, then converted and
// emitted in mode 3 while its geometry is still stale, else its stored geometry; mode 4 its
// stored geometry in mode 1, mode 0 in mode 0; other modes nothing.
void rte_drawroute(int route, int mode);

// ---- Straightening (emit/rte_straight.cpp) ----
// rte_straighten: in the gridless modes a route's geometry rebuilt from its grid points (its
// stale mark cleared), its ends on pads slid (rte_slide), zigzags flattened in gridless mode 1
// where the two new segments keep their clearance, spikes (a point where the path turns back by
// more than a right angle) and jogs (a step shorter than the width between two parallel runs)
// taken out where the new segments keep their clearance, points on a straight line dropped
// (never a path's start or end or a point beside a via or pad point); a changed route is indexed
// anew.
// A straightening that would move the copper away from an end of another route of the net on it
// (a T-junction), or a slide that would move it beyond a cell from such an end near it (out of
// the conversion's end snap), is made without the slides, or not at all.
void rte_straighten(int route);
// rte_pointdist: the distance (engine units) from the point g to the centre line of route q's
// paths on g's layer (vias and pad points left out); 1e30 when none lies on it.
double rte_pointdist(const RteRoute &q, const RteGeoPt &g);
// rte_pointmeets: the point g (a path end of the width, on its layer) meets the copper of route q:
// the two overlap by more than 0.01 units (as the conversion's end snap asks); 1 when it does.
int rte_pointmeets(const RteRoute &q, const RteGeoPt &g, double width);
// rte_spike: the step (ux, uy) followed by the step (vx, vy) (engine units, both longer than
// 0.01) turns back by more than a right angle (the cosine of the turn below -0.05): a spike, an
// acid trap on etching. 0 when it does not; 2 when one step is at most half the width long (the
// segment that replaces the two lies within their copper), else 1 (the new segment must keep
// its clearance).
int rte_spike(double ux, double uy, double vx, double vy, double width);
// rte_slide: the end point E's first segment (to P1; axis-parallel only) kept on its line and
// the first bend moved to where a later segment (within a grid of the line) meets it, when the
// two new segments keep their clearance; a diagonal segment preferred. *unchanged cleared and
// the route taken out of the index at the first change.
void rte_slide(int route, int E, int P1, int *unchanged);
// rte_flatten: the zigzags (gridless mode 1), spikes, jogs and the points on a straight line of
// the route's geometry, as rte_straighten treats them.
void rte_flatten(int route, int *unchanged);

// The point emitter's state: the pending point (engine units) with its type and continuation,
// the step that led to it, the merged switch (set after an arc point), the path's attributes.
struct RtePen {
  double px = 0, py = 0;
  double ex = 0, ey = 0;  // the point emitted last
  int type = 0, cont = 0, pending = 0;
  double lx = 0, ly = 0;
  int merged = 0;
  int mode = 0, layer = 0, disponly = 0, net = 0, owner = -1;
  double width = 0;
};
// rte_penmove: a point of a path (cont 0: a new path, the previous one flushed; the mode,
// layer, width, display-only switch, net code and owner taken). A corner continuing a straight
// run of corners (or a step of at most 0.01) replaces the pending corner; otherwise the pending
// point is emitted, a short U-turn (less than a grid) taken out of it first unless the path is
// display-only.
void rte_penmove(double x, double y, int type, int mode, int layer, double width, int disponly,
                 int net, int owner, int cont);
// rte_penflush: emits the pending point and ends the path (flag 0x20 on the last geometry point
// in modes 2 and 3, the host's path end in modes other than 2).
void rte_penflush();
// rte_emitpoint: in modes 2 and 3 a geometry point (type, 0x10 starting a path); in modes other
// than 2 the host's path begin (cont 0) or point, in caller units.
void rte_emitpoint(int layer, int mode, double x, double y, int type, int cont, double width,
                   int disponly, int net, int owner);
// rte_geomadd: appends to the geometry build list unless the last point has the flags and layer
// and lies within 0.01 in x and y.
void rte_geomadd(double x, double y, int flags, int layer);
// rte_report: the status line with the engine's counters and the net number, channel or
// activity code, via limit and rip-up level; then the write-back when it was asked for (both
// requests cleared), else the refresh when that was.
int rte_report(int net, int channel, int vialimit, int ripup);
// rte_refresh (writeback/): the status line with code -3, drawbegin(0), the nets with their
// stored geometry (rte_drawnets(4)).
void rte_refresh();

// ==== Route bookkeeping (rip/)
// ==================================================================== rte_pathdelete: deletes a
// live route (fatal 1154 otherwise): out of the clearance index, off the host's display and the
// net's used length; the net's copper in its island back to the load-time islands; approach cells
// erased and cells cleared (markfreed: with the freed fill); its fan-out options released (fatal
// 1248); new routes freed at once; the routed count lowered unless terminal B is open. With
// keepopen a route with an open terminal B stays (answer 1).
int rte_pathdelete(int r, int markfreed, int keepopen);
// rte_pathrestore: undoes the deletion of a route still kept (fatal 1155 otherwise).
void rte_pathrestore(int r);
// rte_netsrefresh: re-enters the stored-trace rectangles, routes and approach cells of the nets
// with the changed mark and clears it.
void rte_netsrefresh();
// rte_prunedangling: deletes the routes without island of multi-connection nets that end on a
// detached terminal or a deleted route, sweep after sweep until none is left.
void rte_prunedangling();
// rte_tidy: pruning, the refresh of changed nets, the islands of new routes.
void rte_tidy();
// rte_conrip: rips the routes of a done connection (fatal 1061 for an open one).
void rte_conrip(int c);
// rte_staterestore: back to the state of the last rte_purge (the swaps made since undone).
void rte_staterestore();
// rte_swaptest: whether pins a and b can be swapped (parts not fixed, one swap group, s1 set,
// equal s2, s5 set across parts): a pin swap within a gate (1), else a gate swap by gate class
// (s1) or by gate (s4) pairing the gates' pins (their number); 0 when they cannot (or a pin's
// record is done). With doit the pairs are exchanged (rte_pinswap, undo passed on); the tables
// are tidied after a swap found.
int rte_swaptest(int a, int b, int doit, int undo);
// rte_pinswap: exchanges two pins (fatal 1180, 1181 without swap record): the routes ending on
// them deleted (their islands' done connections get the margin value; open ends kept unless
// undoing), current slots, connection ends, nets and islands exchanged; the swap counter up
// (down when undoing).
void rte_pinswap(int a, int b, int undo);
// rte_swapsundo: every swap since the save swapped back (fatal 1182, 1183).
void rte_swapsundo();

// ---- Rip-up inside the search (rip/rte_ripup.cpp) ----
// The rip-up switches of the connection router: the rip-up level its search runs at and whether
// the way found is only searched (a rip-up search: not traced back, not stored); the first
// rip-up pass of the run has been made; the swap terminals of the swap route's search (-1 none).
struct RteRip {
  int level = 0, searchonly = 0, firstpass = 0;
  int swap1 = -1, swap2 = -1;
};
// rte_ripclear: every live route's candidate state cleared (unless protected), its ripped-route
// link reset.
void rte_ripclear();
// rte_blocker: 1 with the route owning a blocking trace, approach or router-via cell that may
// be ripped (as wide as the search's margin and clearance); a narrower one is marked for the
// display (and with approach set collected as a kind 3 candidate); 0 otherwise. Fatal 1030 for
// an owner that is no route, 1031 for a deleted one.
int rte_blocker(int x, int y, int layer, int approach, int *route);
// rte_ripmark: the route becomes a candidate of the kind (its level, via type, blocking cell and
// the ripped-route link given) unless it is protected or already one, or of the searched net,
// or (swap terminals set) none of its pins can be swapped with them.
void rte_ripmark(int route, int kind, int viatype, int x, int y, int layer, int link);
// rte_pathends: 1 when a pin terminal of the route can be swapped with a swap terminal of the
// running search (the swap route's candidates).
int rte_pathends(int r);
// rte_ripblocked: the search's step to (x, y, layer) is blocked: its route collected (kind 1).
void rte_ripblocked(int x, int y, int layer, int approach, int link);
// rte_seedripcell: a seed of the ripped route at the cell (nothing outside the matrix).
void rte_seedripcell(int x, int y, int layer, int route);
// rte_pathmark: mode 0 marks the route's cells reached; mode 1 reseeds around them (ring mode).
void rte_pathmark(int route, int mode);
// rte_ripnext: rips the best candidate (higher level, then smaller via type or cost; fatal 1029
// without one), reseeds it, takes it out of the clearance index, lowers the running level.
void rte_ripnext();
// rte_ripsearch: the rip-up search of an open connection (fatal 1121 for a done one): tries + 1
// searches at the rip-up level, each protecting the routes the way before it ripped; the last
// deletes them. 1 when the last search found a way.
int rte_ripsearch(int conn, int maxvias, int level, int depth, int tries, int window);
// rte_swapsearch: the swap route of an open connection (fatal 1184 for a done one): tries + 1
// searches at rip-up level 1 with the connection's two ends as swap terminals (only routes
// ending on a pin swappable with one of them are candidates), each earlier one protecting the
// route its way ripped; the last carries out the swap (rte_swaproutecommit). 1 when the last
// search found a way.
int rte_swapsearch(int conn, int maxvias, int depth, int tries, int window);
// rte_swaproutecommit: the swap a swap route's way needs: the connection's first end, then its
// second (a supply end skipped), tried against the ripped route's pin terminals A and B with
// rte_swaptest (done, no undo); the first swap made ends it, none is fatal 1185.
void rte_swaproutecommit(int route, int conn);
// rte_fanout: the fan-out of an SMD pin (a pin of a net neither excluded, supply-plane nor
// single-pin, not yet joined to copper of its island): after a status report, unless direct
// only, a search from the pin with one via whose first layer change ends it; the way becomes a
// route from the pin with an open terminal B and the net multi-connection. Fatal 1264..1267.
// 1 when a route was stored.
int rte_fanout(int obj, int channel, int flags, int window, int direct);
// rte_fanoutqueue: queues the pin for rte_fanoutpending, which fans out every queued pin
// (direct only) and empties the queue.
void rte_fanoutqueue(int obj);
void rte_fanoutpending();
// rte_netseeds: the net route's seeds of the entry (windows A AND B given): beside a wall of
// three trace or via cells the cell two away; else, with a positive margin m, the free cell
// mirrored across a trace, router via or approach cell at distance m + 1. Each costs parameter
// 16 and is bound to the crossed cell's route when popped.
void rte_netseeds(const RteQueueEntry &c, uint32_t ab);
// rte_netsearch: the net route of an open connection (fatal 1135 for a done one): one search
// without rip-up level that may cross one trace of another net; that net's route is deleted
// (its done connections at margin 1), the tables tidied. 1 when a route was deleted.
int rte_netsearch(int conn, int maxvias, int window);

// ==== Passes and write-back (passes/, writeback/) ================================================
// rte_conopen: 1 for an open connection of a net not excluded (of the net when net >= 0);
// rte_openleft: their number.
int rte_conopen(int c, int net);
int rte_openleft(int net);
// rte_passchannel: the channel width of pass 0..2 of the complete initial run.
int rte_passchannel(int pass);
// rte_passredraw: the write-back between passes when parameter 20 is set.
void rte_passredraw();
// rte_initpass: one initial pass over the open connections (net -1: all nets).
void rte_initpass(int net, int channel, int maxvias);
// rte_initall: the complete initial run (three passes with growing channel and via limit, then
// one without channel).
void rte_initall(int net);
// rte_delnetpaths: deletes every route of the net.
void rte_delnetpaths(int net);
// rte_ripupcon: the rip-up routing of one connection with the limits (rip-up level, depth,
// tries), depth first; the best state met is kept. 1 when something was tried.
int rte_ripupcon(int conn, int maxvias, int level, int maxdepth, int maxtries, int second, int all);
// rte_ripuppass: one rip-up pass over the open connections (of the net when net >= 0; only the
// first one unless all); saves the state. 1 when it routed more or was the run's first.
int rte_ripuppass(int net, int maxvias, int level, int depth, int tries, int second, int all);
// rte_ripup: the rip-up loop: mode 0 normal (limits raised once near completion with parameter
// 42), 1 single pass, 2 the first open connection only.
void rte_ripup(int net, int mode);
// rte_ripupraises: whether the rip-up loop in the mode raises its limits (parameter 42 set,
// mode 0, more than 99.5 % of the connections routed, not raised before in the call).
int rte_ripupraises(int mode, int routed, int total, int raised);
// rte_fullroute: the complete initial run, the rip-up loop, parameter 0 optimiser passes (with
// parameter 41 the via cost at least 20 for them, restored when the call leaves, also through
// the recovery point) and a final initial pass.
void rte_fullroute(int net);
// rte_smdvias: the SMD via pass: the open connections of supply-plane nets (through fan-out
// options, then routed without vias), the pins fanned out.
void rte_smdvias(int channel);
// rte_optcon: optimises one connection (mode 0..2, fatal 1138 otherwise): its route deleted,
// the net route and the net's open connections routed again; a worse result (fewer routed, or
// as many with more vias) goes back to the saved state. 1 when the result is better.
int rte_optcon(int conn, int maxvias, int mode);
// rte_optimize: the optimiser (net -1: all nets; mode 0..2, fatal 1137; 1167 for parameter 1
// outside 0..2 in mode 0): the pre-pass of rte_optcon calls (parameter 17, in mode 0 18), the
// main pass over the multi-connection nets (or the net), the final sweeps over all.
void rte_optimize(int net, int maxvias, int mode);
// rte_netfanouts: with parameter 34 every pin of the net fanned out directly.
void rte_netfanouts(int net);
// rte_evalpaths: the evaluation pass: the open connections of nets holding stored grid paths or
// vias routed inside their corridor (two sweeps with widths 1 and 2, or one with width 0 when
// parameter 24 is set; parameter 23 at 2 in the gridless modes for the pass).
void rte_evalpaths(int maxvias);
// rte_gridpathsfree: releases the stored grid paths and grid vias.
void rte_gridpathsfree();
// rte_connline: the connection's line shown (show 1) or hidden (0) on the host, unless its state
// is that already (force: always). rte_connlines: the net's lines, one per pair of islands still
// to be joined, the others hidden (fatal 1086 for a net mixing supply connections and pin
// pairs). rte_allconnlines: every net's (not excluded) unless parameter 22 is set or all
// connections are routed.
void rte_connline(int c, int show, int force);
void rte_connlines(int net, int force);
void rte_allconnlines();
// Write-back mode 1 (writeback/rte_outlines.cpp): rte_outline hands the points, moved by (dx, dy)
// and in caller units, to the outline hooks; rte_emitpadoutline the pad shapes of the object's
// pad stack as placed (one outline on layer -1 for an all-layer pad, else one per layer, kind
// 3); rte_emitoutlines (mode 1 only) every area's outline and every pin's pads (fatal 1083 for
// an object of another kind than 0, 1, 2).
void rte_outline(const GeoPoint *pts, int n, double dx, double dy, int mode, int layer, int kind);
void rte_emitpadoutline(int obj, int mode);
void rte_emitoutlines();
// rte_partpin: the pin number under which the part lists the object, -1 none.
int rte_partpin(int part, int obj);
// rte_swapcommit: the swaps between the host's and the routing's pin assignment as pairwise
// swaps: reported to the host (permanent 0; the host slots then return to the snapshot, so a
// later write-back reports them again) or made permanent (1); parameter 37 keeps the host slots
// and makes the commit do nothing. Fatal 1269, 1270, 1178, 1179.
void rte_swapcommit(int permanent);
// rte_drawnets: the stored vias and the routes of every net in net list order (rte_drawroute).
void rte_drawnets(int mode);

// ==== Engine state (reset by r_init, freed by r_term) ===========================================

// Progress of the passes and the counters of the status line.
struct RteProgress {
  int passkind = 0, passno = 0, npasses = 0, tried = 0, openatstart = 0;
  int total = 0, routed = 0, best = 0, pins = 0, vias = 0, deepest = -1, swaps = 0, blocked = 0;
};

struct RteEngine {
  // Conversion and grid (r_init).
  double scale = 0;       // caller units -> engine units
  double inv = 0;         // engine units -> caller units
  double ratio = 1;       // automatic-grid ratio; the distance parameters' factor
  int gridcode = 0;       // 0..9
  int cell = 0;           // cell size, engine units
  double ox = 0, oy = 0;  // origin offsets
  double stepsize = 0;    // sub-grid step
  int subgrid = 0;        // sub-grid divisor, 0 none
  int viaox = 0, viaoy = 0;
  double stdclr = 0, stdwidth = 0, maxnetclr = 0;
  double halfpitch = 0;   // standard width / 2 + standard clearance
  double halfpitch2 = 0;  // the same, at least cell / 2 + 0.01
  int p31 = 1, p36 = 0;   // grid divisor and gridless mode as frozen by r_init
  int wbmode = 0;
  int netgrid = 0, bitgrid = 0;  // side grids asked for
  int nblocks = 1, blockson = 0, ngroups = 0;
  int layers = 0;
  int nsupply = 0;
  int supplynet[RTE_MAXSUPPLY] = {};  // net index of each supply plane
  int zeromargin = 0;                 // rte_widthcells answers 0

  RteMatrix m;
  RteGeomCache g;        // the kernel's copy of the matrix size and column tables
  double band[33] = {};  // band limits of the clearance trees
  int glgiven = 0;       // a global area was given

  RtePool pool;
  RteRecTable<RteObj> objs;
  int objfree = -1;  // free object records, chained through next
  RteRecTable<RteNet> nets;
  int nethead = -1;
  RteRecTable<RteSupply> supply;
  RteRecTable<RtePadstack> padstacks;
  RteRecTable<RteFootprint> footprints;
  RteRecTable<RtePattern> patterns;
  RteRecTable<RteViaType> viatypes;
  RteRecTable<RteEscape> escapes;
  RteArray<RteStub> stubs;
  RteArray<RteTile> tiles;
  RteArray<int> ints;
  RteArray<int> fanpending;         // pins queued for a fan-out by route deletions
  int padstub[RTE_MAXLAYERS] = {};  // the via-in-pad stub per layer, -1 none (rte_fanvia)
  RteArray<RteObjCell> objcells;

  // Design-rule tables (with the matrix): per block and layer the four columns, 1/4800 inch;
  // per layer the largest of each column; the block of each ordered pair of groups.
  double *drblk = nullptr;
  double drmax[RTE_MAXLAYERS][4] = {};
  int *drgrp = nullptr;
  int drmade = 0;

  // Outline (r_border): its box in caller units (xmin, ymin, xmax, ymax).
  double obox[4] = {};
  RteRecTable<RteArea> areas;
  RteRecTable<RteCopper> coppers;
  RteRecTable<RteSupArea> supareas;
  int suptop[RTE_MAXSUPPLY] = {-1, -1, -1, -1, -1, -1, -1, -1,
                               -1, -1, -1, -1, -1, -1, -1, -1};  // top lists of the nesting
  int nslots = 0;                                                // copper slots taken
  int *pswork = nullptr;                                         // a work word per pad stack
  int stdviaend = 0;             // the standard via types are 0 .. stdviaend - 1
  int further = 0;               // a further via stack has made via types
  int maxpatw = 0, maxpath = 0;  // largest via pattern width and height
  RteArray<RtePart> parts;
  RteRecTable<RteSwap> swaps;
  RteArray<RtePinKey> pinkeys;
  RteArray<RteConn> conns;
  RteArray<RtePathPt> pathbuf;
  RteArray<RteGridPath> gridpaths;
  RteArray<RteGridVia> gridvias;
  RteRecTable<RteGeoTrace> traces;
  RteRecTable<RteNetRect> rects;
  RteRecTable<RteRoute> routes;
  int routefree = -1;             // free route slots, chained through next
  RteArray<RteRoutePoint> rpbuf;  // the route point buffer a new route takes over
  int nstoredvias = 0;            // stored vias (r_conpartvia and router vias)
  int designobjs = 0;             // objects of the design data (stage 7)
  int passctr[3] = {};            // counters of the passes
  int refreshed = 0;              // a run call has refreshed the display since r_init
  RteRip rip;
  RteClrIndex clr;
  RteKernel k;
  RteQueue q;
  RteSearch s;
  RtePen pen;
  RteArray<RteGeoPt> geobuild;  // the geometry build list of the emission

  RteProgress prog;
  long distevals = 0;  // exact distance evaluations of the rasterisation (statistics)
  long pops = 0;       // entries the maze search popped (statistics)
  int failmemo = 1;    // failed searches are kept and not run again over unchanged cells
  long failskips = 0;  // searches not run for that (statistics)
};
extern RteEngine rte_en;

// rte_ingrid: 1 when the cell lies in the matrix; rte_gridcode: its code on the layer (the
// geometry cache); rte_fppattern: the pattern of a footprint.
inline bool rte_ingrid(int x, int y) {
  return x >= 0 && x < rte_en.g.W && y >= 0 && y < rte_en.g.H;
}
inline int rte_gridcode(int x, int y, int layer) { return rte_en.g.cols[layer][x][y]; }
inline const RtePattern &rte_fppattern(int fp) {
  return *rte_en.patterns.at(rte_en.footprints.at(fp)->pattern);
}

// rte_reset: the engine state as at program start (nothing allocated).
void rte_reset();
// rte_teardown: frees every engine table and the matrix; then as rte_reset.
void rte_teardown();
// rte_mazememofree: frees what the maze search keeps of the cells between its steps.
void rte_mazememofree();
// rte_testreset: tests and the replayer: the whole engine as at program start (engine data,
// interface state, log closed, hooks cleared, parameters pending, trkerr.log not yet written).
void rte_testreset();

// ==== Dumps (frame/rte_dump.cpp) =================================================================
//
// Matrix window (rte_dumpmatrix and trkerr.log):
//   "Matrix size %04x,%04x (%d,%d) Layers %d\n"   width, height (cells), layers
//   the position line
//   per layer L from 1: "Layer %d\n    ", " %02x" per column number (mod 256) from
//   max(0, px - half) up to but not including min(W - 1, px + half), "\n"; then per row from
//   min(H - 1, py + half) down to max(0, py - half): "%04x" row (mod 65536), " %02x" per cell of
//   those columns, "\n"; "\n" after the layer.
void rte_matrixwindow(std::FILE *f, int px, int py, int half, const char *posline);
// rte_dumpcell: the cell of the caller point (x, y) (floor((x x scale + origin) / cell)),
// clamped to +-2^30 before it becomes an int. 0, or -1 for a coordinate that is not finite.
int rte_dumpcell(double x, double y, int *px, int *py);
